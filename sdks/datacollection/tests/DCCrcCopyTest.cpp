// The download's copy-and-CRC loop against the byte-by-byte reference, at
// every length around the folding widths (16, 64 and 128 bytes) and past
// them, from unaligned addresses, continuing a running value, with and
// without a destination, for the board's polynomial and another one.

#include "DCCrcCopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The table of the most-significant-bit-first CRC with polynomial poly
// (its entry 1 is the polynomial itself).
std::vector<std::uint32_t> msbFirstTable(std::uint32_t poly)
{
    std::vector<std::uint32_t> table(256);
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ poly : value << 1;
        table[i] = value;
    }
    return table;
}

struct CrcCase {
    const char* name;
    std::uint32_t poly;
};

class DataCollectionCrcCopy : public ::testing::TestWithParam<CrcCase> {
protected:
    void SetUp() override
    {
        table = msbFirstTable(GetParam().poly);
        std::mt19937 random(0xC0FFEE);
        source.resize(4096 + 8);
        for (auto& b : source)
            b = static_cast<std::uint8_t>(random());
    }

    std::vector<std::uint32_t> table;
    std::vector<std::uint8_t> source;
};

TEST_P(DataCollectionCrcCopy, EveryLengthMatchesTheBytewiseReference)
{
    ASSERT_EQ(GetParam().poly, table[1]);
    const std::uint32_t starts[] = { 0xFFFFFFFFu, 0u, 0x12345678u };
    for (std::size_t offset = 0; offset < 4; ++offset) {
        for (std::size_t count = 0; count <= 1100; ++count) {
            for (const std::uint32_t start : starts) {
                const std::uint8_t* from = source.data() + offset;
                const std::uint32_t expected = dc::copyWithCrcBytewise(table.data(), start, from, nullptr, count);
                // One byte either side of the copy must stay as it was.
                std::vector<std::uint8_t> into(count + 2 + offset, 0xA5);
                std::uint8_t* to = into.data() + 1 + offset;
                ASSERT_EQ(expected, dc::copyWithCrc(table.data(), start, from, to, count))
                    << "count " << count << " offset " << offset << " start " << std::hex << start;
                ASSERT_EQ(0, std::memcmp(from, to, count)) << "count " << count << " offset " << offset;
                ASSERT_EQ(0xA5, to[-1]);
                ASSERT_EQ(0xA5, to[count]);
                ASSERT_EQ(expected, dc::copyWithCrc(table.data(), start, from, nullptr, count))
                    << "without a destination, count " << count;
            }
        }
    }
}

TEST_P(DataCollectionCrcCopy, ARunningValueCarriesAcrossPieces)
{
    const std::size_t total = 4096;
    const std::uint32_t whole = dc::copyWithCrcBytewise(table.data(), 0xFFFFFFFFu, source.data(), nullptr, total);
    const std::size_t cuts[] = { 1, 15, 16, 17, 63, 64, 100, 127, 128, 129, 1024, 1040, 3000 };
    for (const std::size_t cut : cuts) {
        std::vector<std::uint8_t> into(total);
        std::uint32_t crc = dc::copyWithCrc(table.data(), 0xFFFFFFFFu, source.data(), into.data(), cut);
        crc = dc::copyWithCrc(table.data(), crc, source.data() + cut, into.data() + cut, total - cut);
        EXPECT_EQ(whole, crc) << "cut at " << cut;
        EXPECT_EQ(0, std::memcmp(source.data(), into.data(), total)) << "cut at " << cut;
    }
}

// Every bit pattern folds the same as bytes: all ones, and one bit set at
// each place of a block that the folding widths divide.
TEST_P(DataCollectionCrcCopy, SingleBitsAndAllOnesMatchTheReference)
{
    std::vector<std::uint8_t> ones(1024, 0xFF);
    EXPECT_EQ(dc::copyWithCrcBytewise(table.data(), 0xFFFFFFFFu, ones.data(), nullptr, ones.size()),
        dc::copyWithCrc(table.data(), 0xFFFFFFFFu, ones.data(), nullptr, ones.size()));
    std::vector<std::uint8_t> block(256, 0);
    for (std::size_t bit = 0; bit < block.size() * 8; ++bit) {
        block.assign(block.size(), 0);
        block[bit / 8] = static_cast<std::uint8_t>(1u << (bit % 8));
        ASSERT_EQ(dc::copyWithCrcBytewise(table.data(), 0, block.data(), nullptr, block.size()),
            dc::copyWithCrc(table.data(), 0, block.data(), nullptr, block.size()))
            << "bit " << bit;
    }
}

INSTANTIATE_TEST_SUITE_P(Polynomials, DataCollectionCrcCopy,
    ::testing::Values(
        CrcCase { "board", 0x04C11DB7u }, CrcCase { "castagnoli", 0x1EDC6F41u }, CrcCase { "koopman", 0x741B8CD7u }),
    [](const ::testing::TestParamInfo<CrcCase>& info) { return std::string(info.param.name); });

} // namespace
