// Snapshot mode: two banks per card, one filled by the collection thread
// while callers read the other; per slot the gate values and the A-scan of
// the B-scan each gate's selection picks; the direct A-scan read of the bank
// waiting on the board.

#include "DCState.h"

#include "RawScanExtract.h"
#include "RawScanSelection.h"
#include "ZENTCommonHAL.h"
#include "ZENTSDKUtilities.h"

#include <algorithm>
#include <cstring>

namespace dc {

namespace {

// Start values for gates whose selection keeps the smallest reading. Starting those from 0 would
// leave nothing smaller to find.
constexpr std::int16_t kLargestAmplitude = 0xFFF;
constexpr std::int16_t kLargestDepth = 0x7FFF;
// Selection type codes as getGateSelectionType returns them; clearBank compares against these two
// and starts the other types from 0.
constexpr std::int32_t kSmallestAmplitudeSelection = 2;
constexpr std::int32_t kSmallestDepthSelection = 4;

// Bound for the per-slot snapshot arrays, which hold DC_SNAPSHOT_SLOTS entries per bank. Functions
// that index a RawScan's own slot tables or ask the driver check against RAWSCAN_MAX_SLOTS
// instead.
bool validSlot(std::int32_t slot)
{
    return slot >= 0 && slot < DC_SNAPSHOT_SLOTS;
}

// The bank callers read; updateSnapshot fills the one at 1 - current. The reference names a bank
// and not its role, so after a swap it refers to the bank being filled.
RawScan& currentBank(ThreadState& state)
{
    return state.snapshot.banks[state.snapshot.current.load()];
}

// Clears bank k (card lock held): gate values start from the end a search
// for smaller values starts from, samples are zeroed on a full clear when
// asked, the bank's data are freed and the counter starts again.
bool clearBank(ThreadState& state, std::int32_t k, bool full)
{
    SnapshotBanks& snapshot = state.snapshot;
    RawScan& bank = snapshot.banks[k];
    // The minimum keeps a record with more A-scans per B-scan than the snapshot has slots from
    // running past the arrays.
    const std::int32_t slots = full
        ? DC_SNAPSHOT_SLOTS
        : static_cast<std::int32_t>(std::min<std::uint32_t>(bank.aScansPerBScan, DC_SNAPSHOT_SLOTS));
    for (std::int32_t slot = 0; slot < slots; ++slot) {
        std::int16_t* amplitudes = snapshot.amplitudesOf(k, slot);
        std::int16_t* depths = snapshot.depthsOf(k, slot);
        for (std::int32_t gate = 0; gate < RAWSCAN_GATES_PER_SLOT; ++gate) {
            amplitudes[gate] = 0;
            depths[gate] = 0;
            const std::int32_t type = state.config.getGateSelectionType(state.card, slot, gate);
            if (type == kSmallestAmplitudeSelection)
                amplitudes[gate] = kLargestAmplitude;
            if (type == kSmallestDepthSelection)
                depths[gate] = kLargestDepth;
        }
        // With the flag off, a slot's old A-scan stays in the array until an extraction writes
        // that slot again.
        if (full && snapshot.clearAScanOnUpdate.load())
            std::fill_n(snapshot.samplesOf(k, slot), DC_SNAPSHOT_SAMPLES, std::int16_t { 0 });
    }
    // A bank with no A-scans per B-scan has not been given its layout yet, so there are no lists
    // to free.
    if (bank.aScansPerBScan != 0 && bank.internal != nullptr) {
        freeLists(&bank);
        bank.aScanBScanCount = 0;
    }
    // One counter serves both banks. It follows the bank being filled, which is what the cleared
    // bank becomes after clearAndSwap.
    snapshot.bScanCounter = 0;
    return true;
}

// Clears the current bank and makes the other one current (card lock held).
std::int32_t clearAndSwap(ThreadState& state, std::int32_t* count)
{
    // The count has to be read first, because clearBank resets it. For example, with bank 0
    // current and a counter of 7, the caller gets 7, bank 0 is emptied and bank 1, holding those 7
    // B-scans, becomes current; the next updateSnapshot then fills bank 0 from a counter of 0. If
    // the clear fails, the banks keep their roles.
    SnapshotBanks& snapshot = state.snapshot;
    if (count != nullptr)
        *count = snapshot.bScanCounter;
    const std::int32_t current = snapshot.current.load();
    if (!clearBank(state, current, true))
        return 0;
    snapshot.current.store(1 - current);
    return 1;
}

// Entry check of the snapshot calls: null when the card has no state or its banks are not
// initialised. Callers return 0 on null without setting an error themselves.
ThreadState* snapshotState(std::int32_t card)
{
    ThreadState* state = stateOf(card);
    if (state != nullptr && !state->snapshot.initialised) {
        fail(DC_FatalError);
        return nullptr;
    }
    return state;
}

} // namespace

// One download round. The data are collected in a temporary record, the per-slot gate values and
// A-scans are extracted from it into the arrays of the bank not being read, and then the record's
// data are moved into that bank. It returns 1 without touching the board while the snapshot is not
// initialised or the bank has no layout.
std::int32_t updateSnapshot(ThreadState& state)
{
    SnapshotBanks& snapshot = state.snapshot;
    const DCConfiguration& config = state.config;
    if (!snapshot.initialised)
        return 1;
    const std::int32_t o = 1 - snapshot.current.load();
    RawScan& bank = snapshot.banks[o];
    if (bank.aScansPerBScan == 0)
        return 1; // the banks are not set up yet

    std::int32_t count = 0;
    // The hook is optional and can refuse the round by returning 0. A refused or failed round goes
    // on only if continuesAfterFailure says so, and then the counter is not advanced.
    bool go = config.getBankBScanCount(state.card, &count) != 0;
    if (go && config.beforeSnapshotDownload != nullptr)
        go = config.beforeSnapshotDownload(state.card) != 0;
    if (go)
        snapshot.bScanCounter += count;
    if (go || continuesAfterFailure()) {
        // A separate record keeps a partly downloaded round out of the bank: the bank receives
        // data only through the move further down.
        RawScan local {};
        if (!RawScan_InitialiseRawScan(&local))
            return 0;
        local.cardIndex = static_cast<std::uint32_t>(state.card);
        const bool board = config.boardPresent != 0;
        bool filled = config.fillRecord(state.card, &local, 1) != 0;
        // A-scans are stored in the record only in full capture mode; gate data are wanted in both
        // modes. Without a board, test data take the place of the download, and the && makes sure
        // the memory block exists before it is filled.
        if (filled && snapshot.fullAScanCapture)
            filled = board
                ? downloadAScanData(state, &local) != 0
                : RawScan_AllocRawScanDataAMemoryBlockNode(&local) && RawScan_FillRawScanWithTestAScanData(&local);
        if (filled)
            filled = board
                ? downloadGateData(state, &local) != 0
                : RawScan_AllocRawScanDataBMemoryBlockNode(&local) && RawScan_FillRawScanWithTestCScanData(&local);
        if (filled || continuesAfterFailure()) {
            if (!local.internal->skipSnapshotOutput) {
                const std::int32_t slots
                    = static_cast<std::int32_t>(std::min<std::uint32_t>(local.aScansPerBScan, DC_SNAPSHOT_SLOTS));
                // This has to come before the move, which hands the data of the local record to
                // the bank. It also has to come before DC_IndicateSampleDataDownloaded, since the
                // selected A-scan is read directly from the bank still waiting on the board.
                for (std::int32_t slot = 0; slot < slots; ++slot)
                    DC_ExtractSnapshotOutput(state.card, &local, slot, snapshot.selectionGate[slot],
                        snapshot.samplesOf(o, slot), DC_SNAPSHOT_SAMPLES, snapshot.amplitudesOf(o, slot),
                        snapshot.depthsOf(o, slot));
            }
            // The counter was advanced by the number the driver announced, so it is checked
            // against what the bank really holds. With 5 B-scans held and 3 announced, both should
            // be 8 after the move; a difference is logged. If the move fails, the counter goes
            // back to the bank's own count.
            if (RawScan_MoveRawScanDataToRawScan(&bank, &local)) {
                if (snapshot.bScanCounter != static_cast<std::int32_t>(bank.bScanCount))
                    ZENT_LogLine(4, "B in bank not consistent snap %d raw %d", snapshot.bScanCounter,
                        static_cast<int>(bank.bScanCount));
            } else
                snapshot.bScanCounter = static_cast<std::int32_t>(bank.bScanCount);
        }
        // Runs whether or not the move took place, so whatever the local record still holds is
        // released with it.
        freeLists(&local);
        RawScan_UninitialiseRawScan(&local);
    }
    return DC_IndicateSampleDataDownloaded(state.card);
}

// Gives both banks the card's present layout and empties them. The old lists are freed before
// fillRecord writes the new layout, and clearBank comes last. Which bank is current does not
// change.
std::int32_t rebuildSnapshotBanks(ThreadState& state)
{
    CardLock lock(state);
    SnapshotBanks& snapshot = state.snapshot;
    if (!snapshot.initialised)
        return 0;
    for (std::int32_t k = 0; k < 2; ++k) {
        RawScan& bank = snapshot.banks[k];
        freeLists(&bank);
        if (!state.config.fillRecord(state.card, &bank, 0))
            return 0;
        bank.cardIndex = static_cast<std::uint32_t>(state.card);
        // The memory pools belong to the card and not to a bank, so they are allocated once, after
        // the first record has been filled.
        if (k == 0 && !DC_AllocCardMemoryPools(state.card, 1))
            return 0;
        if (!clearBank(state, k, true))
            return 0;
    }
    return 1;
}

// The flag makes a second call harmless and turns away later snapshot calls through snapshotState.
// The sample and gate arrays stay allocated until releaseSnapshotStorage.
void releaseSnapshotBanks(ThreadState& state)
{
    SnapshotBanks& snapshot = state.snapshot;
    if (!snapshot.initialised)
        return;
    for (RawScan& bank : snapshot.banks) {
        freeLists(&bank);
        RawScan_UninitialiseRawScan(&bank);
    }
    snapshot.initialised = false;
}

// Must follow releaseSnapshotBanks: clearing the flag here would make that function return early
// and leave the banks' lists unfreed.
void releaseSnapshotStorage(ThreadState* states, std::int32_t count)
{
    for (std::int32_t card = 0; card < count; ++card) {
        SnapshotBanks& snapshot = states[card].snapshot;
        snapshot.initialised = false;
        snapshot.samples = {};
        snapshot.amplitudes = {};
        snapshot.depths = {};
    }
}

} // namespace dc

using dc::CardLock;
using dc::fail;

extern "C" {

int32_t DC_SnapshotInitialise(const DCConfiguration* configuration)
{
    if (!DC_Initialise(configuration))
        return 0;
    for (std::int32_t card = 0; card < dc::cardCount(); ++card) {
        ThreadState& state = pThreadStates[card];
        {
            // The lock covers the set-up of one card and is released at the end of this block,
            // before the thread is asked to change state.
            CardLock lock(state);
            dc::SnapshotBanks& snapshot = state.snapshot;
            snapshot.current.store(0);
            snapshot.bScanCounter = 0;
            // Both banks share one array of each kind, hence the factor of 2.
            const std::size_t values = 2u * DC_SNAPSHOT_SLOTS;
            snapshot.samples.assign(values * DC_SNAPSHOT_SAMPLES, 0);
            snapshot.amplitudes.assign(values * RAWSCAN_GATES_PER_SLOT, 0);
            snapshot.depths.assign(values * RAWSCAN_GATES_PER_SLOT, 0);
            // The records start without a layout; rebuildSnapshotBanks supplies it through
            // fillRecord.
            for (RawScan& bank : snapshot.banks) {
                bank = RawScan {};
                if (!RawScan_InitialiseRawScan(&bank))
                    return 0;
                bank.cardIndex = static_cast<std::uint32_t>(card);
            }
            // Defaults: gate 0 picks the A-scan in each slot, samples are zeroed on a full clear,
            // and A-scans are not stored in the records.
            std::fill(std::begin(snapshot.selectionGate), std::end(snapshot.selectionGate), 0);
            snapshot.clearAScanOnUpdate.store(1);
            snapshot.fullAScanCapture = 0;
            // Set last, because updateSnapshot and the snapshot calls take it as the sign that
            // arrays and banks are ready.
            snapshot.initialised = true;
        }
        if (!DC_SetThreadState(card, DC_STATE_SNAPSHOT))
            return 0;
    }
    return 1;
}

int32_t DC_SnapshotUninitialise(void)
{
    for (std::int32_t card = 0; card < dc::cardCount(); ++card) {
        ThreadState& state = pThreadStates[card];
        // The banks go only once the thread has left snapshot mode, so that
        // no round of it can be using them.
        if (state.currentState.load() == DC_STATE_SNAPSHOT)
            DC_SetThreadState(card, DC_STATE_IDLE);
        CardLock lock(state);
        dc::releaseSnapshotBanks(state);
    }
    return DC_Uninitialise();
}

// Makes the newly collected bank readable and returns through count how many B-scans it holds.
// Data still waiting on the board are downloaded first, so that they belong to this swap and not
// to the next one. The previously readable bank is emptied.
int32_t DC_SwapSnapshotDataBank(int32_t card, int32_t* count)
{
    ThreadState* state = dc::snapshotState(card);
    if (state == nullptr)
        return 0;
    std::uint32_t status = 0;
    if (!DC_GetDataSamplingStatus(card, &status))
        return 0;
    // Only the register's defined bits count.
    constexpr std::uint32_t kDefined = DC_STATUS_SAMPLE_DATA_AVAILABLE | DC_STATUS_SOME_DATA_SAMPLED
        | DC_STATUS_NEW_TRIGGER | DC_STATUS_DELAYED_TRIGGER | DC_STATUS_DATA_FULL;
    if ((status & kDefined) != 0 && !dc::foregroundDownload(*state))
        return 0;
    // Taken after the download, so it covers just the clear and the change of bank.
    CardLock lock(*state);
    return dc::clearAndSwap(*state, count);
}

// The swap gives the thread an emptied bank, so B-scans collected in the new mode do not join
// those of the old mode. What was readable before the call is dropped, and the bank collected
// under the old mode becomes current.
int32_t DC_SetFullAScanCapture(int32_t card, int32_t on)
{
    ThreadState* state = dc::snapshotState(card);
    if (state == nullptr)
        return 0;
    CardLock lock(*state);
    state->snapshot.fullAScanCapture = on;
    return dc::clearAndSwap(*state, nullptr);
}

// Changes a flag for later clears; samples already stored are left alone. The flag is atomic, so
// no card lock is taken.
int32_t DC_SetClearAScanOnUpdate(int32_t card, int32_t on)
{
    ThreadState* state = dc::snapshotState(card);
    if (state == nullptr)
        return 0;
    state->snapshot.clearAScanOnUpdate.store(on);
    return 1;
}

// Takes effect when updateSnapshot next extracts this slot. A-scans already stored keep the
// selection they were made with.
int32_t DC_SetAScanSelectionGate(int32_t card, int32_t slot, int32_t gate)
{
    ThreadState* state = dc::snapshotState(card);
    if (state == nullptr)
        return 0;
    if (!dc::validSlot(slot) || gate < 0 || gate >= RAWSCAN_GATES_PER_SLOT)
        return fail(DC_FatalError);
    CardLock lock(*state);
    state->snapshot.selectionGate[slot] = gate;
    return 1;
}

// Copies one slot's results out of the current bank; a null pointer leaves out that part. The lock
// keeps clearAndSwap from emptying the bank during the copy.
int32_t DC_GetAScanAndGateDataFromSnapshot(
    int32_t card, int32_t slot, int16_t* samples, int32_t count, int16_t* amplitudes, int16_t* depths)
{
    ThreadState* state = dc::snapshotState(card);
    if (state == nullptr)
        return 0;
    if (!dc::validSlot(slot))
        return fail(DC_FatalError);
    CardLock lock(*state);
    dc::SnapshotBanks& snapshot = state->snapshot;
    const std::int32_t current = snapshot.current.load();
    // A negative setting gives no values, and one above RAWSCAN_GATES_PER_SLOT is cut to it, so
    // the copy stays inside the slot's entries.
    const std::int32_t values = std::clamp(state->config.snapshotGateValues, 0, RAWSCAN_GATES_PER_SLOT);
    if (amplitudes != nullptr)
        std::copy_n(snapshot.amplitudesOf(current, slot), values, amplitudes);
    if (depths != nullptr)
        std::copy_n(snapshot.depthsOf(current, slot), values, depths);
    // If count is larger than DC_SNAPSHOT_SAMPLES, the rest of the caller's buffer is left as it
    // was.
    if (samples != nullptr && count > 0)
        std::copy_n(snapshot.samplesOf(current, slot), std::min(count, DC_SNAPSHOT_SAMPLES), samples);
    return 1;
}

// Counts the readable bank, unlike bScanCounter, which follows the one being filled. A result of 0
// can mean an empty bank or a failed state check.
int32_t DC_ReturnNumberOfBScansInSnapshot(int32_t card)
{
    ThreadState* state = dc::snapshotState(card);
    return state != nullptr ? static_cast<int32_t>(dc::currentBank(*state).bScanCount) : 0;
}

int32_t DC_ReturnNumberOfAScanSamples(int32_t card, int32_t slot)
{
    ThreadState* state = dc::snapshotState(card);
    if (state == nullptr)
        return 0;
    // Outside full capture mode updateSnapshot stores no A-scans in the bank, so there is no
    // stored length to report.
    if (!state->snapshot.fullAScanCapture)
        return fail(DC_NotInDoFullACaptureMode);
    if (slot < 0 || slot >= RAWSCAN_MAX_SLOTS)
        return fail(DC_FatalError);
    return static_cast<int32_t>(dc::currentBank(*state).samplesPerSlot[slot]);
}

// Reads an A-scan stored in the bank itself, so any B-scan held there can be asked for, whereas
// DC_GetAScanAndGateDataFromSnapshot gives just the one picked by the selection gate.
int32_t DC_GetFullAScanDataFromSnapshot(int32_t card, uint32_t bScan, uint32_t aScan, int16_t* samples, uint32_t length)
{
    ThreadState* state = dc::snapshotState(card);
    if (state == nullptr)
        return 0;
    if (!state->snapshot.fullAScanCapture)
        return fail(DC_NotInDoFullACaptureMode);
    return RawScan_ExtractAScan(bScan, aScan, &dc::currentBank(*state), samples, length);
}

int32_t DC_GetFullBScanGateDataFromSnapshot(
    int32_t card, uint32_t bScan, uint32_t* words, uint32_t aScanCount, uint32_t wordsPerAScan)
{
    ThreadState* state = dc::snapshotState(card);
    return state != nullptr
        ? RawScan_ExtractFullBScanGateValuesSequenced(bScan, &dc::currentBank(*state), words, aScanCount, wordsPerAScan)
        : 0;
}

int32_t DC_GetOneStepGateDataFromSnapshot(int32_t card, uint32_t bScan, uint32_t aScan, uint32_t* words, uint32_t count)
{
    ThreadState* state = dc::snapshotState(card);
    return state != nullptr
        ? RawScan_ExtractOneStepGateValuesSequenced(bScan, aScan, &dc::currentBank(*state), words, count)
        : 0;
}

int32_t DC_GetOneStepLargeGateDataFromSnapshot(
    int32_t card, uint32_t bScan, uint32_t aScan, uint64_t* pairs, uint32_t count)
{
    ThreadState* state = dc::snapshotState(card);
    return state != nullptr
        ? RawScan_ExtractOneStepLargeGateValuesSequenced(bScan, aScan, &dc::currentBank(*state), pairs, count)
        : 0;
}

// Spreads the packed pairs so that the index equals the gate number. With gates 0 and 2 enabled,
// gate 1 disabled and count 3, the packed values p, q come out as p, 0, q. Entries beyond
// RAWSCAN_GATES_PER_SLOT are not written.
int32_t DC_GetOneStepLargeUnPackedGateDataFromSnapshot(
    int32_t card, uint32_t bScan, uint32_t aScan, uint64_t* pairs, uint32_t count)
{
    ThreadState* state = dc::snapshotState(card);
    if (state == nullptr)
        return 0;
    if (pairs == nullptr || aScan >= RAWSCAN_MAX_SLOTS)
        return fail(DC_FatalError);
    RawScan& bank = dc::currentBank(*state);
    // Sized for a full slot whatever count is, because next moves on at most once per gate and so
    // stays in range.
    std::uint64_t read[RAWSCAN_GATES_PER_SLOT] = {};
    if (!RawScan_ExtractOneStepLargeGateValuesSequenced(bScan, aScan, &bank, read, RAWSCAN_GATES_PER_SLOT))
        return 0;
    std::uint32_t next = 0;
    for (std::uint32_t gate = 0; gate < std::min<std::uint32_t>(count, RAWSCAN_GATES_PER_SLOT); ++gate)
        pairs[gate] = bank.gates[aScan][gate].enabled ? read[next++] : 0;
    return 1;
}

int32_t DC_GetEncoderDataFromSnapshot(int32_t card, uint32_t bScan, int32_t* values, uint32_t count)
{
    ThreadState* state = dc::snapshotState(card);
    return state != nullptr ? RawScan_ExtractEncoderValuesProtected(bScan, &dc::currentBank(*state), values, count) : 0;
}

// Extracts the gate values first, because the selection uses them to choose a B-scan; the A-scan
// of that B-scan is then read from the board. Leaving out samples stops after the gate values.
int32_t DC_ExtractSnapshotOutput(int32_t card, RawScan* record, int32_t slot, int32_t selectionGate, int16_t* samples,
    int32_t count, int16_t* amplitudes, int16_t* depths)
{
    if (record == nullptr || !dc::validSlot(slot) || selectionGate < 0 || selectionGate >= RAWSCAN_GATES_PER_SLOT)
        return fail(DC_FatalError);
    // The selection reads both arrays; missing ones are stood in for.
    std::int16_t ownAmplitudes[RAWSCAN_GATES_PER_SLOT] = {};
    std::int16_t ownDepths[RAWSCAN_GATES_PER_SLOT] = {};
    std::int16_t* a = amplitudes != nullptr ? amplitudes : ownAmplitudes;
    std::int16_t* d = depths != nullptr ? depths : ownDepths;
    const auto uslot = static_cast<std::uint32_t>(slot);
    if (depths != nullptr)
        RawScan_ExtractGateDepthValues(record, uslot, a, d);
    if (amplitudes != nullptr)
        RawScan_ExtractGateAmplitudeValues(record, uslot, a, d);
    if (samples == nullptr)
        return 1;
    const GateDescription& gate = record->gates[slot][selectionGate];
    const std::int32_t type = gate.selectionType;
    // A selection type that does not depend on the gate goes ahead even if the gate is disabled. A
    // dependent one with a disabled gate has nothing to choose by, and its samples are set to
    // zero.
    if (!RawScan_ReturnIsSelectionGateDependent(type) || gate.enabled) {
        const std::int32_t index = RawScan_ExtractSelectSpecificBScanIndex(
            record, uslot, type, static_cast<std::uint32_t>(selectionGate), a, d);
        // No B-scan was chosen. This counts as success and leaves the samples as they are, so an
        // earlier A-scan stays in place.
        if (index == -1)
            return 1;
        return DC_GetAScanNoBankSwap(card, samples, count, slot, index);
    }
    std::fill_n(samples, std::max(count, 0), std::int16_t { 0 });
    return 1;
}

// Reads one slot's A-scan of one B-scan straight from the board's memory, without changing banks.
// A slot with a single set goes directly into the caller's buffer; interleaved sets go through a
// local buffer and are put in order there.
int32_t DC_GetAScanNoBankSwap(int32_t card, int16_t* samples, int32_t count, int32_t slot, int32_t bScan)
{
    ThreadState* state = dc::stateOf(card);
    if (state == nullptr)
        return 0;
    if (samples == nullptr || count < 0 || slot < 0 || slot >= RAWSCAN_MAX_SLOTS || bScan < 0)
        return fail(DC_FatalError);
    const DCConfiguration& config = state->config;
    std::int32_t eightBit = 0;
    if (!config.getEightBitSamples(card, &eightBit))
        return 0;
    const std::uint32_t bytesPerSample = eightBit ? 1 : 2;
    const std::uint32_t sampleCount = static_cast<std::uint16_t>(config.getSamplesPerSlot(card, slot));
    const std::uint32_t sets = static_cast<std::uint16_t>(config.getSetsPerSlot(card, slot));
    // The driver's offsets are those within one B-scan's block: the read
    // starts from the waiting bank's A-scan data.
    std::int32_t base = 0;
    if (!config.getAScanDataAddress(card, &base))
        return 0;
    // Summed in 64 bits so that an overflow shows up instead of wrapping. The casts to 32 bits
    // unsigned keep a value with its top bit set from being extended as a negative. With base
    // 0x1000, offset 0x200, block size 0x800 and B-scan 3, the address is 0x2A00.
    const std::uint64_t address = static_cast<std::uint32_t>(base)
        + static_cast<std::uint64_t>(static_cast<std::uint32_t>(config.getAScanOffset(card, slot)))
        + static_cast<std::uint64_t>(bScan) * static_cast<std::uint32_t>(config.getAScanBlockSize(card));
    if (address > UINT32_MAX)
        return fail(DC_InternalDataFormatError);
    const auto at = static_cast<std::uint32_t>(address);
    // The error code is read right after fail, before the following call could replace it, and is
    // handed on at the end.
    auto dmaFailed = [&] {
        fail(DC_PerformDMATransferFail);
        const std::int32_t code = ZENT_GetLastError();
        DC_IndicateSampleDataDownloaded(card);
        ZENT_HandleError(code);
        return 0;
    };

    if (sets <= 1) {
        // The buffer holds 2 * count bytes, which limits the transfer: for 1000 two-byte samples
        // and a count of 400, 2000 bytes become 800. A buffer longer than the A-scan keeps its old
        // contents at the end.
        std::uint32_t bytes = sampleCount * bytesPerSample;
        if (static_cast<std::uint32_t>(count) < sampleCount)
            bytes = 2 * static_cast<std::uint32_t>(count);
        if (bytes != 0
            && !ZENT_HAL_PerformDMATransfer(
                config.halCardType, static_cast<std::uint32_t>(card), samples, at, bytes, 1))
            return dmaFailed();
        if (config.isSignMagnitude(card))
            SDKUtilities_SignAndMagToTwosComp(samples, bytes / 2);
        return 1;
    }

    // Interleaved sets lie one after the other, each samples / sets values
    // long and two values apart; they are read back value by value, the
    // last set first.
    std::vector<std::int16_t> local(dc::kInterleavedBuffer, 0);
    // Two values, or 4 bytes, separate neighbouring sets, so there is one gap fewer than there are
    // sets. 1000 two-byte samples in 4 sets need 2000 + 12 = 2012 bytes. The size is checked
    // before the transfer writes into the local buffer.
    const std::uint64_t bytes = static_cast<std::uint64_t>(sampleCount) * bytesPerSample + 4ull * (sets - 1);
    if (bytes > local.size() * sizeof(std::int16_t))
        return fail(DC_InternalDataFormatError);
    if (!ZENT_HAL_PerformDMATransfer(config.halCardType, static_cast<std::uint32_t>(card), local.data(), at,
            static_cast<std::uint32_t>(bytes), 1))
        return dmaFailed();
    const std::uint32_t perSet = sampleCount / sets;
    // Rows are whole groups of one value per set, limited by the data and by the caller's buffer,
    // so out cannot pass count.
    const std::uint32_t rows = std::min(perSet, static_cast<std::uint32_t>(count) / sets);
    std::uint32_t out = 0;
    // With 1000 samples in 4 sets, perSet is 250 and the sets start 252 values apart. The output
    // takes local[756], local[504], local[252], local[0], then local[757] and so on.
    for (std::uint32_t i = 0; i < rows; ++i)
        for (std::uint32_t j = sets; j-- > 0;)
            samples[out++] = local[j * (perSet + 2) + i];
    // Zeroes what the rows did not reach, including the remainder when count is not a multiple of
    // sets: a count of 10 with 4 sets gives 2 rows, 8 values and 2 zeros.
    std::fill(samples + out, samples + count, std::int16_t { 0 });
    return 1;
}

} // extern "C"
