// Committed settings into the simulated card: the Shared settings' driver
// calls, the flip and the ping-pong tables with their proposals, the scan
// flags with the real pool and record calls, the encoder calibration's
// posts, the position map of the device, the delayed settings of a scan,
// failures, and one Range through real mediation.
#include "BoardTestSupport.h"
#include "RuleStoreTestSupport.h"

#include "../../settings/tests/RuleTestInstance.h"
#include "Nods.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTCPIPMFC.h"
#include "ZENTTNDelayNormalisation.h"
#include "ZENTTNWPButton.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTestThrow.h"
#include "ZENTVQ1DTestBScanUVIndicesMap.h"
#include "ZENTVQ2DEncoderUVIndicesMap.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQEncoderBScanUVIndicesMap.h"
#include "ZENTVQRipUVIndicesMap.h"
#include "ZENTVQTestApplication.h"

#include "WinMessageBox.h"
#include "WinThreadMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t card = 1;
constexpr std::int32_t instance = 43;
constexpr std::uint32_t elements = 33;

using Sphere = RuleTestInstance::Sphere;

// What the board proposes, through a slot on its proposer.
struct ProposalRecorder {
    bool take(const ZENTVQSetting& setting)
    {
        settings.push_back(setting);
        return true;
    }
    std::vector<ZENTVQSetting> settings;
};

class ZENTTarnelBoardSettings : public BoardTest::Fixture {
protected:
    ZENTTarnelBoardSettings()
    {
        // The board's waits are recorded, not slept.
        WinVQTest::addTestTimerRows(rules.registry());
    }

    void SetUp() override
    {
        BoardTest::Fixture::SetUp();
        BoardTest::drainThreadMessages();
        outside::win::headless::takeMessageBoxRecords();
        // A probe of 33 elements fired one by one, 100 MHz, 6250 m/s.
        store(9, 34, elements); // NumberArrayElementsAbsolute
        store(786, 34, 0u); // LeadInElements
        store(787, 34, 0u); // LeadOutElements
        store(31, 32, 1u); // ElPchRt
        store(32, 1, 0u); // FirstTransducerLine
        store(16, 1, false); // OptimiseExcitationPattern
        store(4, 4, 100.0); // SampleFrequency, MHz
        store(174, 9, 6250.0); // DefaultMaterialVelocity
        board.setCardIndex(card);
        board.setInstanceIndex(instance);
        board.setUp();
        board.getMediatorSignal().connect(
            new NodWinkFunctionb<ProposalRecorder, const ZENTVQSetting&>(&proposals, &ProposalRecorder::take));
        zenttn::clearCallLog();
    }

    void TearDown() override
    {
        // Settings the board posted (a scan's water pump) are delivered,
        // which frees them.
        posted();
        BoardTest::drainThreadMessages();
        BoardTest::Fixture::TearDown();
    }

    // Stores a value in the stored unit of its index (set-up, no mediation).
    template <typename T> void store(std::int32_t index, std::int32_t unit, T value)
    {
        BoardTest::storeInStoredUnit(rules, index, unit, value);
    }

    // Stores the value, then tells the board, as a commit does.
    template <typename T> void commit(std::int32_t index, std::int32_t unit, T value)
    {
        store(index, unit, value);
        board.accept(ZENTVQSetting(instance, index, unit, value));
    }

    // The arguments after the card of the driver calls of one function.
    static std::vector<std::vector<std::int64_t>> callsOf(const std::string& function)
    {
        std::vector<std::vector<std::int64_t>> calls;
        for (const zenttn::TNCall& call : BoardTest::driverCalls()) {
            if (call.function == function) {
                EXPECT_EQ(card, call.arguments.at(0)) << function;
                calls.emplace_back(call.arguments.begin() + 1, call.arguments.end());
            }
        }
        return calls;
    }

    static std::vector<std::string> callNames()
    {
        std::vector<std::string> names;
        for (const zenttn::TNCall& call : BoardTest::driverCalls()) {
            names.push_back(call.function);
        }
        return names;
    }

    // The settings posted since the last look, after the message loop ran.
    std::vector<ZENTVQSetting> posted()
    {
        application.processMessages();
        std::vector<ZENTVQSetting> settings;
        const auto& received = application.getReceivedMessages();
        for (std::size_t k = seenMessages; k < received.size(); ++k) {
            ZENTApplicationMessage* message = received[k];
            auto* productMessage = dynamic_cast<ZENTVQApplicationMessage*>(message);
            EXPECT_NE(productMessage, nullptr);
            if (productMessage != nullptr) {
                EXPECT_EQ(productMessage->getKind(), ZENTApplicationMessage::kindApplication);
                settings.push_back(productMessage->getSetting());
            }
        }
        seenMessages = received.size();
        return settings;
    }

    std::vector<ZENTVQSetting> proposed(std::int32_t index) const
    {
        std::vector<ZENTVQSetting> found;
        for (const ZENTVQSetting& s : proposals.settings) {
            if (s.getSettingIndex() == index) {
                found.push_back(s);
            }
        }
        return found;
    }

    RuleTestInstance rules { instance,
        { Sphere::shared, Sphere::aScan, Sphere::bScan, Sphere::gates, Sphere::cScan, Sphere::tcg } };
    ZENTVQTestApplication application;
    std::size_t seenMessages = 0;
    ProposalRecorder proposals;
    ::ZENTTarnelBoard board;
};

// --- Shared settings ---------------------------------------------------------------

TEST_F(ZENTTarnelBoardSettings, FlipLoadsTheElementCountOnlyWhenFlipArrayEqualsReverseScanRender)
{
    struct Case {
        bool flipArray;
        bool reverseScanRender;
        std::int64_t expected;
    };
    for (const Case& c : { Case { false, false, elements }, Case { true, false, 0 }, Case { false, true, 0 },
             Case { true, true, elements } }) {
        SCOPED_TRACE(std::to_string(c.flipArray) + " " + std::to_string(c.reverseScanRender));
        zenttn::clearCallLog();
        store(22, 1, c.reverseScanRender);
        commit(18, 1, c.flipArray);
        const auto flips = callsOf("TN_SetFlipArray");
        ASSERT_EQ(1u, flips.size());
        EXPECT_EQ(c.expected, flips[0].at(0));
    }
}

TEST_F(ZENTTarnelBoardSettings, AProbeChangeLoadsThePingPongTablesAndProposesTheDerivedSettings)
{
    store(33, 1, 0u); // Device: encoder
    commit(9, 34, elements);

    const auto aScans = callsOf("TN_SetNumberOfAScansPerBScan");
    ASSERT_EQ(1u, aScans.size());
    EXPECT_EQ(elements, aScans[0].at(0));
    const auto slots = callsOf("TN_SetPingPongSequenceElement");
    ASSERT_EQ(elements, slots.size());
    for (std::uint32_t s = 0; s < elements; ++s) {
        // Element, slot, A-scan position, fired one by one in order.
        EXPECT_EQ((std::vector<std::int64_t> { s, s, s }), slots[s]);
    }
    // The ping-pong tables go in before the TCG and the flip.
    const auto names = callNames();
    const auto firstOf = [&](const std::string& name) { return std::find(names.begin(), names.end(), name); };
    EXPECT_LT(firstOf("TN_SetNumberOfAScansPerBScan"), firstOf("TN_SetTCGEnable"));
    EXPECT_LT(firstOf("TN_SetTCGEnable"), firstOf("TN_SetFlipArray"));

    ASSERT_EQ(1u, proposed(41).size());
    EXPECT_EQ(elements, proposed(41)[0].getUnsignedLong());
    EXPECT_EQ(34, proposed(41)[0].getUnit());
    ASSERT_EQ(1u, proposed(24).size());
    EXPECT_EQ(elements, proposed(24)[0].getUnsignedLong());
    EXPECT_EQ(27, proposed(24)[0].getUnit());
    EXPECT_EQ(instance, proposed(24)[0].getInstanceIndex());

    // Another device: no C-scan height.
    proposals.settings.clear();
    store(33, 1, 4u);
    commit(9, 34, elements);
    EXPECT_EQ(1u, proposed(41).size());
    EXPECT_TRUE(proposed(24).empty());
}

TEST_F(ZENTTarnelBoardSettings, TheFlipProposesTheNormalisationsReversedUnlessSuggestionsAreRunning)
{
    // Distinct factors per element: element k holds k + 1.
    for (std::uint32_t k = 0; k < elements; ++k) {
        commit(42 + std::int32_t(k), 18, double(k + 1));
    }
    ASSERT_FLOAT_EQ(3.0f, board.getElementNormalisationFactor(2));
    store(28, 1, 2u); // AScanIndex
    proposals.settings.clear();

    commit(18, 1, true);
    for (std::uint32_t k = 0; k < elements; ++k) {
        const auto normalisation = proposed(42 + std::int32_t(k));
        ASSERT_EQ(1u, normalisation.size()) << k;
        EXPECT_EQ(18, normalisation[0].getUnit());
        EXPECT_DOUBLE_EQ(double(elements - k), normalisation[0].getDouble()) << k;
    }
    // This level: the stored normalisation of the element at A-scan 2.
    const auto level = proposed(19);
    ASSERT_EQ(1u, level.size());
    EXPECT_EQ(rules.stored(44).getUnit(), level[0].getUnit());
    EXPECT_DOUBLE_EQ(rules.stored(44).getDouble(), level[0].getDouble());

    // An A-scan position beyond the tables shows no level.
    proposals.settings.clear();
    store(28, 1, 99u);
    commit(18, 1, false);
    EXPECT_EQ(elements, std::uint32_t(proposals.settings.size() - proposed(41).size() - proposed(24).size()));
    EXPECT_TRUE(proposed(19).empty());

    proposals.settings.clear();
    store(783, 1, true); // SharedSuggestAllInProgress
    commit(18, 1, false);
    // Only the ping-pong tables' proposals.
    ASSERT_FALSE(proposals.settings.empty());
    for (const ZENTVQSetting& s : proposals.settings) {
        EXPECT_TRUE(s.getSettingIndex() == 41 || s.getSettingIndex() == 24) << s.getSettingIndex();
    }
}

TEST_F(ZENTTarnelBoardSettings, RectificationCodesMapToTheDriversModes)
{
    const std::pair<std::uint32_t, std::int64_t> cases[] = { { 0, 1 }, { 1, 2 }, { 2, 0 }, { 3, 3 }, { 5, 0 } };
    for (const auto& [value, mode] : cases) {
        zenttn::clearCallLog();
        board.accept(ZENTVQSetting(instance, 176, 1, value));
        const auto calls = callsOf("TN_SetRectifierMode");
        ASSERT_EQ(1u, calls.size()) << value;
        EXPECT_EQ(mode, calls[0].at(0)) << value;
    }
}

TEST_F(ZENTTarnelBoardSettings, RangeLoadsTheSamplesThenTheTCG)
{
    board.accept(ZENTVQSetting(instance, 173, 6, 1024u));
    const auto names = callNames();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ("TN_SetNumberOfSamples", names[0]);
    EXPECT_EQ(1024, callsOf("TN_SetNumberOfSamples").at(0).at(0));
    const auto enables = callsOf("TN_SetTCGEnable");
    ASSERT_EQ(2u, enables.size());
    EXPECT_EQ(0, enables[0].at(0));
    EXPECT_EQ(1, enables[1].at(0));
    EXPECT_EQ("TN_SetTCGEnable", names.back());
    EXPECT_EQ(1024u, board.getNumberOfSamples());
    // The blocks came between disabling and enabling.
    std::uint32_t loads = 0;
    zenttn::getCard(card)->read([&](const simboard::SimDriverState& s) { loads = s.tcgLoads; });
    EXPECT_GE(loads, 1u);
}

TEST_F(ZENTTarnelBoardSettings, ANormalisationWithTheStoredFactorLoadsNoTCG)
{
    // The set-up stores factor 1 for every element: 0 dB.
    board.accept(ZENTVQSetting(instance, 49, 10, 0.0));
    EXPECT_EQ(0u, BoardTest::countCalls("TN_SetTCGEnable"));

    board.accept(ZENTVQSetting(instance, 49, 10, 6.0));
    EXPECT_EQ(2u, BoardTest::countCalls("TN_SetTCGEnable"));
    EXPECT_NEAR(1.995f, board.getElementNormalisationFactor(7), 0.001f);
}

TEST_F(ZENTTarnelBoardSettings, DriverValuesOfTheSharedTable)
{
    board.accept(ZENTVQSetting(instance, 4, 2, 50000000u));
    EXPECT_EQ(50000000, callsOf("TN_SetSamplingFrequency").at(0).at(0));

    store(175, 6, 100u); // Delay
    store(1, 6, 20u); // ProbeDelay
    board.accept(ZENTVQSetting(instance, 175, 6, 100u));
    EXPECT_EQ(120, callsOf("TN_SetStartDelay").at(0).at(0));

    store(3, 1, std::int32_t(-12));
    board.accept(ZENTVQSetting(instance, 3, 1, std::int32_t(-12)));
    EXPECT_EQ(-12, callsOf("TN_SetZeroOffset").at(0).at(0));

    store(41, 34, elements); // NumberArrayElements
    board.accept(ZENTVQSetting(instance, 177, 2, 6600u));
    EXPECT_EQ(6600, callsOf("TN_SetRepetitionRate").at(0).at(0));
    EXPECT_EQ(200u, board.getBScanRate());

    board.accept(ZENTVQSetting(instance, 23, 1, true));
    EXPECT_TRUE(board.getIsDitchAScanData());

    store(40, 6, 7u);
    board.accept(ZENTVQSetting(instance, 40, 6, 7u));
    EXPECT_EQ(7, callsOf("TN_SetTrailingFlankHoldoff").at(0).at(0));

    store(788, 33, 2u); // Aperture
    board.accept(ZENTVQSetting(instance, 788, 33, 2u));
    EXPECT_EQ(2, callsOf("TN_SetSensorArrayApertureSize").at(0).at(0));

    board.accept(ZENTVQSetting(instance, 2, 4, 5.0)); // CentreFrequency, MHz
    EXPECT_EQ(1u, callsOf("TN_SetTransducerPulseWidth").size());

    board.accept(ZENTVQSetting(instance, 2445, 1, true)); // Extrema
    EXPECT_TRUE(board.getIsAScanExtrema());
}

TEST_F(ZENTTarnelBoardSettings, WhileMonitoringTCGSettingsArmTheDelayedLoadAndTheButtonFollows)
{
    board.startMonitoring();
    ASSERT_NE(nullptr, board.getDelayNormalisation());
    EXPECT_FALSE(board.getDelayNormalisation()->getIsArmed());
    board.accept(ZENTVQSetting(instance, 2445, 1, true)); // not the TCG's
    EXPECT_FALSE(board.getDelayNormalisation()->getIsArmed());
    board.accept(ZENTVQSetting(instance, 172, 10, 20.0)); // Gain
    EXPECT_TRUE(board.getDelayNormalisation()->getIsArmed());

    board.accept(ZENTVQSetting(instance, 17, 1, true)); // WPButtonEnabled
    EXPECT_TRUE(board.getWPButton()->getIsEnabled());
    board.accept(ZENTVQSetting(instance, 17, 1, false));
    EXPECT_FALSE(board.getWPButton()->getIsEnabled());
    board.stopMonitoring();
}

TEST_F(ZENTTarnelBoardSettings, TheDepthMultiplierFollowsVelocityAndSampling)
{
    board.accept(ZENTVQSetting(instance, 174, 9, 6250.0));
    // Half of 6250 m/s over 100 MHz in 1/524288 m, 14 bits of fraction.
    EXPECT_EQ(std::uint32_t(0.5 * 6250.0 / 1.0e8 * 524288.0 * 16384.0), board.getDepthMultiplier());
    EXPECT_EQ(268435u, board.getDepthMultiplier());
    EXPECT_EQ(14u, board.getDepthShift());

    commit(4, 4, 50.0);
    EXPECT_EQ(536870u, board.getDepthMultiplier());
}

TEST_F(ZENTTarnelBoardSettings, DIResetPowerCyclesTheUnitUnlessItIsOffline)
{
    WinVQTest::resetTestTimers();
    board.accept(ZENTVQSetting(instance, 39, 1, true));
    const auto states = callsOf("TN_SetDIBoardState");
    ASSERT_EQ(2u, states.size());
    EXPECT_EQ(0, states[0].at(0));
    EXPECT_EQ(1, states[1].at(0));
    EXPECT_EQ((std::vector<std::uint32_t> { 1000, 200 }), WinVQTest::getSleeps());

    BoardTest::ScopedINIValue online("CScan", "PowerDIUnit", "online");
    zenttn::clearCallLog();
    store(170, 1, false);
    board.accept(ZENTVQSetting(instance, 39, 1, true));
    EXPECT_TRUE(callsOf("TN_SetDIBoardState").empty());

    // OnlineState powers the unit as it says only when "online".
    commit(170, 1, false);
    commit(170, 1, true);
    const auto followed = callsOf("TN_SetDIBoardState");
    ASSERT_EQ(2u, followed.size());
    EXPECT_EQ(0, followed[0].at(0));
    EXPECT_EQ(1, followed[1].at(0));
}

TEST_F(ZENTTarnelBoardSettings, AlwaysPoweredUnitStaysOnWhenGoingOffline)
{
    commit(170, 1, false);
    const auto states = callsOf("TN_SetDIBoardState");
    ASSERT_EQ(1u, states.size());
    EXPECT_EQ(1, states[0].at(0));
}

// --- position map ----------------------------------------------------------------

TEST_F(ZENTTarnelBoardSettings, DeviceFourMakesTheTestMapOnceAndOtherCodesKeepIt)
{
    EXPECT_EQ(nullptr, board.getPositionMap());
    commit(33, 1, 7u);
    EXPECT_EQ(nullptr, board.getPositionMap());
    // Without a map the speeds are left alone.
    double measured = -1.0;
    double maximum = -1.0;
    board.getSpeeds(&measured, &maximum);
    EXPECT_EQ(-1.0, measured);
    EXPECT_EQ(-1.0, maximum);

    commit(33, 1, 4u);
    auto* map = dynamic_cast<ZENTVQ1DTestBScanUVIndicesMap*>(board.getPositionMap());
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(instance, map->getInstanceIndex());
    EXPECT_EQ(card, map->getCardIndex());

    commit(33, 1, 4u);
    EXPECT_EQ(map, board.getPositionMap());
    for (std::uint32_t other : { 7u, 5u, 9u }) {
        commit(33, 1, other);
        EXPECT_EQ(map, board.getPositionMap()) << other;
    }
    // The map answers for the speeds until the board shuts down.
    board.getSpeeds(&measured, &maximum);
    EXPECT_EQ(0.0, measured);
    EXPECT_GE(maximum, 0.0);
    board.shutDown();
    EXPECT_EQ(nullptr, board.getPositionMap());
}

TEST_F(ZENTTarnelBoardSettings, DevicesZeroAndTwoMakeTheEncoderMapsAndFourReplacesThem)
{
    commit(33, 1, 0u);
    auto* encoder = dynamic_cast<ZENTVQEncoderBScanUVIndicesMap*>(board.getPositionMap());
    ASSERT_NE(nullptr, encoder);
    EXPECT_EQ(instance, encoder->getInstanceIndex());
    EXPECT_EQ(card, encoder->getCardIndex());
    commit(33, 1, 0u);
    EXPECT_EQ(encoder, board.getPositionMap());

    commit(33, 1, 2u);
    auto* twoEncoders = dynamic_cast<ZENTVQ2DEncoderUVIndicesMap*>(board.getPositionMap());
    ASSERT_NE(nullptr, twoEncoders);
    EXPECT_EQ(card, twoEncoders->getCardIndex());

    commit(33, 1, 0u);
    ASSERT_NE(nullptr, dynamic_cast<ZENTVQEncoderBScanUVIndicesMap*>(board.getPositionMap()));
    commit(33, 1, 4u);
    EXPECT_NE(nullptr, dynamic_cast<ZENTVQ1DTestBScanUVIndicesMap*>(board.getPositionMap()));
}

TEST_F(ZENTTarnelBoardSettings, DeviceThreeMakesTheRobotMap)
{
    // The robot map's link makes its transport when the map is made.
    rules.registry().add<ZENTTCPIP, ZENTTCPIPMFC>();
    commit(33, 1, 3u);
    auto* robot = dynamic_cast<ZENTVQRipUVIndicesMap*>(board.getPositionMap());
    ASSERT_NE(nullptr, robot);
    EXPECT_EQ(instance, robot->getInstanceIndex());
    EXPECT_EQ(card, robot->getCardIndex());
    commit(33, 1, 3u);
    EXPECT_EQ(robot, board.getPositionMap());
    commit(33, 1, 4u);
    EXPECT_NE(nullptr, dynamic_cast<ZENTVQ1DTestBScanUVIndicesMap*>(board.getPositionMap()));
}

// --- scans -------------------------------------------------------------------------

TEST_F(ZENTTarnelBoardSettings, PreparingAScanResetsThePoolsAndStartsScanning)
{
    store(33, 1, 0u);
    board.accept(ZENTVQSetting(instance, 2965, 1, 2u));
    EXPECT_TRUE(board.getIsScanning());
    EXPECT_FALSE(board.getIsPaused());
    EXPECT_FALSE(board.getIsRawScanDataReady());
    // The encoder device triggers the first B-scan; no calibration, no reset.
    EXPECT_EQ(1u, BoardTest::countCalls("TN_SetForceBScanTrigger"));
    EXPECT_EQ(0u, BoardTest::countCalls("TN_SetResetEncoderOutput"));
    // The record is ready for the card's pools.
    EXPECT_EQ(1, DC_CollectReset(card));

    board.accept(ZENTVQSetting(instance, 2965, 1, 5u));
    EXPECT_TRUE(board.getIsPaused());
    board.accept(ZENTVQSetting(instance, 2965, 1, 7u));
    EXPECT_FALSE(board.getIsScanning());
    EXPECT_FALSE(board.getIsPaused());
    // The scan ran the water pump and stopped it.
    const auto settings = posted();
    ASSERT_EQ(2u, settings.size());
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(15, settings[k].getSettingIndex());
        EXPECT_EQ(instance, settings[k].getInstanceIndex());
        EXPECT_EQ(k == 0, settings[k].getBool());
    }
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTTarnelBoardSettings, PoolsThatCannotBePreparedAbandonTheScan)
{
    ZENTLogEntryCapture log;
    // The card goes, and its data collection with it; a board made then
    // (its record from pools of its own) is refused its pools.
    ASSERT_EQ(1, TN_Uninitialise(card));
    ::ZENTTarnelBoard idle;
    idle.setCardIndex(card);
    idle.setInstanceIndex(instance);
    zenttn::clearCallLog();
    idle.accept(ZENTVQSetting(instance, 2965, 1, 2u));
    EXPECT_FALSE(idle.getIsScanning());
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("The scan was abandoned"));
    bool logged = false;
    for (const auto& entry : ZENTLogEntryCapture::entries()) {
        logged = logged || entry.second.find(u"SDK failure") != std::u16string::npos;
    }
    EXPECT_TRUE(logged);
    EXPECT_EQ(0u, BoardTest::countCalls("TN_SetForceBScanTrigger"));
}

TEST_F(ZENTTarnelBoardSettings, SettingsChangedDuringAScanWaitUntilTheyChangeAgain)
{
    board.accept(ZENTVQSetting(instance, 2965, 1, 2u));
    ASSERT_TRUE(board.getIsScanning());
    zenttn::clearCallLog();

    board.accept(ZENTVQSetting(instance, 173, 6, 1024u));
    board.accept(ZENTVQSetting(instance, 2977, 1, 3u)); // MaxPeakGateIndex
    EXPECT_TRUE(callsOf("TN_SetNumberOfSamples").empty());
    EXPECT_EQ(0u, board.getMaxPeakGateIndex());
    // The peak flags still follow.
    board.accept(ZENTVQSetting(instance, 2976, 1, true)); // MaxPeakOverwrite
    EXPECT_FALSE(board.getIsOverwriteAlways());
    board.accept(ZENTVQSetting(instance, 2508, 1, 2u)); // LockToTriggerGateIndex
    EXPECT_EQ(2u, board.getLockToTriggerGateIndex());
    board.accept(ZENTVQSetting(instance, 2508, 1, 8u));
    EXPECT_EQ(2u, board.getLockToTriggerGateIndex());

    board.accept(ZENTVQSetting(instance, 2965, 1, 7u));
    EXPECT_TRUE(callsOf("TN_SetNumberOfSamples").empty());
    board.accept(ZENTVQSetting(instance, 173, 6, 1024u));
    EXPECT_EQ(1024, callsOf("TN_SetNumberOfSamples").at(0).at(0));
}

struct CalibrationCase {
    std::uint32_t encoderInput;
    std::int32_t count;
    std::int32_t otherCount;
    std::vector<std::uint32_t> calibrations;
};

TEST_F(ZENTTarnelBoardSettings, ACalibrationScanPostsTheClicksPerMetreOfItsEncoder)
{
    const CalibrationCase cases[] = {
        { 0, -3000, 77, { 15000 } },
        { 0, 0, 77, {} },
        { 1, 500, -3000, { 2500 } },
    };
    store(2971, 7, 0.2); // Length, m
    for (const CalibrationCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.encoderInput) + ": " + std::to_string(c.count));
        zenttn::clearCallLog();
        store(6, 1, c.encoderInput); // EncoderInputNumber
        board.accept(ZENTVQSetting(instance, 14, 1, true));
        EXPECT_TRUE(board.getIsCalibratingEncoder());
        board.accept(ZENTVQSetting(instance, 2965, 1, 2u));
        // The board's own card and encoder are reset.
        const auto resets = callsOf("TN_SetResetEncoderOutput");
        ASSERT_EQ(1u, resets.size());
        EXPECT_EQ(c.encoderInput, resets[0].at(0));

        zenttn::getCard(card)->modify([&](simboard::SimDriverState& s) {
            s.encoders[c.encoderInput] = c.count;
            s.encoders[1 - c.encoderInput] = c.otherCount;
        });
        board.accept(ZENTVQSetting(instance, 2965, 1, 7u));
        EXPECT_FALSE(board.getIsCalibratingEncoder());

        // The water pump's posts of the scan aside.
        std::vector<ZENTVQSetting> settings;
        for (const ZENTVQSetting& setting : posted()) {
            if (setting.getSettingIndex() != 15) {
                settings.push_back(setting);
            }
        }
        ASSERT_EQ(c.calibrations.size() + 1, settings.size());
        for (std::size_t k = 0; k < c.calibrations.size(); ++k) {
            EXPECT_EQ(5, settings[k].getSettingIndex());
            EXPECT_EQ(24, settings[k].getUnit());
            EXPECT_EQ(c.calibrations[k], settings[k].getUnsignedLong());
        }
        EXPECT_EQ(14, settings.back().getSettingIndex());
        EXPECT_EQ(instance, settings.back().getInstanceIndex());
        EXPECT_FALSE(settings.back().getBool());
    }
}

// --- failures ----------------------------------------------------------------------

TEST_F(ZENTTarnelBoardSettings, ARefusedDriverCallShowsTheInternalErrorBoxAndReleasesTheLock)
{
    zenttn::setFailure("TN_SetRectifierMode", 0x10005, "no answer from the card");
    board.accept(ZENTVQSetting(instance, 176, 1, 1u));
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("An internal error has occurred"));
    std::thread other([this] { const ZENTCriticalSectionLock lock = board.getLock(); });
    other.join();

    zenttn::setFailure("TN_SetZeroOffset", 0x10005, "no answer from the card");
    EXPECT_ZENT_THROW(
        board.accept(ZENTVQSetting(instance, 3, 1, std::int32_t(4))), ZENTExceptionTarnelBoardSetZeroOffsetFail);
    zenttn::setFailure("TN_SetFlipArray", 0x10005, "no answer from the card");
    EXPECT_ZENT_THROW(board.accept(ZENTVQSetting(instance, 18, 1, false)), ZENTExceptionTarnelBoardSetFlipArrayFailed);
    std::thread again([this] { const ZENTCriticalSectionLock lock = board.getLock(); });
    again.join();
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
}

// --- settings the card's memory cannot hold -----------------------------------------

// The boxes shown at the next timer tick.
std::vector<outside::win::MessageBoxRecord> deferredBoxes()
{
    WinVQTest::tickTimers();
    return outside::win::headless::takeMessageBoxRecords();
}

TEST_F(ZENTTarnelBoardSettings, ARangeTheMemoryCannotHoldGoesBackToTheCardsWithOneWarning)
{
    // 33 A-scans of 1024 samples fit; of 32000 they do not.
    commit(9, 34, elements);
    commit(173, 6, 1024u);
    ASSERT_EQ(1024u, board.getNumberOfSamples());
    posted();
    deferredBoxes();

    // The mediation of one change commits the range more than once.
    commit(173, 6, 32000u);
    board.accept(ZENTVQSetting(instance, 173, 6, 32000u));
    EXPECT_EQ(1024u, board.getNumberOfSamples()) << "the A-scans keep the card's size";
    std::uint32_t cardSamples = 0;
    zenttn::getCard(card)->read([&](const simboard::SimDriverState& s) { cardSamples = s.samples; });
    EXPECT_EQ(1024u, cardSamples);
    std::thread other([this] { const ZENTCriticalSectionLock lock = board.getLock(); });
    other.join();

    // One way back, to the card's number of samples, posted ...
    const auto back = posted();
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ(173, back[0].getSettingIndex());
    EXPECT_EQ(instance, back[0].getInstanceIndex());
    EXPECT_EQ(1024u, back[0].convert(6, false).getUnsignedLong());
    // ... and one warning, after the commit: none was shown inside it.
    const auto boxes = deferredBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(std::string::npos, boxes[0].text.find("internal error")) << boxes[0].text;
    EXPECT_NE(std::string::npos, boxes[0].text.find("memory cannot hold Range")) << boxes[0].text;
    // 6250 m/s at 100 MHz: a sample is 0.03125 mm of depth.
    EXPECT_NE(std::string::npos, boxes[0].text.find("1000.0mm (32000pts)")) << boxes[0].text;
    EXPECT_NE(std::string::npos, boxes[0].text.find("Range goes back to 32.0mm (1024pts)")) << boxes[0].text;

    // The way back is taken; the same range asked for again is refused
    // again, with its own warning.
    commit(173, 6, 1024u);
    EXPECT_TRUE(deferredBoxes().empty());
    commit(173, 6, 32000u);
    EXPECT_EQ(1u, posted().size());
    EXPECT_EQ(1u, deferredBoxes().size());
}

TEST_F(ZENTTarnelBoardSettings, ProbeElementsTheMemoryCannotHoldGoBackAndTheTablesKeepTheCardsLayout)
{
    commit(9, 34, elements);
    // The most samples 33 A-scans leave room for: 64 A-scans of them do not fit.
    const std::uint32_t most = board.getMaximumNumberOfSamples();
    ASSERT_GT(most, 1024u);
    commit(173, 6, most);
    ASSERT_EQ(most, board.getNumberOfSamples());
    posted();
    deferredBoxes();

    commit(9, 34, 64u);
    EXPECT_EQ(std::int32_t(elements), board.getPingPong().getNumberOfAScansPerBScan());
    std::uint32_t cardAScans = 0;
    zenttn::getCard(card)->read([&](const simboard::SimDriverState& s) { cardAScans = s.aScansPerBScan; });
    EXPECT_EQ(elements, cardAScans);
    const auto back = posted();
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ(9, back[0].getSettingIndex());
    EXPECT_EQ(elements, back[0].convert(34, false).getUnsignedLong());
    const auto boxes = deferredBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("memory cannot hold NumberArrayElementsAbsolute 64"))
        << boxes[0].text;

    // Fewer A-scans leave room for more samples, and every gate fits at
    // the most.
    commit(9, 34, 16u);
    EXPECT_GT(board.getMaximumNumberOfSamples(), most);
    commit(9, 34, elements);
    for (std::uint32_t gate = 0; gate < 8; ++gate) {
        commit(2613 + 13 * std::int32_t(gate), 1, true);
    }
    zenttn::getCard(card)->read([&](const simboard::SimDriverState& s) {
        EXPECT_EQ(8u, simboard::SimDriverCard::getEnabledGateCount(s));
        EXPECT_EQ(most, s.samples);
    });
}

// A scan whose settings all fit, offered one by one to a card that still
// holds the previous scan's: its probe layout comes before its range, and
// more A-scans with the previous scan's longer A-scans do not fit.
TEST_F(ZENTTarnelBoardSettings, AWholeScanThatFitsIsTakenThoughItsLayoutComesBeforeItsShorterRange)
{
    // The previous scan: every fourth element, at the most samples that
    // leaves room for.
    commit(31, 32, 4u);
    const std::int32_t fewer = board.getPingPong().getNumberOfAScansPerBScan();
    ASSERT_LT(fewer, std::int32_t(elements));
    const std::uint32_t most = board.getMaximumNumberOfSamples();
    commit(173, 6, most);
    ASSERT_EQ(most, board.getNumberOfSamples());
    posted();
    deferredBoxes();
    zenttn::clearCallLog();

    // The next scan holds every element and 1024 samples before the card
    // hears of any of it; its settings then come in the order of their
    // indices, each commit made twice as mediation may.
    store(31, 32, 1u);
    store(173, 6, 1024u);
    for (std::int32_t index : { 9, 16, 18, 22, 31, 32, 38, 173 }) {
        const ZENTVQSetting setting = ZENTVQSetting(instance).getCurrentSetting(index);
        board.accept(setting);
        board.accept(setting);
    }

    EXPECT_TRUE(posted().empty()) << "nothing goes back";
    EXPECT_TRUE(deferredBoxes().empty());
    EXPECT_EQ(std::int32_t(elements), board.getPingPong().getNumberOfAScansPerBScan());
    EXPECT_EQ(1024u, board.getNumberOfSamples());
    zenttn::getCard(card)->read([&](const simboard::SimDriverState& s) {
        EXPECT_EQ(elements, s.aScansPerBScan);
        EXPECT_EQ(1024u, s.samples);
    });
    // The shorter A-scans went in before the layout that needs their room.
    const auto samples = callsOf("TN_SetNumberOfSamples");
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(1024, samples.front().at(0));

    // A single setting the memory cannot hold with the others as they are is
    // still refused, once, and the card keeps what it holds.
    const std::uint32_t mostNow = board.getMaximumNumberOfSamples();
    commit(173, 6, mostNow);
    posted();
    deferredBoxes();
    commit(9, 34, 64u);
    EXPECT_EQ(std::int32_t(elements), board.getPingPong().getNumberOfAScansPerBScan());
    EXPECT_EQ(mostNow, board.getNumberOfSamples());
    zenttn::getCard(card)->read([&](const simboard::SimDriverState& s) {
        EXPECT_EQ(elements, s.aScansPerBScan);
        EXPECT_EQ(mostNow, s.samples);
    });
    const auto back = posted();
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ(9, back[0].getSettingIndex());
    EXPECT_EQ(elements, back[0].convert(34, false).getUnsignedLong());
    EXPECT_EQ(1u, deferredBoxes().size());
}

// --- mediation ---------------------------------------------------------------------

TEST_F(ZENTTarnelBoardSettings, ACommittedRangeReachesTheDriverThroughMediation)
{
    board.getMediatorSignal().disconnect(&proposals);
    for (Sphere sphere : { Sphere::shared, Sphere::aScan, Sphere::bScan, Sphere::gates, Sphere::cScan, Sphere::tcg }) {
        rules.negotiator(sphere).addRecipient(&board);
        rules.negotiator(sphere).addProposer(&board);
    }
    rules.negotiator(Sphere::aScan).addParticipant(&board);
    rules.negotiator(Sphere::bScan).addParticipant(&board);

    ASSERT_TRUE(rules.propose(Sphere::shared, ZENTVQSetting(instance, 173, 6, 1024u)));
    EXPECT_EQ(1024, callsOf("TN_SetNumberOfSamples").at(0).at(0));
    EXPECT_EQ(1024u, board.getNumberOfSamples());
    EXPECT_EQ(1024u, rules.stored(173).convert(6, false).getUnsignedLong());

    for (Sphere sphere : { Sphere::shared, Sphere::aScan, Sphere::bScan, Sphere::gates, Sphere::cScan, Sphere::tcg }) {
        rules.negotiator(sphere).removeProposer(&board);
    }
}

} // namespace
