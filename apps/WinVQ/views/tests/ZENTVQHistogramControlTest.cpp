// The histogram view base: bars, highlight, the single-value bar, the axis
// labels, the resting-mouse read-out and the shared stop-watch.
#include "HistogramViewTestSupport.h"

#include "ZENTTimer.h"
#include "ZENTVQSetting.h"

#include <cmath>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;
using WinVQRenderTest::Picture;
using Context = ZENTVQHistogramControl::PlotContext;

namespace {

// A plot 256 columns wide (2 to 258): with zoom 1.0 column x shows bucket
// x - 2 of a 256-bucket histogram.
const ZENTSize2 bucketPerColumn(261, 150);
// The plot leaves two columns free on the left and ends at column 258 in a view 261 wide. Tests
// that turn a column into a bucket rely on exactly this width of 256.
constexpr std::int32_t plotLeft = 2;
constexpr std::int32_t plotRight = 258;

// The fixture hides the class under test inside this namespace, so calls to its static functions
// need the leading colons. The helpers read drawn pictures and recorded texts.
class ZENTVQHistogramControl : public HistogramViewFixture {
protected:
    // Pixels of the colour in the column between rows from and to inclusive.
    static int countInColumn(
        const Picture& picture, std::int32_t x, std::int32_t from, std::int32_t to, std::uint32_t colour)
    {
        // Both end rows are counted, so a column filled completely from row 0 to bottom gives
        // bottom + 1. Alpha is left out of the comparison.
        int count = 0;
        for (std::int32_t y = from; y <= to; ++y) {
            count += rgb(picture.at(x, y)) == rgb(colour) ? 1 : 0;
        }
        return count;
    }

    // The expected bar height of a column holding count of the peak, by the
    // logarithmic scale: log10(count x 9999 / peak + 1) of log10(9999).
    static std::int32_t expectedHeight(std::uint32_t count, std::uint32_t peak, std::int32_t fullHeight)
    {
        // Worked out in floating point because 10000000 x 9999 does not fit 32 bits. The added 1
        // makes a count of zero come out at height 0. A count equal to the peak gives log10(10000)
        // / log10(9999), slightly over one, which truncates to the full height. A count of 100000
        // against a peak of 10000000 reaches about half of it.
        const double value = double(count) * 9999.0 / double(peak) + 1.0;
        return static_cast<std::int32_t>(std::log10(value) * fullHeight / std::log10(9999.0));
    }

    std::vector<std::string> readoutTexts(const RecordingRenderer& recorder)
    {
        std::vector<std::string> texts;
        for (const RecordingRenderer::Text& text : recorder.texts) {
            // The read-out is drawn in a box and the axis labels are not, so the box flag picks it
            // out from all recorded texts.
            if (text.box) {
                texts.push_back(text.text);
            }
        }
        return texts;
    }
};

TEST_F(ZENTVQHistogramControl, NoCountsDrawBackgroundColumnsOnly)
{
    // At 261 there is one column for each bucket; at 1000 there are more columns than buckets, so
    // several columns share a bucket. With no counts the peak is zero as well, and neither width
    // may draw a bar.
    for (std::int32_t width : { 261, 1000 }) {
        SCOPED_TRACE(width);
        TestHistogramView* view = addHistogramView(ZENTSize2(width, 150));
        ZENTVQHistogram histogram = byteHistogram();
        const Context context = view->drawPass(histogram, 0.0f, 0.0f);
        const Picture picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
        const std::int32_t bottom = view->getBarBottom(context);
        for (std::int32_t x = context.plotLeft; x <= context.plotRight; ++x) {
            ASSERT_EQ(countInColumn(picture, x, 0, bottom, backgroundColour), bottom + 1) << x;
        }
        destroyHistogramView(view);
    }
}

TEST_F(ZENTVQHistogramControl, PeakBucketReachesFullHeightAndOneCountOnePixel)
{
    TestHistogramView* view = addHistogramView(bucketPerColumn);
    ZENTVQHistogram histogram = byteHistogram();
    // By the logarithmic scale a single count against this peak has a height of about a thousandth
    // of the plot, which truncates to 0 pixels. The test expects 1 all the same, so that a rare
    // value stays visible, while a bucket with no count gets nothing.
    for (int i = 0; i < 1000000; ++i) {
        histogram.addValue(10);
    }
    histogram.addValue(100);
    const Context context = view->drawPass(histogram, 0.0f, 0.0f);
    ASSERT_EQ(context.plotLeft, plotLeft);
    ASSERT_EQ(context.plotRight, plotRight);
    const Picture picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
    const std::int32_t bottom = view->getBarBottom(context);
    EXPECT_EQ(barHeight(picture, plotLeft + 10, bottom), bottom);
    // A bar of the peak's height covers rows 1 to bottom. Row 0 stays background, which lets other
    // tests read the highlight there even above a full bar.
    EXPECT_EQ(rgb(picture.at(plotLeft + 10, 0)), rgb(backgroundColour));
    EXPECT_EQ(barHeight(picture, plotLeft + 100, bottom), 1);
    EXPECT_EQ(rgb(picture.at(plotLeft + 100, bottom - 1)), rgb(backgroundColour));
    EXPECT_EQ(barHeight(picture, plotLeft + 50, bottom), 0);
}

TEST_F(ZENTVQHistogramControl, ZoomBelowOneShowsBackgroundBeyondTheData)
{
    TestHistogramView* view = addHistogramView(bucketPerColumn);
    ZENTVQHistogram histogram = byteHistogram();
    // One count in each bucket makes all of them equal to the peak, so wherever there is data the
    // bar must have full height.
    for (std::int32_t value = 0; value <= 255; ++value) {
        histogram.addValue(value);
    }
    // Centred on 128 at half zoom: the window runs from -127 to 383, two
    // buckets a column.
    const Context context = view->drawPass(histogram, 0.0f, 25600.0f, 0.5f);
    // The scale is given in per cent: 25600 with no fraction bits is raw 256, and its middle is
    // 128. Half zoom doubles the span of 255 to 510, which around 128 gives -127 to 383.
    EXPECT_EQ(context.viewMinimum, -127);
    EXPECT_EQ(context.viewMaximum, 383);
    const Picture picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
    const std::int32_t bottom = view->getBarBottom(context);
    for (std::int32_t x = plotLeft; x <= plotRight; ++x) {
        // Column 2 starts at bucket -127 and each further column two buckets later. Column 65
        // covers -1 and 0 and column 193 covers 255 and 256; both straddle an end of the data and
        // match neither branch, so they are left unchecked.
        const std::int32_t firstBucket = 2 * (x - plotLeft) - 127;
        if (firstBucket + 2 <= 0 || firstBucket >= 256) {
            EXPECT_EQ(countInColumn(picture, x, 0, bottom, backgroundColour), bottom + 1) << x;
        } else if (firstBucket >= 0 && firstBucket + 2 <= 256) {
            EXPECT_EQ(barHeight(picture, x, bottom), bottom) << x;
        }
    }
}

TEST_F(ZENTVQHistogramControl, HighlightsColumnsWhoseFirstBucketLiesStrictlyInside)
{
    struct Case {
        bool base;
        std::int32_t start;
        std::int32_t end;
    };
    // The first case keeps the base class's own highlight, which marks nothing. The second
    // supplies the range 10 to 20, whose ends are excluded, so the nine buckets 11 to 19 are
    // marked.
    for (const Case& c : { Case { true, 0, 0 }, Case { false, 10, 20 } }) {
        SCOPED_TRACE(c.start);
        TestHistogramView* view = addHistogramView(bucketPerColumn);
        view->m_useBaseHighlight = c.base;
        view->m_highlightStart = c.start;
        view->m_highlightEnd = c.end;
        ZENTVQHistogram histogram = byteHistogram();
        // Gives the histogram a peak, so the pass draws a real bar. It stops below row 0, where
        // the highlight is read, so bucket 200 needs no special case.
        histogram.addValue(200);
        view->drawPass(histogram, 0.0f, 0.0f);
        const Picture picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
        for (std::int32_t x = plotLeft; x <= plotRight; ++x) {
            const std::int32_t bucket = x - plotLeft;
            const bool highlighted = !c.base && bucket > 10 && bucket < 20;
            EXPECT_EQ(rgb(picture.at(x, 0)), rgb(highlighted ? highlightColour : backgroundColour)) << x;
        }
        destroyHistogramView(view);
    }
}

TEST_F(ZENTVQHistogramControl, OneValueHistogramDrawsItsBarOnThePlotsCentre)
{
    TestHistogramView* view = addHistogramView(bucketPerColumn);
    ZENTVQHistogram histogram;
    // Minimum and maximum are equal, so the value range has no width and cannot be spread over the
    // columns. The bar is put on the centre instead, (2 + 258) / 2 = 130, three columns wide from
    // 129 to 131.
    histogram.setMinimum(40);
    histogram.setMaximum(40);
    histogram.prepare(3);
    for (int i = 0; i < 3; ++i) {
        histogram.addValue(40);
    }
    const Context context = view->drawPass(histogram, 0.0f, 0.0f);
    const Picture picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
    const std::int32_t bottom = view->getBarBottom(context);
    const std::int32_t centre = (plotLeft + plotRight) / 2;
    for (std::int32_t x = centre - 1; x <= centre + 1; ++x) {
        // Unlike the bar of an ordinary peak, this one also fills row 0, hence bottom + 1 rows.
        EXPECT_EQ(countInColumn(picture, x, 0, bottom, barColour), bottom + 1) << x;
    }
    EXPECT_EQ(countInColumn(picture, centre - 2, 0, bottom, barColour), 0);
    EXPECT_EQ(countInColumn(picture, centre + 2, 0, bottom, barColour), 0);
}

TEST_F(ZENTVQHistogramControl, KnownDistributionPictureIsSavedAndReadBack)
{
    struct HighlightedView : TestHistogramView {
        HighlightedView()
        {
            // Set in the constructor, so the range 100 to 140 is in place from the moment the
            // helper creates the view.
            m_useBaseHighlight = false;
            m_highlightStart = 100;
            m_highlightEnd = 140;
        }
    };
    HighlightedView* view = addHistogramView<HighlightedView>(ZENTSize2(400, 150));
    // Six groups of 32 buckets, each with ten times the count of the group
    // before (1 to 100000), then empty buckets and one of 10^7 at 240.
    ZENTVQHistogram histogram = byteHistogram();
    const std::uint32_t counts[] = { 1, 10, 100, 1000, 10000, 100000, 0, 0 };
    for (std::int32_t bucket = 0; bucket < 256; ++bucket) {
        // bucket / 32 picks the group. The last two groups have count 0, so bucket 240 gets its
        // counts from the separate loop below alone, which makes the peak exactly 10000000.
        for (std::uint32_t i = 0; i < counts[bucket / 32]; ++i) {
            histogram.addValue(bucket);
        }
    }
    for (std::uint32_t i = 0; i < 10000000; ++i) {
        histogram.addValue(240);
    }
    const std::uint32_t peak = histogram.getPeak(0, 0);
    ASSERT_EQ(peak, 10000000u);

    const Context context = view->drawPass(histogram, 0.0f, 0.0f);
    view->getRenderSurface()->saveBitmap(ZENTString(drivePath("histogram.bmp").c_str()));
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(nativePath("histogram.bmp"));
    // Reading back may fail and leave the optional empty; the assertion ends the test before the
    // image is used.
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 400);
    ASSERT_EQ(image->height, 150);

    const std::int32_t bottom = view->getBarBottom(context);
    const auto columnOf = [&](std::int32_t bucket) {
        // Scales a bucket to the plot's width; the added 128 is half of 256 and rounds to the
        // nearest column. In a plot of 256 columns it would reduce to plotLeft + bucket.
        return context.plotLeft + (bucket * (context.plotRight - context.plotLeft) + 128) / 256;
    };
    struct Bar {
        std::int32_t bucket;
        std::uint32_t count;
        bool highlighted;
    };
    // Buckets from the middle of their groups, so that a column shifted by one still meets the
    // same count. Bucket 112 lies inside the highlighted range, 16 and 176 outside it.
    for (const Bar& bar : { Bar { 16, 1, false }, Bar { 112, 1000, true }, Bar { 176, 100000, false } }) {
        SCOPED_TRACE(bar.bucket);
        const std::int32_t x = columnOf(bar.bucket);
        const std::int32_t height = barHeight(*image, x, bottom);
        // One pixel of tolerance covers rounding and the single count in bucket 16, whose computed
        // height is 0 although a bar of one pixel is drawn.
        EXPECT_NEAR(height, expectedHeight(bar.count, peak, bottom), 1);
        // Background right above the bar, highlighted inside the range.
        EXPECT_EQ(rgb(image->at(x, bottom - height)), rgb(bar.highlighted ? highlightColour : backgroundColour));
        EXPECT_EQ(rgb(image->at(x, 0)), rgb(bar.highlighted ? highlightColour : backgroundColour));
    }
    // The heights grow with the counts.
    EXPECT_LT(barHeight(*image, columnOf(16), bottom), barHeight(*image, columnOf(112), bottom));
    EXPECT_LT(barHeight(*image, columnOf(112), bottom), barHeight(*image, columnOf(176), bottom));
}

TEST_F(ZENTVQHistogramControl, ReadoutShowsAfterTheMouseRestedAndHidesOutsideThePlot)
{
    TestHistogramView* view = addHistogramView(bucketPerColumn);
    ZENTVQHistogram histogram = byteHistogram();
    RecordingRenderer recorder;
    setClockMs(5000);
    // The move restarts the stop-watch at 5000 ms. The read-out needs more than 1000 ms of rest,
    // so 6000 is still too early and 6001 is enough.
    view->moveMouse(100, 60);

    setClockMs(6000); // rested exactly 1000 ms
    view->drawPass(histogram, 0.0f, 0.0f, 1.0f, 0, 0, &recorder);
    EXPECT_FALSE(view->getIsReadoutShown());
    EXPECT_TRUE(readoutTexts(recorder).empty());

    setClockMs(6001);
    view->drawPass(histogram, 0.0f, 0.0f, 1.0f, 0, 0, &recorder);
    EXPECT_TRUE(view->getIsReadoutShown());
    // The recorder was not cleared between the two passes, so a count of one also confirms that
    // the first pass drew no box.
    ASSERT_EQ(readoutTexts(recorder).size(), 1u);

    // Moving on over the plot keeps it: it follows the mouse.
    view->moveMouse(120, 60);
    recorder.texts.clear();
    view->drawPass(histogram, 0.0f, 0.0f, 1.0f, 0, 0, &recorder);
    ASSERT_EQ(recorder.texts.back().point.getX(), 120);

    // Left of the plot it hides at the next draw, and stays hidden.
    view->moveMouse(plotLeft - 1, 60);
    // The move alone does not change the state; the flag is updated during the draw pass, so it
    // still reads true here.
    EXPECT_TRUE(view->getIsReadoutShown());
    recorder.texts.clear();
    view->drawPass(histogram, 0.0f, 0.0f, 1.0f, 0, 0, &recorder);
    EXPECT_FALSE(view->getIsReadoutShown());
    EXPECT_TRUE(readoutTexts(recorder).empty());
    view->moveMouse(plotRight + 1, 60);
    // By now the mouse has rested for 2999 ms, long enough, but its position one column right of
    // the plot keeps the read-out hidden.
    setClockMs(9000);
    view->drawPass(histogram, 0.0f, 0.0f, 1.0f, 0, 0, &recorder);
    EXPECT_FALSE(view->getIsReadoutShown());
}

TEST_F(ZENTVQHistogramControl, ReadoutTakesTheValueFromThePlotsLeftEdgeAndJustifiesByTheMouse)
{
    TestHistogramView* view = addHistogramView(bucketPerColumn);
    // Eight fraction bits: 256 raw is 100 %; the histogram spans 0 to 1000 %.
    ZENTVQHistogram histogram;
    // The range 0 to 2560 is 0 to 10 in units of 256, which matches the scale maximum of 1000 %
    // passed below. The middle column then stands for raw 1280, or 500 %.
    histogram.setMinimum(0);
    histogram.setMaximum(2560);
    histogram.prepare(100000);
    RecordingRenderer recorder;
    setClockMs(0);
    struct Case {
        std::int32_t x;
        const char* text;
        std::uint32_t justification;
    };
    for (const Case& c : { Case { plotLeft, " 0%", 0 }, Case { plotRight, "1000%", 2 },
             Case { (plotLeft + plotRight) / 2, "500%", 2 } }) {
        SCOPED_TRACE(c.x);
        view->moveMouse(c.x, 80);
        // In the first round this makes the mouse rest for 2000 ms and brings up the read-out. In
        // later rounds the clock is already there and the read-out simply follows the mouse.
        setClockMs(2000);
        recorder.texts.clear();
        view->drawPass(histogram, 0.0f, 1000.0f, 1.0f, 8, 0, &recorder);
        ASSERT_FALSE(recorder.texts.empty());
        // The read-out is drawn after the axis labels, so it is the last text recorded.
        const RecordingRenderer::Text& text = recorder.texts.back();
        EXPECT_TRUE(text.box);
        EXPECT_EQ(text.boxColour, 0xFFCCCC00u);
        EXPECT_EQ(text.text, c.text);
        // Near the left edge it starts at the mouse, otherwise it ends there.
        EXPECT_EQ(text.justification, c.justification);
        EXPECT_EQ(text.point.getX(), c.x);
        // The text's point is raised by the height of the read-out font, so the box stands above
        // the mouse and not under it.
        EXPECT_EQ(text.point.getY(), 80 - std::int32_t(view->getReadoutFont()->getHeight()));
    }
}

TEST_F(ZENTVQHistogramControl, AxisLabelsFollowTheMetricAndUnitDomain)
{
    TestHistogramView* view = addHistogramView(ZENTSize2(400, 150));
    // The unit domain is a static setting shared with other tests, so it is remembered here and
    // put back after the loop.
    const std::int32_t domain = ZENTVQSetting::getUnitDomain();
    struct Case {
        std::int32_t domain;
        std::int32_t metric;
        std::int32_t fractionBits;
        std::int32_t maximum;
        float scaleMaximum;
        const char* left;
        const char* right;
    };
    // 1665 raw of 16 fraction bits is 25.4 mm, 1.00 in.
    for (const Case& c : { Case { 1, 1, 16, 1665, 25.4f, "0.00in", "1.00" },
             Case { 0, 1, 16, 1665, 25.4f, "0.00mm", "25.39" }, Case { 0, 0, 8, 256, 100.0f, " 0%", "100" } }) {
        SCOPED_TRACE(c.left);
        ZENTVQSetting::setUnitDomain(c.domain);
        ZENTVQHistogram histogram;
        histogram.setMinimum(0);
        histogram.setMaximum(c.maximum);
        histogram.prepare(100000);
        histogram.addValue(c.maximum / 2);
        RecordingRenderer recorder;
        const Context context
            = view->drawPass(histogram, 0.0f, c.scaleMaximum, 1.0f, c.fractionBits, c.metric, &recorder);
        ASSERT_GE(recorder.texts.size(), 2u);
        // The labels are recorded in the order left, right. The left one starts at the plot's
        // first column and the right one ends at its last, so neither runs past the plot.
        EXPECT_EQ(recorder.texts[0].text, c.left);
        EXPECT_EQ(recorder.texts[0].point.getX(), context.plotLeft);
        EXPECT_EQ(recorder.texts[0].justification, 0u);
        EXPECT_EQ(recorder.texts[1].text, c.right);
        EXPECT_EQ(recorder.texts[1].point.getX(), context.plotRight);
        EXPECT_EQ(recorder.texts[1].justification, 2u);
        // Tick marks hang from the axis row in white.
        int ticks = 0;
        for (const RecordingRenderer::Line& line : recorder.lines) {
            // The colour tells the ticks from the other recorded lines. Each one is drawn from its
            // lower end up to the axis row.
            if (line.colour == 0xFFFFFFFFu) {
                ++ticks;
                EXPECT_EQ(line.to.getY(), view->getAxisRow(context));
                EXPECT_GT(line.from.getY(), line.to.getY());
            }
        }
        EXPECT_GT(ticks, 0);
    }
    ZENTVQSetting::setUnitDomain(domain);
}

TEST_F(ZENTVQHistogramControl, PlotOfOneColumnDrawsNoBarsAndNoReadout)
{
    // Left and right edge coincide, so the plot has a width of zero and there is no scale from
    // columns to values; bars and read-out are both left out.
    TestHistogramView* view = addHistogramView(ZENTSize2(5, 150)); // plot columns 2 to 2
    ZENTVQHistogram histogram = byteHistogram();
    histogram.addValue(3);
    histogram.addValue(200);
    RecordingRenderer recorder;
    setClockMs(0);
    // The mouse is on the one plot column and rests for 5000 ms, so position and time would both
    // allow a read-out; the missing width is what holds it back.
    view->moveMouse(2, 60);
    setClockMs(5000);
    const Context context = view->drawPass(histogram, 0.0f, 0.0f, 1.0f, 0, 0, &recorder);
    ASSERT_EQ(context.plotLeft, context.plotRight);
    for (const RecordingRenderer::Line& line : recorder.lines) {
        EXPECT_NE(line.colour, barColour);
    }
    EXPECT_TRUE(readoutTexts(recorder).empty());
}

TEST_F(ZENTVQHistogramControl, ViewsShareOneStopwatchWhileAnyIsCreated)
{
    // Holds as long as no view from an earlier test is still alive, because the watch belongs to
    // the class and not to one view.
    EXPECT_EQ(::ZENTVQHistogramControl::getStopwatch(), nullptr);
    TestHistogramView* first = addHistogramView(bucketPerColumn);
    ZENTTimer* stopwatch = ::ZENTVQHistogramControl::getStopwatch();
    ASSERT_NE(stopwatch, nullptr);
    TestHistogramView* second = addHistogramView(bucketPerColumn);
    EXPECT_EQ(::ZENTVQHistogramControl::getStopwatch(), stopwatch);
    EXPECT_EQ(::ZENTVQHistogramControl::getStopwatchUseCount(), 2u);
    EXPECT_FALSE(first->getIsTabStop());

    // A mouse move over one view restarts the watch the other reads.
    setClockMs(1000);
    second->moveMouse(50, 50);
    setClockMs(1500);
    // The watch was restarted at 1000 ms by the move over the second view, so at 1500 it shows
    // 500. Rest time is thus counted for all views together.
    EXPECT_EQ(stopwatch->getElapsed(), 500);

    // The view that brought the watch into being goes first. The watch must stay the same object
    // for the remaining view and disappear with the last one, so the use count decides and not who
    // created it.
    destroyHistogramView(first);
    EXPECT_EQ(::ZENTVQHistogramControl::getStopwatch(), stopwatch);
    EXPECT_EQ(::ZENTVQHistogramControl::getStopwatchUseCount(), 1u);
    destroyHistogramView(second);
    EXPECT_EQ(::ZENTVQHistogramControl::getStopwatch(), nullptr);
}

} // namespace

} // namespace WINVQ_TEST_FILE
