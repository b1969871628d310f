#include "DCTestDriver.h"
