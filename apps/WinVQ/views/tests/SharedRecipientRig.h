#pragma once

// The shared recipient on one instance of the state machine: the shared and
// C-scan spheres of the settings tests' fixture, the recipient connected to
// the shared negotiator as the shared sphere connects it, the C-scan
// mirrors of NormalisationParameters and CScanState, a recorder of every
// setting the shared negotiator commits (in commit order), and, acting as
// the C-scan sphere, a participant that fills the normalisation record
// with the test's beams while CScan.NormalisationParameters is mediated.
// Message boxes are the recording headless ones.

#include "MediationTestRoles.h"
#include "RuleTestInstance.h"
#include "ZENTVQNormalisationParameters.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateRecipientShared.h"

#include "WinMessageBox.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The settings the shared recipient reads and makes.
namespace SharedIndex {
constexpr std::int32_t encoderCalibrationForward = 5;
constexpr std::int32_t encoderInputNumber = 6;
constexpr std::int32_t secondEncoderCalibrationForward = 7;
constexpr std::int32_t secondEncoderInputNumber = 8;
constexpr std::int32_t numberArrayElementsAbsolute = 9;
constexpr std::int32_t elementPitchAbsolute = 10;
constexpr std::int32_t apertureButtons = 11;
constexpr std::int32_t reverseScanningDirection = 12;
constexpr std::int32_t reverseSecondEncoderScanningDirection = 13;
constexpr std::int32_t optimiseExcitationPattern = 16;
constexpr std::int32_t flipArray = 18;
constexpr std::int32_t normalisationThisLevel = 19;
constexpr std::int32_t normalisationReset = 20;
constexpr std::int32_t normalise = 21;
constexpr std::int32_t reverseScanRender = 22;
constexpr std::int32_t normalisationSet = 25;
constexpr std::int32_t normalisationParameters = 26;
constexpr std::int32_t aScanIndex = 28;
constexpr std::int32_t tarnelEvent = 30;
constexpr std::int32_t elementPitchRatio = 31;
constexpr std::int32_t configIniFile = 34;
constexpr std::int32_t loadIni = 35;
constexpr std::int32_t numberArrayElements = 41;
constexpr std::int32_t onlineState = 170;
constexpr std::int32_t applicationState = 171;
constexpr std::int32_t range = 173;
constexpr std::int32_t velocity = 174;
constexpr std::int32_t cScanState = 180;
constexpr std::int32_t maxColourMapThreshold = 185;
constexpr std::int32_t buttonRequestsAbort = 782;
constexpr std::int32_t leadIn = 786;
constexpr std::int32_t leadOut = 787;
constexpr std::int32_t cScanStateMirror = 2965;
constexpr std::int32_t cScanNormalisationParameters = 3217;
constexpr std::int32_t minimumOffset = 810;
constexpr std::int32_t maximumOffset = 1620;
constexpr std::int32_t normalisation(std::int32_t element)
{
    return 42 + element;
}
constexpr std::int32_t lowThreshold(std::int32_t slot)
{
    return 188 + 6 * slot;
}
} // namespace SharedIndex

class SharedRecipientRig {
public:
    using Sphere = RuleTestInstance::Sphere;
    static constexpr std::int32_t instance = 73;

    // A beam of the normalisation scan: amplitude figure and deviation.
    struct Beam {
        std::int32_t amplitude;
        double deviation;
    };

    SharedRecipientRig()
        : m_rig(instance, { Sphere::shared, Sphere::cScan })
    {
        m_rig.registry().add<::ZENTVQStateRecipientShared, ::ZENTVQStateRecipientShared>();
        m_recipient.reset(createFromClassFactory<::ZENTVQStateRecipientShared>(globalClassFactory));
        m_recipient->setState(static_cast<ZENTVQSharedState*>(&m_rig.state(Sphere::shared)));
        ZENTVQStateNegotiator& shared = m_rig.negotiator(Sphere::shared);
        shared.addRecipient(m_recipient.get());
        shared.addSuggester(m_recipient.get());
        // Connected later, so told first: the journal is in commit order.
        m_recorder.setAction([this](const ZENTVQSetting& s) { m_committed.push_back(s); });
        shared.addRecipient(&m_recorder);

        mirror(SharedIndex::normalisationParameters, SharedIndex::cScanNormalisationParameters);
        mirror(SharedIndex::cScanState, SharedIndex::cScanStateMirror);
        m_rig.addStandIn(Sphere::cScan, { SharedIndex::cScanNormalisationParameters }, [this](const ZENTVQSetting& s) {
            ZENTVQNormalisationParameters* record = s.getKind9();
            m_recordsSeen.push_back(record);
            if (record != nullptr) {
                for (std::uint32_t i = 0; i < m_beams.size(); ++i) {
                    record->amplitudes[i] = m_beams[i].amplitude;
                    record->deviations[i] = m_beams[i].deviation;
                }
                record->count = std::uint32_t(m_beams.size());
            }
            return true;
        });

        outside::win::headless::resetMessageBoxes();
        outside::win::headless::setMessageBoxRecording(true);
    }
    ~SharedRecipientRig() { outside::win::headless::resetMessageBoxes(); }

    RuleTestInstance& rig() { return m_rig; }
    ::ZENTVQStateRecipientShared& recipient() { return *m_recipient; }

    bool propose(const ZENTVQSetting& s) { return m_rig.propose(Sphere::shared, s); }
    void store(const ZENTVQSetting& s) { m_rig.store(s); }
    ZENTVQSetting stored(std::int32_t index) const { return m_rig.stored(index); }

    // The beams the C-scan sphere will record.
    void setBeams(std::vector<Beam> beams) { m_beams = std::move(beams); }
    const std::vector<ZENTVQNormalisationParameters*>& recordsSeen() const { return m_recordsSeen; }

    // The settings committed since the last take, in order, without the
    // first (the one the test proposed) when skipFirst.
    std::vector<ZENTVQSetting> takeCommitted(bool skipFirst = true)
    {
        std::vector<ZENTVQSetting> taken = std::exchange(m_committed, {});
        if (skipFirst && !taken.empty()) {
            taken.erase(taken.begin());
        }
        return taken;
    }
    static std::vector<std::int32_t> indicesOf(const std::vector<ZENTVQSetting>& settings)
    {
        std::vector<std::int32_t> indices;
        for (const ZENTVQSetting& s : settings) {
            indices.push_back(s.getSettingIndex());
        }
        return indices;
    }

private:
    void mirror(std::int32_t sharedIndex, std::int32_t cScanIndex)
    {
        ZENTPtrSequence<ZENTMirroringGroupMediator<ZENTVQSetting>> partners(1);
        partners[0] = &m_rig.negotiator(Sphere::cScan);
        m_rig.negotiator(Sphere::shared).addMirror(sharedIndex, 1, partners, indexList({ cScanIndex }));
    }

    std::vector<Beam> m_beams;
    std::vector<ZENTVQNormalisationParameters*> m_recordsSeen;
    std::vector<ZENTVQSetting> m_committed;
    RuleTestInstance m_rig;
    TestRecipient m_recorder { m_rig.journal(), "recorder" };
    std::unique_ptr<::ZENTVQStateRecipientShared> m_recipient;
};
