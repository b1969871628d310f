#pragma once

// The per-card state behind pThreadStates and the helpers the library's
// sources share; not exported.

#include "ZENTDataCollection.h"
#include "ZENTDataCollectionSnapshot.h"

#include "WinSemaphore.h"
#include "WinThreads.h"
#include "ZENTError.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace dc {

inline constexpr std::int32_t kCrcRetries = 10;
inline constexpr std::uint32_t kDmaRateBytes = 52428800; // the DMA rate is worked out every 50 MiB
inline constexpr std::int32_t kStartWaitMs = 10;
inline constexpr std::int32_t kSignalledWaitMs = 1000;
inline constexpr std::int32_t kIdleSleepMs = 1000;
inline constexpr std::int32_t kStateAcknowledgeMs = 1100;
inline constexpr std::uint32_t kForegroundPolls = 1000000;
inline constexpr std::int32_t kFailuresBeforeRecover = 3;
inline constexpr std::uint32_t kInterleavedBuffer = 65578; // 16-bit values of the direct A-scan read's buffer

// The snapshot banks of a card (snapshot mode).
struct SnapshotBanks {
    RawScan banks[2] {};
    std::atomic<std::int32_t> current { 0 }; // written under the card lock, read also without
    std::int32_t selectionGate[DC_SNAPSHOT_SLOTS] = {};
    // [bank][slot][sample], [bank][slot][gate]
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> amplitudes;
    std::vector<std::int16_t> depths;
    std::int32_t bScanCounter = 0; // B-scans reported since the bank was last cleared
    std::atomic<std::int32_t> clearAScanOnUpdate { 1 };
    std::int32_t fullAScanCapture = 0;
    bool initialised = false;

    std::int16_t* samplesOf(std::int32_t bank, std::int32_t slot)
    {
        return samples.data() + (static_cast<std::size_t>(bank) * DC_SNAPSHOT_SLOTS + slot) * DC_SNAPSHOT_SAMPLES;
    }
    std::int16_t* amplitudesOf(std::int32_t bank, std::int32_t slot)
    {
        return amplitudes.data() + (static_cast<std::size_t>(bank) * DC_SNAPSHOT_SLOTS + slot) * RAWSCAN_GATES_PER_SLOT;
    }
    std::int16_t* depthsOf(std::int32_t bank, std::int32_t slot)
    {
        return depths.data() + (static_cast<std::size_t>(bank) * DC_SNAPSHOT_SLOTS + slot) * RAWSCAN_GATES_PER_SLOT;
    }
};

// Where each slot's words lie in a bank, as the driver last gave them: the
// same for every bank until the driver's settings change, so asked once for
// records of one shape rather than for every download (card lock).
struct SlotPlaces {
    // The record shape and settings generation the places were asked for.
    std::vector<std::uint32_t> shape;
    std::uint32_t generation = 0;
    bool aScansKnown = false;
    bool gatesKnown = false;
    std::vector<std::uint32_t> aScanOffsets; // of each slot's samples
    std::vector<std::uint16_t> gateSets; // gate word sets of each slot
    std::vector<std::uint32_t> gateOffsets; // of each slot's first gate word
};

} // namespace dc

// One card. Fields marked "card lock" are used only with the driver's card
// lock held; the atomics are shared between the collection thread and
// callers without it.
struct ThreadState {
    std::int32_t card = 0;
    DCConfiguration config {};

    std::atomic<std::int32_t> currentState { DC_STATE_STARTING };
    std::atomic<std::int32_t> requestedState { DC_STATE_STARTING };
    outside::win::SemaphoreHandle wake; // "DC_PlxSemaphore<card>", released by the driver
    outside::win::SemaphoreHandle hasRun; // "DC_ThreadHasRunSemaphore<card>"
    std::atomic<std::int32_t> waitTimeoutMs { dc::kStartWaitMs };
    // Orders state changes and keeps the thread's round and a foreground
    // download apart; taken before the card lock.
    std::recursive_mutex criticalSection;
    // Cuts the thread's idle and start-up sleeps short when a new state is asked for.
    std::mutex sleepMutex;
    std::condition_variable sleepWake;
    std::uint64_t nudges = 0; // sleepMutex
    std::atomic<std::uint64_t> threadDownloads { 0 };
    std::atomic<std::uint64_t> callerDownloads { 0 };
    std::atomic<std::int32_t> lastThreadError { 0 };
    std::shared_ptr<outside::win::StartedThread> thread; // null without a board

    // Collect mode (card lock).
    RawScan collect {};
    std::atomic<bool> collectInitialised { false };
    std::atomic<std::int32_t> consecutiveFailures { 0 };
    std::uint32_t refusedBanks = 0;

    // Sticky status bits 2 to 4 (card lock; atomic for the readers' sake).
    std::atomic<std::uint32_t> stickyFlags { 0 };

    // Downloads (card lock).
    std::vector<std::uint32_t> crcTable; // 256 words, or empty
    DCCRCStatistics statistics {};
    DCBadScanHook hook = nullptr;
    void* hookUser = nullptr;
    bool timeDmas = false;
    std::uint64_t dmaMicroseconds = 0;
    std::uint64_t dmaBytes = 0;
    std::atomic<std::int32_t> dmaRate { 0 }; // KB/s
    std::int32_t bScansPerSecond = 0;
    // Settings changes the driver has reported (from any thread); the slot
    // places are asked again after one.
    std::atomic<std::uint32_t> settingsGeneration { 0 };
    dc::SlotPlaces slotPlaces; // card lock

    dc::SnapshotBanks snapshot; // card lock
};

namespace dc {

// Records code with the error service; returns 0, the failure result.
inline std::int32_t fail(std::int32_t code)
{
    ZENT_HandleError(code);
    return 0;
}

// The card's state, or null with DC_InvalidCardIndex recorded.
ThreadState* stateOf(std::int32_t card);
std::int32_t cardCount();

// The driver's card lock, for a scope.
class CardLock {
public:
    explicit CardLock(ThreadState& state)
        : m_state(state)
    {
        m_state.config.lock(m_state.card);
    }
    ~CardLock() { m_state.config.unlock(m_state.card); }
    CardLock(const CardLock&) = delete;
    CardLock& operator=(const CardLock&) = delete;

private:
    ThreadState& m_state;
};

// Runs use(state) with the card's lock held; 0 for a bad card index.
template <typename Use> std::int32_t underCardLock(std::int32_t card, Use use)
{
    ThreadState* state = stateOf(card);
    if (state == nullptr)
        return 0;
    CardLock lock(*state);
    return use(*state);
}

// Runs use(state, status) with the card's lock held, after a read of the
// sampling status register; 0 when the card is bad or the read fails.
template <typename Use> std::int32_t withStatus(std::int32_t card, Use use)
{
    return underCardLock(card, [&](ThreadState& state) -> std::int32_t {
        std::uint32_t status = 0;
        if (!DC_GetDataSamplingStatus(card, &status))
            return 0;
        return use(state, status);
    });
}

// After a failed step: whether the error service's last code lets the
// caller go on. Any other code records DC_FatalError.
bool continuesAfterFailure();

enum class Origin { Thread, Caller };

// The card's round of work in collect or snapshot mode (card lock held).
std::int32_t serviceCard(ThreadState& state, Origin origin);
// The foreground download (card lock not held).
std::int32_t foregroundDownload(ThreadState& state);
// Downloads the bank waiting on the board into record (card lock held).
std::int32_t downloadBank(ThreadState& state, RawScan* record);
// The A-scan or gate data of the bank into a record whose lists are made.
std::int32_t downloadAScanData(ThreadState& state, RawScan* record);
std::int32_t downloadGateData(ThreadState& state, RawScan* record);
// Frees whichever lists the record has; when none is left its B-scan count
// becomes 0. Records no error.
void freeLists(RawScan* record);
// Snapshot mode.
std::int32_t updateSnapshot(ThreadState& state);
std::int32_t rebuildSnapshotBanks(ThreadState& state);
void releaseSnapshotBanks(ThreadState& state);
// Drops the snapshot arrays of every card (their blocks went with the pools).
void releaseSnapshotStorage(ThreadState* states, std::int32_t count);

} // namespace dc
