// The shared block's consequences on an instance with the real catalogues:
// normalisation, its reset and level, the A-scan index limit, board events
// and the colour-map threshold limits at the start of a scan.
#include "ColourMapEditorRig.h"
#include "SharedRecipientRig.h"
#include "ZENTTestThrow.h"
#include "ZENTVQPingPong.h"
#include "ZENTVQTestApplication.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace SharedIndex;
constexpr std::int32_t instance = SharedRecipientRig::instance;

// The rig is a plain member, built anew for each test and ready before any SetUp runs. Tests put
// starting values in with store, trigger the recipient with propose, and read the outcome through
// stored and takeCommitted.
class ZENTVQStateRecipientShared : public ::testing::Test {
protected:
    // The value reaches the ZENTVQSetting constructor with the type it is written in, so 3u,
    // std::int32_t(1) and 1.5 are not interchangeable; the getter used later has to match.
    template <typename T> static ZENTVQSetting setting(std::int32_t index, std::int32_t unit, T value)
    {
        return ZENTVQSetting(instance, index, unit, value);
    }
    static ZENTVQSetting command(std::int32_t index) { return setting(index, 28, true); }

    // The element fired first for each beam, from the stored probe settings.
    std::vector<std::int32_t> elementsOfBeams(std::uint32_t beams)
    {
        // The tables are rebuilt from the stored settings at each call. Element count, lead-in and
        // lead-out must therefore be stored before the call, or the elements belong to another
        // array.
        ZENTVQPingPong tables;
        tables.buildTables(m_rig.rig().state(SharedRecipientRig::Sphere::shared));
        std::vector<std::int32_t> elements;
        for (std::uint32_t i = 0; i < beams; ++i) {
            elements.push_back(tables.getSequenceElement(std::int32_t(i)));
        }
        return elements;
    }
    double storedDouble(std::int32_t index) { return m_rig.stored(index).getDouble(); }

    SharedRecipientRig m_rig;
};

TEST_F(ZENTVQStateRecipientShared, ASettingBeforeTheStateThrowsWhateverItsIndex)
{
    ::ZENTVQStateRecipientShared stateless;
    // stateless is the recipient class from the global scope, which this fixture hides under the
    // same name. It is called directly, without the rig, and so has no state.
    for (std::int32_t index : { normalisationReset, aScanIndex, 700 }) {
        EXPECT_ZENT_THROW(stateless.accept(setting(index, 1, 0u)), ZENTExceptionVQStateRecipientSharedMissingState);
    }
}

TEST_F(ZENTVQStateRecipientShared, AResetZeroesEveryNormalisationValueAndTheLevel)
{
    // The first, an inner and the last of the 128 elements start away from zero, so a loop that
    // stops short at either end is noticed.
    for (std::int32_t e : { 0, 5, 127 }) {
        m_rig.store(setting(normalisation(e), 10, 4.5));
    }
    m_rig.store(setting(normalisationThisLevel, 10, -2.0));
    EXPECT_TRUE(m_rig.propose(command(normalisationReset)));
    for (std::int32_t e = 0; e < 128; ++e) {
        EXPECT_EQ(storedDouble(normalisation(e)), 0.0) << e;
    }
    EXPECT_EQ(storedDouble(normalisationThisLevel), 0.0);
    // The 128 values in order, then the level.
    const std::vector<std::int32_t> indices = SharedRecipientRig::indicesOf(m_rig.takeCommitted());
    // At least 129, not exactly: a commit of the level can be followed by its write-back to the
    // current beam's element.
    ASSERT_GE(indices.size(), 129u);
    EXPECT_EQ(indices[0], normalisation(0));
    EXPECT_EQ(indices[127], normalisation(127));
    EXPECT_EQ(indices[128], normalisationThisLevel);
}

TEST_F(ZENTVQStateRecipientShared, TheLevelGoesToTheCurrentBeamsElementAndBack)
{
    m_rig.store(setting(aScanIndex, 1, 3u));
    // Beams count from 0, so beam 3 needs a sequence of four.
    const std::int32_t element = elementsOfBeams(4)[3];
    EXPECT_TRUE(m_rig.propose(setting(normalisationThisLevel, 10, 1.5)));
    EXPECT_EQ(storedDouble(normalisation(element)), 1.5);

    // Choosing a beam shows its element's value as the level.
    const std::int32_t other = elementsOfBeams(11)[10];
    // The value is put in with store, so that the level below can only change through the choice
    // of the beam.
    m_rig.store(setting(normalisation(other), 10, -2.25));
    EXPECT_TRUE(m_rig.propose(setting(aScanIndex, 1, 10u)));
    EXPECT_EQ(storedDouble(normalisationThisLevel), -2.25);

    // A beam beyond the A-scans of a B-scan (64 elements less lead-in and
    // lead-out) suggests nothing.
    m_rig.takeCommitted();
    EXPECT_TRUE(m_rig.propose(setting(aScanIndex, 1, 60u)));
    EXPECT_TRUE(m_rig.takeCommitted().empty());

    // While the application state is 1 the level stays where it is put.
    m_rig.store(setting(applicationState, 1, std::int32_t(1)));
    // The same kind of proposal wrote the element's value at the start of this test; here it must
    // lead to no further commit.
    EXPECT_TRUE(m_rig.propose(setting(normalisationThisLevel, 10, 3.0)));
    EXPECT_TRUE(m_rig.takeCommitted().empty());
}

class ZENTVQStateRecipientSharedNormalise : public ZENTVQStateRecipientShared {
protected:
    void SetUp() override
    {
        // Every element of the array fires a beam of its own.
        m_rig.store(setting(leadIn, 34, 0u));
        // With lead-in and lead-out both 0, an array of 64 elements needs 64 beams to be covered,
        // and beam counts in the tests below can equal element counts.
        m_rig.store(setting(leadOut, 34, 0u));
    }

    std::vector<outside::win::MessageBoxRecord> boxes() { return outside::win::headless::takeMessageBoxRecords(); }
};

TEST_F(ZENTVQStateRecipientSharedNormalise, SixtyFourBeamsSetTheirElementsGainsAndReportBothFigures)
{
    ZENTVQTestApplication application;
    std::vector<SharedRecipientRig::Beam> beams;
    for (std::int32_t i = 0; i < 64; ++i) {
        // The second figure is the beam's deviation. The largest is 0.1 * 63 = 6.3, the 6.30% in
        // the message.
        beams.push_back({ i % 2 == 0 ? 100 : 50, 0.1 * i });
    }
    m_rig.setBeams(beams);
    // Element 100 lies outside the 64 that get a gain, so its return to 0 shows that all 128
    // values are cleared first.
    m_rig.store(setting(normalisation(100), 10, 5.0));
    // Beam 5 is odd and has amplitude 50, which decides the level expected below.
    m_rig.store(setting(aScanIndex, 1, 5u));
    const std::vector<std::int32_t> elements = elementsOfBeams(64);

    EXPECT_TRUE(m_rig.propose(command(normalisationSet)));

    // The C-scan sphere saw one record, then the reference went back to null.
    ASSERT_EQ(m_rig.recordsSeen().size(), 2u);
    EXPECT_NE(m_rig.recordsSeen()[0], nullptr);
    EXPECT_EQ(m_rig.recordsSeen()[1], nullptr);
    EXPECT_EQ(m_rig.stored(normalisationParameters).getKind9(), nullptr);

    const std::vector<ZENTVQSetting> committed = m_rig.takeCommitted();
    // The record, 128 zeros, 64 gains, the level, its write-back to the
    // current element, and the null record.
    ASSERT_EQ(committed.size(), 1u + 128u + 64u + 1u + 1u + 1u);
    EXPECT_EQ(committed[0].getSettingIndex(), normalisationParameters);
    for (std::int32_t e = 0; e < 128; ++e) {
        EXPECT_EQ(committed[1 + e].getSettingIndex(), normalisation(e));
        EXPECT_EQ(committed[1 + e].getDouble(), 0.0);
    }
    for (std::int32_t i = 0; i < 64; ++i) {
        const ZENTVQSetting& gain = committed[129 + i];
        EXPECT_EQ(gain.getSettingIndex(), normalisation(elements[i])) << i;
        // Gains are inversely proportional to amplitude and scaled so that their linear mean is 1.
        // For 100 and 50 that gives 2/3 and 4/3, or -3.5218 dB and 2.4988 dB. Half their distance
        // of 6.0206 dB is the 3.01 dB deviation in the message.
        EXPECT_NEAR(gain.getDouble(), i % 2 == 0 ? -3.5218 : 2.4988, 1e-3) << i;
        EXPECT_EQ(gain.getUnit(), 10);
    }
    EXPECT_EQ(committed[193].getSettingIndex(), normalisationThisLevel);
    EXPECT_NEAR(committed[193].getDouble(), 2.4988, 1e-3); // beam 5 had 50
    EXPECT_EQ(committed[194].getSettingIndex(), normalisation(elements[5]));
    EXPECT_EQ(committed[195].getSettingIndex(), normalisationParameters);
    EXPECT_EQ(storedDouble(normalisation(100)), 0.0);

    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
        "Normalised.\n\n\tSensor element gains - \t S.D.: 3.01dB.\n\tScan samples - \t\t max. beam S.D.: 6.30%.");
    EXPECT_EQ(shown[0].flags & outside::win::mbIconInformation, outside::win::mbIconInformation);

    const std::vector<ZENTVQSetting> posted = CMapEditTest::postedSettings(application);
    // The posted settings are separate from the committed ones: they go to the application, and
    // only after a normalisation that succeeds.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].getSettingIndex(), onlineState);
    EXPECT_EQ(posted[1].getSettingIndex(), normalise);
    for (const ZENTVQSetting& s : posted) {
        EXPECT_TRUE(s.getBool());
        EXPECT_EQ(s.getInstanceIndex(), instance);
    }
}

TEST_F(ZENTVQStateRecipientSharedNormalise, AScanThatDoesNotCoverTheArrayChangesNothing)
{
    ZENTVQTestApplication application;
    // 60 beams are four short of the 64 elements.
    m_rig.setBeams(std::vector<SharedRecipientRig::Beam>(60, { 100, 1.0 }));
    m_rig.store(setting(normalisation(7), 10, 1.25));
    EXPECT_TRUE(m_rig.propose(command(normalisationSet)));

    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The normalisation scan does not cover the array.");
    EXPECT_EQ(shown[0].flags & outside::win::mbIconExclamation, outside::win::mbIconExclamation);
    // The old value survives, so coverage has to be checked before the 128 values are zeroed. The
    // proposal still counts as accepted.
    EXPECT_EQ(storedDouble(normalisation(7)), 1.25);
    // The record is let go and the reference set back to null.
    EXPECT_EQ(SharedRecipientRig::indicesOf(m_rig.takeCommitted()),
        (std::vector<std::int32_t> { normalisationParameters, normalisationParameters }));
    EXPECT_EQ(m_rig.stored(normalisationParameters).getKind9(), nullptr);
    EXPECT_TRUE(CMapEditTest::postedSettings(application).empty());
}

TEST_F(ZENTVQStateRecipientSharedNormalise, AClampedGainShowsItsBoxAndTheNormalisationGoesOn)
{
    // Two elements make the two beams cover the array. This is stored before elementsOfBeams is
    // called, as the sequence depends on it.
    m_rig.store(setting(numberArrayElements, 34, 2u));
    m_rig.store(setting(aScanIndex, 1, 0u));
    m_rig.setBeams({ { 100, 2.0 }, { 25, 4.5 } });
    const std::vector<std::int32_t> elements = elementsOfBeams(2);
    EXPECT_TRUE(m_rig.propose(command(normalisationSet)));
    // For 100 and 25 the linear gains are 0.4 and 1.6. The first is -7.96 dB and is held at -6;
    // the second stays at 4.0824 dB and is not rescaled to make up for it.
    EXPECT_EQ(storedDouble(normalisation(elements[0])), -6.0);
    EXPECT_NEAR(storedDouble(normalisation(elements[1])), 4.0824, 1e-3);
    EXPECT_EQ(storedDouble(normalisationThisLevel), -6.0);
    const auto shown = boxes();
    // The limit box comes before the closing message, and the latter reports the larger of the two
    // deviations, 4.5.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Gains limited to 6 dB.");
    EXPECT_EQ(shown[1].text.substr(0, 11), "Normalised.");
    EXPECT_NE(shown[1].text.find("max. beam S.D.: 4.50%."), std::string::npos);
}

TEST_F(ZENTVQStateRecipientSharedNormalise, NoAmplitudeAtAllGivesZeroGainsAndADeviationOfZero)
{
    m_rig.store(setting(numberArrayElements, 34, 3u));
    m_rig.store(setting(aScanIndex, 1, 1u));
    m_rig.setBeams(std::vector<SharedRecipientRig::Beam>(3, { 0, 0.0 }));
    // Starts at 2.0, so the zero below has to be written by the normalisation.
    m_rig.store(setting(normalisation(elementsOfBeams(1)[0]), 10, 2.0));
    EXPECT_TRUE(m_rig.propose(command(normalisationSet)));
    EXPECT_EQ(storedDouble(normalisation(elementsOfBeams(1)[0])), 0.0);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("S.D.: 0.00dB."), std::string::npos) << shown[0].text;
}

TEST_F(ZENTVQStateRecipientShared, ElementGainsAverageOneAndStayWithinSixDecibels)
{
    struct Case {
        std::vector<std::int32_t> amplitudes;
        std::vector<double> gains;
        double mean;
        double deviation;
        bool withinLimits;
    };
    // In the second case mean and deviation come from the gains before limiting: (-7.9588 +
    // 4.0824) / 2 = -1.9382. In the third the zero amplitude gets -6 and the others 1.5, which is
    // 3.5218 dB, so that the linear mean over three is 1. In the last no amplitude is above zero:
    // the gains become 0 and the result is true.
    const Case cases[] = {
        { { 100, 50 }, { -3.5218, 2.4988 }, -0.5115, 3.0103, true },
        { { 100, 25 }, { -6.0, 4.0824 }, -1.9382, 6.0206, false },
        { { 100, 0, 100 }, { 3.5218, -6.0, 3.5218 }, 0.0, 0.0, false },
        { { -5, 0 }, { 0.0, 0.0 }, 99.0, 99.0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first amplitude " << c.amplitudes[0] << ", " << c.amplitudes.size());
        // The record only points at the amplitudes, so this copy has to live until the call is
        // done.
        std::vector<std::int32_t> amplitudes = c.amplitudes;
        ZENTVQNormalisationParameters record;
        record.amplitudes = amplitudes.data();
        record.count = std::uint32_t(amplitudes.size());
        // 99 is no expected gain, so an element left unwritten shows up. For mean and deviation
        // the last case expects exactly that 99, meaning they are not touched.
        std::vector<double> gains(amplitudes.size(), 99.0);
        double mean = 99.0;
        double deviation = 99.0;
        EXPECT_EQ(
            ::ZENTVQStateRecipientShared::computeElementGains(record, gains.data(), &mean, &deviation), c.withinLimits);
        for (std::size_t i = 0; i < gains.size(); ++i) {
            EXPECT_NEAR(gains[i], c.gains[i], 1e-3) << i;
        }
        // With a beam at zero amplitude the statistics are not numbers.
        if (c.amplitudes.size() == 2) {
            EXPECT_NEAR(mean, c.mean, 1e-3);
            EXPECT_NEAR(deviation, c.deviation, 1e-3);
        }
    }
    // Mean and deviation may be left out.
    std::int32_t amplitudes[] = { 100, 50 };
    ZENTVQNormalisationParameters record;
    record.amplitudes = amplitudes;
    record.count = 2;
    double gains[2] = {};
    EXPECT_TRUE(::ZENTVQStateRecipientShared::computeElementGains(record, gains, nullptr, nullptr));
    EXPECT_NEAR(gains[1], 2.4988, 1e-3);
}

TEST_F(ZENTVQStateRecipientShared, TheElementCountLimitsTheAScanIndexAndItsMaximum)
{
    m_rig.store(setting(aScanIndex, 1, 70u));
    EXPECT_TRUE(m_rig.propose(setting(numberArrayElements, 34, 64u)));
    // The index counts from 0, so 70 drops to 63, the last of 64 elements; the maximum is set to
    // the count itself, 64.
    EXPECT_EQ(m_rig.stored(aScanIndex).getUnsignedLong(), 63u);
    EXPECT_EQ(m_rig.stored(aScanIndex + maximumOffset).getUnsignedLong(), 64u);

    m_rig.store(setting(aScanIndex, 1, 10u));
    m_rig.takeCommitted();
    EXPECT_TRUE(m_rig.propose(setting(numberArrayElements, 34, 32u)));
    EXPECT_EQ(m_rig.stored(aScanIndex).getUnsignedLong(), 10u);
    EXPECT_EQ(m_rig.stored(aScanIndex + maximumOffset).getUnsignedLong(), 32u);
    // An index of 10 is still valid with 32 elements and is not committed again.
    EXPECT_EQ(SharedRecipientRig::indicesOf(m_rig.takeCommitted()),
        (std::vector<std::int32_t> { aScanIndex + maximumOffset }));

    m_rig.store(setting(applicationState, 1, std::int32_t(1)));
    m_rig.store(setting(aScanIndex, 1, 70u));
    EXPECT_TRUE(m_rig.propose(setting(numberArrayElements, 34, 16u)));
    // In application state 1 neither the index nor its maximum follows the count, so 70 and the
    // earlier 32 remain. The values put in with store do not appear in this list.
    EXPECT_TRUE(m_rig.takeCommitted().empty());
    EXPECT_EQ(m_rig.stored(aScanIndex).getUnsignedLong(), 70u);
    EXPECT_EQ(m_rig.stored(aScanIndex + maximumOffset).getUnsignedLong(), 32u);
}

TEST_F(ZENTVQStateRecipientShared, BoardEventsStartPauseResumeAndAbortAScan)
{
    struct Case {
        std::int32_t state; // CScan.CScanState, and Shared.CScanState alike
        std::uint32_t event;
        std::int32_t index; // 0: nothing suggested
        std::int32_t value;
    };
    // Event 1 starts a scan from state 0 and switches between 4 and 5. Event 2 also starts from 0,
    // but in 4 and 5 it requests an abort and leaves the state alone. Other combinations here must
    // suggest nothing.
    const Case cases[] = {
        { 0, 1, cScanState, 1 },
        { 0, 2, cScanState, 1 },
        { 0, 3, 0, 0 },
        { 4, 1, cScanState, 5 },
        { 5, 1, cScanState, 4 },
        { 4, 2, buttonRequestsAbort, 1 },
        { 5, 2, buttonRequestsAbort, 1 },
        { 4, 7, 0, 0 },
        { 1, 1, 0, 0 },
        { 2, 2, 0, 0 },
        { 3, 1, 0, 0 },
        { 6, 1, 0, 0 },
        { 7, 2, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << ", event " << c.event);
        m_rig.store(setting(cScanState, 1, c.state));
        // Both copies of the state and the abort request are set for each case, so no case
        // inherits the outcome of the one before.
        m_rig.store(setting(cScanStateMirror, 1, c.state));
        m_rig.store(setting(buttonRequestsAbort, 28, false));
        m_rig.takeCommitted();
        EXPECT_TRUE(m_rig.propose(setting(tarnelEvent, 36, c.event)));
        const std::vector<ZENTVQSetting> committed = m_rig.takeCommitted();
        if (c.index == 0) {
            EXPECT_TRUE(committed.empty());
            continue;
        }
        ASSERT_FALSE(committed.empty());
        // Only the first commit is fixed; others may follow it, as when the mirror takes over the
        // new state.
        EXPECT_EQ(committed[0].getSettingIndex(), c.index);
        if (c.index == cScanState) {
            EXPECT_EQ(m_rig.stored(cScanState).getLong(), c.value);
            EXPECT_EQ(m_rig.stored(cScanStateMirror).getLong(), c.value);
        } else {
            EXPECT_TRUE(m_rig.stored(buttonRequestsAbort).getBool());
        }
    }
}

TEST_F(ZENTVQStateRecipientShared, AScanStartKeepsTheDistanceThresholdsWithinTheRange)
{
    // 4000 points at 100 MHz and 5000 m/s are 100 mm.
    m_rig.store(setting(velocity, 9, 5000.0));
    // 4000 points at 100 MHz last 40 microseconds; at 5000 m/s that is 200 mm there and back, so
    // 100 mm deep.
    m_rig.store(setting(range, 6, 4000u));
    // Slot 2 shows times of flight in millimetres, slot 0 amplitudes.
    const std::int32_t low = lowThreshold(2);
    const std::int32_t high = low + 1;
    for (std::int32_t t : { low, high }) {
        // The limits start wide enough to hold -80 and 200, so both thresholds lie outside the new
        // range when the scan starts.
        m_rig.store(setting(t + minimumOffset, 8, -1000.0));
        m_rig.store(setting(t + maximumOffset, 8, 1000.0));
    }
    m_rig.store(setting(low, 8, -80.0));
    m_rig.store(setting(high, 8, 200.0));
    // The comparison with slot 0 only makes sense while its unit is not the 8 of the distance
    // slots.
    ASSERT_EQ(m_rig.stored(lowThreshold(0)).getUnit(), 20);
    m_rig.store(setting(lowThreshold(0), 20, 500.0));
    const double amplitudeMaximum = storedDouble(lowThreshold(0) + maximumOffset);

    EXPECT_TRUE(m_rig.propose(setting(cScanState, 1, std::int32_t(1))));
    // The figures fit half a range added at either end and carried on to the next multiple of 5:
    // 150 to 155 and -50 to -55 here, 55.5 to 60 and -18.5 to -20 for the 37 mm below.
    EXPECT_EQ(storedDouble(maxColourMapThreshold), 155.0);
    EXPECT_EQ(storedDouble(low), -55.0);
    EXPECT_EQ(storedDouble(high), 155.0);
    for (std::int32_t t : { low, high }) {
        EXPECT_EQ(storedDouble(t + maximumOffset), 155.0);
        EXPECT_EQ(storedDouble(t + minimumOffset), -55.0);
    }
    EXPECT_EQ(storedDouble(lowThreshold(0)), 500.0);
    EXPECT_EQ(storedDouble(lowThreshold(0) + maximumOffset), amplitudeMaximum);

    // 37 mm: 60 and -20; other scan states leave the limits.
    m_rig.store(setting(range, 6, 1480u));
    // The shorter range alone changes nothing; the limits are worked out again only when state 1
    // is proposed.
    EXPECT_TRUE(m_rig.propose(setting(cScanState, 1, std::int32_t(4))));
    EXPECT_EQ(storedDouble(maxColourMapThreshold), 155.0);
    EXPECT_TRUE(m_rig.propose(setting(cScanState, 1, std::int32_t(1))));
    EXPECT_EQ(storedDouble(maxColourMapThreshold), 60.0);
    EXPECT_EQ(storedDouble(low + minimumOffset), -20.0);
    EXPECT_EQ(storedDouble(low), -20.0);
    EXPECT_EQ(storedDouble(high), 60.0);
}

TEST_F(ZENTVQStateRecipientShared, ARefusedSuggestionThrowsOutOfTheCommit)
{
    // Element 3 is the fourth value of a reset, so the refusal strikes in the middle of the
    // sequence, before the level's turn.
    m_rig.rig().addStandIn(
        SharedRecipientRig::Sphere::shared, { normalisation(3) }, [](const ZENTVQSetting&) { return false; });
    EXPECT_ZENT_THROW(m_rig.propose(command(normalisationReset)), ZENTExceptionVQStateRecipientSharedSuggestFail);
    EXPECT_EQ(storedDouble(normalisationThisLevel), 0.0);
}

} // namespace

} // namespace WINVQ_TEST_FILE
