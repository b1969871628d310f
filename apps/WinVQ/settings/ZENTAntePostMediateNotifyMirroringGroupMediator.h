#pragma once

// A post-mediate mediator with one ante recipient, told of each setting
// this mediator commits before any post-mediate recipient of it: for a
// state mediator that is the state, which stores the setting, so the
// recipients read the committed value. The ante recipient is not owned.

#include "ZENTPostMediateNotifyMirroringGroupMediator.h"

template <typename S>
class ZENTAntePostMediateNotifyMirroringGroupMediator : public ZENTPostMediateNotifyMirroringGroupMediator<S> {
public:
    ZENTAntePostMediateNotifyMirroringGroupMediator() = default;

    void anteNotify(S setting) override
    {
        if (m_anteRecipient != nullptr) {
            m_anteRecipient->accept(setting);
        }
    }

    // Sets the one ante recipient; a second throws
    // ZENTExceptionAntePostMediateNotifyMirroringGroupMediatorAnteRecipientAlreadyPresent
    // and keeps the first.
    void setAnteRecipient(ZENTAntePostMediateGroupRecipient<S>* recipient)
    {
        if (m_anteRecipient != nullptr) {
            throw new ZENTExceptionAntePostMediateNotifyMirroringGroupMediatorAnteRecipientAlreadyPresent;
        }
        m_anteRecipient = recipient;
    }
    ZENTAntePostMediateGroupRecipient<S>* getAnteRecipient() const { return m_anteRecipient; }

private:
    ZENTAntePostMediateGroupRecipient<S>* m_anteRecipient = nullptr;
};
