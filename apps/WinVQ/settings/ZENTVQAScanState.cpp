/*
 * Fills the state from its master's block and unregisters it when destroyed.
 */
#include "ZENTVQAScanState.h"

ZENTVQAScanState::~ZENTVQAScanState()
{
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQAScanState::init()
{
    ZENTVQSphereStateInit::initByCopying(*this, block);
}
