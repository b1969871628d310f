// Collection without a board thread: every DC_GetRawScan downloads in the
// foreground. Also set-up errors, records, pools and the code texts.

#include "DCTestDriver.h"

#include "RawScanExtract.h"
#include "ZENTError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace dctest;

namespace {

// Downloads banks from a simulated board through DC_GetRawScan and compares the records with what
// the board wrote. Each fixture test calls start, which creates the driver, initialises the
// library and allocates the card's pools, then lets the driver acquire B-scans, sometimes with a
// planted fault. The records are checked with mismatches, and the CRC statistics show which checks
// and repeated copies took place. Tests that need several set-ups call TearDown themselves between
// rounds. The plain tests at the end cover initialising, code texts and the error log without the
// fixture.
class DCForeground : public ::testing::Test {
protected:
    void start(const DriverOptions& options = {}, bool simulatedHeaders = false)
    {
        driver = std::make_unique<TestDriver>(0, options);
        driver->setRegisterPresent(false);
        configuration = makeConfiguration(1, false, true, simulatedHeaders);
        ASSERT_EQ(1, DC_CollectInitialise(&configuration)) << std::hex << DC_GetLastError();
        ASSERT_EQ(1, DC_AllocCardMemoryPools(0, 0));
    }
    void TearDown() override
    {
        // The library is shut down while the driver still exists, the reverse of start. Tests that
        // loop call this by hand, so it also has to bear a second run after their last round.
        DC_CollectUninitialise();
        driver.reset();
    }
    // Writes a header word of B-scan b of the filling bank on the board.
    void writeAScanHeader(std::uint32_t b, std::uint32_t slot, std::uint32_t word)
    {
        auto& banks = driver->banks();
        // The header is the 4-byte word just before the slot's body. Tests call this after
        // acquire, to overwrite the header of a B-scan that is already on the board.
        ASSERT_TRUE(board(0).writeWord(banks.getBodyAddress(banks.getFillingBank(), b, slot) - 4, word));
    }

    // Downloads a record of bScans B-scans, compares each with what the
    // board wrote, and reads the CRC statistics after it.
    void downloadAsWritten(const DriverOptions& options, std::uint32_t bScans, DCCRCStatistics& statistics)
    {
        {
            // The record is destroyed at the end of this inner scope, before the statistics are
            // read and before a caller's TearDown shuts the library down.
            OwnedRecord record;
            ASSERT_EQ(1, DC_GetRawScan(0, record.get())) << std::hex << DC_GetLastError();
            ASSERT_EQ(bScans, record->bScanCount);
            for (std::uint32_t b = 0; b < bScans; ++b)
                EXPECT_EQ(0, mismatches(record.get(), b, b, options)) << "B-scan " << b;
        }
        ASSERT_EQ(1, DC_GetCRCStatistics(0, &statistics));
    }

    std::unique_ptr<TestDriver> driver;
    DCConfiguration configuration {};
};

} // namespace

TEST_F(DCForeground, EachGetRawScanDownloadsWhatTheBoardHolds)
{
    start();
    driver->acquire(3);
    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get())) << std::hex << DC_GetLastError();
    ASSERT_EQ(3u, record->bScanCount);
    for (std::uint32_t b = 0; b < 3; ++b)
        EXPECT_EQ(0, mismatches(record.get(), b, b, driver->options()));
    EXPECT_EQ(1, driver->prepareCalls());

    driver->acquire(2);
    OwnedRecord second;
    ASSERT_EQ(1, DC_GetRawScan(0, second.get()));
    ASSERT_EQ(2u, second->bScanCount);
    // The last argument but one counts B-scans since the driver was made: the first bank held 0 to
    // 2, so this one holds 3 and 4, and index 1 of the record is B-scan 4.
    EXPECT_EQ(0, mismatches(second.get(), 1, 4, driver->options()));
}

TEST_F(DCForeground, WithoutABoardThreadStatesChangeAtOnceAndTheStatusReadsThree)
{
    start();
    std::uint32_t status = 0;
    ASSERT_EQ(1, DC_GetDataSamplingStatus(0, &status));
    EXPECT_EQ(3u, status);
    std::int32_t flag = 0;
    ASSERT_EQ(1, DC_GetIsSomeDataSampled(0, &flag));
    EXPECT_EQ(1, flag);
    // An arbitrary value is accepted because the write returns before it reaches any hardware.
    EXPECT_EQ(1, DC_SetDataSamplingStatus(0, 0x12345));
    EXPECT_EQ(1, DC_SetRequestEarlySampleData(0));
    EXPECT_EQ(1, DC_SetThreadState(0, DC_STATE_IDLE));
    EXPECT_EQ(1, DC_SetThreadState(0, DC_STATE_COLLECTING));
}

TEST_F(DCForeground, SignAndMagnitudeSamplesArriveAsTwosComplement)
{
    DriverOptions options;
    // In 16-bit sign and magnitude 0x8005 is -5, which is 0xFFFB as two's complement.
    options.signMagnitude = true;
    start(options);
    driver->acquire(2);
    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get()));
    EXPECT_EQ(0, mismatches(record.get(), 0, 0, options));
    EXPECT_EQ(0, mismatches(record.get(), 1, 1, options));
}

TEST_F(DCForeground, PeakModeGatesReportTheirTimeOfFlightOneSampleEarlier)
{
    DriverOptions options;
    options.peakMode = true;
    start(options);
    driver->acquire(1);
    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get()));
    EXPECT_EQ(0, mismatches(record.get(), 0, 0, options));
}

TEST_F(DCForeground, PeakModeIsPutRightInEverySetForThePeakGatesAmongTheEnabledOnesOnly)
{
    // Gate 0 is disabled (and in peak mode, which must not count), gates 1
    // and 3 are enabled in peak mode, gate 2 enabled without; gate 5 would
    // be in peak mode but lies beyond the enabled ones.
    DriverOptions options;
    options.slots = 3;
    options.sets = 2;
    options.gateWords = 3;
    options.disabledGates = 1u << 0;
    // Words 0, 1 and 2 of a set belong to the enabled gates 1, 2 and 3, so words 0 and 2 must be
    // corrected and word 1 left alone. Counting the disabled gate 0 would shift the correction to
    // the wrong words.
    options.peakGates = (1u << 0) | (1u << 1) | (1u << 3) | (1u << 5);
    start(options);
    driver->acquire(2);
    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get())) << std::hex << DC_GetLastError();
    ASSERT_EQ(2u, record->bScanCount);
    auto& layout = driver->banks().getLayout();
    for (std::uint32_t b = 0; b < 2; ++b) {
        EXPECT_EQ(0, mismatches(record.get(), b, b, options)) << "B-scan " << b;
        MemoryBlock* body = nullptr;
        ASSERT_EQ(1, RawScan_GetRawScanGateValuesBody(record.get(), b, &body));
        const auto* bytes = static_cast<const std::uint8_t*>(body->pointer);
        for (std::uint32_t slot = 0; slot < options.slots; ++slot) {
            for (std::uint32_t set = 0; set < options.sets; ++set) {
                // A set takes its gate words and one word more: with 3 gate words that is 16
                // bytes, so set 1 of a slot starts 16 bytes after set 0.
                const std::uint32_t first = layout.getGateOffset(slot) + set * (4 * options.gateWords + 4);
                for (std::uint32_t w = 0; w < options.gateWords; ++w) {
                    std::uint32_t word = 0;
                    // Keeps the copy below inside the block should the layout and the record
                    // disagree.
                    ASSERT_LE(first + 4 * w + 4, body->size);
                    std::memcpy(&word, bytes + first + 4 * w, 4);
                    // The board numbers sets on through the slots: with 2 sets each, slot 2 set 1
                    // is number 5.
                    std::uint32_t expected = gateWordValue(b, slot * options.sets + set, w);
                    // The time of flight is the low 15 bits; the rest of the word must not change.
                    // 0x00018005 becomes 0x00018004, and a field of zero wraps within itself, so
                    // 0x00010000 becomes 0x00017FFF with no borrow from the upper bits.
                    if (w != 1) // gates 1 and 3 give words 0 and 2
                        expected = (expected & ~0x7FFFu) | ((expected - 1) & 0x7FFFu);
                    EXPECT_EQ(expected, word) << "B-scan " << b << " slot " << slot << " set " << set << " word " << w;
                }
            }
        }
    }
}

TEST_F(DCForeground, BlocksAcrossTheEndOfTheCommonBufferArriveWholeAndChecked)
{
    // One slot: a B-scan is a header word, the body with its CRC word and
    // the trailer (a CRC word and 7 encoder words), 40 + 2 x samples bytes.
    // The sample counts put the end of the first buffer-full (4096 bytes)
    // inside the third body, at the end of the first CRC word, inside it,
    // at the end of the first body, two bytes before it, inside the second
    // B-scan's header word and inside the first trailer.
    for (std::uint32_t samples : { 1000u, 2044u, 2045u, 2046u, 2047u, 2027u, 2030u }) {
        SCOPED_TRACE(samples);
        DriverOptions options;
        options.slots = 1;
        // With 1000 samples a B-scan takes 2040 bytes, so the third starts at 4080 and its body
        // runs from 4084 to 6084, across 4096. With 2027 it takes 4094 bytes, and the second
        // header word lies half on each side.
        options.samples = samples;
        options.bScansPerBank = 3;
        start(options);
        driver->acquire(3);
        DCCRCStatistics statistics {};
        downloadAsWritten(options, 3, statistics);
        // A failed ASSERT in a helper leaves only the helper, so the test has to stop itself. The
        // fixture's TearDown then cleans up.
        if (HasFatalFailure())
            return;
        // The board is healthy here, so any repeated copy would mean that a CRC was carried
        // wrongly across the buffer's end.
        EXPECT_EQ(0u, statistics.counters[DC_CRC_RECOVERED] + statistics.counters[DC_CRC_UNRECOVERED]);
        // One header for each of the three B-scans, as there is one slot.
        EXPECT_EQ(3u, statistics.counters[DC_CRC_ASCAN_HEADERS_RIGHT]);
        // Ends this round so that start can initialise the library again with the next sample
        // count.
        TearDown();
    }
}

TEST_F(DCForeground, ABadBodyAcrossTheEndOfTheCommonBufferIsFoundAndCopiedAgain)
{
    // The first body runs past the first buffer-full (4 + 4200 bytes), and
    // its CRC word comes in the second.
    DriverOptions options;
    options.slots = 1;
    options.samples = 2100;
    options.bScansPerBank = 2;
    start(options);
    auto& banks = driver->banks();
    // The fault is set on the bank that acquire is about to fill. It spoils one read only, so the
    // second copy comes out right.
    banks.corruptBody(banks.getFillingBank(), 0, 0, simboard::SimReadFault::Once);
    driver->acquire(2);
    {
        OwnedRecord record;
        ASSERT_EQ(1, DC_GetRawScan(0, record.get())) << std::hex << DC_GetLastError();
        for (std::uint32_t b = 0; b < 2; ++b)
            EXPECT_EQ(0, mismatches(record.get(), b, b, options)) << "B-scan " << b;
    }
    DCCRCStatistics statistics {};
    ASSERT_EQ(1, DC_GetCRCStatistics(0, &statistics));
    // One bad body gives one recovery; the body that follows it is not copied again.
    EXPECT_EQ(1u, statistics.counters[DC_CRC_RECOVERED]);
}

TEST_F(DCForeground, SimulatedHeadersWaiveCrcChecksAndHeaderWords)
{
    start({}, true);
    auto& banks = driver->banks();
    // With CRC checks on, this fault would cause a repeated copy; here it must pass unnoticed.
    banks.corruptBody(banks.getFillingBank(), 0, 1, simboard::SimReadFault::Once);
    driver->acquire(2);
    writeAScanHeader(1, 3, 0xDEADBEEF);
    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get())) << std::hex << DC_GetLastError();
    DCCRCStatistics statistics {};
    ASSERT_EQ(1, DC_GetCRCStatistics(0, &statistics));
    EXPECT_EQ(0u, statistics.counters[DC_CRC_RECOVERED]) << "no copy was made";
    // Two B-scans of four slots give eight headers, and the overwritten one counts as right too.
    EXPECT_EQ(8u, statistics.counters[DC_CRC_ASCAN_HEADERS_RIGHT]);
    EXPECT_EQ(8u, statistics.counters[DC_CRC_GATE_HEADERS_RIGHT]);
    // Only B-scan 1, the one with the overwritten header, is compared. The body fault is in B-scan
    // 0, and no second copy put it right.
    EXPECT_EQ(0, mismatches(record.get(), 1, 1, driver->options())) << "made-up headers are right";
}

TEST_F(DCForeground, BadHeadersFailTheBankWhichComesAgainUntilRecoverIsCalled)
{
    struct Case {
        std::uint32_t word;
        std::int32_t code;
        int counter;
    };
    // A word a little off the expected header counts as desynchronised, an unrelated word as
    // corrupt.
    const Case cases[] = {
        { RAWSCAN_ASCAN_HEADER + 3, DC_AScanDesynchronisation, DC_CRC_ASCAN_HEADERS_DESYNCHRONISED },
        { 0x12345678, DC_InternalDataFormatError, DC_CRC_ASCAN_HEADERS_CORRUPT },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        start();
        // The bank must stay unacknowledged, so that each round meets the same bad header again.
        driver->setAcknowledgeOnPrepare(false);
        driver->acquire(2);
        writeAScanHeader(1, 1, c.word);
        for (int round = 1; round <= 4; ++round) {
            OwnedRecord record;
            EXPECT_EQ(0, DC_GetRawScan(0, record.get()));
            // The code left at the end is that of a service that found nothing to hand out, not
            // that of the bad header.
            EXPECT_EQ(DC_NoDataAvailableOrBuffered, DC_GetLastError()) << "the failure does not end the service";
            // Three failures in a row are let pass, as kFailuresBeforeRecover sets; the fourth
            // round makes the single recover call.
            EXPECT_EQ(round == 4 ? 1 : 0, driver->recoverCalls()) << "round " << round;
        }
        DCCRCStatistics statistics {};
        ASSERT_EQ(1, DC_GetCRCStatistics(0, &statistics));
        // One count a round: the same header fails in each of the four downloads.
        EXPECT_EQ(4u, statistics.counters[c.counter]);
        // A bank that failed is not acknowledged, which is why it is still there for the next
        // round.
        EXPECT_EQ(0u, driver->banks().getCounts().acknowledgements);
        TearDown();
    }
}

TEST_F(DCForeground, BadGateHeadersFailWithTheirCodes)
{
    DriverOptions options;
    options.crcWords = false; // the header lies inside the body's CRC
    start(options);
    driver->acquire(1);
    auto& banks = driver->banks();
    const std::uint32_t gateBase = banks.getGateDataAddress(banks.getFillingBank());
    // As with A-scans, the header is the word before the slot's first gate word. Slot 2 is spoiled
    // after acquire has written the bank.
    ASSERT_TRUE(board(0).writeWord(gateBase + banks.getLayout().getGateOffset(2) - 4, RAWSCAN_GATE_HEADER + 1));
    OwnedRecord record;
    EXPECT_EQ(0, DC_GetRawScan(0, record.get()));
    EXPECT_EQ(DC_NoDataAvailableOrBuffered, DC_GetLastError());
    DCCRCStatistics statistics {};
    ASSERT_EQ(1, DC_GetCRCStatistics(0, &statistics));
    EXPECT_EQ(1u, statistics.counters[DC_CRC_GATE_HEADERS_DESYNCHRONISED]);
    // Slots 0, 1 and 3 are still counted, so one bad header does not end the checking of the
    // others.
    EXPECT_EQ(3u, statistics.counters[DC_CRC_GATE_HEADERS_RIGHT]);
}

TEST_F(DCForeground, AZeroBScanBankFailsTheDownload)
{
    start();
    // Nothing acquired: the driver has no bank to give.
    OwnedRecord record;
    EXPECT_EQ(0, DC_GetRawScan(0, record.get()));
    // Here the failure's own code is the last one, unlike a bad header, which ends in
    // DC_NoDataAvailableOrBuffered.
    EXPECT_EQ(DC_InvalidNumberOfBScansInBank, DC_GetLastError());
}

TEST_F(DCForeground, FreeRawScanDataChecksItsModeAndTheLists)
{
    start();
    OwnedRecord empty;
    empty->cardIndex = 0;
    // Modes 0, 1 and 2 are accepted and 3 is not. Mode 1 frees the A-scan list and mode 2 the gate
    // list; a mode that finds nothing to free is an error.
    EXPECT_EQ(0, DC_FreeRawScanData(empty.get(), 1));
    EXPECT_EQ(DC_FreeMissingData, DC_GetLastError());
    EXPECT_EQ(0, DC_FreeRawScanData(empty.get(), 0));
    EXPECT_EQ(DC_FreeMissingData, DC_GetLastError());
    EXPECT_EQ(0, DC_FreeRawScanData(empty.get(), 3));
    EXPECT_EQ(DC_FreeInvalidMode, DC_GetLastError());
    // A zeroed record differs from the empty one above: it lacks the internal block, and freeing
    // it succeeds.
    RawScan bare {};
    EXPECT_EQ(1, DC_FreeRawScanData(&bare, 0)) << "no internal block: nothing to do";

    driver->acquire(2);
    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get()));
    ASSERT_EQ(1, DC_FreeRawScanData(record.get(), 1));
    EXPECT_EQ(2u, record->bScanCount) << "the gate list is still there";
    // The A-scan list has already gone, so this fails, and it must leave the gate list for the
    // next call.
    EXPECT_EQ(0, DC_FreeRawScanData(record.get(), 1));
    ASSERT_EQ(1, DC_FreeRawScanData(record.get(), 2));
    // The count drops to zero only when the last list has gone.
    EXPECT_EQ(0u, record->bScanCount);
}

TEST_F(DCForeground, AnAScanHandedOutByPointerIsFreedByItsCard)
{
    start();
    driver->acquire(1);
    OwnedRecord record;
    ASSERT_EQ(1, DC_GetRawScan(0, record.get()));
    std::int16_t* samples = nullptr;
    std::int32_t count = 0;
    ASSERT_EQ(1, RawScan_ExtractAScanPtr(0, 1, record.get(), &samples, &count));
    // B-scan 0 and slot 1 are the ones asked for above; sample 5 stands for the whole A-scan.
    EXPECT_EQ(sampleValue(0, 1, 5), samples[5]);
    // The samples go back to the card they came from before its pools are purged.
    EXPECT_EQ(1, DC_FreeAScan(0, samples));
    EXPECT_EQ(1, DC_PurgeRawScanPools(0));
}

TEST(DCInitialise, ASecondInitialiseFailsUntilTheFirstIsUndone)
{
    TestDriver driver(0, {});
    DCConfiguration configuration = makeConfiguration(1, false);
    ASSERT_EQ(1, DC_Initialise(&configuration));
    // The refused call must leave the first initialisation working, as the successful
    // DC_Uninitialise below shows.
    EXPECT_EQ(0, DC_Initialise(&configuration));
    EXPECT_EQ(DC_AlreadyInitialised, DC_GetLastError());
    ASSERT_EQ(1, DC_Uninitialise());
    EXPECT_EQ(nullptr, pThreadStates);
    // After the undo the same configuration is accepted again, so nothing of the first round may
    // linger.
    ASSERT_EQ(1, DC_Initialise(&configuration));
    EXPECT_NE(nullptr, pThreadStates);
    ASSERT_EQ(1, DC_Uninitialise());
}

TEST(DCInitialise, BadConfigurationsAndCardIndicesAreRefused)
{
    TestDriver driver(0, {});
    DCConfiguration configuration = makeConfiguration(1, false);
    configuration.fillRecord = nullptr;
    EXPECT_EQ(0, DC_Initialise(&configuration));
    EXPECT_EQ(DC_FatalError, DC_GetLastError());
    // A refused configuration must leave no card states behind.
    EXPECT_EQ(nullptr, pThreadStates);
    configuration = makeConfiguration(DC_MAX_CARDS + 1, false);
    EXPECT_EQ(0, DC_Initialise(&configuration));

    configuration = makeConfiguration(1, false);
    ASSERT_EQ(1, DC_Initialise(&configuration));
    std::uint32_t status = 0;
    // With one card the only valid index is 0, so 1 is the first past the end and -1 lies just
    // below the range.
    for (std::int32_t card : { -1, 1, 7 }) {
        EXPECT_EQ(0, DC_GetDataSamplingStatus(card, &status));
        EXPECT_EQ(DC_InvalidCardIndex, DC_GetLastError());
    }
    EXPECT_EQ(0, DC_SetThreadState(1, 1));
    EXPECT_EQ(DC_InvalidCardIndex, DC_GetLastError());
    DC_Uninitialise();
    // Without states even card 0 is refused, and the call must not touch the freed array.
    EXPECT_EQ(0, DC_GetDataSamplingStatus(0, &status)) << "not initialised";
}

TEST(DCGetCodeString, TextsAreTheLibrarysOwn)
{
    EXPECT_STREQ("DC_OK", DC_GetCodeString(DC_OK));
    // The comparison covers every character, so the trailing space here and the tab below are part
    // of the texts and must not be tidied away.
    EXPECT_STREQ("DC_NoDataAvailable ", DC_GetCodeString(DC_NoDataAvailable));
    EXPECT_STREQ("DC_ThreadMain_ReleaseSemaphoreReturnedError\t", DC_GetCodeString(DC_ReleaseSemaphoreReturnedError));
    EXPECT_STREQ("DC_ReadRawScanBlocks_BadBlockCRC", DC_GetCodeString(DC_BadBlockCRC));
    EXPECT_STREQ("DC_ReturnThreadStatePointer_InvalidCardIndex", DC_GetCodeString(DC_InvalidCardIndex));
    // A number without a text of its own gives the same answer as DC_Unknown.
    EXPECT_STREQ("Unknown", DC_GetCodeString(0x30617));
    EXPECT_STREQ("Unknown", DC_GetCodeString(DC_Unknown));
}

TEST(DCErrorLog, PassesThroughToTheErrorService)
{
    DC_ClearErrorLog();
    ZENT_HandleError(DC_BadBlockCRC);
    EXPECT_EQ(DC_BadBlockCRC, DC_GetLastError());
    ASSERT_GE(DC_ReturnNumberOfErrorLogLines(), 1);
    char line[256] = {};
    // Lines are numbered from 0, so the newest is at the count less one; the check above keeps
    // that index from going negative.
    ASSERT_EQ(1, DC_GetErrorLogLine(DC_ReturnNumberOfErrorLogLines() - 1, line, sizeof line));
    std::int32_t a = -1, b = -1, c = -1;
    DC_GetLogLevel(&a, &b, &c);
    // Sets the levels just read, so the test leaves the service's logging as it found it.
    DC_SetLogLevel(a, b, c);
    std::int32_t a2 = -1, b2 = -1, c2 = -1;
    // Asks the error service directly, which shows that the DC_ calls keep no level of their own.
    ZENT_GetLogLevel(&a2, &b2, &c2);
    EXPECT_EQ(a, a2);
    DC_ClearErrorLog();
    EXPECT_EQ(0, DC_ReturnNumberOfErrorLogLines());
}

TEST_F(DCForeground, LongBodiesAreCheckedAndRecoveredLikeShortOnes)
{
    // Bodies of 700 and 1400 bytes take the wide paths of the CRC.
    for (std::uint32_t samples : { 350u, 700u }) {
        SCOPED_TRACE(samples);
        DriverOptions options;
        options.slots = 2;
        options.samples = samples;
        start(options);
        auto& banks = driver->banks();
        // The fault sits in the last slot of the second B-scan, so the whole record before it has
        // already been copied when it is found.
        banks.corruptBody(banks.getFillingBank(), 1, 1, simboard::SimReadFault::Once);
        driver->acquire(2);
        {
            // The record must be gone before TearDown below shuts the library down.
            OwnedRecord record;
            ASSERT_EQ(1, DC_GetRawScan(0, record.get())) << std::hex << DC_GetLastError();
            EXPECT_EQ(0, mismatches(record.get(), 0, 0, options));
            EXPECT_EQ(0, mismatches(record.get(), 1, 1, options));
        }
        DCCRCStatistics statistics {};
        ASSERT_EQ(1, DC_GetCRCStatistics(0, &statistics));
        // One in each round, not a running total: the statistics start afresh with each start.
        EXPECT_EQ(1u, statistics.counters[DC_CRC_RECOVERED]);
        TearDown();
    }
}

TEST_F(DCForeground, ABodyCopiedAgainMidRecordLeavesEveryLaterBlockInItsPlace)
{
    // After a body is copied again the download goes on from the next
    // block, within its B-scan and across the later ones.
    struct Case {
        std::uint32_t bScan;
        std::uint32_t slot;
    };
    // The cases cover the very first body, the last slot of a B-scan, one in the middle, and the
    // first slot of the last B-scan. If the place were lost after the second copy, the comparison
    // of the later blocks would fail.
    for (const Case c : { Case { 0, 0 }, Case { 0, 2 }, Case { 1, 1 }, Case { 2, 0 } }) {
        SCOPED_TRACE(testing::Message() << "B-scan " << c.bScan << " slot " << c.slot);
        DriverOptions options;
        options.slots = 3;
        start(options);
        auto& banks = driver->banks();
        banks.corruptBody(banks.getFillingBank(), c.bScan, c.slot, simboard::SimReadFault::Once);
        driver->acquire(3);
        DCCRCStatistics statistics {};
        downloadAsWritten(options, 3, statistics);
        if (HasFatalFailure())
            return;
        // Confirms that the fault was met and repaired, so the matching data is not merely the
        // result of a fault that never struck.
        EXPECT_EQ(1u, statistics.counters[DC_CRC_RECOVERED]);
        TearDown();
    }
}
