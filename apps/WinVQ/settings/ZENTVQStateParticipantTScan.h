#pragma once

// The T-scan sphere's rules, over the T-scan span and pitch and the
// placement settings of the T-scan's C-scan sets:
//   - while the sets are locked, a set moves only during a suggest-all;
//   - the canvas (span / pitch cells along each axis) keeps within
//     ZENTVQTScanSettings::maximumCanvasExtent along either axis and
//     maximumCanvasCells in all: a span beyond is refused; a pitch that
//     would take it beyond proposes the span along its axis cut to the
//     most cells that fit, and is accepted only when that span is (as the
//     C-scan's length follows its pitch);
//   - a T-scan span (the view's extent from the origin) must leave at
//     least one set in view: a set whose first or last tested corner lies
//     inside, or whose outline crosses the view's edges.
// Refusals are silent. The sphere connects the participant as a proposer
// too, for the span a pitch cuts. The T-scan state (not owned) is set by
// the sphere before anything is mediated; without it, participate throws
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
    // Whether the span setting keeps the canvas within its bounds at the
    // committed pitches.
    bool getIsSpanWithinCanvasBounds(const ZENTVQSetting& setting) const;
    // Accepts the pitch setting as it is when the canvas keeps within its
    // bounds, else proposes the cut span and answers whether it was taken.
    bool proposeSpanForPitch(const ZENTVQSetting& setting);
    // Whether set (0 to 1023) lies at least partly inside the view from
    // (0, 0) to (spanU, spanV), in grid units.
    bool getIsSetInView(std::uint32_t set, std::int32_t spanU, std::int32_t spanV) const;

    ZENTVQState* m_state = nullptr;
    ZENTSequence<ZENTVQSettingIndex> m_indices;
};
ZENT_CLASS_KEY(ZENTVQStateParticipantTScan)
