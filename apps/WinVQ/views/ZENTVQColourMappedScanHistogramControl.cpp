/*
 * Draws the linked view's samples as a histogram under the colour-map window being edited.
 * drawContent runs the checks, takes the linked view's frame lock, has that view refill its
 * histogram and passes it to drawPlot. drawPlot gets the value window through readWindow and the
 * sample format from the view, then lays the plot out upwards from the bottom edge. The histogram
 * belongs to the linked view, so it is used only while the frame lock is held.
 */
#include "ZENTVQColourMappedScanHistogramControl.h"

#include "ZENTBitmapFont.h"
#include "ZENTCScanParameter.h"
#include "ZENTException.h"
#include "ZENTRenderTarget.h"
#include "ZENTVQColourMapSettings.h"
#include "ZENTVQColourMappedScanControl.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"
#include "ZENTVQValue.h"

namespace {

constexpr std::int32_t plotMargin = 2;
constexpr std::int32_t settingsPerBlock = 6;
constexpr std::int32_t offsetLowThreshold = 1;
constexpr std::int32_t offsetHighThreshold = 2;
constexpr std::int32_t offsetZoom = 3;
// Read as mediated while a mediation runs.
constexpr bool useTemporary = true;

} // namespace

ZENTVQColourMappedScanHistogramControl::ZENTVQColourMappedScanHistogramControl() = default;

ZENTVQColourMappedScanHistogramControl::~ZENTVQColourMappedScanHistogramControl()
{
    // The render thread must be done with the view before it goes.
    if (getIsCreated()) {
        setIsFrozen(true);
        destroy();
    }
}

bool ZENTVQColourMappedScanHistogramControl::readWindow(std::int32_t instance, float& low, float& high, float& zoom)
{
    const ZENTVQSetting context(instance);
    // Tested before findState, whose result is dereferenced without a check of its own. Instance 0
    // counts as having no colour-map state.
    if (instance == 0 || !context.hasState(activeIndexSetting)) {
        return false;
    }
    const ZENTVQState* state = context.findState(activeIndexSetting);
    ZENTVQValue value;
    state->getValue(value, activeIndexSetting, useTemporary);
    // The active index's limit is one above the last block.
    const std::uint32_t active = value.getUnsignedLong();
    if (active >= std::uint32_t(ZENTVQColourMapSettings::optionSetCount)) {
        return false;
    }
    // Active block 2 starts at 68062 + 6 x 2 = 68074, so its low threshold is 68075, its high
    // threshold 68076 and its zoom 68077.
    const std::int32_t block = firstColourMapBlockSetting + settingsPerBlock * static_cast<std::int32_t>(active);
    state->getValue(value, block + offsetLowThreshold, useTemporary);
    low = static_cast<float>(value.getDouble());
    state->getValue(value, block + offsetHighThreshold, useTemporary);
    high = static_cast<float>(value.getDouble());
    state->getValue(value, block + offsetZoom, useTemporary);
    zoom = static_cast<float>(value.getDouble());
    return true;
}

void ZENTVQColourMappedScanHistogramControl::drawContent(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    (void)area;
    (void)surface;
    ZENTVQColourMappedScanControl* view = getColourMappedScanControl();
    // The label font is tested here because drawPlot takes its height without asking again.
    if (getIsFrozen() || ZENTControlRR::getIsArbitratorLocked() || view == nullptr || getLabelFont() == nullptr) {
        return;
    }
    if (view->getFirstMutex() == nullptr && view->getSecondMutex() == nullptr) {
        return;
    }
    // A frame that cannot be drawn (a mutex that does not come, a setting
    // the instance lacks) is skipped; the last picture stays.
    try {
        ZENTVQScanControl::FrameLock frame(*view);
        if (!frame.getIsHeld()) {
            return;
        }
        // Refilled under the view's mutexes, so the view's data cannot
        // change while it is counted.
        if (ZENTVQHistogram* histogram = view->updateHistogram()) {
            drawPlot(histogram);
        }
    } catch (ZENTException* exception) {
        // Exceptions are thrown as pointers, so the handler has to free them. The frame lock is
        // already released by then, since it lives inside the try block.
        delete exception;
    }
}

void ZENTVQColourMappedScanHistogramControl::drawPlot(ZENTVQHistogram* histogram)
{
    ZENTVQColourMappedScanControl& view = *getColourMappedScanControl();
    const ZENTVQState* state = view.getState();
    float low = 0.0f;
    float high = 0.0f;
    float zoom = 1.0f;
    // Leaving here, before the drawing pass is opened, keeps the surface untouched when there is
    // no window to show.
    if (state == nullptr || !readWindow(state->getInstanceSphereIndex(), low, high, zoom)) {
        return;
    }
    const std::int32_t fractionBits = view.getSampleBitDepth();
    const std::int32_t metric = view.getColourMapParameter().getMetric();

    PlotContext context;
    ZENTRenderer* renderer = nullptr;
    ZENTRenderTarget::Drawing drawing(this, renderer);
    context.renderer = renderer;
    setPlotMargins(context, plotMargin, plotMargin, 0, 0);
    const auto fontHeight = static_cast<std::int32_t>(getLabelFont()->getHeight());
    // The rows stack upwards: with bottom 100 and a font 12 high, the labels start at row 87 and
    // the colour bar at row 75, which leaves rows 0 to 75 for the bars.
    const std::int32_t labelRow = context.bottom - 1 - fontHeight;
    const std::int32_t scaleRow = labelRow - fontHeight;
    setScale(context, histogram, low, high, zoom, fractionBits, metric);
    drawColourBar(context, scaleRow, labelRow);
    drawBars(context, 0, scaleRow);
    drawAxis(context, labelRow);
    drawMouseReadout(context, context.plotLeft, context.plotRight);
}
