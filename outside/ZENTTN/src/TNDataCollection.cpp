// The driver's half of the data collection library's interface: the card
// lock, and the layout of the board's memory and of the records, all
// answered from the card's driver state and its banks. Also the hardware
// abstraction's set-up for the simulated boards.

#include "TNDataCollection.h"

#include "TNCalls.h"
#include "ZENTCommonHAL.h"
#include "ZENTTNTestInterface.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace zenttn {

namespace {

using simboard::SimDriverCard;
using simboard::SimDriverState;

SimDriverCard* cardOf(std::int32_t card)
{
    return card < 0 ? nullptr : simboard::SimBoardRegistry::getInstance().getDriverCard(static_cast<std::size_t>(card));
}

// Answers from the card's state under the card lock; fallback when there is
// no such card.
template <typename Answer> std::int32_t answer(std::int32_t card, std::int32_t fallback, Answer get)
{
    SimDriverCard* c = cardOf(card);
    if (c == nullptr)
        return fallback;
    std::int32_t value = fallback;
    c->read([&](const SimDriverState& state) { value = static_cast<std::int32_t>(get(*c, state)); });
    return value;
}

void lockCard(std::int32_t card)
{
    if (SimDriverCard* c = cardOf(card))
        c->lock();
}

void unlockCard(std::int32_t card)
{
    if (SimDriverCard* c = cardOf(card))
        c->unlock();
}

// Without a status register nobody acknowledges a bank: the one handed to
// the previous download counts as taken, and the board hands over what it
// holds, at least one B-scan (unless a test turned that off), so that a
// download never meets an empty bank.
void takeBank(SimDriverCard& card, SimDriverState& state)
{
    auto& banks = card.getBanks();
    if (state.handedOver && state.acknowledgeOnPrepare)
        banks.acknowledge();
    if (!banks.getIsBankWaiting() && state.bScanOnDemand)
        card.getAcquisition().ensureData();
    banks.handOver();
    state.handedOver = banks.getIsBankWaiting();
}

std::int32_t getBankBScanCount(std::int32_t card, std::int32_t* count)
{
    SimDriverCard* c = cardOf(card);
    if (c == nullptr || count == nullptr)
        return fail(c == nullptr ? TN_InvalidCardIndex : TN_NullPointer);
    std::uint32_t pace = 0;
    c->modify([&](SimDriverState& state) {
        // A snapshot's download asks for the count without preparing it.
        if (!state.registerPresent && !state.downloadPrepared)
            takeBank(*c, state);
        state.downloadPrepared = false;
        *count = static_cast<std::int32_t>(c->getBanks().getWaitingBScanCount());
        pace = state.transferBScansPerSecond;
    });
    // A board with a transfer pace takes its time over the bank that the
    // download is about to read.
    if (pace != 0 && *count > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(std::int64_t(*count) * 1000000 / pace));
    return 1;
}

// Where the waiting bank's A-scan or gate data start on the board.
template <bool Gates> std::int32_t bankAddress(std::int32_t card, std::int32_t* address)
{
    SimDriverCard* c = cardOf(card);
    if (c == nullptr || address == nullptr)
        return fail(c == nullptr ? TN_InvalidCardIndex : TN_NullPointer);
    auto& banks = c->getBanks();
    const std::uint32_t bank = banks.getWaitingBank();
    *address = static_cast<std::int32_t>(Gates ? banks.getGateDataAddress(bank) : banks.getAScanDataAddress(bank));
    return 1;
}

std::int32_t registerSettingsChanged(std::int32_t card, DCSettingsChangedFunction notification)
{
    SimDriverCard* c = cardOf(card);
    if (c == nullptr)
        return fail(TN_InvalidCardIndex);
    c->modify([&](SimDriverState& state) { state.settingsChanged = notification; });
    return 1;
}

void recover(std::int32_t card)
{
    if (SimDriverCard* c = cardOf(card))
        c->modify([](SimDriverState& state) { ++state.recoverCalls; });
}

// The board lost B-scans: the ones lost since the last report are added to
// the card's count, which the program reads (TN_GetLostBScanCount).
void onDataFull(std::int32_t card)
{
    SimDriverCard* c = cardOf(card);
    if (c == nullptr)
        return;
    c->modify([&](SimDriverState& state) {
        ++state.dataFullCalls;
        const std::uint32_t lost = c->getBanks().getCounts().lostBScans;
        // The banks count from 0 again when their format changes.
        if (lost < state.lostBScansSeen)
            state.lostBScansSeen = 0;
        state.lostBScans += lost - state.lostBScansSeen;
        state.lostBScansSeen = lost;
    });
}

std::int32_t getEightBitSamples(std::int32_t, std::int32_t* flag)
{
    if (flag == nullptr)
        return fail(TN_NullPointer);
    *flag = 0;
    return 1;
}

std::int32_t prepareDownload(std::int32_t card, std::int32_t*)
{
    SimDriverCard* c = cardOf(card);
    if (c == nullptr)
        return fail(TN_InvalidCardIndex);
    c->modify([&](SimDriverState& state) {
        ++state.prepareCalls;
        if (state.registerPresent)
            return;
        takeBank(*c, state);
        state.downloadPrepared = true;
    });
    return 1;
}

std::int32_t beforeSnapshotDownload(std::int32_t card)
{
    SimDriverCard* c = cardOf(card);
    if (c == nullptr)
        return fail(TN_InvalidCardIndex);
    c->modify([](SimDriverState& state) { ++state.snapshotDownloads; });
    return 1;
}

// The gates as every slot describes them.
void describeGates(GateDescription (&gates)[RAWSCAN_GATES_PER_SLOT], const SimDriverState& state)
{
    for (unsigned g = 0; g < RAWSCAN_GATES_PER_SLOT; ++g) {
        const simboard::SimGateRecord& words = state.gates[g];
        GateDescription& gate = gates[g];
        gate.enabled = SimDriverCard::getIsGateEnabled(state, g) ? 1 : 0;
        gate.peakMode = words[simboard::gateword::peakMode] != 0 ? 1 : 0;
        gate.ownValidity = 1;
        gate.triggerGate = static_cast<std::int32_t>(
            std::min<std::uint32_t>(words[simboard::gateword::trigger], RAWSCAN_NO_TRIGGER_GATE));
        gate.selectionType = static_cast<std::int32_t>(words[simboard::gateword::selectionType]);
    }
}

std::int32_t fillRecord(std::int32_t card, RawScan* record, std::int32_t downloading)
{
    SimDriverCard* c = cardOf(card);
    if (c == nullptr)
        return fail(TN_InvalidCardIndex);
    if (record == nullptr || record->internal == nullptr)
        return fail(TN_NullPointer);
    c->read([&](const SimDriverState& state) {
        const simboard::SimBoardBankLayout& layout = c->getBanks().getLayout();
        const std::uint32_t slots = layout.getSlotCount();
        const std::vector<std::uint16_t> slotOf = SimDriverCard::getSlotsOfAScans(state);
        const std::uint32_t gateWords = SimDriverCard::getEnabledGateCount(state);
        RawScanInternal& internal = *record->internal;
        record->aScansPerBScan = slots;
        record->storageMode = state.storageOptions;
        record->eightBitSamples = 0;
        GateDescription gates[RAWSCAN_GATES_PER_SLOT] = {};
        describeGates(gates, state);
        const std::uint32_t count = downloading ? c->getBanks().getWaitingBScanCount() : 0;
        record->bScanCount = count;
        record->aScanBScanCount = count;
        for (std::uint32_t s = 0; s < slots; ++s) {
            record->samplesPerSlot[s] = state.samples;
            record->gateWordsPerSlot[s] = gateWords;
            internal.slotOfAScan[s] = slotOf[s];
            internal.gateOffsetPerSlot[s] = layout.getGateOffset(s);
            if (s < RAWSCAN_SELECTION_SLOTS)
                internal.setsPerSlot[s] = state.setsPerSlot;
            std::copy(std::begin(gates), std::end(gates), std::begin(record->gates[s]));
        }
        internal.gateBlockSize = layout.getGateBlockSize();
        internal.crcFlag = state.crcWords ? 1 : 0;
        internal.trailerWords = state.trailerWords;
        internal.encoderWrap = 0;
    });
    return 1;
}

std::int32_t getSetsPerSlot(std::int32_t card, std::int32_t)
{
    return answer(card, 0, [](SimDriverCard&, const SimDriverState& state) { return state.setsPerSlot; });
}

std::int32_t getSamplesPerSlot(std::int32_t card, std::int32_t)
{
    return answer(card, 0, [](SimDriverCard&, const SimDriverState& state) { return state.samples; });
}

// A slot's offset from the layout; 0 for a slot the layout does not have.
template <typename Offset> std::int32_t slotOffset(std::int32_t card, std::int32_t slot, Offset offset)
{
    return answer(card, 0, [&](SimDriverCard& c, const SimDriverState&) {
        const auto& layout = c.getBanks().getLayout();
        return slot >= 0 && static_cast<std::uint32_t>(slot) < layout.getSlotCount()
            ? offset(layout, static_cast<std::uint32_t>(slot))
            : 0u;
    });
}

std::int32_t getGateOffset(std::int32_t card, std::int32_t slot)
{
    return slotOffset(card, slot, [](const auto& layout, std::uint32_t s) { return layout.getGateOffset(s); });
}

std::int32_t getAScanOffset(std::int32_t card, std::int32_t slot)
{
    return slotOffset(card, slot, [](const auto& layout, std::uint32_t s) { return layout.getAScanOffset(s); });
}

std::int32_t getGateBlockSize(std::int32_t card)
{
    return answer(
        card, 0, [](SimDriverCard& c, const SimDriverState&) { return c.getBanks().getLayout().getGateBlockSize(); });
}

std::int32_t getAScanBlockSize(std::int32_t card)
{
    return answer(
        card, 0, [](SimDriverCard& c, const SimDriverState&) { return c.getBanks().getLayout().getAScanBlockSize(); });
}

std::int32_t isSignMagnitude(std::int32_t card)
{
    return answer(card, 0, [](SimDriverCard&, const SimDriverState& state) { return state.signMagnitude ? 1 : 0; });
}

std::int32_t getGateSelectionType(std::int32_t card, std::int32_t, std::int32_t gate)
{
    return answer(card, 0, [&](SimDriverCard&, const SimDriverState& state) {
        return gate >= 0 && gate < static_cast<std::int32_t>(simboard::kDriverGates)
            ? state.gates[static_cast<std::size_t>(gate)][simboard::gateword::selectionType]
            : 0u;
    });
}

// The hardware abstraction's set-up: process state. `searched` is what
// identified the boards when the abstraction searched the bus; after the
// cards were forgotten (stale) the search is kept when the boards there are
// now look the same to it, as every search leaves a record behind in the
// abstraction for the life of the process.
struct Hardware {
    std::mutex mutex;
    bool ready = false;
    bool stale = false;
    std::int32_t cardType = 0;
    std::vector<bool> opened;
    std::vector<std::tuple<int, int, int, int, std::uint32_t, bool, unsigned>> searched;
};

Hardware& hardware()
{
    static Hardware* const instance = new Hardware;
    return *instance;
}

std::int32_t firstBoardCardType()
{
    const simboard::SimBoard* board = simboard::SimBoardRegistry::getInstance().getBoard(0);
    return board == nullptr ? static_cast<std::int32_t>(simboard::kDefaultCardType)
                            : static_cast<std::int32_t>(board->getConfig().cardType);
}

// What the abstraction's search sees of the boards there are now.
std::vector<std::tuple<int, int, int, int, std::uint32_t, bool, unsigned>> boardsAsSearched()
{
    const simboard::SimBoardRegistry& registry = simboard::SimBoardRegistry::getInstance();
    std::vector<std::tuple<int, int, int, int, std::uint32_t, bool, unsigned>> seen;
    for (std::size_t i = 0; i < registry.getBoardCount(); ++i)
        if (const simboard::SimBoard* board = registry.getBoard(i)) {
            const simboard::SimBoardConfig& c = board->getConfig();
            seen.emplace_back(c.bus, c.slot, c.vendorId, c.deviceId, c.cardType, c.eepromPresent, c.visibleTo);
        }
    return seen;
}

} // namespace

std::int32_t getHalCardType()
{
    Hardware& h = hardware();
    std::lock_guard lock(h.mutex);
    return h.ready ? h.cardType : firstBoardCardType();
}

bool readyHardware(std::int32_t card)
{
    if (cardOf(card) == nullptr)
        return fail(TN_InvalidCardIndex);
    Hardware& h = hardware();
    std::lock_guard lock(h.mutex);
    if (h.stale) {
        h.stale = false;
        if (h.ready && boardsAsSearched() != h.searched) {
            ZENT_HAL_Uninitialise();
            h.ready = false;
        }
    }
    if (!h.ready) {
        ZENT_HAL_Initialise();
        h.searched = boardsAsSearched();
        const std::int32_t type = firstBoardCardType();
        std::uint32_t found = 0;
        if (!ZENT_HAL_InitialiseCardType(simboard::kBridgeVendorId, simboard::kBridgeDeviceId, type, &found))
            return false;
        h.ready = true;
        h.cardType = type;
        h.opened.assign(found, false);
    }
    const auto index = static_cast<std::size_t>(card);
    if (index >= h.opened.size())
        return fail(TN_HardwareInitialiseFailed);
    if (!h.opened[index]) {
        if (!ZENT_HAL_InitialiseCard(h.cardType, static_cast<std::uint32_t>(card))
            || !ZENT_HAL_OpenDMAChannel(h.cardType, static_cast<std::uint32_t>(card)))
            return false;
        h.opened[index] = true;
    }
    return true;
}

void closeHardware()
{
    Hardware& h = hardware();
    std::lock_guard lock(h.mutex);
    if (!h.ready)
        return;
    for (std::size_t card = 0; card < h.opened.size(); ++card) {
        if (!h.opened[card])
            continue;
        // The channel and the mapped window go with the card; failures are
        // the abstraction's to record, the card counts as closed regardless.
        ZENT_HAL_CloseDMAChannel(h.cardType, static_cast<std::uint32_t>(card));
        ZENT_HAL_UninitialiseCard(h.cardType, static_cast<std::uint32_t>(card));
        h.opened[card] = false;
    }
    h.stale = true;
}

DCConfiguration makeDataCollectionConfiguration(std::int32_t cards, bool boardPresent)
{
    DCConfiguration c {};
    c.cardCount = cards;
    c.statusRegisterOffset = static_cast<std::int32_t>(simboard::kStatusRegisterOffset);
    c.halCardType = getHalCardType();
    c.snapshotGateValues = 8;
    c.trailerWordsPerBScan = 7;
    c.crcEnabled = 1;
    if (SimDriverCard* first = cardOf(0))
        first->read([&](const SimDriverState& state) {
            c.trailerWordsPerBScan = static_cast<std::int32_t>(state.trailerWords);
            c.crcEnabled = state.crcWords ? 1 : 0;
        });
    c.boardPresent = boardPresent ? 1 : 0;
    c.simulatedHeaders = 0;
    c.lock = &lockCard;
    c.unlock = &unlockCard;
    c.getBankBScanCount = &getBankBScanCount;
    c.beforeSnapshotDownload = &beforeSnapshotDownload;
    c.getGateDataAddress = &bankAddress<true>;
    c.getAScanDataAddress = &bankAddress<false>;
    c.registerSettingsChanged = &registerSettingsChanged;
    c.recover = &recover;
    c.onDataFull = &onDataFull;
    c.getEightBitSamples = &getEightBitSamples;
    c.prepareDownload = &prepareDownload;
    c.fillRecord = &fillRecord;
    c.getSetsPerSlot = &getSetsPerSlot;
    c.getSamplesPerSlot = &getSamplesPerSlot;
    c.getGateOffset = &getGateOffset;
    c.getGateBlockSize = &getGateBlockSize;
    c.getAScanOffset = &getAScanOffset;
    c.getAScanBlockSize = &getAScanBlockSize;
    c.isSignMagnitude = &isSignMagnitude;
    c.getGateSelectionType = &getGateSelectionType;
    return c;
}

} // namespace zenttn
