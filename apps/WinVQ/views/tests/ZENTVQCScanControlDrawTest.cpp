// The C-scan view's flat frame: early exits, true-size scale, pan, mirrored
// placement, the image through the view's table (pictures checked from the
// saved bitmap files), the probe highlight and the memory gauge.

#include "CScanViewTestSupport.h"

#include "ZENTLogEntryCapture.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderer.h"
#include "ZENTTestThrow.h"
#include "ZENTTestTimers.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQViewsTest;

using Control = ::ZENTVQCScanControl;
constexpr std::int32_t empty = ZENTCScan::emptyValue;
constexpr std::uint32_t opaqueBlack = 0xFF000000u;
// The empty column of the test picture.
constexpr std::uint32_t emptyColumn = 50;

class ZENTVQCScanControlDraw : public CScanViewFixture {
protected:
    void SetUp() override
    {
        CScanViewFixture::SetUp();
        storeTrueSizeFrame();
        storeLong(Control::applicationStateSetting, 1);
        storeLong(Control::cScanStateSetting, 0);
    }

    void storeZoom(std::uint64_t zoom) { m_rig->store(ZENTVQSetting(instance, Control::zoomSetting, 17, zoom)); }

    // A 100 x 40 C-scan of a left-to-right ramp (amplitude u % of full
    // scale, 11 fraction bits) with column 50 empty.
    void fillRamp(std::uint32_t columns = 100, std::uint32_t rows = 40)
    {
        m_source.fill(columns, rows, 11,
            [](std::uint32_t u, std::uint32_t) { return u == emptyColumn ? empty : std::int32_t(u * 2048 / 100); });
    }

    // A created view with its table built and its C-scan fetched.
    Control* readyView(std::int32_t width = 400, std::int32_t height = 300)
    {
        Control* view = addCScanView(width, height);
        view->tick();
        handleRebuildMessages();
        EXPECT_NE(view->getColourLUT(), nullptr);
        return view;
    }

    static void draw(Control& view)
    {
        ZENTRenderSurface* surface = view.getRenderSurface();
        view.drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    }

    static std::uint32_t colourOf(Control& view, std::int32_t sample)
    {
        return view.getColourLUT()->getColourForValue(sample);
    }
};

// Early exits -------------------------------------------------------------------------------------

TEST_F(ZENTVQCScanControlDraw, AFrozenViewOrAHeldRenderLockDrawsNothing)
{
    fillRamp();
    Control* view = readyView();
    const ZENTRect2 before = view->getContextRectangle(0);
    view->getRenderSurface()->clear(0xFF445566u);
    view->setIsFrozen(true);
    draw(*view);
    {
        ZENTVQControlRR::Lock renderLock;
        view->setIsFrozen(false);
        draw(*view);
    }
    EXPECT_EQ(view->getContextRectangle(0).getSize(), before.getSize());
    EXPECT_FALSE(view->getIsImageDrawn());
    EXPECT_EQ(WinVQRenderTest::readPixels(*view->getRenderSurface()).at(100, 100), 0xFF445566u);
}

TEST_F(ZENTVQCScanControlDraw, WithoutADataSourceTheWindowKeepsItsPixels)
{
    Control* view = addCScanView(400, 300, false);
    view->tick(); // no source: only the table is asked for
    handleRebuildMessages();
    ASSERT_NE(view->getColourLUT(), nullptr);
    view->getRenderSurface()->clear(0xFF445566u);
    draw(*view);
    // The context is recorded all the same.
    EXPECT_EQ(view->getContextRectangle(0).getSize(), ZENTSize2(400, 300));
    const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
    EXPECT_EQ(picture.at(100, 100), 0xFF445566u);
    EXPECT_EQ(picture.at(0, 0), 0xFF445566u);
}

TEST_F(ZENTVQCScanControlDraw, AViewWithoutAStateThrows)
{
    fillRamp();
    Control* view = readyView();
    view->setState(nullptr);
    ZENTRenderSurface* surface = view->getRenderSurface();
    EXPECT_ZENT_THROW(
        view->drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface), ZENTExceptionVQCScanViewNoVQState);
    view->setState(&m_rig->state(Sphere::cScan));
}

TEST_F(ZENTVQCScanControlDraw, ViewZeroSleepsTheDrawDelayEveryFrame)
{
    fillRamp();
    Control* view = readyView();
    const std::size_t before = WinVQTest::getSleeps().size();
    Control::setDrawDelay(300);
    draw(*view);
    Control::setDrawDelay(0);
    draw(*view);
    const std::vector<std::uint32_t> sleeps = WinVQTest::getSleeps();
    EXPECT_EQ(std::vector<std::uint32_t>(sleeps.begin() + std::ptrdiff_t(before), sleeps.end()),
        (std::vector<std::uint32_t> { 300, 0 }));
}

// Scale and extent ------------------------------------------------------------------------------------

TEST_F(ZENTVQCScanControlDraw, TheImageIsDrawnAtItsTruePhysicalSizeTimesTheZoom)
{
    fillRamp();
    Control* view = readyView();
    struct Case {
        std::uint64_t zoom;
        double aspect;
        ZENTSize2 drawn;
    };
    // 100 x 40 samples of two pixels each way.
    for (const Case& c : { Case { 0x10000, 1.0, ZENTSize2(200, 80) }, Case { 0xCCCC, 1.0, ZENTSize2(160, 64) },
             Case { 0x10000, 2.0, ZENTSize2(100, 80) } }) {
        SCOPED_TRACE(c.zoom);
        storeZoom(c.zoom);
        storeDouble(Control::aspectRatioSetting, 18, c.aspect);
        draw(*view);
        const Control::ImageMapping& m = view->getCurrentImage(0);
        EXPECT_EQ(m.screenSize, c.drawn);
        EXPECT_EQ(m.screenCorner, ZENTPoint2(view->getLeftMargin(), view->getVerticalMargin()));
        EXPECT_EQ(m.dataOrigin, ZENTPoint2(0, 0));
        EXPECT_EQ(m.dataSize, ZENTSize2(100, 40));
        EXPECT_EQ(m.image, &view->getCScanImage());
        EXPECT_TRUE(view->getIsImageDrawn());
    }
}

TEST_F(ZENTVQCScanControlDraw, TheArithmeticFollowsTheFixedPointSteps)
{
    Control::FrameScale scale;
    // 100 samples at two pixels each: half a sample per pixel.
    ASSERT_TRUE(Control::computeScale(0x10000, 1.0, 100, 40, 200, 80, 331, 270, scale));
    EXPECT_EQ(scale.sU, 0x8000u);
    EXPECT_EQ(scale.sV, 0x8000u);
    EXPECT_EQ(scale.visU, 165u);
    EXPECT_EQ(scale.visV, 135);
    // A zoom / aspect below 1, or a zero divisor, draws nothing.
    EXPECT_FALSE(Control::computeScale(0x10000, 70000.0, 100, 40, 200, 80, 331, 270, scale));
    EXPECT_FALSE(Control::computeScale(0, 1.0, 100, 40, 200, 80, 331, 270, scale));
    EXPECT_FALSE(Control::computeScale(0x10000, 1.0, 100, 40, 200, 0, 331, 270, scale));
    EXPECT_FALSE(Control::computeScale(0x10000, 0.0, 100, 40, 200, 80, 331, 270, scale));
    // Without U samples the pitch's own length gives the scale.
    ASSERT_TRUE(Control::computeScale(0x10000, 1.0, 0, 40, 2, 80, 331, 270, scale));
    EXPECT_EQ(scale.sU, 0x8000u);
    // The widest image: the 32-bit product would wrap; 64 bits do not.
    ASSERT_TRUE(Control::computeScale(0x10000, 1.0, 65536, 64, 2048, 128, 1900, 900, scale));
    EXPECT_EQ(scale.sU, 32u << 16);
    EXPECT_EQ(scale.visU, 32u * 1900u);

    Control::FrameExtent extent;
    ASSERT_TRUE(Control::computeScale(0x10000, 1.0, 100, 40, 200, 80, 331, 270, scale));
    ASSERT_TRUE(Control::computeExtent(scale, 100, 40, 0, 0, 331, 270, extent));
    EXPECT_EQ(extent.wPx, 200u);
    EXPECT_EQ(extent.srcW, 100u);
    EXPECT_EQ(extent.hPx, 80);
    EXPECT_EQ(extent.srcH, 40);
    // Wider than the area: availW - 1 pixels, the samples cut in proportion.
    ASSERT_TRUE(Control::computeExtent(scale, 100, 40, 0, 0, 150, 60, extent));
    EXPECT_EQ(extent.wPx, 149u);
    EXPECT_EQ(extent.srcW, 100u * 150u / 200u);
    EXPECT_EQ(extent.hPx, 59);
    EXPECT_EQ(extent.srcH, 40 * 60 / 80);
    // From a pan: the rest of the image.
    ASSERT_TRUE(Control::computeExtent(scale, 100, 40, 30, 10, 331, 270, extent));
    EXPECT_EQ(extent.srcW, 70u);
    EXPECT_EQ(extent.wPx, 140u);
    EXPECT_EQ(extent.srcH, 30);
    // A pan at or beyond the last column or row shows nothing.
    EXPECT_FALSE(Control::computeExtent(scale, 100, 40, 100, 0, 331, 270, extent));
    EXPECT_FALSE(Control::computeExtent(scale, 100, 40, 0, 40, 331, 270, extent));
    EXPECT_FALSE(Control::computeExtent(scale, 100, 40, 0, 4000, 331, 270, extent));
}

TEST_F(ZENTVQCScanControlDraw, AnImageWiderThanTheAreaIsCutToIt)
{
    fillRamp();
    // 160 x 100: the image area is 160 - L - R across and 100 - 2T down.
    Control* view = readyView(160, 100);
    draw(*view);
    const std::int32_t availW = 160 - view->getLeftMargin() - view->getRightMargin();
    const std::int32_t availH = 100 - 2 * view->getVerticalMargin();
    const Control::ImageMapping& m = view->getCurrentImage(0);
    EXPECT_EQ(m.screenSize, ZENTSize2(availW - 1, availH - 1));
    EXPECT_EQ(m.dataSize, ZENTSize2(100 * availW / 200, 40 * availH / 80));
}

TEST_F(ZENTVQCScanControlDraw, ThePanComesFromTheSettingsUnlessTheScanRuns)
{
    fillRamp();
    Control* view = readyView();
    storeDouble(Control::panUSetting, 8, 5.0); // 10 samples of 0.5 mm
    storeDouble(Control::panVSetting, 8, 2.0); // 4 samples
    draw(*view);
    EXPECT_EQ(view->getCurrentImage(0).dataOrigin, ZENTPoint2(10, 4));
    EXPECT_EQ(view->getCurrentImage(0).dataSize, ZENTSize2(90, 36));

    // Scanning (state 4): the pan follows the scanned region.
    storeLong(Control::applicationStateSetting, 2);
    storeLong(Control::cScanStateSetting, 4);
    m_source.m_image.setProbeRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(20, 10)));
    view->tick();
    pumpMessages();
    draw(*view);
    EXPECT_EQ(view->getCurrentImage(0).dataOrigin, ZENTPoint2(0, 0));
    bool postedPanU = false;
    for (const auto& [index, value] : posted()) {
        postedPanU = postedPanU || index == Control::panUSetting;
    }
    EXPECT_TRUE(postedPanU);
}

TEST_F(ZENTVQCScanControlDraw, AStartOfTheScanDisplayClearsTheSurfaceOnce)
{
    fillRamp();
    Control* view = readyView();
    storeLong(Control::cScanStateSetting, 2);
    ZENTRenderSurface* surface = view->getRenderSurface();
    surface->clear(0xFF445566u);
    // Fill a corner the frame itself does not paint (outside its context).
    view->drawContent(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(200, 150)), surface);
    EXPECT_TRUE(view->getIsScanDisplayActive());
    EXPECT_NE(WinVQRenderTest::readPixels(*surface).at(300, 250), 0xFF445566u);
    surface->clear(0xFF445566u);
    view->drawContent(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(200, 150)), surface);
    EXPECT_EQ(WinVQRenderTest::readPixels(*surface).at(300, 250), 0xFF445566u);
    pumpMessages();
}

// Pictures ----------------------------------------------------------------------------------------

TEST_F(ZENTVQCScanControlDraw, TheRampIsDrawnFlatAtEachZoomAndMirrored)
{
    fillRamp();
    Control* view = readyView();
    const std::int32_t L = view->getLeftMargin();
    const std::int32_t T = view->getVerticalMargin();
    const std::int32_t R = view->getRightMargin();
    const std::int32_t cw = 400;
    const std::uint32_t missing = colourOf(*view, empty);
    ASSERT_NE(missing, colourOf(*view, 49 * 2048 / 100));

    struct Case {
        const char* file;
        std::uint64_t zoom;
        bool reversed;
        std::int32_t width;
    };
    for (const Case& c : { Case { "cscan-zoom-1.bmp", 0x10000, false, 200 },
             Case { "cscan-zoom-0.8.bmp", 0xCCCC, false, 160 }, Case { "cscan-reversed.bmp", 0x10000, true, 200 } }) {
        SCOPED_TRACE(c.file);
        storeZoom(c.zoom);
        if (c.reversed) {
            // The reverse render is taken when a scan display starts.
            storeBool(Control::sharedReverseScanRenderSetting, true);
            view->followScanState(2);
            view->followScanState(6);
            view->followScanState(2);
            view->tick();
            pumpMessages();
        }
        ASSERT_EQ(view->getIsReverseScanRender(), c.reversed);
        draw(*view);
        const outside::bmp::Image picture = saveAndReadSurface(*view->getRenderSurface(), c.file);
        ASSERT_EQ(picture.width, 400);
        const auto at = [&](std::int32_t x, std::int32_t y) { return picture.at(x, y) | 0xFF000000u; };
        const std::int32_t y = T + 10;
        // x of pixel i of the image, counted from its first sample's side.
        const auto column = [&](std::int32_t i) { return c.reversed ? cw - R - 1 - i : L + i; };
        // Edge columns: the first and the last sample.
        EXPECT_EQ(at(column(0), y), colourOf(*view, 0) | 0xFF000000u);
        EXPECT_EQ(at(column(c.width - 1), y), colourOf(*view, 99 * 2048 / 100) | 0xFF000000u);
        // Every pixel shows its sample (or, where the scale is not whole,
        // the sample next to it).
        for (std::int32_t i = 0; i < c.width; ++i) {
            const std::int32_t u = i * 100 / c.width;
            const std::uint32_t got = at(column(i), y);
            bool matches = false;
            for (std::int32_t near : { u - 1, u, u + 1 }) {
                if (near < 0 || near > 99) {
                    continue;
                }
                const std::int32_t sample = near == std::int32_t(emptyColumn) ? empty : near * 2048 / 100;
                matches = matches || got == (colourOf(*view, sample) | 0xFF000000u);
            }
            EXPECT_TRUE(matches) << "pixel " << i;
        }
        // The empty column.
        const std::int32_t emptyPixel = std::int32_t(emptyColumn) * c.width / 100 + 1;
        EXPECT_EQ(at(column(emptyPixel), y), missing | 0xFF000000u);
        // Black around the image.
        EXPECT_EQ(at(column(-1), y), opaqueBlack);
        EXPECT_EQ(at(column(c.width), y), opaqueBlack);
        EXPECT_EQ(at(column(10), T - 1), opaqueBlack);
        EXPECT_EQ(at(column(10), T + c.width * 40 / 100 + 2), opaqueBlack);
    }
}

// Probe highlight and memory gauge -------------------------------------------------------------------

TEST_F(ZENTVQCScanControlDraw, TheProbeCrossIsDrawnOnlyWhileScanningWithAColourAndAFootprint)
{
    fillRamp();
    using Record = ZENTCScan::QuadIntersection;
    namespace QM = ZENT::Geometry::ThreeDimensional::QuadMesh;
    namespace TD = ZENT::Geometry::TwoDimensional;
    const auto footprint = [](int u, int v) {
        return Record(QM::QuadIndicesIntersectionStatus(),
            QM::QuadIndicesEllipseIntersectionInfo(TD::Point<int>(u, v), TD::Vector<int>(0, 0), TD::Vector<int>(0, 0),
                TD::Vector<int>(0, 0), TD::Vector<int>(0, 0), 4));
    };
    ZENTCScan::QuadIntersectionSequence records;
    records.setSize(1);
    records[0] = footprint(4 * 20, 4 * 10); // the centre of sample (20, 10)
    m_source.m_image.setQuadIntersections(records, 1, true);
    Control* view = readyView();
    ASSERT_EQ(view->getProbeHighlightColour(), 0xFF00FFu); // the fixture's colour
    const std::int32_t L = view->getLeftMargin();
    const std::int32_t T = view->getVerticalMargin();
    // Sample (20, 10) at two pixels a sample: its centre pixel.
    const std::int32_t cx = L + 20 * 2 + 1;
    const std::int32_t cy = T + 10 * 2 + 1;
    const auto crossDrawn = [&] {
        draw(*view);
        const WinVQRenderTest::Picture p = WinVQRenderTest::readPixels(*view->getRenderSurface());
        return (p.at(cx + 2, cy) & 0xFFFFFFu) == 0xFF00FFu && (p.at(cx, cy - 2) & 0xFFFFFFu) == 0xFF00FFu;
    };
    storeLong(Control::applicationStateSetting, 1);
    EXPECT_FALSE(crossDrawn());
    storeLong(Control::applicationStateSetting, 2);
    storeLong(Control::cScanStateSetting, 3);
    EXPECT_TRUE(crossDrawn());
    // A footprint off the part (negative u) is not drawn.
    records[0] = footprint(-4, 40);
    m_source.m_image.setQuadIntersections(records, 1, true);
    view->tick();
    EXPECT_FALSE(crossDrawn());
    records[0] = footprint(4 * 20, 4 * 10);
    m_source.m_image.setQuadIntersections(records, 1, true);
    view->tick();
    // R, G and B all 0: off.
    setINI("CScan", "probeHighlightRed", "0");
    setINI("CScan", "probeHighlightBlue", "0");
    view->readFrameSettings();
    EXPECT_EQ(view->getProbeHighlightColour(), 0u);
    EXPECT_FALSE(crossDrawn());
    // Components above 255 are masked. (Each key is set once in a test:
    // the fixture puts the values back in the order they were set.)
    setINI("CScan", "probeHighlightGreen", "0x1FF");
    view->readFrameSettings();
    EXPECT_EQ(view->getProbeHighlightColour(), 0x00FF00u);
    pumpMessages();
}

TEST_F(ZENTVQCScanControlDraw, TheProbeCrossIsMirroredWithTheImage)
{
    fillRamp();
    using Record = ZENTCScan::QuadIntersection;
    namespace QM = ZENT::Geometry::ThreeDimensional::QuadMesh;
    namespace TD = ZENT::Geometry::TwoDimensional;
    ZENTCScan::QuadIntersectionSequence records;
    records.setSize(1);
    records[0] = Record(QM::QuadIndicesIntersectionStatus(),
        QM::QuadIndicesEllipseIntersectionInfo(TD::Point<int>(4 * 20, 4 * 10), TD::Vector<int>(0, 0),
            TD::Vector<int>(0, 0), TD::Vector<int>(0, 0), TD::Vector<int>(0, 0), 4));
    m_source.m_image.setQuadIntersections(records, 1, true);
    Control* view = readyView();
    storeBool(Control::sharedReverseScanRenderSetting, true);
    view->followScanState(2);
    view->tick();
    pumpMessages();
    ASSERT_TRUE(view->getIsReverseScanRender());
    storeLong(Control::applicationStateSetting, 2);
    storeLong(Control::cScanStateSetting, 3);
    draw(*view);
    // Sample (20, 10) counted from the right edge of the image area.
    const std::int32_t cx = 400 - view->getRightMargin() - 1 - (20 * 2 + 1);
    const std::int32_t cy = view->getVerticalMargin() + 10 * 2 + 1;
    const WinVQRenderTest::Picture p = WinVQRenderTest::readPixels(*view->getRenderSurface());
    // The arm towards larger u points left.
    EXPECT_EQ(p.at(cx - 2, cy) & 0xFFFFFFu, 0xFF00FFu);
    EXPECT_EQ(p.at(cx, cy - 2) & 0xFFFFFFu, 0xFF00FFu);
    EXPECT_NE(p.at(view->getLeftMargin() + 20 * 2 + 3, cy) & 0xFFFFFFu, 0xFF00FFu);
    pumpMessages();
}

TEST_F(ZENTVQCScanControlDraw, AMissingHighlightKeyTurnsTheHighlightOffWithOneLogLine)
{
    fillRamp();
    Control* view = readyView();
    useSystemINI(systemINIWithout("CScan", "probeHighlightGreen"));
    ZENTLogEntryCapture capture;
    view->readFrameSettings();
    EXPECT_EQ(view->getProbeHighlightColour(), 0u);
    ASSERT_EQ(ZENTLogEntryCapture::entries().size(), 1u);
    EXPECT_NE(ZENTLogEntryCapture::entries()[0].second.find(u"probe highlight off"), std::u16string::npos);
    restoreSystemINI();
}

TEST_F(ZENTVQCScanControlDraw, TheMemoryGaugeRampsFromGreenAndBlinksWhenMemoryRunsLow)
{
    fillRamp();
    Control* view = readyView();
    draw(*view);
    ZENTRenderSurface* surface = view->getRenderSurface();
    const ZENTRect2 area(ZENTPoint2(0, 0), surface->getSize());
    const std::int32_t L = view->getLeftMargin();
    const std::int32_t gw = 400 - L - view->getRightMargin();
    const Control::ImageMapping& m = view->getCurrentImage(0);
    const std::int32_t y = m.screenCorner.getY() + m.screenSize.getdY() + 1;
    const auto gauge = [&](double used, std::uint32_t available) {
        surface->clear(0xFF445566u);
        ZENTRenderTarget target;
        target.setRenderSurface(surface);
        {
            ZENTRenderer* renderer = nullptr;
            ZENTRenderTarget::Drawing drawing(&target, renderer);
            view->drawMemoryGauge(*renderer, area, surface, used, available);
        }
        target.setRenderSurface(nullptr);
        return WinVQRenderTest::readPixels(*surface);
    };
    const std::array<std::uint32_t, 768>& ramp = Control::getMemoryGaugeColours();
    EXPECT_EQ(ramp[0], 0xFF00FF00u);
    EXPECT_EQ(ramp[512], 0xFFFFFF00u);
    EXPECT_EQ(ramp[767] & 0xFFFF0000u, 0xFFFF0000u);

    // 50 %: half the width, from green to halfway between green and yellow.
    WinVQRenderTest::Picture p = gauge(50.0, 4000);
    const std::int32_t n = gw / 2;
    EXPECT_EQ(p.at(L, y), 0xFF00FF00u);
    const std::uint32_t last = p.at(L + n - 1, y);
    EXPECT_EQ(last, ramp[((n - 1) * (0x3000000u / std::uint32_t(gw))) >> 16]);
    EXPECT_NEAR(double((last >> 16) & 0xFF), 127.0, 8.0); // red about halfway up
    EXPECT_EQ((last >> 8) & 0xFF, 0xFFu);
    EXPECT_EQ(p.at(L + n, y), 0xFF445566u);

    // Above 150 MB: steady whatever the time.
    for (std::int64_t ms : { 0, 300, 600, 800 }) {
        WinVQTest::setTestTimeMicroseconds(ms * 1000);
        EXPECT_EQ(gauge(50.0, 151).at(L, y), 0xFF00FF00u) << ms;
    }
    // At 150 MB or less: ramp for 250 ms, black for 250 ms (test clock).
    const struct {
        std::int64_t ms;
        bool ramp;
    } blink[] = { { 0, true }, { 249, true }, { 250, false }, { 499, false }, { 500, true }, { 760, false } };
    WinVQTest::setTestTimeMicroseconds(0);
    // The blink timer started at create; measure from the clock's start.
    for (const auto& b : blink) {
        WinVQTest::setTestTimeMicroseconds(b.ms * 1000);
        EXPECT_EQ(gauge(50.0, 150).at(L, y), b.ramp ? 0xFF00FF00u : opaqueBlack) << b.ms;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
