/*
 * Holds the simulated boards of the process, the driver cards made for them on request and the
 * faults that named functions are to answer. One mutex guards them, but a card already made is
 * found without it, through an atomically published table. Callers get raw pointers, so configure
 * moves replaced boards and cards to retired lists instead of destroying them, and a new epoch
 * makes older handles invalid.
 */
#include "SimBoardRegistry.h"

#include <cerrno>
#include <cstdlib>

namespace simboard {

namespace {

std::uint64_t seedFromEnvironment()
{
    const char* text = std::getenv("WINVQ_SIM_SEED");
    if (text == nullptr || *text == '\0')
        return 1;
    errno = 0;
    char* end = nullptr;
    // Base 0 takes decimal, 0x and leading-zero octal text: 0x10 is 16. Trailing characters or a
    // value out of range give the default seed 1.
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0')
        return 1;
    return value;
}

} // namespace

SimBoardRegistry& SimBoardRegistry::getInstance()
{
    // Constructing the registry neither logs nor throws (beyond allocation),
    // so a function-local static is enough here.
    static SimBoardRegistry registry;
    return registry;
}

SimBoardRegistry::SimBoardRegistry()
    : seed_(seedFromEnvironment())
{
    boards_.push_back(std::make_unique<SimBoard>(0, SimBoardConfig {}, seed_));
    driverCards_.resize(boards_.size());
    newCardTable();
}

void SimBoardRegistry::newCardTable()
{
    // Older tables stay in cardTables_, as a thread in getDriverCard may still be reading one
    // without the lock.
    cardTables_.push_back(std::make_unique<CardTable>(boards_.size()));
    cardTable_.store(cardTables_.back().get(), std::memory_order_release);
}

void SimBoardRegistry::configure(const std::vector<SimBoardConfig>& boards)
{
    std::vector<std::unique_ptr<SimBoard>> made;
    made.reserve(boards.size());
    // The new boards are built before the lock is taken, so lookups go on meanwhile and an
    // exception leaves the old set in place.
    for (std::size_t i = 0; i < boards.size(); ++i)
        made.push_back(std::make_unique<SimBoard>(static_cast<unsigned>(i), boards[i], seed_));
    std::lock_guard lock(mutex_);
    for (auto& board : boards_)
        retired_.push_back(std::move(board));
    for (auto& card : driverCards_)
        if (card)
            retiredDriverCards_.push_back(std::move(card));
    boards_ = std::move(made);
    driverCards_.clear();
    driverCards_.resize(boards_.size());
    newCardTable();
    ++epoch_;
}

std::size_t SimBoardRegistry::getBoardCount() const
{
    std::lock_guard lock(mutex_);
    return boards_.size();
}

SimBoard* SimBoardRegistry::getBoard(std::size_t index) const
{
    std::lock_guard lock(mutex_);
    return index < boards_.size() ? boards_[index].get() : nullptr;
}

std::vector<SimBoard*> SimBoardRegistry::getBoardsVisibleTo(SdkGeneration generation) const
{
    std::lock_guard lock(mutex_);
    std::vector<SimBoard*> visible;
    for (const auto& board : boards_)
        if (board->getIsVisibleTo(generation))
            visible.push_back(board.get());
    return visible;
}

std::uint64_t SimBoardRegistry::getHandle(const SimBoard& board) const
{
    std::lock_guard lock(mutex_);
    // The upper half is the epoch, the lower the index plus one: board 0 in epoch 2 gives
    // 0x200000001. A lower half of zero therefore names no board.
    return (static_cast<std::uint64_t>(epoch_) << 32) | (board.getIndex() + 1u);
}

SimBoard* SimBoardRegistry::findByHandle(std::uint64_t handle) const
{
    std::lock_guard lock(mutex_);
    const auto epoch = static_cast<std::uint32_t>(handle >> 32);
    const auto number = static_cast<std::uint32_t>(handle);
    if (epoch != epoch_ || number == 0 || number > boards_.size())
        return nullptr;
    return boards_[number - 1].get();
}

bool SimBoardRegistry::getIsDriverActive(SdkGeneration generation) const
{
    std::lock_guard lock(mutex_);
    return (inactiveDrivers_ & sdkBit(generation)) == 0;
}

void SimBoardRegistry::setDriverActive(SdkGeneration generation, bool active)
{
    std::lock_guard lock(mutex_);
    if (active)
        inactiveDrivers_ &= ~sdkBit(generation);
    else
        inactiveDrivers_ |= sdkBit(generation);
}

// A negative count keeps the fault until it is replaced or cleared, since takeFaultWithText counts
// down positive ones only. With count 1 and after 2, two calls pass, the third gets the fault and
// the entry is erased.
void SimBoardRegistry::setFault(
    const std::string& function, std::uint32_t status, int count, std::string text, unsigned after)
{
    std::lock_guard lock(mutex_);
    if (count == 0)
        faults_.erase(function);
    else
        faults_[function] = Switch { Fault { status, std::move(text) }, count, after };
}

void SimBoardRegistry::clearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::uint32_t SimBoardRegistry::takeFault(const char* function)
{
    return takeFaultWithText(function).status;
}

SimBoardRegistry::Fault SimBoardRegistry::takeFaultWithText(const char* function)
{
    std::lock_guard lock(mutex_);
    if (faults_.empty())
        return {};
    const auto found = faults_.find(function);
    if (found == faults_.end())
        return {};
    Switch& fault = found->second;
    if (fault.passes > 0) {
        --fault.passes;
        return {};
    }
    // Copied first, since the erase below destroys the entry that fault refers to.
    Fault answer = fault.fault;
    if (fault.remaining > 0 && --fault.remaining == 0)
        faults_.erase(found);
    return answer;
}

SimDriverCard* SimBoardRegistry::getDriverCard(std::size_t index)
{
    // The driver looks its card up at every call: a card made already is
    // found without the lock.
    const CardTable* table = cardTable_.load(std::memory_order_acquire);
    if (index < table->cards.size())
        if (SimDriverCard* card = table->cards[index].load(std::memory_order_acquire))
            return card;
    return makeDriverCard(index);
}

SimDriverCard* SimBoardRegistry::makeDriverCard(std::size_t index)
{
    SimBoard* board = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (index >= boards_.size())
            return nullptr;
        if (driverCards_[index])
            return driverCards_[index].get();
        board = boards_[index].get();
    }
    // Made without the registry's lock: a card takes its own (card) lock,
    // which callers may hold while they look a card up.
    auto made = std::make_unique<SimDriverCard>(*board);
    std::unique_lock lock(mutex_);
    // Replaced boards are kept alive, so a new board cannot have the old one's address and
    // comparing pointers is enough.
    if (index >= boards_.size() || boards_[index].get() != board) {
        // The boards were replaced meanwhile; the card stays alive unused.
        retiredDriverCards_.push_back(std::move(made));
        // getDriverCard may come back here and take the mutex again, so it is released before the
        // retry.
        lock.unlock();
        return getDriverCard(index);
    }
    if (!driverCards_[index]) {
        driverCards_[index] = std::move(made);
        // Relaxed is enough, as the table pointer changes under the mutex held here. The release
        // store of the card lets readers without the lock see it fully built.
        CardTable* current = cardTable_.load(std::memory_order_relaxed);
        current->cards[index].store(driverCards_[index].get(), std::memory_order_release);
    } else {
        // Another thread made the card first; that one is returned, so callers share one card per
        // board.
        retiredDriverCards_.push_back(std::move(made));
    }
    return driverCards_[index].get();
}

} // namespace simboard
