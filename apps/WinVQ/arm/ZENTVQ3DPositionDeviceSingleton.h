#pragma once

// The holder of the program's one arm position device, whatever its kind;
// ZENTVQFaroArm3DPositionDeviceSingleton makes it.

#include "ZENTSingleton.h"
#include "ZENTVQ3DPositionDevice.h"

class ZENTVQ3DPositionDeviceSingleton : public ZENTSingleton<ZENTVQ3DPositionDevice> { };
