// The scan view base's rulers and margin bands, checked in pictures saved
// as bitmap files and read back from the files.
#include "ScanViewTestSupport.h"

using WinVQViewsTest::black;
using WinVQViewsTest::dataColour;
using WinVQViewsTest::red;
using WinVQViewsTest::ScanViewFixture;
using WinVQViewsTest::TestScanView;
using WinVQViewsTest::white;

namespace {

// A 400 x 300 view on a 1024 x 768 screen: ticks 12 pixels, margins 48
// left, 21 right, 15 above and below; its data area is what lies inside
// the margins, 400 x 300 cells of 0.25 mm (0 to 100 mm across).
const ZENTVQScanViewport fullViewport(ZENTPoint2(48, 15), ZENTSize2(331, 270), ZENTPoint2(0, 0), ZENTSize2(400, 300));

class ZENTVQScanControlRulers : public ScanViewFixture {
protected:
    void SetUp() override
    {
        ScanViewFixture::SetUp();
        openScreens(1024, 768);
        m_view = addScanView(ZENTSize2(400, 300));
        m_view->getRenderSurface()->clear(red);
    }

    // Only the rulers, over a black surface.
    outside::bmp::Image rulersOnly(const ZENTVQScanViewport& viewport, const std::string& file)
    {
        m_view->getRenderSurface()->clear(black);
        {
            ZENTRenderer* renderer = nullptr;
            ZENTRenderTarget::Drawing drawing(m_view, renderer);
            m_view->drawRulers(*renderer, viewport, true);
        }
        return saveAndRead(*m_view, file);
    }

    TestScanView* m_view = nullptr;
};

TEST_F(ZENTVQScanControlRulers, MarginsComeFromTheFirstScreensSize)
{
    EXPECT_EQ(m_view->getTickLength(), 12u);
    EXPECT_EQ(m_view->getLeftMargin(), 48);
    EXPECT_EQ(m_view->getRightMargin(), 21);
    EXPECT_EQ(m_view->getVerticalMargin(), 15);
}

TEST_F(ZENTVQScanControlRulers, AViewDrawsBlackBandsTicksAndItsDataInTheSavedPicture)
{
    m_view->m_viewport = fullViewport;
    draw(*m_view);
    const outside::bmp::Image image = saveAndRead(*m_view, "rulers.bmp");
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 300);

    // The corners of the data area keep the data.
    EXPECT_EQ(image.at(48, 15), dataColour);
    EXPECT_EQ(image.at(378, 15), dataColour);
    EXPECT_EQ(image.at(48, 284), dataColour);
    EXPECT_EQ(image.at(378, 284), dataColour);
    // The bands, away from ticks and labels, are black where red was.
    EXPECT_EQ(image.at(30, 5), black); // top
    EXPECT_EQ(image.at(395, 150), black); // right
    EXPECT_EQ(image.at(395, 295), black); // bottom
    EXPECT_EQ(image.at(2, 2), black); // left, above the labels

    // 0 to 100 mm over 331 pixels: a tick every 10 mm at 48 + trunc(v x 3.31);
    // 50 mm is major (12 pixels long), the others minor (6 pixels).
    const std::int32_t columns[] = { 81, 114, 147, 180, 213, 246, 279, 312, 345 };
    for (std::int32_t x : columns) {
        EXPECT_EQ(image.at(x, 12), white) << x;
        EXPECT_EQ(image.at(x, 9), white) << x;
        EXPECT_EQ(image.at(x, 5), x == 213 ? white : black) << x;
    }
    // Between two ticks the top band stays black.
    EXPECT_EQ(image.at(97, 12), black);
    EXPECT_EQ(image.at(229, 5), black);
}

TEST_F(ZENTVQScanControlRulers, AViewportWithoutDataCellsGetsNoRulers)
{
    for (const ZENTSize2& cells : { ZENTSize2(0, 300), ZENTSize2(400, 0) }) {
        ZENTVQScanViewport viewport = fullViewport;
        viewport.dataSize = cells;
        const outside::bmp::Image image = rulersOnly(viewport, "none.bmp");
        EXPECT_EQ(countLit(image, 0, 0, image.width, image.height), 0) << cells.getdX() << " x " << cells.getdY();
    }
    // The same viewport with cells draws.
    const outside::bmp::Image image = rulersOnly(fullViewport, "some.bmp");
    EXPECT_GT(countLit(image, 0, 0, image.width, image.height), 0);
}

TEST_F(ZENTVQScanControlRulers, OutsideTheDataModeNothingIsDrawnOrErased)
{
    m_view->setDisplayMode(ZENTVQScanControl::displayModeMessage);
    m_view->getRenderSurface()->clear(red);
    {
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(m_view, renderer);
        m_view->drawRulers(*renderer, fullViewport, true);
    }
    m_view->eraseMargins(m_view->getRenderSurface(), fullViewport);
    const outside::bmp::Image image = saveAndRead(*m_view, "message-mode.bmp");
    EXPECT_EQ(image.at(30, 5), red);
    EXPECT_EQ(image.at(81, 12), red);
}

// With the axis running right to left the vertical ticks point into the
// side the data comes from, and the start label ends at the corner.
TEST_F(ZENTVQScanControlRulers, ARightToLeftAxisTurnsTheVerticalTicksAndTheStartLabel)
{
    struct Case {
        ZENTVQScanViewport viewport;
        bool ticksLeftOfCorner;
    };
    const Case cases[] = {
        { fullViewport, true },
        { ZENTVQScanViewport(ZENTPoint2(350, 15), ZENTSize2(-300, 270), ZENTPoint2(0, 0), ZENTSize2(400, 300)), false },
    };
    for (const Case& c : cases) {
        const outside::bmp::Image image = rulersOnly(c.viewport, "direction.bmp");
        const std::int32_t x = c.viewport.screenCorner.getX();
        const std::int32_t top = c.viewport.screenCorner.getY() + 1;
        const std::int32_t bottom = c.viewport.screenCorner.getY() + c.viewport.screenSize.getdY() - 2;
        const int left = countLit(image, x - 6, top, x - 5, bottom);
        const int right = countLit(image, x + 5, top, x + 6, bottom);
        EXPECT_EQ(left > 0, c.ticksLeftOfCorner) << x;
        EXPECT_EQ(right > 0, !c.ticksLeftOfCorner) << x;

        // The start label below the corner: after it from the corner, or
        // ending there.
        const std::int32_t labelTop = c.viewport.screenCorner.getY() + c.viewport.screenSize.getdY() + 1;
        const int afterCorner = countLit(image, x + 10, labelTop, x + 20, labelTop + 6);
        EXPECT_EQ(afterCorner > 0, c.ticksLeftOfCorner) << x;
    }
}

// In the imperial domain the same 100 mm read 0 to 3.937 inches: a tick
// every half inch at 48 + trunc(v x 331 / 3.937), whole inches major.
TEST_F(ZENTVQScanControlRulers, TheImperialDomainMeasuresInInches)
{
    ZENTVQSetting::setUnitDomain(1);
    const outside::bmp::Image image = rulersOnly(fullViewport, "inches.bmp");
    ZENTVQSetting::setUnitDomain(0);
    for (std::int32_t x : { 90, 174, 258 }) { // 0.5, 1.5, 2.5 in
        EXPECT_EQ(image.at(x, 9), white) << x;
        EXPECT_EQ(image.at(x, 5), black) << x;
    }
    for (std::int32_t x : { 132, 216, 300 }) { // 1, 2, 3 in
        EXPECT_EQ(image.at(x, 5), white) << x;
    }
    EXPECT_EQ(image.at(81, 12), black); // no millimetre tick
}

class ZENTVQScanControlMargins : public ZENTVQScanControlRulers {
protected:
    // Erases around the viewport on a red surface and reads the result back.
    outside::bmp::Image erased(const ZENTVQScanViewport& viewport, const std::string& file)
    {
        m_view->getRenderSurface()->clear(red);
        m_view->eraseMargins(m_view->getRenderSurface(), viewport);
        return saveAndRead(*m_view, file);
    }
};

TEST_F(ZENTVQScanControlMargins, TheFourBandsSurroundTheDataArea)
{
    // L = 52, T = 5, R = 80 + 100 + 21 = 201, B = 20 + 50 + 15 = 85.
    const ZENTVQScanViewport viewport(ZENTPoint2(100, 20), ZENTSize2(80, 50), ZENTPoint2(0, 0), ZENTSize2(10, 10));
    const outside::bmp::Image image = erased(viewport, "bands.bmp");
    EXPECT_EQ(image.at(52, 5), black); // top left
    EXPECT_EQ(image.at(200, 5), black); // top right
    EXPECT_EQ(image.at(52, 84), black); // bottom left
    EXPECT_EQ(image.at(200, 84), black); // bottom right
    EXPECT_EQ(image.at(60, 40), black); // left band
    EXPECT_EQ(image.at(190, 40), black); // right band
    EXPECT_EQ(image.at(120, 40), red); // the data area itself
    EXPECT_EQ(image.at(51, 40), red); // outside the bands
    EXPECT_EQ(image.at(201, 40), red);
    EXPECT_EQ(image.at(120, 4), red);
    EXPECT_EQ(image.at(120, 85), red);
    EXPECT_EQ(countLit(image, 52, 5, 201, 20), 0);
}

TEST_F(ZENTVQScanControlMargins, AKeptLeftBandIsLeftAlone)
{
    const ZENTVQScanViewport viewport(ZENTPoint2(100, 20), ZENTSize2(80, 50), ZENTPoint2(0, 0), ZENTSize2(10, 10));
    m_view->setIsLeftMarginErased(false);
    const outside::bmp::Image image = erased(viewport, "kept-left.bmp");
    EXPECT_EQ(image.at(60, 40), red); // the left band
    EXPECT_EQ(image.at(60, 80), red); // the bottom band starts after it
    EXPECT_EQ(image.at(100, 80), black);
    EXPECT_EQ(image.at(60, 10), black); // the top band is whole
}

TEST_F(ZENTVQScanControlMargins, NothingIsErasedForAnEmptyAreaOrOneTooHigh)
{
    const ZENTVQScanViewport empty(ZENTPoint2(100, 20), ZENTSize2(0, 0), ZENTPoint2(0, 0), ZENTSize2(10, 10));
    EXPECT_EQ(countLit(erased(empty, "empty.bmp"), 0, 0, 400, 300), 400 * 300);
    // The top band would start at 14 - 15 = -1: no band at all.
    const ZENTVQScanViewport high(ZENTPoint2(100, 14), ZENTSize2(80, 50), ZENTPoint2(0, 0), ZENTSize2(10, 10));
    EXPECT_EQ(countLit(erased(high, "high.bmp"), 0, 0, 400, 300), 400 * 300);
    // One pixel lower it has all four.
    const ZENTVQScanViewport lower(ZENTPoint2(100, 15), ZENTSize2(80, 50), ZENTPoint2(0, 0), ZENTSize2(10, 10));
    EXPECT_EQ(erased(lower, "lower.bmp").at(60, 40), black);
}

TEST_F(ZENTVQScanControlMargins, ARightToLeftAreaHasItsRightBandBesideTheLeftOne)
{
    // screenSize.dX = -80: L = 52, R = 100 - 80 + 21 = 41; the right band
    // lies at L + 48 = 100, 21 wide.
    const ZENTVQScanViewport viewport(ZENTPoint2(100, 20), ZENTSize2(-80, 50), ZENTPoint2(0, 0), ZENTSize2(10, 10));
    const outside::bmp::Image image = erased(viewport, "right-to-left.bmp");
    EXPECT_EQ(image.at(100, 40), black);
    EXPECT_EQ(image.at(120, 40), black);
    EXPECT_EQ(image.at(121, 40), red);
    EXPECT_EQ(image.at(60, 40), black); // the left band
}

} // namespace
