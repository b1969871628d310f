#pragma once

// The post-mediate recipient of the state machine: accept is called on the
// user-interface thread with every committed setting of the negotiator it
// was added to (addRecipient), after the state has stored it. Concrete
// recipients put ZENTObject first and this role second.

#include "ZENTGroupRecipient.h"
#include "ZENTVQSetting.h"

class ZENTVQStateRecipient : public ZENTPostMediateGroupRecipient<ZENTVQSetting> {
public:
    ~ZENTVQStateRecipient() override = default;
};
