// The DirectDraw render surface's bitmap files: loading 24-bit files (by
// name or from the program's folder, refusing anything else) and saving
// 32-bit ones.
#include "ZENTRenderingTestSupport.h"

#include "ZENTFile.h"
#include "ZENTSmartPointer2.h"

#include "BmpCodec.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using WinVQRenderTest::Picture;
using WinVQRenderTest::readPixels;

namespace {

// Also serves as the opaque alpha byte, put onto 24-bit values so that they compare equal to
// surface pixels.
constexpr std::uint32_t black = 0xFF000000u;

// Red tells the column and green the row, as marker(2, 1) = 0xFF304000. Adding 1 keeps each marker
// apart from black. Columns up to 14 and rows up to 6 fit; beyond that a channel would spill into
// the next.
std::uint32_t marker(std::int32_t x, std::int32_t y)
{
    return black | static_cast<std::uint32_t>(0x10 * (x + 1)) << 16 | static_cast<std::uint32_t>(0x20 * (y + 1));
}

// A 24-bit bottom-up file of width x height marker pixels.
std::string bitmapBytes(std::int32_t width, std::int32_t height)
{
    outside::bmp::Image image;
    image.width = width;
    image.height = height;
    // The image takes its pixels top row first; turning the rows over is left to the encoder.
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            image.pixels.push_back(marker(x, y));
        }
    }
    const std::vector<std::uint8_t> bytes = outside::bmp::encode(image, 24);
    return std::string(bytes.begin(), bytes.end());
}

// Overwrites a header field in place, low byte first. The string must already reach at + size,
// since no length is checked.
void putLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
}

std::uint32_t getLittleEndian(const std::string& bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The byte is made unsigned before it is widened; where char is signed, 0xFF would
        // otherwise fill the upper 24 bits with ones.
        value |= std::uint32_t { static_cast<std::uint8_t>(bytes[at + i]) } << (8 * i);
    }
    return value;
}

} // namespace

class ZENTRenderSurfaceDDBitmap : public WinVQRenderFixture {
protected:
    std::unique_ptr<ZENTRenderSurface> surface(std::int32_t width, std::int32_t height)
    {
        return makeSurface(
            ZENTRenderSurface::domainOffscreen, ZENTSize2(width, height), ZENTRenderSurface::placementSystem);
    }

    // The left pixel 0xFF112233, the right 0x80445566.
    std::unique_ptr<ZENTRenderSurface> twoPixels()
    {
        auto s = surface(2, 1);
        s->lock();
        s->getPixels()[0] = 0xFF112233u;
        // The alpha of 0x80 is there to show that saving drops alpha rather than copying it.
        s->getPixels()[1] = 0x80445566u;
        s->unlock();
        return s;
    }
};

TEST_F(ZENTRenderSurfaceDDBitmap, AFileLoadsBottomRowFirstAtItsOwnSize)
{
    writeFile("picture.bmp", bitmapBytes(3, 2));
    auto s = surface(7, 7);
    // Type 0 does no resampling, so the 7 x 7 surface takes on the file's 3 x 2.
    s->loadBitmap(ZENTString(drivePath("picture.bmp").c_str()), 0);
    ASSERT_EQ(s->getSize(), ZENTSize2(3, 2));
    const Picture p = readPixels(*s);
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(p.at(x, y), marker(x, y)) << x << ", " << y;
        }
    }
    // The first row stored is the bottom one.
    const std::string bytes = readFile("picture.bmp");
    // Pixel rows start after 14 + 40 header bytes. Blue, green and red read low byte first give
    // 0xRRGGBB, which needs only the alpha added.
    EXPECT_EQ(black | getLittleEndian(bytes, 54, 3), p.at(0, 1));
}

TEST_F(ZENTRenderSurfaceDDBitmap, ResamplingTypesFitTheFileToTheCreatedSurface)
{
    writeFile("picture.bmp", bitmapBytes(3, 2));
    auto s = surface(6, 4);
    s->loadBitmap(ZENTString(drivePath("picture.bmp").c_str()), 2);
    ASSERT_EQ(s->getSize(), ZENTSize2(6, 4));
    Picture p = readPixels(*s);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 6; ++x) {
            // Twice the size in both directions, so each file pixel covers a 2 x 2 block and the
            // halved coordinates lead back to it.
            EXPECT_EQ(p.at(x, y), marker(x / 2, y / 2)) << x << ", " << y;
        }
    }

    // Type 1 is held only to two opposite corners, which leaves open how it blends in between.
    s->loadBitmap(ZENTString(drivePath("picture.bmp").c_str()), 1);
    ASSERT_EQ(s->getSize(), ZENTSize2(6, 4));
    p = readPixels(*s);
    EXPECT_EQ(p.at(0, 0), marker(0, 0));
    EXPECT_EQ(p.at(5, 3), marker(2, 1));

    EXPECT_ZENT_THROW(s->loadBitmap(ZENTString(drivePath("picture.bmp").c_str()), 3),
        ZENTExceptionRenderSurfaceUnsupportedResampleType);
    EXPECT_EQ(s->getSize(), ZENTSize2(6, 4));
}

TEST_F(ZENTRenderSurfaceDDBitmap, ANameIsLookedForInTheProgramsFolderToo)
{
    // The process number keeps test runs at the same time from using each other's file in the
    // shared folder.
    const std::string name = "winvq-bitmap-test-" + std::to_string(::getpid()) + ".bmp";
    ZENTString folder = ZENTSystemInfoMFC().getProgramFolder();
    const ZENTString inFolder = folder + ZENTString(u"\\") + ZENTString(name.c_str());
    {
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        file->open(inFolder, ZENTFileMode(true));
        const std::string bytes = bitmapBytes(2, 3);
        file->write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        file->close();
    }
    auto s = surface(5, 5);
    s->loadBitmap(ZENTString(name.c_str()), 0);
    {
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        // With the file gone, the second load of the same name has to fail, which shows that the
        // first one did read it from here.
        file->remove(inFolder);
    }
    EXPECT_EQ(s->getSize(), ZENTSize2(2, 3));
    EXPECT_EQ(readPixels(*s).at(1, 2), marker(1, 2));

    EXPECT_ZENT_THROW(s->loadBitmap(ZENTString(name.c_str()), 0), ZENTExceptionFileError);
    // A failed load leaves the size from the load before.
    EXPECT_EQ(s->getSize(), ZENTSize2(2, 3));
}

TEST_F(ZENTRenderSurfaceDDBitmap, FilesOfAnyOtherKindAreRefusedWithoutChangingTheSurface)
{
    const std::string good = bitmapBytes(3, 2);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({ "empty", std::string() });
    cases.push_back({ "headers cut", good.substr(0, 30) });
    // The rows take 2 x 12 bytes, 9 of pixels and 3 of padding each, so the file is 78 bytes long
    // and 73 remain.
    cases.push_back({ "rows cut", good.substr(0, good.size() - 5) });
    std::string compressed = good;
    putLittleEndian(compressed, 30, 1, 4);
    cases.push_back({ "compressed", compressed });
    std::string topDown = good;
    // A negative height in the header marks a file stored top row first.
    putLittleEndian(topDown, 22, static_cast<std::uint32_t>(-2), 4);
    cases.push_back({ "top-down", topDown });
    std::string outside = good;
    putLittleEndian(outside, 10, 0x7FFFFFF0u, 4);
    cases.push_back({ "pixels beyond the file", outside });
    std::string huge = good;
    // Three bytes for each of these pixels make a row of more than 6 x 10⁹ bytes, too large for
    // 32-bit arithmetic.
    putLittleEndian(huge, 18, 0x7FFFFFFFu, 4);
    cases.push_back({ "huge width", huge });
    std::string noSignature = good;
    noSignature[0] = 'X';
    cases.push_back({ "no signature", noSignature });
    outside::bmp::Image deep;
    deep.width = 1;
    deep.height = 1;
    deep.pixels = { 0xFF123456u };
    // This file is well formed and is refused for its depth alone.
    const std::vector<std::uint8_t> deepBytes = outside::bmp::encode(deep, 32);
    cases.push_back({ "32 bits", std::string(deepBytes.begin(), deepBytes.end()) });

    auto s = surface(4, 4);
    // A known colour, so that the pixel check after each refusal can tell an untouched surface
    // from one cleared or made anew.
    s->clear(0x0000FFu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("bad.bmp", c.bytes);
        EXPECT_ZENT_THROW(
            s->loadBitmap(ZENTString(drivePath("bad.bmp").c_str()), 0), ZENTExceptionRenderSurfaceInvalidBitmapFile);
        EXPECT_EQ(s->getSize(), ZENTSize2(4, 4));
        EXPECT_EQ(readPixels(*s).at(3, 3), 0xFF0000FFu);
    }
}

TEST_F(ZENTRenderSurfaceDDBitmap, SavingWritesA32BitFileBottomRowFirstWithZeroFourthBytes)
{
    auto s = twoPixels();
    s->saveBitmap(ZENTString(drivePath("saved.bmp").c_str()));
    const std::string bytes = readFile("saved.bmp");
    // 54 header bytes and two pixels of 4 bytes.
    ASSERT_EQ(bytes.size(), 62u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    struct Field {
        std::size_t at;
        std::size_t size;
        std::uint32_t value;
    };
    // Each entry is offset, size and value. Among them are the file size 62, the pixel offset 54,
    // a 2 x 1 picture in one plane of 32 bits, no compression, 8 bytes of pixels and 1000 pixels
    // per metre both ways.
    const Field fields[] = { { 2, 4, 62 }, { 6, 2, 0 }, { 8, 2, 0 }, { 10, 4, 54 }, { 14, 4, 40 }, { 18, 4, 2 },
        { 22, 4, 1 }, { 26, 2, 1 }, { 28, 2, 32 }, { 30, 4, 0 }, { 34, 4, 8 }, { 38, 4, 1000 }, { 42, 4, 1000 },
        { 46, 4, 0 }, { 50, 4, 0 } };
    for (const Field& f : fields) {
        EXPECT_EQ(getLittleEndian(bytes, f.at, f.size), f.value) << "offset " << f.at;
    }
    // 0xFF112233 is stored as 33 22 11 00. The length of 8 is given because the text holds zero
    // bytes and would otherwise end at the first.
    EXPECT_EQ(bytes.substr(54), std::string("\x33\x22\x11\x00\x66\x55\x44\x00", 8));

    s->saveBitmap(ZENTString(drivePath("again.bmp").c_str()));
    // Saving has not altered the surface, so a second file is byte for byte the same.
    EXPECT_EQ(readFile("again.bmp"), bytes);
}

TEST_F(ZENTRenderSurfaceDDBitmap, RowsAreSavedBottomUpAndLoadBackAsTheyWere)
{
    auto s = surface(5, 3);
    s->lock();
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 5; ++x) {
            // The pitch is in bytes and may exceed 5 pixels, so rows are stepped by pitch / 4
            // words rather than by the width.
            s->getPixels()[y * (s->getPitch() / 4) + x] = marker(x, y);
        }
    }
    s->unlock();
    s->saveBitmap(ZENTString(drivePath("rows.bmp").c_str()));
    const std::string bytes = readFile("rows.bmp");
    // Rows of 4-byte pixels need no padding, so the size is just 54 + 60 = 114.
    ASSERT_EQ(bytes.size(), 54u + 4 * 5 * 3);
    // The first stored pixel is the bottom-left one.
    EXPECT_EQ(black | getLittleEndian(bytes, 54, 3), marker(0, 2));

    // The codec reads what was written; a 32-bit file is not one surfaces load.
    const std::optional<outside::bmp::Image> back = outside::bmp::readFile(nativePath("rows.bmp"));
    ASSERT_TRUE(back.has_value());
    // The stored fourth byte is 0, yet the codec gives back an opaque pixel.
    EXPECT_EQ(back->at(4, 0), marker(4, 0));
    EXPECT_ZENT_THROW(
        s->loadBitmap(ZENTString(drivePath("rows.bmp").c_str()), 0), ZENTExceptionRenderSurfaceInvalidBitmapFile);
}

TEST_F(ZENTRenderSurfaceDDBitmap, AFileThatCannotBeWrittenThrowsTheFileError)
{
    auto s = twoPixels();
    EXPECT_ZENT_THROW(s->saveBitmap(ZENTString(drivePath("missing\\saved.bmp").c_str())), ZENTExceptionFileError);
    // Saving does not create the folder it is pointed at.
    EXPECT_FALSE(std::filesystem::exists(nativePath("missing")));
    // The surface was unlocked again.
    EXPECT_FALSE(s->getIsLocked());
    EXPECT_EQ(readPixels(*s).at(0, 0), 0xFF112233u);
}
