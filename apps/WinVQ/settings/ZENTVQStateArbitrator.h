#pragma once

// The base of the state machine's arbitrators. A sphere connects them to
// its negotiator (addArbitrator) for the indices they list; when a
// suggestion of such an index is refused, the negotiator asks one of them
// per turn to adjust its working copy. An arbitrator that answers true has
// overwritten the copy, which is mediated again; one that answers false has
// left it untouched.
//
// A concrete arbitrator derives from ZENTObject first, then from this
// class, owns its index list (addIndexRange), is made through the class
// factory and owned by its sphere; user-interface thread only.

#include "ZENTGroupArbitrator.h"
#include "ZENTVQSetting.h"

class ZENTVQStateArbitrator : public ZENTGroupArbitrator<ZENTVQSetting> {
public:
    bool arbitrate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted) override = 0;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override = 0;
    ~ZENTVQStateArbitrator() override = default;
};

// The index list every concrete arbitrator keeps: empty when made,
// first..last after addIndexRange (a second call replaces the list).
class ZENTVQStateRangeArbitrator : public ZENTVQStateArbitrator {
public:
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }
    void addIndexRange(ZENTVQSettingIndex first, ZENTVQSettingIndex last);

private:
    ZENTSequence<ZENTVQSettingIndex> m_indices { 0u };
};
