/*
 * Defines the defaulted constructor and destructor out of line.
 */
#include "ZENTVQControlRR.h"

ZENTVQControlRR::ZENTVQControlRR() = default;

ZENTVQControlRR::~ZENTVQControlRR() = default;
