/*
 * Copies the TCG block into the state and cleans up on destruction.
 */
#include "ZENTVQTCGState.h"

ZENTVQTCGState::~ZENTVQTCGState()
{
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQTCGState::init()
{
    ZENTVQSphereStateInit::initByCopying(*this, block);
}
