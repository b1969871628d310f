/*
 * Keeps the settings of one driver card and the memory banks laid out to match them, and owns the
 * card's acquisition. The settings, the button script and the read counter are shared under the
 * card lock, which is the banks object itself. Edits that can alter the bank layout go through
 * change or reset, which derive the format with getFormat and store the settings once the banks
 * have accepted it.
 */
#include "SimDriverCard.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace simboard {

namespace {

SimBankConfig bankConfig(unsigned card, const SimDriverState& state)
{
    SimBankConfig config;
    config.format = SimDriverCard::getFormat(state);
    config.bScansPerBank = state.bScansPerBank;
    config.statusRegisterOffset = kStatusRegisterOffset;
    // The data collection library's wake semaphore of the card.
    config.wakeSemaphore = "DC_PlxSemaphore" + std::to_string(card);
    return config;
}

// Holds the card lock for a scope.
using CardLock = std::lock_guard<SimBoardBanks>;

} // namespace

SimGateRecord defaultGateRecord(unsigned gate)
{
    SimGateRecord record {};
    record[gateword::number] = gate;
    record[gateword::trigger] = kNoTriggerGate;
    return record;
}

SimDriverState::SimDriverState()
{
    for (std::uint32_t slot = 0; slot < kDriverSlots; ++slot)
        pingPong[slot] = SimPingPongEntry { slot, slot };
    for (unsigned gate = 0; gate < kDriverGates; ++gate)
        gates[gate] = defaultGateRecord(gate);
}

// banks_ is built from state_, so state_ has to be declared before it in the class.
SimDriverCard::SimDriverCard(SimBoard& board)
    : board_(board)
    , banks_(board, bankConfig(board.getIndex(), state_))
    , acquisition_(std::make_unique<SimBoardAcquisition>(*this, board.getSeed(), board.getConfig().delayLine))
    , buttonPresses_(buttonPressesFromEnvironment())
{
    if (const std::uint32_t bank = badBankFromEnvironment(); bank != 0)
        banks_.corruptHandover(bank);
    state_.waitsForHost = !noWaitFromEnvironment();
}

void SimDriverCard::pressButton(std::uint32_t polls)
{
    CardLock lock(banks_);
    state_.buttonPressPolls = polls;
}

// The button bit is clear while the button is held. A press scripted for read 5 and held for 2
// reads gives 0 at reads 5 and 6 and the released bit at read 7; it replaces what is left of an
// earlier press.
std::uint32_t SimDriverCard::readPeripheralBank0()
{
    CardLock lock(banks_);
    ++peripheralReads_;
    for (const SimButtonPress& press : buttonPresses_)
        if (press.atRead == peripheralReads_)
            state_.buttonPressPolls = press.heldReads;
    if (state_.buttonPressPolls == 0)
        return kReleasedButtonBit;
    --state_.buttonPressPolls;
    return 0;
}

void SimDriverCard::setButtonPresses(std::vector<SimButtonPress> presses)
{
    CardLock lock(banks_);
    buttonPresses_ = std::move(presses);
}

std::uint32_t SimDriverCard::getPeripheralReads() const
{
    CardLock lock(banks_);
    return peripheralReads_;
}

SimDriverCard::~SimDriverCard()
{
    // The acquisition was given this card, so it is stopped while the card's members still exist.
    acquisition_->stop();
}

SimDriverState SimDriverCard::getState() const
{
    CardLock lock(banks_);
    return state_;
}

void SimDriverCard::read(const std::function<void(const SimDriverState&)>& reader) const
{
    CardLock lock(banks_);
    reader(state_);
}

// Leaves the banks alone: an edit of the sample count, the slots, the enabled gates or the bank
// size belongs in change, or the banks keep a layout that no longer fits state_.
void SimDriverCard::modify(const std::function<void(SimDriverState&)>& edit)
{
    CardLock lock(banks_);
    edit(state_);
}

// The edit works on a copy, so a refusal leaves state_ as it was. Switching a gate on or off
// alters the words per slot and counts as Layout; Gates means an edit such as a new threshold
// within the same layout.
SimDriverCard::Change SimDriverCard::change(const std::function<void(SimDriverState&)>& edit)
{
    CardLock lock(banks_);
    SimDriverState next = state_;
    edit(next);
    const SimBankFormat format = getFormat(next);
    if (format != banks_.getLayout().getFormat() || next.bScansPerBank != banks_.getConfig().bScansPerBank) {
        if (!banks_.setFormat(format, next.bScansPerBank))
            return Change::Refused;
        // The banks start empty: the bank handed to the last download is
        // gone, and the next download must not take a new one for it.
        next.handedOver = false;
        // Their count of lost B-scans starts over too.
        next.lostBScansSeen = 0;
        state_ = std::move(next);
        return Change::Layout;
    }
    if (next == state_)
        return Change::None;
    const bool gates = next.gates != state_.gates;
    state_ = std::move(next);
    return gates ? Change::Gates : Change::State;
}

// Unlike change, this sets the bank format even when it is the same, and restarts the acquisition
// once the state is stored.
bool SimDriverCard::reset(const SimDriverState& state)
{
    CardLock lock(banks_);
    if (!banks_.setFormat(getFormat(state), state.bScansPerBank))
        return false;
    state_ = state;
    acquisition_->restart();
    return true;
}

bool SimDriverCard::getIsGateEnabled(const SimDriverState& state, unsigned gate)
{
    return gate < kDriverGates && state.gates[gate][gateword::active] != 0;
}

std::uint32_t SimDriverCard::getEnabledGateCount(const SimDriverState& state)
{
    std::uint32_t count = 0;
    for (unsigned gate = 0; gate < kDriverGates; ++gate)
        count += getIsGateEnabled(state, gate) ? 1 : 0;
    return count;
}

SimBankFormat SimDriverCard::getFormat(const SimDriverState& state)
{
    // With 4 A-scans, 3 enabled gates and 2 sets the format has 4 slots of 2 sets, each set with 3
    // gate words.
    const std::uint32_t slots = std::min<std::uint32_t>(state.aScansPerBScan, kDriverSlots);
    SimBankFormat format;
    format.samplesPerSlot.assign(slots, state.samples);
    format.bytesPerSample = 2;
    format.crcWords = state.crcWords;
    format.trailerWords = state.trailerWords;
    format.gateWordsPerSlot.assign(slots, getEnabledGateCount(state));
    format.setsPerSlot.assign(slots, state.setsPerSlot);
    return format;
}

// Inverts pingPong: slots 0, 1 and 2 at positions 2, 0 and 1 give 1, 2, 0. A position that no slot
// names keeps its own number, the later of two slots naming the same one wins, and positions past
// the slots are ignored.
std::vector<std::uint16_t> SimDriverCard::getSlotsOfAScans(const SimDriverState& state)
{
    const std::uint32_t slots = std::min<std::uint32_t>(state.aScansPerBScan, kDriverSlots);
    std::vector<std::uint16_t> slotOf(slots);
    for (std::uint32_t position = 0; position < slots; ++position)
        slotOf[position] = static_cast<std::uint16_t>(position);
    for (std::uint32_t slot = 0; slot < slots; ++slot) {
        const std::uint32_t position = state.pingPong[slot].aScanPosition;
        if (position < slots)
            slotOf[position] = static_cast<std::uint16_t>(slot);
    }
    return slotOf;
}

} // namespace simboard
