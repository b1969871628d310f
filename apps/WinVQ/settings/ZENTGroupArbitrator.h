#pragma once

// An arbitrator is asked by a negotiator after the mediation of a suggested
// setting of one of its indices was refused. It sees the suggestion as made
// and the candidate that was refused; it may change the candidate and
// answers true when the candidate is worth mediating again.

#include "ZENTSequence.h"
#include "ZENTVQSettingIndex.h"

template <typename S> class ZENTGroupArbitrator {
public:
    virtual bool arbitrate(const S& suggested, S& candidate) = 0;
    virtual ZENTSequence<ZENTVQSettingIndex>& getIndices() = 0;
    virtual ~ZENTGroupArbitrator() = default;
};
