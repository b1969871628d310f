#pragma once

// The shared sphere's rules, over the whole shared block (the probe, pulser
// and acquisition settings that the spheres of an instance share):
//   - a normalisation needs gate 1 active and gates 2 to 7 inactive (an
//     information box says so otherwise);
//   - the encoder calibration gives more clicks than C-scan pitches per
//     metre;
//   - an aperture in millimetres is a whole aperture code; changing the
//     aperture, its buttons or the element pitch mediates the aperture
//     again and sets the lead-in and lead-out elements from it;
//   - settings held in sample points are proposed again when the sampling
//     frequency or the material velocity changes;
//   - enough effective elements remain for the ping-pong scheme;
//   - probe delay, delay and range fit in one repetition period;
//   - the gain lies between 0 and 80 dB;
//   - an element pitch ratio in a length is a whole number of pitches.
// The participant proposes those consequences through its own proposer,
// which the sphere connects to the shared negotiator. It reads other
// states through the proposed setting's instance.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateProposer.h"

#include <initializer_list>
#include <optional>

class ZENTVQStateParticipantShared : public ZENTObject, public ZENTVQStateParticipant, public ZENTVQStateProposer {
public:
    ZENTVQStateParticipantShared();
    ~ZENTVQStateParticipantShared() override = default;

    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    // 80 dB, the largest gain.
    static constexpr double maxGainDecibels = 80.0;

    // The most the range or the delay (in sample points) or the repetition
    // rate (in hertz), given by its shared index, may be so that probe
    // delay, delay and range fit one repetition period, with the other
    // terms as stored in the context's instance. Nothing for another index,
    // or when not even none (a range or delay of 0 points, a rate of 1 Hz)
    // fits.
    static std::optional<ZENTVQSetting> getMostInPeriod(const ZENTVQSetting& context, std::int32_t index);

private:
    bool checkNormalisationGates(const ZENTVQSetting& setting);
    bool checkEncoderCalibration(const ZENTVQSetting& setting);
    bool checkAperture(const ZENTVQSetting& setting);
    // Proposes each listed setting again, its length re-expressed in sample
    // points for the frequency and velocity being mediated.
    bool reproposeInSamples(const ZENTVQSetting& setting, std::initializer_list<ZENTVQSettingIndex> indices);
    // Whether probe delay, delay and range fit in one repetition period.
    bool checkRangeBasedSetting(const ZENTVQSetting& setting);
    // Whether enough effective elements are left for the ping-pong scheme.
    bool decidePingPongBasedSetting(const ZENTVQSetting& setting);
    bool checkGain(const ZENTVQSetting& setting);
    // Whether a value in a length comes back unchanged through unit and back.
    static bool getIsRepresentable(const ZENTVQSetting& setting, std::int32_t unit);

    ZENTSequence<ZENTVQSettingIndex> m_indices;
};
ZENT_CLASS_KEY(ZENTVQStateParticipantShared)
