// The C-scan view's overlay pass and readouts: the scan-speed gauge in the
// left strip while the board scans (bar, scale, speed text, clearing), the
// memory check and its once-per-scan stop, the cursor's window position,
// the shape colours; and a whole frame drawn headless, saved as a bitmap
// file and checked from it.

#include "CScanViewTestSupport.h"
#include "ImageOverlayTestSupport.h"

#include "ZENTGenericAcquisitionBoard.h"
#include "ZENTGizmo.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderer.h"
#include "ZENTTestTimers.h"
#include "ZENTVQEvaluationState.h"

#include "WinSystemInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQViewsTest;

using Control = ::ZENTVQCScanControl;
// The colour of a cleared surface as it is read back, with full alpha. Pixels that differ from it
// count as drawn.
constexpr std::uint32_t opaqueBlack = 0xFF000000u;
// A colour the gauge does not use, so a pixel that still has it was left alone by the overlay.
constexpr std::uint32_t paint = 0xFF445566u;
// The two colours of the scale's lines. The bar test skips rows of these colours, so they must
// match what the gauge draws.
constexpr std::uint32_t scaleShade = 0xFF777777u;
constexpr std::uint32_t scaleLine = 0xFFDDDDDDu;
constexpr std::uint64_t MiB = 1ull << 20;
constexpr std::uint64_t GiB = 1ull << 30;

// An acquisition board as the view sees it: a live C-scan source that
// serves one image and reports the speeds it is given (a stand-in for the
// card, whose speeds come from its position map).
class SpeedBoard : public ZENTGenericAcquisitionBoard {
public:
    // The image starts as a single sample; the fixture's SetUp puts the ramp in before a view is
    // given the board.
    SpeedBoard()
        : m_image(1, 1, ZENTCScanParameter())
    {
    }

    bool getIsLive() const override { return true; }
    const ZENTString& getName() const override { return m_name; }
    void getAScan(std::uint32_t, std::uint32_t, std::uint32_t, ZENTAScan*, ZENTGatingScheme*, std::int32_t*,
        std::int32_t*) override
    {
    }
    void getAScanCounts(std::uint32_t* b, std::uint32_t* a) override
    {
        *b = 0;
        *a = 0;
    }
    std::uint32_t addAScanClient() override { return 0; }
    void removeAScanClient(std::uint32_t) override { }
    void setAScanClientSuspended(std::uint32_t, bool) override { }
    void getBScanAlongLine(std::uint32_t, const ZENTPoint2&, const ZENTPoint2&, ZENTBScan*, ZENTSequence<std::int32_t>*,
        std::int32_t*) override
    {
    }
    void getBScan(std::uint32_t, std::uint32_t, ZENTBScan*, ZENTSequence<std::int32_t>*, std::int32_t*) override { }
    std::uint32_t getBScanCount() override { return 0; }
    std::uint32_t addBScanClient() override { return 0; }
    void removeBScanClient(std::uint32_t) override { }
    void setBScanClientSuspended(std::uint32_t, bool) override { }
    // Copies the one image whatever index or parameters are asked for. The change count is
    // optional and is reported as 0.
    void getCScan(std::uint32_t, const ZENTCScanParameter&, ZENTCScan* cScan, std::uint32_t,
        ZENTSequence<CoordinateSamplePair>*, std::uint32_t* changeCount) override
    {
        *cScan = m_image;
        if (changeCount != nullptr) {
            *changeCount = 0;
        }
    }
    void getCScanByIndex(std::uint32_t, std::uint32_t, ZENTCScan* cScan, bool) override { *cScan = m_image; }
    // The board claims to scan all the time, so it is the application state setting that starts
    // and ends the gauge in these tests.
    bool getIsScanning() override { return true; }
    std::uint32_t getNumberOfCScans() override { return 1; }
    std::uint32_t getCScanNumberOfUSamples(std::uint32_t) override { return m_image.getNumberOfUSamples(); }
    // One B-scan per column u, so this equals the number of U samples; the A-scans of a B-scan are
    // the rows v.
    std::uint32_t getCScanNumberOfBScans(std::uint32_t) override { return m_image.getNumberOfUSamples(); }
    std::uint32_t addCScanClient() override { return ++m_clients; }
    void removeCScanClient(std::uint32_t) override { }
    void setCScanClientSuspended(std::uint32_t, bool) override { }
    std::uint32_t getNumberOfAScansPerBScan() override { return m_image.getNumberOfVSamples(); }
    ZENTCriticalSectionLock getLock() override { return ZENTCriticalSectionLock(nullptr); }
    void setUp() override { }
    void shutDown() override { }
    void setCardIndex(std::uint32_t) override { }
    // The question is counted before the position map is looked at. Without a map both outputs are
    // left untouched, so the caller's own starting values are what it goes on with.
    void getSpeeds(double* measured, double* maximum) override
    {
        ++m_speedQuestions;
        if (m_hasPositionMap) {
            *measured = m_speed;
            *maximum = m_maximum;
        }
    }
    using ZENTGenericAcquisitionBoard::setListener;
    // This override alone would hide the base class's other overloads of the name; the
    // using-declaration above keeps them callable on this type.
    void setListener(ZENTGenericAcquisitionBoardCallBack*) override { }
    void setInstanceIndex(std::int32_t) override { }
    void setDIBoardState(bool) override { }
    void getZeroOffset(std::int32_t* offset) override { *offset = 0; }
    void stopMonitoring() override { }
    void startMonitoring() override { }
    void setWaterPumpState(bool) override { }
    ZENTMemoryManager& getMemoryManager() override { throw new ZENTException("no memory manager"); }
    void setSelfCheckCallback(SelfCheckCallback) override { }

    // The members from here to the question counter are public because the fixture and the tests
    // set and read them directly between frames.
    ZENTCScan m_image;
    double m_speed = 0.0;
    double m_maximum = 100.0;
    bool m_hasPositionMap = true;
    int m_speedQuestions = 0;

private:
    ZENTString m_name { "SpeedBoard" };
    std::uint32_t m_clients = 0;
};

class ZENTVQCScanControlOverlay : public CScanViewFixture {
protected:
    // The text-recording renderer is registered in the constructor, before the base SetUp runs.
    ZENTVQCScanControlOverlay() { addTextRecordingRenderer(m_registry); }

    void SetUp() override
    {
        CScanViewFixture::SetUp();
        storeTrueSizeFrame();
        // State 2 is the scanning state that the gauge and the memory check need; tests store 1 to
        // leave it.
        storeLong(Control::applicationStateSetting, 2);
        storeLong(Control::cScanStateSetting, 0);
        ZENTVQSetting::setUnitDomain(0);
        // The flag belongs to the class, not to a view, so one left set by an earlier test would
        // suppress the stop in this one.
        Control::setIsLowMemoryStopPosted(false);
        // 6 of 8 GiB free is 25 % in use, well away from both limits, so only a test that sets
        // other figures sees a stop.
        useMemory(8 * GiB, 6 * GiB);
        drawnTexts().clear();
        resetToolTipFlags();
        fillRamp(m_board.m_image);
    }

    void TearDown() override
    {
        // Takes the made-up memory figures away again. This and the class-wide values below
        // outlive the fixture, so they are put back before the base class tears down.
        outside::win::headless::setMemoryStatus(std::nullopt);
        Control::setIsLowMemoryStopPosted(false);
        ZENTVQSetting::setUnitDomain(0);
        resetToolTipFlags();
        drawnTexts().clear();
        CScanViewFixture::TearDown();
    }

    // These flags are shared by all image views, so a tool tip shown in one test could otherwise
    // still be drawn in the next.
    static void resetToolTipFlags()
    {
        TestImageView::setIsToolTipShownFlag(false);
        TestImageView::setIsMouseOverImageFlag(false);
        TestImageView::setIsToolTipFadingFlag(false);
    }

    static void useMemory(std::uint64_t total, std::uint64_t available)
    {
        outside::win::headless::setMemoryStatus(outside::win::MemoryStatus { total, available });
    }

    // 100 x 40 samples of a left-to-right ramp (11 fraction bits).
    static void fillRamp(ZENTCScan& image)
    {
        image.allocate(100, 40, false);
        image.setNumberOfUSamples(100);
        image.setNumberOfVSamples(40);
        image.setNumberOfFractionBits(11);
        for (std::uint32_t v = 0; v < 40; ++v) {
            for (std::uint32_t u = 0; u < 100; ++u) {
                // With 11 fraction bits 2048 stands for 1.0, so column 50 holds 1024, which is
                // 0.5, and column 99 holds 2027, just below 1. Every row is the same.
                image.setSample(u, v, std::int32_t(u * 2048 / 100));
            }
        }
    }

    // A created view of 400 x 300 whose source is the board, its table
    // built and its C-scan fetched.
    Control* boardView(std::int32_t width = 400)
    {
        Control* view = addCScanView(width, 300, false);
        view->setDataSource(&m_board);
        view->tick();
        // The colour table is built when the rebuild messages are handled, which has to follow the
        // tick and come before the first frame.
        handleRebuildMessages();
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(view->getColourLUT(), nullptr);
        return view;
    }

    static ZENTRect2 whole(Control& view) { return ZENTRect2(ZENTPoint2(0, 0), view.getRenderSurface()->getSize()); }

    static bool isGreen(std::uint32_t colour)
    {
        // Pure green passes, while yellow fails on its red part and white on red and blue. The
        // limits leave some room for softened edges.
        return ((colour >> 8) & 0xFF) > 0xC0 && ((colour >> 16) & 0xFF) < 0x40 && (colour & 0xFF) < 0x40;
    }

    // The content, then the strip painted (so that what the overlay clears
    // shows), then the overlay pass.
    static void frame(Control& view, bool paintStrip = true)
    {
        ZENTRenderSurface* surface = view.getRenderSurface();
        view.drawContent(whole(view), surface);
        if (paintStrip) {
            // One column wider than the left margin. That extra column lies outside the band the
            // base erases, so it shows whether the overlay itself cleared the strip.
            surface->fillRectangle(ZENTPoint2(0, 0), ZENTSize2(view.getLeftMargin() + 1, 300), paint);
        }
        view.drawOverlay(ZENTPaintEvent(false, false, false), whole(view), surface);
    }

    // The gauge alone on a black surface.
    static WinVQRenderTest::Picture gauge(Control& view, double speed, double maximum)
    {
        ZENTRenderSurface* surface = view.getRenderSurface();
        // Surface and text list are both emptied first, so each lit pixel and each text found
        // afterwards belongs to this one call.
        surface->clear();
        drawnTexts().clear();
        view.drawSpeedGauge(whole(view), surface, speed, maximum);
        return WinVQRenderTest::readPixels(*surface);
    }

    static std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        // The texts keep their drawing order, on which the tests rely: the scale labels come from
        // the largest down and the speed last.
        for (const DrawnText& t : drawnTexts()) {
            out.push_back(t.text);
        }
        return out;
    }

    // The abort requests posted since the last call.
    int abortRequests()
    {
        int count = 0;
        // posted() empties the list, so posts to other settings are dropped here as well. A test
        // that needs those must not call this first.
        for (const auto& [index, value] : posted()) {
            if (index == Control::buttonRequestsAbortSetting) {
                EXPECT_EQ(value, 1.0);
                ++count;
            }
        }
        return count;
    }

    SpeedBoard m_board;
};

// The speed gauge -----------------------------------------------------------------------------------

TEST_F(ZENTVQCScanControlOverlay, TheBarGrowsWithTheSpeedFromGreenAndAFasterSpeedFillsTheGauge)
{
    Control* view = boardView();
    const Control::GaugeColumns columns = view->getSpeedGaugeColumns(whole(*view), 0);
    const auto x0 = std::int32_t(columns.barLeft);
    const auto x1 = std::int32_t(columns.right);
    const std::int32_t gh = 300 - 2 * view->getVerticalMargin();
    ASSERT_GT(x1 - x0, 4);
    const std::array<std::uint32_t, 768>& ramp = Control::getMemoryGaugeColours();
    // The colour index is stepped in 16.16 fixed point: 0x3000000 is 768 shifted left by 16. For a
    // height of 256 the step is exactly 3 entries, and row 255 uses entry 765. As k stays below
    // gh, the product stays below 0x3000000, so it neither overflows nor leaves the table.
    const std::uint32_t step = 0x3000000u / std::uint32_t(gh);
    struct Case {
        double speed;
        std::int32_t bar;
    };
    // 150 is limited to the maximum of 100 and fills the gauge like 100 does; 50 fills gh / 2 rows
    // and 0 none.
    for (const Case& c : { Case { 150.0, gh }, Case { 100.0, gh }, Case { 50.0, gh / 2 }, Case { 0.0, 0 } }) {
        SCOPED_TRACE(c.speed);
        const WinVQRenderTest::Picture p = gauge(*view, c.speed, 100.0);
        // The bar's last column, right of the labels; the scale's lines
        // cross it.
        const std::int32_t x = x1 - 1;
        int scaleRows = 0;
        for (std::int32_t row = 0; row < gh; ++row) {
            const std::uint32_t colour = p.at(x, row);
            if (colour == scaleShade || colour == scaleLine) {
                ++scaleRows;
                continue;
            }
            // Rows count down from the top while the bar grows from the bottom, so row gh - 1 is k
            // = 0 and has the first colour of the ramp.
            const std::int32_t k = gh - 1 - row;
            const std::uint32_t expected = k < c.bar ? ramp[(std::uint32_t(k) * step) >> 16] : opaqueBlack;
            ASSERT_EQ(colour, expected) << row;
        }
        // At least five ticks of three lines each.
        EXPECT_GE(scaleRows, 3 * 5);
        // An upper limit on the skipped rows, so that the comparison above still covers more than
        // three quarters of the gauge.
        EXPECT_LT(scaleRows, gh / 4);
        // The right edge is exclusive: the bar fills the columns from x0 to x1 - 1, and its
        // neighbours on both sides stay black.
        EXPECT_EQ(p.at(x + 1, gh - 1), opaqueBlack);
        EXPECT_EQ(p.at(x0 - 1, gh - 1), opaqueBlack);
    }
    // Full speed ends in red.
    const WinVQRenderTest::Picture full = gauge(*view, 150.0, 100.0);
    EXPECT_EQ(full.at(x1 - 1, gh - 1), 0xFF00FF00u);
    // The top row comes close to the ramp's last entry but need not hit it, because the step is
    // rounded down. Hence full red with a green part below 8, not an exact colour.
    EXPECT_EQ(full.at(x1 - 1, 0) & 0xFFFF0000u, 0xFFFF0000u);
    EXPECT_LT((full.at(x1 - 1, 0) >> 8) & 0xFF, 8u);
}

TEST_F(ZENTVQCScanControlOverlay, TheSpeedIsPrintedUnderTheGaugeInTheUnitDomainsUnitPerSecond)
{
    Control* view = boardView();
    const Control::GaugeColumns columns = view->getSpeedGaugeColumns(whole(*view), 0);
    const std::int32_t gh = 300 - 2 * view->getVerticalMargin();
    // Limited to the maximum for the bar, the text shows the real speed.
    WinVQRenderTest::Picture p = gauge(*view, 150.0, 100.0);
    ASSERT_FALSE(drawnTexts().empty());
    // Refers into the recorded list, which the next gauge call empties, so it is used only before
    // that call.
    const DrawnText& speed = drawnTexts().back();
    EXPECT_EQ(speed.text, "150\nmm/s");
    // It starts with the bar, left of the gauge's right edge.
    EXPECT_EQ(speed.point.getX(), columns.barLeft);
    // The speed text is the last one measured, so the recorder's last size is the size of this
    // text.
    EXPECT_LE(speed.point.getX() + TextRecordingRenderer::lastMeasured().getdX(), columns.right);
    EXPECT_EQ(speed.justification, 0u);
    // Both lines lie on the surface, under the gauge's bars.
    const std::int32_t fontHeight = std::int32_t(view->getLabelFont()->getHeight());
    // The lower end of the second line falls within the last font height of the surface and not
    // past its edge.
    EXPECT_GE(speed.point.getY() + 2 * fontHeight, 300 - fontHeight);
    EXPECT_LT(speed.point.getY() + 2 * fontHeight, 300);
    // Captures p by reference, so after p is assigned again further down, the same function counts
    // in the new picture.
    const auto inked = [&](std::int32_t top, std::int32_t bottom) {
        int count = 0;
        for (std::int32_t y = top; y < bottom; ++y) {
            for (std::int32_t x = 0; x < 300; ++x) {
                count += p.at(x, y) != opaqueBlack;
            }
        }
        return count;
    };
    const std::int32_t top = speed.point.getY();
    EXPECT_GT(inked(top, top + fontHeight), 0);
    EXPECT_GT(inked(top + fontHeight, top + 2 * fontHeight), 0);

    ZENTVQSetting::setUnitDomain(1);
    gauge(*view, 150.0, 100.0);
    // 150 / 25.4 is 5.906, shown as 5.91. In the same way 254 mm/s gives exactly 10.00 and 16 mm/s
    // gives 0.63.
    EXPECT_EQ(drawnTexts().back().text, "5.91\nin/s");
    EXPECT_EQ(textOf(Control::formatSpeedGaugeText(254.0)), "10.00\nin/s");
    EXPECT_EQ(textOf(Control::formatSpeedGaugeText(16.0)), "0.63\nin/s");
    ZENTVQSetting::setUnitDomain(0);

    // Speed 0: the scale, no speed text.
    p = gauge(*view, 0.0, 100.0);
    // The scale labels are plain numbers; only the speed text carries a unit with a slash.
    for (const std::string& text : texts()) {
        EXPECT_EQ(text.find('/'), std::string::npos) << text;
    }
    EXPECT_FALSE(texts().empty());
    EXPECT_EQ(inked(gh + 1, 300), 0);
}

TEST_F(ZENTVQCScanControlOverlay, TheScaleLabelsCarryDecimalsByTheScalesSize)
{
    Control* view = boardView();
    struct Case {
        double maximum;
        std::uint32_t decimals;
    };
    for (const Case& c : { Case { 1000.0, 0 }, Case { 100.0, 0 }, Case { 5.0, 1 }, Case { 0.5, 2 } }) {
        SCOPED_TRACE(c.maximum);
        EXPECT_EQ(Control::getSpeedGaugeLabelDecimals(c.maximum), c.decimals);
        // Speed 0 leaves the speed text out, so every recorded text is a scale label and can be
        // read as a number.
        gauge(*view, 0.0, c.maximum);
        const std::vector<std::string> labels = texts();
        ASSERT_GE(labels.size(), 2u);
        for (const std::string& label : labels) {
            const std::size_t point = label.find('.');
            // For "2.5" the size is 3 and the point is at 1, which leaves 3 - 1 - 1 = 1 decimal. A
            // label without a point counts as 0.
            EXPECT_EQ(point == std::string::npos ? 0 : label.size() - point - 1, c.decimals) << label;
        }
        // From the largest tick down, each with its three lines.
        EXPECT_GT(std::stod(labels.front()), std::stod(labels.back()));
    }
    // A maximum of 0 gives no scale to size, and the answer is then 0 decimals.
    EXPECT_EQ(Control::getSpeedGaugeLabelDecimals(0.0), 0u);
    // A scale of 1000 mm/s is about 39 in/s: still no decimals.
    ZENTVQSetting::setUnitDomain(1);
    gauge(*view, 0.0, 1000.0);
    EXPECT_EQ(texts().front().find('.'), std::string::npos);
}

TEST_F(ZENTVQCScanControlOverlay, AMaximumOfZeroShowsTheEmptyGauge)
{
    Control* view = boardView();
    // Without a positive maximum the speed has nothing to be measured against, so even 150 must
    // draw neither bar, scale nor text.
    for (const double maximum : { 0.0, -5.0 }) {
        const WinVQRenderTest::Picture p = gauge(*view, 150.0, maximum);
        EXPECT_TRUE(drawnTexts().empty());
        int lit = 0;
        for (std::int32_t y = 0; y < 300; ++y) {
            for (std::int32_t x = 0; x <= view->getLeftMargin(); ++x) {
                lit += p.at(x, y) != opaqueBlack;
            }
        }
        EXPECT_EQ(lit, 0) << maximum;
    }
}

TEST_F(ZENTVQCScanControlOverlay, TheGaugeShowsWhileTheBoardScansAndClearsTheStripOnceAtEachEnd)
{
    Control* view = boardView();
    const std::int32_t L = view->getLeftMargin();
    const std::int32_t top = view->getVerticalMargin();
    m_board.m_speed = 50.0;
    // Left of the gauge and in the strip's one extra column.
    const auto stripColumns = [&](const WinVQRenderTest::Picture& p) {
        // Looks at two columns, one in the left margin and one in the extra column, and leaves out
        // two rows at either end. Black there means cleared, and the paint colour means left
        // alone.
        int black = 0;
        int painted = 0;
        for (std::int32_t y = top + 2; y < 300 - top - 2; ++y) {
            for (const std::int32_t x : { 1, L }) {
                black += p.at(x, y) == opaqueBlack;
                painted += p.at(x, y) == paint;
            }
        }
        return std::pair { black, painted };
    };
    // The number of pixels the two columns can give. The checks ask for three quarters of it, so
    // that some other drawing may cross them.
    const std::int32_t rows = 2 * (300 - 2 * top - 4);

    // The first pass clears the whole strip.
    frame(*view);
    EXPECT_TRUE(view->getIsSpeedGaugeShown(0));
    // One overlay pass asks the board for its speeds once.
    EXPECT_EQ(m_board.m_speedQuestions, 1);
    auto [black, painted] = stripColumns(WinVQRenderTest::readPixels(*view->getRenderSurface()));
    EXPECT_GE(black, rows * 3 / 4);
    // Later passes clear the gauge only (the base leaves the strip too).
    frame(*view);
    std::tie(black, painted) = stripColumns(WinVQRenderTest::readPixels(*view->getRenderSurface()));
    // The strip was painted again before this pass, and most of that paint is still there, so the
    // full clearing belongs to the first pass alone.
    EXPECT_GE(painted, rows * 3 / 4);
    EXPECT_TRUE(view->getIsSpeedGaugeShown(0));

    // No longer scanning: the strip is cleared once, then left to the base.
    storeLong(Control::applicationStateSetting, 1);
    frame(*view);
    EXPECT_FALSE(view->getIsSpeedGaugeShown(0));
    std::tie(black, painted) = stripColumns(WinVQRenderTest::readPixels(*view->getRenderSurface()));
    // The gauge is gone, yet the strip is black. Without this one clearing, the last gauge would
    // stay visible in the part the base does not erase.
    EXPECT_GE(black, rows * 3 / 4);
    frame(*view);
    // The base erases the left band, not the strip's extra column.
    const WinVQRenderTest::Picture p = WinVQRenderTest::readPixels(*view->getRenderSurface());
    int extraPainted = 0;
    for (std::int32_t y = top + 2; y < 300 - top - 2; ++y) {
        extraPainted += p.at(L, y) == paint;
    }
    EXPECT_GE(extraPainted, (300 - 2 * top - 4) * 3 / 4);
    // Two scanning frames asked for the speeds; the two frames after the scan did not.
    EXPECT_EQ(m_board.m_speedQuestions, 2);
}

TEST_F(ZENTVQCScanControlOverlay, TheGaugesNumbersAndBarStayLeftOfTheLeftRulersLabels)
{
    Control* view = boardView();
    m_board.m_speed = 150.0;
    m_board.m_maximum = 100.0;
    ZENTRenderSurface* surface = view->getRenderSurface();
    const std::int32_t L = view->getLeftMargin();
    // In both unit domains: the inch labels have more digits.
    for (const std::int32_t domain : { 0, 1 }) {
        SCOPED_TRACE(domain);
        ZENTVQSetting::setUnitDomain(domain);
        // A first frame lays the rulers the gauge then keeps clear of.
        frame(*view, false);
        drawnTexts().clear();
        // Only this second frame is examined, because the gauge places itself by the ruler labels
        // of the frame before.
        frame(*view, false);
        const std::vector<DrawnText> drawn = drawnTexts();

        // The boxes of the left ruler's labels, as the renderer measures them.
        std::vector<ZENTRect2> labels;
        std::vector<ZENTRect2> gaugeTexts;
        // The labels can be measured only with a renderer, which the Drawing object supplies while
        // it lives. Its block ends before the surface is taken from the target below.
        ZENTRenderTarget target;
        target.setRenderSurface(surface);
        {
            ZENTRenderer* renderer = nullptr;
            ZENTRenderTarget::Drawing drawing(&target, renderer);
            for (const DrawnText& t : drawn) {
                ZENTRect2 box;
                renderer->measureText(ZENTString(t.text.c_str()), t.point, t.justification, t.font, box, 0);
                // The two kinds of text are told apart by font: the gauge uses the view's label
                // font. The left ruler's labels are those with justification 2 anchored left of x
                // = 200, which keeps out texts on the right.
                if (t.font == view->getLabelFont()) {
                    gaugeTexts.push_back(box);
                } else if (t.justification == 2 && t.point.getX() < 200) {
                    labels.push_back(box);
                }
            }
        }
        target.setRenderSurface(nullptr);
        // The image is 10 mm (0.4 in) high: two labels, or the inches' one.
        ASSERT_GE(labels.size(), domain == 0 ? 2u : 1u);
        // At least two scale labels and the speed text.
        ASSERT_GE(gaugeTexts.size(), 3u);
        // Boxes that only touch do not overlap: with one from 0 to 10 and the next from 10 to 20,
        // the test 10 < 10 fails.
        const auto overlaps = [](const ZENTRect2& a, const ZENTRect2& b) {
            return a.getPoint().getX() < b.getPoint().getX() + b.getdX()
                && b.getPoint().getX() < a.getPoint().getX() + a.getdX()
                && a.getPoint().getY() < b.getPoint().getY() + b.getdY()
                && b.getPoint().getY() < a.getPoint().getY() + a.getdY();
        };
        for (const ZENTRect2& text : gaugeTexts) {
            for (const ZENTRect2& label : labels) {
                EXPECT_FALSE(overlaps(text, label))
                    << text.getPoint().getX() << "," << text.getPoint().getY() << " " << text.getdX() << "x"
                    << text.getdY() << " over " << label.getPoint().getX() << "," << label.getPoint().getY() << " "
                    << label.getdX() << "x" << label.getdY();
            }
        }

        // The gauge alone: not one of its pixels (bar, scale, numbers) in a label's box.
        const WinVQRenderTest::Picture p = gauge(*view, 150.0, 100.0);
        int inkedInLabels = 0;
        int inked = 0;
        for (std::int32_t y = 0; y < 300; ++y) {
            for (std::int32_t x = 0; x <= L; ++x) {
                if (p.at(x, y) == opaqueBlack) {
                    continue;
                }
                ++inked;
                // As a box of one by one, a pixel can be compared with the labels by the same
                // function.
                const ZENTRect2 pixel(ZENTPoint2(x, y), ZENTSize2(1, 1));
                inkedInLabels += std::any_of(
                    labels.begin(), labels.end(), [&](const ZENTRect2& label) { return overlaps(pixel, label); });
            }
        }
        // Without any gauge pixels the next check would pass for the wrong reason.
        EXPECT_GT(inked, 0);
        EXPECT_EQ(inkedInLabels, 0);
    }
}

TEST_F(ZENTVQCScanControlOverlay, NoGaugeWithoutTheBoardOrItsImageOrWhileFrozen)
{
    // A source that is not the board.
    m_source.fill(100, 40, 11, [](std::uint32_t u, std::uint32_t) { return std::int32_t(u * 20); });
    Control* plain = addCScanView(400, 300, true);
    plain->tick();
    handleRebuildMessages();
    // The application state is scanning here too, so only the kind of source keeps the gauge away.
    frame(*plain);
    EXPECT_FALSE(plain->getIsSpeedGaugeShown(0));

    Control* view = boardView();
    // Before the image was drawn.
    view->drawOverlay(ZENTPaintEvent(false, false, false), whole(*view), view->getRenderSurface());
    EXPECT_FALSE(view->getIsSpeedGaugeShown(0));
    EXPECT_EQ(m_board.m_speedQuestions, 0);
    // Frozen, or under the render lock: nothing at all.
    frame(*view);
    // The starting count for the next checks: neither the frozen pass nor the locked one may raise
    // it.
    ASSERT_EQ(m_board.m_speedQuestions, 1);
    view->setIsFrozen(true);
    view->drawOverlay(ZENTPaintEvent(false, false, false), whole(*view), view->getRenderSurface());
    view->setIsFrozen(false);
    {
        // The render lock lasts only to the end of this block, so the frame drawn further down is
        // not held back by it.
        ZENTVQControlRR::Lock renderLock;
        view->drawOverlay(ZENTPaintEvent(false, false, false), whole(*view), view->getRenderSurface());
    }
    EXPECT_EQ(m_board.m_speedQuestions, 1);
    // A board without a position map leaves both speeds at 0: an empty gauge.
    m_board.m_hasPositionMap = false;
    drawnTexts().clear();
    frame(*view);
    // The empty gauge still counts as shown. Other texts of the frame, such as ruler labels, may
    // be present, so the loop only looks for the unit.
    EXPECT_TRUE(view->getIsSpeedGaugeShown(0));
    for (const std::string& text : texts()) {
        EXPECT_EQ(text.find("/s"), std::string::npos) << text;
    }
}

// Memory ----------------------------------------------------------------------------------------------

TEST_F(ZENTVQCScanControlOverlay, MemoryRunsShortAbove90PercentUsedOrAt200MegabytesAvailable)
{
    Control* view = boardView();
    struct Case {
        std::uint64_t total;
        std::uint64_t available;
        bool enough;
        double used;
        std::uint32_t megabytes;
    };
    // The two limits differ at their edge. Exactly 90 % in use is still enough, but exactly 200 MB
    // available is not: the fourth case fails by that figure alone, since its use is just 90 %.
    // The case with 5 of 64 GiB fails the other way, at about 92.2 % in use with 5120 MB left. A
    // total of 0 must not be divided by.
    const Case cases[] = {
        { 10000 * MiB, 1000 * MiB, true, 90.0, 1000 },
        { 10000 * MiB, 900 * MiB, false, 91.0, 900 },
        { 2000 * MiB, 201 * MiB, true, 89.95, 201 },
        { 2000 * MiB, 200 * MiB, false, 90.0, 200 },
        // Large machines: both figures from one status, in 64 bits.
        { 64 * GiB, 40 * GiB, true, 37.5, 40960 },
        { 64 * GiB, 5 * GiB, false, 100.0 - 5.0 * 100.0 / 64.0, 5120 },
        // No figures: nothing known to be short.
        { 0, 0, true, 0.0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        useMemory(c.total, c.available);
        // Starting values that no case expects, so a figure the check failed to write would show.
        double used = -1.0;
        std::uint32_t megabytes = 1;
        EXPECT_EQ(view->checkMemory(used, megabytes), c.enough);
        EXPECT_NEAR(used, c.used, 1e-9);
        EXPECT_EQ(megabytes, c.megabytes);
    }
}

TEST_F(ZENTVQCScanControlOverlay, TheLowMemoryStopIsPostedOncePerScanWhateverTheViews)
{
    Control* first = boardView();
    Control* second = boardView();
    pumpMessages();
    // Plenty: nothing posted.
    frame(*first);
    // 25 % in use, from the figures of SetUp.
    EXPECT_EQ(abortRequests(), 0);
    EXPECT_FALSE(Control::getIsLowMemoryStopPosted());
    // 91 % used: the first check posts the stop, no later one.
    useMemory(10000 * MiB, 900 * MiB);
    frame(*first);
    frame(*second);
    frame(*first);
    // Three frames in two views were short of memory, but the flag is shared by the class and only
    // the first one posts.
    EXPECT_EQ(abortRequests(), 1);
    EXPECT_TRUE(Control::getIsLowMemoryStopPosted());
    // 150 MB available while 50 % is in use: still the same scan.
    useMemory(300 * MiB, 150 * MiB);
    frame(*second);
    // 150 MB is under the 200 MB limit, so this check fails as well; the flag that is still set
    // keeps it from posting again.
    EXPECT_EQ(abortRequests(), 0);
    // The next scan starts with the flag clear.
    EXPECT_EQ(first->followScanState(2), Control::scanDisplayStarted);
    EXPECT_FALSE(Control::getIsLowMemoryStopPosted());
    // Works off what the start of the scan left in the queue, so that the next count holds only
    // the new stop.
    pumpMessages();
    frame(*second);
    // Memory is still short and the flag is clear again, so the second view posts the stop for the
    // new scan.
    EXPECT_EQ(abortRequests(), 1);
    // Not scanning: no check.
    Control::setIsLowMemoryStopPosted(false);
    // The flag was cleared by hand just before, so the missing post can only come from the
    // application state.
    storeLong(Control::applicationStateSetting, 1);
    frame(*first);
    EXPECT_EQ(abortRequests(), 0);
}

TEST_F(ZENTVQCScanControlOverlay, ALargeMachineWithMemoryToSpareNeverStopsTheScan)
{
    Control* view = boardView();
    // 40 GiB is a multiple of 4 GiB, so a byte count cut to 32 bits would read as 0 and stop the
    // scan at once. In 64 bits it is 37.5 % in use.
    useMemory(64 * GiB, 40 * GiB);
    pumpMessages();
    for (int i = 0; i < 3; ++i) {
        frame(*view);
    }
    EXPECT_EQ(abortRequests(), 0);
    EXPECT_FALSE(Control::getIsLowMemoryStopPosted());
}

// The cursor and the readouts -----------------------------------------------------------------------

class ZENTVQCScanControlOverlayCursor : public ZENTVQCScanControlOverlay {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, since the evaluation state below takes its master state from
        // the rig.
        ZENTVQCScanControlOverlay::SetUp();
        // The instance's evaluation settings, where "DrawingEnabled" lives.
        m_evaluation.setInstanceSphereIndex(instance);
        // The sphere index and the master state are both set before init is called.
        m_evaluation.setMasterState(m_rig->state(Sphere::cScan).getMasterState());
        m_evaluation.init();
    }

    void setCursor(std::uint32_t bScan, std::uint32_t aScan)
    {
        // The B-scan is the column u and the A-scan the row v, so setCursor(10, 5) means sample
        // (10, 5).
        m_rig->store(ZENTVQSetting(instance, Control::bScanIndexSetting, 44, bScan));
        storeUnsigned(Control::aScanIndexSetting, aScan);
    }

    void setDrawingEnabled(bool enabled) { m_rig->store(ZENTVQSetting(instance, 70429, 28, enabled)); }

    ZENTVQEvaluationState m_evaluation;
};

TEST_F(ZENTVQCScanControlOverlayCursor, TheCursorSitsOnTheCellCentreOrOnItsCornerWhileEvaluationDraws)
{
    Control* view = addCScanView(400, 300, true);
    m_source.fill(100, 40, 11, [](std::uint32_t u, std::uint32_t) { return std::int32_t(u); });
    view->tick();
    // Four pixels per sample from the origin.
    recordLayout(*view, ZENTPoint2(0, 0), ZENTSize2(400, 160), ZENTPoint2(0, 0), ZENTSize2(100, 40));
    setCursor(10, 5);
    struct Case {
        bool drawing;
        ZENTPoint2 position;
    };
    // Sample (10, 5) at 4 pixels starts at (40, 20), and half a cell more gives its centre (42,
    // 22). The marker has to follow the cursor in both modes.
    for (const Case& c : { Case { false, ZENTPoint2(42, 22) }, Case { true, ZENTPoint2(40, 20) } }) {
        setDrawingEnabled(c.drawing);
        ZENTPoint2 p(-1, -1);
        EXPECT_TRUE(view->getCursorWindowPosition(p, 0)) << c.drawing;
        EXPECT_EQ(p, c.position);
        ZENTPoint2 marker(-1, -1);
        EXPECT_TRUE(view->getMarkerPosition(marker, 0));
        EXPECT_EQ(marker, c.position);
    }
    setDrawingEnabled(false);
    // From a pan and an offset corner.
    recordLayout(*view, ZENTPoint2(50, 20), ZENTSize2(200, 80), ZENTPoint2(5, 2), ZENTSize2(50, 20));
    // The scale is still 4 pixels per sample: (10 - 5) x 4 + 2 is 22 across and (5 - 2) x 4 + 2 is
    // 14 down, added to the corner (50, 20).
    ZENTPoint2 p(0, 0);
    EXPECT_TRUE(view->getCursorWindowPosition(p, 0));
    EXPECT_EQ(p, ZENTPoint2(50 + 22, 20 + 14));
    // Outside the shown samples.
    setCursor(60, 5);
    // The columns shown are 5 to 54 and the rows 2 to 21, so column 60 lies to the right of them
    // and, in the next check, row 1 lies above.
    EXPECT_FALSE(view->getCursorWindowPosition(p, 0));
    setCursor(10, 1);
    EXPECT_FALSE(view->getCursorWindowPosition(p, 0));
}

TEST_F(ZENTVQCScanControlOverlayCursor, AMirroredImageKeepsItsCursorAndAnEmptyMappingHasNone)
{
    Control* view = addCScanView(400, 300, true);
    m_source.fill(100, 40, 11, [](std::uint32_t u, std::uint32_t) { return std::int32_t(u); });
    view->tick();
    // Drawn right to left from column 399.
    recordLayout(*view, ZENTPoint2(399, 0), ZENTSize2(-400, 160), ZENTPoint2(0, 0), ZENTSize2(100, 40));
    setCursor(10, 5);
    ZENTPoint2 p(0, 0);
    EXPECT_TRUE(view->getCursorWindowPosition(p, 0));
    // The negative width turns the offset round: 10 x 4 + 2 = 42 pixels are taken from column 399.
    // For sample 0 it is 2 pixels, which gives 397.
    EXPECT_EQ(p, ZENTPoint2(399 - 42, 22));
    setCursor(0, 0);
    EXPECT_TRUE(view->getCursorWindowPosition(p, 0));
    EXPECT_EQ(p, ZENTPoint2(397, 2));
    // An empty logical rectangle gives no position.
    recordLayout(*view, ZENTPoint2(0, 0), ZENTSize2(400, 160), ZENTPoint2(0, 0), ZENTSize2(0, 40));
    // With a logical width of 0 there is no scale to work with, so the call reports failure.
    EXPECT_FALSE(view->getCursorWindowPosition(p, 0));
    // Nothing drawn on the second adapter.
    EXPECT_FALSE(view->getCursorWindowPosition(p, 1));
}

TEST_F(ZENTVQCScanControlOverlay, TheShapeColoursFollowTheColourIndex)
{
    Control* view = makeCScanView();
    // The second colour has to come from a table, not from the first one: index 3 pairs cyan with
    // yellow, although the opposite of cyan would be red.
    const std::array<std::array<std::uint32_t, 2>, 8> expected { { { 0xFFC00000u, 0xFF00FFFFu },
        { 0xFF00C000u, 0xFFFF00FFu }, { 0xFF0000C0u, 0xFFFFFF00u }, { 0xFF00C0C0u, 0xFFFFFF00u },
        { 0xFFC0C000u, 0xFF00FFFFu }, { 0xFFC000C0u, 0xFFFF00FFu }, { 0xFFC0C0C0u, 0xFF404040u },
        { 0xFFFFFFFFu, 0xFF000000u } } };
    for (std::uint32_t index = 0; index < expected.size(); ++index) {
        storeUnsigned(Control::defectPrimitiveColourIndexSetting, index);
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        view->getDefectPrimitiveColours(first, second);
        EXPECT_EQ(first, expected[index][0]) << index;
        EXPECT_EQ(second, expected[index][1]) << index;
    }
    storeBool(Control::evaluationVerboseSetting, true);
    EXPECT_TRUE(view->getIsVerbose());
    storeBool(Control::evaluationVerboseSetting, false);
    EXPECT_FALSE(view->getIsVerbose());
}

// A whole frame ------------------------------------------------------------------------------------

TEST_F(ZENTVQCScanControlOverlayCursor, AScanningFrameShowsTheGaugeTheCursorAndTheFocusTextOnBlack)
{
    // Four pixels per sample across: the image is 400 pixels wide.
    storeDouble(Control::pitchUSetting, 8, 1.0);
    // 600 pixels leave room for the margins beside the 400 pixels of the image.
    Control* view = boardView(600);
    m_board.m_speed = 50.0;
    m_board.m_maximum = 100.0;
    setCursor(90, 20);
    storeLong(Control::focusSampleUSetting, 80);
    storeLong(Control::focusSampleVSetting, 20);
    // The docked tool tip shows the focus sample's text, faded in.
    storeBool(Control::toolTipEnabledSetting, true);
    storeBool(Control::toolTipFloatingSetting, false);
    WinVQTest::setTestTimeMicroseconds(0);
    // The fade runs on the test clock. The pointer enters at time 0 and the clock then moves on by
    // one second, so the text is fully visible without any waiting.
    view->setIsMouseOverImage(true);
    WinVQTest::setTestTimeMicroseconds(1000 * 1000);
    const Control::GaugeColumns columns = view->getSpeedGaugeColumns(whole(*view), 0);
    frame(*view, false);
    // Read directly after the frame, whose last measured text is the tool tip; measuring any other
    // text first would replace this size.
    const ZENTRect2 toolTip = TextRecordingRenderer::lastMeasured();
    const outside::bmp::Image picture = saveAndReadSurface(*view->getRenderSurface(), "cscan-overlay-frame.bmp");
    ASSERT_EQ(picture.width, 600);
    ASSERT_EQ(picture.height, 300);
    // Sets the alpha bits, so that a pixel read back from the file can be compared with the opaque
    // colours used above.
    const auto at = [&](std::int32_t x, std::int32_t y) { return picture.at(x, y) | 0xFF000000u; };

    // The gauge, half full: its bottom row green, the ramp up to the middle,
    // empty above.
    const std::int32_t T = view->getVerticalMargin();
    const auto x = std::int32_t(columns.right - 1);
    const std::int32_t gh = 300 - 2 * T;
    EXPECT_EQ(at(x, gh - 1), 0xFF00FF00u);
    // Just below the middle the ramp is near entry 384 of 768, where green is still full and red
    // has already risen. Two rows above the middle the bar has ended.
    EXPECT_EQ(at(x, gh / 2 + 2) & 0xFF00FF00u, 0xFF00FF00u);
    EXPECT_GT((at(x, gh / 2 + 2) >> 16) & 0xFF, 0x40u);
    EXPECT_EQ(at(x, gh / 2 - 2), opaqueBlack);
    EXPECT_EQ(at(x, 120), opaqueBlack);

    // The cursor's marker stroke above the image, in its column only.
    const Control::ImageMapping& m = view->getCurrentImage(0);
    ASSERT_EQ(m.screenSize.getdX(), 400);
    ZENTPoint2 cursor(0, 0);
    ASSERT_TRUE(view->getCursorWindowPosition(cursor, 0));
    // The cell centre in whole numbers: (36000 + 200) / 100 is 362, the same as 90 x 4 + 2.
    EXPECT_EQ(cursor.getX(), m.screenCorner.getX() + (400 * 90 + 200) / 100);
    const std::int32_t markerRow = m.screenCorner.getY() - 2;
    // The tool tip starts at the image's left edge in the same top margin, so it has to end before
    // the marker for the colour checks to mean anything.
    ASSERT_LT(m.screenCorner.getX() + toolTip.getdX(), cursor.getX() - 6) << "the tool tip covers the marker";
    EXPECT_TRUE(isGreen(at(cursor.getX(), markerRow))) << std::hex << at(cursor.getX(), markerRow);
    EXPECT_FALSE(isGreen(at(cursor.getX() - 5, markerRow)));
    EXPECT_FALSE(isGreen(at(cursor.getX() + 5, markerRow)));

    // The focus text's docked box in the top margin, black around its text.
    const auto box = std::find_if(drawnTexts().begin(), drawnTexts().end(),
        [](const DrawnText& t) { return t.background && t.text.find('(') != std::string::npos; });
    // Must hold before the iterator is used in the checks below.
    ASSERT_NE(box, drawnTexts().end());
    // 80.50 mm is the centre of sample 80 at the pitch of 1 mm stored above: (80 + 0.5) x 1.0.
    EXPECT_NE(box->text.find("(80.50mm, 10.25mm)."), std::string::npos) << box->text;
    EXPECT_EQ(box->boxColour, opaqueBlack);
    EXPECT_EQ(box->point, ZENTPoint2(m.screenCorner.getX(), 0));
    int inked = 0;
    int black = 0;
    for (std::int32_t y = 0; y < toolTip.getdY(); ++y) {
        for (std::int32_t x1 = box->point.getX(); x1 < box->point.getX() + toolTip.getdX(); ++x1) {
            inked += at(x1, y) != opaqueBlack;
            black += at(x1, y) == opaqueBlack;
        }
    }
    EXPECT_GT(inked, 0);
    // More black than ink shows text on a black box and not a filled patch of colour.
    EXPECT_GT(black, inked);
    // Two pixels to the left and right of the box, the margin must be black as well.
    for (const std::int32_t x1 : { box->point.getX() - 2, box->point.getX() + toolTip.getdX() + 2 }) {
        EXPECT_EQ(at(x1, 1), opaqueBlack) << x1;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
