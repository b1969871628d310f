// The board's transfer statistics: the texts of the statistics, the event
// names, the bad-scan hook's report, the statistics periods and their
// reports, the periodic step and the screen lines of the driver service,
// the driver's error log, the self-check steps and the failure reports.
#include "BoardTestSupport.h"

#include "../../settings/tests/SphereStateTestMaster.h"

#include "ZENTLogEntryCapture.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTestThrow.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using BoardTest::ScopedINIValue;
using Stats = ::ZENTTarnelBoard::CRCStats;

// The helpers read the static list of ZENTLogEntryCapture, so a test must have a capture alive
// before the call whose log output it checks. Entries are pairs of level and text.
class ZENTTarnelBoardStatistics : public BoardTest::Fixture {
protected:
    // The log entries of a level, oldest first.
    static std::vector<std::u16string> entriesAt(std::uint32_t level)
    {
        std::vector<std::u16string> list;
        for (const auto& [l, entry] : ZENTLogEntryCapture::entries()) {
            if (l == level) {
                list.push_back(entry);
            }
        }
        return list;
    }
    // Counts across all levels, so a report logged at both level 6 and level 1 counts twice.
    // Calling rfind with position 0 matches only at the very start of the entry.
    static std::size_t countEntriesStartingWith(const std::u16string& start)
    {
        std::size_t n = 0;
        for (const auto& entry : ZENTLogEntryCapture::entries()) {
            n += entry.second.rfind(start, 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

// Takes the report line in pieces, so that labels, values and separators stand apart in the
// expected text.
std::u16string join(std::initializer_list<const char16_t*> parts)
{
    std::u16string text;
    for (const char16_t* part : parts) {
        text += part;
    }
    return text;
}

TEST_F(ZENTTarnelBoardStatistics, AllZeroStatisticsWriteTheHeaderAndSampleLines)
{
    ZENTString text;
    Stats().appendReport(0, text);
    const std::u16string header = join({ u"Header \t", u"Good", u" events: ", u"0", u".\t", u"Recovered", u" events: ",
        u"0", u".\t", u"Desynchronised", u" events: ", u"0", u".\t", u"Unrecovered", u" events: ", u"0", u".\n" });
    const std::u16string sample = join({ u"Sample.\t", u"Good", u" events: ", u"0", u".\t", u"Recovered", u" events: ",
        u"0", u".\t", u"PseudoRecovered", u" events: ", u"0", u".\t", u"Unrecovered", u" events: ", u"0", u".\n" });
    EXPECT_EQ(header + sample, std::u16string(text.getWideString()));

    // appendReports puts a title line before each block and writes the A scans before the C scans.
    // With all counters zero the two blocks are identical apart from that title.
    ZENTString both;
    Stats().appendReports(both);
    EXPECT_EQ(u"A Scan Stats\n" + header + sample + u"C Scan Stats\n" + header + sample,
        std::u16string(both.getWideString()));
}

TEST_F(ZENTTarnelBoardStatistics, EachLineTakesItsOwnCountersInFull64Bits)
{
    Stats stats;
    // Each counter holds 100 plus its index, so a printed number names the counter it came from.
    // For the A scans, 104 to 107 in the header line are counters 4 to 7, and 100 to 103 in the
    // sample line are counters 0 to 3.
    for (std::uint32_t i = 0; i < Stats::counterCount; ++i) {
        stats.setCounter(i, 100 + i);
    }
    // 0x123456789 is 4886718345 and needs more than 32 bits. Cut to its low word it would print as
    // 591751049, so the C-scan sample line below shows whether the full value gets through.
    stats.setCounter(8, 0x123456789ull);
    ZENTString aScans;
    stats.appendReport(0, aScans);
    EXPECT_EQ(std::u16string(u"Header \tGood events: 104.\tRecovered events: 105.\tDesynchronised events: 106.\t"
                             u"Unrecovered events: 107.\nSample.\tGood events: 100.\tRecovered events: 101.\t"
                             u"PseudoRecovered events: 102.\tUnrecovered events: 103.\n"),
        aScans.getWideString());
    ZENTString cScans;
    stats.appendReport(1, cScans);
    EXPECT_EQ(std::u16string(u"Header \tGood events: 112.\tRecovered events: 113.\tDesynchronised events: 114.\t"
                             u"Unrecovered events: 115.\nSample.\tGood events: 4886718345.\tRecovered events: 109.\t"
                             u"PseudoRecovered events: 110.\tUnrecovered events: 111.\n"),
        cScans.getWideString());
}

TEST_F(ZENTTarnelBoardStatistics, SumsCarryFromTheLowWordIntoTheHighWord)
{
    Stats a;
    Stats b;
    // The low word is full, so adding 1 must give 0x100000000. A sum taken word by word without a
    // carry would give 0.
    a.setCounter(3, 0xFFFFFFFFull);
    b.setCounter(3, 1);
    // Both operands have a full low word and one has a high word too: 0x1FFFFFFFF + 0xFFFFFFFF =
    // 0x2FFFFFFFE. The low words leave 0xFFFFFFFE and carry 1, which makes the high word 2.
    a.setCounter(15, 0x1FFFFFFFFull);
    b.setCounter(15, 0xFFFFFFFFull);
    // The largest value meets a counter that was never set in the other operand. Unset counters
    // are zero, so the sum must stay at the maximum and not wrap.
    b.setCounter(0, std::numeric_limits<std::uint64_t>::max());
    b.setCounter(1, 7);
    const Stats sum = a + b;
    EXPECT_EQ(0x100000000ull, sum.getCounter(3));
    EXPECT_EQ(0x2FFFFFFFEull, sum.getCounter(15));
    EXPECT_EQ(std::numeric_limits<std::uint64_t>::max(), sum.getCounter(0));
    EXPECT_EQ(7u, sum.getCounter(1));
    EXPECT_EQ(0xFFFFFFFFull, a.getCounter(3)) << "the operands stay as they were";

    ZENTString text;
    // The report of a sum has to carry as the operator does: counter 3 adds up to 4294967296,
    // which is 2 to the power of 32. The text is appended without storing the sum in either
    // operand.
    a.appendSumReport(b, text);
    EXPECT_NE(std::u16string::npos, std::u16string(text.getWideString()).find(u"Unrecovered events: 4294967296."));
}

TEST_F(ZENTTarnelBoardStatistics, EventNamesAndTheUnknownEvent)
{
    // 5 is the first number past the named events and 0xFFFFFFFF the largest possible one. Both
    // ends must fall back to the same text, since the number comes from outside and is not limited
    // to the named range.
    const std::pair<std::uint32_t, const char*> names[] = { { 0, "Good" }, { 1, "Recovered" }, { 2, "PseudoRecovered" },
        { 3, "Unrecovered" }, { 4, "Desynchronised" }, { 5, "getTNAScanMCCUEventString unidentified event" },
        { 7, "getTNAScanMCCUEventString unidentified event" },
        { 0xFFFFFFFF, "getTNAScanMCCUEventString unidentified event" } };
    for (const auto& [event, name] : names) {
        EXPECT_EQ(name, BoardTest::text(::ZENTTarnelBoard::getEventName(event))) << event;
    }
}

TEST_F(ZENTTarnelBoardStatistics, TheHookReportsACScanEventWithoutAScanText)
{
    ::ZENTTarnelBoard board;
    // The last field is the event, here 1 for Recovered, and the two middle fields are the start
    // and end printed as 16 hex digits. The first is the B-scan position, which prints as 0.00mm
    // because this board has no length factor yet.
    const ::ZENTTarnelBoard::CScanBadScanRecord record { 4, 0x1000, 0x1200, 1 };
    ZENTLogEntryCapture log;
    ::ZENTTarnelBoard::crcBadScanHookCallback(nullptr, &record, &board);
    ASSERT_EQ(1u, ZENTLogEntryCapture::entries().size());
    // Bad-scan reports go out at level 6, the level that the statistics reports use as well.
    EXPECT_EQ(6u, ZENTLogEntryCapture::entries()[0].first);
    EXPECT_EQ(std::u16string(u"Tarnel transfer error condition. Event: C Scan Recovered. BScan 0.00mm. "
                             u"Start: 0x0000000000001000, End: 0x0000000000001200.\n"),
        ZENTLogEntryCapture::entries()[0].second);
}

TEST_F(ZENTTarnelBoardStatistics, TheHookReportsAnAScanEventFollowedDirectlyByTheAScan)
{
    ::ZENTTarnelBoard board;
    // The second field is the A-scan number shown in the text and the last one is the event, 3 for
    // Unrecovered. The hook takes either an A-scan event or a C-scan record, and the pointer for
    // the other kind is null.
    const BadScanEvent event { 2, 5, 0x40, 0x440, 3 };
    ZENTLogEntryCapture log;
    board.crcBadScanHook(&event, nullptr);
    ASSERT_EQ(1u, ZENTLogEntryCapture::entries().size());
    EXPECT_EQ(std::u16string(u"Tarnel transfer error condition. Event: A Scan UnrecoveredAScan 5, BScan 0.00mm. "
                             u"Start: 0x0000000000000040, End: 0x0000000000000440.\n"),
        ZENTLogEntryCapture::entries()[0].second);
}

TEST_F(ZENTTarnelBoardStatistics, TheHookKeepsTheCScanEventWhenGivenBoth)
{
    ::ZENTTarnelBoard board;
    const BadScanEvent aScan { 2, 5, 0x40, 0x440, 3 };
    // Event 7 has no name, so this case also shows that an unknown event is still reported, with
    // the fallback text in place of the name.
    const ::ZENTTarnelBoard::CScanBadScanRecord cScan { 9, 0x10, 0x20, 7 };
    ZENTLogEntryCapture log;
    board.crcBadScanHook(&aScan, &cScan);
    // The notice about the discarded A-scan data comes first, then the report built from the
    // C-scan record alone. None of the A-scan values 5, 0x40 or 0x440 appear in it.
    ASSERT_EQ(2u, ZENTLogEntryCapture::entries().size());
    EXPECT_EQ(std::u16string(u"ZENTTarnelBoard::crcBadScanHook called with both A and C Scan data - A scan data "
                             u"discarded\n"),
        ZENTLogEntryCapture::entries()[0].second);
    EXPECT_EQ(std::u16string(u"Tarnel transfer error condition. Event: C Scan getTNAScanMCCUEventString unidentified "
                             u"event. BScan 0.00mm. Start: 0x0000000000000010, End: 0x0000000000000020.\n"),
        ZENTLogEntryCapture::entries()[1].second);
}

TEST_F(ZENTTarnelBoardStatistics, TheHookWithoutABoardLogsAndReturns)
{
    const BadScanEvent event { 0, 0, 0, 0, 1 };
    ZENTLogEntryCapture log;
    ::ZENTTarnelBoard::crcBadScanHookCallback(&event, nullptr, nullptr); // must not throw
    ASSERT_EQ(1u, ZENTLogEntryCapture::entries().size());
    // The missing board shows up as a single entry at level 4, carrying the name of the exception,
    // while nothing leaves the callback.
    EXPECT_EQ(4u, ZENTLogEntryCapture::entries()[0].first);
    EXPECT_EQ(std::u16string(u"ZENTExceptionTarnelBoardCRCHookNotSet\n"), ZENTLogEntryCapture::entries()[0].second);
}

TEST_F(ZENTTarnelBoardStatistics, TheHookConvertsBScansWithTheFactorOfTheInstance)
{
    ::ZENTTarnelBoard board;
    EXPECT_EQ(0.0, board.getBScanLengthFactor()) << "no instance: nothing to convert with";
    // An index without settings must leave the factor at zero, so positions print as 0.00mm and
    // the refresh does not fail.
    board.setInstanceIndex(31); // an instance without settings
    board.refreshBScanLengthFactor();
    EXPECT_EQ(0.0, board.getBScanLengthFactor());

    // An instance whose C-scan cells are 0.8 mm apart (PitchU).
    SphereStateTestMaster master { 23 };
    master.init();
    ::ZENTVQCScanState cScan;
    // The C-scan state gets its index and its master before init. It is declared after the master
    // it points to, so it is also destroyed first.
    cScan.setInstanceSphereIndex(23);
    cScan.setMasterState(&master);
    cScan.init();
    board.setInstanceIndex(23);
    // No refresh is called here: accepting the setting for the board's own instance has to update
    // the factor by itself.
    board.accept(ZENTVQSetting(23, 2973, 8, 0.8)); // committed settings keep the factor up to date
    EXPECT_DOUBLE_EQ(0.8, board.getBScanLengthFactor());

    // The position is 10 cells, and with cells 0.8 mm apart the report must show 10 * 0.8 =
    // 8.00mm.
    const ::ZENTTarnelBoard::CScanBadScanRecord record { 10, 0, 4, 2 };
    ZENTLogEntryCapture log;
    board.crcBadScanHook(nullptr, &record);
    ASSERT_EQ(1u, ZENTLogEntryCapture::entries().size());
    EXPECT_NE(std::u16string::npos, ZENTLogEntryCapture::entries()[0].second.find(u"PseudoRecovered. BScan 8.00mm. "));
}

// A period closed with the card's statistics grown by one download.
class StatisticsPeriod : public ZENTTarnelBoardStatistics {
protected:
    // The card index is set before the board's setUp. The counters are copied right after the
    // download, because closing a period resets the card and the tests then have nothing else to
    // compare with. The assertion keeps the tests meaningful: with a zero count, a total that grew
    // and a card that was reset would look the same.
    void SetUp() override
    {
        ZENTTarnelBoardStatistics::SetUp();
        board.setCardIndex(1);
        board.setUp();
        download(1);
        grown = cardStatistics(1);
        ASSERT_NE(0u, grown.counters[0]) << "the download counts its A-scans";
    }
    // Shuts the board down before the base fixture is torn down, the reverse of the order in
    // SetUp.
    void TearDown() override
    {
        board.shutDown();
        ZENTTarnelBoardStatistics::TearDown();
    }

    ::ZENTTarnelBoard board;
    // The card's counters as they stood after the download; they outlive the reset of the card
    // itself.
    DCCRCStatistics grown {};
};

TEST_F(StatisticsPeriod, ASummaryReportsTheStartOfAScanAndResetsTheCard)
{
    ScopedINIValue logCRC("CScan", "LogCRC", "summary");
    ZENTLogEntryCapture log;
    // The period that ends when a scan starts was spent outside a scan, so its counts go to the
    // not-scanning total and the scanning total stays at zero.
    board.closeStatisticsPeriod(::ZENTTarnelBoard::statisticsScanStart);
    EXPECT_EQ(grown.counters[0], board.getNotScanningStatistics().getCounter(0));
    EXPECT_EQ(0u, board.getScanningStatistics().getCounter(0));
    EXPECT_EQ(0u, cardStatistics(1).counters[0]) << "the card starts a new period";

    const std::vector<std::u16string> reports = entriesAt(6);
    ASSERT_EQ(1u, reports.size());
    const std::u16string& report = reports[0];
    const std::u16string start = u"Transfer Statistics Before Starting C Scan\n"
                                 u"==========================================\n"
                                 u"Since end of last C Scan\n"
                                 u"------------------------\n"
                                 u"A Scan Stats\n";
    EXPECT_EQ(0u, report.rfind(start, 0)) << std::string(report.begin(), report.end());
    EXPECT_NE(std::u16string::npos, report.find(u"Total when not C Scanning\n-------------------------\n"));
    EXPECT_NE(std::u16string::npos, report.find(u"Total\n-----\nA Scan Stats\n"));
    // The out-of-range count must be the last line of the report: the last place where the text
    // occurs has to be exactly its own length before the end.
    const std::u16string end = u"Out of range memory access count 0\n";
    EXPECT_EQ(report.size() - end.size(), report.rfind(end));
    // With an out-of-range count of 0 nothing is raised to level 1.
    EXPECT_TRUE(entriesAt(1).empty());
}

TEST_F(StatisticsPeriod, AScanEndGoesToTheScanningTotal)
{
    ScopedINIValue logCRC("CScan", "LogCRC", "always");
    ZENTLogEntryCapture log;
    // The mirror case of the scan start: the period that ends with a scan is added to the scanning
    // total only.
    board.closeStatisticsPeriod(::ZENTTarnelBoard::statisticsScanEnd);
    EXPECT_EQ(grown.counters[0], board.getScanningStatistics().getCounter(0));
    EXPECT_EQ(0u, board.getNotScanningStatistics().getCounter(0));
    const std::vector<std::u16string> reports = entriesAt(6);
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(
        0u, reports[0].rfind(u"Transfer Statistics Following Scan\n==================================\nThis Scan\n"));
    EXPECT_NE(std::u16string::npos, reports[0].find(u"Total when Scanning\n-------------------\n"));
}

TEST_F(StatisticsPeriod, LogCRCWithACapitalLetterReportsNothingYetTheTotalsGrowAndTheCardIsReset)
{
    // The value is compared with case, so "Summary" is not "summary" and switches the report off.
    // Adding to the totals and resetting the card do not depend on it, otherwise counts would be
    // lost or added twice once reporting is turned on.
    ScopedINIValue logCRC("CScan", "LogCRC", "Summary");
    ZENTLogEntryCapture log;
    board.closeStatisticsPeriod(::ZENTTarnelBoard::statisticsPeriodic);
    EXPECT_EQ(grown.counters[0], board.getNotScanningStatistics().getCounter(0));
    // Counter 4 belongs to the header line, so the header counts are carried into the total along
    // with the sample counts.
    EXPECT_EQ(grown.counters[4], board.getNotScanningStatistics().getCounter(4));
    EXPECT_EQ(0u, cardStatistics(1).counters[0]);
    EXPECT_TRUE(entriesAt(6).empty());
}

TEST_F(StatisticsPeriod, OtherModesAreRefusedBeforeAnythingChanges)
{
    ScopedINIValue logCRC("CScan", "LogCRC", "always");
    // The mode is checked before the card is read into a total or reset. A later check would leave
    // the period half closed, with the counts already moved.
    EXPECT_ZENT_THROW(board.closeStatisticsPeriod(3), ZENTExceptionTarnelBoardCRCStatsError);
    EXPECT_ZENT_THROW(board.reportTransferStatistics(-1), ZENTExceptionTarnelBoardCRCStatsError);
    EXPECT_EQ(0u, board.getNotScanningStatistics().getCounter(0));
    EXPECT_EQ(grown.counters[0], cardStatistics(1).counters[0]);
}

TEST_F(StatisticsPeriod, OutOfRangeAccessesAreReportedAtLevelOne)
{
    ScopedINIValue logCRC("CScan", "LogCRC", "summary");
    // Sets the count directly in the simulated driver's state, as no ordinary download here
    // produces such accesses.
    zenttn::getCard(1)->modify([](simboard::SimDriverState& s) { s.outOfRangeAccesses = 3; });
    ZENTLogEntryCapture log;
    board.reportTransferStatistics(::ZENTTarnelBoard::statisticsPeriodic);
    const std::vector<std::u16string> urgent = entriesAt(1);
    // Level 1 gets a banner and then the complete report. The same report still goes to level 6,
    // so a reader of either level sees the full text.
    ASSERT_EQ(2u, urgent.size());
    EXPECT_EQ(u"******** OUT OF RANGE MEMORY ACCESS *********\n", urgent[0]);
    EXPECT_EQ(0u, urgent[1].rfind(u"Transfer Statistics\n===================\nA Scan Stats\n", 0));
    EXPECT_NE(std::u16string::npos, urgent[1].find(u"Out of range memory access count 3\n"));
    ASSERT_EQ(1u, entriesAt(6).size());
    EXPECT_EQ(urgent[1], entriesAt(6)[0]);
}

TEST_F(StatisticsPeriod, ACardThatRefusesItsStatisticsThrows)
{
    ::ZENTTarnelBoard other;
    // The closing of a period, the card report and the adding of a card's counters each query the
    // card, and each must turn the refusal into the same exception rather than report zeros.
    other.setCardIndex(5); // no such card
    EXPECT_ZENT_THROW(other.closeStatisticsPeriod(0), ZENTExceptionTarnelBoardTNApiCallFail);
    ZENTString text;
    EXPECT_ZENT_THROW(Stats::appendCardReport(5, text), ZENTExceptionTarnelBoardTNApiCallFail);
    EXPECT_ZENT_THROW(Stats().addFromCard(5), ZENTExceptionTarnelBoardTNApiCallFail);
}

TEST_F(StatisticsPeriod, StoppingMonitoringClosesAPeriod)
{
    ScopedINIValue logCRC("CScan", "LogCRC", "summary");
    // Monitoring starts before the capture is created, so the one report counted below comes from
    // stopping it.
    board.startMonitoring();
    ZENTLogEntryCapture log;
    board.stopMonitoring();
    EXPECT_EQ(grown.counters[0], board.getNotScanningStatistics().getCounter(0));
    // The line break right after the title matters: it matches the periodic report and leaves out
    // "Transfer Statistics Before Starting C Scan" and "Transfer Statistics Following Scan".
    EXPECT_EQ(1u, countEntriesStartingWith(u"Transfer Statistics\n"));
}

TEST_F(StatisticsPeriod, WithPeriodThreeTheStepRunsOnEveryFifthCall)
{
    ScopedINIValue period("Debug", "NumberOfCScanCallsBeforeHardwareStatsLog", "3");
    ScopedINIValue logCRC("CScan", "LogCRC", "summary");
    ::ZENTTarnelBoard periodic;
    // A board of its own is built after the INI values are in place, since the fixture's board
    // already existed before them.
    periodic.setCardIndex(1);
    ASSERT_TRUE(periodic.getIsPeriodicStatistics());
    ZENTLogEntryCapture log;
    std::vector<int> runs;
    // Compares the number of periodic reports before and after each call to find the calls that
    // ran the step. With the setting 3 the step comes every five calls, so 16 calls give 5, 10 and
    // 15, and call 16 shows that the count starts over.
    for (int call = 1; call <= 16; ++call) {
        const std::size_t before = countEntriesStartingWith(u"Transfer Statistics\n");
        periodic.serviceDriver();
        if (countEntriesStartingWith(u"Transfer Statistics\n") != before) {
            runs.push_back(call);
        }
    }
    EXPECT_EQ((std::vector<int> { 5, 10, 15 }), runs);

    // The data requests run the service too (an active C-scan client keeps
    // them from pulling records).
    const std::uint32_t cScans = static_cast<ZENTCScanDataSource&>(periodic).addClient();
    // A client that is not suspended counts as an active one, which the data requests below depend
    // on.
    periodic.setCScanClientSuspended(cScans, false);
    ::ZENTTarnelBoard::resetServiceCallCounter();
    // The counter is static and so shared by all boards. After the reset the fifth request runs
    // the step; without it call 16 above would already count and the step would come on the
    // fourth.
    for (int call = 0; call < 5; ++call) {
        periodic.getAScan(0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }
    // Three reports from the loop of service calls plus one from the five data requests.
    EXPECT_EQ(4u, countEntriesStartingWith(u"Transfer Statistics\n"));
}

TEST_F(StatisticsPeriod, ScreenStatisticsWriteTheReportLineByLine)
{
    ScopedINIValue screen("Debug", "ScreenDebug", "all");
    ScopedINIValue pattern("Debug", "ADCTestPattern", "true");
    ::ZENTTarnelBoard onScreen;
    onScreen.setCardIndex(1);
    onScreen.setUp();
    ASSERT_TRUE(onScreen.getIsScreenStatistics());
    onScreen.serviceDriver();
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    // The screen takes the report one line per slot, without the line breaks: slots 0 to 2 hold
    // the A scans, 3 to 5 the C scans and 6 the transfer rate. The slots checked after that stay
    // empty.
    EXPECT_EQ("A Scan Stats>>>>>>>ADC TEST PATTERN<<<<<<<", BoardTest::text(log->getScreenDebugLine(0)));
    EXPECT_EQ(0u, BoardTest::text(log->getScreenDebugLine(1)).rfind("Header \tGood events: ", 0));
    EXPECT_EQ(0u, BoardTest::text(log->getScreenDebugLine(2)).rfind("Sample.\tGood events: ", 0));
    EXPECT_EQ("C Scan Stats", BoardTest::text(log->getScreenDebugLine(3)));
    const std::string rate = BoardTest::text(log->getScreenDebugLine(6));
    EXPECT_EQ(rate.size() - 4, rate.rfind("MB/s")) << rate;
    EXPECT_EQ("", BoardTest::text(log->getScreenDebugLine(7)));
    EXPECT_EQ("", BoardTest::text(log->getScreenDebugLine(9)));
    EXPECT_EQ(grown.counters[0], cardStatistics(1).counters[0]) << "the screen does not reset the card";
}

TEST_F(ZENTTarnelBoardStatistics, TheDriverServiceCopiesTheDriversErrorLogAndClearsIt)
{
    ::ZENTTarnelBoard board;
    // The placeholder must come out unchanged. Used as a format string, the line would make the
    // logger look for an argument that does not exist.
    zenttn::addErrorLogLine("first %s line");
    // A line longer than the log step can hold is cut and not dropped: of 600 characters 499
    // arrive.
    zenttn::addErrorLogLine(std::string(600, 'x'));
    ZENTLogEntryCapture log;
    board.serviceDriver();
    const std::vector<std::u16string> errors = entriesAt(4);
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ(u"first %s line", errors[0]) << "the line is text, not a format";
    EXPECT_EQ(std::u16string(499, u'x'), errors[1]);
    EXPECT_EQ(0, TN_ReturnNumberOfErrorLogLines());
    EXPECT_EQ(1u, BoardTest::countCalls("TN_ClearErrorLog"));
    // The second call finds no lines, so the number of clear calls must stay at one.
    board.serviceDriver();
    EXPECT_EQ(1u, BoardTest::countCalls("TN_ClearErrorLog")) << "an empty log is not cleared";
}

// The defaulted comparison lets whole lists of reports be compared in a single expectation.
struct SelfCheckReport {
    std::string text;
    int status;
    bool operator==(const SelfCheckReport&) const = default;
};
// The callback is a plain function without a context argument, so what it receives has to be kept
// in a global. Tests clear it before use.
std::vector<SelfCheckReport> g_selfChecks;
void recordSelfCheck(const ZENTString& text, int status)
{
    g_selfChecks.push_back({ BoardTest::text(text), status });
}

TEST_F(ZENTTarnelBoardStatistics, SelfCheckStepsReachTheCallbackWithTheirTexts)
{
    g_selfChecks.clear();
    ::ZENTTarnelBoard::reportSelfCheckStep(3, 1); // no callback: dropped
    EXPECT_TRUE(g_selfChecks.empty());

    ::ZENTTarnelBoard board;
    // The callback is set through a board, yet the static reportSelfCheckStep reaches it, so it is
    // shared and not tied to one object.
    board.setSelfCheckCallback(&recordSelfCheck);
    ::ZENTTarnelBoard::reportSelfCheckStep(3, 0);
    ::ZENTTarnelBoard::reportSelfCheckStep(8, 2);
    ::ZENTTarnelBoard::reportSelfCheckStep(9, 1);
    ::ZENTTarnelBoard::reportSelfCheckStep(-1, 1);
    ::ZENTTarnelBoard::reportSelfCheckStep(0, 7);
    ::ZENTTarnelBoard::reportSelfCheckStep(0, -1);
    // Steps outside the known range, here 9 and -1, are still reported but with an empty text.
    // Statuses 0 and 2 pass unchanged, while the unknown statuses 7 and -1 both arrive as 1.
    EXPECT_EQ(
        (std::vector<SelfCheckReport> { { "Checking communication over the PCI bus", 0 }, { "Checks finished", 2 },
            { "", 1 }, { "", 1 }, { "Starting the checks", 1 }, { "Starting the checks", 1 } }),
        g_selfChecks);

    // The set-up hands the reporter to the driver, which reports every step.
    g_selfChecks.clear();
    // The callback has to be set before this call, because the steps are reported while the set-up
    // runs. The list was cleared first, so the 18 entries are those of the set-up alone.
    board.setUp();
    ASSERT_EQ(18u, g_selfChecks.size());
    EXPECT_EQ((SelfCheckReport { "Starting the checks", 0 }), g_selfChecks.front());
    EXPECT_EQ((SelfCheckReport { "Checks finished", 1 }), g_selfChecks.back());
    board.shutDown();
}

TEST_F(ZENTTarnelBoardStatistics, FailureReportsLogTheLibrariesTexts)
{
    ::ZENTTarnelBoard board;
    zenttn::setFailure("TN_SetRectifierMode", 0x10011, "rectifier refused");
    // The planted failure only becomes the library's last error once the call has failed, so the
    // call must come before the report.
    ASSERT_EQ(0, TN_SetRectifierMode(0, 1));
    ZENTLogEntryCapture log;
    // The second argument selects the library whose last error is read: 0 for the driver here and
    // 1 for the data collection further down.
    board.reportLastSDKError(true, 0);
    board.reportSDKErrorCode(0x10011, false); // not scanning: only logged
    // The text holds a placeholder and must be logged as it is, not used as a format.
    board.reportSDKFailure("plain %s text", false);
    EXPECT_EQ(
        (std::vector<std::u16string> { u"ZENTTarnelBoard SDK failure: rectifier refused\n",
            u"ZENTTarnelBoard SDK failure: rectifier refused\n", u"ZENTTarnelBoard SDK failure: plain %s text\n" }),
        entriesAt(4));
    // None of the three reports may open a message box; in an unattended run it would have nobody
    // to answer it.
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());

    // A new capture starts with an empty list, so the three entries above do not count in the
    // check that follows.
    ZENTLogEntryCapture second;
    // Card 7 does not exist, so the data collection library fails by itself and no failure has to
    // be planted.
    ASSERT_EQ(0, DC_ResetCRCStatistics(7));
    board.reportLastSDKError(true, 1);
    ASSERT_EQ(1u, entriesAt(4).size());
    EXPECT_EQ(u"ZENTTarnelBoard SDK failure: "
            + std::u16string(ZENTString(DC_GetCodeString(DC_GetLastError())).getWideString()) + u"\n",
        entriesAt(4)[0]);
}

TEST_F(ZENTTarnelBoardStatistics, LibraryFailuresCarryTheCodeAndTheText)
{
    zenttn::setFailure("TN_SetRectifierMode", 0x10011, "rectifier refused");
    ASSERT_EQ(0, TN_SetRectifierMode(0, 1));
    // The exception collects the code and the text from the library when it is constructed, so it
    // has to be created after the failing call. It is not thrown, as only its text is of interest.
    ZENTExceptionTarnelBoardTNApiCallFail driver;
    EXPECT_EQ(std::u16string(u"ZENTExceptionTarnelBoardTNApiCallFail - Hardware or driver failure in TN.dll 0x10011 "
                             u"message: rectifier refused\n"),
        driver.getText());
    ASSERT_EQ(0, DC_ResetCRCStatistics(7));
    // The expected text is built from the library's own code and description, so the test does not
    // depend on their wording. %S inserts the narrow string into the wide format.
    const std::uint32_t code = static_cast<std::uint32_t>(DC_GetLastError());
    ZENTExceptionTarnelBoardTNTApiCallFail collection;
    ZENTString expected;
    expected.format(u"ZENTExceptionTarnelBoardTNTApiCallFail - Hardware or driver failure in DataCollection.dll 0x%x "
                    u"message: %S\n",
        code, DC_GetCodeString(static_cast<std::int32_t>(code)));
    EXPECT_EQ(std::u16string(expected.getWideString()), collection.getText());
    // A code of zero would mean that no error was recorded, and the comparison above could then
    // match on two meaningless texts.
    EXPECT_NE(0u, code);
}

} // namespace
