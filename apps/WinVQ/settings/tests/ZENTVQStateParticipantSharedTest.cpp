/*
 * Checks the shared participant, which judges probe, timing, aperture and gain settings and
 * recalculates the settings that depend on them. The fixture connects the participant to an
 * instance with shared, gates and C-scan spheres and routes message boxes to a headless recorder;
 * tests then propose one setting and compare stored values, nested proposals, boxes and log
 * entries. Refusals differ in what they leave behind: some show a box, some write log entries and
 * some are silent, and the tests pin down which. The standalone tests use the shared sphere only,
 * to leave out the C-scan or to control the order in which participants are asked.
 */
#include "ZENTVQStateParticipantShared.h"
#include "RuleTestInstance.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTRenderRequestLock.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Sphere = RuleTestInstance::Sphere;
using Entries = std::vector<ZENTLogEntryCapture::Entry>;

constexpr std::int32_t instance = 66;

constexpr std::int32_t probeDelay = 1; // points (unit 6)
constexpr std::int32_t sampleFrequency = 4; // MHz (unit 4)
constexpr std::int32_t encoderCalibrationForward = 5; // clicks per metre (unit 24)
constexpr std::int32_t elementPitch = 10; // Shared.ElementPitchAbsolute, millimetres
constexpr std::int32_t apertureButtons = 11;
constexpr std::int32_t normalisationSet = 25; // a command (unit 28)
constexpr std::int32_t elementPitchRatio = 31; // whole pitches (unit 32)
constexpr std::int32_t numberExcitationDivisions = 38;
constexpr std::int32_t gain = 172; // dB (unit 10)
constexpr std::int32_t range = 173; // points
constexpr std::int32_t velocity = 174; // Shared.DefaultMaterialVelocity, m/s (unit 9)
constexpr std::int32_t delay = 175; // points
constexpr std::int32_t repetitionRate = 177; // Hz (unit 2)
constexpr std::int32_t leadIn = 786; // elements (unit 34)
constexpr std::int32_t leadOut = 787;
constexpr std::int32_t aperture = 788; // an aperture code (unit 33)
// Upper bounds lie two blocks above their values, so the bound of setting 38 is at 38 + 2 x 810 =
// 1658.
constexpr std::int32_t sharedValueCount = 810; // values of the shared block
constexpr std::int32_t cScanPitchU = 2973; // millimetres

constexpr std::int32_t gateIsActive(std::int32_t gate)
{
    // The gates are 13 indices apart: gate 1 is at 2626, gate 2 at 2639 and gate 7 at 2704.
    return 2613 + 13 * gate;
}

const char* const normalisationText = "Normalisation needs gate 1 active and gates 2 to 7 inactive.";

// An instance with the shared, gates and C-scan spheres, the shared
// participant connected as the shared sphere connects it.
class ZENTVQStateParticipantShared : public ::testing::Test {
protected:
    // googletest runs this after the members are built, so the message box is registered only once
    // the participant is already connected.
    void SetUp() override
    {
        m_rig.registry().add<ZENTMessageBox, ZENTMessageBoxMFC>();
        outside::win::headless::resetMessageBoxes();
        // The former recording state is kept, so that TearDown can put it back for tests that run
        // later in the same process.
        m_wasRecording = outside::win::headless::setMessageBoxRecording(true);
    }
    void TearDown() override
    {
        outside::win::headless::resetMessageBoxes();
        outside::win::headless::setMessageBoxRecording(m_wasRecording);
    }

    bool m_wasRecording = false;

    bool propose(const ZENTVQSetting& s) { return m_rig.propose(Sphere::shared, s); }
    // The two overloads make the literal's type matter: 1000u is stored as a whole number and 1.0
    // as a double, while a plain int would be ambiguous and not compile.
    ZENTVQSetting setting(std::int32_t index, std::int32_t unit, std::uint32_t value) const
    {
        return ZENTVQSetting(instance, index, unit, value);
    }
    ZENTVQSetting setting(std::int32_t index, std::int32_t unit, double value) const
    {
        return ZENTVQSetting(instance, index, unit, value);
    }
    std::uint32_t stored(std::int32_t index) const { return m_rig.stored(index).getUnsignedLong(); }
    void setGates(bool second)
    {
        // Gate 1 is made active in either case; only gate 2 varies, so the argument alone decides
        // whether a normalisation is allowed.
        m_rig.store(ZENTVQSetting(instance, gateIsActive(1), 1, true));
        m_rig.store(ZENTVQSetting(instance, gateIsActive(2), 1, second));
    }

    // The participant is connected first, so that stand-ins added later
    // are asked before it.
    RuleTestInstance m_rig { instance, { Sphere::shared, Sphere::gates, Sphere::cScan } };
    ::ZENTVQStateParticipantShared& m_participant = m_rig.connectSharedParticipant();
};

TEST_F(ZENTVQStateParticipantShared, ANormalisationNeedsGateOneAloneAndShowsOneBoxUnderTheRenderLock)
{
    bool lockHeld = false;
    const auto previous
        = outside::win::setMessageBoxHandler([&](const std::string&, const std::string&, std::uint32_t) {
              // The lock can only be observed while the box is open, so it is read inside the
              // handler and checked after the proposal returns.
              lockHeld = ZENTRenderRequestLock::getIsHeldByThisThread();
              return outside::win::idOk;
          });
    setGates(true);
    EXPECT_FALSE(propose(ZENTVQSetting(instance, normalisationSet, 28, true)));
    // The former handler must return before the next proposal, as the recorder is to see that box
    // and the lambda refers to locals of this test.
    outside::win::setMessageBoxHandler(previous);
    EXPECT_TRUE(lockHeld);
    EXPECT_FALSE(ZENTRenderRequestLock::getIsHeldByThisThread());

    ZENTLogEntryCapture capture;
    EXPECT_FALSE(propose(ZENTVQSetting(instance, normalisationSet, 28, true)));
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    // Two proposals have been refused, but the first box went to the test's own handler, so one
    // record is left.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, normalisationText);
    // Masked, so that other flags of the box do not matter.
    EXPECT_EQ(boxes[0].flags & outside::win::mbIconInformation, outside::win::mbIconInformation);

    setGates(false);
    // Gate 1 active with gate 2 off satisfies the rule, and no box is added for it.
    EXPECT_TRUE(propose(ZENTVQSetting(instance, normalisationSet, 28, true)));
    // Gate 1 inactive, or a gate beyond 2 active, breaks it too.
    m_rig.store(ZENTVQSetting(instance, gateIsActive(1), 1, false));
    EXPECT_FALSE(propose(ZENTVQSetting(instance, normalisationSet, 28, true)));
    m_rig.store(ZENTVQSetting(instance, gateIsActive(1), 1, true));
    m_rig.store(ZENTVQSetting(instance, gateIsActive(7), 1, true));
    EXPECT_FALSE(propose(ZENTVQSetting(instance, normalisationSet, 28, true)));
    // Taking the records above emptied the list, so these two are the refusals for inactive gate 1
    // and for active gate 7.
    EXPECT_EQ(outside::win::headless::takeMessageBoxRecords().size(), 2u);
    // The user is told by the box alone; no log entry is written.
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

TEST_F(ZENTVQStateParticipantShared, TheEncoderCalibrationMustExceedThePitchesPerMetre)
{
    ZENTLogEntryCapture capture;
    // A pitch of 1 mm means 1000 pitches per metre. The calibration must be greater, not equal, so
    // 1000 is refused and 1001 passes.
    m_rig.store(setting(cScanPitchU, 8, 1.0));
    EXPECT_FALSE(propose(setting(encoderCalibrationForward, 24, 1000u)));
    EXPECT_TRUE(propose(setting(encoderCalibrationForward, 24, 1001u)));
    EXPECT_EQ(stored(encoderCalibrationForward), 1001u);
    // A zero pitch has no pitches per metre to compare with.
    m_rig.store(setting(cScanPitchU, 8, 0.0));
    // Even a very large calibration is refused while the pitch is zero, and again without a log
    // entry.
    EXPECT_FALSE(propose(setting(encoderCalibrationForward, 24, 5000000u)));
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

TEST(ZENTVQStateParticipantSharedAlone, WithoutACScanEveryEncoderCalibrationPasses)
{
    // With no C-scan sphere there is no pitch to compare with, so even 2 clicks per metre passes.
    RuleTestInstance rig(instance, { Sphere::shared });
    rig.connectSharedParticipant();
    EXPECT_TRUE(rig.propose(Sphere::shared, ZENTVQSetting(instance, encoderCalibrationForward, 24, 2u)));
    EXPECT_EQ(rig.stored(encoderCalibrationForward).getUnsignedLong(), 2u);
}

TEST_F(ZENTVQStateParticipantShared, AnApertureInMillimetresMustBeAWholeCode)
{
    ZENTLogEntryCapture capture;
    // With a pitch of 0.8 mm a code stands for whole groups of 6.4 mm.
    EXPECT_FALSE(propose(setting(aperture, 8, 13.0)));
    EXPECT_EQ(stored(aperture), 0u);
    // 12.8 mm is two groups of 6.4 mm, that is 16 elements and code 1. 13.0 mm is about 2.03
    // groups and matches no code. The setting is proposed in millimetres but stored as a code.
    EXPECT_TRUE(propose(setting(aperture, 8, 12.8)));
    EXPECT_EQ(stored(aperture), 1u);
    // Lead-in is half of the 16 elements and lead-out is one less than that half.
    EXPECT_EQ(stored(leadIn), 8u);
    EXPECT_EQ(stored(leadOut), 7u);
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

TEST_F(ZENTVQStateParticipantShared, ANewApertureSetsTheLeadInAndLeadOutElements)
{
    std::vector<std::pair<std::int32_t, std::uint32_t>> proposed;
    m_rig.addStandIn(Sphere::shared, { aperture, leadIn, leadOut }, [&](const ZENTVQSetting& s) {
        proposed.emplace_back(s.getSettingIndex(), s.getUnsignedLong());
        return true;
    });
    // Sixteen elements (code 1).
    EXPECT_TRUE(propose(setting(aperture, 33, 1u)));
    // Code n stands for 8 x (n + 1) elements, so code 1 gives 16 elements, with 8 leading in and
    // 16 / 2 - 1 = 7 leading out.
    EXPECT_EQ(proposed,
        (std::vector<std::pair<std::int32_t, std::uint32_t>> { { aperture, 1u }, { leadIn, 8u }, { leadOut, 7u } }));
    EXPECT_EQ(stored(leadIn), 8u);
    EXPECT_EQ(stored(leadOut), 7u);

    // The aperture buttons mediate the aperture again: code 2 is 24 elements.
    proposed.clear();
    EXPECT_TRUE(propose(setting(apertureButtons, 1, 2u)));
    EXPECT_EQ(stored(aperture), 2u);
    // 24 elements give 24 / 2 = 12 and 12 - 1 = 11.
    EXPECT_EQ(stored(leadIn), 12u);
    EXPECT_EQ(stored(leadOut), 11u);

    // A new element pitch mediates the stored aperture code again.
    proposed.clear();
    EXPECT_TRUE(propose(setting(elementPitch, 8, 1.0)));
    // Code 2 still means 24 elements whatever their pitch, so lead-in and lead-out are not
    // proposed again.
    EXPECT_EQ(proposed, (std::vector<std::pair<std::int32_t, std::uint32_t>> { { aperture, 2u } }));

    // The same aperture again proposes nothing further.
    proposed.clear();
    EXPECT_TRUE(propose(setting(aperture, 33, 2u)));
    EXPECT_EQ(proposed.size(), 1u);

    // Under two elements the lead-out wraps, and the bounds check refuses it.
    proposed.clear();
    // Unit 34 gives the aperture directly in elements. One element halves to 0 in whole numbers,
    // and 0 - 1 wraps to 4294967295 as unsigned.
    EXPECT_FALSE(propose(setting(aperture, 34, 1u)));
    EXPECT_EQ(proposed,
        (std::vector<std::pair<std::int32_t, std::uint32_t>> {
            { aperture, 1u }, { leadIn, 0u }, { leadOut, 4294967295u } }));
    // The aperture and the lead-in had been proposed before the lead-out was refused; all of them
    // fall back to the values of code 2.
    EXPECT_EQ(stored(aperture), 2u);
    EXPECT_EQ(stored(leadIn), 12u);
}

TEST_F(ZENTVQStateParticipantShared, ProbeDelayDelayAndRangeMustFitInOneRepetitionPeriod)
{
    // 100 MHz at 1000 repetitions per second leaves 100,000,000 / 1000 = 100,000 samples for probe
    // delay, delay and range together.
    m_rig.store(setting(sampleFrequency, 4, 100.0));
    m_rig.store(setting(repetitionRate, 2, 1000u));
    m_rig.store(setting(probeDelay, 6, 0u));
    m_rig.store(setting(range, 6, 1800u));
    ZENTLogEntryCapture capture;
    // 100,000 samples per period.
    EXPECT_TRUE(propose(setting(delay, 6, 98199u)));
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
    // The total must stay below the period: 98199 + 1800 = 99,999 passes, while 98200 + 1800 =
    // 100,000 fills it exactly and is refused.
    EXPECT_FALSE(propose(setting(delay, 6, 98200u)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u, u"Shared participant Range Based Setting failed to set index 175 to value 98200pts\n" },
            { 6u, u"MaxSamples 100000 (sr 100000000 / prf 1000) Total 100000 (pd 0 + d 98200 + r 1800 + dt 0)\n" } }));
    EXPECT_EQ(stored(delay), 98199u);

    // A repetition rate of 0 refuses silently.
    ZENTLogEntryCapture silent;
    // The rate divides the sampling frequency, so 0 has to be turned away before the period can be
    // worked out, and no totals are logged.
    EXPECT_FALSE(propose(setting(repetitionRate, 2, 0u)));
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
    // A higher rate shortens the period below the stored total.
    EXPECT_FALSE(propose(setting(repetitionRate, 2, 1001u)));
    // 100,000,000 / 1001 gives 99,900 whole samples, fewer than the stored total of 99,999. The
    // refusal writes the same pair of entries as one caused by the delay.
    EXPECT_EQ(ZENTLogEntryCapture::entries().size(), 2u);
}

TEST_F(ZENTVQStateParticipantShared, ANewSamplingFrequencyProposesThePointValuedSettingsAgain)
{
    m_rig.store(setting(probeDelay, 6, 2000u));
    m_rig.store(setting(range, 6, 1800u));
    m_rig.store(setting(delay, 6, 600u));
    // These settings are counted in samples, so at half the sampling frequency the same times take
    // half as many points. The expected halves rest on the instance starting at 100 MHz, which
    // this test does not store itself.
    EXPECT_TRUE(propose(setting(sampleFrequency, 4, 50.0)));
    EXPECT_EQ(stored(range), 900u);
    EXPECT_EQ(stored(delay), 300u);
    EXPECT_EQ(stored(probeDelay), 1000u);
    EXPECT_EQ(m_rig.stored(sampleFrequency).getDouble(), 50.0);
}

TEST(ZENTVQStateParticipantSharedAlone, ANewVelocityProposesRangeAndDelayAgainAndKeepsItsMark)
{
    RuleTestInstance rig(instance, { Sphere::shared });
    rig.store(ZENTVQSetting(instance, range, 6, 1800u));
    rig.store(ZENTVQSetting(instance, delay, 6, 600u));
    // Connected before the shared participant, so asked after it: the
    // velocity is still the mediation's temporary setting once the
    // participant has judged it.
    std::vector<bool> marked;
    rig.addStandIn(Sphere::shared, { velocity }, [&](const ZENTVQSetting&) {
        // Read in the middle of the mediation. The nested range and delay proposals have already
        // run by then, and they must not have cleared the velocity's temporary state.
        marked.push_back(rig.state(Sphere::shared).getIsTemporary(velocity));
        return true;
    });
    rig.connectSharedParticipant();
    EXPECT_TRUE(rig.propose(Sphere::shared, ZENTVQSetting(instance, velocity, 9, 5800.0)));
    // A single element also shows that the nested proposals did not bring the velocity round a
    // second time.
    EXPECT_EQ(marked, std::vector<bool> { true });
    // Range and delay are halved: at twice the velocity the same distance takes half the time and
    // so half the points.
    EXPECT_EQ(rig.stored(range).getUnsignedLong(), 900u);
    EXPECT_EQ(rig.stored(delay).getUnsignedLong(), 300u);
    EXPECT_EQ(rig.stored(velocity).getDouble(), 5800.0);
}

TEST_F(ZENTVQStateParticipantShared, TheGainLiesBetweenZeroAndEightyDecibels)
{
    struct Case {
        double decibels;
        bool accepted;
        const char16_t* entry;
    };
    // Both limits are inclusive. 0.0 comes after 80.0 so that the last accepted gain is 0.0, which
    // the check after the loop relies on.
    const Case cases[] = {
        { 80.0, true, nullptr },
        { 0.0, true, nullptr },
        { 80.1, false, u"Shared participant gain of 80.1dB is not between 0 and maxGainDecibels\n" },
        { -0.1, false, u"Shared participant gain of -0.1dB is not between 0 and maxGainDecibels\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decibels);
        // A capture for each case keeps the entry of one refusal out of the comparison for the
        // next.
        ZENTLogEntryCapture capture;
        EXPECT_EQ(propose(setting(gain, 10, c.decibels)), c.accepted);
        if (c.entry == nullptr) {
            EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
        } else {
            EXPECT_EQ(ZENTLogEntryCapture::entries(), (Entries { { 6u, c.entry } }));
        }
    }
    // The refused gains of 80.1 and -0.1 did not replace the accepted 0.0.
    EXPECT_EQ(m_rig.stored(gain).getDouble(), 0.0);
}

TEST_F(ZENTVQStateParticipantShared, EnoughEffectiveElementsRemainForThePingPongScheme)
{
    // 64 elements, 4 lead-in, 3 lead-out and ratio 2: 28 effective elements.
    m_rig.store(setting(elementPitchRatio, 32, 2u));
    // Stores the upper bound of the excitation divisions, which the rule takes as the number of
    // elements. With it, (64 - 4 - 3) / 2 is 28.5, cut to 28.
    m_rig.store(setting(numberExcitationDivisions + 2 * sharedValueCount, 1, 64u));
    ZENTLogEntryCapture capture;
    // The divisions must be fewer than the effective elements, so 28 against 28 is refused and 27
    // passes.
    EXPECT_FALSE(propose(setting(numberExcitationDivisions, 1, 28u)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u,
            u"decidePingPongBasedSetting rejected setting index 38 change to 28 because effective elements "
            u"of 28 is less than or equal to excitation divisions of 28\n" } }));
    EXPECT_TRUE(propose(setting(numberExcitationDivisions, 1, 27u)));
    EXPECT_EQ(stored(numberExcitationDivisions), 27u);

    ZENTLogEntryCapture ratio;
    // The ratio is a divisor in this rule, so a value below 1 is refused before it is used, with
    // an entry of its own.
    EXPECT_FALSE(propose(setting(elementPitchRatio, 32, 0u)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u, u"decidePingPongBasedSetting pitchRatio < 1 (will be adjusted by bounds check)\n" } }));

    // Lead-in and lead-out that leave no element.
    ZENTLogEntryCapture none;
    // 64 - 61 - 3 leaves 0 elements, and this case is logged differently from having too few for
    // the divisions.
    EXPECT_FALSE(propose(setting(leadIn, 34, 61u)));
    EXPECT_EQ(ZENTLogEntryCapture::entries(),
        (Entries { { 6u,
            u"decidePingPongBasedSetting rejected setting index 786 change to 61Elts because effective "
            u"elements would be 0\n" } }));
}

TEST_F(ZENTVQStateParticipantShared, AnElementPitchRatioInALengthMustBeWholePitches)
{
    ZENTLogEntryCapture capture;
    // At a pitch of 0.8 mm, 1.2 mm is one and a half pitches and is refused, while 1.6 mm is
    // exactly 2, which is the number stored.
    EXPECT_FALSE(propose(setting(elementPitchRatio, 8, 1.2)));
    EXPECT_TRUE(propose(setting(elementPitchRatio, 8, 1.6)));
    EXPECT_EQ(stored(elementPitchRatio), 2u);
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

} // namespace

} // namespace WINVQ_TEST_FILE
