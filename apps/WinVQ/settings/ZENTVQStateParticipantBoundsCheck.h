#pragma once

// The generic participant every sphere with bounded settings connects over
// its whole block: it keeps each value between the current minimum and
// maximum of its index, both inclusive. A proposed minimum or maximum is
// judged against the current value of its triple, so a new maximum below
// the value (or a new minimum above it) is refused. Bool values always
// pass. It logs nothing: a refused suggestion is clamped afterwards by the
// bounds-check arbitrator.
//
// A value of another kind than its bounds (a double proposed for an
// integer setting) throws ZENTExceptionValueInvalidType out of the
// mediation, which cleans up after it.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQStateParticipant.h"

class ZENTVQStateParticipantBoundsCheck : public ZENTObject, public ZENTVQStateParticipant {
public:
    ZENTVQStateParticipantBoundsCheck() = default;
    ~ZENTVQStateParticipantBoundsCheck() override = default;

    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    // The index list becomes exactly first..last (empty when last < first);
    // whatever it held before is replaced. Called before the participant
    // is connected.
    void addIndexRange(ZENTVQSettingIndex first, ZENTVQSettingIndex last);

private:
    // Empty until addIndexRange.
    ZENTSequence<ZENTVQSettingIndex> m_indices { 0u };
};
ZENT_CLASS_KEY(ZENTVQStateParticipantBoundsCheck)
