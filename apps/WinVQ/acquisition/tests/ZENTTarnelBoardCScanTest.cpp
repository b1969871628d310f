// The board as a C-scan source over a simulated card, through the real data
// collection and raw scan libraries, the 1-D test position map and the real
// data store behind the generic listener: the operation lists, the live
// column and its values, the client rounds, the max-peak test, the "points"
// stop mode, the kept A-scans and gate words, the gate C-scans at the end
// of a scan and a driver failure during a scan.
#include "BoardInstanceTestSupport.h"
#include "BoardTestSupport.h"

#include "ZENTAScan.h"
#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTCScanDataSink.h"
#include "ZENTGenericDataSourceListener.h"
#include "ZENTPoint2.h"
#include "ZENTRect2.h"
#include "ZENTSize2.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTestThrow.h"
#include "ZENTVQBScanUVIndicesMap.h"
#include "ZENTVQGenericDataStore.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The card is addressed with 1 and the settings with instance 53, two separate numbers that must
// not be swapped in the calls below.
constexpr std::int32_t card = 1;
constexpr std::int32_t instance = 53;
constexpr std::uint32_t samples = 512;
constexpr std::uint32_t aScans = 64; // the set-up's A-scans per B-scan
// Value of a C-scan cell after prepareCScanImage has remade the image, so a cell still holding it
// has not been filled.
constexpr std::int32_t emptyCell = 0x7FFFFFF1;

// Interface, flaw echoes under the even elements (one sample further per
// element) and back wall; `strength` scales every echo.
std::vector<simboard::SimEcho> piece(std::uint32_t element, std::int32_t strength, std::int32_t shift)
{
    // Positions and amplitudes are computed in integers. Element 2 at strength 50 and shift 7
    // gives echoes at 47 with 900, at 407 with 600 and, being even, a flaw at 159 with 520 * 50 /
    // 100 = 260.
    std::vector<simboard::SimEcho> echoes { { 40 + shift, 1800 * strength / 100 },
        { 400 + shift, 1200 * strength / 100 } };
    if (element % 2 == 0) {
        echoes.push_back({ std::int32_t(150 + element) + shift, (500 + 10 * std::int32_t(element)) * strength / 100 });
    }
    return echoes;
}

std::int32_t timeField(std::uint32_t word)
{
    // Extends the sign of the low 15 bits: flipping bit 14 and subtracting 0x4000 turns 0x7FFF
    // into 0x3FFF - 0x4000 = -1 and leaves 5 as 5.
    return std::int32_t((word & 0x7FFFu) ^ 0x4000u) - 0x4000;
}

std::int32_t amplitudeMagnitude(std::uint32_t word)
{
    // The amplitude is a signed 12-bit field in bits 16 to 27. Its sign is extended the same way
    // before it is dropped, so 0xFFF is -1 and yields 1, and 0x800 is -2048 and yields 2048.
    return std::abs(std::int32_t(((word >> 16) & 0xFFFu) ^ 0x800u) - 0x800);
}

bool amplitudeValid(std::uint32_t word)
{
    // Bit 29 belongs to the amplitude field and bit 28 to the time field. They are separate, so a
    // word can carry one without the other, and the live column counts a field with its bit off as
    // 0.
    return (word & (1u << 29)) != 0;
}

bool timeValid(std::uint32_t word)
{
    return (word & (1u << 28)) != 0;
}

std::int32_t depth(std::int64_t samplesOfTime, std::uint32_t multiplier, std::uint32_t shift)
{
    // The product is formed in 64 bits because it can exceed 32 before the shift brings it down.
    // With multiplier 3 and shift 2, ten samples give 30 >> 2 = 7.
    return std::int32_t((samplesOfTime * std::int64_t(multiplier)) >> shift);
}

// The store's C-scans, except that the indices in `missing` have none (as
// a sink that keeps only some of a scan's C-scans).
class SomeCScansSink : public ZENTCScanDataSink {
public:
    // Keeps a reference to the store, which must live longer than this sink. The indices are those
    // the end of a scan counts: two per enabled gate, amplitude first.
    SomeCScansSink(ZENTCScanDataSink& store, std::vector<std::uint32_t> missing)
        : m_store(store)
        , m_missing(std::move(missing))
    {
    }
    void getCScanForWriting(const ZENTCScanParameter& parameter, ZENTCScan** cScan) override
    {
        m_store.getCScanForWriting(parameter, cScan);
    }
    void getCScanForWritingByIndex(std::uint32_t index, ZENTCScan** cScan) override
    {
        // A missing C-scan is reported as a null pointer and not as an error, so the board has to
        // check the pointer before it writes. Other indices, and the remaining methods, go
        // straight to the store.
        if (std::find(m_missing.begin(), m_missing.end(), index) != m_missing.end()) {
            *cScan = nullptr;
            return;
        }
        m_store.getCScanForWritingByIndex(index, cScan);
    }
    void putCScan(std::uint32_t index, const ZENTCScan& cScan) override { m_store.putCScan(index, cScan); }
    void putSampleOfAllCScans(std::uint32_t u, std::uint32_t v, const std::int32_t* values) override
    {
        m_store.putSampleOfAllCScans(u, v, values);
    }
    void allocateCScan(std::uint32_t index, std::uint32_t uCapacity, std::uint32_t vCapacity) override
    {
        m_store.allocateCScan(index, uCapacity, vCapacity);
    }
    std::uint32_t getCScanNumberOfUSamples(std::uint32_t index) override
    {
        return m_store.getCScanNumberOfUSamples(index);
    }
    std::uint32_t getCScanNumberOfBScans(std::uint32_t index) override { return m_store.getCScanNumberOfBScans(index); }
    Requirements getRequirements() const override { return m_store.getRequirements(); }
    std::uint32_t getNumberOfBScans() override { return m_store.getNumberOfBScans(); }
    std::uint32_t getNumberOfAScansPerBScan() override { return m_store.getNumberOfAScansPerBScan(); }

private:
    ZENTCScanDataSink& m_store;
    std::vector<std::uint32_t> m_missing;
};

// Joins the simulated card, the board, the listener and one data store serving as sink for
// A-scans, B-scans and C-scans. A test calls setUpBoard, then gate, then adds clients, and then
// starts a scan. Settings a test wants different, such as Length, are changed before setUpBoard.
class ZENTTarnelBoardCScan : public BoardTest::Fixture {
protected:
    void SetUp() override
    {
        BoardTest::Fixture::SetUp();
        // Drops message boxes left by earlier tests, so that a test that counts boxes sees its
        // own.
        outside::win::headless::takeMessageBoxRecords();
        settings.setProbe(aScans);
        settings.addCScanState();
        settings.set(2971, 26, 40u); // Length, U cells
        // Length and Height agree with the store's 40 B-scans of 64 A-scans, so a cell (u, v) of a
        // C-scan names B-scan u and A-scan v of the store.
        settings.set(2972, 27, aScans); // Height, V cells
        board.setCardIndex(card);
        board.setInstanceIndex(instance);
        store.setNumberOfSamplesPerAScan(samples);
        store.setNumberOfAScansPerBScan(aScans);
        store.setNumberOfBScans(40);
        // The store takes its memory from the board, which has to be set before allocate() and
        // ties the life of the store's data to the board.
        store.setMemoryManager(&board.getMemoryManager());
        store.allocate();
        // A B-scan at every column takes the scan's A-scans.
        for (std::uint32_t u = 0; u < 40; ++u) {
            ZENTBScan* bScan = nullptr;
            store.getBScanForWriting(u, &bScan);
        }
        listener.setAScanDataSink(&store);
        listener.setBScanDataSink(&store);
        listener.setCScanDataSink(&store);
        static_cast<ZENTGenericDataSource&>(board).setListener(&listener);
    }

    void TearDown() override
    {
        board.shutDown();
        posted();
        // Has to happen here and not be left to the destructors. The members are destroyed in
        // reverse order, so the board and its memory manager go before the store, which would then
        // still hold memory taken from that manager.
        store.releaseAll();
        BoardTest::Fixture::TearDown();
    }

    // The board's set-up under a stop mode, the Range, the velocity for the
    // depth multiplier and the echoes.
    void setUpBoard(const char* stopMode = "none")
    {
        // Lasts until this method returns, so the stop mode must be read by the calls made here
        // and is gone when the scan starts.
        const BoardTest::ScopedINIValue stop("CScan", "StopMode", stopMode);
        board.setUp();
        // Without noise each B-scan has the same gate words, which is what lets words() give the
        // expected values for records downloaded earlier.
        acquisition().setNoise(0);
        setEchoes(100, 0);
        board.accept(ZENTVQSetting(instance, 173, 6, samples)); // Range
        // Depths are computed from the velocity; the check below makes sure that it led to a
        // multiplier other than 0, since otherwise the expected depths would be 0 as well.
        board.accept(ZENTVQSetting(instance, 174, 9, 6250.0)); // DefaultMaterialVelocity
        ASSERT_EQ(samples, board.getNumberOfSamples());
        ASSERT_NE(0u, board.getDepthMultiplier());
        zenttn::clearCallLog();
    }

    static simboard::SimBoardAcquisition& acquisition() { return zenttn::getCard(card)->getAcquisition(); }
    static void setEchoes(std::int32_t strength, std::int32_t shift)
    {
        // Captures strength and shift by value, because the card calls the model long after this
        // method has returned. The second argument is ignored, so the echoes do not change from
        // one B-scan to the next.
        acquisition().setEchoModel(
            [=](std::uint32_t element, std::int64_t) { return piece(element, strength, shift); });
    }

    // Gate g on the board and the card, with its velocity and trigger gate
    // (8: none) as settings.
    void gate(std::uint32_t g, std::uint32_t start, std::uint32_t end, std::uint32_t trigger = 8)
    {
        // The card gets its own constant for no trigger gate, while the setting further down
        // expresses the same with 8.
        programCardGate(board, card, instance, g, start, end, 300, trigger == 8 ? TN_NO_TRIGGER_GATE : trigger);
        // Each gate has a block of 13 setting numbers. Gate 2 starts at 2639, with its velocity at
        // 2640 and its trigger at 2641; the first number of a block switches the gate on or off.
        const std::int32_t first = 2613 + 13 * std::int32_t(g);
        board.applyGateSetting(ZENTVQSetting(instance, first + 1, 9, 6250.0)); // Velocity
        board.applyGateSetting(ZENTVQSetting(instance, first + 2, 1, trigger)); // TriggeredByIndex
    }

    std::uint32_t cScanClient()
    {
        const std::uint32_t handle = static_cast<ZENTCScanDataSource&>(board).addClient();
        // The handle comes back already active, so callers can request at once. A test that
        // removes a client suspends it again first.
        board.setCScanClientSuspended(handle, false);
        return handle;
    }

    // The 1-D test map and a scan started as the scan state does it.
    void startScan()
    {
        settings.set(33, 1, 4u); // Device
        // The device is stored in the settings and also told to the board, which then has to have
        // a position map before the scan begins.
        board.accept(ZENTVQSetting(instance, 33, 1, 4u));
        ASSERT_NE(nullptr, board.getPositionMap());
        // Value 2 starts a scan, and the tests send 7 to stop one. An ASSERT in a helper leaves
        // just the helper, so the test itself goes on after a failure here.
        board.accept(ZENTVQSetting(instance, 2965, 1, 2u)); // CScanState
        ASSERT_TRUE(board.getIsScanning());
    }

    // A B-scan triggered and requested at a time until the map's length ends
    // the scan (twelve at most).
    void scanToTheEnd(std::uint32_t client)
    {
        ZENTCScan cScan(ZENTCScanParameter(0, 0, 0, 0));
        // The limit keeps a scan that fails to end from looping for good; the caller's check of
        // getIsScanning then reports it. With a Length of 4 fewer rounds are enough, counting the
        // first request, which downloads nothing, and one more to keep the last column.
        for (int k = 0; k < 12 && board.getIsScanning(); ++k) {
            acquisition().forceTrigger();
            request(client, ZENTCScanParameter(0, 0, 0, 0), cScan);
        }
    }

    std::uint32_t request(std::uint32_t client, const ZENTCScanParameter& parameter, ZENTCScan& cScan)
    {
        std::uint32_t count = 0;
        // The count tells how many entries of changes this request filled. The sequence is shared
        // by the requests of a test, and entries the request does not fill keep their earlier
        // content.
        board.getCScan(client, parameter, &cScan, 0, &changes, &count);
        return count;
    }

    // The column the map placed the newest B-scan at: it moves with every
    // download (one B-scan per forced trigger).
    std::int32_t mapColumn() const { return board.getPositionMap()->getProbeRectangle().getPoint().getX(); }

    // Whether a request downloaded a record (one B-scan triggered before).
    bool downloads(std::uint32_t client, ZENTCScan& cScan)
    {
        // Triggering first makes sure a B-scan is waiting. If the column does not move, the
        // request chose not to download, and lack of data cannot be the cause.
        acquisition().forceTrigger();
        // Taken before the request, since it is the download inside getCScan that moves the map.
        const std::int32_t before = mapColumn();
        request(client, ZENTCScanParameter(0, 0, 0, 0), cScan);
        return mapColumn() != before;
    }

    // The settings posted since the last look with index (all for -1).
    std::vector<ZENTVQSetting> posted(std::int32_t index = -1) { return postedSettings.take(index); }

    // The card's gate words of A-scan a (the same in every B-scan).
    static std::vector<std::uint32_t> words(std::uint32_t a) { return cardGateWords(card, cardBScan(card), a); }

    BoardTest::PostedSettings postedSettings;
    BoardInstance settings { instance };
    ZENTVQGenericDataStore store;
    ZENTGenericDataSourceListener listener;
    ::ZENTTarnelBoard board;
    ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair> changes;
};

// --- operation lists ---------------------------------------------------------------

TEST_F(ZENTTarnelBoardCScan, OperationListsNameTheGateTheReferenceAndTheOperation)
{
    setUpBoard();
    struct Case {
        ZENTCScanParameter parameter;
        std::array<std::int32_t, 4> list;
    };
    // The codes are 258 + 2 g for the time of gate g and one more for its amplitude: gate 2
    // amplitude gives 263, gate 7 time 272. A relative parameter adds the code of the reference
    // gate and the operation, 2 for a ratio and 1 for a difference. The list ends with -1.
    const Case cases[] = {
        { ZENTCScanParameter(2, 0, 0, 1), { 263, 259, 2, -1 } }, // amplitude ratio
        { ZENTCScanParameter(1, 1, 0, 1), { 260, 258, 1, -1 } }, // time difference
        { ZENTCScanParameter(3, 0, 5, 0), { 265, -1, 77, 77 } },
        { ZENTCScanParameter(7, 1, 0, 0), { 272, -1, 77, 77 } },
    };
    for (const Case& c : cases) {
        // Prefilled with 77, so that entries behind the closing -1 can be seen to stay untouched.
        std::array<std::int32_t, 4> list { 77, 77, 77, 77 };
        board.buildCScanOperationList(list.data(), c.parameter);
        EXPECT_EQ(c.list, list);
    }

    for (const ZENTCScanParameter& invalid : { ZENTCScanParameter(0, -1, 0, 1), ZENTCScanParameter(0, 2, 0, 1),
             ZENTCScanParameter(0, 0, 0, 2), ZENTCScanParameter(0, 0, 0, -1) }) {
        ZENTCScan cScan(ZENTCScanParameter(0, 0, 0, 0));
        // A request outside a scan by a new client downloads a record, which makes the flag below
        // true. Without this step the final check would hold even if the failing call left the
        // flag alone.
        board.getCScan(cScanClient(), ZENTCScanParameter(0, 0, 0, 0), &cScan, 0, nullptr, nullptr);
        ASSERT_TRUE(board.getIsRawScanDataReady());
        std::array<std::int32_t, 4> list {};
        EXPECT_ZENT_THROW(board.buildCScanOperationList(list.data(), invalid), ZENTExceptionCScanParameterInvalidType);
        EXPECT_FALSE(board.getIsRawScanDataReady()) << "the next request downloads again";
    }
}

// --- the live column ---------------------------------------------------------------

TEST_F(ZENTTarnelBoardCScan, TheLiveColumnHoldsEachAScansValueInItsUnits)
{
    setUpBoard();
    gate(0, 20, 100);
    gate(1, 120, 250);
    gate(2, 320, 420);
    const std::uint32_t client = cScanClient();
    const std::uint32_t multiplier = board.getDepthMultiplier();
    const std::uint32_t shift = board.getDepthShift();

    struct Case {
        ZENTCScanParameter parameter;
        std::uint32_t fractionBits;
        // The expected value is worked out from the card's own gate words, independently of the
        // board's decoding, and receives the depth multiplier and shift because they are known
        // just after the set-up.
        std::int32_t (*expected)(const std::vector<std::uint32_t>& w, std::uint32_t multiplier, std::uint32_t shift);
    };
    const Case cases[] = {
        { ZENTCScanParameter(1, 0, 0, 0), 11,
            [](const std::vector<std::uint32_t>& w, std::uint32_t, std::uint32_t) {
                return amplitudeValid(w[1]) ? amplitudeMagnitude(w[1]) : 0;
            } },
        { ZENTCScanParameter(2, 1, 0, 0), 19,
            [](const std::vector<std::uint32_t>& w, std::uint32_t m, std::uint32_t s) {
                return depth(timeValid(w[2]) ? timeField(w[2]) : 0, m, s);
            } },
        // Gate 2 against gate 0: the ratio with 11 fraction bits.
        { ZENTCScanParameter(2, 0, 0, 1), 11,
            [](const std::vector<std::uint32_t>& w, std::uint32_t, std::uint32_t) {
                const std::int64_t a2
                    = amplitudeValid(w[2]) ? std::int32_t(((w[2] >> 16) & 0xFFFu) ^ 0x800u) - 0x800 : 0;
                const std::int64_t a0
                    = amplitudeValid(w[0]) ? std::int32_t(((w[0] >> 16) & 0xFFFu) ^ 0x800u) - 0x800 : 0;
                // Multiplying by 32768 gives 15 fraction bits and the shift by 4 leaves 11, so
                // equal amplitudes give 2048 and half the amplitude gives 1024. A missing
                // amplitude on either side gives 0, which also avoids dividing by zero.
                return a2 == 0 || a0 == 0 ? 0 : std::abs(std::int32_t((a2 * 32768) / a0) >> 4);
            } },
        // Gate 1 less gate 0, as a depth.
        { ZENTCScanParameter(1, 1, 0, 1), 19,
            [](const std::vector<std::uint32_t>& w, std::uint32_t m, std::uint32_t s) {
                const std::int32_t t1 = timeValid(w[1]) ? timeField(w[1]) : 0;
                const std::int32_t t0 = timeValid(w[0]) ? timeField(w[0]) : 0;
                // The difference is formed in samples and converted once. If either gate has no
                // time the result is 0 and not the depth of the other gate.
                return t1 == 0 || t0 == 0 ? 0 : depth(t1 - t0, m, s);
            } },
    };
    for (const Case& c : cases) {
        ZENTCScan cScan(ZENTCScanParameter(0, 0, 0, 0));
        board.getCScan(client, c.parameter, &cScan, 0, nullptr, nullptr);
        ASSERT_EQ(1u, cScan.getNumberOfUSamples());
        ASSERT_EQ(aScans, cScan.getNumberOfVSamples());
        EXPECT_EQ(c.parameter, cScan.getCScanParameter());
        EXPECT_EQ(c.fractionBits, cScan.getNumberOfFractionBits());
        std::uint32_t nonZero = 0;
        for (std::uint32_t a = 0; a < aScans; ++a) {
            const std::int32_t expected = c.expected(words(a), multiplier, shift);
            EXPECT_EQ(expected, cScan.getSample(0, a)) << "A-scan " << a;
            nonZero += expected != 0 ? 1 : 0;
        }
        // Flaw echoes exist under even elements, so the two cases for gate 1 can be 0 for half of
        // the A-scans. Requiring the other half keeps the comparison from passing on zeros alone.
        EXPECT_GE(nonZero, aScans / 2) << "the echoes give values";
    }
    // The ratio of an echo against a stronger one lies between 0 and 1.0.
    ZENTCScan ratio(ZENTCScanParameter(0, 0, 0, 0));
    board.getCScan(client, ZENTCScanParameter(2, 0, 0, 1), &ratio, 0, nullptr, nullptr);
    // The back wall echo of 1200 in gate 2 is set against the interface echo of 1800 in gate 0, so
    // the ratio must lie below 2048, which stands for 1.0.
    EXPECT_GT(2048, ratio.getSample(0, 0));
    EXPECT_LT(0, ratio.getSample(0, 0));
}

TEST_F(ZENTTarnelBoardCScan, AMatchingCScanIsNotClearedAndAnotherIsRemade)
{
    setUpBoard();
    gate(0, 20, 100);
    const ZENTCScanParameter amplitude(0, 0, 0, 0);
    ZENTCScan cScan(amplitude);
    board.getCScan(cScanClient(), amplitude, &cScan, 0, nullptr, nullptr);
    ASSERT_TRUE(board.getIsRawScanDataReady());
    // A mark that no echo put there. It survives if the image is left alone and turns into the
    // empty value if the image is remade.
    cScan.setSample(0, 5, 1234);

    board.prepareCScanImage(amplitude, &cScan, true);
    EXPECT_EQ(1234, cScan.getSample(0, 5));
    EXPECT_TRUE(board.getIsRawScanDataReady()) << "the record stays";

    // Changing just the metric makes the image unsuitable: its cells are cleared, it gets the 19
    // fraction bits of a depth, and the held record is dropped.
    board.prepareCScanImage(ZENTCScanParameter(0, 1, 0, 0), &cScan, true);
    EXPECT_EQ(emptyCell, cScan.getSample(0, 5));
    EXPECT_EQ(19u, cScan.getNumberOfFractionBits());
    EXPECT_FALSE(board.getIsRawScanDataReady()) << "the next pull downloads afresh";

    // The scan image: Length x Height.
    board.prepareCScanImage(amplitude, &cScan, false);
    EXPECT_EQ(40u, cScan.getNumberOfUSamples());
    EXPECT_EQ(aScans, cScan.getNumberOfVSamples());
    EXPECT_EQ(emptyCell, cScan.getSample(39, 63));
}

// --- client rounds -------------------------------------------------------------------

TEST_F(ZENTTarnelBoardCScan, OnlyTheFirstClientOfARoundDownloads)
{
    setUpBoard();
    gate(0, 20, 100);
    const std::uint32_t a = cScanClient();
    const std::uint32_t b = cScanClient();
    startScan();
    // Nobody leads until a client asks out of turn. The requests that follow show how the board
    // learns the order in which its clients ask.
    EXPECT_EQ(::ZENTTarnelBoard::noCScanClient, board.getCScanLeader());
    ZENTCScan first(ZENTCScanParameter(0, 0, 0, 0));
    ZENTCScan second(ZENTCScanParameter(0, 0, 0, 0));

    EXPECT_FALSE(downloads(a, first)) << "the first request of a scan never downloads";
    EXPECT_FALSE(downloads(b, second));
    EXPECT_TRUE(downloads(a, first)) << "a asks out of turn and leads";
    EXPECT_EQ(a, board.getCScanLeader());
    // The learnt order is kept from round to round: b asks in its turn and shares the record, and
    // a, being first again, fetches the next one. So the order still lists b after a has opened
    // another round.
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(downloads(b, second)) << round;
        EXPECT_TRUE(downloads(a, first)) << round;
    }
    EXPECT_EQ((std::vector<std::uint32_t> { a, b }), board.getCScanCallOrder());
    // b asks twice in a row: it leads a new round.
    EXPECT_FALSE(downloads(b, second));
    EXPECT_TRUE(downloads(b, second));
    EXPECT_EQ(b, board.getCScanLeader());
    EXPECT_EQ(std::vector<std::uint32_t> { b }, board.getCScanCallOrder());
    // Now a is the one that follows: it joins b's round and is served from the record b
    // downloaded.
    EXPECT_FALSE(downloads(a, first));
    EXPECT_TRUE(downloads(b, second));

    // A new scan starts a new round.
    board.accept(ZENTVQSetting(instance, 2965, 1, 7u));
    ASSERT_FALSE(board.getIsScanning());
    // Sent directly and not through startScan, as the map from the first start is still in place.
    board.accept(ZENTVQSetting(instance, 2965, 1, 2u));
    EXPECT_EQ(::ZENTTarnelBoard::noCScanClient, board.getCScanLeader());
    EXPECT_TRUE(board.getCScanCallOrder().empty());
    EXPECT_FALSE(downloads(b, second));
}

// --- mapped fills and the max-peak test ----------------------------------------------

TEST_F(ZENTTarnelBoardCScan, WithMaxPeakAWeakerVisitLeavesTheCellAndAnEqualOneOverwrites)
{
    setUpBoard();
    gate(0, 20, 100);
    // With this setting a cell takes an echo that is at least as strong as the one stored;
    // otherwise the latest echo would win.
    board.accept(ZENTVQSetting(instance, 2976, 1, true)); // MaxPeakOverwrite
    ASSERT_FALSE(board.getIsOverwriteAlways());
    // Two clients let the test separate two steps: a request by the leader keeps the held record
    // and downloads another, and one by the reader evaluates the held record without moving on.
    const std::uint32_t leader = cScanClient();
    const std::uint32_t reader = cScanClient();
    startScan();
    const ZENTCScanParameter timeOfGate0(0, 1, 0, 0);
    ZENTCScan cScan(timeOfGate0);
    ZENTCScan readerScan(timeOfGate0);
    // The first request of a scan downloads nothing; it is made here so that the next one does.
    request(leader, timeOfGate0, cScan);

    // The strong record fills column 0.
    acquisition().forceTrigger();
    // The return value is the number of changed cells, one per A-scan, and entry a of changes
    // belongs to cell (0, a).
    ASSERT_EQ(aScans, request(leader, timeOfGate0, cScan)) << "one B-scan: column 0";
    const std::int32_t strongTime = cScan.getSample(0, 3);
    ASSERT_NE(emptyCell, strongTime);
    EXPECT_EQ(0, changes[3].coordinate.getX());
    EXPECT_EQ(3, changes[3].coordinate.getY());
    EXPECT_EQ(strongTime, changes[3].sample);

    // Every A-scan of the next records goes to column 0 again.
    auto toColumn0 = [&] {
        ZENTVQBScanUVIndicesMap& map = *board.getPositionMap();
        for (std::uint32_t i = 0; i < map.getNumberOfUVIndices(); ++i) {
            map.getUVIndex(i).uIndex = 0;
        }
    };
    // The held record is stored at the following download, so the redirection has to be in place
    // before that request.
    toColumn0();
    // A weaker and later echo: the held strong record is kept first.
    setEchoes(50, 7);
    acquisition().forceTrigger();
    request(leader, timeOfGate0, cScan);
    // Just the strong record has been stored so far, in column 0. The weak one has been downloaded
    // and is held.
    EXPECT_EQ(aScans, board.getFilledCellCount());
    ZENTAScan kept(true);
    const std::uint32_t storeClient = store.addAScanClient();
    store.getAScan(storeClient, 0, 3, &kept, nullptr, nullptr, nullptr);
    // A copy, since kept is read again further down and its samples are then replaced.
    const std::vector<std::int16_t> strongSamples(kept.getSamples16(), kept.getSamples16() + samples);
    toColumn0();
    // A mark to show that the request writes no entry; the count of 0 alone would not tell.
    changes[0].sample = -1;
    EXPECT_EQ(0u, request(reader, timeOfGate0, readerScan)) << "no cell takes the weaker echo";
    EXPECT_EQ(-1, changes[0].sample) << "no change entry";
    // The reader's image is its own and has not been filled before, so the refused echo leaves the
    // cell empty and does not copy in the stored value.
    EXPECT_EQ(emptyCell, readerScan.getSample(0, 3));
    // This download makes the board store the weak record, where the peak test must refuse its
    // A-scans as well and not just its C-scan values.
    request(leader, timeOfGate0, cScan);
    store.getAScan(storeClient, 0, 3, &kept, nullptr, nullptr, nullptr);
    EXPECT_EQ(strongSamples, std::vector<std::int16_t>(kept.getSamples16(), kept.getSamples16() + samples))
        << "the A-scan of the cell stays";
    EXPECT_EQ(strongTime, cScan.getSample(0, 3));

    // As strong as the first, later: it overwrites.
    setEchoes(100, 7);
    acquisition().forceTrigger();
    request(leader, timeOfGate0, cScan);
    // The repeated strong record is now held; it goes to column 0 like the others and meets a
    // stored peak of the same size there.
    toColumn0();
    EXPECT_EQ(aScans, request(reader, timeOfGate0, readerScan));
    EXPECT_EQ(0, changes[3].coordinate.getX());
    // The echo lies 7 samples later, so a larger time shows that the new record, and not the old
    // value, is in the cell.
    EXPECT_LT(strongTime, readerScan.getSample(0, 3));
    EXPECT_EQ(readerScan.getSample(0, 3), changes[3].sample);
    store.removeAScanClient(storeClient);
}

TEST_F(ZENTTarnelBoardCScan, AnAScanWhoseGateWordsCannotBeReadLeavesItsCellAndTheOthersAreKept)
{
    setUpBoard();
    gate(0, 20, 100);
    gate(2, 100, 300);
    // Both modes are run because the word that cannot be read is needed in different ways: one
    // stores it as it comes, the other has to compare its peak first.
    for (const bool maxPeak : { false, true }) {
        SCOPED_TRACE(maxPeak ? "max-peak" : "overwrite always");
        board.accept(ZENTVQSetting(instance, 2976, 1, maxPeak)); // MaxPeakOverwrite
        ASSERT_EQ(maxPeak, !board.getIsOverwriteAlways());
        const std::uint32_t client = cScanClient();
        startScan();
        const ZENTCScanParameter amplitudeOfGate0(0, 0, 0, 0);
        ZENTCScan cScan(amplitudeOfGate0);
        request(client, amplitudeOfGate0, cScan);
        acquisition().forceTrigger();
        ASSERT_EQ(aScans, request(client, amplitudeOfGate0, cScan)) << "column 0 held";
        // The held record's last A-scan now has its gate words past the end
        // of the B-scan's gate body; the others read as before.
        RawScan& record = board.getRawScan();
        // Offsets are kept per slot, so the A-scan's slot has to be looked up before its offset
        // can be replaced. Changing the entry for the last A-scan leaves the 63 others readable.
        record.internal->gateOffsetPerSlot[record.internal->slotOfAScan[aScans - 1]] = 0x7FFFFFF0u;
        acquisition().forceTrigger();
        request(client, amplitudeOfGate0, cScan); // keeps the held record
        // The count covers 63 of the 64 cells: the A-scan that fails is passed over, without
        // ending the loop or the scan.
        EXPECT_EQ(aScans - 1, board.getFilledCellCount());
        const ZENTTarnelBoardGatedRawDataStore& kept = board.getGatedRawDataStore();
        // Samples from the start and the middle and, with 62, the direct neighbour of the A-scan
        // that fails.
        for (const std::uint32_t a : { 0u, 1u, 31u, aScans - 2 }) {
            const std::vector<std::uint32_t> w = words(a);
            EXPECT_EQ(w[0], kept.getWord(0, a, 0)) << "A-scan " << a;
            // Words are packed by enabled gate, so index 1 is gate 2 here.
            EXPECT_EQ(w[1], kept.getWord(0, a, 1)) << "A-scan " << a;
        }
        EXPECT_EQ(0u, kept.getWord(0, aScans - 1, 0)) << "never written";
        EXPECT_EQ(0u, kept.getWord(0, aScans - 1, 1)) << "never written";
        // Ends the scan and removes the client, so the second mode starts with an empty store and
        // a client of its own.
        board.accept(ZENTVQSetting(instance, 2965, 1, 7u)); // CScanState: stop
        board.setCScanClientSuspended(client, true);
        board.removeCScanClient(client);
    }
}

// --- stop modes ----------------------------------------------------------------------

TEST_F(ZENTTarnelBoardCScan, StopModePointsAsksForTheEndOnceWhenTheLastCellIsStored)
{
    // Gives 3 x 64 = 192 cells to fill. It stands before setUpBoard so that the board sees the
    // shorter length.
    settings.set(2971, 26, 3u); // Length
    setUpBoard("points");
    gate(0, 20, 100);
    const std::uint32_t client = cScanClient();
    startScan();
    // Discards what the set-up and the start posted, so that the later looks contain just what the
    // requests cause.
    posted();
    ZENTCScan cScan(ZENTCScanParameter(0, 0, 0, 0));
    request(client, ZENTCScanParameter(0, 0, 0, 0), cScan);
    // Each record holds one B-scan, kept by the next download.
    for (std::uint32_t column = 0; column < 3; ++column) {
        acquisition().forceTrigger();
        request(client, ZENTCScanParameter(0, 0, 0, 0), cScan);
        // A record is stored one download late: after the download for column 0 the count is 0,
        // then 64, then 128. The end must therefore not be asked for inside this loop, even though
        // the third column is already held.
        EXPECT_EQ(column * aScans, board.getFilledCellCount());
        EXPECT_TRUE(posted(3216).empty());
    }
    acquisition().forceTrigger();
    request(client, ZENTCScanParameter(0, 0, 0, 0), cScan); // the last column kept
    EXPECT_EQ(3 * aScans, board.getFilledCellCount());
    const auto asked = posted(3216);
    // Filling the last of the 192 cells asks once through setting 3216. The scan is not ended on
    // the spot, so further downloads may follow.
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(instance, asked[0].getInstanceIndex());
    EXPECT_EQ(28, asked[0].getUnit());
    EXPECT_TRUE(asked[0].getBool());
    // Nothing more is asked while the scan winds down.
    for (int more = 0; more < 3 && board.getIsScanning(); ++more) {
        acquisition().forceTrigger();
        request(client, ZENTCScanParameter(0, 0, 0, 0), cScan);
    }
    EXPECT_EQ(3 * aScans, board.getFilledCellCount());
    EXPECT_TRUE(posted(3216).empty());
}

TEST_F(ZENTTarnelBoardCScan, StopModeLengthEndsAtTheLastColumnUnlessCalibrating)
{
    setUpBoard("length");
    gate(0, 20, 100);
    const std::uint32_t client = cScanClient();
    ZENTCScan cScan(ZENTCScanParameter(0, 0, 0, 0));
    // No position device: the client's own probe rectangle counts.
    for (const bool calibrating : { true, false }) {
        SCOPED_TRACE(calibrating ? "calibrating" : "scanning");
        board.accept(ZENTVQSetting(instance, 14, 1, calibrating)); // CalibrateEncoder
        board.accept(ZENTVQSetting(instance, 2965, 1, 2u));
        ASSERT_TRUE(board.getIsScanning());
        // The rectangle's column is the position the length test looks at, since no device was set
        // and startScan was not used. Column 38 is the last but one.
        cScan.setProbeRectangle(ZENTRect2(ZENTPoint2(38, 0), ZENTSize2(1, 1)));
        request(client, ZENTCScanParameter(0, 0, 0, 0), cScan);
        acquisition().forceTrigger();
        request(client, ZENTCScanParameter(0, 0, 0, 0), cScan);
        ASSERT_TRUE(board.getIsRawScanDataReady());
        EXPECT_TRUE(board.getIsScanning()) << "column 38 of 40";
        // Column 39 is the last of 40, so the download for this position ends the scan unless the
        // encoder is being calibrated.
        cScan.setProbeRectangle(ZENTRect2(ZENTPoint2(39, 0), ZENTSize2(1, 1)));
        acquisition().forceTrigger();
        request(client, ZENTCScanParameter(0, 0, 0, 0), cScan);
        EXPECT_EQ(calibrating, board.getIsScanning());
        if (calibrating) {
            board.accept(ZENTVQSetting(instance, 2965, 1, 7u));
        }
    }
}

// --- the end of a scan ---------------------------------------------------------------

TEST_F(ZENTTarnelBoardCScan, AtTheEndEveryEnabledGateGivesAnAmplitudeAndATimeCScan)
{
    settings.set(2971, 26, 4u); // Length
    setUpBoard();
    gate(0, 20, 100);
    gate(1, 120, 250);
    // Gate 1 is set up and then switched off below, so gate 2 keeps a trigger that gives no words.
    // Gates 0, 2 and 5 remain, which also leaves gaps in the numbering.
    gate(2, 320, 420, 1); // triggered by gate 1, which is off below
    gate(5, 320, 420, 0); // triggered by the interface
    board.applyGateSetting(ZENTVQSetting(instance, 2613 + 13, 1, false));
    ASSERT_EQ(3u, board.getEnabledGateCount());
    const std::uint32_t client = cScanClient();
    startScan();
    scanToTheEnd(client);
    ASSERT_FALSE(board.getIsScanning()) << "the map's length ends the scan";
    EXPECT_EQ(0u, board.getGatedRawDataStore().getNumberOfUCells()) << "released";
    // Setting 15 is posted twice in a scan, true at its start and false at its end.
    const auto pump = posted(15);
    ASSERT_EQ(2u, pump.size());
    EXPECT_TRUE(pump[0].getBool());
    EXPECT_FALSE(pump[1].getBool());

    const std::uint32_t gates[] = { 0, 2, 5 };
    ASSERT_EQ(6u, store.getNumberOfCScans());
    for (std::uint32_t k = 0; k < 6; ++k) {
        const std::uint32_t g = gates[k / 2];
        // Gate words and C-scans are counted by enabled gate: gates 0, 2 and 5 have word slots 0,
        // 1 and 2, and C-scan k belongs to slot k / 2 with metric k % 2. C-scan 3 is thus the time
        // of gate 2.
        const std::uint32_t slot = k / 2;
        const std::int32_t metric = std::int32_t(k % 2);
        ZENTCScan* stored = nullptr;
        store.getCScanForWritingByIndex(k, &stored);
        ASSERT_NE(nullptr, stored);
        SCOPED_TRACE("gate " + std::to_string(g) + " metric " + std::to_string(metric));
        EXPECT_EQ(ZENTCScanParameter(std::int32_t(g), metric, 0, 0), stored->getCScanParameter());
        ASSERT_EQ(4u, stored->getNumberOfUSamples());
        ASSERT_EQ(aScans, stored->getNumberOfVSamples());
        const std::uint32_t multiplier = board.getTimeOfFlightMultiplier(g);
        const std::uint32_t shift = board.getTimeOfFlightShift(g);
        ASSERT_NE(0u, multiplier);
        for (std::uint32_t v = 0; v < aScans; ++v) {
            const std::vector<std::uint32_t> w = words(v);
            // Covers the amplitude C-scans; for the time metric the value is replaced below.
            std::int32_t expected = amplitudeMagnitude(w[slot]);
            if (metric == 1) {
                if (g == 0) {
                    expected = depth(timeField(w[0]), multiplier, shift);
                } else if (g == 2) {
                    expected = 0; // its trigger gate is off
                } else {
                    const std::int32_t own = timeField(w[2]);
                    const std::int32_t trigger = timeField(w[0]);
                    // The depth of a triggered gate is that of its trigger, with the trigger's own
                    // multiplier, plus the distance between the two echoes with this gate's
                    // multiplier. A missing echo on either side gives 0.
                    expected = own == 0 || trigger == 0
                        ? 0
                        : depth(timeField(w[0]), board.getTimeOfFlightMultiplier(0), board.getTimeOfFlightShift(0))
                            + depth(own - trigger, multiplier, shift);
                }
            }
            // Each column came from a B-scan with the same echoes, so one expected value per
            // A-scan holds for all four.
            for (std::uint32_t u = 0; u < 4; ++u) {
                ASSERT_EQ(expected, stored->getSample(u, v)) << "cell " << u << ", " << v;
            }
        }
    }
}

TEST_F(ZENTTarnelBoardCScan, AtTheEndAGateGetsTheOneOfItsCScansTheSinkHas)
{
    settings.set(2971, 26, 4u); // Length
    setUpBoard();
    gate(0, 20, 100);
    gate(5, 320, 420, 0); // triggered by the interface
    ASSERT_EQ(2u, board.getEnabledGateCount());
    // Gate 0 has only its time C-scan, gate 5 only its amplitude C-scan.
    SomeCScansSink sink(store, { 0, 3 });
    listener.setCScanDataSink(&sink);
    const std::uint32_t client = cScanClient();
    startScan();
    scanToTheEnd(client);
    ASSERT_FALSE(board.getIsScanning()) << "the map's length ends the scan";
    // The listener must let go of the local sink before the test ends, because TearDown still
    // works with the board after the sink is destroyed.
    listener.setCScanDataSink(&store);

    ZENTCScan* time = nullptr;
    store.getCScanForWritingByIndex(1, &time);
    ZENTCScan* amplitude = nullptr;
    store.getCScanForWritingByIndex(2, &amplitude);
    ASSERT_NE(nullptr, time);
    ASSERT_NE(nullptr, amplitude);
    EXPECT_EQ(ZENTCScanParameter(0, 1, 0, 0), time->getCScanParameter());
    EXPECT_EQ(ZENTCScanParameter(5, 0, 0, 0), amplitude->getCScanParameter());
    ASSERT_EQ(4u, time->getNumberOfUSamples());
    ASSERT_EQ(aScans, time->getNumberOfVSamples());
    ASSERT_EQ(4u, amplitude->getNumberOfUSamples());
    ASSERT_EQ(aScans, amplitude->getNumberOfVSamples());
    const std::uint32_t multiplier = board.getTimeOfFlightMultiplier(0);
    const std::uint32_t shift = board.getTimeOfFlightShift(0);
    for (std::uint32_t v = 0; v < aScans; ++v) {
        const std::vector<std::uint32_t> w = words(v);
        for (std::uint32_t u = 0; u < 4; ++u) {
            ASSERT_EQ(depth(timeField(w[0]), multiplier, shift), time->getSample(u, v)) << "cell " << u << ", " << v;
            // Word 1 belongs to gate 5, the second enabled gate.
            ASSERT_EQ(amplitudeMagnitude(w[1]), amplitude->getSample(u, v)) << "cell " << u << ", " << v;
        }
    }
}

// Two gates that trigger each other: the one decoded first meets its
// trigger's cells still empty. The scan still ends with every gate's C-scans.
TEST_F(ZENTTarnelBoardCScan, GatesThatTriggerEachOtherStillGetTheirCScans)
{
    settings.set(2971, 26, 4u); // Length
    setUpBoard();
    gate(0, 20, 100);
    // Gates 1 and 2 name each other as trigger, so whichever order is used, one of them is decoded
    // before its trigger. The test asks for the end of the scan and the number of C-scans, not for
    // particular depths.
    gate(1, 20, 460, 2);
    gate(2, 20, 100, 1);
    ASSERT_EQ(3u, board.getEnabledGateCount());
    const std::uint32_t client = cScanClient();
    startScan();
    scanToTheEnd(client);
    ASSERT_FALSE(board.getIsScanning()) << "the map's length ends the scan";
    EXPECT_EQ(6u, store.getNumberOfCScans());
}

TEST_F(ZENTTarnelBoardCScan, ADriverFailureDuringAScanEndsItAndSaysSoOnce)
{
    setUpBoard();
    gate(0, 20, 100);
    const std::uint32_t client = cScanClient();
    startScan();
    ZENTCScan cScan(ZENTCScanParameter(0, 0, 0, 0));
    request(client, ZENTCScanParameter(0, 0, 0, 0), cScan);
    acquisition().forceTrigger();
    request(client, ZENTCScanParameter(0, 0, 0, 0), cScan);
    // Ending the scan fails too: the map cannot switch the trigger back.
    zenttn::setFailure("TN_SetTriggerSelect", 0x10005, "no answer from the card");
    board.reportSDKFailure("the card stopped", false);
    EXPECT_FALSE(board.getIsScanning());
    // Taking the records also empties the list, so the later count covers just the second failure.
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("The scan was abandoned because of an internal Tarnel problem:\nthe card stopped.", boxes[0].text);
    EXPECT_EQ(0u, board.getGatedRawDataStore().getNumberOfUCells()) << "released all the same";
    const auto pump = posted(15);
    ASSERT_EQ(2u, pump.size());
    EXPECT_FALSE(pump[1].getBool()) << "the pump stops all the same";
    zenttn::clearFailures();

    // Without a failure while ending, the gate C-scans are made.
    board.accept(ZENTVQSetting(instance, 2965, 1, 2u));
    // The first request again downloads nothing; the second one brings a record, so there is
    // something to make C-scans from when the failure is reported.
    request(client, ZENTCScanParameter(0, 0, 0, 0), cScan);
    acquisition().forceTrigger();
    request(client, ZENTCScanParameter(0, 0, 0, 0), cScan);
    board.reportSDKFailure("again", false);
    EXPECT_FALSE(board.getIsScanning());
    EXPECT_EQ(1u, outside::win::headless::takeMessageBoxRecords().size());
    // One enabled gate gives an amplitude and a time C-scan.
    EXPECT_EQ(2u, store.getNumberOfCScans());
    EXPECT_EQ(0u, board.getGatedRawDataStore().getNumberOfUCells());
}

// Starting a scan with a record that holds no blocks logs no failure of the
// data collection library: the first scan, and the next after one that
// downloaded.
TEST_F(ZENTTarnelBoardCScan, StartingAScanLogsNoFailureForARecordWithoutData)
{
    std::int32_t console = 0;
    std::int32_t errorLog = 0;
    std::int32_t debugger = 0;
    // The levels belong to the library and not to the test, so they are read here and put back at
    // the end. Just the level of the error log is changed in between.
    DC_GetLogLevel(&console, &errorLog, &debugger);
    DC_SetLogLevel(console, 4, debugger);
    const auto freeFailures = [] {
        std::uint32_t count = 0;
        for (std::int32_t i = 0; i < DC_ReturnNumberOfErrorLogLines(); ++i) {
            // Zeroed for each line, so the text is terminated even if the library writes less than
            // the buffer holds.
            std::array<char, 512> line {};
            if (DC_GetErrorLogLine(i, line.data(), std::int32_t(line.size()))
                && std::string(line.data()).find("DC_FreeRawScanData_MissingData") != std::string::npos) {
                ++count;
            }
        }
        return count;
    };
    setUpBoard();
    gate(0, 20, 100);
    const std::uint32_t client = cScanClient();
    // Cleared after the set-up, so lines written by preparing the board are not counted.
    DC_ClearErrorLog();
    startScan();
    EXPECT_EQ(0u, freeFailures());

    ZENTCScan cScan(ZENTCScanParameter(0, 0, 0, 0));
    EXPECT_FALSE(downloads(client, cScan));
    // Leaves a real record behind. The second start then has to release that one and must still
    // not try to free a record without blocks.
    EXPECT_TRUE(downloads(client, cScan));
    board.accept(ZENTVQSetting(instance, 2965, 1, 0u)); // CScanState
    startScan();
    EXPECT_EQ(0u, freeFailures());
    // Restores the level for the tests that run later in the same process.
    DC_SetLogLevel(console, errorLog, debugger);
}

} // namespace
