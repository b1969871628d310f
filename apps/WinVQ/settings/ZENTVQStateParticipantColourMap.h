#pragma once

// The colour-map sphere's rules, over the whole colour-map block. Each of
// the 99 views keeps its low threshold at or below its high threshold, and
// the pan is coupled with the thresholds of the active view:
//   - moving the pan moves both thresholds by the same amount (the window
//     keeps its width), refused when the window would leave the high
//     threshold's bounds;
//   - changing a threshold or the active view moves the pan to the middle
//     of the active view's window.
// The participant proposes those consequences through its own proposer,
// which the sphere connects to the colour-map negotiator; while it does
// (busy), the proposals pass its pan rule, but not its order rule.
//
// The colour-map state (not owned) is set by the sphere before anything is
// mediated; without it, participate throws
// ZENTExceptionVQStateParticapantColourMapMissingState.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateProposer.h"

class ZENTVQState;

class ZENTVQStateParticipantColourMap : public ZENTObject, public ZENTVQStateParticipant, public ZENTVQStateProposer {
public:
    ZENTVQStateParticipantColourMap();
    ~ZENTVQStateParticipantColourMap() override = default;

    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    void setState(ZENTVQState* state) { m_state = state; }
    bool getIsBusy() const { return m_busy; }

private:
    // Whether the pan and the active view's thresholds agree after the
    // change of setting, proposing what keeps them together.
    bool checkPan(const ZENTVQSetting& setting);
    bool checkThresholds(const ZENTVQSetting& setting, std::int32_t field, std::int32_t base);
    bool movePan(const ZENTVQSetting& setting, double low, double high, double highMinimum, double highMaximum,
        std::int32_t base, std::int32_t unit);
    bool centrePan(const ZENTVQSetting& setting, double low, double high);
    bool proposeThreshold(const ZENTVQSetting& setting, std::int32_t index, std::int32_t unit, double value);

    ZENTVQState* m_state = nullptr;
    ZENTSequence<ZENTVQSettingIndex> m_indices;
    bool m_busy = false;
};
ZENT_CLASS_KEY(ZENTVQStateParticipantColourMap)
