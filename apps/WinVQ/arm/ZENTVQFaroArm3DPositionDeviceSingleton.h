#pragma once

// The holder that makes the program's arm position device over the
// measuring-arm library:
//     ZENTVQ3DPositionDevice* device = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance();

#include "ZENTVQ3DPositionDeviceSingleton.h"

class ZENTVQFaroArm3DPositionDeviceSingleton : public ZENTVQ3DPositionDeviceSingleton {
public:
    ZENTVQ3DPositionDevice* create() override;
};
