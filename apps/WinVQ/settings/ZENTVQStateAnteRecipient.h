#pragma once

// The ante recipient role of a state: its sphere's mediator hands each
// committed setting to anteAccept before any post-mediate recipient hears of
// it, so that everyone told afterwards reads the new value from the state.
// The state is not owned by the mediator.

#include "ZENTGroupRecipient.h"
#include "ZENTVQSetting.h"

class ZENTVQStateAnteRecipient : public ZENTAntePostMediateGroupRecipient<ZENTVQSetting> {
public:
    ~ZENTVQStateAnteRecipient() override = default;

    // Stores a committed setting.
    virtual void anteAccept(const ZENTVQSetting& setting) = 0;

    void accept(const ZENTVQSetting& setting) final { anteAccept(setting); }
};
