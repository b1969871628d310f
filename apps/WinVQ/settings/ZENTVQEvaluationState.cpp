/*
 * Copies the evaluation block from the master; destruction ends the registration.
 */
#include "ZENTVQEvaluationState.h"

ZENTVQEvaluationState::~ZENTVQEvaluationState()
{
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQEvaluationState::init()
{
    ZENTVQSphereStateInit::initByCopying(*this, block);
}
