#pragma once

// The shared block's consequences. Told of every setting the shared
// sphere's negotiator commits, it turns these into work, each through
// suggestions to the same negotiator (so arbitrators may adjust them):
//   - NormalisationThisLevel: the level becomes the normalisation value of
//     the current beam's element (not while the application state is 1);
//   - NormalisationReset: all 128 normalisation values and the level 0 dB;
//   - NormalisationSet: per-element gains from a normalisation scan that
//     the C-scan sphere records into a ZENTVQNormalisationParameters while
//     it mediates the mirror of NormalisationParameters;
//   - AScanIndex: the level shows the current beam's normalisation value;
//   - Tarnelevent: board event 1 starts, pauses or resumes a scan, 2 asks a
//     running scan to stop;
//   - NumberArrayElements: the A-scan index and its maximum follow the
//     element count (not while the application state is 1);
//   - CScanState 1: the distance colour-map thresholds are kept within
//     limits that follow the range;
//   - ConfigIniFile (with LdIni set): the scan configuration INI file is
//     loaded and the probe, encoder and array settings it implies suggested.
//
// setState must be called (by the shared sphere, with its state, not
// owned) before anything is committed; without it accept throws
// ZENTExceptionVQStateRecipientSharedMissingState. A refused suggestion
// throws ZENTExceptionVQStateRecipientSharedSuggestFail out of accept, or,
// while a configuration loads, a ZENTException naming the setting; what
// was suggested before stands. Boxes are shown under the render lock, so
// rendering waits for the answer.
//
// Owned by the shared sphere; user-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQNormalisationParameters.h"
#include "ZENTVQPingPong.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>
#include <memory>
#include <optional>

class ZENTString;
class ZENTVQSharedState;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQStateRecipientSharedMissingState, ZENTException, "ZENTExceptionVQStateRecipientSharedMissingState")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQStateRecipientSharedSuggestFail, ZENTException, "ZENTExceptionVQStateRecipientSharedSuggestFail")

class ZENTVQStateRecipientShared : public ZENTObject, public ZENTVQStateRecipient, public ZENTVQStateSuggester {
public:
    ZENTVQStateRecipientShared();
    ~ZENTVQStateRecipientShared() override;

    void setState(ZENTVQSharedState* state) { m_state = state; }

    void accept(const ZENTVQSetting& setting) override;

    // Loads the configuration that the committed Shared.ConfigIniFile names
    // and suggests what it implies.
    virtual void doLoadConfigIniFile(const ZENTVQSetting& setting);

    // The gain in dB of each of the record's first count beams, written to
    // gains (count entries), so that the linear gains average 1; gains are
    // kept to -6 to +6 dB (a beam without amplitude gets -6). mean and
    // deviation (over count, in dB) are written when not null and some
    // amplitude is above 0. False when a gain was clamped.
    static bool computeElementGains(
        const ZENTVQNormalisationParameters& record, double* gains, double* mean, double* deviation);

    // Asks the operator whether the instance's normalisation values are to
    // be cleared (ZENTVQNormalisationChecker) and, on Yes, suggests
    // NormalisationReset true, which clears them. Returns the checker's
    // answer: 0 nothing asked, 1 keep, 2 cleared; any other answer throws a
    // ZENTException, a refused suggestion
    // ZENTExceptionVQStateRecipientSharedSuggestFail.
    std::uint32_t queryClearNormalisationValues(const ZENTVQSetting& instanceSpecifier);

private:
    // A normalisation record and the arrays it points at.
    struct Normalisation {
        ZENTVQNormalisationParameters record;
        std::unique_ptr<std::int32_t[]> amplitudes;
        std::unique_ptr<double[]> deviations;
    };

    void writeLevelToElement(const ZENTVQSetting& setting);
    void resetNormalisation(const ZENTVQSetting& setting);
    void normalise(const ZENTVQSetting& setting);
    void showLevelOfBeam(const ZENTVQSetting& setting);
    void handleBoardEvent(const ZENTVQSetting& setting);
    void limitAScanIndex(const ZENTVQSetting& setting);
    void limitColourMapThresholds(const ZENTVQSetting& setting);
    void limitAbove(std::int32_t instance, std::int32_t index, double upper);
    void limitBelow(std::int32_t instance, std::int32_t index, double lower);

    // Ends a normalisation: the parameters back to null, then the record
    // freed.
    void releaseNormalisation(std::int32_t instance);
    static void showBox(std::uint32_t style, const ZENTString& text);

    // The normalisation setting of the element fired first for beam, when
    // the element has one.
    std::optional<std::int32_t> normalisationIndexOfBeam(std::int32_t beam) const;
    const ZENTVQSetting& stored(std::int32_t index) const;

    // Suggests one setting; a refusal throws ZENTExceptionVQStateRecipientSharedSuggestFail.
    void suggestOrThrow(const ZENTVQSetting& setting);
    // Suggests one setting; a refusal throws a ZENTException with the text.
    void suggestOrThrow(const ZENTVQSetting& setting, const char* failure);

    ZENTVQSharedState* m_state = nullptr; // not owned
    ZENTVQConfigIniFile m_configuration;
    ZENTVQPingPong m_pingPong;
    std::unique_ptr<Normalisation> m_normalisation;
};
ZENT_CLASS_KEY(ZENTVQStateRecipientShared)
