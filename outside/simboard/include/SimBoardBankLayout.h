#pragma once

// Where a bank's data lies in a simulated board's memory window, in the
// layout the raw scan record's block descriptions read it, and a writer that
// puts B-scans there.
//
// A-scan data, per B-scan: for each slot a header word (0x41534E00 + slot),
// the samples and, with CRC words on, the CRC word; then the trailer: a CRC
// word's room (with CRC words on) and the trailer words.
// Gate data, per B-scan: the gate body, its CRC word (with CRC words on) and
// the trailer words. In the body each slot holds its sets one after the
// other, each set a header word (0x43534E00 + the set's running number in the
// B-scan) followed by the slot's gate words.
//
// The offsets are those the board driver answers to the data
// collection library: a slot's A-scan offset is that of its samples, its
// gate offset that of its first gate word; each header lies 4 bytes before.
//
// A CRC word is the one's complement of the CRC-32 (polynomial 0x04C11DB7,
// most significant bit first, starting at 0xFFFFFFFF) over the block, as
// the board's firmware writes it; a writer may be given another function.
//
// The layout holds no board; its writers take one. Threads: const members
// may be called from any thread.

#include "SimBoard.h"
#include "SimBoardExport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace simboard {

struct SimBankFormat {
    std::vector<std::uint32_t> samplesPerSlot; // one entry per A-scan slot
    std::uint32_t bytesPerSample = 2;
    bool crcWords = false;
    std::uint32_t trailerWords = 7;
    std::vector<std::uint32_t> gateWordsPerSlot; // gate words of each set; missing slots have none
    std::vector<std::uint32_t> setsPerSlot; // sets of each slot; missing slots have one

    bool operator==(const SimBankFormat&) const = default;
};

constexpr std::uint32_t kAScanHeaderBase = 0x41534E00;
constexpr std::uint32_t kGateHeaderBase = 0x43534E00;

class SIMBOARD_API SimBoardBankLayout {
public:
    // Gives the word stored after a block (boardCrc by default).
    using CrcFunction = std::function<std::uint32_t(const std::uint8_t* bytes, std::size_t count)>;

    explicit SimBoardBankLayout(SimBankFormat format);

    const SimBankFormat& getFormat() const { return format_; }
    std::uint32_t getSlotCount() const { return static_cast<std::uint32_t>(format_.samplesPerSlot.size()); }

    // A-scan data of one B-scan.
    std::uint32_t getAScanOffset(std::uint32_t slot) const;
    std::uint32_t getAScanBodySize(std::uint32_t slot) const;
    std::uint32_t getAScanBlockSize() const { return aScanBlockSize_; }

    // Gate data of one B-scan.
    std::uint32_t getGateOffset(std::uint32_t slot) const;
    std::uint32_t getGateBodySize() const { return gateBodySize_; }
    std::uint32_t getGateBlockSize() const;
    std::uint32_t getSetCount() const { return setCount_; }

    // Writes B-scan `bScan` of a bank whose A-scan data starts at `base`:
    // headers, samples[slot] (missing samples are 0), CRC words and the
    // trailer words (missing words are 0). False when it does not fit.
    bool writeAScanBScan(SimBoard& board, std::uint32_t base, std::uint32_t bScan,
        const std::vector<std::vector<std::int16_t>>& samples, const std::vector<std::uint32_t>& trailer) const;

    // Likewise from bodies already encoded, each the slot's samples' bytes
    // followed by its CRC word (with CRC words on); a body of another size
    // (or a missing one) is written as zeros with a CRC word of zeros.
    bool writeAScanBodies(SimBoard& board, std::uint32_t base, std::uint32_t bScan,
        const std::vector<std::shared_ptr<const std::vector<std::uint8_t>>>& bodies,
        const std::vector<std::uint32_t>& trailer) const;

    // Writes B-scan `bScan` of a bank whose gate data starts at `base`:
    // set headers, gateWords[set running number] (missing words are 0), the
    // body's CRC word and the trailer words.
    bool writeGateBScan(SimBoard& board, std::uint32_t base, std::uint32_t bScan,
        const std::vector<std::vector<std::uint32_t>>& gateWords, const std::vector<std::uint32_t>& trailer) const;

    void setCrcFunction(CrcFunction crc) { crc_ = std::move(crc); }
    static std::uint32_t boardCrc(const std::uint8_t* bytes, std::size_t count);

private:
    std::uint32_t gateWordsOf(std::uint32_t slot) const;
    std::uint32_t setsOf(std::uint32_t slot) const;
    // The trailer words (missing words are 0) from `to` on.
    void putTrailer(std::uint8_t* to, const std::vector<std::uint32_t>& trailer) const;

    SimBankFormat format_;
    std::vector<std::uint32_t> aScanOffsets_;
    std::vector<std::uint32_t> gateOffsets_;
    std::uint32_t aScanBlockSize_ = 0;
    std::uint32_t gateBodySize_ = 0;
    std::uint32_t setCount_ = 0;
    CrcFunction crc_;
};

} // namespace simboard
