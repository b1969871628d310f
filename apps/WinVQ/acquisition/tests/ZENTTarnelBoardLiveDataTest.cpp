// The board as a live source over a simulated card that downloads in the
// foreground on the test clock, through the real data collection and raw
// scan libraries: which requests pull a new record for which clients,
// Freeze, the extrema flag, ditched A-scan data, the profile, the A-scans,
// B-scans and hardware gate results against the card's own echoes and gate
// words, and the counts and scan dimensions.
#include "BoardInstanceTestSupport.h"
#include "BoardTestSupport.h"

#include "ZENTAScan.h"
#include "ZENTBScan.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTestThrow.h"
#include "ZENTVQGate.h"
#include "ZENTVQGates.h"

#include "RawScanCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t card = 1;
constexpr std::int32_t instance = 47;
constexpr std::uint32_t samples = 512;
constexpr std::uint32_t aScans = 64; // the set-up's A-scans per B-scan

using Samples = std::vector<std::int16_t>;

// What every element sees: an interface echo, a flaw echo under the even
// elements only (moving one sample per element) and the back wall.
std::vector<simboard::SimEcho> testPiece(std::uint32_t element, std::int64_t /*position*/)
{
    std::vector<simboard::SimEcho> echoes { { 40, 1800 }, { 400, 1200 } };
    if (element % 2 == 0) {
        echoes.push_back({ std::int32_t(150 + element), 1000 });
    }
    return echoes;
}

// The same piece with the back wall moved: a record pulled from it differs.
std::vector<simboard::SimEcho> thickerPiece(std::uint32_t element, std::int64_t position)
{
    std::vector<simboard::SimEcho> echoes = testPiece(element, position);
    echoes[1].time = 460;
    return echoes;
}

std::int32_t timeField(std::uint32_t word)
{
    return std::int32_t((word & 0x7FFFu) ^ 0x4000u) - 0x4000;
}

std::int16_t amplitudeField(std::uint32_t word)
{
    return std::int16_t(std::int32_t(((word >> 16) & 0xFFFu) ^ 0x800u) - 0x800);
}

class ZENTTarnelBoardLiveData : public BoardTest::Fixture {
protected:
    void SetUp() override
    {
        BoardTest::Fixture::SetUp();
        board.setCardIndex(card);
        board.setInstanceIndex(instance);
        board.setUp();
        acquisition().setNoise(0);
        acquisition().setEchoModel(&testPiece);
        board.accept(ZENTVQSetting(instance, 173, 6, samples)); // Range
        ASSERT_EQ(samples, board.getNumberOfSamples());
        zenttn::clearCallLog();
    }

    // The record's data go back to the pools before the driver lets go of
    // the card.
    void TearDown() override
    {
        board.shutDown();
        BoardTest::Fixture::TearDown();
    }

    static simboard::SimBoardAcquisition& acquisition() { return zenttn::getCard(card)->getAcquisition(); }
    static std::size_t pulls() { return BoardTest::countCalls("TN_SetForceBScanTrigger"); }

    std::uint32_t activeAScanClient()
    {
        const std::uint32_t handle = static_cast<ZENTAScanDataSource&>(board).addClient();
        board.setAScanClientSuspended(handle, false);
        return handle;
    }
    std::uint32_t activeBScanClient()
    {
        const std::uint32_t handle = static_cast<ZENTBScanDataSource&>(board).addClient();
        board.setBScanClientSuspended(handle, false);
        return handle;
    }
    std::uint32_t activeCScanClient()
    {
        const std::uint32_t handle = static_cast<ZENTCScanDataSource&>(board).addClient();
        board.setCScanClientSuspended(handle, false);
        return handle;
    }

    Samples read(std::uint32_t client, std::uint32_t aScan)
    {
        ZENTAScan scan(true);
        board.getAScan(client, 0, aScan, &scan, nullptr, nullptr, nullptr);
        return Samples(scan.getSamples16(), scan.getSamples16() + scan.getNumberOfSamples());
    }

    // The B-scan the card makes for its present settings (without noise
    // the same for every running number), and the slot of each A-scan.
    static simboard::SimBScan cardBScan() { return ::cardBScan(card); }
    static std::uint32_t slotOf(std::uint32_t aScan) { return cardSlotOf(card, aScan); }
    static std::vector<std::uint32_t> cardGateWords(const simboard::SimBScan& bScan, std::uint32_t aScan)
    {
        return ::cardGateWords(card, bScan, aScan);
    }

    void programGate(std::uint32_t g, std::uint32_t start, std::uint32_t end, std::uint32_t threshold,
        std::uint32_t trigger = TN_NO_TRIGGER_GATE, std::uint32_t polarity = 0)
    {
        programCardGate(board, card, instance, g, start, end, threshold, trigger, polarity);
    }

    // Interface gate, gate 1 over the flaw echoes, gate 2 off and gate 3
    // over the back wall, triggered by the interface: slots 0, 1 and 2. The
    // polarity codes are 7 (any other: 2), 0 and 1.
    void programGates()
    {
        programGate(0, 20, 100, 300, TN_NO_TRIGGER_GATE, 7);
        programGate(1, 120, 250, 300);
        programGate(3, 320, 400, 300, 0, 1);
        ASSERT_EQ(3u, board.getEnabledGateCount());
    }

    BoardInstance settings { instance };
    ::ZENTTarnelBoard board;
};

// --- the pull rule ----------------------------------------------------------------

TEST_F(ZENTTarnelBoardLiveData, AScanClientsAlonePullFirstAndThenOnceEveryClientWasServed)
{
    const std::uint32_t first = activeAScanClient();
    const std::uint32_t second = activeAScanClient();
    EXPECT_NE(first, second) << "two clients hold different handles";

    std::uint32_t bScans = 9;
    std::uint32_t perBScan = 9;
    board.getAScanCounts(&bScans, &perBScan);
    EXPECT_EQ(0u, bScans);
    EXPECT_EQ(0u, perBScan);

    EXPECT_EQ(samples, read(first, 3).size());
    EXPECT_EQ(1u, pulls()) << "no data yet: the first request pulls";
    EXPECT_TRUE(board.getIsRawScanDataReady());
    board.getAScanCounts(&bScans, &perBScan);
    EXPECT_EQ(1u, bScans);
    EXPECT_EQ(aScans, perBScan);

    read(first, 4);
    EXPECT_EQ(1u, pulls()) << "the second client has not been served";
    read(second, 4);
    EXPECT_EQ(1u, pulls());
    read(first, 4);
    EXPECT_EQ(2u, pulls()) << "both were served";

    // A suspended client holds no pull back.
    board.setAScanClientSuspended(second, true);
    read(first, 0);
    read(first, 0);
    EXPECT_EQ(4u, pulls());
    // Resumed, it counts as served until the next pull.
    board.setAScanClientSuspended(second, false);
    read(first, 0);
    EXPECT_EQ(5u, pulls());
    read(first, 0);
    EXPECT_EQ(5u, pulls());
}

TEST_F(ZENTTarnelBoardLiveData, ABScanClientLeadsThePullsAndACScanClientStopsBoth)
{
    const std::uint32_t a = activeAScanClient();
    const std::uint32_t b = activeBScanClient();

    ZENTAScan aScan(true);
    board.getAScan(a, 0, 0, &aScan, nullptr, nullptr, nullptr);
    EXPECT_EQ(0u, pulls()) << "an A-scan request never pulls while a B-scan client is active";
    EXPECT_EQ(0u, aScan.getNumberOfSamples());

    ZENTBScan bScan(true);
    board.getBScan(b, 0, &bScan, nullptr, nullptr);
    EXPECT_EQ(1u, pulls());
    ASSERT_EQ(aScans, bScan.getNumberOfAScans());
    ASSERT_EQ(samples, bScan.getNumberOfSamples());

    // The A-scan client is served from the record the B-scan client pulled.
    for (int request = 0; request < 3; ++request) {
        board.getAScan(a, 0, 9, &aScan, nullptr, nullptr, nullptr);
        ASSERT_EQ(samples, aScan.getNumberOfSamples());
        EXPECT_EQ(Samples(bScan.getSamples16()[9], bScan.getSamples16()[9] + samples),
            Samples(aScan.getSamples16(), aScan.getSamples16() + samples));
    }
    EXPECT_EQ(1u, pulls());
    board.getBScan(b, 0, &bScan, nullptr, nullptr);
    EXPECT_EQ(2u, pulls()) << "every client was served";

    // Once a C-scan client is active it leads the pulls.
    activeCScanClient();
    board.getBScan(b, 0, &bScan, nullptr, nullptr);
    board.getBScan(b, 0, &bScan, nullptr, nullptr);
    board.getAScan(a, 0, 0, &aScan, nullptr, nullptr, nullptr);
    EXPECT_EQ(2u, pulls());
    EXPECT_EQ(aScans, bScan.getNumberOfAScans()) << "the record stays and is served";
}

TEST_F(ZENTTarnelBoardLiveData, WithFreezeTheSameAScanIsServedAgainAndAgain)
{
    const std::uint32_t a = activeAScanClient();
    const Samples before = read(a, 6);
    ASSERT_EQ(1u, pulls());

    settings.set(29, 1, true); // Freeze
    acquisition().setEchoModel(&thickerPiece);
    for (int request = 0; request < 4; ++request) {
        EXPECT_EQ(before, read(a, 6));
    }
    EXPECT_EQ(1u, pulls()) << "a frozen board triggers nothing";

    settings.set(29, 1, false);
    EXPECT_NE(before, read(a, 6)) << "thawed, the next request pulls the thicker piece";
    EXPECT_EQ(2u, pulls());
}

TEST_F(ZENTTarnelBoardLiveData, StoppingTheMonitoringGivesTheHeldRecordBackBeforeTheNextPull)
{
    const std::uint32_t a = activeAScanClient();
    read(a, 0);
    ASSERT_EQ(1u, pulls());
    board.stopMonitoring();
    {
        const ZENTCriticalSectionLock lock = board.getLock();
        // Had the blocks stayed, the next pull would write over them and they
        // would never be freed.
        EXPECT_EQ(0, DC_FreeRawScanData(&board.getRawScan(), 0)) << "the record holds no data any more";
    }
    read(a, 0);
    EXPECT_EQ(2u, pulls()) << "with nothing held the next request pulls again";
}

TEST_F(ZENTTarnelBoardLiveData, WithTheExtremaFlagAClientIsServedOnlyAfterTheWholeBScan)
{
    board.accept(ZENTVQSetting(instance, 2445, 1, true)); // Extrema
    ASSERT_TRUE(board.getIsAScanExtrema());
    const std::uint32_t a = activeAScanClient();
    for (std::uint32_t k = 0; k < aScans; ++k) {
        read(a, k);
        ASSERT_EQ(1u, pulls()) << "A-scan " << k;
    }
    read(a, 0);
    EXPECT_EQ(2u, pulls()) << "served by A-scan n-1";

    // Without the flag every A-scan serves the client.
    board.accept(ZENTVQSetting(instance, 2445, 1, false));
    read(a, 5);
    EXPECT_EQ(2u, pulls()) << "A-scan 0 of the last record did not serve it";
    read(a, 5);
    EXPECT_EQ(3u, pulls());
}

// --- extraction failures ---------------------------------------------------------

TEST_F(ZENTTarnelBoardLiveData, DitchedAScanDataIsLoggedAndServedAsZerosOfTheFullLength)
{
    programGates();
    board.accept(ZENTVQSetting(instance, 23, 1, true)); // DitchAScanData
    const std::uint32_t a = activeAScanClient();
    const std::uint32_t waiting = activeAScanClient(); // keeps the record from being replaced
    read(a, 0);
    ASSERT_EQ(1u, pulls());
    {
        const ZENTCriticalSectionLock lock = board.getLock();
        ASSERT_EQ(1, DC_FreeRawScanData(&board.getRawScan(), 1)) << "only the gate data stay";
    }

    ZENTVQGates gates;
    gates.setNumberOfGates(8);
    ZENTGate* interfaceGate = nullptr;
    ASSERT_TRUE(gates.getGate(0, interfaceGate));
    ZENTAScan aScan(true);
    aScan.setNumberOfSamples(samples);
    std::fill_n(aScan.getSamples16(), samples, std::int16_t(77));
    std::int32_t shift = 5;
    {
        ZENTLogEntryCapture log;
        board.getAScan(a, 12, 3, &aScan, &gates, &shift, nullptr);
        ASSERT_EQ(1u, ZENTLogEntryCapture::entries().size());
        EXPECT_EQ(7u, ZENTLogEntryCapture::entries()[0].first);
        EXPECT_EQ(u"Attempted to getAScan index 12 that has been ditched\n", ZENTLogEntryCapture::entries()[0].second);
    }
    ASSERT_EQ(samples, aScan.getNumberOfSamples());
    EXPECT_EQ(Samples(samples, 0), Samples(aScan.getSamples16(), aScan.getSamples16() + samples));
    EXPECT_FALSE(interfaceGate->getIsValid()) << "no gate results after a failed extraction";
    EXPECT_EQ(5, shift) << "the out-values are left alone";

    // The B-scan request of the same record logs its own line.
    ZENTBScan bScan(true);
    const std::uint32_t b = activeBScanClient();
    {
        ZENTLogEntryCapture log;
        board.getBScan(b, 4, &bScan, nullptr, nullptr);
        ASSERT_EQ(1u, ZENTLogEntryCapture::entries().size());
        EXPECT_EQ(7u, ZENTLogEntryCapture::entries()[0].first);
        EXPECT_EQ(u"Attempted to get BScan index 4 that has been ditched\n", ZENTLogEntryCapture::entries()[0].second);
    }
    ASSERT_EQ(aScans, bScan.getNumberOfAScans());
    ASSERT_EQ(samples, bScan.getNumberOfSamples());
    for (std::uint32_t k = 0; k < aScans; ++k) {
        ASSERT_EQ(Samples(samples, 0), Samples(bScan.getSamples16()[k], bScan.getSamples16()[k] + samples)) << k;
    }

    board.setBScanClientSuspended(b, true);

    // Without the flag the library's text for the code is logged instead.
    board.accept(ZENTVQSetting(instance, 23, 1, false));
    {
        ZENTLogEntryCapture log;
        read(a, 3);
        ASSERT_EQ(1u, ZENTLogEntryCapture::entries().size());
        EXPECT_EQ(4u, ZENTLogEntryCapture::entries()[0].first);
        const std::string text
            = std::string("ZENTTarnelBoard SDK failure: ") + TN_GetCodeString(RawScan_AScanNoData) + "\n";
        EXPECT_EQ(std::u16string(text.begin(), text.end()), ZENTLogEntryCapture::entries()[0].second);
    }
    EXPECT_EQ(1u, pulls()) << "the waiting client was never served";

    // The failed requests served the client: once the other one is served
    // too, the next request pulls a whole record again.
    read(waiting, 0);
    EXPECT_EQ(samples, read(a, 0).size());
    EXPECT_EQ(2u, pulls());
    EXPECT_NE(Samples(samples, 0), read(a, 0));
}

// --- served data against the card -----------------------------------------------

TEST_F(ZENTTarnelBoardLiveData, TheAScanAndItsGateResultsAreTheCardsEchoesAndGateWords)
{
    programGates();
    const simboard::SimBScan expected = cardBScan();
    const std::uint32_t a = activeAScanClient();
    ZENTVQGates gates;
    gates.setNumberOfGates(8);

    for (const std::uint32_t k : { 0u, 7u, 10u, 63u }) {
        SCOPED_TRACE(k);
        ZENTAScan aScan(true);
        std::int32_t shift = 5;
        std::int32_t average = 6;
        board.getAScan(a, 0, k, &aScan, &gates, &shift, &average);
        ASSERT_EQ(samples, aScan.getNumberOfSamples());
        EXPECT_EQ(expected.samples.at(slotOf(k)), Samples(aScan.getSamples16(), aScan.getSamples16() + samples));
        EXPECT_EQ(0, shift);
        EXPECT_EQ(0, average);

        const std::vector<std::uint32_t> words = cardGateWords(expected, k);
        ASSERT_EQ(3u, words.size());
        ASSERT_NE(0, timeField(words[0])) << "the interface was found";
        ZENTGate* gate[8] = {};
        for (int g = 0; g < 8; ++g) {
            ASSERT_TRUE(gates.getGate(g, gate[g]));
        }
        struct Expected {
            int gate;
            std::uint32_t word;
            std::int32_t start;
            std::int32_t end;
            std::int32_t threshold;
            ZENTGate* trigger;
            int polarity;
        };
        const std::int32_t interfaceTime = timeField(words[0]);
        const Expected results[] = {
            { 0, words[0], 20, 100, 300, nullptr, 2 },
            // Not triggered (15): the driver's window as it is.
            { 1, words[1], 120, 250, 300, nullptr, 0 },
            // Triggered by the interface: the window follows its echo.
            { 3, words[2], 320 + interfaceTime, 400 + interfaceTime, 300, gate[0], 1 },
        };
        for (const Expected& r : results) {
            SCOPED_TRACE(r.gate);
            const ZENTGate& g = *gate[r.gate];
            EXPECT_TRUE(g.getIsValid());
            EXPECT_EQ(r.start, g.getWindowStart());
            EXPECT_EQ(r.end, g.getWindowEnd());
            EXPECT_EQ(timeField(r.word), g.getDetectedPosition());
            EXPECT_EQ(amplitudeField(r.word), g.getAmplitude());
            EXPECT_EQ(float(r.threshold) * 0.0004885198f, g.getThreshold());
            EXPECT_EQ(r.trigger, g.getTriggerGate());
            EXPECT_EQ((r.word & (1u << 29)) != 0, g.getAmplitudeFound());
            EXPECT_EQ((r.word & (1u << 28)) != 0, g.getDepthFound());
            EXPECT_EQ(r.polarity, g.getPolarity());
        }
        EXPECT_EQ(k % 2 == 0, gate[1]->getDepthFound()) << "the flaw lies under the even elements";
        EXPECT_FALSE(gate[2]->getIsValid()) << "a disabled gate has no word";
        EXPECT_FALSE(gate[4]->getIsValid());
    }
}

TEST_F(ZENTTarnelBoardLiveData, AGateEndedByAnotherTakesItsWidthFromThatGatesEcho)
{
    programGates();
    // Gate 1 ends 10 samples after the back wall that gate 3 finds.
    ZENTVQGates gates;
    gates.setNumberOfGates(8);
    ZENTGate* flawGate = nullptr;
    ZENTGate* wallGate = nullptr;
    ASSERT_TRUE(gates.getGate(1, flawGate));
    ASSERT_TRUE(gates.getGate(3, wallGate));
    flawGate->setEndByGate(wallGate);
    wallGate->setDetectedPosition(380); // from an earlier A-scan
    settings.set(2613 + 13 + 11, 1, 3u); // EndBy01: gate 3
    settings.set(2613 + 13 + 12, 39, 10); // End01: 10 samples

    ZENTAScan aScan(true);
    board.getAScan(activeAScanClient(), 0, 2, &aScan, &gates, nullptr, nullptr);
    std::array<std::uint32_t, TN_GATE_RECORD_WORDS> record {};
    ASSERT_EQ(1, TN_GetGate(card, 1, record.data()));
    EXPECT_EQ(120u, record[simboard::gateword::start]);
    // The slots are filled in gate order: gate 1 saw gate 3's echo of the
    // earlier A-scan.
    EXPECT_EQ(120u + (380u - 120u + 10u), record[simboard::gateword::end]);

    // Never narrower than 2 samples.
    wallGate->setDetectedPosition(50);
    board.getAScan(activeAScanClient(), 0, 2, &aScan, &gates, nullptr, nullptr);
    ASSERT_EQ(1, TN_GetGate(card, 1, record.data()));
    EXPECT_EQ(122u, record[simboard::gateword::end]);

    // Not while scanning, nor without an end-by gate in the settings.
    board.setScanning(true);
    wallGate->setDetectedPosition(380);
    board.getAScan(activeAScanClient(), 0, 2, &aScan, &gates, nullptr, nullptr);
    board.setScanning(false);
    settings.set(2613 + 13 + 11, 1, 8u); // EndBy01: none
    board.getAScan(activeAScanClient(), 0, 2, &aScan, &gates, nullptr, nullptr);
    ASSERT_EQ(1, TN_GetGate(card, 1, record.data()));
    EXPECT_EQ(122u, record[simboard::gateword::end]);
}

TEST_F(ZENTTarnelBoardLiveData, TheBScanIsTheCardsAndItsProfileFillsTheGapsWithTheAverage)
{
    programGates();
    board.accept(ZENTVQSetting(instance, 2508, 1, 1u)); // LockToTriggerGateIndex: the flaw gate
    const simboard::SimBScan expected = cardBScan();
    std::vector<std::int32_t> times;
    std::int64_t sum = 0;
    std::int64_t found = 0;
    for (std::uint32_t k = 0; k < aScans; ++k) {
        times.push_back(timeField(cardGateWords(expected, k).at(1)));
        sum += times.back();
        found += times.back() != 0 ? 1 : 0;
    }
    ASSERT_EQ(std::int64_t(aScans / 2), found) << "only the even elements see the flaw";
    const auto mean = std::int32_t(sum / found);

    ZENTBScan bScan(true);
    ZENTSequence<std::int32_t> profile;
    std::int32_t average = -1;
    board.getBScan(activeBScanClient(), 0, &bScan, &profile, &average);
    ASSERT_EQ(aScans, bScan.getNumberOfAScans());
    ASSERT_EQ(samples, bScan.getNumberOfSamples());
    for (std::uint32_t k = 0; k < aScans; ++k) {
        ASSERT_EQ(expected.samples.at(slotOf(k)), Samples(bScan.getSamples16()[k], bScan.getSamples16()[k] + samples))
            << k;
    }
    ASSERT_EQ(aScans, profile.getSize());
    EXPECT_EQ(mean, average);
    for (std::uint32_t k = 0; k < aScans; ++k) {
        EXPECT_EQ(times[k] != 0 ? times[k] : mean, profile[k]) << k;
    }

    // A gate that finds nothing anywhere: every entry and the average 0. A
    // longer profile keeps its length.
    programGate(1, 260, 290, 300);
    profile.setSize(100);
    board.getBScanAlongLine(activeBScanClient(), ZENTPoint2(3, 0), ZENTPoint2(3, 50), &bScan, &profile, &average);
    ASSERT_EQ(100u, profile.getSize());
    EXPECT_EQ(0, average);
    for (std::uint32_t k = 0; k < aScans; ++k) {
        EXPECT_EQ(0, profile[k]) << k;
    }
}

TEST_F(ZENTTarnelBoardLiveData, AProfileOfMoreAScansThanOneReadTakesIsTheCardsForEveryAScan)
{
    // Not a multiple of the A-scans whose gate words are read together.
    constexpr std::uint32_t many = 100;
    programGates();
    board.accept(ZENTVQSetting(instance, 2508, 1, 1u)); // LockToTriggerGateIndex: the flaw gate
    ASSERT_EQ(1, TN_SetNumberOfAScansPerBScan(card, many));
    // The flaw gate's time of flight on the card, the A-scans without one
    // given the mean of the others.
    const simboard::SimBScan made = cardBScan();
    std::vector<std::int32_t> wanted(many);
    for (std::uint32_t k = 0; k < many; ++k) {
        wanted[k] = timeField(cardGateWords(made, k).at(1));
    }
    const auto seen = std::count_if(wanted.begin(), wanted.end(), [](std::int32_t t) { return t != 0; });
    ASSERT_EQ(std::int64_t(many / 2), seen) << "only the even elements see the flaw";
    const auto mean = std::int32_t(std::accumulate(wanted.begin(), wanted.end(), std::int64_t(0)) / seen);
    std::replace(wanted.begin(), wanted.end(), 0, mean);

    ZENTBScan bScan(true);
    ZENTSequence<std::int32_t> profile;
    std::int32_t average = -1;
    board.getBScan(activeBScanClient(), 0, &bScan, &profile, &average);
    ASSERT_EQ(many, bScan.getNumberOfAScans());
    ASSERT_EQ(many, profile.getSize());
    std::vector<std::int32_t> got;
    for (std::uint32_t k = 0; k < many; ++k) {
        got.push_back(profile[k]);
        const std::int16_t* row = bScan.getSamples16()[k];
        ASSERT_EQ(made.samples.at(slotOf(k)), Samples(row, row + samples)) << k;
    }
    EXPECT_EQ(wanted, got);
    EXPECT_EQ(mean, average);
}

// --- counts and dimensions --------------------------------------------------------

TEST_F(ZENTTarnelBoardLiveData, TheScanDimensionsComeFromTheCScanSettings)
{
    ZENTBScanDataSource& bSource = board;
    EXPECT_EQ(0u, bSource.getNumberOfBScans()) << "no C-scan settings";
    EXPECT_EQ(0u, board.getNumberOfAScansPerBScan());

    settings.addCScanState();
    settings.set(2971, 26, 120u); // Length
    settings.set(2972, 27, 40u); // Height
    board.loadPingPongTables();
    ASSERT_EQ(33, board.getPingPong().getNumberOfAScansPerBScan());
    EXPECT_EQ(120u, bSource.getNumberOfBScans());
    EXPECT_EQ(33u, board.getNumberOfAScansPerBScan()) << "no position device: the probe's A-scans";
    settings.set(33, 1, 4); // Device: the 1-D test map
    EXPECT_EQ(40u, board.getNumberOfAScansPerBScan()) << "a position device: the Height";
    EXPECT_EQ(120u, board.getScanDimensionU());
    EXPECT_EQ(40u, board.getScanDimensionV());
}

TEST_F(ZENTTarnelBoardLiveData, AFailingTriggerThrowsAndLeavesNoDataReady)
{
    const std::uint32_t a = activeAScanClient();
    read(a, 0);
    ASSERT_TRUE(board.getIsRawScanDataReady());
    zenttn::setFailure("TN_SetForceBScanTrigger", 0x10099, "trigger refused");
    ZENTAScan aScan(true);
    EXPECT_ZENT_THROW(
        board.getAScan(a, 0, 0, &aScan, nullptr, nullptr, nullptr), ZENTExceptionTarnelBoardTNApiCallFail);
    EXPECT_FALSE(board.getIsRawScanDataReady()) << "the old record's data went back before the trigger";
    EXPECT_EQ(0u, board.getNumberOfCScans());
    // The lock was given back and the next request pulls.
    EXPECT_EQ(samples, read(a, 0).size());
    EXPECT_TRUE(board.getIsRawScanDataReady());
}

} // namespace
