// The acquisition board over the simulated cards: construction from the
// system INI file, the card's fixed set-up in order and its failures,
// shut-down, monitoring, the driver slots, the zero offset the Shared state
// asks for, the client bookkeeping and the data requests before any data.
#include "BoardInstanceTestSupport.h"
#include "BoardTestSupport.h"
#include "ExceptionCountSupport.h"

#include "../../settings/tests/SphereStateTestMaster.h"
#include "ZENTAScan.h"
#include "ZENTBScan.h"
#include "ZENTGenericAcquisitionBoardCallBack.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTNDelayNormalisation.h"
#include "ZENTTNWPButton.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BoardTest::ScopedINIValue;
using zenttn::TNCall;

// The fixture bears the name of the class under test, so inside a TEST_F body the bare name means
// the fixture. The board itself has to be written ::ZENTTarnelBoard throughout.
class ZENTTarnelBoard : public BoardTest::Fixture { };

// The driver calls of the set-up of a card, up to and including the
// firmware numbers.
std::vector<TNCall> setUpCalls(std::int64_t card)
{
    // Two tests below count positions in this list. Its first four entries end with
    // TN_SetNumberOfSamples, where a failure is staged, and position 13 is the first firmware
    // call, before which the optional modes go. Adding or moving an entry means adjusting both.
    // The callback entry carries the value 1 and no card number.
    return {
        { "TN_SetInitialisationStatusCallback", { 1 } },
        { "TN_InitialiseNonSequenced", { card } },
        { "TN_SetTriggerSelect", { card, 1 } },
        { "TN_SetNumberOfSamples", { card, 512 } },
        { "TN_SetNumberOfAScansPerBScan", { card, 64 } },
        { "TN_SetIsBScanModeEnabled", { card, 1 } },
        { "TN_SetScanStorageOptions", { card, 2 } },
        { "TN_SetDIInterfaceBitsLow", { card } },
        { "TN_SetInputImpedance", { card, 0 } },
        { "TN_SetAnalogueInputRange", { card, 0 } },
        { "TN_SetRepetitionRate", { card, 15000 } },
        { "TN_SetTransducerPulseWidth", { card, 20 } },
        { "TN_SetInputCoupling", { card, 1 } },
        { "TN_GetSystemFirmwareVersion", { card } },
        { "TN_GetSamplingFirmwareVersion", { card } },
        { "TN_GetSamplingFirmwareRevision", { card } },
        { "TN_GetPeripheralFirmwareVersion", { card } },
        { "TN_GetPeripheralFirmwareRevision", { card } },
    };
}

TEST_F(ZENTTarnelBoard, ConstructionTakesTheNameAndTheWatchedRangesAndBecomesCurrent)
{
    ::ZENTTarnelBoard board;
    EXPECT_EQ("Live board", BoardTest::text(board.getName()));
    EXPECT_TRUE(board.getIsLive());
    ASSERT_EQ(2u, board.getIndices().getSize());
    // These are the two setting indices that the participation test at the end offers to the
    // board.
    EXPECT_EQ(2434, board.getIndices()[0]);
    EXPECT_EQ(2482, board.getIndices()[1]);
    // The factors stay 0 until setUp writes 1.0 to them, so a zero here tells a board that was
    // built from one that was set up.
    EXPECT_EQ(0.0f, board.getElementNormalisationFactor(0));
    EXPECT_EQ(0.0f, board.getElementNormalisationFactor(127));
    EXPECT_EQ(0u, board.getCardIndex());
    EXPECT_EQ(&board, ::ZENTTarnelBoard::getCurrentBoard());
    EXPECT_EQ(nullptr, board.getWPButton());
    {
        ::ZENTTarnelBoard second;
        // The newest board takes over as the current one. When it goes, the current board becomes
        // null and does not fall back to the first, although that one is still alive. A caller of
        // getCurrentBoard therefore has to cope with null even while a board exists.
        EXPECT_EQ(&second, ::ZENTTarnelBoard::getCurrentBoard());
    }
    EXPECT_EQ(nullptr, ::ZENTTarnelBoard::getCurrentBoard()) << "a board that is gone is nobody's current board";
    EXPECT_TRUE(zenttn::getCallLog().empty()) << "construction calls no driver function";
}

// One pair of INI texts and the flags a board has to show after construction with them.
struct DebugCase {
    const char* screenDebug;
    const char* period;
    bool screen;
    bool periodic;
    // The number is kept as read even when it switches nothing on: "-4" gives a period of -4 with
    // the periodic flag off.
    std::int32_t expectedPeriod;
};

TEST_F(ZENTTarnelBoard, TheDebugKeysSetTheStatisticsFlagsOnlyWithTheirExactValues)
{
    // The screen flag needs the lower-case "all", since "ALL" and "All" leave it off. The periodic
    // flag needs a number above zero: 3 and 12 set it, 0 and -4 do not. The last row sets the
    // second flag without the first, which shows that they are independent.
    const DebugCase cases[] = {
        { "all", "3", true, true, 3 },
        { "ALL", "0", false, false, 0 },
        { "All", "-4", false, false, -4 },
        { "none", "12", false, true, 12 },
    };
    for (const DebugCase& c : cases) {
        SCOPED_TRACE(std::string(c.screenDebug) + " " + c.period);
        // Both values have to stand before the board is built. No setUp runs in this test, so the
        // flags must follow from construction alone.
        ScopedINIValue screen("Debug", "ScreenDebug", c.screenDebug);
        ScopedINIValue period("Debug", "NumberOfCScanCallsBeforeHardwareStatsLog", c.period);
        ::ZENTTarnelBoard board;
        EXPECT_EQ(c.screen, board.getIsScreenStatistics());
        EXPECT_EQ(c.periodic, board.getIsPeriodicStatistics());
        EXPECT_EQ(c.expectedPeriod, board.getStatisticsPeriod());
    }
}

TEST_F(ZENTTarnelBoard, SetUpWritesTheFixedDefaultsInOrderUnderTheLock)
{
    ::ZENTTarnelBoard board;
    board.setCardIndex(1);
    // Changing the card also has to reach the memory manager, which keeps a card number of its
    // own. If the two differed, memory would be managed for another card than the one being
    // driven.
    EXPECT_EQ(1u, static_cast<ZENTTNMemoryManager&>(board.getMemoryManager()).getCard());
    // The capture has to exist before setUp, because the firmware line is written during it.
    ZENTLogEntryCapture log;
    board.setUp();
    EXPECT_EQ(setUpCalls(1), BoardTest::driverCalls());
    EXPECT_EQ(1.0f, board.getElementNormalisationFactor(0));
    EXPECT_EQ(1.0f, board.getElementNormalisationFactor(127));
    EXPECT_EQ(::ZENTTarnelBoard::stopModeNone, board.getScanStopMode());
    EXPECT_FALSE(board.getIsADCTestPattern());
    EXPECT_FALSE(board.getIsScreenStatistics());

    // The call list shows what was asked for, and the card's state shows that it arrived at card
    // 1. Test pattern and sign and magnitude stay 0 because the default set-up makes no call for
    // either.
    const simboard::SimDriverState state = zenttn::getCard(1)->getState();
    EXPECT_EQ(1u, state.inputCoupling);
    EXPECT_EQ(1u, state.bScanModeEnabled);
    EXPECT_EQ(0u, state.testPatternMode);
    EXPECT_EQ(0u, state.signMagnitude);

    bool firmwareLogged = false;
    // Set-up may log other lines too, so the entries are searched for the one text. Its five
    // numbers stand in the order of the five TN_Get calls that close the set-up, with version and
    // revision joined by a colon.
    for (const auto& [level, entry] : ZENTLogEntryCapture::entries()) {
        if (entry == u"Tarnel system 0x0102 sampling 0x0201:0x0003 periph 0x0104:0x0005\n") {
            EXPECT_EQ(5u, level);
            firmwareLogged = true;
        }
    }
    EXPECT_TRUE(firmwareLogged);
    board.shutDown();
}

TEST_F(ZENTTarnelBoard, TheTestPatternAndSignAndMagnitudeKeysAskTheCardForThemWhenExactlyTrue)
{
    {
        ScopedINIValue pattern("Debug", "ADCTestPattern", "true");
        ScopedINIValue sign("Debug", "SignAndMagMode", "true");
        ::ZENTTarnelBoard board;
        board.setUp();
        EXPECT_TRUE(board.getIsADCTestPattern());
        EXPECT_TRUE(board.getIsScreenStatistics()) << "the test pattern is watched on screen";
        std::vector<TNCall> expected = setUpCalls(0);
        // Both mode calls belong after TN_SetInputCoupling, at position 12, and before the first
        // firmware query, at position 13. The card is 0 because this board never had setCardIndex
        // called.
        expected.insert(expected.begin() + 13,
            { TNCall { "TN_SetTestPatternMode", { 0, 1 } }, TNCall { "TN_SetSignAndMagnitudeMode", { 0, 1 } } });
        EXPECT_EQ(expected, BoardTest::driverCalls());
        board.shutDown();
    }
    // Without this the first board's calls, its TN_Uninitialise among them, would still stand in
    // front of the second board's.
    zenttn::clearCallLog();
    // Neither "True" nor "yes" counts as true. The plain list is then expected, so a mode that is
    // off is left out altogether and not sent to the card with a 0.
    ScopedINIValue pattern("Debug", "ADCTestPattern", "True");
    ScopedINIValue sign("Debug", "SignAndMagMode", "yes");
    ::ZENTTarnelBoard board;
    board.setUp();
    EXPECT_FALSE(board.getIsADCTestPattern());
    EXPECT_EQ(setUpCalls(0), BoardTest::driverCalls());
    board.shutDown();
}

TEST_F(ZENTTarnelBoard, TheStopModeIsOneOfThreeExactWords)
{
    // The comparison respects case, and a word that is not recognised gives stopModeNone without
    // making the set-up fail.
    const std::pair<const char*, std::int32_t> cases[] = {
        { "length", ::ZENTTarnelBoard::stopModeLength },
        { "points", ::ZENTTarnelBoard::stopModePoints },
        { "message", ::ZENTTarnelBoard::stopModeMessage },
        { "Length", ::ZENTTarnelBoard::stopModeNone },
        { "LENGTH", ::ZENTTarnelBoard::stopModeNone },
        { "", ::ZENTTarnelBoard::stopModeNone },
    };
    for (const auto& [value, mode] : cases) {
        SCOPED_TRACE(value);
        ScopedINIValue stop("CScan", "StopMode", value);
        ::ZENTTarnelBoard board;
        // The mode is checked after setUp, so the INI value has to be in place by then and has to
        // outlive the call.
        board.setUp();
        EXPECT_EQ(mode, board.getScanStopMode());
        board.shutDown();
    }
}

TEST_F(ZENTTarnelBoard, AFailingDriverCallStopsTheSetUpBeforeTheRemainingDefaults)
{
    // An armed failure is used up by the call it hits. The second set-up below passes the same
    // function without anything having been cleared.
    zenttn::setFailure("TN_SetNumberOfSamples", 0x10005, "no answer from the card");
    ::ZENTTarnelBoard board;
    // The exception is caught by hand because its text is examined too: the driver's code in
    // hexadecimal, followed by the driver's message. It is thrown as a pointer, so whoever catches
    // it has to delete it.
    try {
        board.setUp();
        ADD_FAILURE() << "the set-up went on";
    } catch (ZENTExceptionTarnelBoardTNApiCallFail* e) {
        EXPECT_EQ(std::u16string(u"ZENTExceptionTarnelBoardTNApiCallFail - Hardware or driver failure in TN.dll "
                                 u"0x10005 message: no answer from the card\n"),
            e->getText());
        delete e;
    }
    std::vector<TNCall> expected = setUpCalls(0);
    // Four entries remain: the callback, the initialisation, the trigger selection and the sample
    // count. The failing call is itself in the log, and nothing may follow it.
    expected.resize(4);
    EXPECT_EQ(expected, BoardTest::driverCalls());
    EXPECT_EQ(0.0f, board.getElementNormalisationFactor(0)) << "the factors come after the failing call";

    // The lock was released: a second set-up runs through.
    zenttn::clearCallLog();
    // The repeated set-up starts again from the callback and issues the whole list. It does not
    // resume at the call that failed.
    board.setUp();
    EXPECT_EQ(setUpCalls(0), BoardTest::driverCalls());
    board.shutDown();
}

TEST_F(ZENTTarnelBoard, AFailingInitialisationEndsTheSetUpAtOnce)
{
    zenttn::setFailure("TN_InitialiseNonSequenced", 0x10007, "no card");
    ::ZENTTarnelBoard board;
    EXPECT_ZENT_THROW(board.setUp(), ZENTExceptionTarnelBoardTNApiCallFail);
    // The two calls are the status callback and the initialisation that failed. No default may be
    // written to a card that did not come up.
    EXPECT_EQ(2u, BoardTest::driverCalls().size());
    EXPECT_EQ(0u, BoardTest::countCalls("TN_SetTriggerSelect"));
}

TEST_F(ZENTTarnelBoard, ShutDownReleasesTheCardAndReportsADriverFailure)
{
    ::ZENTTarnelBoard board;
    board.setUp();
    zenttn::clearCallLog();
    board.shutDown();
    EXPECT_EQ((std::vector<TNCall> { { "TN_Uninitialise", { 0 } } }), BoardTest::driverCalls());
    // No failure is armed here. The card is already released, the driver refuses to release it
    // twice, and shutDown passes that on as an exception. Each successful setUp therefore takes
    // one shutDown.
    EXPECT_ZENT_THROW(board.shutDown(), ZENTExceptionTarnelBoardTNApiCallFail);
}

TEST_F(ZENTTarnelBoard, TheDriverSlotsGoToTheBoardsOwnCard)
{
    ::ZENTTarnelBoard board;
    // This board is never set up. The calls below need no more than the card index, and card 1 is
    // used so that a call which wrongly went to the default card 0 would show.
    board.setCardIndex(1);
    board.setDIBoardState(true);
    board.setWaterPumpState(true);
    // The offset is written straight through the driver, past the board, so that getZeroOffset has
    // to fetch it from the card. The driver functions answer 1 on success.
    ASSERT_EQ(1, TN_SetZeroOffset(1, -37));
    zenttn::clearCallLog();
    std::int32_t offset = 0;
    board.getZeroOffset(&offset);
    EXPECT_EQ(-37, offset);
    EXPECT_EQ((std::vector<TNCall> { { "TN_GetZeroOffset", { 1 } } }), BoardTest::driverCalls());
    // The log was cleared after the two setters ran, so the card's own state is what proves that
    // they reached card 1.
    const simboard::SimDriverState state = zenttn::getCard(1)->getState();
    EXPECT_EQ(1u, state.diBoardState);
    EXPECT_EQ(1u, state.waterPump);

    // The two setters treat a refusal differently: a refused DI board state throws, while a
    // refused pump state returns as if nothing had happened.
    zenttn::setFailure("TN_SetDIBoardState", 0x10009, "refused");
    EXPECT_ZENT_THROW(board.setDIBoardState(false), ZENTExceptionTarnelBoardTNApiCallFail);
    zenttn::setFailure("TN_SetWaterPumpState", 0x10009, "refused");
    board.setWaterPumpState(false); // the pump's answer is not examined

    board.setInstanceIndex(12);
    EXPECT_EQ(12, board.getInstanceIndex());
    // The start values are impossible speeds that differ from each other, so an output that was
    // written or swapped would show. getSpeeds leaves both alone while there is no position map,
    // so callers have to initialise them.
    double measured = -1.0;
    double maximum = -2.0;
    board.getSpeeds(&measured, &maximum);
    EXPECT_EQ(-1.0, measured) << "no position map yet";
    EXPECT_EQ(-2.0, maximum);
}

TEST_F(ZENTTarnelBoard, TheButtonIsPressedWhileTheReleasedBitIsClear)
{
    ::ZENTTarnelBoard board;
    board.setCardIndex(1);
    // The second argument is the number of reads that find the button down. With 2, the first two
    // queries answer true and the third false.
    zenttn::pressButton(1, 2);
    EXPECT_TRUE(board.getIsWaterPumpButtonPressed());
    EXPECT_TRUE(board.getIsWaterPumpButtonPressed());
    EXPECT_FALSE(board.getIsWaterPumpButtonPressed());
    // One pressed read is still waiting when the driver call fails, so the false below comes from
    // the failure and not from a released button. The query also swallows the error and does not
    // throw.
    zenttn::pressButton(1, 1);
    zenttn::setFailure("TN_GetPeripheralIOBank0", 0x10009, "refused");
    EXPECT_FALSE(board.getIsWaterPumpButtonPressed()) << "a failed read counts as released";
}

TEST_F(ZENTTarnelBoard, TheSharedStateTakesTheZeroOffsetOfItsBoard)
{
    // The offset is put on card 1 before the Shared state exists, so the 12 found below can only
    // have come through the board.
    ASSERT_EQ(1, TN_SetZeroOffset(1, 12));
    ::ZENTTarnelBoard board;
    board.setCardIndex(1);

    SphereStateTestMaster master { 10 };
    master.init();
    ::ZENTVQSharedState shared;
    shared.setInstanceSphereIndex(10);
    shared.setMasterState(&master);
    // The data source has to be set before init, because the zero offset is asked for there. The
    // board in turn needs its card index by then.
    shared.setDataSource(&board);
    shared.init();
    const ZENTVQSetting& offset = shared.getSetting(3);
    EXPECT_EQ(12, offset.getLong());
    // Settings 813 and 1623, which go with setting 3, hold -2048 and 2047. The offset of 12 lies
    // between them.
    EXPECT_EQ(-2048, shared.getSetting(3 + 810).getLong());
    EXPECT_EQ(2047, shared.getSetting(3 + 1620).getLong());

    // A board whose driver refuses gives no offset.
    const ZENTVQSharedState::ZeroOffsetQuery query = ZENTVQSharedState::getZeroOffsetQuery();
    ASSERT_NE(nullptr, query);
    // The query turns the driver's failure into false and leaves the output as it was. The 99
    // shows that no half-read value gets through.
    zenttn::setFailure("TN_GetZeroOffset", 0x10009, "refused");
    std::int32_t value = 99;
    EXPECT_FALSE(query(&board, value));
    EXPECT_EQ(99, value);
}

// Records the water-pump button's events.
class EventRecorder : public ZENTGenericAcquisitionBoardCallBack {
public:
    void boardEvent(int event) override { events.push_back(event); }
    // Kept in order of arrival, so a missing, repeated or swapped event makes the comparison fail.
    std::vector<int> events;
};

TEST_F(ZENTTarnelBoard, MonitoringSetsTheHookOfItsOwnCardAndRunsTheButton)
{
    ScopedINIValue logCRC("CScan", "LogCRC", "always");
    // This key accepts "TRUE" in capitals, unlike ADCTestPattern, which has to be exactly "true".
    // The key for short presses is not set, and its flag is expected to stay off.
    ScopedINIValue demoteLong("CScan", "DoDemoteLongWPButtonPress", "TRUE");
    ::ZENTTarnelBoard board;
    board.setCardIndex(1);
    board.setUp();
    ::ZENTTarnelBoard other;
    // The other board was built later and so became the current one. startMonitoring has to take
    // that place back for the board that is monitored.
    EXPECT_EQ(&other, ::ZENTTarnelBoard::getCurrentBoard());

    EventRecorder recorder;
    board.setListener(&recorder); // before monitoring: nobody to take it
    board.startMonitoring();
    EXPECT_EQ(&board, ::ZENTTarnelBoard::getCurrentBoard());
    EXPECT_TRUE(board.getIsBadScanHookSet());
    // The button and the delay object exist from startMonitoring to stopMonitoring, and a second
    // start replaces them. Pointers fetched here must not be kept beyond either call.
    ZENTTNWPButton* button = board.getWPButton();
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->getDemoteLongPress());
    EXPECT_FALSE(button->getDemoteShortPress());
    ZENTTNDelayNormalisation* delay = board.getDelayNormalisation();
    ASSERT_NE(nullptr, delay);
    // The order counts as well: the delay object is registered with the timer before the button.
    EXPECT_EQ((std::vector<ZENTTimerListener*> { delay, button }), WinVQTest::getTimerListeners());
    EXPECT_EQ(100u, WinVQTest::getTimerListenerPeriod(button));

    // The listener reaches the button; the board's card is polled.
    board.setListener(&recorder);
    button->setEnabled(true);
    // The button is polled with a period of 100, so advancing by 900 makes nine polls. Seven of
    // them can find it pressed, which leaves the release inside the same span, and both events
    // have arrived when the recorder is read.
    zenttn::pressButton(1, 7);
    WinVQTest::advanceTimers(900);
    EXPECT_EQ((std::vector<int> { 1, 0 }), recorder.events) << "a long press demoted to a short one";

    zenttn::clearCallLog();
    board.stopMonitoring();
    EXPECT_EQ(nullptr, board.getWPButton());
    EXPECT_EQ(nullptr, board.getDelayNormalisation());
    EXPECT_TRUE(WinVQTest::getTimerListeners().empty());
    const std::vector<TNCall> calls = BoardTest::driverCalls();
    ASSERT_FALSE(calls.empty());
    // The first thing stopping does is switch the DI board state off on the board's own card.
    // Later calls are left open here.
    EXPECT_EQ((TNCall { "TN_SetDIBoardState", { 1, 0 } }), calls.front());

    // Monitoring again with another LogCRC clears the hook.
    ScopedINIValue summary("CScan", "LogCRC", "summary");
    // LogCRC is read anew at each start, so the hook set under "always" has to be taken away again
    // under "summary".
    board.startMonitoring();
    EXPECT_FALSE(board.getIsBadScanHookSet());
    // Started without a stop in between. Had the old pair stayed registered, four listeners would
    // be counted.
    board.startMonitoring();
    EXPECT_EQ(2u, WinVQTest::getTimerListeners().size()) << "a second start replaces both objects";
    board.stopMonitoring();
    board.shutDown();
}

TEST_F(ZENTTarnelBoard, StoppingMonitoringWhenTheDriverRefusesStillEndsTheButtonAndTheDelayedLoads)
{
    ::ZENTTarnelBoard board;
    board.setCardIndex(1);
    board.setUp();
    board.startMonitoring();
    ASSERT_EQ(2u, WinVQTest::getTimerListeners().size());
    // Armed after the start, so the refusal meets the first driver call that stopMonitoring makes.
    // The button and the delay object have to be removed even though that call throws, or the
    // timer would go on polling through them.
    zenttn::setFailure("TN_SetDIBoardState", 0x10009, "refused");
    EXPECT_ZENT_THROW(board.stopMonitoring(), ZENTExceptionTarnelBoardTNApiCallFail);
    EXPECT_EQ(nullptr, board.getWPButton());
    EXPECT_EQ(nullptr, board.getDelayNormalisation());
    EXPECT_TRUE(WinVQTest::getTimerListeners().empty()) << "nothing polls a board that stopped monitoring";
    // Any failure still armed is dropped, so that shutDown is not refused as well.
    zenttn::clearFailures();
    board.shutDown();
}

TEST_F(ZENTTarnelBoard, TheLengthFactorWaitsForTheCScanStateWithoutMakingAnException)
{
    // An instance whose Shared, Gates and TCG states exist, as while a new
    // C-scan builds its spheres, but not yet its C-scan state.
    BoardInstance instance(27);
    ::ZENTTarnelBoard board;
    board.setCardIndex(1);
    board.setUp();
    // The index has to match that of the BoardInstance above, as the board finds the states
    // through it.
    board.setInstanceIndex(27);
    {
        // The count has to stay at zero, so it is not enough for the board to ask for the missing
        // state and catch the exception. It has to find out beforehand that the state is not
        // there.
        ExceptionCount exceptions;
        board.startMonitoring();
        board.accept(ZENTVQSetting(27, 17, 1, true)); // WPButtonEnabled
        board.accept(ZENTVQSetting(27, 176, 1, std::uint32_t(1))); // Rectification
        board.refreshBScanLengthFactor();
        EXPECT_EQ(0u, exceptions.get()) << exceptions.getFirst();
        // Zero stands for a length factor that is not known yet.
        EXPECT_EQ(0.0, board.getBScanLengthFactor());

        // Once the C-scan state holds its pitch, a cell has a length.
        instance.addCScanState();
        // The state has to be added before its pitch can be set. Setting it stores the value, and
        // the accept that follows tells the board to look again: a pitch of 0.5 then gives a
        // factor of 0.5.
        instance.set(2973, 8, 0.5); // PitchU, mm
        board.accept(ZENTVQSetting(27, 2973, 8, 0.5));
        EXPECT_DOUBLE_EQ(0.5, board.getBScanLengthFactor());
        EXPECT_EQ(0u, exceptions.get()) << exceptions.getFirst();
    }
    board.stopMonitoring();
    board.shutDown();
}

TEST_F(ZENTTarnelBoard, TheHookIsOnlySetForTheExactWordAlways)
{
    // A capital letter is enough to leave the hook unset, and monitoring starts normally without
    // it.
    ScopedINIValue logCRC("CScan", "LogCRC", "Always");
    ::ZENTTarnelBoard board;
    board.setUp();
    board.startMonitoring();
    EXPECT_FALSE(board.getIsBadScanHookSet());
    board.stopMonitoring();
    board.shutDown();
}

TEST_F(ZENTTarnelBoard, ClientsStartSuspendedAndMakeTheActiveMask)
{
    ::ZENTTarnelBoard board;
    ZENTGenericDataSource& source = board;
    // The board is a data source of three kinds, each with its own addClient. The cast selects
    // which kind of client is made.
    const std::uint32_t a = static_cast<ZENTAScanDataSource&>(board).addClient();
    const std::uint32_t b = static_cast<ZENTBScanDataSource&>(board).addClient();
    const std::uint32_t c = static_cast<ZENTCScanDataSource&>(board).addClient();
    EXPECT_EQ(0u, board.getActiveClientMask());
    EXPECT_TRUE(board.areAllClientsServed()) << "suspended clients hold nothing up";

    // In the mask the A-scan client here counts 1, the B-scan client 2 and the C-scan client 4.
    // The steps below give 1, then 1 + 4 = 5, then 5 + 2 = 7, and 7 - 1 = 6 once the A-scan client
    // is suspended again.
    source.setAScanClientSuspended(a, false);
    EXPECT_EQ(1u, board.getActiveClientMask());
    source.setCScanClientSuspended(c, false);
    EXPECT_EQ(5u, board.getActiveClientMask());
    board.setClientSuspendedOfKind(::ZENTTarnelBoard::clientKindBScan, b, false);
    EXPECT_EQ(7u, board.getActiveClientMask());
    board.setClientSuspendedOfKind(::ZENTTarnelBoard::clientKindAScan, a, true);
    EXPECT_EQ(6u, board.getActiveClientMask());

    // The kinds run from 0 to 2, so 3 and -1 are the nearest values outside on either side. The
    // kind is checked for suspending and for resuming alike.
    EXPECT_ZENT_THROW(board.setClientSuspendedOfKind(3, a, true), ZENTExceptionTarnelBoardInvalidClientMode);
    EXPECT_ZENT_THROW(board.setClientSuspendedOfKind(-1, a, false), ZENTExceptionTarnelBoardInvalidClientMode);
    EXPECT_ZENT_THROW(board.setClientSuspendedOfKind(1, 77, true), ZENTExceptionClientHandlerBadHandle);
    board.setClientSuspendedOfKind(1, 77, false); // resuming an unknown client does nothing
    // The rejected calls and the ignored one have changed nothing.
    EXPECT_EQ(6u, board.getActiveClientMask());

    // Served flags: resumed clients count as served; clearing touches the
    // A-scan and B-scan clients only.
    EXPECT_TRUE(board.areAllClientsServed());
    // The B-scan and C-scan clients are active now and the A-scan client is suspended. After
    // clearing, only the B-scan client is unserved, so serving that one is enough.
    board.clearServed();
    EXPECT_FALSE(board.areAllClientsServed());
    board.setBScanClientServed(b);
    EXPECT_TRUE(board.areAllClientsServed()) << "the C-scan client kept its flag";

    // Removing an active client takes its share out of the mask as well, 6 - 2 = 4. Resuming an
    // unknown handle through the B-scan call is ignored, just as it is by kind.
    source.removeBScanClient(b);
    source.setBScanClientSuspended(b + 100, false);
    EXPECT_EQ(4u, board.getActiveClientMask());
}

TEST_F(ZENTTarnelBoard, RequestsBeforeAnyDataAnswerEmpty)
{
    ::ZENTTarnelBoard board;
    // An active C-scan client leads the pulls, so neither request below
    // pulls a record from the card (which is not set up).
    const std::uint32_t c = static_cast<ZENTCScanDataSource&>(board).addClient();
    board.setCScanClientSuspended(c, false);
    ZENTAScan aScan(true);
    // The record gets a size first, so the zero below shows that the request emptied it. Shift and
    // average start at 5 and 6 for the same reason: unlike getSpeeds, this request overwrites its
    // outputs when there is no data.
    aScan.setNumberOfSamples(16);
    std::int32_t shift = 5;
    std::int32_t average = 6;
    board.getAScan(0, 0, 0, &aScan, nullptr, &shift, &average);
    EXPECT_EQ(0u, aScan.getNumberOfSamples());
    EXPECT_EQ(0, shift);
    EXPECT_EQ(0, average);

    // Both counts start at 9 so that an output left unwritten would not pass for a zero.
    std::uint32_t bScans = 9;
    std::uint32_t aScans = 9;
    board.getAScanCounts(&bScans, &aScans);
    EXPECT_EQ(0u, bScans);
    EXPECT_EQ(0u, aScans);

    ZENTBScan bScan(true);
    // Given a size of 4 by 8 beforehand, so that a request which leaves the record alone would be
    // noticed.
    bScan.setNumberOfAScans(4);
    bScan.setNumberOfSamples(8);
    board.getBScanAlongLine(0, ZENTPoint2(2, 0), ZENTPoint2(3, 9), &bScan, nullptr, nullptr);
    EXPECT_EQ(0u, bScan.getNumberOfAScans());
    EXPECT_EQ(0u, bScan.getNumberOfSamples());

    EXPECT_EQ(0u, board.getNumberOfCScans());
    EXPECT_FALSE(board.getIsScanning());
    // While there is no C-scan, these two calls hand their argument back: 7 stays 7 and 3 stays 3.
    EXPECT_EQ(7u, board.getCScanNumberOfUSamples(7));
    EXPECT_EQ(3u, board.getCScanNumberOfBScans(3));
    EXPECT_EQ(0u, static_cast<ZENTBScanDataSource&>(board).getNumberOfBScans());
    EXPECT_EQ(0u, board.getNumberOfAScansPerBScan());
    // The lock is held until the end of the test. It is declared after the board and so is
    // destroyed before it, which releases the lock while the board still exists.
    const ZENTCriticalSectionLock lock = board.getLock();
    EXPECT_TRUE(lock.getIsLocked());
}

TEST_F(ZENTTarnelBoard, ParticipationAcceptsTheWatchedRangesAndConvertsTheAScanRange)
{
    ::ZENTTarnelBoard board;
    // The settings offered below carry the same instance index, 10.
    board.setInstanceIndex(10);
    // Range of the B-scan state: accepted as it comes.
    EXPECT_TRUE(board.participate(ZENTVQSetting(10, 2482, 6, std::uint32_t(1024))));
    // Range of the A-scan state in samples converts to samples.
    EXPECT_TRUE(board.participate(ZENTVQSetting(10, 2434, 6, std::uint32_t(1024))));
    // A unit without a rule to samples passes the conversion's exception on.
    EXPECT_ZENT_THROW(board.participate(ZENTVQSetting(10, 2434, 28, true)), ZENTException);
}

} // namespace
