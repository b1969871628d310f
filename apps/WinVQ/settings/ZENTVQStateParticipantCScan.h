#pragma once

// The C-scan sphere's rules, over the whole C-scan block:
//   - the gates that the four C-scan views and the maximum-peak overwrite
//     name must be active (refused silently otherwise; switching the
//     maximum-peak gate to an inactive one switches the overwrite off);
//   - the current scan view and the colour-map view stay one apart, each
//     proposing the other unless it is already being mediated or a
//     suggest-all runs;
//   - a finished scan puts the colour-map view after the scan view;
//   - switching the INI-driven loading off resets the acquisition device;
//   - a new U pitch re-expresses the scan length in pitches, raised to the
//     fewest (or lowered to the most) B-scans the length may hold;
//   - with the arm capturing positions and the INI-driven loading on, the
//     arm, part and probe positions stay below the numbers of calibrated
//     positions of the scan configuration.
// Without a gates state in the instance no rule applies. The participant
// proposes through its own proposer, which the sphere connects to the
// C-scan negotiator. The C-scan state (not owned) is set by the sphere
// before anything is mediated; without it, participate throws
// ZENTExceptionVQStateParticapantCScanMissingState.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateProposer.h"

class ZENTVQState;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQStateParticapantCScanMissingState, ZENTException, "ZENTExceptionVQStateParticapantCScanMissingState")

class ZENTVQStateParticipantCScan : public ZENTObject, public ZENTVQStateParticipant, public ZENTVQStateProposer {
public:
    ZENTVQStateParticipantCScan();
    ~ZENTVQStateParticipantCScan() override = default;

    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    void setState(ZENTVQState* state) { m_state = state; }

private:
    // The view rules: 1 accepts at once, 0 refuses, -1 goes on.
    int checkViewGates(const ZENTVQSetting& setting) const;
    bool checkBySetting(const ZENTVQSetting& setting);
    // Proposes the scan length for a new U pitch: the same distance, within
    // the length's bounds.
    bool proposeLengthForPitch(const ZENTVQSetting& setting);
    bool proposeViewPartner(const ZENTVQSetting& setting, std::int32_t partner, std::uint32_t value);
    bool checkCalibrationPosition(const ZENTVQSetting& setting);

    ZENTVQState* m_state = nullptr;
    ZENTSequence<ZENTVQSettingIndex> m_indices;
};
ZENT_CLASS_KEY(ZENTVQStateParticipantCScan)
