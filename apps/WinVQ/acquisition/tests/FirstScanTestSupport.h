#pragma once

// The first scan from end to end, as the instance and C-scan spheres drive
// it: the cards enumerated and board 0 taken and monitored, the board wired
// to the instance's negotiators as recipient, proposer and participant, the
// scan's settings committed through them, a generic data store sized from
// the board behind the board's listener, the scan started by CScanState 2,
// the C-scan client's requests until the 1-D test map ends the scan, and
// CScanState 7. Nothing of our own is faked: the only stand-ins are the
// platform's timers and the vendor's simulated board and driver.
//
// The simulated test piece: an interface echo, a flaw echo under every
// element whose strength follows the B-scan's running number (so that the
// columns of a C-scan differ and their order shows) and whose depth follows
// the element, and a back wall. Gates 0, 1 and 2 take them.
//
// A fixture runs either with downloads in the foreground and the test clock
// (deterministic) or with the data collection library's collection thread
// and the board's own clock; the hardware abstraction is set up once per
// process, so each way is a test program of its own.

#include "BoardTestSupport.h"
#include "RuleStoreTestSupport.h"

#include "../../settings/tests/RuleTestInstance.h"
#include "ZENTAScan.h"
#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTClassFactory.h"
#include "ZENTGenericDataSourceListener.h"
#include "ZENTTarnelBoardEnumerator.h"
#include "ZENTVQGenericDataStore.h"

#include "SimBoardAcquisition.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace FirstScanTest {

using Sphere = RuleTestInstance::Sphere;

constexpr std::int32_t instance = 61;
// Board 0 serves the system; card 0 also decides whether the data
// collection library runs a collection thread.
constexpr std::int32_t card = 0;
constexpr std::uint32_t elements = 64;
constexpr std::uint32_t length = 100; // U cells
constexpr std::uint32_t height = 64; // V cells
constexpr std::uint32_t samples = 512;
constexpr std::uint32_t enabledGates = 3;
constexpr std::int32_t device1DTest = 4;

// Setting indices the spheres commit.
constexpr std::int32_t deviceIndex = 33;
constexpr std::int32_t rangeIndex = 173;
constexpr std::int32_t repetitionRateIndex = 177;
// Pulses a second: with 64 A-scans a B-scan the 1-D test map's automatic
// rate is 46 B-scans a second. The threaded run fires a third as fast (15
// B-scans a second), so that the requests keep up with the card's real-time
// clock under ThreadSanitizer on a loaded machine too.
constexpr std::uint32_t repetitionRate = 3000;
constexpr std::uint32_t threadedRepetitionRate = 1000;
constexpr std::int32_t elementsIndex = 9; // NumberArrayElementsAbsolute
constexpr std::int32_t lengthIndex = 2971;
constexpr std::int32_t heightIndex = 2972;
constexpr std::int32_t cScanStateIndex = 2965;
constexpr std::int32_t waterPumpIndex = 15;
constexpr std::int32_t firstGateIndex = 2613;
constexpr std::int32_t settingsPerGate = 13;

// The echo strength of the flaw in the B-scan of running number position:
// it rises by 8 a B-scan and starts over every `period` B-scans. A short
// period lets the board reuse the A-scans it made before; the collection
// thread's run needs that under ThreadSanitizer, where making a new A-scan
// is slower than the board's clock and would keep the card lock busy.
inline std::int32_t flawAmplitude(std::int64_t position, std::int64_t period)
{
    return 400 + 8 * std::int32_t(position % period);
}

inline simboard::SimEchoModel testPiece(std::int64_t period)
{
    return [period](std::uint32_t element, std::int64_t position) {
        return std::vector<simboard::SimEcho> { { 40, 1800 },
            { std::int32_t(150 + element % 16), flawAmplitude(position, period) }, { 400, 1200 } };
    };
}

// The gates' windows in samples: the interface, the flaw, the back wall.
struct GateWindow {
    std::uint32_t start;
    std::uint32_t width;
};
constexpr GateWindow gateWindows[enabledGates] = { { 20, 80 }, { 120, 130 }, { 320, 100 } };

inline std::int32_t timeField(std::uint32_t word)
{
    return std::int32_t((word & 0x7FFFu) ^ 0x4000u) - 0x4000;
}

inline std::int32_t amplitudeMagnitude(std::uint32_t word)
{
    const std::int32_t value = std::int32_t(((word >> 16) & 0xFFFu) ^ 0x800u) - 0x800;
    return value < 0 ? -value : value;
}

class Fixture : public BoardTest::Fixture {
protected:
    // The foreground run's flaw starts over every 128 B-scans, the
    // threaded run's every 8.
    explicit Fixture(bool threaded)
        : m_threaded(threaded)
        , m_period(threaded ? 8 : 128)
    {
        // The rules' registry is the one installed last: it also makes the
        // boards, the store and the listener, and the recorded timers.
        ZENTTestRegistry& registry = rules.registry();
        WinVQTest::addTestTimerRows(registry);
        registry.add<ZENTGenericAcquisitionBoard, ZENTTarnelBoard>();
        registry.add<ZENTGenericAcquisitionBoardEnumerator, ZENTTarnelBoardEnumerator>();
        registry.add<ZENTVQGenericDataStore, ZENTVQGenericDataStore>();
        registry.add<ZENTGenericDataSourceListener, ZENTGenericDataSourceListener>();
    }

    void SetUp() override
    {
        BoardTest::Fixture::SetUp();
        BoardTest::drainThreadMessages();
        outside::win::headless::takeMessageBoxRecords();
        if (m_threaded) {
            // As the program runs: the sampling status register, a
            // collection thread, and the board's own clock.
            for (std::int32_t c = 0; c < std::int32_t(BoardTest::cards); ++c) {
                simboard::SimDriverState state;
                state.registerPresent = true;
                ASSERT_TRUE(zenttn::getCard(c)->reset(state));
            }
            acquisition().setTestClock(false);
        }
        // The probe and the sampling the scan starts from (set-up, as the
        // loaded settings file leaves them): elements fired one by one,
        // 100 MHz, 6250 m/s.
        store(786, 34, 0u); // LeadInElements
        store(787, 34, 0u); // LeadOutElements
        store(31, 32, 1u); // ElPchRt
        store(32, 1, 0u); // FirstTransducerLine
        store(16, 1, false); // OptimiseExcitationPattern
        store(4, 4, 100.0); // SampleFrequency, MHz
        store(174, 9, 6250.0); // DefaultMaterialVelocity

        // 1. The cards, board 0, monitoring, the instance.
        enumerator.reset(createFromClassFactory<ZENTGenericAcquisitionBoardEnumerator>(globalClassFactory));
        enumerator->enumerate();
        ASSERT_EQ(BoardTest::cards, enumerator->getNumberOfBoards());
        board = dynamic_cast<ZENTTarnelBoard*>(enumerator->getBoard(0));
        ASSERT_NE(nullptr, board);
        board->startMonitoring();
        board->setInstanceIndex(instance);
        acquisition().setNoise(0);
        acquisition().setEchoModel(testPiece(m_period));
        // Banks of sixteen B-scans, as a card holds them: a request that
        // downloads nothing (the client's first of a scan) loses none.
        ASSERT_TRUE(zenttn::setBScansPerDownload(card, 16));

        // 2. The board among the instance's roles; everything it proposes
        // is a Shared setting.
        for (Sphere sphere : spheres) {
            rules.negotiator(sphere).addRecipient(board);
        }
        rules.negotiator(Sphere::shared).addProposer(board);
        rules.negotiator(Sphere::aScan).addParticipant(board);
        rules.negotiator(Sphere::bScan).addParticipant(board);
    }

    void TearDown() override
    {
        releaseStore();
        if (board != nullptr) {
            for (Sphere sphere : spheres) {
                rules.negotiator(sphere).removeRecipient(board);
            }
            rules.negotiator(Sphere::shared).removeProposer(board);
            rules.negotiator(Sphere::aScan).removeParticipant(board);
            rules.negotiator(Sphere::bScan).removeParticipant(board);
            board->stopMonitoring();
            board->shutDown();
        }
        enumerator.reset();
        board = nullptr;
        posted();
        BoardTest::drainThreadMessages();
        BoardTest::Fixture::TearDown();
    }

    static simboard::SimBoardAcquisition& acquisition() { return zenttn::getCard(card)->getAcquisition(); }

    // Stores a value in the stored unit of its index (set-up, no mediation).
    template <typename T> void store(std::int32_t index, std::int32_t unit, T value)
    {
        BoardTest::storeInStoredUnit(rules, index, unit, value);
    }

    // A setting committed through the sphere's negotiator, as a widget's
    // suggestion is: negotiated with the arbitrators, then mediated with the
    // participants and told to the recipients.
    template <typename T> void commit(Sphere sphere, std::int32_t index, std::int32_t unit, T value)
    {
        ZENTVQSetting accepted;
        bool committed = false;
        try {
            committed = rules.suggest(sphere, ZENTVQSetting(instance, index, unit, value), accepted);
        } catch (ZENTException* e) {
            ADD_FAILURE() << "setting " << index << ": " << BoardTest::text(ZENTString(e->getText()));
            delete e;
        }
        ASSERT_TRUE(committed) << "setting " << index;
    }

    // 3. The scan's settings: the probe, Range, the gates, Device 4 and the
    // image's Length and Height.
    void commitScanSettings(std::uint32_t probeElements = elements)
    {
        commit(Sphere::shared, elementsIndex, 34, probeElements);
        commit(Sphere::shared, rangeIndex, 6, samples);
        commit(Sphere::shared, repetitionRateIndex, 2, m_threaded ? threadedRepetitionRate : repetitionRate);
        for (std::uint32_t g = 0; g < 8; ++g) {
            const std::int32_t first = firstGateIndex + settingsPerGate * std::int32_t(g);
            const bool enabled = g < enabledGates;
            commit(Sphere::gates, first, 1, enabled); // IsActive
            if (!enabled) {
                continue;
            }
            commit(Sphere::gates, first + 1, 9, 6250.0); // Velocity
            commit(Sphere::gates, first + 2, 1, 8u); // TriggeredByIndex: none
            commit(Sphere::gates, first + 3, 6, gateWindows[g].start); // Start
            commit(Sphere::gates, first + 4, 6, gateWindows[g].width); // Width
            commit(Sphere::gates, first + 5, 21, 0.1); // Threshold
            if (g > 0) {
                // The largest peak gives amplitude and time (the interface
                // gate's first peak is fixed).
                commit(Sphere::gates, first + 7, 1, 0u); // AmplitudePeak
                commit(Sphere::gates, first + 8, 1, 0u); // DepthPeak
            }
        }
        commit(Sphere::shared, deviceIndex, 1, device1DTest);
        commit(Sphere::cScan, lengthIndex, 26, length);
        commit(Sphere::cScan, heightIndex, 27, height);
    }

    // 4. The store the instance sphere makes for a scan, sized from the
    // board, taking the board's A-scans through the listener.
    void makeStore()
    {
        releaseStore();
        dataStore.reset(createFromClassFactory<ZENTVQGenericDataStore>(globalClassFactory));
        listener.reset(createFromClassFactory<ZENTGenericDataSourceListener>(globalClassFactory));
        const ZENTVQSetting settings(instance);
        const std::uint32_t bScans = board->getBScanCount();
        const std::uint32_t aScans = bScans == 0 ? 0 : board->getNumberOfAScansPerBScan();
        std::uint32_t activeGates = 0;
        for (std::int32_t g = 0; g < 8; ++g) {
            activeGates += settings.getCurrentSetting(firstGateIndex + settingsPerGate * g).getBool() ? 1 : 0;
        }
        dataStore->setInstanceSpecifier(instance);
        dataStore->setMemoryManager(&board->getMemoryManager());
        dataStore->setNumberOfSamplesPerAScan(
            bScans == 0 ? 0 : settings.getCurrentSetting(rangeIndex).convert(6, false).getUnsignedLong());
        dataStore->setNumberOfAScansPerBScan(aScans);
        dataStore->setNumberOfBScans(bScans);
        dataStore->setDataExtentU(bScans);
        dataStore->setNumberOfCScans(2 * activeGates);
        dataStore->setDataExtentV(aScans);
        dataStore->allocate();
        if (!settings.getCurrentSetting(23).getBool()) { // DitchAScanData
            dataStore->resizeBScans(bScans);
        }
        listener->setAScanDataSink(dataStore.get());
        listener->setBScanDataSink(dataStore.get());
        listener->setCScanDataSink(dataStore.get());
        static_cast<ZENTGenericDataSource*>(board)->setListener(listener.get());
    }

    // The store goes before the board: its A-scan rows return to the
    // board's memory manager.
    void releaseStore()
    {
        if (board != nullptr) {
            static_cast<ZENTGenericDataSource*>(board)->setListener(nullptr);
        }
        dataStore.reset();
        listener.reset();
    }

    std::uint32_t addCScanClient()
    {
        const std::uint32_t handle = static_cast<ZENTCScanDataSource*>(board)->addClient();
        board->setCScanClientSuspended(handle, false);
        return handle;
    }

    // The running number of the B-scan in column 0, modulo the period: the
    // flaw's strength in cell (0, 0) of its amplitude C-scan tells it.
    std::int64_t firstPosition()
    {
        ZENTCScan* amplitude = nullptr;
        dataStore->getCScanForWritingByIndex(2, &amplitude);
        return (amplitude->getSample(0, 0) - 400) / 8;
    }

    // One request of the C-scan client, after the board had time to fire.
    void request(std::uint32_t client, ZENTCScan& cScan)
    {
        if (m_threaded) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else {
            // About one B-scan a request.
            acquisition().advance(20);
        }
        std::uint32_t count = 0;
        board->getCScan(client, ZENTCScanParameter(1, 0, 0, 0), &cScan, 0, &changes, &count);
        filledCells += count;
    }

    // 5 and 6. CScanState 2, the C-scan client's requests until the board
    // stops by itself (or the bound), then CScanState 7. The number of
    // requests made.
    int runScan(int bound = 2000)
    {
        filledCells = 0;
        const std::uint32_t lostBefore = lostBScans();
        commit(Sphere::cScan, cScanStateIndex, 1, 2);
        EXPECT_TRUE(board->getIsScanning());
        const std::uint32_t client = addCScanClient();
        ZENTCScan cScan(ZENTCScanParameter(1, 0, 0, 0));
        int requests = 0;
        while (board->getIsScanning() && requests < bound) {
            request(client, cScan);
            ++requests;
        }
        static_cast<ZENTCScanDataSource*>(board)->removeClient(client);
        commit(Sphere::cScan, cScanStateIndex, 1, 7);
        EXPECT_EQ(lostBefore, lostBScans()) << "the card lost no B-scan";
        return requests;
    }

    // The settings posted since the last look with index (all for -1).
    std::vector<ZENTVQSetting> posted(std::int32_t index = -1) { return postedSettings.take(index); }

    // B-scans the card lost because both banks were full.
    static std::uint32_t lostBScans() { return zenttn::getCard(card)->getBanks().getCounts().lostBScans; }

    // The B-scan the board makes at position (no noise: the same whenever
    // it is made).
    static simboard::SimBScan boardBScan(std::int64_t position)
    {
        const simboard::SimDriverState state = zenttn::getCard(card)->getState();
        return acquisition().makeBScan(state, position);
    }
    static std::uint32_t slotOf(std::uint32_t aScan)
    {
        return simboard::SimDriverCard::getSlotsOfAScans(zenttn::getCard(card)->getState()).at(aScan);
    }

    static constexpr std::initializer_list<Sphere> spheres
        = { Sphere::shared, Sphere::aScan, Sphere::bScan, Sphere::gates, Sphere::cScan, Sphere::tcg };

    bool m_threaded;
    std::int64_t m_period;
    RuleTestInstance rules { instance, spheres };
    BoardTest::PostedSettings postedSettings;
    std::unique_ptr<ZENTGenericAcquisitionBoardEnumerator> enumerator;
    ZENTTarnelBoard* board = nullptr; // the enumerator's
    std::unique_ptr<ZENTVQGenericDataStore> dataStore;
    std::unique_ptr<ZENTGenericDataSourceListener> listener;
    ZENTSequence<ZENTCScanDataSource::CoordinateSamplePair> changes;
    std::uint64_t filledCells = 0;
};

} // namespace FirstScanTest
