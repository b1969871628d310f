#pragma once

// A participant votes on every setting of the indices it lists, during the
// mediation of that setting and before anything is committed: false vetoes
// it. A mediator reads the list once, when the participant is added, so the
// list is filled before and never changed afterwards. The participant owns
// its list; mediators never own participants.

#include "ZENTSequence.h"
#include "ZENTVQSettingIndex.h"

template <typename S> class ZENTGroupParticipant {
public:
    virtual bool participate(const S& setting) = 0;
    virtual ZENTSequence<ZENTVQSettingIndex>& getIndices() = 0;
    virtual ~ZENTGroupParticipant() = default;
};
