#pragma once

// One simulated acquisition board: the card behind the PCI bridge that the
// SDK stand-ins (outside/plx) and the board driver stand-in (outside/ZENTTN) reach.
//
// The board has a PCI identity (bus, slot, vendor and device ID), a serial
// EEPROM whose 32-bit word at 0x44 holds the card type, one memory window
// (PCI BAR 2) that is also the board's local address space for DMA, and a
// common DMA buffer in process memory with a made-up bus address. Block DMA
// moves bytes between the window and the common buffer.
//
// Ownership: boards are made and owned by SimBoardRegistry and live until the
// process ends, so a mapped window or common buffer never dangles.
// Threads: every member may be called from any thread; state is guarded by
// the board's mutex. The window itself is plain memory, written and read
// without a lock as the processor does through a mapped BAR.
//
// Room for what the driver face adds later: banks, triggers, the sampling
// status register and fault switches live in the window and in further
// members; nothing here assumes the window holds only bank data.

#include "SimBoardExport.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace simboard {

// The SDK generations, as bit numbers of a board's visibility mask.
enum class SdkGeneration : unsigned { V40 = 0, V44 = 1, V51 = 2, V522 = 3 };
constexpr unsigned sdkBit(SdkGeneration g)
{
    return 1u << static_cast<unsigned>(g);
}
constexpr unsigned kEveryGeneration = 0xF;

constexpr std::uint32_t kCardTypeEepromOffset = 0x44;
constexpr std::uint32_t kEepromSize = 256;
constexpr std::uint16_t kBridgeVendorId = 0x10B5;
constexpr std::uint16_t kBridgeDeviceId = 0x5602;
constexpr std::uint32_t kDefaultCardType = 1;
constexpr unsigned kDmaChannels = 4;

inline constexpr std::uint32_t kDefaultDelayLine = 2666;

struct SimBoardConfig {
    std::uint8_t bus = 1;
    std::uint8_t slot = 0;
    std::uint16_t vendorId = kBridgeVendorId;
    std::uint16_t deviceId = kBridgeDeviceId;
    std::uint32_t cardType = kDefaultCardType;
    bool eepromPresent = true;
    std::uint32_t windowSize = 4u << 20; // bytes of BAR 2 and of the local address space
    std::uint32_t commonBufferSize = 128u << 10; // bytes, at most 16 MiB
    unsigned visibleTo = kEveryGeneration; // which SDK generations see the board
    // Samples the sound spends in the probe's delay line before it reaches
    // the test piece: the default test piece's echoes come that much later.
    // The default matches the program's default probe delay, so the piece
    // shows under the program's default settings.
    std::uint32_t delayLine = kDefaultDelayLine;
};

// How reads of a faulty stretch of the window come out: corrupted on the
// first read only (a transfer error that a second read does not repeat), or
// differently corrupted on every read (an unstable memory).
enum class SimReadFault { Once, Always };

// One finished block DMA, as the board saw it.
struct SimDmaRecord {
    unsigned channel = 0;
    std::uint32_t localAddress = 0;
    std::uint32_t byteCount = 0;
    bool toBoard = false;
};

class SIMBOARD_API SimBoard {
public:
    SimBoard(unsigned index, const SimBoardConfig& config, std::uint64_t seed);
    ~SimBoard();
    SimBoard(const SimBoard&) = delete;
    SimBoard& operator=(const SimBoard&) = delete;

    unsigned getIndex() const { return index_; }
    const SimBoardConfig& getConfig() const { return config_; }
    std::uint64_t getSeed() const { return seed_; }
    bool getIsVisibleTo(SdkGeneration generation) const { return (config_.visibleTo & sdkBit(generation)) != 0; }

    // Device open count, as the SDK's open and close calls keep it.
    void open();
    bool close();
    unsigned getOpenCount() const;

    // Serial EEPROM: 32-bit little-endian words at 4-byte aligned offsets.
    bool getIsEepromPresent() const { return config_.eepromPresent; }
    bool readEeprom(std::uint32_t offset, std::uint32_t& value) const;
    bool writeEeprom(std::uint32_t offset, std::uint32_t value);
    std::uint32_t getCardType() const;

    // Memory window (BAR 2). Offsets are local addresses; false when outside.
    std::uint8_t* getWindow() { return window_.get(); }
    std::uint32_t getWindowSize() const { return config_.windowSize; }
    bool readWord(std::uint32_t offset, std::uint32_t& value) const;
    bool writeWord(std::uint32_t offset, std::uint32_t value);
    bool readBytes(std::uint32_t offset, void* destination, std::uint32_t count) const;
    bool writeBytes(std::uint32_t offset, const void* source, std::uint32_t count);

    // Common DMA buffer.
    std::uint8_t* getCommonBuffer() { return commonBuffer_.get(); }
    std::uint32_t getCommonBufferSize() const { return config_.commonBufferSize; }
    std::uint64_t getCommonBufferBusAddress() const { return busAddress_; }

    // Block DMA channels. A descriptor is the list of words the SDK was given.
    bool openDmaChannel(unsigned channel, const std::vector<std::uint32_t>& descriptor);
    bool closeDmaChannel(unsigned channel);
    bool getIsDmaChannelOpen(unsigned channel) const;
    std::vector<std::uint32_t> getDmaDescriptor(unsigned channel) const;
    // Moves byteCount bytes between the common buffer at busAddress and the
    // window at localAddress, both wholly inside their memories.
    bool dmaBlock(
        unsigned channel, std::uint64_t busAddress, std::uint32_t localAddress, std::uint32_t byteCount, bool toBoard);
    // The time block DMA has spent moving bytes so far: the board's own
    // work, though it runs inside the caller's transfer call, so that a
    // caller timing a download can tell it from the download's.
    std::chrono::nanoseconds getDmaTime() const;
    // Read faults. Block DMA from the board applies them to what it puts in
    // the common buffer. Processor reads through the mapped window do not
    // pass through the board; a copy taken that way is corrected for the
    // faults with filterProcessorRead (which ignores sources outside the
    // window). Each read that touches a faulty stretch counts for it.
    void setReadFault(std::uint32_t localAddress, std::uint32_t count, SimReadFault mode);
    void clearReadFaults();
    std::uint32_t getFaultyReadCount(std::uint32_t localAddress) const;
    void filterProcessorRead(const void* source, void* destination, std::size_t count);

    // The most recent transfers (at least the last 2048), oldest first.
    std::vector<SimDmaRecord> getDmaLog() const;
    void clearDmaLog();

private:
    bool inWindow(std::uint32_t offset, std::uint32_t count) const;
    void applyReadFaults(std::uint32_t localAddress, std::uint8_t* copy, std::uint32_t count);

    struct ReadFault {
        std::uint32_t address = 0;
        std::uint32_t count = 0;
        SimReadFault mode = SimReadFault::Once;
        std::uint32_t reads = 0;
    };

    const unsigned index_;
    const SimBoardConfig config_;
    const std::uint64_t seed_;
    const std::uint64_t busAddress_;
    std::unique_ptr<std::uint8_t[]> window_;
    std::unique_ptr<std::uint8_t[]> commonBuffer_;

    mutable std::mutex mutex_;
    std::uint8_t eeprom_[kEepromSize] = {};
    unsigned openCount_ = 0;
    bool channelOpen_[kDmaChannels] = {};
    std::vector<std::uint32_t> descriptors_[kDmaChannels];
    std::vector<SimDmaRecord> dmaLog_;
    std::vector<ReadFault> readFaults_;
    std::atomic<std::int64_t> dmaNanoseconds_ { 0 };
};

} // namespace simboard
