/*
 * Plays the board's side of a two-bank transfer: triggers fill one bank while the host reads the
 * other, and a status word in the window carries the state between them. A full bank, or a partly
 * filled one on request, is handed over, and the host gives it back by writing the available bit.
 * Host writes are found by comparing the word with the last published value. The methods that move
 * banks therefore take mutex_, call syncHostWrites(), change the state and then publish(), in that
 * order. Methods ending in Locked expect mutex_ to be held already.
 */
#include "SimBoardBanks.h"

#include "WinSemaphore.h"

#include <atomic>

namespace simboard {

namespace {

// To the next multiple of 16: 33 becomes 48, and 48 stays 48.
std::uint32_t roundUp(std::uint64_t value)
{
    return static_cast<std::uint32_t>((value + 15) & ~std::uint64_t { 15 });
}

// Bytes of one bank's A-scan and gate data, each rounded up to 16.
struct BankBytes {
    std::uint32_t aScan = 0;
    std::uint32_t gate = 0;
    bool fits = false;
};

// The status word must be aligned and lie wholly before dataStart, and two banks of equal size
// must end inside the window. Otherwise both sizes stay 0.
BankBytes bankBytes(const SimBankConfig& config, const SimBoardBankLayout& layout, std::uint32_t windowSize)
{
    const std::uint64_t aBytes = static_cast<std::uint64_t>(config.bScansPerBank) * layout.getAScanBlockSize();
    const std::uint64_t gBytes = static_cast<std::uint64_t>(config.bScansPerBank) * layout.getGateBlockSize();
    const std::uint64_t end = static_cast<std::uint64_t>(config.dataStart) + 2 * (roundUp(aBytes) + roundUp(gBytes));
    BankBytes bytes;
    bytes.fits = config.bScansPerBank > 0 && config.statusRegisterOffset % 4 == 0
        && static_cast<std::uint64_t>(config.statusRegisterOffset) + 4 <= config.dataStart && end <= windowSize;
    if (bytes.fits) {
        bytes.aScan = roundUp(aBytes);
        bytes.gate = roundUp(gBytes);
    }
    return bytes;
}

} // namespace

SimBoardBanks::SimBoardBanks(SimBoard& board, SimBankConfig config)
    : board_(board)
    , config_(std::move(config))
    , layout_(config_.format)
{
    std::lock_guard lock(mutex_);
    setUp();
}

// Expects mutex_ to be held. The word behind statusWord_ is touched only in syncHostWrites() and
// publish(), which both test valid_ first.
void SimBoardBanks::setUp()
{
    const BankBytes bytes = bankBytes(config_, layout_, board_.getWindowSize());
    valid_ = bytes.fits;
    aScanBankBytes_ = bytes.aScan;
    gateBankBytes_ = bytes.gate;
    statusWord_ = reinterpret_cast<std::uint32_t*>(board_.getWindow() + config_.statusRegisterOffset);
    if (valid_)
        publish();
}

bool SimBoardBanks::getIsValid() const
{
    std::lock_guard lock(mutex_);
    return valid_;
}

// Takes no lock, so setFormat() can call it while it holds mutex_.
bool SimBoardBanks::getFits(const SimBankConfig& config) const
{
    return bankBytes(config, SimBoardBankLayout(config.format), board_.getWindowSize()).fits;
}

// Tests a copy first, so a refused format leaves the running banks as they were. An accepted one
// starts empty, and a host write not yet taken in is overwritten. sequence_ and handoversMade_ run
// on.
bool SimBoardBanks::setFormat(const SimBankFormat& format, std::uint32_t bScansPerBank)
{
    std::lock_guard lock(mutex_);
    SimBankConfig config = config_;
    config.format = format;
    config.bScansPerBank = bScansPerBank;
    if (!getFits(config))
        return false;
    board_.clearReadFaults();
    config_ = std::move(config);
    layout_ = SimBoardBankLayout(config_.format);
    filling_ = 0;
    fillCount_ = 0;
    waiting_ = false;
    waitingCount_ = 0;
    dataFull_ = false;
    events_ = 0;
    eventsShown_ = false;
    dropNext_ = false;
    // Must be cleared before setUp(), whose publish() would otherwise leave the word unwritten.
    stalled_ = false;
    counts_ = Counts {};
    setUp();
    return true;
}

// Begins a host access and keeps mutex_ until unlock(), so no trigger can change the banks in
// between. A host write left from before is taken in first, since publish() overwrites the word.
void SimBoardBanks::lock()
{
    mutex_.lock();
    syncHostWrites();
    publish();
    eventsShown_ = events_ != 0;
}

void SimBoardBanks::unlock()
{
    // Acts on what the host wrote during the access, such as an acknowledgement, before the
    // publish() below replaces it.
    syncHostWrites();
    // Events are shown to one host access: once a publish made for the host
    // showed them, they are gone.
    if (eventsShown_)
        events_ = 0;
    eventsShown_ = false;
    publish();
    mutex_.unlock();
}

// Turns a changed word into the host's requests. A publish() must follow: until then the word
// still differs from published_, and the same write would be acted on again.
void SimBoardBanks::syncHostWrites()
{
    if (!valid_ || stalled_)
        return;
    const std::uint32_t seen = std::atomic_ref<std::uint32_t>(*statusWord_).load(std::memory_order_acquire);
    if (seen == published_)
        return;
    // Comes first, so that a write with both bits set can free the waiting bank and then hand over
    // the partly filled one.
    if (seen & status::available)
        acknowledgeLocked();
    if (seen & status::someSampled) {
        ++counts_.earlyRequests;
        handOverLocked();
    }
}

std::uint32_t SimBoardBanks::bitsLocked() const
{
    std::uint32_t bits = events_;
    if (waiting_)
        bits |= status::available;
    if (fillCount_ > 0)
        bits |= status::someSampled;
    if (dataFull_)
        bits |= status::dataFull;
    return bits;
}

void SimBoardBanks::publish()
{
    if (!valid_ || stalled_)
        return;
    // Runs from 0 to 4095 and wraps. It sits in bits 16 to 27, so two publishes in a row give
    // different words even when the state bits are equal.
    sequence_ = (sequence_ + 1) & 0xFFF;
    published_ = bitsLocked() | (sequence_ << 16);
    // Release, not a full fence: what the word tells of is written before
    // it, and the host's accesses are ordered by the card lock besides.
    std::atomic_ref<std::uint32_t>(*statusWord_).store(published_, std::memory_order_release);
}

// Returns false if the banks are not valid or the B-scan is lost. Host writes are taken in first,
// because an acknowledgement among them can free the bank this B-scan needs.
bool SimBoardBanks::trigger(const SimBScan& bScan)
{
    std::lock_guard lock(mutex_);
    if (!valid_)
        return false;
    syncHostWrites();
    ++counts_.triggers;
    events_ |= status::newTrigger;
    bool kept = true;
    // The filling bank is full while the other still waits. With 4 B-scans per bank, starting
    // empty and with no acknowledgement, the ninth trigger is the first one lost.
    if (fillCount_ >= config_.bScansPerBank) {
        dataFull_ = true;
        ++counts_.lostBScans;
        kept = false;
    } else {
        if (bScan.bodies.empty())
            layout_.writeAScanBScan(board_, getAScanDataAddress(filling_), fillCount_, bScan.samples, bScan.trailer);
        else
            layout_.writeAScanBodies(board_, getAScanDataAddress(filling_), fillCount_, bScan.bodies, bScan.trailer);
        layout_.writeGateBScan(board_, getGateDataAddress(filling_), fillCount_, bScan.gateWords, bScan.trailer);
        ++fillCount_;
        if (fillCount_ == config_.bScansPerBank)
            handOverLocked();
    }
    publish();
    eventsShown_ = false;
    return kept;
}

// Does not take in host writes, so an acknowledgement still unread in the status word does not
// count yet.
bool SimBoardBanks::getHasRoom() const
{
    std::lock_guard lock(mutex_);
    return valid_ && fillCount_ < config_.bScansPerBank;
}

void SimBoardBanks::delayedTrigger()
{
    std::lock_guard lock(mutex_);
    syncHostWrites();
    events_ |= status::delayedTrigger;
    publish();
    eventsShown_ = false;
}

void SimBoardBanks::handOver()
{
    std::lock_guard lock(mutex_);
    syncHostWrites();
    handOverLocked();
    publish();
}

void SimBoardBanks::acknowledge()
{
    std::lock_guard lock(mutex_);
    syncHostWrites();
    acknowledgeLocked();
    publish();
}

// Does nothing while the other bank waits, because filling must not move onto data the host may be
// reading. A full bank then stays put until acknowledgeLocked() tries again.
void SimBoardBanks::handOverLocked()
{
    if (waiting_ || fillCount_ == 0)
        return;
    if (dropNext_) {
        // The bank is lost: the board starts it again from the beginning.
        dropNext_ = false;
        ++counts_.droppedBanks;
        fillCount_ = 0;
        return;
    }
    // Dropped banks are not counted here. The fault must be set before filling_ flips, while it
    // still names the bank being handed over.
    if (++handoversMade_ == corruptHandover_)
        board_.setReadFault(getBodyAddress(filling_, 0, 0), layout_.getAScanBodySize(0), SimReadFault::Once);
    waiting_ = true;
    waitingCount_ = fillCount_;
    filling_ ^= 1;
    fillCount_ = 0;
    ++counts_.handovers;
    // The host may wake before the caller has published, but its lock() waits for mutex_ and so
    // finds the new state.
    if (!config_.wakeSemaphore.empty())
        if (auto wake = outside::win::openSemaphore(config_.wakeSemaphore))
            wake->release(); // already signalled counts as signalled
}

void SimBoardBanks::acknowledgeLocked()
{
    if (!waiting_)
        return;
    waiting_ = false;
    waitingCount_ = 0;
    dataFull_ = false;
    ++counts_.acknowledgements;
    // The other bank filled up during the wait. It must be handed over here, since trigger() does
    // so only after storing a B-scan, and a full bank takes none.
    if (fillCount_ >= config_.bScansPerBank)
        handOverLocked();
}

bool SimBoardBanks::getIsBankWaiting() const
{
    std::lock_guard lock(mutex_);
    return waiting_;
}

std::uint32_t SimBoardBanks::getWaitingBScanCount() const
{
    std::lock_guard lock(mutex_);
    return waiting_ ? waitingCount_ : 0;
}

// Names the bank that is not filling, even when none waits; getIsBankWaiting() tells the two cases
// apart.
std::uint32_t SimBoardBanks::getWaitingBank() const
{
    std::lock_guard lock(mutex_);
    return filling_ ^ 1;
}

std::uint32_t SimBoardBanks::getFillingBank() const
{
    std::lock_guard lock(mutex_);
    return filling_;
}

std::uint32_t SimBoardBanks::getFillingBScanCount() const
{
    std::lock_guard lock(mutex_);
    return fillCount_;
}

// Only the lowest bit of bank counts. With dataStart 64, 1008 A-scan bytes and 112 gate bytes per
// bank, bank 1 starts at 64 + 1120 = 1184.
std::uint32_t SimBoardBanks::getAScanDataAddress(std::uint32_t bank) const
{
    return config_.dataStart + (bank & 1) * (aScanBankBytes_ + gateBankBytes_);
}

std::uint32_t SimBoardBanks::getGateDataAddress(std::uint32_t bank) const
{
    return getAScanDataAddress(bank) + aScanBankBytes_;
}

std::uint32_t SimBoardBanks::getBodyAddress(std::uint32_t bank, std::uint32_t bScan, std::uint32_t slot) const
{
    return getAScanDataAddress(bank) + bScan * layout_.getAScanBlockSize() + layout_.getAScanOffset(slot);
}

// Gives the last published word, not what the window holds now, so a host write not yet taken in
// does not show.
std::uint32_t SimBoardBanks::getStatus() const
{
    std::lock_guard lock(mutex_);
    return published_;
}

void SimBoardBanks::corruptBody(std::uint32_t bank, std::uint32_t bScan, std::uint32_t slot, SimReadFault mode)
{
    board_.setReadFault(getBodyAddress(bank, bScan, slot), layout_.getAScanBodySize(slot), mode);
}

// Compared for equality with the running handover number, so a number already reached has no
// effect.
void SimBoardBanks::corruptHandover(std::uint32_t handover)
{
    std::lock_guard lock(mutex_);
    corruptHandover_ = handover;
}

void SimBoardBanks::dropNextBank()
{
    std::lock_guard lock(mutex_);
    dropNext_ = true;
}

// While stalled, the word is neither read nor written, but triggers go on filling. Once both banks
// are full, B-scans are lost unless acknowledge() is called directly.
void SimBoardBanks::setRegisterStalled(bool stalled)
{
    std::lock_guard lock(mutex_);
    stalled_ = stalled;
    // What the host wrote while the register stood still was never seen.
    if (!stalled)
        publish();
}

SimBoardBanks::Counts SimBoardBanks::getCounts() const
{
    std::lock_guard lock(mutex_);
    return counts_;
}

} // namespace simboard
