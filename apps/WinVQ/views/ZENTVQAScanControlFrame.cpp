// The A-scan view's frame: graticule, extrema envelope, waveform, overlays,
// gradient TCG curve, trigger-offset arrow and amplitude axis (the gate
// readouts are in ZENTVQAScanControlReadouts.cpp).

#include "ZENTVQAScanControl.h"

#include "ZENTAScanDataSource.h"
#include "ZENTBitmapFont.h"
#include "ZENTCriticalSection.h"
#include "ZENTGate.h"
#include "ZENTRect2.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderWarning.h"
#include "ZENTRenderer.h"
#include "ZENTSleeper.h"
#include "ZENTVQGates.h"
#include "ZENTVQScanViewport.h"

#include <algorithm>
#include <cmath>

namespace {

// Ends a drawing pass begun on the view's renderer, also when a step throws.
class Pass {
public:
    // If begin throws, the object is not constructed and its destructor does not run, so end is
    // called just for a pass that really began.
    Pass(ZENTRenderer& renderer, ZENTRenderTarget& target)
        : m_renderer(renderer)
    {
        m_renderer.begin(&target);
    }
    ~Pass()
    {
        // Destructors are implicitly noexcept: an exception leaving this one would end the
        // program, so a failing end becomes a logged warning.
        try {
            m_renderer.end();
        } catch (ZENTException* e) {
            zentLogWarningAndDelete(e);
        }
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

private:
    ZENTRenderer& m_renderer;
};

} // namespace

// The clamp comes before the cast because converting a double beyond the int32 range is undefined:
// 1.0e12 gives 2000000000, -12.9 gives -12.
std::int32_t ZENTVQAScanControl::truncated(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp(value, -2.0e9, 2.0e9));
}

// Picks one of the two sample mapping records; a null surface counts as the first adapter.
std::uint32_t ZENTVQAScanControl::getMappingIndex(const ZENTRenderSurface* surface)
{
    return surface != nullptr && surface->getIsOnSecondAdapter() ? 1u : 0u;
}

void ZENTVQAScanControl::drawOverlay(const ZENTPaintEvent& e, const ZENTRect2& area, ZENTRenderSurface* surface)
{
    if (getIsFrozen() || ZENTControlRR::getIsArbitratorLocked() || getDisplayMode() != displayModeData) {
        return;
    }
    ZENTControlRR::drawOverlay(e, area, surface);
}

// Builds the frame in two passes. The settings and the plot rectangle are fixed first, then
// drawFrame draws the trace and its overlays, and drawAmplitudeAxis erases margins and adds
// rulers, labels and ticks. The second pass can begin because the first has ended when drawFrame
// returns, even after a failure.
void ZENTVQAScanControl::drawContent(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    if (getIsFrozen() || ZENTControlRR::getIsArbitratorLocked() || surface == nullptr) {
        return;
    }
    ZENTVQScanControl::drawContent(area, surface);
    if (getDisplayMode() != displayModeData) {
        if (m_sleeper) {
            m_sleeper->sleep(1);
        }
        return;
    }
    if (m_aScanSource == nullptr || m_renderer == nullptr) {
        surface->clear();
        return;
    }
    // drawExportSurface takes these two locks in the same order and calls this method while
    // holding them, so the order must stay the same and both must admit a thread that already
    // holds them.
    ZENTCriticalSectionLock drawLock(m_drawLock.get());
    DataLock dataLock(*this, -1);

    Frame frame;
    frame.renderer = m_renderer.get();
    frame.area = area;
    frame.adapter = getMappingIndex(surface);
    readFrameSettings(frame.settings);
    // Kept in a member because drawWaveform and drawFrame consult it, and getIsLockedToTrigger
    // reports it after the frame.
    m_lockedToTrigger = frame.settings.lockToTrigger;

    SampleMapping& mapping = m_sampleMappings[frame.adapter];
    mapping.screenOrigin
        = ZENTPoint2(area.getPoint().getX() + getLeftMargin(), area.getPoint().getY() + getVerticalMargin());
    // With an area of 800 x 600, side margins of 50 and 10 and a vertical margin of 20, the plot
    // is 740 x 560.
    mapping.screenSize = ZENTSize2(
        area.getSize().getdX() - getLeftMargin() - getRightMargin(), area.getSize().getdY() - 2 * getVerticalMargin());
    mapping.logicalOrigin = ZENTPoint2(0, 0);
    mapping.logicalSize = ZENTSize2(static_cast<std::int32_t>(frame.settings.range), 100);

    frame.x0 = mapping.screenOrigin.getX();
    frame.y0 = mapping.screenOrigin.getY();
    // An area smaller than its margins gives a negative size; the frame works with 0 instead,
    // while the mapping record keeps the computed value.
    frame.w = std::max(mapping.screenSize.getdX(), 0);
    frame.h = std::max(mapping.screenSize.getdY(), 0);
    // The span is the number of rows for full scale and the base is the row of value 0. With RF
    // data zero lies in the middle, so positive and negative values get half the height each. A
    // sample of 1024 with a span of 200 is 1024 x 200 x 32 >> 16 = 100 rows from the base.
    frame.span = frame.settings.rf ? (frame.h >> 1) : frame.h;
    frame.base = frame.settings.rf ? frame.y0 + frame.h / 2 : frame.y0 + frame.h;
    // At least 1, since the trigger-offset arrow divides by it.
    frame.logicalWidth = std::max<std::uint32_t>(frame.settings.range, 1);

    surface->fillRectangle(area.getPoint(), area.getSize(), 0xFF000000u);
    drawFrame(frame, surface);
    drawAmplitudeAxis(frame, surface);
}

void ZENTVQAScanControl::readFrameSettings(FrameSettings& settings)
{
    settings.extrema = readLong(extremaSetting, 0) != 0;
    // Needs the extrema flag read just before. With the envelope shown the waveform is not
    // shifted; drawExtremaEnvelope reads the lock setting itself for its own records.
    settings.lockToTrigger
        = readLong(lockToTriggerSetting, 0) != 0 && readLong(bScanApplicationStateSetting, 0) == 1 && !settings.extrema;
    m_aScanIndex = static_cast<std::uint32_t>(readLong(aScanIndexSetting, 0));
    // Negative values are raised to 0 before the cast to unsigned, and a fraction is dropped: 3.7
    // selects index 3.
    m_bScanIndex = static_cast<std::uint32_t>(std::max(readDouble(sharedBScanIndexSetting, 44, 0.0), 0.0));
    settings.rf = readLong(rectificationSetting, 0) == 2;
    const double range = readDouble(rangeSetting, 6, 1.0);
    // The comparison is also false for NaN, which therefore gives 1. The upper limit of 4.0e9
    // still fits an unsigned 32-bit value; 2500.7 becomes 2500 and 0.4 becomes 1.
    settings.range = range >= 1.0 ? static_cast<std::uint32_t>(std::min(range, 4.0e9)) : 1u;
    settings.gain = readDouble(gainSetting, 10, 0.0);
    // The TCG and C-scan settings are read only where the instance has
    // their states; absent, there is no gradient curve, no trigger point
    // and no running C-scan.
    if (hasSetting(tcgActiveStateSetting)) {
        settings.tcgActiveState = static_cast<std::int32_t>(readLong(tcgActiveStateSetting, -1));
        settings.tcgTriggerPoint = readLong(tcgTriggerPointSetting, 0) != 0;
        settings.logGradient = readDouble(tcgLogGradientSetting, 12, 0.0);
    }
    // State 0 is the gradient curve and 1 the custom points. The default of -1 keeps an instance
    // without TCG settings from being taken for state 0.
    settings.gradientTCG = settings.tcgActiveState == 0;
    settings.cScanRunning = hasSetting(cScanStateSetting) && readLong(cScanStateSetting, 0) != 0;
}

// The order matters: drawWaveform fetches the A-scan, fills in the gates' scheme through its
// source and sets the trigger offset, which the overlays, the TCG curve, the readouts and the
// arrow then use. The envelope goes first so that the waveform lies on top of it.
void ZENTVQAScanControl::drawFrame(Frame& frame, ZENTRenderSurface* surface)
{
    // What was drawn before a failure stays; the amplitude axis follows.
    try {
        m_target.setRenderSurface(surface);
        Pass pass(*frame.renderer, m_target);
        drawGraticule(frame);
        if (frame.settings.extrema) {
            drawExtremaEnvelope(frame);
        }
        drawWaveform(frame);
        // Also protects the divisions by the number of samples in drawOverlays and
        // drawLogTCGCurve.
        if (m_aScan.getNumberOfSamples() != 0) {
            drawOverlays(frame);
            if (frame.settings.gradientTCG) {
                drawLogTCGCurve(frame);
            }
            drawGateReadouts(frame);
            if (m_lockedToTrigger) {
                drawTriggerOffsetArrow(frame);
            }
        }
    } catch (ZENTException* e) {
        // Exceptions are thrown as pointers, so the handler that ends one must delete it.
        // Unwinding has already destroyed the Pass, so the renderer is out of its pass here.
        delete e;
    }
}

// Without a table the line is plain white; with one, the table's centre colour goes along with it.
void ZENTVQAScanControl::drawSegment(Frame& frame, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
    ZENTGaussianColourLUT* table, std::int32_t halfWidth, const ZENTRect2* clip)
{
    const std::uint32_t colour = table != nullptr ? table->getCentreColour() : 0xFFFFFFFFu;
    frame.renderer->drawLine(ZENTPoint2(x1, y1), ZENTPoint2(x2, y2), colour, table, nullptr, halfWidth, clip);
}

void ZENTVQAScanControl::drawGraticule(Frame& frame)
{
    const bool rf = readLong(rectificationSetting, 0) == 2;
    const auto w = static_cast<std::uint32_t>(frame.w);
    const auto span = static_cast<std::uint32_t>(rf ? (frame.h >> 1) : frame.h);
    const std::int32_t reference = rf ? frame.y0 + frame.h / 2 : frame.y0;
    ZENTRenderer& renderer = *frame.renderer;
    for (std::uint32_t i = 0; i <= 5; ++i) {
        // Multiplying before dividing spreads the rounding: a span of 203 gives offsets 0, 40, 81,
        // 121, 162 and 203, so the last line meets the edge. Dividing first would stop at 200.
        const auto offset = static_cast<std::int32_t>((i * span) / 5);
        renderer.drawLine(ZENTPoint2(frame.x0, reference + offset), ZENTPoint2(frame.x0 + frame.w, reference + offset),
            graticuleColour, nullptr, nullptr, 0, nullptr);
        // RF data mirrors the lines about the middle, 11 in total; i = 0 is left out here because
        // the middle line is already drawn.
        if (rf && i >= 1) {
            renderer.drawLine(ZENTPoint2(frame.x0, reference - offset),
                ZENTPoint2(frame.x0 + frame.w, reference - offset), graticuleColour, nullptr, nullptr, 0, nullptr);
        }
    }
    const std::uint32_t n = rf ? 10 : 5;
    for (std::uint32_t i = 0; i <= n; ++i) {
        const std::int32_t x = frame.x0 + static_cast<std::int32_t>((w * i) / n);
        renderer.drawLine(
            ZENTPoint2(x, frame.y0), ZENTPoint2(x, frame.y0 + frame.h), graticuleColour, nullptr, nullptr, 0, nullptr);
    }
}

void ZENTVQAScanControl::drawWaveform(Frame& frame)
{
    beginCaptureTiming();
    std::int32_t trigger = 0;
    std::int32_t reference = 0;
    try {
        // Without the lock both pointers are null, so trigger and reference stay 0 and so does the
        // offset. A failed fetch returns early and leaves the previous trigger offset in place.
        m_aScanSource->getAScan(m_clientHandle, m_bScanIndex, m_aScanIndex, &m_aScan, m_gates.get(),
            m_lockedToTrigger ? &trigger : nullptr, m_lockedToTrigger ? &reference : nullptr);
    } catch (ZENTException* e) {
        delete e;
        endCaptureTiming();
        return;
    }
    endCaptureTiming();
    beginRenderTiming();
    const std::uint32_t n = m_aScan.getNumberOfSamples();
    if (n == 0) {
        return;
    }
    // Sample i + offset is shown at position i. With the trigger at 620 and the reference at 500
    // the offset is 120, which puts sample 620 at position 500.
    m_triggerOffset = trigger - reference;
    ZENTGaussianColourLUT& table = frame.settings.extrema ? m_extremaWaveformTable : m_waveformTable;
    const TracePlace place { frame.x0, static_cast<std::uint32_t>(frame.w), frame.base, frame.span };
    drawTrace(*frame.renderer, place, m_aScan.getSamples16(), n, m_triggerOffset, table, m_columns);
    endRenderTiming();
    drawDebugOverlay(*frame.renderer);
}

// Seeds the minimum and the maximum with A-scan 0, widens both by the A-scans of the B-scan in
// turn and draws the result. That is one fetch per A-scan plus two in each frame: 102 for a B-scan
// of 100.
void ZENTVQAScanControl::drawExtremaEnvelope(Frame& frame)
{
    if (frame.settings.cScanRunning) {
        return;
    }
    std::uint32_t numberOfAScans = 0;
    m_aScanSource->getAScanCounts(nullptr, &numberOfAScans);
    // Read directly, because the frame's lockToTrigger is false whenever the extrema are shown.
    const bool locked = readLong(lockToTriggerSetting, 0) != 0;
    // Returns the record's own trigger offset; the samples are not moved, so the offset must be
    // handed on to widenExtrema. The gates argument is null, so these extra fetches are given no
    // gating scheme to work on.
    auto fetch = [this, locked](std::uint32_t index, ZENTAScan& record) {
        std::int32_t trigger = 0;
        std::int32_t reference = 0;
        m_aScanSource->getAScan(m_clientHandle, m_bScanIndex, index, &record, nullptr, locked ? &trigger : nullptr,
            locked ? &reference : nullptr);
        return trigger - reference;
    };
    const std::int64_t minimumOffset = fetch(0, m_minimumAScan);
    const std::int64_t maximumOffset = fetch(0, m_maximumAScan);
    const std::uint32_t n = m_minimumAScan.getNumberOfSamples();
    // Both records are used up to n samples, and the two fetches need not return the same length.
    if (n == 0 || m_maximumAScan.getNumberOfSamples() < n) {
        return;
    }
    std::int16_t* minimum = m_minimumAScan.getSamples16();
    std::int16_t* maximum = m_maximumAScan.getSamples16();
    for (std::uint32_t c = 0; c < numberOfAScans; ++c) {
        const std::int64_t offset = fetch(c, m_currentAScan);
        widenExtrema(m_currentAScan.getSamples16(), m_currentAScan.getNumberOfSamples(), offset, minimum, minimumOffset,
            maximum, maximumOffset, n);
    }
    // The envelope's rows count up from the bottom of the context.
    const std::int32_t reference = frame.settings.rf ? frame.y0 + frame.h / 2 : frame.y0;
    // With an area of 600 rows from row 0 and a vertical margin of 20, bottom is 599. Zero then
    // falls on row 579 for rectified data and on 299 for RF, one row above the waveform's base.
    const std::int32_t bottom = frame.area.getPoint().getY() + frame.area.getSize().getdY() - 1;
    drawEnvelope(*frame.renderer, minimum, maximum, n, frame.x0, static_cast<std::uint32_t>(frame.w),
        bottom - reference, frame.span);
}

bool ZENTVQAScanControl::getInterfaceGateStart(std::int32_t& start) const
{
    ZENTGate* gate = nullptr;
    if (!m_gates || !m_gates->getGate(0, gate) || gate == nullptr || !gate->getDepthFound()) {
        return false;
    }
    const std::int32_t position = gate->getDetectedPosition();
    // Position 300 with an offset of 120 gives 180; position 100 gives 0. When the method returns
    // false, start is left untouched, so callers supply their own fallback.
    start = position > m_triggerOffset ? position - m_triggerOffset : 0;
    return true;
}

void ZENTVQAScanControl::drawOverlays(Frame& frame)
{
    const bool rf = frame.settings.rf;
    const ZENTRect2 clip(frame.area.getPoint(), frame.area.getSize());
    const ZENTRect2 logical(ZENTPoint2(0, 0), ZENTSize2(objectSpace, objectSpace));
    const ZENTRect2 screen(ZENTPoint2(frame.x0, frame.y0), ZENTSize2(frame.w, frame.h));
    // For RF the object space of 4096 is squeezed into the half from the middle row on, so that it
    // spans zero to full scale. Taking h - h / 2 keeps the odd row: a height of 401 leaves 201.
    const ZENTRect2 overlayScreen = rf
        ? ZENTRect2(ZENTPoint2(frame.x0, frame.y0 + frame.h / 2), ZENTSize2(frame.w, frame.h - frame.h / 2))
        : screen;
    const ZENTRenderMapping overlay(overlayScreen, logical, clip);
    const ZENTRenderMapping area(screen, logical, clip);
    if (m_renderObjectArbitrator != nullptr) {
        m_renderObjectArbitrator->setMappings(overlay, area, frame.adapter);
        ZENTVQAScanRenderObjectMouseArbitrator::GatePositions positions;
        for (std::int32_t g = 0; g < numberOfGates; ++g) {
            ZENTGate* gate = nullptr;
            if (!m_gates->getGate(g, gate) || gate == nullptr || !gate->getIsValid()) {
                continue;
            }
            // The arrays are packed, so k is not the gate's number: with gates 0 and 3 valid,
            // count is 2 and indices starts with 0, 3.
            const std::uint32_t k = positions.count++;
            positions.indices[k] = g;
            const ZENTGate* trigger = gate->getTriggerGate();
            positions.triggers[k] = trigger != nullptr ? trigger->getDetectedPosition() : 0;
            const ZENTGate* end = gate->getEndByGate();
            // An ending gate without a detected position (0) stands in with its window's start:
            // 900 detected gives 900, nothing detected with a window from 850 gives 850.
            positions.ends[k] = end == nullptr    ? 0
                : end->getDetectedPosition() != 0 ? end->getDetectedPosition()
                                                  : end->getWindowStart();
        }
        m_renderObjectArbitrator->setGatePositions(positions, frame.logicalWidth, m_triggerOffset);
        // The custom curve starts at gate 0 when the trigger point is on and that gate has a
        // position, otherwise at 0.
        std::int32_t origin = 0;
        if (!frame.settings.tcgTriggerPoint || !getInterfaceGateStart(origin)) {
            origin = 0;
        }
        m_renderObjectArbitrator->setTCGOrigin(origin, frame.logicalWidth);
        // A TCG sphere's custom curve shows while the custom points are the
        // TCG in use.
        if (m_tcgSphere != nullptr) {
            m_renderObjectArbitrator->setIsTCGDrawn(frame.settings.tcgActiveState == 1);
        }
    }
    const std::uint32_t n = m_aScan.getNumberOfSamples();
    // Draws the constant gain ahead of the custom curve, from the left edge to gate 0, or to the
    // last sample when that gate has no position. Gain 20 of 80 with a span of 560 lies 140 rows
    // above the base.
    if (frame.settings.tcgActiveState == 1 && frame.settings.tcgTriggerPoint) {
        std::int32_t end = 0;
        if (!getInterfaceGateStart(end)) {
            end = static_cast<std::int32_t>(n) - 1;
        }
        const std::int32_t g = truncated(frame.span * frame.settings.gain / 80.0);
        std::int32_t row = frame.base - g;
        if (row == 0) {
            row = 1;
        }
        const auto x = static_cast<std::int32_t>((static_cast<std::int64_t>(frame.w) * end) / n);
        drawSegment(frame, frame.x0, row, frame.x0 + x, row, &m_scaleTable, 2);
    }
    if (m_renderObjectArbitrator != nullptr) {
        m_renderObjectArbitrator->renderObjects(*frame.renderer, overlay);
    }
    // The border shares the plot's rows, so the gain object's scale lines up with the waveform's.
    // It is mapped and drawn for adapter 0 alone.
    if (frame.adapter == 0 && m_leftBorderArbitrator != nullptr) {
        const ZENTRect2 border = rf
            ? ZENTRect2(
                ZENTPoint2(0, getVerticalMargin() + frame.h / 2), ZENTSize2(getLeftMargin(), frame.h - frame.h / 2))
            : ZENTRect2(ZENTPoint2(0, getVerticalMargin()), ZENTSize2(getLeftMargin(), frame.h));
        const ZENTRenderMapping gain(border, logical, clip);
        m_leftBorderArbitrator->setMappings(gain, gain, 0);
        m_leftBorderArbitrator->renderObjects(*frame.renderer, gain);
    }
}

// Draws three joined segments: flat at the gain up to start, sloped to endSample, then flat at
// endGain to the right edge. The gain is held between 0 and 80.
void ZENTVQAScanControl::drawLogTCGCurve(Frame& frame)
{
    const double gain = frame.settings.gain;
    double slope = frame.settings.logGradient;
    const std::int64_t n = m_aScan.getNumberOfSamples();
    std::int32_t start = 0;
    // The curve should start at gate 0 but the gate has no position: the slope is dropped, leaving
    // a flat line for a gain within 0 to 80.
    if (frame.settings.tcgTriggerPoint && !getInterfaceGateStart(start)) {
        slope = 0.0;
        start = -m_triggerOffset >= 1 ? -m_triggerOffset : 0;
    }
    const double gEnd = static_cast<double>(n - start) * slope + gain;
    std::int64_t endSample = n;
    double endGain = gEnd;
    // Finds the sample where the line meets the limit. With n = 1000, start 0, gain 20 and slope
    // 0.125 the end would be 145, so the slope stops at sample (80 - 20) / 0.125 = 480. A zero
    // slope would divide by zero, so the end falls on start.
    if (gEnd > 80.0) {
        endSample = slope != 0.0 ? truncated((80.0 - gain) / slope) + start : start;
        endGain = 80.0;
    } else if (gEnd < 0.0) {
        endSample = slope != 0.0 ? truncated(-gain / slope) + start : start;
        endGain = 0.0;
    }
    const std::int32_t reference = frame.settings.rf ? frame.y0 + frame.h / 2 : frame.y0;
    const std::int32_t bottom = frame.area.getPoint().getY() + frame.area.getSize().getdY() - 1;
    auto row = [&](double g) {
        std::int32_t y = truncated(frame.span * g / 80.0) + reference;
        if (y == 0) {
            y = 1;
        }
        return bottom - y;
    };
    auto column = [&](std::int64_t sample) {
        return frame.x0 + static_cast<std::int32_t>((static_cast<std::int64_t>(frame.w) * sample) / n);
    };
    const ZENTRect2 clip(ZENTPoint2(frame.x0, frame.y0), ZENTSize2(frame.w, frame.h));
    drawSegment(frame, frame.x0, row(gain), column(start), row(gain), &m_scaleTable, 2, &clip);
    drawSegment(frame, column(start), row(gain), column(endSample), row(endGain), &m_scaleTable, 2, &clip);
    drawSegment(frame, column(endSample), row(endGain), frame.x0 + frame.w, row(endGain), &m_scaleTable, 2, &clip);
}

// One signed calculation serves both directions. With w = 800, offset 120 and a logical width of
// 1000, s is 96 and d is 40: the shaft runs left from the right edge to 94 columns inside it, and
// the arms reach 40 back. Offset -120 starts at the left edge and points right, since d is
// negative too.
void ZENTVQAScanControl::drawTriggerOffsetArrow(Frame& frame)
{
    const auto s = static_cast<std::int32_t>(
        (static_cast<std::int64_t>(frame.w) * m_triggerOffset) / static_cast<std::int64_t>(frame.logicalWidth));
    const std::int32_t d = (5 * s) / 12;
    const std::int32_t row = frame.settings.rf ? frame.y0 + frame.h / 2 + 1 : frame.y0;
    const std::int32_t x1 = s > 0 ? frame.x0 + frame.w : frame.x0;
    const std::int32_t x2 = x1 - (s - 2);
    drawSegment(frame, x1, row, x2, row, &m_offsetArrowTable, 2);
    drawSegment(frame, x2, row, x2 + d, row - d, &m_offsetArrowTable, 2);
    drawSegment(frame, x2, row, x2 + d, row + d, &m_offsetArrowTable, 2);
}

void ZENTVQAScanControl::drawAmplitudeAxis(Frame& frame, ZENTRenderSurface* surface)
{
    // Set before drawRulers, as getHorizontalAxisSetting hands this member to the base.
    m_horizontalAxisSetting = ZENTVQSetting(getInstance(), axisUnitSetting, 6, 1u).convert(8, false);
    const SampleMapping& mapping = m_sampleMappings[frame.adapter];
    const ZENTVQScanViewport viewport(mapping.screenOrigin, mapping.screenSize,
        ZENTPoint2(truncated(readDouble(delaySetting, 6, 0.0)), 0), mapping.logicalSize);
    // The left margin already holds the gain object drawn by drawOverlays, which erasing would
    // wipe out. The flag is set back right after.
    setIsLeftMarginErased(false);
    eraseMargins(surface, viewport);
    setIsLeftMarginErased(true);
    m_target.setRenderSurface(surface);
    Pass pass(*frame.renderer, m_target);
    drawRulers(*frame.renderer, viewport, false);
    const bool rf = frame.settings.rf;
    const std::int32_t top = frame.y0;
    const std::int32_t middle = frame.y0 + frame.h / 2 + 1;
    const std::int32_t bottom = frame.y0 + frame.h;
    const std::int32_t left = getLeftMargin();
    const std::int32_t right = frame.area.getSize().getdX() - getRightMargin();
    ZENTBitmapFont* font = getFont(frame.adapter);
    // Right-justified, in the ruler: the waveform's own labels (the gates')
    // start at its left edge.
    auto label = [&](const char* text, std::int32_t y) {
        if (font != nullptr) {
            frame.renderer->drawText(
                ZENTString(text), ZENTPoint2(left - 2, y), 2, font, false, false, 0, 0xFF, nullptr, 4);
        }
    };
    label("100%", top);
    label(rf ? "0%" : "50%", middle);
    label(rf ? "-100%" : "0%", bottom - 10);
    // This pass comes after the waveform's, so the zero line lies over the trace.
    if (rf) {
        frame.renderer->drawLine(
            ZENTPoint2(left, middle), ZENTPoint2(right, middle), axisLineColour, nullptr, nullptr, 0, nullptr);
    }
    ZENTColourLUT* ticks = getLineColourTable();
    // Ticks grow outward from the plot on both sides, into the margins.
    auto tick = [&](std::int32_t y, std::int32_t length) {
        frame.renderer->drawLine(
            ZENTPoint2(left - length, y), ZENTPoint2(left, y), 0xFFFFFFFFu, ticks, nullptr, 2, nullptr);
        frame.renderer->drawLine(
            ZENTPoint2(right, y), ZENTPoint2(right + length, y), 0xFFFFFFFFu, ticks, nullptr, 2, nullptr);
    };
    for (std::int32_t y : { top, middle, bottom }) {
        tick(y, 12);
    }
    const std::int32_t n = rf ? 10 : 5;
    // The short tick at i = 0 falls inside the long one at the top, and the bottom has its long
    // tick from the loop above. For RF, i = 5 is the middle, also drawn already.
    for (std::int32_t i = 0; i < n; ++i) {
        if (i != n / 2) {
            tick(((bottom - top) * i) / n + top, 6);
        }
    }
}
