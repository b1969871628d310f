// The histogram of the samples inside a defect primitive: which cells count,
// the parameters setting, and the drawing of what was counted.
#include "HistogramViewTestSupport.h"

#include "ZENTVQDefectPrimitiveTestSupport.h"

#include "ZENTCScan.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTVQDefectPrimitiveHistogramControl.h"
#include "ZENTVQPointDefectPrimitive.h"

#include <numeric>

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;
using WinVQRenderTest::Picture;
using WinVQShapeTest::cell;
using WinVQShapeTest::TwoVertexShape;

namespace {

// Start of a small range of markers for a cell without a measured value. The tests use it with
// offsets 0 to 3, so the view has to reject a range here and not one exact number.
constexpr std::int32_t emptySample = 0x7FFFFFF0;
// A plot of columns 2 to 258.
const ZENTSize2 smallView(261, 150);
// The plot of a view of width w runs from column 2 to column w - 3: a width of 261 gives 258, and
// the 400 wide views further down give 397.
constexpr std::int32_t plotLeft = 2;
constexpr std::int32_t plotRight = 258;

// The fixture has the same name as the control it tests and hides it inside this namespace, so the
// control is reached through the leading :: in the View alias. A test adds a view, hands it a
// shape and an image through suggest(), then reads the histogram or calls draw() and reads pixels.
class ZENTVQDefectPrimitiveHistogramControl : public HistogramViewFixture {
protected:
    using View = ::ZENTVQDefectPrimitiveHistogramControl;

    // googletest constructs the fixture before it calls SetUp(), so the look-up table is
    // registered before the base class sets up and before a view or shape is made.
    ZENTVQDefectPrimitiveHistogramControl() { m_registry.add<ZENTGaussianAlphaLUT, ZENTGaussianAlphaLUT>(); }

    void SetUp() override
    {
        HistogramViewFixture::SetUp();
        // The resources belong to the class and outlive a single test. Releasing them here makes
        // the first shape of this test read the INI values set below, not those an earlier test
        // left behind.
        ZENTVQDefectPrimitive::releaseClassResources();
        // What the shapes read of the system INI file when first made.
        setINI("Evaluation", "VerboseRenderInfoLevel", "10");
        setINI("Evaluation", "NonVerboseRenderInfoLevel", "0");
        setINI("EnglishEvaluationDialogText", "Note", "Note: ");
        setINI("EnglishEvaluationDialogText", "Point", "Point");
    }

    void TearDown() override
    {
        // The base class tears down first; only then are the shapes' shared resources released, so
        // that the next test starts without them.
        HistogramViewFixture::TearDown();
        ZENTVQDefectPrimitive::releaseClassResources();
    }

    // An 8 x 6 C-scan whose sample at (x, y) is x + 10 y.
    static std::unique_ptr<ZENTImageScan> rampImage(std::uint32_t fractionBits = 0)
    {
        auto image = std::make_unique<ZENTCScan>(8, 6, ZENTCScanParameter());
        image->setNumberOfUSamples(8);
        image->setNumberOfVSamples(6);
        image->setNumberOfFractionBits(fractionBits);
        for (std::uint32_t y = 0; y < 6; ++y) {
            for (std::uint32_t x = 0; x < 8; ++x) {
                // The tens are the row and the units the column, so no two cells share a value:
                // (7, 5) holds 57. Values that end in 8 or 9 do not occur, which leaves gaps in a
                // histogram of the whole image.
                image->setSample(x, y, static_cast<std::int32_t>(x + 10 * y));
            }
        }
        return image;
    }

    // The closed box of cells between two corners.
    static std::unique_ptr<TwoVertexShape> box(ZENTPoint2 from, ZENTPoint2 to)
    {
        auto shape = std::make_unique<TwoVertexShape>();
        shape->setHandlePoint(0, cell(from.getX(), from.getY()));
        shape->setHandlePoint(1, cell(to.getX(), to.getY()));
        shape->setHandlePoint(2, cell(to.getX(), to.getY()));
        return shape;
    }

    // Suggests the parameters setting as the image-scan sphere does: the
    // record, then at once a null pointer.
    static void suggest(View& view, ZENTVQDefectPrimitive* primitive, ZENTImageScan* image)
    {
        // The record lives on this stack frame and the setting carries only its address. The view
        // must not hold on to that address, since the record is gone when this function returns.
        ZENTVQDefectPrimitiveHistogramParameters parameters;
        parameters.primitive = primitive;
        parameters.image = image;
        view.accept(ZENTVQSetting(0, View::parametersSettingIndex, 0, &parameters));
        // The cast gives the null pointer the record's type, so the setting carries the same kind
        // of value as the one before it and not a bare nullptr_t.
        view.accept(ZENTVQSetting(
            0, View::parametersSettingIndex, 0, static_cast<ZENTVQDefectPrimitiveHistogramParameters*>(nullptr)));
    }

    // Adds up the buckets only. A histogram of a single value has no buckets, so this returns 0
    // for it although a sample was counted; the point shape's test looks at getPeak() for that
    // reason.
    static std::uint32_t total(const ZENTVQHistogram& histogram)
    {
        std::uint32_t sum = 0;
        for (std::uint32_t i = 0; i < histogram.getNumberOfBuckets(); ++i) {
            sum += histogram.getBucketValue(i);
        }
        return sum;
    }

    // Calls drawContent() directly with the whole surface as the rectangle, so no paint event is
    // needed and the pixels can be read as soon as this returns.
    static void draw(View& view)
    {
        ZENTRenderSurface* surface = view.getRenderSurface();
        view.drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    }
};

TEST_F(ZENTVQDefectPrimitiveHistogramControl, CountsEveryCellOfTheBoxWithinTheImage)
{
    struct Case {
        ZENTPoint2 from;
        ZENTPoint2 to;
        std::uint32_t count;
        std::int32_t minimum;
        std::int32_t maximum;
    };
    // Both corners belong to the box: (1, 1) to (2, 3) is 2 columns by 3 rows, 6 cells, from 1 +
    // 10 = 11 to 2 + 30 = 32. In the third case columns 6 to 11 and rows 4 to 9 shrink to 6 to 7
    // and 4 to 5, leaving 4 cells from 46 to 57.
    const Case cases[] = {
        { ZENTPoint2(1, 1), ZENTPoint2(2, 3), 6, 11, 32 }, // inside the image
        { ZENTPoint2(5, 3), ZENTPoint2(7, 5), 9, 35, 57 }, // on the last column and row
        { ZENTPoint2(6, 4), ZENTPoint2(11, 9), 4, 46, 57 }, // beyond them
        { ZENTPoint2(-2, -3), ZENTPoint2(1, 1), 4, 0, 11 }, // left of and above the image
    };
    // One view serves all cases, so each record must replace the counts of the one before; if they
    // added up, the second case would give 15 and not 9.
    View* view = addHistogramView<View>(smallView);
    const std::unique_ptr<ZENTImageScan> image = rampImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.getX() << "," << c.from.getY());
        const std::unique_ptr<TwoVertexShape> shape = box(c.from, c.to);
        suggest(*view, shape.get(), image.get());
        const ZENTVQHistogram histogram = view->getHistogram();
        EXPECT_EQ(total(histogram), c.count);
        EXPECT_EQ(histogram.getMinimum(), c.minimum);
        EXPECT_EQ(histogram.getMaximum(), c.maximum);
        // The maximum itself has to land in the last bucket. A bucket width rounded the wrong way
        // would push it past the end and leave this bucket empty.
        EXPECT_GE(histogram.getBucketValue(histogram.getNumberOfBuckets() - 1), 1u);
    }
}

TEST_F(ZENTVQDefectPrimitiveHistogramControl, NullPointerAndOtherSettingsLeaveTheHistogram)
{
    View* view = addHistogramView<View>(smallView);
    const std::unique_ptr<ZENTImageScan> image = rampImage(4);
    ZENTCScanParameter parameter;
    parameter.setGate(2);
    parameter.setMetric(1);
    image->setCScanParameter(parameter);
    const std::unique_ptr<TwoVertexShape> shape = box(ZENTPoint2(0, 0), ZENTPoint2(3, 2));
    suggest(*view, shape.get(), image.get()); // ends with the null pointer
    const ZENTVQHistogram before = view->getHistogram();
    // Columns 0 to 3 by rows 0 to 2 are 12 cells. They are still there after the null pointer that
    // suggest() sends last, so a null pointer does not mean "empty".
    EXPECT_EQ(total(before), 12u);
    EXPECT_EQ(view->getFractionBits(), 4);
    EXPECT_EQ(view->getCScanParameter().getGate(), 2);
    EXPECT_EQ(view->getCScanParameter().getMetric(), 1);

    view->accept(ZENTVQSetting(0, View::parametersSettingIndex + 1, 1, 5u));
    // The view's own index but an unsigned number as the value: it is expected to be ignored
    // without an exception.
    view->accept(ZENTVQSetting(0, View::parametersSettingIndex, 1, 5u)); // not a record
    const ZENTVQHistogram after = view->getHistogram();
    // Stops the test on a mismatch, because the loop below uses one count to index both
    // histograms.
    ASSERT_EQ(after.getNumberOfBuckets(), before.getNumberOfBuckets());
    for (std::uint32_t i = 0; i < after.getNumberOfBuckets(); ++i) {
        EXPECT_EQ(after.getBucketValue(i), before.getBucketValue(i));
    }
    EXPECT_EQ(after.getPeak(0, 0), before.getPeak(0, 0));
}

// The record the image-scan sphere sends when its shape was deleted.
TEST_F(ZENTVQDefectPrimitiveHistogramControl, ARecordWithoutAPrimitiveEmptiesTheHistogram)
{
    View* view = addHistogramView<View>(ZENTSize2(400, 150));
    const std::unique_ptr<ZENTImageScan> image = rampImage();
    const std::unique_ptr<TwoVertexShape> shape = box(ZENTPoint2(0, 0), ZENTPoint2(7, 5));
    suggest(*view, shape.get(), image.get());
    ASSERT_EQ(total(view->getHistogram()), 48u);
    // The view is 150 high, so 149 is its last row; the axis sits one row and one label height
    // above it. Bars are looked for at axisRow - 1, directly above the axis, where low bars show
    // as well as high ones.
    const std::int32_t axisRow = 149 - 1 - static_cast<std::int32_t>(view->getLabelFont()->getHeight());
    // Redraws on each call, so the same lambda measures the picture before and after the histogram
    // is emptied.
    const auto barColumns = [&] {
        draw(*view);
        const Picture picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
        int columns = 0;
        for (std::int32_t x = 2; x <= 397; ++x) {
            columns += rgb(picture.at(x, axisRow - 1)) == rgb(barColour) ? 1 : 0;
        }
        return columns;
    };
    // Shows that bars were there to begin with; without this the count of 0 at the end would prove
    // nothing.
    ASSERT_GT(barColumns(), 100);

    // The record itself exists and only its members are null. That empties the histogram, whereas
    // a null record pointer leaves it as it was.
    suggest(*view, nullptr, nullptr);
    const ZENTVQHistogram after = view->getHistogram();
    EXPECT_EQ(total(after), 0u);
    EXPECT_EQ(after.getPeak(0, 0), 0u);
    EXPECT_EQ(barColumns(), 0);
}

TEST_F(ZENTVQDefectPrimitiveHistogramControl, RelativeSamplesCountWithTheirSign)
{
    View* view = addHistogramView<View>(smallView);
    const std::unique_ptr<ZENTImageScan> image = rampImage();
    for (std::uint32_t y = 0; y < 6; ++y) {
        for (std::uint32_t x = 0; x < 8; ++x) {
            // Fills the whole image with markers first, so that the two samples set below are the
            // only real ones. A single marker counted by mistake would lift the maximum from 200
            // to nearly 2^31.
            image->setSample(x, y, emptySample + static_cast<std::int32_t>(x % 4)); // never counted
        }
    }
    image->setSample(2, 2, -300);
    image->setSample(3, 2, 200);
    const std::unique_ptr<TwoVertexShape> shape = box(ZENTPoint2(0, 0), ZENTPoint2(7, 5));
    suggest(*view, shape.get(), image.get());
    const ZENTVQHistogram histogram = view->getHistogram();
    EXPECT_EQ(histogram.getMinimum(), -300);
    EXPECT_EQ(histogram.getMaximum(), 200);
    // With fewer than two buckets, the first and the last would be the same one and the two checks
    // below could not tell -300 from 200.
    ASSERT_GE(histogram.getNumberOfBuckets(), 2u);
    EXPECT_EQ(histogram.getBucketValue(0), 1u);
    EXPECT_EQ(histogram.getBucketValue(histogram.getNumberOfBuckets() - 1), 1u);
    EXPECT_EQ(total(histogram), 2u);
}

TEST_F(ZENTVQDefectPrimitiveHistogramControl, PointShapeOverOneSampleDrawsTheCentredBar)
{
    View* view = addHistogramView<View>(smallView);
    const std::unique_ptr<ZENTImageScan> image = rampImage();
    // Before any parameters: background only.
    draw(*view);
    Picture picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
    // (2 + 258) / 2 = 130, the column where a histogram of a single value puts its bar.
    const std::int32_t centre = (plotLeft + plotRight) / 2;
    EXPECT_EQ(rgb(picture.at(centre, 10)), rgb(backgroundColour));

    ZENTVQPointDefectPrimitive point;
    point.allocatePoints();
    point.setHandlePoint(0, cell(4, 3, 64, 64));
    // The second handle lies over another cell of the image, yet only the cell of the first
    // handle, (4, 3), is counted: the peak is 1, and it falls to 0 once that one sample is empty.
    point.setHandlePoint(1, cell(6, 3));
    suggest(*view, &point, image.get());
    const ZENTVQHistogram histogram = view->getHistogram();
    EXPECT_EQ(histogram.getNumberOfBuckets(), 0u); // a single value
    // Neither a single value nor an empty histogram has any samples in buckets; the peak of 1
    // against 0 is what tells them apart.
    EXPECT_EQ(histogram.getPeak(0, 0), 1u);

    draw(*view);
    picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
    // The bar is three pixels wide, columns 129 to 131, with background at 128 and 132.
    for (std::int32_t x = centre - 1; x <= centre + 1; ++x) {
        EXPECT_EQ(rgb(picture.at(x, 10)), rgb(barColour)) << x;
    }
    EXPECT_EQ(rgb(picture.at(centre - 2, 10)), rgb(backgroundColour));
    EXPECT_EQ(rgb(picture.at(centre + 2, 10)), rgb(backgroundColour));

    // A point over an empty sample: nothing counted, background only.
    image->setSample(4, 3, emptySample);
    suggest(*view, &point, image.get());
    EXPECT_EQ(view->getHistogram().getPeak(0, 0), 0u);
    draw(*view);
    picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
    EXPECT_EQ(rgb(picture.at(centre, 10)), rgb(backgroundColour));
}

TEST_F(ZENTVQDefectPrimitiveHistogramControl, DrawsBarsOverThePrimitivesValueRange)
{
    View* view = addHistogramView<View>(ZENTSize2(400, 150));
    const std::unique_ptr<ZENTImageScan> image = rampImage();
    const std::unique_ptr<TwoVertexShape> shape = box(ZENTPoint2(0, 0), ZENTPoint2(7, 5));
    suggest(*view, shape.get(), image.get());
    draw(*view);
    const Picture picture = WinVQRenderTest::readPixels(*view->getRenderSurface());
    const std::int32_t axisRow = 149 - 1 - static_cast<std::int32_t>(view->getLabelFont()->getHeight());
    // Every value from 0 to 57 is counted once or not at all: the bars
    // spread over the whole plot, from its first columns to its last.
    int barColumns = 0;
    for (std::int32_t x = 2; x <= 397; ++x) {
        barColumns += rgb(picture.at(x, axisRow - 1)) == rgb(barColour) ? 1 : 0;
    }
    // The bound is loose on purpose: the plot has 396 columns, but only 48 of the 58 values from 0
    // to 57 occur, and the gaps between them stay without bars.
    EXPECT_GT(barColumns, 100);
    // Columns 4 and 396 lie just inside the plot's ends, 2 and 397, so the smallest and greatest
    // values must reach the edges of the plot.
    EXPECT_EQ(rgb(picture.at(4, axisRow - 1)), rgb(barColour)); // the value 0
    EXPECT_EQ(rgb(picture.at(396, axisRow - 1)), rgb(barColour)); // the value 57
    EXPECT_EQ(rgb(picture.at(200, 0)), rgb(backgroundColour));
}

TEST_F(ZENTVQDefectPrimitiveHistogramControl, DestroyedWithTheViewStillCreated)
{
    View* view = addHistogramView<View>(smallView);
    EXPECT_EQ(::ZENTVQHistogramControl::getStopwatchUseCount(), 1u);
    // removeChild() deletes the view, so the fixture's list has to drop the pointer first or it
    // would be left dangling for the tear-down.
    std::erase(m_histogramViews, view);
    m_root->removeChild(view); // deletes it, still created
    // The stopwatch is shared by the class and counted by its users. The view was the only one, so
    // deleting it without an explicit destroy must also give the stopwatch back.
    EXPECT_EQ(::ZENTVQHistogramControl::getStopwatch(), nullptr);
}

} // namespace

} // namespace WINVQ_TEST_FILE
