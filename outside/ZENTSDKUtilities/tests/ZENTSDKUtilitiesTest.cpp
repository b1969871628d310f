/*
 * Checks the helpers against fixed results and edge cases; each CRC test builds its own table
 * through crcTable, so none depends on another having run.
 */
#include "ZENTSDKUtilities.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

std::array<uint32_t, 256> crcTable()
{
    std::array<uint32_t, 256> table {};
    SDKUtilities_GenerateCRCTable(table.data());
    return table;
}

TEST(SDKUtilitiesCRC, CheckValueOfTheStandardText)
{
    const auto table = crcTable();
    EXPECT_EQ(0u, table[0]);
    EXPECT_EQ(0x04C11DB7u, table[1]);
    EXPECT_EQ(0xB1F740B4u, table[255]);
    const char text[] = "123456789";
    // Length 9 leaves out the terminating zero of the array.
    EXPECT_EQ(0xFC891918u, ~SDKUtilities_CalculateCRC32(0xFFFFFFFFu, table.data(), text, 9));
}

TEST(SDKUtilitiesCRC, ABlockInPiecesGivesTheSameValue)
{
    const auto table = crcTable();
    std::vector<unsigned char> block(1000);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<unsigned char>(i * 7 + 3);
    const uint32_t whole = SDKUtilities_CalculateCRC32(0xFFFFFFFFu, table.data(), block.data(), 1000);
    uint32_t pieces = SDKUtilities_CalculateCRC32(0xFFFFFFFFu, table.data(), block.data(), 333);
    // Continues from the raw running value; complementing it between pieces would break the chain.
    pieces = SDKUtilities_CalculateCRC32(pieces, table.data(), block.data() + 333, 667);
    EXPECT_EQ(whole, pieces);
    EXPECT_EQ(0xFFFFFFFFu, SDKUtilities_CalculateCRC32(0xFFFFFFFFu, table.data(), block.data(), 0));
    // A CRC detects every single-bit change, so this inequality cannot fail by chance.
    block[500] ^= 1;
    EXPECT_NE(whole, SDKUtilities_CalculateCRC32(0xFFFFFFFFu, table.data(), block.data(), 1000));
}

TEST(SDKUtilitiesSignAndMag, ConvertsInPlace)
{
    const std::array<uint16_t, 6> raw { 0x0000, 0x0005, 0x7FFF, 0x8000, 0x8005, 0xFFFF };
    // The lowest result is -32767, from 0xFFFF: sign and magnitude has no form for -32768.
    const std::array<int16_t, 6> expected { 0, 5, 32767, 0, -5, -32767 };
    std::array<int16_t, 6> samples {};
    // Copied as bytes because words above 0x7FFF would be narrowing errors in an int16_t
    // initialiser list.
    std::memcpy(samples.data(), raw.data(), sizeof raw);
    SDKUtilities_SignAndMagToTwosComp(samples.data(), 6);
    EXPECT_EQ(expected, samples);
}

TEST(SDKUtilitiesByteCopy, CopiesExactlyCount)
{
    const char source[] = "abcdef";
    char destination[8] = "xxxxxxx";
    SDKUtilities_ByteCopy(source, destination, 3);
    // The x at index 3 shows that nothing past the count was written.
    EXPECT_STREQ("abcxxxx", destination);
    SDKUtilities_ByteCopy(nullptr, nullptr, 0);
}

} // namespace
