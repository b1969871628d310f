#include "ZENTVQGatesState.h"

ZENTVQGatesState::~ZENTVQGatesState()
{
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQGatesState::init()
{
    ZENTVQSphereStateInit::initByCopying(*this, block);
    copyFromMaster(softwareGatingIndex);
}
