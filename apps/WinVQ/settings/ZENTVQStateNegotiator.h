#pragma once

// The negotiator of one sphere's state block: a state mediator that also
// negotiates suggestions with the block's arbitrators. Each sphere makes
// one through the class factory and owns it. Hook-up, in this order:
// setSphereInstanceIndex, checkReady, setRange (the block), addSuggester
// (the state, then the sphere), addParticipant (bounds check first),
// addArbitrator (bounds check first), setAnteRecipient (the state),
// addRecipient (the sphere); further roles later.

#include "ZENTClassKey.h"
#include "ZENTGroupNegotiator.h"
#include "ZENTVQStateMediator.h"

class ZENTVQStateNegotiator : public ZENTGroupNegotiator<ZENTVQSetting, ZENTVQStateMediator> {
public:
    ZENTVQStateNegotiator();
    ~ZENTVQStateNegotiator() override;
};
ZENT_CLASS_KEY(ZENTVQStateNegotiator)
