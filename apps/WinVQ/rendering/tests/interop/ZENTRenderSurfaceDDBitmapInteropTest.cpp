// Bitmap files exchanged with Debian's Python and Pillow: a file Pillow
// writes loads into a surface, and a file a surface saves is read back by
// Pillow with the same colours.
#include "ZENTPythonTestSupport.h"
#include "ZENTRenderingTestSupport.h"

#include <string>

using WinVQRenderTest::Picture;
using WinVQRenderTest::readPixels;

using WinVQPythonTest::Command;
using WinVQPythonTest::debianPython;
using WinVQPythonTest::runPython;

class ZENTRenderSurfaceDDBitmap : public WinVQRenderFixture {
protected:
    void SetUp() override
    {
        WinVQRenderFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a missing Pillow is
        // reported once here and not as a puzzling script error later.
        ASSERT_EQ(runPython("import PIL", "").status, 0) << "Pillow (python3-pil) is missing from " << debianPython;
    }
};

TEST_F(ZENTRenderSurfaceDDBitmap, AFileWrittenByPillowLoadsWithItsBottomRowStoredFirst)
{
    const std::string path = nativePath("pillow.bmp");
    const Command written = runPython("import sys\n"
                                      "from PIL import Image\n"
                                      "im = Image.new('RGB', (3, 2))\n"
                                      "for x in range(3):\n"
                                      "    im.putpixel((x, 0), (0x10 * x, 0x20, 0x30))\n"
                                      "    im.putpixel((x, 1), (0x40, 0x50 + x, 0x60))\n"
                                      "im.save(sys.argv[1], 'BMP')\n",
        "'" + path + "'");
    ASSERT_EQ(written.status, 0) << written.output;
    const std::string bytes = readFile("pillow.bmp");
    // 24 bits, rows padded from 9 to 12 bytes.
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);
    // The pixel depth field confirms that Pillow wrote no alpha channel, which the expected
    // colours below depend on.
    ASSERT_EQ(static_cast<unsigned char>(bytes[28]), 24u);

    // The surface starts at 9 by 9 so that the 3 by 2 size checked below can only come from the
    // file.
    auto s = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(9, 9), ZENTRenderSurface::placementSystem);
    s->loadBitmap(ZENTString(drivePath("pillow.bmp").c_str()), 0);
    ASSERT_EQ(s->getSize(), ZENTSize2(3, 2));
    const Picture p = readPixels(*s);
    for (std::int32_t x = 0; x < 3; ++x) {
        // The file holds no alpha, so the load must supply 0xFF. Red grows with x: at x = 2 it is
        // 0x20, giving 0xFF202030.
        EXPECT_EQ(p.at(x, 0), 0xFF002030u | static_cast<std::uint32_t>(0x10 * x) << 16) << x;
        // Here green grows with x instead: at x = 2 the sum is 0xFF405260. Different patterns in
        // the two rows expose a picture loaded upside down.
        EXPECT_EQ(p.at(x, 1), 0xFF405060u + static_cast<std::uint32_t>(x << 8)) << x;
    }
    // The first stored row (blue, green, red) is surface row 1.
    EXPECT_EQ(static_cast<unsigned char>(bytes[54]), 0x60u);
    // Green and red of the pixel Pillow put at (0, 1), which was (0x40, 0x50, 0x60).
    EXPECT_EQ(static_cast<unsigned char>(bytes[55]), 0x50u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[56]), 0x40u);
}

TEST_F(ZENTRenderSurfaceDDBitmap, PillowReadsASavedFileWithTheSurfacesColours)
{
    auto s = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(2, 1), ZENTRenderSurface::placementSystem);
    s->lock();
    // One opaque and one half-transparent pixel: the second shows whether alpha leaks into the
    // saved colours.
    s->getPixels()[0] = 0xFF112233u;
    s->getPixels()[1] = 0x80445566u;
    s->unlock();
    s->saveBitmap(ZENTString(drivePath("saved.bmp").c_str()));
    const Command read = runPython("import sys\n"
                                   "from PIL import Image\n"
                                   "im = Image.open(sys.argv[1]).convert('RGB')\n"
                                   "print(im.size, im.getpixel((0, 0)), im.getpixel((1, 0)))\n",
        "'" + nativePath("saved.bmp") + "'");
    ASSERT_EQ(read.status, 0) << read.output;
    // Pillow prints decimals: 0x11, 0x22, 0x33 are 17, 34, 51 and 0x44, 0x55, 0x66 are 68, 85,
    // 102. The conversion to RGB drops any alpha, and the second colour must not have been scaled
    // by its 0x80.
    EXPECT_EQ(read.output, "(2, 1) (17, 34, 51) (68, 85, 102)\n");
}
