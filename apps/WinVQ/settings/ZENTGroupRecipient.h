#pragma once

// Recipients are told of settings. A group recipient (addGroupRecipient) is
// told during the mediation, as soon as the participants of an index have
// accepted a setting, whatever the outermost mediation decides later. A
// post-mediate recipient (addRecipient) is told when the setting is
// committed. The one ante recipient of a mediator (the state, which stores
// the setting) is told at the commit before any post-mediate recipient of
// that setting.

template <typename S> class ZENTGroupRecipient {
public:
    virtual void accept(const S& setting) = 0;
    virtual ~ZENTGroupRecipient() = default;
};

template <typename S> class ZENTPostMediateGroupRecipient : public ZENTGroupRecipient<S> {
};

template <typename S> class ZENTAntePostMediateGroupRecipient : public ZENTGroupRecipient<S> {
};
