#include "SimBoardBankLayout.h"

#include <array>
#include <cstring>

namespace simboard {

namespace {

void appendWord(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        table[i] = c;
    }
    return table;
}

} // namespace

SimBoardBankLayout::SimBoardBankLayout(SimBankFormat format)
    : format_(std::move(format))
    , crc_(&SimBoardBankLayout::boardCrc)
{
    const std::uint32_t crcBytes = format_.crcWords ? 4 : 0;
    std::uint32_t at = 0;
    for (std::uint32_t slot = 0; slot < getSlotCount(); ++slot) {
        aScanOffsets_.push_back(at + 4);
        at += 4 + getAScanBodySize(slot) + crcBytes;
    }
    aScanBlockSize_ = at + crcBytes + 4 * format_.trailerWords;

    at = 0;
    for (std::uint32_t slot = 0; slot < getSlotCount(); ++slot) {
        gateOffsets_.push_back(at + 4);
        at += setsOf(slot) * (4 * gateWordsOf(slot) + 4);
        setCount_ += setsOf(slot);
    }
    gateBodySize_ = at;
}

std::uint32_t SimBoardBankLayout::gateWordsOf(std::uint32_t slot) const
{
    return slot < format_.gateWordsPerSlot.size() ? format_.gateWordsPerSlot[slot] : 0;
}

std::uint32_t SimBoardBankLayout::setsOf(std::uint32_t slot) const
{
    return slot < format_.setsPerSlot.size() ? format_.setsPerSlot[slot] : 1;
}

std::uint32_t SimBoardBankLayout::getAScanOffset(std::uint32_t slot) const
{
    return slot < aScanOffsets_.size() ? aScanOffsets_[slot] : 0;
}

std::uint32_t SimBoardBankLayout::getAScanBodySize(std::uint32_t slot) const
{
    return slot < getSlotCount() ? format_.samplesPerSlot[slot] * format_.bytesPerSample : 0;
}

std::uint32_t SimBoardBankLayout::getGateOffset(std::uint32_t slot) const
{
    return slot < gateOffsets_.size() ? gateOffsets_[slot] : 0;
}

std::uint32_t SimBoardBankLayout::getGateBlockSize() const
{
    return gateBodySize_ + (format_.crcWords ? 4 : 0) + 4 * format_.trailerWords;
}

std::uint32_t SimBoardBankLayout::boardCrc(const std::uint8_t* bytes, std::size_t count)
{
    static const std::array<std::uint32_t, 256> table = makeCrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[i]) & 0xFF];
    return ~crc;
}

bool SimBoardBankLayout::writeAScanBScan(SimBoard& board, std::uint32_t base, std::uint32_t bScan,
    const std::vector<std::vector<std::int16_t>>& samples, const std::vector<std::uint32_t>& trailer) const
{
    std::vector<std::uint8_t> block;
    block.reserve(aScanBlockSize_);
    for (std::uint32_t slot = 0; slot < getSlotCount(); ++slot) {
        appendWord(block, kAScanHeaderBase + slot);
        const std::size_t bodyStart = block.size();
        const std::uint32_t count = format_.samplesPerSlot[slot];
        for (std::uint32_t k = 0; k < count; ++k) {
            const std::int16_t value = (slot < samples.size() && k < samples[slot].size()) ? samples[slot][k] : 0;
            const auto raw = static_cast<std::uint16_t>(value);
            block.push_back(static_cast<std::uint8_t>(raw));
            if (format_.bytesPerSample > 1)
                block.push_back(static_cast<std::uint8_t>(raw >> 8));
            for (std::uint32_t extra = 2; extra < format_.bytesPerSample; ++extra)
                block.push_back(0);
        }
        if (format_.crcWords)
            appendWord(block, crc_(block.data() + bodyStart, block.size() - bodyStart));
    }
    if (format_.crcWords)
        appendWord(block, 0);
    for (std::uint32_t w = 0; w < format_.trailerWords; ++w)
        appendWord(block, w < trailer.size() ? trailer[w] : 0);

    const std::uint64_t at = static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(bScan) * aScanBlockSize_;
    if (at > 0xFFFFFFFFu)
        return false;
    return board.writeBytes(static_cast<std::uint32_t>(at), block.data(), static_cast<std::uint32_t>(block.size()));
}

bool SimBoardBankLayout::writeGateBScan(SimBoard& board, std::uint32_t base, std::uint32_t bScan,
    const std::vector<std::vector<std::uint32_t>>& gateWords, const std::vector<std::uint32_t>& trailer) const
{
    std::vector<std::uint8_t> block;
    block.reserve(getGateBlockSize());
    std::uint32_t set = 0;
    for (std::uint32_t slot = 0; slot < getSlotCount(); ++slot) {
        for (std::uint32_t k = 0; k < setsOf(slot); ++k, ++set) {
            appendWord(block, kGateHeaderBase + set);
            for (std::uint32_t g = 0; g < gateWordsOf(slot); ++g)
                appendWord(block, (set < gateWords.size() && g < gateWords[set].size()) ? gateWords[set][g] : 0);
        }
    }
    if (format_.crcWords)
        appendWord(block, crc_(block.data(), block.size()));
    for (std::uint32_t w = 0; w < format_.trailerWords; ++w)
        appendWord(block, w < trailer.size() ? trailer[w] : 0);

    const std::uint64_t blockSize = getGateBlockSize();
    const std::uint64_t at = static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(bScan) * blockSize;
    if (at > 0xFFFFFFFFu)
        return false;
    return board.writeBytes(static_cast<std::uint32_t>(at), block.data(), static_cast<std::uint32_t>(block.size()));
}

} // namespace simboard
