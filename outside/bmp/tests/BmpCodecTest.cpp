// The BMP codec: the exact bytes written, reading back what was written,
// foreign layouts (24-bit padded rows, top-down rows, larger headers) and the
// refusal of damaged headers.
#include "BmpCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace outside::bmp;

namespace {

// Stores v little-endian, low byte first, over four existing bytes, so at + 3 must lie inside d.
// Signed fields go in as two's complement: -2 becomes FE FF FF FF.
void set32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

std::uint32_t get32(const std::vector<std::uint8_t>& d, std::size_t at)
{
    // The smaller shifts fit in int after promotion. The top byte is widened to unsigned first
    // because a value of 0x80 or more shifted by 24 would reach the sign bit.
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// A 3 x 2 24-bit file as another program writes it: rows padded to 12 bytes,
// the bottom row first.
std::vector<std::uint8_t> threeByTwo24()
{
    // Two rows of 12 bytes follow the headers. The zero fill supplies the row padding and every
    // header field not set below, among them compression 0.
    std::vector<std::uint8_t> d(headerSize + 24, 0);
    d[0] = 'B';
    d[1] = 'M';
    set32(d, 2, static_cast<std::uint32_t>(d.size()));
    set32(d, 10, headerSize);
    set32(d, 14, infoHeaderSize);
    set32(d, 18, 3);
    set32(d, 22, 2);
    // Planes and bits per pixel are 16-bit fields; both values fit the low byte, and the high byte
    // stays zero.
    d[26] = 1;
    d[28] = 24;
    const std::uint8_t bottom[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    const std::uint8_t top[] = { 10, 11, 12, 13, 14, 15, 16, 17, 18 };
    std::copy(std::begin(bottom), std::end(bottom), d.begin() + headerSize);
    // The second stored row starts at 12, not 9: nine pixel bytes, then three of padding.
    std::copy(std::begin(top), std::end(top), d.begin() + headerSize + 12);
    return d;
}

TEST(BmpCodec, WritesThe32BitLayoutByteForByte)
{
    const std::uint32_t pixels[] = { 0xFF112233u, 0x80445566u };
    const std::vector<std::uint8_t> file = encode(pixels, 2, 1, 8, 32);
    // An assertion that ends the test here, since the checks below index the file up to byte 61.
    ASSERT_EQ(file.size(), 62u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(get32(file, 2), 62u); // file size
    EXPECT_EQ(get32(file, 6), 0u); // reserved
    EXPECT_EQ(get32(file, 10), 54u); // pixel offset
    EXPECT_EQ(get32(file, 14), 40u);
    EXPECT_EQ(get32(file, 18), 2u);
    EXPECT_EQ(get32(file, 22), 1u);
    EXPECT_EQ(file[26] | file[27] << 8, 1); // planes
    EXPECT_EQ(file[28] | file[29] << 8, 32);
    EXPECT_EQ(get32(file, 30), 0u);
    EXPECT_EQ(get32(file, 34), 8u);
    // Horizontal and vertical resolution, in pixels per metre.
    EXPECT_EQ(get32(file, 38), 1000u);
    EXPECT_EQ(get32(file, 42), 1000u);
    EXPECT_EQ(get32(file, 46), 0u);
    EXPECT_EQ(get32(file, 50), 0u);
    const std::vector<std::uint8_t> pixelBytes(file.begin() + 54, file.end());
    // Blue, green, red, then a zero fourth byte: the alphas 0xFF and 0x80 of the source are both
    // dropped.
    EXPECT_EQ(pixelBytes, (std::vector<std::uint8_t> { 0x33, 0x22, 0x11, 0, 0x66, 0x55, 0x44, 0 }));
}

TEST(BmpCodec, WritesRowsBottomUpFromAWidePitch)
{
    // Two rows of one pixel, 12 bytes apart: the padding words are never read.
    const std::uint32_t pixels[] = { 0x00AABBCCu, 0xDEADBEEFu, 0xDEADBEEFu, 0x00010203u };
    // A pitch of 12 puts row 1 at word 3, and the array ends right there, so the last row needs
    // only its own pixel, not a full pitch.
    const std::vector<std::uint8_t> file = encode(pixels, 1, 2, 12, 32);
    ASSERT_EQ(file.size(), 62u);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 54, file.end()),
        (std::vector<std::uint8_t> { 0x03, 0x02, 0x01, 0, 0xCC, 0xBB, 0xAA, 0 }));
}

TEST(BmpCodec, Writes24BitRowsPaddedToFourBytes)
{
    const std::uint32_t pixels[] = { 0x010203u, 0x040506u, 0x070809u, 0x0A0B0Cu, 0x0D0E0Fu, 0x101112u };
    const std::vector<std::uint8_t> file = encode(pixels, 3, 2, 12, 24);
    // Three pixels take 9 bytes, padded to 12, times two rows. The 12 passed as pitch is the
    // source's 3 x 4 bytes and only happens to match.
    ASSERT_EQ(file.size(), 54u + 24u);
    EXPECT_EQ(get32(file, 34), 24u);
    EXPECT_EQ(file[54], 0x0C); // bottom row first, blue first
    EXPECT_EQ(file[54 + 9], 0); // padding
    EXPECT_EQ(file[54 + 12], 0x03);
}

TEST(BmpCodec, ReadsBackWhatItWrote)
{
    // Width 5 gives 15-byte rows at 24 bits, so padding is exercised too.
    Image image { 5, 3, {} };
    for (std::uint32_t i = 0; i < 15; ++i) {
        // Alpha is 0xFF throughout because neither depth stores it and decoding yields 0xFF;
        // another alpha would not survive the comparison.
        image.pixels.push_back(0xFF000000u | (i * 0x0F1E2Du & 0xFFFFFFu));
    }
    for (int bits : { 24, 32 }) {
        // Starts as a failure so that the check below proves a successful decode resets it to
        // None.
        ReadError error = ReadError::Truncated;
        const std::optional<Image> back = decode(encode(image, bits), &error);
        ASSERT_TRUE(back) << bits;
        EXPECT_EQ(error, ReadError::None);
        EXPECT_EQ(back->width, 5);
        EXPECT_EQ(back->height, 3);
        EXPECT_EQ(back->pixels, image.pixels) << bits;
    }
}

TEST(BmpCodec, ReadsForeignLayouts)
{
    const std::optional<Image> padded = decode(threeByTwo24());
    ASSERT_TRUE(padded);
    // Stored bytes 1, 2, 3 are blue, green, red, hence 0xFF030201; y counts from the top, so the
    // bottom row is y = 1.
    EXPECT_EQ(padded->at(0, 1), 0xFF030201u); // the first stored row is the bottom row
    EXPECT_EQ(padded->at(2, 1), 0xFF090807u);
    EXPECT_EQ(padded->at(0, 0), 0xFF0C0B0Au);

    std::vector<std::uint8_t> topDown = threeByTwo24();
    // A negative height marks rows stored top first, so the same bytes now begin at y = 0.
    set32(topDown, 22, static_cast<std::uint32_t>(-2));
    const std::optional<Image> flipped = decode(topDown);
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->at(0, 0), 0xFF030201u);

    // A larger information header, the pixels after it.
    std::vector<std::uint8_t> v5 = threeByTwo24();
    // 40 + 84 makes the 124-byte information header, and the pixel offset moves by the same 84.
    // The file size field keeps its old 78, which decoding has to tolerate.
    v5.insert(v5.begin() + headerSize, 84, 0);
    set32(v5, 10, headerSize + 84);
    set32(v5, 14, 124);
    const std::optional<Image> longer = decode(v5);
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->pixels, padded->pixels);

    // The last row needs no padding after it.
    std::vector<std::uint8_t> unpadded = threeByTwo24();
    // Leaves 12 + 9 pixel bytes, exactly up to the end of the last row's third pixel.
    unpadded.resize(unpadded.size() - 3);
    EXPECT_TRUE(decode(unpadded));
}

TEST(BmpCodec, RefusesDamagedHeaders)
{
    // One change to the valid 3 x 2 file: a 32-bit value written at an offset, or, for offset 0,
    // just the first byte. A value of 'B' there changes nothing, leaving the cut as the only
    // damage.
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        std::size_t keep; // bytes kept
        ReadError expected;
    };
    constexpr std::size_t all = SIZE_MAX;
    // The sizes sit close to the limit of 24 pixel bytes: width 5 needs 16 + 15 = 31, height 3
    // needs 24 + 9 = 33, and the cut row keeps 20 of the 21 required. The 53-byte case also spoils
    // the signature, so the length must be judged first.
    const Case cases[] = {
        { "empty", 0, 'B', 0, ReadError::Truncated },
        { "shorter than the headers", 0, 0, headerSize - 1, ReadError::Truncated },
        { "not BM", 0, 'X', all, ReadError::NotBitmap },
        { "information header past the end", 14, 4096, all, ReadError::BadHeader },
        { "information header huge", 14, 0xFFFFFFF0u, all, ReadError::BadHeader },
        { "core header", 14, 12, all, ReadError::BadHeader },
        { "8 bits", 28, 8, all, ReadError::Unsupported },
        { "compressed", 30, 1, all, ReadError::Unsupported },
        { "zero width", 18, 0, all, ReadError::BadSize },
        { "negative width", 18, static_cast<std::uint32_t>(-3), all, ReadError::BadSize },
        { "zero height", 22, 0, all, ReadError::BadSize },
        { "most negative height", 22, 0x80000000u, all, ReadError::BadSize },
        { "oversized width", 18, maxExtent + 1, all, ReadError::BadSize },
        { "width past the data", 18, 5, all, ReadError::PixelsOutsideData },
        { "height past the data", 22, 3, all, ReadError::PixelsOutsideData },
        { "large height past the data", 22, 30000, all, ReadError::PixelsOutsideData },
        { "offset past the end", 10, 0xFFFFFFFFu, all, ReadError::PixelsOutsideData },
        { "offset inside the headers", 10, 20, all, ReadError::PixelsOutsideData },
        { "last row cut", 0, 'B', headerSize + 20, ReadError::PixelsOutsideData },
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> d = threeByTwo24();
        if (c.at == 0) {
            d[0] = static_cast<std::uint8_t>(c.value);
        } else {
            set32(d, c.at, c.value);
        }
        // Cutting comes after patching, as the empty case has no byte 0 left to write. SIZE_MAX
        // never passes this test, so those files stay whole.
        if (c.keep < d.size()) {
            d.resize(c.keep);
        }
        ReadError error = ReadError::None;
        EXPECT_FALSE(decode(d, &error)) << c.what;
        EXPECT_EQ(error, c.expected) << c.what;
        EXPECT_STRNE(describe(error), "") << c.what;
    }
}

TEST(BmpCodec, EncodeRefusesArgumentsOutOfRange)
{
    // Each call below spoils one argument, and an empty result is the refusal. With a single pixel
    // behind the pointer, the oversized width must be refused before any pixel is read; its pitch
    // is wide enough, so only the extent limit can refuse it.
    const std::uint32_t pixel = 0;
    EXPECT_TRUE(encode(nullptr, 1, 1, 4, 32).empty());
    EXPECT_TRUE(encode(&pixel, 0, 1, 4, 32).empty());
    EXPECT_TRUE(encode(&pixel, 1, -1, 4, 32).empty());
    EXPECT_TRUE(encode(&pixel, 1, 1, 4, 16).empty());
    // One 32-bit pixel needs a pitch of at least 4.
    EXPECT_TRUE(encode(&pixel, 1, 1, 3, 32).empty());
    EXPECT_TRUE(encode(&pixel, maxExtent + 1, 1, 4 * (maxExtent + 1), 32).empty());
}

TEST(BmpCodec, FilesRoundTripAndMissingFilesAreReported)
{
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string path
        = (std::filesystem::temp_directory_path() / ("bmp-codec-" + std::to_string(::getpid()) + ".bmp")).string();
    const Image image { 2, 2, { 0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu } };
    ASSERT_TRUE(writeFile(path, encode(image, 32)));
    const std::optional<Image> back = readFile(path);
    // Removed before the assertion, which would leave the test on failure and the file behind. The
    // same path then serves as the missing file below.
    std::remove(path.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, image.pixels);

    ReadError error = ReadError::None;
    EXPECT_FALSE(readFile(path, &error));
    EXPECT_EQ(error, ReadError::FileUnreadable);
    EXPECT_FALSE(writeFile("/nonexistent-folder-of-bmp-tests/x.bmp", encode(image, 32)));
}

} // namespace
