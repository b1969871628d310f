/*
 * Passes each delivered request to the attached gizmo, or drops it when that is no ZENTControlRR.
 */
#include "ZENTControlRRMessageHandler.h"

#include "ZENTControlRR.h"

void ZENTControlRRMessageHandler::deliverRequest(std::uint32_t request)
{
    if (auto* control = dynamic_cast<ZENTControlRR*>(getGizmo())) {
        control->handleRequest(request);
    }
}
