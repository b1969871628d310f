/*
 * Simulates the memory side of a plug-in card: a processor-visible window, an EEPROM, a common
 * buffer with its own bus address, and DMA channels that copy between window and buffer. A
 * transfer needs its channel opened first; it is then bounds-checked, copied, logged and timed.
 * Data leaving the window by DMA or through filterProcessorRead passes the same fault injection,
 * which alters the copy and not the window. One mutex guards the open count, EEPROM, channels,
 * faults and log, while the plain window accessors check bounds without taking it.
 */
#include "SimBoard.h"

#include "SimBoardRandom.h"
#include "SimBoardWords.h"

#include <algorithm>
#include <cstring>

namespace simboard {

namespace {

// Bus addresses of the common buffers: one 16 MiB slot per board, below
// 4 GiB so that generations with 32-bit bus addresses reach them too.
constexpr std::uint64_t kBusAddressBase = 0x10000000;
// Board 1 starts at 0x11000000; indexes up to 239 keep the whole slot below 4 GiB.
constexpr std::uint64_t kBusAddressStride = 0x01000000;
// Must not exceed the stride, or the buffers of neighbouring boards would overlap.
constexpr std::uint32_t kMaxCommonBuffer = 0x01000000;
constexpr std::size_t kDmaLogLimit = 4096;

} // namespace

// Both buffers are sized from the adjusted config_, not from the argument, so config_ must be
// declared before them in the class.
SimBoard::SimBoard(unsigned index, const SimBoardConfig& config, std::uint64_t seed)
    : index_(index)
    , config_([&] {
        SimBoardConfig c = config;
        // Rounds down to whole words, with one word as the minimum: 4099 becomes 4096 and 3
        // becomes 4. The noise fill below writes full words and would overrun any other size.
        c.windowSize = std::max<std::uint32_t>(c.windowSize & ~3u, 4);
        c.commonBufferSize = std::clamp<std::uint32_t>(c.commonBufferSize, 4, kMaxCommonBuffer);
        return c;
    }())
    , seed_(seed)
    , busAddress_(kBusAddressBase + kBusAddressStride * index)
    , window_(new std::uint8_t[config_.windowSize])
    , commonBuffer_(new std::uint8_t[config_.commonBufferSize]())
{
    // Power-on memory holds noise that depends only on the seed and the card,
    // so a read of a place nobody wrote is repeatable and seldom zero.
    std::uint64_t state = seed ^ (0xA5A5A5A500000000ull + index);
    // The window is allocated uninitialised, so this loop has to cover all of it; the common
    // buffer starts zeroed instead.
    for (std::uint32_t at = 0; at < config_.windowSize; at += 4)
        putWord(window_.get() + at, static_cast<std::uint32_t>(splitMix(state)));
    putWord(eeprom_ + kCardTypeEepromOffset, config_.cardType);
}

SimBoard::~SimBoard() = default;

void SimBoard::open()
{
    std::lock_guard lock(mutex_);
    ++openCount_;
}

bool SimBoard::close()
{
    std::lock_guard lock(mutex_);
    // A close without a matching open is refused, which keeps the unsigned count from wrapping.
    if (openCount_ == 0)
        return false;
    --openCount_;
    return true;
}

unsigned SimBoard::getOpenCount() const
{
    std::lock_guard lock(mutex_);
    return openCount_;
}

bool SimBoard::readEeprom(std::uint32_t offset, std::uint32_t& value) const
{
    // Comparing against the size less one word avoids computing offset + 4, which could wrap.
    if (!config_.eepromPresent || offset % 4 != 0 || offset > kEepromSize - 4)
        return false;
    std::lock_guard lock(mutex_);
    value = takeWord(eeprom_ + offset);
    return true;
}

bool SimBoard::writeEeprom(std::uint32_t offset, std::uint32_t value)
{
    if (!config_.eepromPresent || offset % 4 != 0 || offset > kEepromSize - 4)
        return false;
    std::lock_guard lock(mutex_);
    putWord(eeprom_ + offset, value);
    return true;
}

// Reads the live EEPROM word, so a writeEeprom to that offset changes the reported type. It works
// even when the configuration says no EEPROM is present.
std::uint32_t SimBoard::getCardType() const
{
    std::lock_guard lock(mutex_);
    return takeWord(eeprom_ + kCardTypeEepromOffset);
}

bool SimBoard::inWindow(std::uint32_t offset, std::uint32_t count) const
{
    // Subtracting instead of adding keeps a huge count from wrapping. With a 4096-byte window,
    // offset 4092 and count 8 fail because 8 > 4; offset 4096 with count 0 passes.
    return offset <= config_.windowSize && count <= config_.windowSize - offset;
}

bool SimBoard::readWord(std::uint32_t offset, std::uint32_t& value) const
{
    // Unlike the EEPROM, the window accepts unaligned offsets.
    if (!inWindow(offset, 4))
        return false;
    value = takeWord(window_.get() + offset);
    return true;
}

bool SimBoard::writeWord(std::uint32_t offset, std::uint32_t value)
{
    if (!inWindow(offset, 4))
        return false;
    putWord(window_.get() + offset, value);
    return true;
}

bool SimBoard::readBytes(std::uint32_t offset, void* destination, std::uint32_t count) const
{
    if (!inWindow(offset, count) || (count != 0 && destination == nullptr))
        return false;
    if (count != 0)
        std::memcpy(destination, window_.get() + offset, count);
    return true;
}

bool SimBoard::writeBytes(std::uint32_t offset, const void* source, std::uint32_t count)
{
    if (!inWindow(offset, count) || (count != 0 && source == nullptr))
        return false;
    if (count != 0)
        std::memcpy(window_.get() + offset, source, count);
    return true;
}

bool SimBoard::openDmaChannel(unsigned channel, const std::vector<std::uint32_t>& descriptor)
{
    if (channel >= kDmaChannels)
        return false;
    std::lock_guard lock(mutex_);
    // A second open fails and leaves the first descriptor in place.
    if (channelOpen_[channel])
        return false;
    channelOpen_[channel] = true;
    descriptors_[channel] = descriptor;
    return true;
}

bool SimBoard::closeDmaChannel(unsigned channel)
{
    if (channel >= kDmaChannels)
        return false;
    std::lock_guard lock(mutex_);
    if (!channelOpen_[channel])
        return false;
    // The descriptor stays, so getDmaDescriptor still returns it after the close.
    channelOpen_[channel] = false;
    return true;
}

bool SimBoard::getIsDmaChannelOpen(unsigned channel) const
{
    if (channel >= kDmaChannels)
        return false;
    std::lock_guard lock(mutex_);
    return channelOpen_[channel];
}

std::vector<std::uint32_t> SimBoard::getDmaDescriptor(unsigned channel) const
{
    if (channel >= kDmaChannels)
        return {};
    std::lock_guard lock(mutex_);
    return descriptors_[channel];
}

bool SimBoard::dmaBlock(
    unsigned channel, std::uint64_t busAddress, std::uint32_t localAddress, std::uint32_t byteCount, bool toBoard)
{
    if (channel >= kDmaChannels || !inWindow(localAddress, byteCount))
        return false;
    // The first two tests make the subtraction in the third valid. With a 0x1000-byte buffer at
    // 0x10000000, address 0x10000FF0 and count 0x20 are refused, as only 0x10 bytes remain.
    if (busAddress < busAddress_ || busAddress - busAddress_ > config_.commonBufferSize
        || byteCount > config_.commonBufferSize - (busAddress - busAddress_))
        return false;
    // Taken before the lock, so the measured time includes waiting for the mutex.
    const auto start = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    if (!channelOpen_[channel])
        return false;
    std::uint8_t* buffer = commonBuffer_.get() + (busAddress - busAddress_);
    std::uint8_t* local = window_.get() + localAddress;
    if (byteCount != 0) {
        if (toBoard)
            std::memcpy(local, buffer, byteCount);
        else {
            std::memcpy(buffer, local, byteCount);
            applyReadFaults(localAddress, buffer, byteCount);
        }
    }
    // Only the recent transfers are kept, so a running program does not grow.
    if (dmaLog_.size() >= kDmaLogLimit)
        dmaLog_.erase(dmaLog_.begin(), dmaLog_.begin() + kDmaLogLimit / 2);
    // Zero-length transfers are logged too; refused ones never get here.
    dmaLog_.push_back({ channel, localAddress, byteCount, toBoard });
    const auto spent = std::chrono::steady_clock::now() - start;
    dmaNanoseconds_.fetch_add(
        std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count(), std::memory_order_relaxed);
    return true;
}

std::chrono::nanoseconds SimBoard::getDmaTime() const
{
    return std::chrono::nanoseconds(dmaNanoseconds_.load(std::memory_order_relaxed));
}

void SimBoard::setReadFault(std::uint32_t localAddress, std::uint32_t count, SimReadFault mode)
{
    std::lock_guard lock(mutex_);
    readFaults_.push_back({ localAddress, count, mode, 0 });
}

void SimBoard::clearReadFaults()
{
    std::lock_guard lock(mutex_);
    readFaults_.clear();
}

// Matches only faults registered with exactly this start address, and sums them if there are
// several. Reads that a Once fault let through unchanged count as well.
std::uint32_t SimBoard::getFaultyReadCount(std::uint32_t localAddress) const
{
    std::lock_guard lock(mutex_);
    std::uint32_t reads = 0;
    for (const ReadFault& fault : readFaults_)
        if (fault.address == localAddress)
            reads += fault.reads;
    return reads;
}

// Expects destination to hold the bytes already copied from source, and damages them there. A
// source range not wholly inside the window is left alone.
void SimBoard::filterProcessorRead(const void* source, void* destination, std::size_t count)
{
    const auto* from = static_cast<const std::uint8_t*>(source);
    const std::uint8_t* window = window_.get();
    if (from < window || from >= window + config_.windowSize || count > config_.windowSize
        || static_cast<std::size_t>(from - window) > config_.windowSize - count)
        return;
    std::lock_guard lock(mutex_);
    applyReadFaults(static_cast<std::uint32_t>(from - window), static_cast<std::uint8_t*>(destination),
        static_cast<std::uint32_t>(count));
}

// The caller must hold mutex_, since the read counters change here.
void SimBoard::applyReadFaults(std::uint32_t localAddress, std::uint8_t* copy, std::uint32_t count)
{
    // Summed in 64 bits, so a range ending at the top of the 32-bit space does not wrap.
    const std::uint64_t end = static_cast<std::uint64_t>(localAddress) + count;
    for (ReadFault& fault : readFaults_) {
        const std::uint64_t faultEnd = static_cast<std::uint64_t>(fault.address) + fault.count;
        if (fault.count == 0 || fault.address >= end || faultEnd <= localAddress)
            continue;
        // Counted before the mode test, so a Once fault spoils just the first read that overlaps
        // it.
        const std::uint32_t read = fault.reads++;
        if (fault.mode == SimReadFault::Once && read != 0)
            continue;
        // Flip bits of the first faulty byte in the copy; the pattern changes
        // with each read, so no two reads of an unstable stretch agree.
        const std::uint32_t first = std::max(fault.address, localAddress);
        // Read 0 flips with 0x5B, read 1 with 0x5D. The pattern is always odd, so at least the
        // lowest bit changes. A fault at 100 seen by a read from 96 hits copy[4].
        copy[first - localAddress] ^= static_cast<std::uint8_t>(0x5A + 2 * read + 1);
    }
}

std::vector<SimDmaRecord> SimBoard::getDmaLog() const
{
    std::lock_guard lock(mutex_);
    return dmaLog_;
}

// Leaves the accumulated DMA time as it is.
void SimBoard::clearDmaLog()
{
    std::lock_guard lock(mutex_);
    dmaLog_.clear();
}

} // namespace simboard
