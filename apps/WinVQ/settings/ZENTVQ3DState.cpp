/*
 * Delegates the 3D state's setup and teardown to ZENTVQSphereStateInit.
 */
#include "ZENTVQ3DState.h"

ZENTVQ3DState::~ZENTVQ3DState()
{
    // Virtual calls still reach this class's overrides here.
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQ3DState::init()
{
    ZENTVQSphereStateInit::initByCopying(*this, block);
}
