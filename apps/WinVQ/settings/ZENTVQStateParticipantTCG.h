#pragma once

// The time-corrected gain sphere's rules, over the whole TCG block. The
// custom gain curve has 1 to 16 points, each a depth and a gain change:
//   - a point is added only below 16 points and removed only above 1, and
//     the active point is one of the curve's;
//   - point 0 lies at depth 0, the depths ascend (equal neighbours
//     allowed) and stay inside the 32,000 sample points the acquisition
//     holds;
//   - when the sampling frequency changes, all sixteen depths are
//     suggested again in sample points, in the order that keeps them
//     ascending at each step.
// Any failure inside a rule (a missing setting, a depth not stored in
// metres, a refused depth) refuses the setting. The participant suggests
// through its own suggester, which the sphere connects to the TCG
// negotiator, so that the TCG arbitrators can adjust a depth. The TCG state
// (not owned) is set by the sphere before anything is mediated.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQSampleFrequencyDependentSettingsChanger.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateSuggester.h"

class ZENTVQState;

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQStateParticipantTCGDepthBaseUnitMustBeMetres, ZENTException,
    "ZENTExceptionVQStateParticipantTCGDepthBaseUnitMustBeMetres")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQStateParticapantTCGMissingState, ZENTException, "ZENTExceptionVQStateParticapantTCGMissingState")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQStateParticipantTCGSuggestFailed, ZENTException, "ZENTExceptionVQStateParticipantTCGSuggestFailed")

class ZENTVQStateParticipantTCG : public ZENTObject, public ZENTVQStateParticipant, public ZENTVQStateSuggester {
public:
    ZENTVQStateParticipantTCG();
    ~ZENTVQStateParticipantTCG() override = default;

    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    void setState(ZENTVQState* state) { m_state = state; }

private:
    bool judge(const ZENTVQSetting& setting);
    bool checkDepth(const ZENTVQSetting& setting, std::uint32_t point, std::uint32_t count);
    bool onSampleFrequencyChange(const ZENTVQSetting& setting);
    double currentDepth(std::uint32_t point) const;

    ZENTSequence<ZENTVQSettingIndex> m_indices;
    ZENTVQState* m_state = nullptr;
    ZENTVQSampleFrequencyDependentSettingsChanger m_changer;
};
ZENT_CLASS_KEY(ZENTVQStateParticipantTCG)
