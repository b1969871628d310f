// The colour-mapped view's histogram view: what it draws of the linked
// view (the histogram over the colour-map state's window, the colour bar
// under it) and when it draws nothing.
#include "ColourMappedViewTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTVQColourMappedScanHistogramControl.h"

namespace WINVQ_TEST_FILE {

using namespace WinVQViewsTest;
using Context = ZENTVQHistogramControl::PlotContext;

namespace {

constexpr std::int32_t percent = 20;
constexpr std::int32_t activeIndex = 68014;
constexpr std::int32_t colourMapBlock = 68062;
const ZENTSize2 histogramSize(300, 150);

class ZENTVQColourMappedScanHistogramControl : public ColourMappedViewFixture {
protected:
    void SetUp() override
    {
        ColourMappedViewFixture::SetUp();
        m_histogramView = addHistogramView<::ZENTVQColourMappedScanHistogramControl>(histogramSize);
        m_histogramView->setIsFrozen(false);
        m_view = makeView();
        // Samples 0 to 2047, more of them towards the top.
        for (std::int32_t value = 0; value < 2048; value += 4) {
            for (std::int32_t n = 0; n <= value / 512; ++n) {
                m_view->m_samples.push_back(value);
            }
        }
        storeScheme(amplitudeBlock, greyMap);
        storeThresholds(amplitudeBlock, percent, 0.0, 100.0);
        m_view->rebuildColourLUT();
        // The colour map being edited: block 5 of the colour-map state,
        // 0 % to 100 % at zoom 1.
        m_rig->store(ZENTVQSetting(instance, activeIndex, 1, std::uint32_t(5)));
        m_rig->store(ZENTVQSetting(instance, colourMapBlock + 30 + 1, percent, 0.0));
        m_rig->store(ZENTVQSetting(instance, colourMapBlock + 30 + 2, percent, 100.0));
        m_rig->store(ZENTVQSetting(instance, colourMapBlock + 30 + 3, 18, 1.0));
    }

    void drawHistogram() { drawControl(*m_histogramView); }

    bool untouched() const
    {
        const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*m_histogramView->getRenderSurface());
        return std::all_of(
            picture.pixels.begin(), picture.pixels.end(), [](std::uint32_t pixel) { return rgb(pixel) == rgb(red); });
    }

    ::ZENTVQColourMappedScanHistogramControl* m_histogramView = nullptr;
    TestColourMappedView* m_view = nullptr;
};

TEST_F(ZENTVQColourMappedScanHistogramControl, ItDrawsTheHistogramOverTheLinkedViewsColourBar)
{
    m_histogramView->setColourMappedScanControl(m_view);
    drawHistogram();
    EXPECT_EQ(m_view->m_histogramUpdates, 1);
    EXPECT_TRUE(m_view->m_updatedUnderMutexes);

    const outside::bmp::Image image = saveAndReadControl(*m_histogramView, "colour-mapped-histogram.bmp");
    ASSERT_EQ(image.width, histogramSize.getdX());
    // The plot the view laid out, worked out again from the same inputs.
    Context context;
    m_histogramView->setPlotMargins(context, 2, 2, 0, 0);
    m_histogramView->setScale(context, m_view->updateHistogram(), 0.0f, 100.0f, 1.0f, 11, 0);
    const auto fontHeight = static_cast<std::int32_t>(m_histogramView->getLabelFont()->getHeight());
    const std::int32_t labelRow = context.bottom - 1 - fontHeight;
    const std::int32_t scaleRow = labelRow - fontHeight;
    const std::int32_t barRow = (scaleRow + labelRow) / 2;
    ASSERT_EQ(context.plotLeft, 2);
    ASSERT_EQ(context.plotRight, histogramSize.getdX() - 3);

    const ZENTVQBoundedColourLUT* table = m_view->getColourLUT();
    for (std::int32_t x : { context.plotLeft, (context.plotLeft + context.plotRight) / 2, context.plotRight }) {
        SCOPED_TRACE(x);
        const std::int64_t value = context.viewMinimum
            + (std::int64_t(x - context.plotLeft) * context.viewSpan) / (context.plotRight - context.plotLeft);
        EXPECT_EQ(rgb(image.at(x, barRow)), rgb(table->getColourForValue(std::int32_t(value))));
    }
    // The bar runs dark to light; above it stand the histogram's bars, in
    // the highlight colour's background where the table's range lies.
    EXPECT_LT(image.at(context.plotLeft + 3, barRow) & 0xFFu, image.at(context.plotRight - 3, barRow) & 0xFFu);
    int barPixels = 0;
    int highlightPixels = 0;
    for (std::int32_t y = 0; y < scaleRow; ++y) {
        barPixels += rgb(image.at(context.plotRight - 10, y)) == rgb(barColour) ? 1 : 0;
        highlightPixels += rgb(image.at(context.plotRight - 10, y)) == rgb(highlightColour) ? 1 : 0;
    }
    EXPECT_GT(barPixels, 0);
    EXPECT_GT(highlightPixels, 0);
}

TEST_F(ZENTVQColourMappedScanHistogramControl, ItDrawsNothingWhileFrozenLockedOrUnlinked)
{
    drawHistogram(); // not linked
    EXPECT_TRUE(untouched());

    m_histogramView->setColourMappedScanControl(m_view);
    m_histogramView->setIsFrozen(true);
    drawHistogram();
    m_histogramView->setIsFrozen(false);
    {
        ZENTVQControlRR::Lock lock;
        drawHistogram();
    }
    EXPECT_TRUE(untouched());
    EXPECT_EQ(m_view->m_histogramUpdates, 0);

    // A view without mutexes is not asked; one without data gives no
    // histogram to draw.
    TestColourMappedView* unguarded = makeView(false);
    unguarded->m_samples = m_view->m_samples;
    m_histogramView->setColourMappedScanControl(unguarded);
    drawHistogram();
    EXPECT_EQ(unguarded->m_histogramUpdates, 0);
    m_histogramView->setColourMappedScanControl(m_view);
    m_view->m_samples.clear();
    drawHistogram();
    EXPECT_EQ(m_view->m_histogramUpdates, 1);
    EXPECT_TRUE(untouched());
}

TEST_F(ZENTVQColourMappedScanHistogramControl, AnInstanceWithoutItsWindowSettingsSkipsTheFrame)
{
    m_histogramView->setColourMappedScanControl(m_view);
    // Block 99, one past the last (the active index's limit allows it): the
    // frame is skipped rather than drawn from the settings that follow.
    m_rig->store(ZENTVQSetting(instance, activeIndex, 1, std::uint32_t(99)));
    drawHistogram();
    EXPECT_TRUE(untouched());
    EXPECT_EQ(m_view->m_histogramUpdates, 1);
    // An instance without a colour-map state has no window either.
    m_view->setState(nullptr);
    drawHistogram();
    EXPECT_TRUE(untouched());
}

} // namespace

} // namespace WINVQ_TEST_FILE
