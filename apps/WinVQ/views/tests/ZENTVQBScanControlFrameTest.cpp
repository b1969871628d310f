// The B-scan view's frame: the image geometry of the view modes, reduced
// and magnified rows with and without a trigger shift, frames that draw
// nothing, the current-A-scan ticks, and a picture of a synthetic B-scan
// saved as a bitmap file and read back.
#include "BScanViewTestSupport.h"
#include "LoadedScanStoreTestSupport.h"

#include "ZENTSysLogSingleton.h"

#include <cstdlib>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

using View = ::ZENTVQBScanControl;

constexpr std::uint32_t unwritten = 0xFF123456u;

class ZENTVQBScanControlFrame : public BScanViewFixture {
protected:
    // The image's top-left pixel on the view's surface.
    static ZENTPoint2 corner(View& view) { return ZENTPoint2(view.getLeftMargin(), view.getVerticalMargin()); }

    // Draws one row into a buffer of unwritten pixels.
    static std::vector<std::uint32_t> row(View& view, const std::vector<std::int16_t>& samples, std::int64_t shift,
        const View::ImageGeometry& geometry, std::uint32_t lastColour = 0xFFFFFFFFu)
    {
        std::vector<std::uint32_t> out(geometry.columns, unwritten);
        View::drawRow(samples.data(), static_cast<std::uint32_t>(samples.size()), shift, geometry, *view.getColourLUT(),
            out.data(), lastColour);
        return out;
    }

    static View::ImageGeometry columns(std::uint32_t shown, std::uint32_t count, std::uint32_t first = 0)
    {
        View::ImageGeometry geometry;
        geometry.firstSample = first;
        geometry.shownSamples = shown;
        geometry.columns = count;
        geometry.shownAScans = 1;
        geometry.rows = 1;
        return geometry;
    }
};

TEST_F(ZENTVQBScanControlFrame, FitGeometryFillsTheImageLessOneColumnAndRow)
{
    const View::ImageGeometry geometry = View::fitGeometry(1000, 128, 500, 300);
    EXPECT_EQ(geometry.firstSample, 0u);
    EXPECT_EQ(geometry.shownSamples, 1000u);
    EXPECT_EQ(geometry.columns, 499u);
    EXPECT_EQ(geometry.firstAScan, 0u);
    EXPECT_EQ(geometry.shownAScans, 128u);
    EXPECT_EQ(geometry.rows, 299u);
}

TEST_F(ZENTVQBScanControlFrame, ManualColumnsScaleTheTrueWidthByZoomAndAspect)
{
    // PanU 100 of 400 samples, 1000 pixels at true size, zoom 1, aspect 4:
    // 0.1 sample per column, so the 300 samples need 2999 columns.
    struct Case {
        std::uint32_t w;
        std::uint32_t columns;
        std::uint32_t shown;
    };
    for (const Case& c :
        { Case { 1000, 999, 300 * 1000 / 2999 }, Case { 2999, 2998, 300 * 2999 / 2999 }, Case { 3000, 2999, 300 } }) {
        View::ImageGeometry geometry;
        ASSERT_TRUE(View::scaleColumns(geometry, 400, c.w, 100, 1000, 0x10000, 4));
        EXPECT_EQ(geometry.firstSample, 100u);
        EXPECT_EQ(geometry.columns, c.columns) << c.w;
        EXPECT_EQ(geometry.shownSamples, c.shown) << c.w;
    }
    // Zoomed in twice, half as many columns per sample are needed: 1499.
    View::ImageGeometry zoomed;
    ASSERT_TRUE(View::scaleColumns(zoomed, 400, 1500, 100, 1000, 0x20000, 4));
    EXPECT_EQ(zoomed.columns, 1499u);
    View::ImageGeometry beyond;
    EXPECT_FALSE(View::scaleColumns(beyond, 400, 1000, 400, 1000, 0x10000, 4));
}

TEST_F(ZENTVQBScanControlFrame, LockedRowsScaleTheCScanColumnByZoom)
{
    // 4 A-scans take 100 pixel rows at true size: 25 rows per A-scan.
    View::ImageGeometry geometry;
    View::scaleRows(geometry, 128, 300, 120, 4, 100, 0x10000);
    EXPECT_EQ(geometry.firstAScan, 120u);
    EXPECT_EQ(geometry.shownAScans, 8u);
    EXPECT_EQ(geometry.rows, 8u * 65536 / 2621);
    // More than fit: the image is H - 1 rows of what fits.
    View::scaleRows(geometry, 128, 300, 0, 4, 100, 0x10000);
    EXPECT_EQ(geometry.rows, 299u);
    EXPECT_EQ(geometry.shownAScans, std::uint32_t(128ull * 300 / (128ull * 65536 / 2621)));
    // Panned beyond the last A-scan: nothing to show.
    View::scaleRows(geometry, 128, 300, 128, 4, 100, 0x10000);
    EXPECT_EQ(geometry.shownAScans, 0u);
    EXPECT_EQ(geometry.rows, 0u);
    // A zero height or zoom is not divided by.
    View::scaleRows(geometry, 128, 300, 0, 0, 0, 0);
    EXPECT_EQ(geometry.rows, 299u);
}

// A loaded ABC-scan's store is the view's source: the column of the point
// chosen on the C-scan names the B-scan fetched, every A-scan of it.
TEST_F(ZENTVQBScanControlFrame, ALoadedScansStoreGivesTheBScanOfTheChosenColumn)
{
    ZENTVQGenericDataStore store;
    ASSERT_TRUE(fillLoadedScanStore(store, 5, 4, 6));
    View* view = addBScanView(500, 300, false);
    view->setBScanDataSource(&store);
    for (std::uint32_t u : { 3u, 1u }) {
        m_rig->store(ZENTVQSetting(instance, View::sharedBScanIndexSetting, 44, u));
        drawBScan(*view);
        const ZENTBScan& shown = view->getBScan();
        ASSERT_EQ(shown.getNumberOfAScans(), 4u);
        ASSERT_EQ(shown.getNumberOfSamples(), 6u);
        for (std::uint32_t a = 0; a < 4; ++a) {
            for (std::uint32_t s = 0; s < 6; ++s) {
                EXPECT_EQ(shown.getSamples16()[a][s], loadedScanSample(u, a, s)) << u << ", " << a;
            }
        }
    }
    view->setBScanDataSource(nullptr);
}

TEST_F(ZENTVQBScanControlFrame, ReducedRowsShowTheLargestMagnitudeOfEachGroup)
{
    View* view = addBScanView(500, 300);
    const std::vector<std::int16_t> first { -100, 50, -700, 300, -400 };
    m_source.fill(128, 1000, [&](std::uint32_t a, std::uint32_t i) {
        return a == 0 && i < first.size() ? first[i] : static_cast<std::int32_t>((i * 7 + a) % 900);
    });
    view->getRenderSurface()->clear(red);
    drawBScan(*view);

    const SampleMapping& record = view->getSampleMapping(0);
    EXPECT_EQ(record.screenOrigin, corner(*view));
    EXPECT_EQ(record.screenSize, ZENTSize2(499, 299));
    EXPECT_EQ(record.logicalOrigin, ZENTPoint2(0, 0));
    EXPECT_EQ(record.logicalSize, ZENTSize2(1000, 128));
    EXPECT_TRUE(view->getIsFramed(0));
    EXPECT_FALSE(view->getIsFramed(1));

    const WinVQRenderTest::Picture picture = pictureOf(*view);
    const ZENTPoint2 c = corner(*view);
    EXPECT_EQ(picture.at(c.getX(), c.getY()), colour(*view, 100));
    EXPECT_EQ(picture.at(c.getX() + 1, c.getY()), colour(*view, 700));
    EXPECT_EQ(picture.at(c.getX() + 2, c.getY()), colour(*view, 400));
    // 499 columns and 299 rows written, not one more.
    EXPECT_NE(picture.at(c.getX() + 498, c.getY() + 298), red);
    EXPECT_EQ(picture.at(c.getX() + 499, c.getY()), red);
    EXPECT_EQ(picture.at(c.getX(), c.getY() + 299), red);
    // The left margin strip is black.
    EXPECT_EQ(picture.at(0, c.getY()), black);

    // The B-scan is fetched without trigger positions.
    ASSERT_EQ(m_source.m_requests.size(), 1u);
    EXPECT_EQ(m_source.m_requests[0].client, view->getClientHandle());
    EXPECT_FALSE(m_source.m_requests[0].withProfile);
}

TEST_F(ZENTVQBScanControlFrame, MagnifiedRowsSpreadEachSampleOverItsColumns)
{
    // 100 samples in 500 columns: five columns per sample.
    View* view = addBScanView(501, 101);
    m_source.fill(4, 100, [](std::uint32_t, std::uint32_t i) { return (i % 2 == 0 ? 1 : -1) * int(i) * 20; });
    drawBScan(*view);
    ASSERT_EQ(view->getSampleMapping(0).screenSize, ZENTSize2(500, 100));
    const WinVQRenderTest::Picture picture = pictureOf(*view);
    const ZENTPoint2 c = corner(*view);
    for (std::int32_t sample = 0; sample < 100; ++sample) {
        for (std::int32_t k = 0; k < 5; ++k) {
            ASSERT_EQ(picture.at(c.getX() + 5 * sample + k, c.getY() + 50), colour(*view, sample * 20))
                << sample << " " << k;
        }
    }
}

TEST_F(ZENTVQBScanControlFrame, ATriggerAfterTheReferenceStartsTheRowLater)
{
    View* view = addBScanView(100, 100, false);
    std::vector<std::int16_t> samples(1000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>((i % 2 == 0 ? 1 : -1) * int(i % 1000));
    }
    // Reduced: the first column shows sample 3; the columns after the end
    // of the A-scan get colour(0).
    const std::vector<std::uint32_t> reduced = row(*view, samples, 3, columns(1000, 499));
    EXPECT_EQ(reduced[0], colour(*view, 3));
    EXPECT_EQ(reduced[1], colour(*view, 5));
    EXPECT_EQ(reduced[2], colour(*view, 7));
    const std::uint32_t k = (997u * 499u) / 1000u;
    EXPECT_NE(reduced[k - 1], colour(*view, 0));
    for (std::uint32_t x = k; x < 499; ++x) {
        EXPECT_EQ(reduced[x], colour(*view, 0)) << x;
    }

    // Magnified: sample s shows row sample s + 3; the last 4 samples of the
    // range repeat the colour of the last one drawn.
    std::vector<std::int16_t> short100(samples.begin(), samples.begin() + 100);
    const std::vector<std::uint32_t> magnified = row(*view, short100, 3, columns(100, 500));
    for (std::uint32_t s = 0; s < 96; ++s) {
        ASSERT_EQ(magnified[5 * s], colour(*view, int(s) + 3)) << s;
    }
    for (std::uint32_t x = 5 * 96; x < 500; ++x) {
        ASSERT_EQ(magnified[x], colour(*view, 98)) << x;
    }
}

TEST_F(ZENTVQBScanControlFrame, ATriggerBeforeTheReferenceLeavesTheFirstColumnsUnwritten)
{
    View* view = addBScanView(100, 100, false);
    std::vector<std::int16_t> samples(100);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(10 * (i + 1));
    }
    // Magnified, 2 samples early: their 10 columns stay as they were.
    const std::vector<std::uint32_t> magnified = row(*view, samples, -2, columns(100, 500));
    for (std::uint32_t x = 0; x < 10; ++x) {
        EXPECT_EQ(magnified[x], unwritten) << x;
    }
    EXPECT_EQ(magnified[10], colour(*view, 10));
    EXPECT_EQ(magnified[499], colour(*view, 980));

    // Reduced, 4 samples early (two per column): two columns unwritten.
    std::vector<std::int16_t> longer(1000);
    for (std::size_t i = 0; i < longer.size(); ++i) {
        longer[i] = static_cast<std::int16_t>(i);
    }
    const std::vector<std::uint32_t> reduced = row(*view, longer, -4, columns(1000, 500));
    EXPECT_EQ(reduced[0], unwritten);
    EXPECT_EQ(reduced[1], unwritten);
    EXPECT_EQ(reduced[2], colour(*view, 0));
    EXPECT_NE(reduced[499], unwritten);

    // An A-scan shown on several rows: each of them leaves its lead-in.
    std::int16_t* rows[1] = { samples.data() };
    const std::vector<std::int16_t> zeros(100, 0);
    const std::int32_t trigger = 8;
    View::ImageSource source;
    source.rows = rows;
    source.zeroRow = zeros.data();
    source.numberOfAScans = 1;
    source.numberOfSamples = 100;
    source.triggers = &trigger;
    source.reference = 10;
    std::vector<std::uint32_t> pixels(500 * 3, unwritten);
    std::uint32_t last = 0xFFFFFFFFu;
    View::drawImage(source, View::fitGeometry(100, 1, 501, 4), *view->getColourLUT(), pixels.data(), 500, last);
    for (std::uint32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(pixels[y * 500 + 9], unwritten) << y;
        EXPECT_EQ(pixels[y * 500 + 10], colour(*view, 10)) << y;
        EXPECT_EQ(pixels[y * 500 + 499], colour(*view, 980)) << y;
    }
}

TEST_F(ZENTVQBScanControlFrame, AFrameLockedToTheTriggerShiftsEachRowAndSaysSync)
{
    View* view = addBScanView(501, 101);
    storeBool(View::lockToTriggerSetting, true);
    m_source.fill(2, 100, [](std::uint32_t a, std::uint32_t i) { return int(i) * 20 + int(a); });
    m_source.m_triggers = { 13, 10 };
    m_source.m_reference = 10;
    drawBScan(*view);
    ASSERT_EQ(m_source.m_requests.size(), 1u);
    EXPECT_TRUE(m_source.m_requests[0].withProfile);
    EXPECT_TRUE(m_source.m_requests[0].withAverage);

    const WinVQRenderTest::Picture picture = pictureOf(*view);
    const ZENTPoint2 c = corner(*view);
    // A-scan 0 (rows 0 to 49) starts 3 samples later, A-scan 1 does not.
    EXPECT_EQ(picture.at(c.getX(), c.getY()), colour(*view, 60));
    EXPECT_EQ(picture.at(c.getX(), c.getY() + 99), colour(*view, 1));

    // "Sync." in green, right-aligned one line height inside the image's
    // top-right corner.
    bool green = false;
    for (std::int32_t y = c.getY(); y < c.getY() + 40; ++y) {
        for (std::int32_t x = c.getX() + 400; x < c.getX() + 500; ++x) {
            const std::uint32_t p = picture.at(x, y);
            green = green || (((p >> 8) & 0xFFu) > 200 && ((p >> 16) & 0xFFu) < 60 && (p & 0xFFu) < 60);
        }
    }
    EXPECT_TRUE(green);
}

TEST_F(ZENTVQBScanControlFrame, ViewModeThreeDrawsAsModeZeroAndIsLoggedOnce)
{
    View* fitted = addBScanView(300, 200);
    m_source.fill(16, 600, [](std::uint32_t a, std::uint32_t i) { return int((a * 31 + i) % 1500); });
    storeLong(View::viewModeSetting, 0);
    drawBScan(*fitted);
    const SampleMapping modeZero = fitted->getSampleMapping(0);
    const WinVQRenderTest::Picture expected = pictureOf(*fitted);

    storeLong(View::viewModeSetting, 3);
    View* view = addBScanView(300, 200);
    const std::size_t start = readLog().size();
    drawBScan(*view);
    drawBScan(*view);
    EXPECT_EQ(view->getSampleMapping(0), modeZero);
    EXPECT_EQ(pictureOf(*view).pixels, expected.pixels);
    const std::string log = readLog().substr(start);
    const std::size_t first = log.find("b-scan view mode 3 is drawn as mode 0");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("b-scan view mode", first + 1), std::string::npos) << log;
}

TEST_F(ZENTVQBScanControlFrame, FramesThatCannotDrawLeaveTheSurfaceAlone)
{
    m_source.fill(4, 50, [](std::uint32_t, std::uint32_t i) { return int(i) * 30; });
    // Too narrow for two image columns.
    View* narrow = addBScanView(1, 100);
    narrow->getRenderSurface()->clear(red);
    drawBScan(*narrow);
    for (std::uint32_t pixel : pictureOf(*narrow).pixels) {
        ASSERT_EQ(pixel, red);
    }
    EXPECT_FALSE(narrow->getIsFramed(0));

    // Without a source the frame clears its area.
    View* unsourced = addBScanView(100, 100, false);
    unsourced->getRenderSurface()->clear(red);
    drawBScan(*unsourced);
    for (std::uint32_t pixel : pictureOf(*unsourced).pixels) {
        ASSERT_EQ(pixel, black);
    }

    // Mode 2 panned beyond the A-scan keeps the last image.
    View* panned = addBScanView(100, 100);
    drawBScan(*panned);
    const WinVQRenderTest::Picture before = pictureOf(*panned);
    const SampleMapping record = panned->getSampleMapping(0);
    storeLong(View::viewModeSetting, 2);
    m_rig->store(ZENTVQSetting(instance, View::panUSetting, 6, 50u));
    drawBScan(*panned);
    EXPECT_EQ(pictureOf(*panned).pixels, before.pixels);
    EXPECT_EQ(panned->getSampleMapping(0), record);

    // A frozen view draws nothing.
    storeLong(View::viewModeSetting, 0);
    panned->setIsFrozen(true);
    panned->getRenderSurface()->clear(red);
    drawBScan(*panned);
    EXPECT_EQ(pictureOf(*panned).at(corner(*panned).getX(), corner(*panned).getY()), red);
}

TEST_F(ZENTVQBScanControlFrame, TallImagesOfFewAScansShowTheLastAScanInTheLastRows)
{
    // One A-scan over 299 rows: the row position of the last rows reaches
    // A-scan 1, which is not there.
    View* view = addBScanView(50, 300);
    m_source.fill(1, 49, [](std::uint32_t, std::uint32_t i) { return int(i) * 40; });
    view->getRenderSurface()->clear(red);
    drawBScan(*view);
    const WinVQRenderTest::Picture picture = pictureOf(*view);
    const ZENTPoint2 c = corner(*view);
    for (std::int32_t y = 0; y < 299; ++y) {
        ASSERT_EQ(picture.at(c.getX() + 10, c.getY() + y), colour(*view, 400)) << y;
    }

    // A missing A-scan is drawn from the row of zeros.
    std::vector<std::int16_t> present(49, 800);
    std::vector<std::int16_t> zeros(49, 0);
    std::int16_t* rows[2] = { nullptr, present.data() };
    View::ImageSource source;
    source.rows = rows;
    source.zeroRow = zeros.data();
    source.numberOfAScans = 2;
    source.numberOfSamples = 49;
    std::vector<std::uint32_t> pixels(48 * 2, unwritten);
    std::uint32_t last = 0xFFFFFFFFu;
    View::drawImage(source, View::fitGeometry(49, 2, 49, 3), *view->getColourLUT(), pixels.data(), 48, last);
    EXPECT_EQ(pixels[0], colour(*view, 0));
    EXPECT_EQ(pixels[48], colour(*view, 800));
}

TEST_F(ZENTVQBScanControlFrame, TheOverlayTicksTheMarkedAScanBesideTheImage)
{
    View* view = addBScanView(400, 101);
    m_source.fill(20, 400, [](std::uint32_t, std::uint32_t i) { return int(i); });
    drawBScan(*view);
    ASSERT_EQ(view->getSampleMapping(0).screenSize, ZENTSize2(399, 100));
    view->setMarkedAScanIndex(10);
    ZENTRenderSurface* surface = view->getRenderSurface();
    const ZENTRect2 whole(ZENTPoint2(0, 0), surface->getSize());
    view->drawOverlay(ZENTPaintEvent(false, false, false), whole, surface);
    EXPECT_EQ(view->getLastMarkedAScanIndex(), 10);
    EXPECT_EQ(view->getPreviousMarkedAScanIndex(), -1);

    std::int32_t y = 0;
    ASSERT_TRUE(view->aScanIndexToScreenY(10, y, 0));
    EXPECT_EQ(y, corner(*view).getY() + (100 * 10 + 50) / 20);
    const WinVQRenderTest::Picture picture = pictureOf(*view);
    const std::int32_t t = static_cast<std::int32_t>(view->getTickLength());
    // The table line is two pixels wide about its row: green on row y or
    // the one above.
    auto isGreenAt = [&picture, y](std::int32_t x) {
        for (std::int32_t row : { y - 1, y }) {
            const std::uint32_t p = picture.at(x, row);
            if (((p >> 8) & 0xFFu) > 200 && ((p >> 16) & 0xFFu) < 60) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(isGreenAt(corner(*view).getX() - t / 2));
    EXPECT_TRUE(isGreenAt(corner(*view).getX() + 399 + t / 2));
    EXPECT_FALSE(isGreenAt(corner(*view).getX() - t - 4));

    // An A-scan outside the rows shown gets no tick and changes nothing.
    view->setMarkedAScanIndex(25);
    view->drawOverlay(ZENTPaintEvent(false, false, false), whole, surface);
    EXPECT_EQ(view->getLastMarkedAScanIndex(), 10);
    EXPECT_EQ(view->getPreviousMarkedAScanIndex(), -1);
}

TEST_F(ZENTVQBScanControlFrame, ADiagonalStripeIsDrawnOnTheComputedPixels)
{
    // 100 A-scans of 100 samples in a 100 x 100 image: one pixel per sample
    // both ways. The blue-to-yellow map, so that zero is not black like the
    // margins.
    storeScheme(bScanBlock, fixedMap);
    View* view = addBScanView(101, 101);
    m_source.fill(100, 100, [](std::uint32_t a, std::uint32_t i) { return a == i ? 2048 : 0; });
    drawBScan(*view);
    const std::uint32_t stripe = colour(*view, 2048);
    const std::uint32_t zero = colour(*view, 0);
    ASSERT_NE(rgb(stripe), rgb(zero));
    ASSERT_NE(rgb(zero), rgb(black));

    view->getRenderSurface()->saveBitmap(ZENTString(drivePath("bscan-stripe.bmp").c_str()));
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(nativePath("bscan-stripe.bmp"));
    ASSERT_TRUE(image.has_value());
    const ZENTPoint2 c = corner(*view);
    for (std::int32_t y = 0; y < image->height; ++y) {
        for (std::int32_t x = 0; x < image->width; ++x) {
            const std::int32_t u = x - c.getX();
            const std::int32_t v = y - c.getY();
            const std::uint32_t pixel = rgb(image->at(x, y));
            if (u >= 0 && u < 100 && v >= 0 && v < 100) {
                ASSERT_EQ(pixel, rgb(u == v ? stripe : zero)) << x << "," << y;
            } else if (x < c.getX()) {
                // The left margin; the other margins hold the rulers later.
                ASSERT_EQ(pixel, rgb(black)) << x << "," << y;
            }
        }
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
