/*
 * Works out where each word of one B-scan lies in the board's memory and writes B-scans there in
 * that form. The constructor turns the format into offsets and block sizes, and the write methods
 * use the sizes to put B-scan number n at base plus n blocks. An A-scan block holds, for each
 * slot, a header word, the samples and an optional CRC; a gate block holds its sets one after
 * another, with one optional CRC for them all. Both end in the trailer words. The offsets are
 * worked out once, so a changed format needs a new object.
 */
#include "SimBoardBankLayout.h"

#include "SimBoardWords.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace simboard {

namespace {

// Least significant byte first: 0x01020304 is appended as 04 03 02 01.
void appendWord(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Tables of the CRC taken sixteen bytes at a time: table k gives the CRC of
// a byte followed by k zero bytes.
struct CrcTables {
    std::array<std::array<std::uint32_t, 256>, 16> t {};

    CrcTables()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            // The byte stands at the top because this CRC shifts left, highest bit first.
            std::uint32_t c = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[0][i] = c;
        }
        // Each row carries the one before it through one more zero byte, so the rows must be built
        // in rising order.
        for (std::size_t k = 1; k < t.size(); ++k)
            for (std::uint32_t i = 0; i < 256; ++i)
                t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
    }
};

// The casts come before the shifts: a byte of 0x80 or more, shifted by 24 as an int, would run
// into the sign bit.
std::uint32_t bigEndianWord(const std::uint8_t* bytes)
{
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16)
        | (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

} // namespace

// Walks the slots twice, adding up sizes. With two slots of 100 two-byte samples and CRCs on, the
// A-scan bodies start at 4 and 212: header 4, body 200, CRC 4, then the next header.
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
    // With CRCs on, one more word follows the last slot's CRC; both A-scan writers fill it with
    // zero.
    aScanBlockSize_ = at + crcBytes + 4 * format_.trailerWords;

    at = 0;
    for (std::uint32_t slot = 0; slot < getSlotCount(); ++slot) {
        // Points past the header of the slot's first set; its further sets follow at steps of 4 *
        // words + 4 bytes.
        gateOffsets_.push_back(at + 4);
        at += setsOf(slot) * (4 * gateWordsOf(slot) + 4);
        setCount_ += setsOf(slot);
    }
    // Leaves out the CRC and the trailer, because this is the length the gate CRC is taken over.
    gateBodySize_ = at;
}

// A slot the list does not reach has no gate words. If the list of sets does not reach it either,
// it still has one set, which is a bare header word.
std::uint32_t SimBoardBankLayout::gateWordsOf(std::uint32_t slot) const
{
    return slot < format_.gateWordsPerSlot.size() ? format_.gateWordsPerSlot[slot] : 0;
}

std::uint32_t SimBoardBankLayout::setsOf(std::uint32_t slot) const
{
    return slot < format_.setsPerSlot.size() ? format_.setsPerSlot[slot] : 1;
}

// Returns 0 for an unknown slot. No body starts there, since a header word comes before each.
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

// Starts from all ones and returns the complement, so an empty input gives 0. An input of 27 bytes
// takes one step of sixteen, one of eight and three single bytes, with the same result as going
// byte by byte.
std::uint32_t SimBoardBankLayout::boardCrc(const std::uint8_t* bytes, std::size_t count)
{
    // Built on the first call and then kept; threads that arrive during the build wait for it.
    static const CrcTables tables;
    const auto& t = tables.t;
    // The four bytes of a big-endian word followed by `after` zero bytes.
    const auto word = [&](std::uint32_t w, std::size_t after) {
        return t[after + 3][w >> 24] ^ t[after + 2][(w >> 16) & 0xFF] ^ t[after + 1][(w >> 8) & 0xFF]
            ^ t[after][w & 0xFF];
    };
    std::uint32_t crc = 0xFFFFFFFFu;
    std::size_t i = 0;
    // The lookups of a step do not wait for each other, so the processor
    // overlaps them: sixteen bytes a step, then eight, then single bytes.
    for (; i + 16 <= count; i += 16)
        crc = word(crc ^ bigEndianWord(bytes + i), 12) ^ word(bigEndianWord(bytes + i + 4), 8)
            ^ word(bigEndianWord(bytes + i + 8), 4) ^ word(bigEndianWord(bytes + i + 12), 0);
    // The CRC so far goes into the first word only. That word has four more bytes after it in the
    // step, so it is looked up with 4, and the second word with 0.
    for (; i + 8 <= count; i += 8)
        crc = word(crc ^ bigEndianWord(bytes + i), 4) ^ word(bigEndianWord(bytes + i + 4), 0);
    for (; i < count; ++i)
        crc = (crc << 8) ^ t[0][((crc >> 24) ^ bytes[i]) & 0xFF];
    return ~crc;
}

// Builds the block aside and hands it to the board in one write. Missing samples become zero and
// surplus ones are left out, so the block keeps its fixed size whatever is given.
bool SimBoardBankLayout::writeAScanBScan(SimBoard& board, std::uint32_t base, std::uint32_t bScan,
    const std::vector<std::vector<std::int16_t>>& samples, const std::vector<std::uint32_t>& trailer) const
{
    std::vector<std::uint8_t> block;
    block.reserve(aScanBlockSize_);
    for (std::uint32_t slot = 0; slot < getSlotCount(); ++slot) {
        appendWord(block, kAScanHeaderBase + slot);
        const std::size_t bodyStart = block.size();
        const std::uint32_t count = format_.samplesPerSlot[slot];
        const std::uint32_t width = format_.bytesPerSample;
        block.resize(bodyStart + static_cast<std::size_t>(count) * width, 0);
        std::uint8_t* body = block.data() + bodyStart;
        const std::size_t given = slot < samples.size() ? std::min<std::size_t>(samples[slot].size(), count) : 0;
        for (std::size_t k = 0; k < given; ++k) {
            // The shift below then works on the plain bit pattern: -2 is 0xFFFE and is stored as
            // FE FF.
            const auto raw = static_cast<std::uint16_t>(samples[slot][k]);
            body[k * width] = static_cast<std::uint8_t>(raw);
            if (width > 1)
                body[k * width + 1] = static_cast<std::uint8_t>(raw >> 8);
        }
        if (format_.crcWords)
            appendWord(block, crc_(block.data() + bodyStart, block.size() - bodyStart));
    }
    if (format_.crcWords)
        appendWord(block, 0);
    for (std::uint32_t w = 0; w < format_.trailerWords; ++w)
        appendWord(block, w < trailer.size() ? trailer[w] : 0);

    // Taken in 64 bits, so that a large bScan is refused instead of wrapping round to a low
    // address.
    const std::uint64_t at = static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(bScan) * aScanBlockSize_;
    if (at > 0xFFFFFFFFu)
        return false;
    return board.writeBytes(static_cast<std::uint32_t>(at), block.data(), static_cast<std::uint32_t>(block.size()));
}

// Takes bodies already in board form: the sample bytes and, with CRCs on, their CRC word, which is
// copied and not computed here. A missing, null or wrongly sized body becomes zeros, CRC word
// included.
bool SimBoardBankLayout::writeAScanBodies(SimBoard& board, std::uint32_t base, std::uint32_t bScan,
    const std::vector<std::shared_ptr<const std::vector<std::uint8_t>>>& bodies,
    const std::vector<std::uint32_t>& trailer) const
{
    const std::uint64_t at = static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(bScan) * aScanBlockSize_;
    // Tested before the first store, because the code below writes through a bare pointer. A
    // refused B-scan leaves the window as it was.
    if (at + aScanBlockSize_ > board.getWindowSize())
        return false;
    // Straight into the window: the bodies are most of the block.
    std::uint8_t* const block = board.getWindow() + at;
    const std::uint32_t crcBytes = format_.crcWords ? 4 : 0;
    for (std::uint32_t slot = 0; slot < getSlotCount(); ++slot) {
        const std::uint32_t size = getAScanBodySize(slot) + crcBytes;
        std::uint8_t* const place = block + aScanOffsets_[slot];
        putWord(place - 4, kAScanHeaderBase + slot);
        const std::vector<std::uint8_t>* body = slot < bodies.size() ? bodies[slot].get() : nullptr;
        if (body == nullptr || body->size() != size)
            std::memset(place, 0, size);
        else
            std::memcpy(place, body->data(), size);
    }
    // Counted back from the end of the block: the extra zero word, if CRCs are on, then the
    // trailer.
    std::uint8_t* const tail = block + aScanBlockSize_ - crcBytes - 4 * format_.trailerWords;
    if (format_.crcWords)
        putWord(tail, 0);
    putTrailer(tail + crcBytes, trailer);
    return true;
}

// gateWords is indexed by set, not by slot, and the set number runs on across slots: with 2 sets
// in slot 0 and 1 in slot 1, slot 1 uses gateWords[2]. Missing words are written as zero and
// surplus ones are left out.
bool SimBoardBankLayout::writeGateBScan(SimBoard& board, std::uint32_t base, std::uint32_t bScan,
    const std::vector<std::vector<std::uint32_t>>& gateWords, const std::vector<std::uint32_t>& trailer) const
{
    const std::uint64_t blockSize = getGateBlockSize();
    const std::uint64_t at = static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(bScan) * blockSize;
    if (at + blockSize > board.getWindowSize())
        return false;
    // Straight into the window, then the CRC word over the body there.
    std::uint8_t* const block = board.getWindow() + at;
    std::uint8_t* to = block;
    std::uint32_t set = 0;
    for (std::uint32_t slot = 0; slot < getSlotCount(); ++slot) {
        const std::uint32_t words = gateWordsOf(slot);
        const std::uint32_t sets = setsOf(slot);
        for (std::uint32_t k = 0; k < sets; ++k, ++set) {
            putWord(to, kGateHeaderBase + set);
            to += 4;
            // A few words each: stored one by one rather than by calls, from
            // a pointer and count held apart from the window's bytes.
            const std::uint32_t* given = nullptr;
            std::size_t count = 0;
            if (set < gateWords.size()) {
                given = gateWords[set].data();
                count = std::min<std::size_t>(gateWords[set].size(), words);
            }
            for (std::uint32_t g = 0; g < words; ++g, to += 4)
                putWord(to, g < count ? given[g] : 0);
        }
    }
    // Must come after the sets are stored, as it reads them back from the window. Unlike the
    // A-scan CRCs it also covers the header words.
    if (format_.crcWords) {
        putWord(to, crc_(block, gateBodySize_));
        to += 4;
    }
    putTrailer(to, trailer);
    return true;
}

// Writes the full number of trailer words even if fewer are given, so no words of an earlier
// B-scan stay behind in a reused bank.
void SimBoardBankLayout::putTrailer(std::uint8_t* to, const std::vector<std::uint32_t>& trailer) const
{
    for (std::uint32_t w = 0; w < format_.trailerWords; ++w)
        putWord(to + 4 * w, w < trailer.size() ? trailer[w] : 0);
}

} // namespace simboard
