// The linked histogram view: the colour bar of the linked view's table and
// the highlighted buckets between the table's bounds.
#include "ColourMappedViewTestSupport.h"

#include "ZENTVQCMSCLinkedHistogramControl.h"

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;
using Context = ZENTVQHistogramControl::PlotContext;

namespace {

constexpr std::int32_t percent = 20;

class ZENTVQCMSCLinkedHistogramControl : public ColourMappedViewFixture {
protected:
    void SetUp() override
    {
        ColourMappedViewFixture::SetUp();
        m_linked = addHistogramView<::ZENTVQCMSCLinkedHistogramControl>(ZENTSize2(120, 80));
        m_view = makeView();
        // The grey map over 0 % to 100 % at 11 fraction bits: 0 to 2049.
        storeScheme(amplitudeBlock, greyMap);
        storeThresholds(amplitudeBlock, percent, 0.0, 100.0);
    }

    // A plot from column 2 to 102 over the values 0 to 2048 of a histogram of
    // 256 buckets from 0, at zoom 1.0, drawn into the recorder.
    Context plot()
    {
        Context context;
        context.plotLeft = 2;
        context.plotRight = 102;
        context.viewMinimum = 0;
        context.viewSpan = 2048;
        context.zoom = 1.0f;
        context.histogram = &m_histogram;
        context.renderer = &m_recorder;
        return context;
    }

    ::ZENTVQCMSCLinkedHistogramControl* m_linked = nullptr;
    TestColourMappedView* m_view = nullptr;
    ZENTVQHistogram m_histogram = byteHistogram();
    RecordingRenderer m_recorder;
};

TEST_F(ZENTVQCMSCLinkedHistogramControl, EachColumnOfTheColourBarShowsTheColourOfItsValue)
{
    m_linked->setColourMappedScanControl(m_view);
    m_view->rebuildColourLUT();
    const ZENTVQBoundedColourLUT* table = m_view->getColourLUT();
    ASSERT_NE(table, nullptr);
    Context context = plot();
    m_linked->drawColourBar(context, 10, 20);

    ASSERT_EQ(m_recorder.lines.size(), 101u);
    // Column 52 is half-way: value 1024; the ends show the origin and
    // origin + span.
    for (const auto& [x, value] : { std::pair { 2, 0 }, std::pair { 52, 1024 }, std::pair { 102, 2048 } }) {
        SCOPED_TRACE(x);
        const RecordingRenderer::Line& line = m_recorder.lines[std::size_t(x - 2)];
        EXPECT_EQ(line.from, ZENTPoint2(x, 10));
        EXPECT_EQ(line.to, ZENTPoint2(x, 20));
        EXPECT_EQ(line.colour, table->getColourForValue(value));
    }
    EXPECT_NE(m_recorder.lines[2].colour, m_recorder.lines[98].colour);
}

TEST_F(ZENTVQCMSCLinkedHistogramControl, WithoutALinkedViewOrTableThereIsNoBarAndNoHighlight)
{
    Context context = plot();
    EXPECT_EQ(m_linked->getColourMappedScanControl(), nullptr);
    m_linked->drawColourBar(context, 10, 20);
    EXPECT_EQ(m_linked->getLowThresholdBucket(context), 1);
    EXPECT_EQ(m_linked->getHighThresholdBucket(context), 0);

    m_linked->setColourMappedScanControl(m_view); // no table yet
    m_linked->drawColourBar(context, 10, 20);
    EXPECT_TRUE(m_recorder.lines.empty());
    EXPECT_EQ(m_linked->getHighlightStartBucket(context), 1);
    EXPECT_EQ(m_linked->getHighlightEndBucket(context), 0);
}

TEST_F(ZENTVQCMSCLinkedHistogramControl, TheThresholdBucketsAreTheTablesBoundsInBuckets)
{
    m_linked->setColourMappedScanControl(m_view);
    m_view->rebuildColourLUT();
    ZENTVQBoundedColourLUT* table = m_view->getColourLUT();
    table->setLowerBound(512);
    table->setUpperBound(1536);
    Context context = plot();
    // 256 buckets over a span of 2048: an eighth of a bucket per value.
    EXPECT_EQ(m_linked->getBucketsPerValue(context), 0.125L);
    EXPECT_EQ(m_linked->getLowThresholdBucket(context), 64);
    EXPECT_EQ(m_linked->getHighThresholdBucket(context), 192);
    EXPECT_EQ(m_linked->getHighlightStartBucket(context), 64);
    EXPECT_EQ(m_linked->getHighlightEndBucket(context), 192);

    context.zoom = 2.0f;
    EXPECT_EQ(m_linked->getLowThresholdBucket(context), 32);
    // An empty span has no buckets per value.
    context.viewSpan = 0;
    EXPECT_EQ(m_linked->getBucketsPerValue(context), 0.0L);
    EXPECT_EQ(m_linked->getLowThresholdBucket(context), 0);
}

} // namespace

} // namespace WINVQ_TEST_FILE
