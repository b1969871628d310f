#pragma once

// The gates sphere's rules, over the whole gates block:
//   - gate 0 is the interface gate: it stays active, untriggered and
//     unended, with positive polarity, the first peak for amplitude and
//     depth and the leading edge for depth;
//   - only the first maxGates gates may be active ([CScan] MaxGates of the
//     system INI file, 1 to 8; anything else is 8), and Gates.ActiveIndex
//     stays below it. The first refused activation queues an information
//     box for later; the following ones are refused without one;
//   - a gate is activated only when its trigger gate is active, and is
//     triggered or ended only by an active gate without a circular
//     dependency (gate 0 ends no gate);
//   - a gate that an active gate is triggered or ended by stays active;
//     switching a gate off proposes Gates.DeactGateIndex and releases the
//     B-scan lock to trigger and the C-scan maximum-peak overwrite that use
//     it;
//   - a changed gate velocity, or a change of sampling frequency, proposes
//     the gates' starts and widths again, so that they keep their place in
//     the material.
// Some refusals are explained in a modal information box (texts from the
// system INI file's message-box section, with three gate numbers), shown
// under the render lock.
//
// Any ZENTException inside a rule (the missing state included) refuses the
// setting and is deleted. The participant proposes through its own
// proposer, which the gates sphere connects to the gates negotiator; the
// Gates state (not owned) is set by the sphere before anything is mediated.
// Made through the class factory, owned by the gates sphere;
// user-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQSampleFrequencyDependentSettingsChanger.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateProposer.h"

#include <cstdint>

class ZENTString;
class ZENTVQState;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQStateParticapantGatesMissingState, ZENTException, "ZENTExceptionVQStateParticapantGatesMissingState")

class ZENTVQStateParticipantGates : public ZENTObject, public ZENTVQStateParticipant, public ZENTVQStateProposer {
public:
    static constexpr std::uint32_t defaultMaxGates = 8;

    // Reads maxGates.
    ZENTVQStateParticipantGates();
    ~ZENTVQStateParticipantGates() override = default;

    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    void setState(ZENTVQState* state) { m_state = state; }
    std::uint32_t getMaxGates() const { return m_maxGates; }
    std::uint32_t getRejectedGateCount() const { return m_rejectedGateCount; }

    // The message text with a, b and c put into its first three integer
    // directives (d, i, u, o, x, X, with flags, a width and a precision of
    // up to two digits each); "%%" is a percent sign, and every other
    // directive, and integer directives beyond the third, stay as written.
    static ZENTString formatGateMessage(const ZENTString& text, std::int32_t a, std::int32_t b, std::int32_t c);

private:
    bool judge(const ZENTVQSetting& setting);
    // Gate 0's fixed properties: false after the refusal's log entry.
    bool checkInterfaceGate(const ZENTVQSetting& setting) const;
    bool activate(const ZENTVQSetting& setting, std::uint32_t gate);
    bool deactivate(const ZENTVQSetting& setting, std::uint32_t gate);
    bool triggeredBy(const ZENTVQSetting& setting);
    bool endBy(const ZENTVQSetting& setting, std::uint32_t gate);
    bool reproposeGateSetting(const ZENTVQSetting& setting, std::int32_t offset);
    bool onSampleFrequencyChange(const ZENTVQSetting& setting);
    // The box of key with the three numbers; waits for it to be closed.
    void showGateMessage(const char* key, std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void queueRejectedGatesBox();

    std::uint32_t m_rejectedGateCount = 0;
    ZENTVQState* m_state = nullptr; // not owned
    ZENTSequence<ZENTVQSettingIndex> m_indices;
    ZENTVQSampleFrequencyDependentSettingsChanger m_changer;
    std::uint32_t m_maxGates = defaultMaxGates;
};
ZENT_CLASS_KEY(ZENTVQStateParticipantGates)
