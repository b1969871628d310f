// The image view's colour bar: label decimals and tick count, the bar's
// colours row by row, the labels and unit, the hover value, and a picture of
// a view with its docked tool tip and colour bar saved and read back.
#include "ImageOverlayTestSupport.h"

#include "ZENTRenderTarget.h"

#include <algorithm>
#include <cmath>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;

namespace {

// The image covers x 60 to 219 and y 40 to 119, leaving space around it in the 320 by 200 view for
// the bar, the unit and the docked tool tip.
const ZENTSize2 viewSize(320, 200);
const ZENTPoint2 imageCorner(60, 40);
const ZENTSize2 imageSize(160, 80);

class ZENTVQImageScanControlColourBar : public ImageOverlayFixture {
protected:
    // x0 and x1 are the bar's left and right columns. bottom is the last row that belongs to the
    // bar, so height is bottom - top + 1.
    struct Bar {
        std::int32_t x0, x1, top, bottom, height;
    };

    // Where the bar of a view drawn over the whole surface lies.
    static Bar barOf(TestImageView& view, const ZENTSize2& area)
    {
        // The bar starts a quarter of the way into the right margin and extends by half of it.
        // With a margin of 40 in a 320 pixel wide area, x0 is 320 - 40 + 10 = 290 and x1 is 310.
        const std::int32_t vm = view.getVerticalMargin();
        const std::int32_t rm = view.getRightMargin();
        Bar bar {};
        bar.height = area.getdY() - 2 * vm;
        bar.x0 = area.getdX() - rm + rm / 4;
        bar.x1 = bar.x0 + rm / 2;
        bar.top = vm;
        bar.bottom = bar.top + bar.height - 1;
        return bar;
    }

    // The table's colour of bar row y.
    static std::uint32_t rowColour(TestImageView& view, const Bar& bar, std::int32_t y)
    {
        const ZENTVQBoundedColourLUT* table = view.getColourLUT();
        const std::int64_t lo = table->getLowerBound();
        // n counts both bounds. The 64-bit type keeps the subtraction and the later product with
        // the height from overflowing.
        const std::int64_t n = table->getUpperBound() - lo + 1;
        // The top row gives n + lo, one above the upper bound, and the value falls row by row
        // towards lo. The multiplication comes before the division so that the rounding is done
        // only once.
        return table->getColourForValue(static_cast<std::int32_t>((bar.height - (y - bar.top)) * n / bar.height + lo));
    }

    TestImageView* setUpView()
    {
        // The image is recorded onto the surface before a test calls overlay, which draws the bar
        // and texts over it. The view comes with a table, and m_surface keeps the surface for the
        // test body.
        TestImageView* view = addTabledView(viewSize);
        m_surface = surfaceOf(viewSize);
        record(*view, m_surface, imageCorner, imageSize);
        return view;
    }

    ZENTRenderSurface* m_surface = nullptr;
};

TEST_F(ZENTVQImageScanControlColourBar, LabelDecimalsFollowTheRangeAndTicksTheHeight)
{
    struct Case {
        double high;
        std::uint32_t decimals;
    };
    // A range of 5 needs one decimal and 0.5 needs two, while 10 and above need none. The 0.005
    // row fixes the other end, where the result is 0 again rather than a growing number.
    for (const Case& c : { Case { 100.0, 0 }, Case { 5.0, 1 }, Case { 0.5, 2 }, Case { 0.005, 0 }, Case { 10.0, 0 },
             Case { 1000.0, 0 } }) {
        EXPECT_EQ(::ZENTVQImageScanControl::colourBarDecimals(0.0, c.high), c.decimals) << c.high;
    }
    EXPECT_EQ(::ZENTVQImageScanControl::colourBarTickLimit(200), 13u);
    EXPECT_EQ(::ZENTVQImageScanControl::colourBarTickLimit(19), 3u);
}

TEST_F(ZENTVQImageScanControlColourBar, TheBarRunsFromTheUpperThresholdAtTheTopWithLabelledTicksAndTheUnit)
{
    TestImageView* view = setUpView();
    overlay(*view, m_surface);
    const std::vector<DrawnText> texts = takeTexts();
    const Bar bar = barOf(*view, viewSize);

    // The unit, centred over the bar above the image.
    const auto unit = std::find_if(texts.begin(), texts.end(), [](const DrawnText& t) { return t.text == "%"; });
    // An assertion that stops the test, because the lines below dereference the iterator.
    ASSERT_NE(unit, texts.end());
    EXPECT_EQ(unit->justification, 1u);
    const auto fontHeight = static_cast<std::int32_t>(view->getFont(0)->getHeight());
    // The text's top is one font height and one pixel above the image, so its box ends just short
    // of the image's first row.
    EXPECT_EQ(unit->point, ZENTPoint2((bar.x0 + bar.x1) / 2, imageCorner.getY() - 1 - fontHeight));
    EXPECT_TRUE(unit->background);

    // Tick labels without decimals for 0 to 100 %, left-justified at the
    // bar, each above its mark.
    std::vector<std::string> labels;
    for (const DrawnText& t : texts) {
        // Tick labels are recognised by their place and style: at the bar's left edge,
        // left-justified and without a background, which the unit has.
        if (t.point.getX() == bar.x0 && t.justification == 0 && !t.background) {
            labels.push_back(t.text);
            const double value = std::stod(t.text);
            // The mark's row is worked out from the label's own number. 100 lands on the top row
            // and 75 a quarter of the height below it; the text then sits one font height higher.
            const auto y = static_cast<std::int32_t>(std::trunc((100.0 - value) * bar.height / 100.0)) + bar.top;
            EXPECT_EQ(t.point.getY(), y - fontHeight) << t.text;
        }
    }
    // Without this, a filter that matched nothing would let the checks on the single labels pass
    // unseen.
    ASSERT_FALSE(labels.empty());
    EXPECT_LE(labels.size(), ::ZENTVQImageScanControl::colourBarTickLimit(std::uint32_t(bar.height)));
    EXPECT_NE(std::find(labels.begin(), labels.end(), "50"), labels.end());
    for (const std::string& label : labels) {
        EXPECT_EQ(label.find('.'), std::string::npos) << label;
    }

    // The bar's right-hand column row by row (labels start at its left).
    const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*m_surface);
    for (const std::int32_t y : { bar.top + 2, bar.top + bar.height / 2 + 3, bar.bottom - 2 }) {
        const std::uint32_t pixel = picture.at(bar.x1, y);
        // Tick marks are drawn in these two greys over the bar. A sampled row may fall on one, and
        // then it says nothing about the table's colour.
        const bool mark = pixel == 0xFFDDDDDDu || pixel == 0xFF777777u;
        if (!mark) {
            EXPECT_EQ(pixel, rowColour(*view, bar, y)) << y;
        }
    }
    // Top dark grey, bottom light: the grey map's highest value is at the top.
    EXPECT_EQ(rowColour(*view, bar, bar.top),
        view->getColourLUT()->getColourForValue(view->getColourLUT()->getUpperBound() + 1));
}

TEST_F(ZENTVQImageScanControlColourBar, TheMouseOverTheBarShowsItsValueUntilItLeaves)
{
    TestImageView* view = setUpView();
    const Bar bar = barOf(*view, viewSize);
    // A quarter of the way down from 100 to 0, so the value shown is about 75; the integer
    // division decides the exact row.
    const std::int32_t y = bar.top + bar.height / 4;
    view->setCursorPosition(ZENTPoint2(bar.x0 + 1, y));
    overlay(*view, m_surface);
    std::vector<DrawnText> texts = takeTexts();
    // The hover value is found by the colour of its box, since a tick label could hold a similar
    // number.
    const auto hover
        = std::find_if(texts.begin(), texts.end(), [](const DrawnText& t) { return t.boxColour == 0xFFEEEE00u; });
    ASSERT_NE(hover, texts.end());
    // The line through 100 at the top of the bar and 0 one row past its bottom, calculated in
    // floating point and then formatted with two decimals like the label.
    const double value = (0.0 - 100.0) * (y - bar.top) / bar.height + 100.0;
    ZENTString expected;
    expected.format(u"%4.2f", value);
    EXPECT_EQ(hover->text, textOf(expected));
    EXPECT_EQ(hover->justification, 2u);
    EXPECT_EQ(hover->point, ZENTPoint2(bar.x0, y - std::int32_t(view->getFont(0)->getHeight())));
    EXPECT_TRUE(hover->background);

    // Away from the bar: no value.
    view->setCursorPosition(ZENTPoint2(bar.x1 + 1, y));
    overlay(*view, m_surface);
    // The count below needs takeTexts to have dropped the texts of the first overlay, which
    // included the hover label.
    texts = takeTexts();
    EXPECT_EQ(
        std::count_if(texts.begin(), texts.end(), [](const DrawnText& t) { return t.boxColour == 0xFFEEEE00u; }), 0);
}

TEST_F(ZENTVQImageScanControlColourBar, NoTableOrAnEmptyRangeDrawsNoBar)
{
    // No table.
    TestImageView* bare = addImageView(viewSize);
    bare->setIsFrozen(false);
    ZENTRenderSurface* surface = surfaceOf(viewSize);
    record(*bare, surface, imageCorner, imageSize);
    overlay(*bare, surface);
    EXPECT_TRUE(takeTexts().empty());
    // The bar's place follows from the margins alone, so it can be computed although nothing is
    // drawn there; the pixel inside it must still be the background.
    const Bar bar = barOf(*bare, viewSize);
    EXPECT_EQ(WinVQRenderTest::readPixels(*surface).at(bar.x1, bar.top + 5), background);

    // Thresholds that meet: the table is built but the bar has no range.
    TestImageView* view = setUpView();
    // The thresholds change after the view was recorded and before the overlay, so the overlay has
    // to notice the empty range from 50 to 50 by itself.
    storeThresholds(amplitudeBlock, 20, 50.0, 50.0);
    overlay(*view, m_surface);
    const std::vector<DrawnText> texts = takeTexts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const DrawnText& t) { return t.text == "%"; }), 0);
}

TEST_F(ZENTVQImageScanControlColourBar, APictureWithTheDockedToolTipAndTheBarSavedAndReadBack)
{
    TestImageView* view = setUpView();
    view->m_focus = ZENTPoint2(5, 3);
    // The test sets the clock by hand: the mouse enters at 0 ms and the overlay is drawn at 500
    // ms, by which time the tool tip must be fully opaque. Real time would make the alpha check
    // depend on the machine.
    setClockMs(0);
    view->setIsMouseOverImage(true);
    setClockMs(500);
    overlay(*view, m_surface);
    const std::vector<DrawnText> texts = takeTexts();
    // Of the texts drawn, the tool tip is the one marked as clipped.
    const auto tip = std::find_if(texts.begin(), texts.end(), [](const DrawnText& t) { return t.clipped; });
    ASSERT_NE(tip, texts.end());
    EXPECT_EQ(tip->alpha, 255u);

    const outside::bmp::Image picture = saveAndReadSurface(*m_surface, "colour-bar-and-tool-tip.bmp");
    ASSERT_EQ(picture.width, viewSize.getdX());
    const Bar bar = barOf(*view, viewSize);
    for (const std::int32_t y : { bar.top + 1, bar.top + bar.height / 3, bar.bottom - 1 }) {
        const std::uint32_t pixel = picture.at(bar.x1, y);
        if (pixel != 0xFFDDDDDDu && pixel != 0xFF777777u) {
            // The alpha is forced to full because the picture read back from the file is compared
            // as opaque pixels.
            EXPECT_EQ(pixel, rowColour(*view, bar, y) | 0xFF000000u) << y;
        }
    }
    // The tool tip's box: opaque black at its corners, drawn where the
    // view's font puts the text.
    ZENTRect2 box;
    {
        ZENTRenderTarget target;
        target.setRenderSurface(m_surface);
        ZENTRenderer* renderer = nullptr;
        {
            // Measuring needs a renderer, which the Drawing supplies through the pointer passed to
            // it. The inner block ends the drawing before the surface is detached from the target
            // below.
            ZENTRenderTarget::Drawing drawing(&target, renderer);
            renderer->measureText(ZENTString(tip->text.c_str()), tip->point, 0, view->getFont(0), box, 4);
        }
        target.setRenderSurface(nullptr);
    }
    // An empty box would make the corner checks meaningless, so the test stops here if the
    // measured text has no real width.
    ASSERT_GT(box.getdX(), 10);
    EXPECT_EQ(box.getPoint(), ZENTPoint2(imageCorner.getX(), 0));
    // The last column and row inside the box, hence the - 1: a box at x = 60 that is 100 wide ends
    // at 159.
    const std::int32_t right = box.getPoint().getX() + box.getdX() - 1;
    const std::int32_t bottom = box.getPoint().getY() + box.getdY() - 1;
    EXPECT_EQ(picture.at(box.getPoint().getX(), box.getPoint().getY()), 0xFF000000u);
    EXPECT_EQ(picture.at(right, bottom), 0xFF000000u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
