/*
 * Copies the wizard block into the state and registers it without a unit step.
 */
#include "ZENTVQWizardState.h"

ZENTVQWizardState::~ZENTVQWizardState()
{
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

void ZENTVQWizardState::init()
{
    ZENTVQSphereStateInit::initByCopying(*this, block, ZENTVQSphereStateInit::Finish::registerOnly);
}
