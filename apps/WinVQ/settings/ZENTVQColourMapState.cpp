/*
 * Copies the colour-map block from the master; destruction ends the registration.
 */
#include "ZENTVQColourMapState.h"

ZENTVQColourMapState::~ZENTVQColourMapState()
{
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQColourMapState::init()
{
    ZENTVQSphereStateInit::initByCopying(*this, block);
}
