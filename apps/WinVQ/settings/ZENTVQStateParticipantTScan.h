#pragma once

// The T-scan sphere's rules, over the T-scan span and the placement
// settings of the T-scan's C-scan sets:
//   - while the sets are locked, a set moves only during a suggest-all;
//   - a T-scan span (the view's extent from the origin) must leave at
//     least one set in view: a set whose first or last tested corner lies
//     inside, or whose outline crosses the view's edges.
// Refusals are silent. The participant proposes nothing: the sphere
// connects only its participant part. The T-scan state (not owned) is set
// by the sphere before anything is mediated; without it, participate throws
// ZENTExceptionVQStateParticapantTScanMissingState.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateProposer.h"

#include <cstdint>

class ZENTVQState;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQStateParticapantTScanMissingState, ZENTException, "ZENTExceptionVQStateParticapantTScanMissingState")

class ZENTVQStateParticipantTScan : public ZENTObject, public ZENTVQStateParticipant, public ZENTVQStateProposer {
public:
    ZENTVQStateParticipantTScan();
    ~ZENTVQStateParticipantTScan() override = default;

    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    void setState(ZENTVQState* state) { m_state = state; }

private:
    // Whether set (0 to 1023) lies at least partly inside the view from
    // (0, 0) to (spanU, spanV), in grid units.
    bool getIsSetInView(std::uint32_t set, std::int32_t spanU, std::int32_t spanV) const;

    ZENTVQState* m_state = nullptr;
    ZENTSequence<ZENTVQSettingIndex> m_indices;
};
ZENT_CLASS_KEY(ZENTVQStateParticipantTScan)
