#pragma once

// The generic participant every sphere with bounded settings connects over
// its whole block: it keeps each value between the current minimum and
// maximum of its index, both inclusive. A proposed minimum or maximum is
// judged against the current value of its triple, so a new maximum below
// the value (or a new minimum above it) is refused. Bool values always
// pass. It logs nothing: a refused suggestion is clamped afterwards by the
// bounds-check arbitrator.
//
// A value proposed in another unit than its integer stored unit is judged
// in its own unit as well, against the bounds converted into it: the
// stored unit cannot hold every such value (a negative length in points
// keeps its 32-bit pattern, a huge one its low 32 bits), and so would put
// it on the wrong side of its bounds, or inside them. A value a rounding
// error beyond a bound that the stored unit holds as the bound itself (a
// length read back from a file's single-precision metres) lies on it.
//
// A value of another kind than its bounds (a double proposed for an
// integer setting) throws ZENTExceptionValueInvalidType out of the
// mediation, which cleans up after it.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQStateParticipant.h"

#include <cstdint>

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

    // Where a value proposed in another unit than its stored one lies in
    // its own unit: -1 below the minimum, 1 above the maximum, 0 within, on
    // a bound as the stored unit holds it, or not judged (the same unit, a
    // stored unit that is not an integer one, no conversion of the bounds
    // into the proposal's unit, or bounds that do not read there as a
    // range). minimum and maximum are settings of the stored unit;
    // useTemporary is handed to their conversion. Shared with the
    // bounds-check arbitrator, which takes the limit on that side.
    static std::int32_t sideInOwnUnit(
        const ZENTVQSetting& proposed, const ZENTVQSetting& minimum, const ZENTVQSetting& maximum, bool useTemporary);
    // A number of any numeric type, for telling the sides of a bound apart
    // (also by the period arbitrator); NaN for any other value.
    static double numberOf(const ZENTValue& value);

private:
    // Empty until addIndexRange.
    ZENTSequence<ZENTVQSettingIndex> m_indices { 0u };
};
ZENT_CLASS_KEY(ZENTVQStateParticipantBoundsCheck)
