/*
 * Copies the T-scan block into the state, with units made consistent before it registers.
 */
#include "ZENTVQTScanState.h"

ZENTVQTScanState::~ZENTVQTScanState()
{
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQTScanState::init()
{
    ZENTVQSphereStateInit::initByCopying(*this, block, ZENTVQSphereStateInit::Finish::makeUnitsConsistentThenRegister);
}
