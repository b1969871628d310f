/*
 * Copies the C-scan block from the master; destruction ends the registration.
 */
#include "ZENTVQCScanState.h"

ZENTVQCScanState::~ZENTVQCScanState()
{
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQCScanState::init()
{
    ZENTVQSphereStateInit::initByCopying(*this, block);
}
