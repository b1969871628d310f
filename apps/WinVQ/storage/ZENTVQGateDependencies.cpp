/*
 * Passes the dependency question on to the software gating object and answers false when the
 * setting holds none.
 */
#include "ZENTVQGateDependencies.h"
#include "ZENTVQSoftwareGating.h"

bool ZENTVQGateDependencies::check(
    const ZENTVQSetting& context, std::int32_t gate, std::int32_t triggerOverride, std::int32_t endByOverride)
{
    const ZENTVQSoftwareGating* gating = context.getCurrentSetting(softwareGatingIndex).getKind5();
    return gating != nullptr && gating->computeGateOrder(nullptr, gate, triggerOverride, endByOverride);
}
