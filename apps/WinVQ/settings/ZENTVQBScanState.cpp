/*
 * Copies the B-scan block from the master; destruction ends the registration.
 */
#include "ZENTVQBScanState.h"

ZENTVQBScanState::~ZENTVQBScanState()
{
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQBScanState::init()
{
    ZENTVQSphereStateInit::initByCopying(*this, block);
}
