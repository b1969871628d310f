/*
 * Supplies the concrete arm device when the base singleton calls create.
 */
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"

#include "ZENTVQFaroArm3DPositionDevice.h"

ZENTVQ3DPositionDevice* ZENTVQFaroArm3DPositionDeviceSingleton::create()
{
    return new ZENTVQFaroArm3DPositionDevice;
}
