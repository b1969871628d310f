/*
 * Hands the registry to ZENTVQApplication and leaves teardown to its destructor.
 */
#include "ZENTVQApplicationMFC.h"

ZENTVQApplicationMFC::ZENTVQApplicationMFC(ZENTGlobalClassFactory* registry)
    : ZENTVQApplication(registry)
{
}

ZENTVQApplicationMFC::~ZENTVQApplicationMFC() = default;
