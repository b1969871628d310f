// The image factory's cache of bitmap surfaces, over real bitmap files of
// the test's folder: each file a 7 x 5 picture of one colour of its own.
// The surfaces count themselves and their loads.
#include "ZENTRenderingTestSupport.h"

#include "ZENTRenderSurfaceImageFactory.h"

#include "BmpCodec.h"

#include <map>
#include <string>

using ImageFactory = ::ZENTRenderSurfaceImageFactory;

namespace imagefactorytest {

// The colour of a file's picture, from its name.
std::uint32_t colourOf(const ZENTString& fileName)
{
    // This is the 32-bit FNV-1a hash. Each character is xored in before the multiplication, so the
    // order of characters counts, and the unsigned product wraps around by definition.
    std::uint32_t hash = 2166136261u;
    for (std::uint32_t i = 0; i < fileName.getLength(); ++i) {
        hash = (hash ^ fileName.getCharacter(i)) * 16777619u;
    }
    // The low 24 bits become the colour and the top byte is forced to 0xFF, because expectPicture
    // compares whole 32-bit pixels. A hash of 0x12345678 gives 0xFF345678.
    return (hash & 0x00FFFFFFu) | 0xFF000000u;
}

// It derives from the real DirectDraw surface, so bitmaps are truly read and scaled and only the
// bookkeeping is added. The counters are shared by the whole class and outlive a test, which is
// why the fixture sets them back.
class CountingSurface : public ZENTRenderSurfaceDD {
public:
    static constexpr std::int32_t bitmapWidth = 7;
    static constexpr std::int32_t bitmapHeight = 5;

    CountingSurface() { ++live; }
    ~CountingSurface() override { --live; }

    void loadBitmap(const ZENTString& fileName, std::uint32_t resampleMode) override
    {
        // Counted before the real load, so that a load that throws counts too.
        // AFailedLoadCachesNothing depends on this when it expects 2 loads of a missing file.
        ++loads;
        ZENTRenderSurfaceDD::loadBitmap(fileName, resampleMode);
    }

    static inline int live = 0;
    static inline int loads = 0;
};

// Inside this namespace the fixture hides the product class of the same name. The product's class
// is therefore reached through the alias ImageFactory, which is bound to the global name.
class ZENTRenderSurfaceImageFactory : public WinVQRenderFixture {
protected:
    ZENTRenderSurfaceImageFactory()
        : WinVQRenderFixture(Rows::None)
    {
        // With this entry the surfaces that the image factory makes are CountingSurface objects,
        // so live and loads show what the cache does behind its interface.
        m_registry.add<ZENTRenderSurface, CountingSurface>();
        m_registry.add<ImageFactory, ImageFactory>();
        CountingSurface::live = 0;
        CountingSurface::loads = 0;
    }

    void SetUp() override
    {
        WinVQRenderFixture::SetUp();
        for (const char* name : { "knob.bmp", "a.bmp", "b.bmp", "chain.bmp", "s.bmp" }) {
            outside::bmp::Image image;
            image.width = CountingSurface::bitmapWidth;
            image.height = CountingSurface::bitmapHeight;
            // All 35 pixels (7 x 5) get the one colour. Scaling a picture of a single colour
            // leaves that colour everywhere, so the tests can check content at other sizes and in
            // other modes without knowing the resampling.
            image.pixels.assign(static_cast<std::size_t>(image.width * image.height), colourOf(ZENTString(name)));
            const std::vector<std::uint8_t> bytes = outside::bmp::encode(image, 24);
            writeFile(name, std::string(bytes.begin(), bytes.end()));
        }
    }

    // A file of the test's folder, in the program's form.
    ZENTString file(const char* name) const { return ZENTString(drivePath(name).c_str()); }

    static std::unique_ptr<ImageFactory> makeFactory()
    {
        // The caller owns the factory through the unique_ptr, and the factory in turn owns the
        // surfaces it hands out. Those pointers must not be deleted by a test or used after the
        // factory has gone.
        return std::unique_ptr<ImageFactory>(createFromClassFactory<ImageFactory>(globalClassFactory));
    }

    // Checks that every pixel has the colour derived from fileName, so a surface filled from
    // another file is noticed. ASSERT_EQ leaves only this helper at the first wrong pixel; the
    // calling test goes on.
    static void expectPicture(ZENTRenderSurface* surface, const char* fileName, std::uint32_t mode)
    {
        const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*surface);
        for (std::uint32_t pixel : picture.pixels) {
            ASSERT_EQ(pixel, colourOf(ZENTString(fileName))) << fileName << " mode " << mode;
        }
    }
};

TEST_F(ZENTRenderSurfaceImageFactory, TheSameRequestGivesTheSameSurface)
{
    auto factory = makeFactory();
    // The number of records is the capacity, which starts at four; the number in use counts the
    // cached surfaces.
    EXPECT_EQ(factory->getNumberOfRecords(), 4u);
    EXPECT_EQ(factory->getNumberOfRecordsInUse(), 0u);
    ZENTRenderSurface* knob = factory->getRenderSurface(file("knob.bmp"), ZENTSize2(12, 10), 1);
    ASSERT_NE(knob, nullptr);
    // The repeated request must be answered from the cache. The counters below stay at 1, so no
    // second surface was made and no second load was tried.
    EXPECT_EQ(factory->getRenderSurface(file("knob.bmp"), ZENTSize2(12, 10), 1), knob);
    EXPECT_EQ(CountingSurface::live, 1);
    EXPECT_EQ(CountingSurface::loads, 1);
    EXPECT_EQ(factory->getNumberOfRecordsInUse(), 1u);

    // The surface has the size that was requested, not the 7 x 5 of the file.
    EXPECT_EQ(knob->getSize(), ZENTSize2(12, 10));
    EXPECT_EQ(knob->getSurfaceDomain(), ZENTRenderSurface::domainOffscreen);
    EXPECT_EQ(knob->getMemoryPlacement(), ZENTRenderSurface::placementSystem);
    expectPicture(knob, "knob.bmp", 1);
}

TEST_F(ZENTRenderSurfaceImageFactory, AnotherSizeModeOrFileGivesAnotherSurface)
{
    auto factory = makeFactory();
    ZENTRenderSurface* first = factory->getRenderSurface(file("a.bmp"), ZENTSize2(12, 10), 1);
    // Each of these three requests differs from the first in exactly one part: the width (13 for
    // 12), the mode (2 for 1) or the file. A match that ignored one part would return the first
    // surface again.
    ZENTRenderSurface* bigger = factory->getRenderSurface(file("a.bmp"), ZENTSize2(13, 10), 1);
    ZENTRenderSurface* nearest = factory->getRenderSurface(file("a.bmp"), ZENTSize2(12, 10), 2);
    ZENTRenderSurface* other = factory->getRenderSurface(file("b.bmp"), ZENTSize2(12, 10), 1);
    EXPECT_NE(first, bigger);
    EXPECT_NE(first, nearest);
    EXPECT_NE(bigger, nearest);
    EXPECT_NE(other, first);
    EXPECT_EQ(CountingSurface::live, 4);
    EXPECT_EQ(bigger->getSize(), ZENTSize2(13, 10));
    expectPicture(nearest, "a.bmp", 2);
    expectPicture(other, "b.bmp", 1);
}

TEST_F(ZENTRenderSurfaceImageFactory, ModeZeroTakesTheBitmapsOwnSize)
{
    auto factory = makeFactory();
    // In mode 0 the requested 40 x 40 does not scale the picture, so the surface comes out as 7 x
    // 5. The requested size still belongs to the cache key; a lookup by the surface's real size
    // would miss here.
    ZENTRenderSurface* surface = factory->getRenderSurface(file("chain.bmp"), ZENTSize2(40, 40), 0);
    EXPECT_EQ(surface->getSize(), ZENTSize2(CountingSurface::bitmapWidth, CountingSurface::bitmapHeight));
    expectPicture(surface, "chain.bmp", 0);
    // It is still found under the size that was asked for.
    EXPECT_EQ(factory->getRenderSurface(file("chain.bmp"), ZENTSize2(40, 40), 0), surface);
}

TEST_F(ZENTRenderSurfaceImageFactory, TheFifthRequestDoublesTheCacheAndKeepsTheFirstSurfaces)
{
    auto factory = makeFactory();
    std::vector<ZENTRenderSurface*> surfaces;
    for (int i = 0; i < 4; ++i) {
        // The sizes 4 x 4, 5 x 4, 6 x 4 and 7 x 4 are four different keys, which fill the initial
        // records exactly and cause no growth yet.
        surfaces.push_back(factory->getRenderSurface(file("s.bmp"), ZENTSize2(4 + i, 4), 1));
    }
    EXPECT_EQ(factory->getNumberOfRecords(), 4u);
    surfaces.push_back(factory->getRenderSurface(file("s.bmp"), ZENTSize2(20, 4), 1));
    EXPECT_EQ(factory->getNumberOfRecords(), 8u);
    EXPECT_EQ(factory->getNumberOfRecordsInUse(), 5u);
    // Asking again after the growth must give the old pointers, since callers may still hold them.
    // Growing may move records but must not recreate surfaces, and live stays at 5.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(
            factory->getRenderSurface(file("s.bmp"), ZENTSize2(4 + i, 4), 1), surfaces[static_cast<std::size_t>(i)]);
        EXPECT_EQ(surfaces[static_cast<std::size_t>(i)]->getSize(), ZENTSize2(4 + i, 4));
        expectPicture(surfaces[static_cast<std::size_t>(i)], "s.bmp", 1);
    }
    EXPECT_EQ(CountingSurface::live, 5);
}

TEST_F(ZENTRenderSurfaceImageFactory, DeletingTheFactoryDeletesEverySurface)
{
    auto factory = makeFactory();
    // Nine widths, 2 to 10, make nine surfaces. The capacity doubles at the fifth (4 to 8) and
    // again at the ninth (8 to 16).
    for (int i = 0; i < 9; ++i) {
        factory->getRenderSurface(file("s.bmp"), ZENTSize2(2 + i, 3), 1);
    }
    EXPECT_EQ(CountingSurface::live, 9);
    EXPECT_EQ(factory->getNumberOfRecords(), 16u);
    // Destroys the factory while the fixture still stands, so the counter can be read afterwards.
    factory.reset();
    EXPECT_EQ(CountingSurface::live, 0);
}

TEST_F(ZENTRenderSurfaceImageFactory, AFailedLoadCachesNothing)
{
    auto factory = makeFactory();
    EXPECT_ZENT_THROW(factory->getRenderSurface(file("missing.bmp"), ZENTSize2(4, 4), 1), ZENTException);
    // Neither a used record nor a surface object may remain, so the surface made for the failed
    // load has to be deleted on the way out.
    EXPECT_EQ(factory->getNumberOfRecordsInUse(), 0u);
    EXPECT_EQ(CountingSurface::live, 0);
    EXPECT_ZENT_THROW(factory->getRenderSurface(file("missing.bmp"), ZENTSize2(4, 4), 1), ZENTException);
    EXPECT_EQ(CountingSurface::loads, 2); // asked again, not remembered

    // A surface that cannot be created is not cached either.
    EXPECT_ZENT_THROW(
        factory->getRenderSurface(file("a.bmp"), ZENTSize2(0, 4), 1), ZENTExceptionRenderSurfaceCreateFail);
    // Here the file exists, and the zero width is what makes the creation fail. The cache must be
    // as empty as after a failed load.
    EXPECT_EQ(factory->getNumberOfRecordsInUse(), 0u);
    EXPECT_EQ(CountingSurface::live, 0);
}

TEST_F(ZENTRenderSurfaceImageFactory, ARecordMatchesOnlyItsOwnRequest)
{
    ImageFactory::ZENTRenderSurfaceImageCorrespondence record;
    EXPECT_EQ(record.getRenderSurface(), nullptr);
    // A record that was never set already matches size 0 x 0 in mode 1, although its surface is
    // null. A match alone does not prove that a surface is there.
    EXPECT_TRUE(record.getIsMatch(ZENTString(""), ZENTSize2(0, 0), 1));
    // The surface is a local object and the record gets only its address. Neither the record nor
    // its copy may delete it.
    CountingSurface surface;
    record.set(&surface, ZENTString("x.bmp"), ZENTSize2(3, 4), 2);
    EXPECT_EQ(record.getRenderSurface(), &surface);
    EXPECT_TRUE(record.getIsMatch(ZENTString("x.bmp"), ZENTSize2(3, 4), 2));
    EXPECT_FALSE(record.getIsMatch(ZENTString("y.bmp"), ZENTSize2(3, 4), 2));
    // Width and height are compared separately: 4 x 3 has the same area as 3 x 4 but is another
    // request.
    EXPECT_FALSE(record.getIsMatch(ZENTString("x.bmp"), ZENTSize2(4, 3), 2));
    EXPECT_FALSE(record.getIsMatch(ZENTString("x.bmp"), ZENTSize2(3, 4), 1));
    ImageFactory::ZENTRenderSurfaceImageCorrespondence copy;
    // Assignment carries over the whole key and the pointer, so both records then refer to the
    // same surface.
    copy = record;
    EXPECT_TRUE(copy.getIsMatch(ZENTString("x.bmp"), ZENTSize2(3, 4), 2));
    EXPECT_EQ(copy.getRenderSurface(), &surface);
}

} // namespace imagefactorytest
