/*
 * Draws a colour-map editor on the linked view's histogram and turns mouse input into block
 * selections and suggested settings. drawContent takes the locks; drawFrame lays out the picture,
 * computes the value window and draws from the histogram down to the block row. A drawing stores
 * its layout and drag target for the mouse handlers, which store the pointer position and request
 * the next drawing. Blocks are numbered 1 to n, with 0 for the under-range area and n + 1 for the
 * over-range area.
 */
#include "ZENTVQCMapEditControl.h"

#include "ZENTBitmapFont.h"
#include "ZENTCMapData.h"
#include "ZENTChildWindow.h"
#include "ZENTClassFactory.h"
#include "ZENTMouseEvent.h"
#include "ZENTMutex.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderer.h"
#include "ZENTSmartPointer.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQCMapEditSelectedBlockInfo.h"
#include "ZENTVQCMapEditSettingIndex.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQColourMappedScanControl.h"
#include "ZENTVQHistogram.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQScanControl.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"
#include "ZENTVQValue.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr std::uint32_t glowColours = 256;
constexpr std::uint32_t glowStandardDeviation = 119;
constexpr std::uint32_t histogramBarColour = 0xFFFF3030u;
constexpr std::uint32_t histogramHighlightColour = 0xFF303030u;
constexpr std::uint32_t histogramBackgroundColour = 0xFF000000u;
constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t black = 0x00000000u;
constexpr std::uint32_t selectionSecondColour = 0xFFFF0000u;
constexpr std::int32_t colourMapBlockBase = 68062;
constexpr std::int32_t settingsPerBlock = 6;
constexpr std::int32_t offsetLowThreshold = 1;
constexpr std::int32_t offsetHighThreshold = 2;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitMapValue = 37;
constexpr std::int32_t mutexTimeoutMs = 5000;
// A press this close to a boundary's mark drags the boundary.
constexpr std::int32_t boundaryGrip = 6;
constexpr std::int32_t metricTimeOfFlight = 1;
constexpr std::uint32_t justifyCentre = 1;
constexpr std::uint32_t opaque = 0xFF;
constexpr std::uint32_t tabWidth = 4;
// Read as mediated while a mediation runs.
constexpr bool useTemporary = true;

// Shared by every editor; made by the first one and kept until the program
// ends.
ZENTSmartPointer<ZENTMutex> firstDrawMutex;
ZENTSmartPointer<ZENTMutex> secondDrawMutex;

// Fills the pointer only while it is empty, so a later editor shares the mutex the first one made.
void makeDrawMutex(ZENTSmartPointer<ZENTMutex>& mutex)
{
    if (mutex.get() == nullptr) {
        mutex.smartPointerSet(createFromClassFactory<ZENTMutex>(globalClassFactory));
        mutex.smartPointerAddReference();
    }
}

void buildGlow(ZENTGaussianColourLUT& glow, std::uint32_t colour)
{
    glow.setCentreColour(colour);
    glow.setNumberOfColours(glowColours);
    glow.setStandardDeviation(glowStandardDeviation);
    glow.buildEntries();
}

// The nested label format "%%.%df" with d decimals, and a value in it.
ZENTString labelText(const char16_t* nestedFormat, std::int32_t decimals, double value)
{
    // Two passes: with 1 decimal, "%%.%df %%%%" first becomes "%.1f %%", and 12.5 then prints as
    // "12.5 %". That is why a literal percent sign needs four in the nested format.
    ZENTString format;
    format.format(nestedFormat, decimals);
    ZENTString text;
    text.format(format.getWideString(), value);
    return text;
}

// 3 - trunc(log10(10 x maximum)); a maximum of 0 or less has no logarithm
// and counts as the smallest scale (the most decimals allowed).
std::int32_t decimalsFor(double maximum, std::int32_t ifUndefined)
{
    const double scaled = 10.0 * maximum;
    // Written as a negated comparison so that a NaN is turned away together with zero and negative
    // numbers.
    if (!(scaled > 0.0) || !std::isfinite(scaled)) {
        return ifUndefined;
    }
    // A maximum of 50 gives log10(500) = 2.7, truncated to 2, hence 1 decimal; 5 gives 2 decimals.
    // Large maxima give negative results, which the callers raise to 0.
    return 3 - static_cast<std::int32_t>(std::trunc(std::log10(scaled)));
}

} // namespace

// What one drawing passes between its steps.
struct ZENTVQCMapEditControl::Frame {
    PlotContext context;
    Layout layout;
    const ZENTCMapData* map = nullptr;
    ZENTRenderer* renderer = nullptr;
    ZENTBitmapFont* font = nullptr;
    std::int32_t fontHeight = 0;
    bool isTimeOfFlight = false;
    // The block whose end boundary is being dragged, or -1 for none; with isBlockDrag set, its
    // start boundary moves as well.
    std::int32_t draggedBlock = -1;
    bool isBlockDrag = false;

    void vertical(std::int32_t x, std::int32_t from, std::int32_t to, std::uint32_t colour) const
    {
        renderer->drawAxisAlignedLineAA(ZENTPoint2(x, from), ZENTPoint2(x, to), colour, false, nullptr);
    }
    void outline(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t colour,
        std::uint32_t second) const
    {
        renderer->drawRectangleOutline(ZENTPoint2(x0, y0), ZENTPoint2(x1, y1), colour, false, second, nullptr);
    }
    void label(const ZENTString& text, std::int32_t x, std::int32_t y) const
    {
        renderer->drawText(text, ZENTPoint2(x, y), justifyCentre, font, false, false, 0, opaque, nullptr, tabWidth);
    }
};

// Construction ----------------------------------------------------------------------------

ZENTVQCMapEditControl::ZENTVQCMapEditControl()
{
    makeDrawMutex(firstDrawMutex);
    makeDrawMutex(secondDrawMutex);
}

ZENTVQCMapEditControl::~ZENTVQCMapEditControl()
{
    // The render thread must be done with the control before it goes.
    if (m_isCreated) {
        // Exceptions are thrown as pointers here, so the handler deletes them; none of these may
        // leave a destructor. Freezing comes first because drawContent returns at once for a
        // frozen control.
        try {
            setIsFrozen(true);
            destroy();
        } catch (ZENTException* exception) {
            delete exception;
        }
    }
}

void ZENTVQCMapEditControl::create()
{
    ZENTVQCMSCLinkedHistogramControl::create();
    // Set as soon as the base is created, so that the destructor still tears the control down if a
    // later step here throws.
    m_isCreated = true;
    buildGlow(m_boundaryGlow, m_boundaryColour);
    buildGlow(m_draggedBoundaryGlow, m_draggedBoundaryColour);
    {
        // Drops the layout of an earlier creation, against which a mouse press before the first
        // new drawing would otherwise be judged.
        std::lock_guard<std::mutex> guard(m_layoutMutex);
        m_layout = Layout {};
    }
    setColours(histogramBarColour, histogramHighlightColour, histogramBackgroundColour);
    m_isBlockDrag = false;
    m_draggedBlock = -1;
}

void ZENTVQCMapEditControl::destroy()
{
    // If the base throws, m_isCreated stays true and the destructor tries the teardown again.
    ZENTVQCMSCLinkedHistogramControl::destroy();
    m_isCreated = false;
}

// The recipient's face ----------------------------------------------------------------------

void ZENTVQCMapEditControl::lockRenderRequests()
{
    // While the arbitrator is locked, drawContent returns before it takes any mutex.
    ZENTControlRR::lockArbitrator(true);
}

void ZENTVQCMapEditControl::unlockRenderRequests()
{
    ZENTControlRR::lockArbitrator(false);
}

void ZENTVQCMapEditControl::lockRender()
{
    // Holds are stacked: two calls need two unlockRender calls before the control gives up its
    // last hold. An unlockRender without a hold does nothing.
    m_renderHolds.push_back(std::make_unique<ZENTControlRR::Lock>(this));
}

void ZENTVQCMapEditControl::unlockRender()
{
    if (!m_renderHolds.empty()) {
        m_renderHolds.pop_back();
    }
}

ZENTMutex* ZENTVQCMapEditControl::getFirstDrawMutex()
{
    return firstDrawMutex.get();
}

ZENTMutex* ZENTVQCMapEditControl::getSecondDrawMutex()
{
    return secondDrawMutex.get();
}

ZENTVQCMapEditLinkedViewFace* ZENTVQCMapEditControl::getColourMappedScanControl()
{
    return getLinkedView() != nullptr ? &m_linkedView : nullptr;
}

ZENTMutex* ZENTVQCMapEditControl::LinkedView::getFirstMutex()
{
    // The view is looked up on each call and not stored in the face, so a face handed out earlier
    // follows a relink and gives null once no view is linked.
    ZENTVQColourMappedScanControl* view = m_control.getLinkedView();
    return view != nullptr ? view->getFirstMutex() : nullptr;
}

ZENTMutex* ZENTVQCMapEditControl::LinkedView::getSecondMutex()
{
    ZENTVQColourMappedScanControl* view = m_control.getLinkedView();
    return view != nullptr ? view->getSecondMutex() : nullptr;
}

std::int32_t ZENTVQCMapEditControl::getColourMapSettingIndex()
{
    ZENTVQColourMappedScanControl* view = getLinkedView();
    if (view == nullptr) {
        throw new ZENTExceptionVQCMapEditColourMappedScanControlNotSet;
    }
    ZENTVQColourMapParameter parameter;
    parameter.setCScanParameter(view->getColourMapParameter());
    // Each kind of view has its own range of slots; what is neither a
    // C-scan nor a B-scan view shows a T-scan.
    std::uint32_t scanType = ZENTVQColourMapParameter::scanTypeTScan;
    if (dynamic_cast<ZENTVQCScanControl*>(view) != nullptr) {
        scanType = ZENTVQColourMapParameter::scanTypeCScan;
    } else if (dynamic_cast<ZENTVQBScanControl*>(view) != nullptr) {
        scanType = ZENTVQColourMapParameter::scanTypeBScan;
    }
    parameter.setScanType(scanType);
    // Index 3 gives 68062 + 6 x 3 = 68080 as the base of its settings, with the low threshold at
    // 68081 and the high threshold at 68082.
    return colourMapBlockBase + settingsPerBlock * static_cast<std::int32_t>(parameter.getIndex(false));
}

// Geometry ------------------------------------------------------------------------------------

ZENTVQCMapEditControl::Layout ZENTVQCMapEditControl::layOut(
    const ZENTSize2& size, std::uint32_t numberOfBlocks, std::int32_t fontHeight)
{
    Layout layout;
    layout.right = size.getdX() - 1;
    layout.bottom = size.getdY() - 1;
    layout.rampLeft = plotMargin + rangeAreaWidth;
    // Can be zero or negative in a very narrow control. computeValueWindow then refuses the frame
    // before the layout is stored, so the mouse handlers do not get such a ramp from a drawing.
    layout.rampWidth = (layout.right - plotMargin) - plotMargin - 2 * rangeAreaWidth;
    layout.numberOfBlocks = numberOfBlocks;
    layout.cellWidth = numberOfBlocks > 0 ? double(layout.rampWidth) / double(numberOfBlocks) : 0.0;
    // The swatches grow with the cell up to a width of 50: a cell of 90 gets margin 9 and width
    // 30, one of 150 gets 15 and 50, and wider cells keep 10 and 50.
    if (layout.cellWidth <= 150.0) {
        layout.swatchMargin = static_cast<std::int32_t>(layout.cellWidth / 10.0);
        layout.swatchWidth = static_cast<std::int32_t>(layout.cellWidth / 3.0);
    } else {
        layout.swatchMargin = 10;
        layout.swatchWidth = 50;
    }
    // The rows are stacked upwards from the bottom edge, and the histogram gets what is left. At
    // height 400 and font height 12, labelRow is 386, blockTop 361, barBottom 322, barTop 297 and
    // histogramBottom 284.
    const std::int32_t f = fontHeight;
    layout.labelRow = layout.bottom - 1 - f;
    layout.blockTop = layout.labelRow - 1 - 2 * f;
    layout.barBottom = layout.blockTop - 3 * (f + 1);
    layout.barTop = layout.barBottom - 1 - 2 * f;
    layout.histogramBottom = layout.barTop - (f + 1);
    return layout;
}

std::int32_t ZENTVQCMapEditControl::getBoundaryX(const Layout& layout, const ZENTCMapData& map, std::uint32_t boundary)
{
    const double span = map.scaleMaximum - map.scaleMinimum;
    // Boundary b is the start of block b, and n + 1 is the end of the scale. On a scale of 0 to
    // 100 over 500 pixels, a start of 25 lies 125 pixels right of rampLeft.
    const double value = boundary <= map.numberOfBlocks ? map.blocks.getAt(boundary).start : map.scaleMaximum;
    // A scale without extent puts its boundaries at the left end of the ramp instead of dividing
    // by zero.
    if (span == 0.0) {
        return layout.rampLeft;
    }
    return layout.rampLeft
        + static_cast<std::int32_t>(std::trunc((value - map.scaleMinimum) * layout.rampWidth / span));
}

std::int32_t ZENTVQCMapEditControl::getCellX(const Layout& layout, std::uint32_t block)
{
    // Cells share the ramp equally, whatever range of values their blocks cover; getBoundaryX
    // gives the place by value. The block must be at least 1, since the unsigned subtraction would
    // wrap for 0.
    return layout.rampLeft + static_cast<std::int32_t>(std::trunc(double(block - 1) * layout.cellWidth));
}

double ZENTVQCMapEditControl::pixelsToScale(const Layout& layout, const ZENTCMapData& map, std::int32_t dx)
{
    if (layout.rampWidth <= 0) {
        return 0.0;
    }
    // The inverse of getBoundaryX for distances, so the scale's minimum is not added: 10 pixels of
    // a 500-pixel ramp on a scale of 0 to 100 are 2.0.
    return double(dx) * (map.scaleMaximum - map.scaleMinimum) / double(layout.rampWidth);
}

std::int32_t ZENTVQCMapEditControl::findDragTarget(
    const Layout& layout, const ZENTCMapData& map, std::int32_t x, bool& isBlockDrag)
{
    isBlockDrag = false;
    const std::uint32_t n = map.numberOfBlocks;
    // b becomes the first boundary right of x, or n + 1 when none of the starts is; a, one less,
    // is then the boundary at or left of x.
    std::uint32_t b = n + 1;
    for (std::uint32_t k = 1; k <= n; ++k) {
        if (getBoundaryX(layout, map, k) > x) {
            b = k;
            break;
        }
    }
    const std::uint32_t a = b - 1;
    const std::int32_t fromA = x - getBoundaryX(layout, map, a);
    const std::int32_t toB = getBoundaryX(layout, map, b) - x;
    // The result names the block whose end moves, so gripping boundary a gives a - 1. With
    // boundaries 2 and 3 at 200 and 300, x = 203 gives the end of block 1, x = 296 the end of
    // block 2, and x = 240 the whole of block 2. Signed 64 bits let a - 1 go below zero left of
    // the ramp.
    std::int64_t block = a;
    if (fromA < toB) {
        if (fromA < boundaryGrip) {
            block = std::int64_t(a) - 1;
        } else {
            isBlockDrag = true;
        }
    } else if (toB >= boundaryGrip) {
        isBlockDrag = true;
    }
    // Block 0 and the last block have a scale end as one edge; block 1
    // whole would move the scale's minimum.
    if (block <= 0 || block >= std::int64_t(n) || (isBlockDrag && block == 1)) {
        isBlockDrag = false;
        return -1;
    }
    return static_cast<std::int32_t>(block);
}

std::int32_t ZENTVQCMapEditControl::getScaleDecimals(double scaleMaximum)
{
    // Has no upper limit, unlike getValueDecimals: a scale maximum of 0.005 gives 4 decimals.
    return std::max(decimalsFor(scaleMaximum, 3), 0);
}

std::int32_t ZENTVQCMapEditControl::getValueDecimals(double high, bool isTimeOfFlight)
{
    const std::int32_t decimals = std::clamp(decimalsFor(high, 3), 0, 3);
    // Time-of-flight values keep at least one decimal: a high end of 150 would give 0 and is
    // raised to 1.
    return isTimeOfFlight ? std::max(decimals, 1) : decimals;
}

ZENTVQCMapEditControl::Layout ZENTVQCMapEditControl::getLayout() const
{
    // Returns a copy made under the mutex, so a mouse handler works with the numbers of one
    // drawing even if the next one stores its layout meanwhile.
    std::lock_guard<std::mutex> guard(m_layoutMutex);
    return m_layout;
}

ZENTPoint2 ZENTVQCMapEditControl::getLastMousePosition() const
{
    return ZENTPoint2(m_lastMouseX.load(), m_lastMouseY.load());
}

std::int32_t ZENTVQCMapEditControl::getInstance() const
{
    return m_selectedBlockInfo != nullptr ? m_selectedBlockInfo->getInstanceIndex() : 0;
}

const ZENTCMapData* ZENTVQCMapEditControl::getEditedMap() const
{
    // Null stands for no selection object, no library or an index beyond the library's maps, and
    // callers must test for it. Otherwise the pointer refers to the library's own data, so a drag
    // sees the map's current values.
    if (m_selectedBlockInfo == nullptr || m_selectedBlockInfo->getLibrary() == nullptr) {
        return nullptr;
    }
    ZENTVQProgrammableColourLUTFactorySingleton* library = m_selectedBlockInfo->getLibrary();
    const std::uint32_t map = m_selectedBlockInfo->getColourMapIndex();
    if (map >= library->getNumberOfColourMaps()) {
        return nullptr;
    }
    return &library->getColourMapData(map);
}

// Drawing -------------------------------------------------------------------------------------

void ZENTVQCMapEditControl::drawContent(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    (void)area;
    ZENTVQColourMappedScanControl* view = getLinkedView();
    if (getIsFrozen() || ZENTControlRR::getIsArbitratorLocked() || view == nullptr || surface == nullptr
        || surface->getIsOnSecondAdapter() || view->getFirstMutex() == nullptr || view->getSecondMutex() == nullptr
        || getLabelFont() == nullptr) {
        return;
    }
    // A frame whose mutex does not come, or whose settings the instance
    // lacks, is skipped: the last picture stays.
    try {
        // The locks are taken in a fixed order: the view's, then the first and the second draw
        // mutex. Code that needs several of them must keep this order, or two threads can block
        // each other. The view's lock comes before updateHistogram and is held until the frame is
        // drawn.
        ZENTVQScanControl::FrameLock viewLock(*view);
        if (!viewLock.getIsHeld()) {
            return;
        }
        ZENTVQHistogram* histogram = view->updateHistogram();
        if (histogram == nullptr) {
            return;
        }
        ZENTMutexLock first(firstDrawMutex.get(), mutexTimeoutMs);
        ZENTMutexLock second(secondDrawMutex.get(), mutexTimeoutMs);
        drawFrame(surface, histogram);
    } catch (ZENTException* exception) {
        delete exception;
    }
}

void ZENTVQCMapEditControl::drawFrame(ZENTRenderSurface* surface, ZENTVQHistogram* histogram)
{
    const ZENTCMapData* map = getEditedMap();
    if (map == nullptr) {
        return;
    }
    ZENTVQColourMappedScanControl& view = *getLinkedView();
    Frame frame;
    frame.map = map;
    frame.font = getReadoutFont() != nullptr ? getReadoutFont() : getLabelFont();
    // Row heights follow the label font even when the text is drawn in the readout font.
    frame.fontHeight = static_cast<std::int32_t>(getLabelFont()->getHeight());
    frame.layout = layOut(surface->getSize(), map->numberOfBlocks, frame.fontHeight);
    frame.isTimeOfFlight = view.getColourMapParameter().getMetric() == metricTimeOfFlight;
    setPlotMargins(frame.context, plotMargin, plotMargin, rangeAreaWidth, rangeAreaWidth);
    // Must run before the surface is cleared: a frame refused here leaves the last picture and the
    // stored layout untouched.
    if (!computeValueWindow(frame.context, frame.layout, *map, histogram, view)) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_layoutMutex);
        m_layout = frame.layout;
    }
    surface->clear();
    ZENTRenderer* renderer = nullptr;
    // Drawing sets renderer through the reference, hence the test after it. The object has to live
    // until the last drawing step, so it stays in the function's own scope.
    ZENTRenderTarget::Drawing drawing(this, renderer);
    if (renderer == nullptr) {
        return;
    }
    frame.renderer = renderer;
    frame.context.renderer = renderer;
    const Layout& layout = frame.layout;
    // The bars take their highlight from the linked view's table, through the threshold bucket
    // overrides of the base class.
    drawBars(frame.context, 3, layout.histogramBottom);
    // The ruler spans the ramp, where the blocks' values lie; the range
    // areas either side have none.
    drawAxis(frame.context, layout.histogramBottom, m_windowLow, m_windowHigh, layout.rampLeft,
        layout.rampLeft + layout.rampWidth);
    drawMapColourBar(frame);
    if (map->numberOfBlocks > maximumDrawnBlocks) {
        // Without a block row there is nothing to drag: clearing the target keeps mouseMoved from
        // continuing an earlier drag. mouseButton applies the same limit to selections.
        m_draggedBlock = -1;
        m_isBlockDrag = false;
        return;
    }
    updateCursor(layout, *map);
    // Copied after updateCursor has chosen the target, so that the steps below show the target
    // that belongs to this pointer position.
    frame.draggedBlock = m_draggedBlock.load();
    frame.isBlockDrag = m_isBlockDrag.load();
    drawBlockRow(frame);
    drawScaleLabels(frame);
    drawBoundaryLinks(frame);
    drawValueLabels(frame);
    drawSelectionFrame(frame);
}

bool ZENTVQCMapEditControl::computeValueWindow(PlotContext& context, const Layout& layout, const ZENTCMapData& map,
    ZENTVQHistogram* histogram, ZENTVQColourMappedScanControl& view)
{
    const std::int32_t block = getColourMapSettingIndex();
    float lo = static_cast<float>(map.scaleMinimum);
    float hi = static_cast<float>(map.scaleMaximum);
    const ZENTVQSetting context0(getInstance());
    if (!context0.hasState(block + offsetHighThreshold)) {
        return false;
    }
    const ZENTVQState* state = context0.findState(block + offsetHighThreshold);
    // A map with a fixed range brings its own limits; otherwise the window runs between the view's
    // low and high thresholds, read as mediated values.
    if (!map.isFixedRange) {
        ZENTVQValue value;
        state->getValue(value, block + offsetLowThreshold, useTemporary);
        lo = static_cast<float>(value.getDouble());
        state->getValue(value, block + offsetHighThreshold, useTemporary);
        hi = static_cast<float>(value.getDouble());
    }
    if (layout.rampWidth <= 0) {
        return false;
    }
    // Widens the window by the values that a range area covers at the ramp's scale, so that lo and
    // hi fall on the ends of the ramp. If a range area were a tenth of the ramp, 0 to 100 would
    // become -10 to 110.
    const double extension = (double(rangeAreaWidth) / double(layout.rampWidth)) * (double(hi) - double(lo));
    const double low = double(lo) - extension;
    const double high = double(hi) + extension;
    const std::int32_t bits = view.getSampleBitDepth();
    const bool millimetres = context0.getCurrentSetting(block + offsetHighThreshold).getUnit() == unitMillimetres;
    // Raw steps per unit: the full sample range stands for 1000 mm or 100 percent. With 8 bits a
    // percent is 256 / 100 = 2.56 steps, so 50 percent is raw value 128.
    const double k = std::ldexp(1.0, bits) / (millimetres ? 1000.0 : 100.0);
    const auto toRaw = [](double value) {
        // Clamped before the cast, because converting a double outside the 32-bit range is
        // undefined.
        return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
    };
    context.viewMinimum = toRaw(low * k);
    context.viewMaximum = toRaw(high * k);
    context.viewSpan = toRaw(double(context.viewMaximum) - double(context.viewMinimum));
    context.scaleMinimum = lo;
    context.scaleMaximum = hi;
    context.histogram = histogram;
    context.fractionBits = bits;
    context.metric = view.getColourMapParameter().getMetric();
    const double histogramSpan = double(histogram->getMaximum()) - double(histogram->getMinimum());
    // With this ratio, viewSpan x zoom gives back the histogram's own span, which
    // getBucketsPerValue divides the buckets by. A histogram span of 255 in a view of 510 gives
    // 0.5. An empty view or histogram falls back to 1, so the zoom is always positive.
    context.zoom = context.viewSpan > 0 ? static_cast<float>(histogramSpan / double(context.viewSpan)) : 1.0f;
    if (!(context.zoom > 0.0f)) {
        context.zoom = 1.0f;
    }
    // The limits without the extension are kept for the ruler and the value labels, which cover
    // just the ramp.
    m_windowLow = lo;
    m_windowHigh = hi;
    return true;
}

void ZENTVQCMapEditControl::drawMapColourBar(Frame& frame)
{
    const Layout& layout = frame.layout;
    ZENTVQProgrammableColourLUTFactorySingleton* library = m_selectedBlockInfo->getLibrary();
    // The editor owns this table for one drawing, so changing its bounds does not disturb the
    // table of the linked view. m_selectedBlockInfo needs no test here, since getEditedMap has
    // already returned a map.
    ZENTSmartPointer2<ZENTVQBoundedColourLUT> table(library->createColourLUT(m_selectedBlockInfo->getColourMapIndex()));
    if (table.get() == nullptr) {
        return;
    }
    // The bounds are pixel columns, not sample values, so a column's x can be looked up directly.
    // Columns left of the ramp fall below the lower bound and take the under-range colour. Up to a
    // ramp width of 4102 the shift is 0 and columns right of the ramp take the over-range colour.
    table->setLowerBound(layout.rampLeft);
    table->setUpperBound(layout.rampLeft + layout.rampWidth);
    for (std::int32_t x = plotMargin; x <= layout.right - plotMargin; ++x) {
        frame.vertical(x, layout.barBottom, layout.barTop, table->getColourForValue(x));
    }
}

void ZENTVQCMapEditControl::drawBlockRow(Frame& frame)
{
    const Layout& layout = frame.layout;
    const ZENTCMapData& map = *frame.map;
    const std::uint32_t n = map.numberOfBlocks;
    const std::int32_t yB = layout.blockTop;
    const std::int32_t y0 = layout.labelRow;
    const std::int32_t height = y0 - yB;
    const std::int32_t y1 = yB + height / 8;
    const std::int32_t y2 = y0 - height / 8;
    const double w = layout.cellWidth;
    const std::int32_t m = layout.swatchMargin;
    const std::int32_t s = layout.swatchWidth;

    for (std::int32_t x = plotMargin; x < plotMargin + rangeAreaWidth; ++x) {
        frame.vertical(x, yB, y0, map.blocks.getAt(0).startColour);
    }
    for (std::uint32_t b = 1; b <= n; ++b) {
        const BlockInfo block = map.blocks.getAt(b);
        const std::int32_t xb = getCellX(layout, b);
        // Truncating the shared edge in the same way as getCellX leaves neither gap nor overlap:
        // with a width of 33.4, cell 1 covers offsets 0 to 32 and cell 2 covers 33 to 65.
        const std::int32_t xe = layout.rampLeft + static_cast<std::int32_t>(std::trunc(double(b) * w)) - 1;
        for (std::int32_t x = xb; x <= xe; ++x) {
            const double t = double(x - xb) / w;
            const std::uint32_t c = ZENTVQProgrammableColourLUTFactorySingleton::getBlockColourAt(block, t);
            // Swatches lie a margin in from either side of a ramp block: with w = 90, m = 9 and s
            // = 30, the start swatch covers t from 0.1 to 0.43 and the end swatch from 0.57 to
            // 0.9.
            const bool startSwatch = block.isRamp && double(m) / w < t && t < double(m + s) / w;
            const bool endSwatch = block.isRamp && 1.0 - double(m + s) / w < t && t < 1.0 - double(m) / w;
            if (startSwatch || endSwatch) {
                // Above and below the swatch, an eighth of the row height each, the block's ramp
                // stays visible.
                frame.vertical(x, yB, y1, c);
                frame.vertical(x, y1, y2, startSwatch ? block.startColour : block.endColour);
                frame.vertical(x, y2, y0, c);
            } else {
                frame.vertical(x, yB, y0, c);
            }
        }
        if (!block.isRamp) {
            continue;
        }
        const auto at = [&](double fraction) { return xb + static_cast<std::int32_t>(std::trunc(fraction * w)); };
        frame.outline(at(double(m) / w), y1, at(double(m + s) / w), y2, white, white);
        frame.outline(at(1.0 - double(m + s) / w), y1, at(1.0 - double(m) / w), y2, white, white);
        if (block.isLinked) {
            const std::int32_t xm = (at(double(m) / w) + at(double(m + s) / w)) / 2;
            // One swatch and two margins to the left is the middle of the previous cell's end
            // swatch, so the mark joins the two linked colours. It reaches into a cell that is
            // already painted, which is why cells must be drawn from left to right.
            const std::int32_t xl = xm - (s + 2 * m);
            const std::int32_t ym = (y1 + y2) / 2;
            frame.outline(xl, ym - 1, xm, ym + 1, white, white);
            frame.outline(xl - 1, ym - 10, xl + 1, ym + 10, white, white);
            frame.outline(xm - 1, ym - 10, xm + 1, ym + 10, white, white);
        }
    }
    const std::int32_t overStart = layout.right - plotMargin - rangeAreaWidth + 1;
    for (std::int32_t x = overStart; x <= layout.right - plotMargin; ++x) {
        frame.vertical(x, yB, y0, map.blocks.getAt(n + 1).startColour);
    }
}

void ZENTVQCMapEditControl::drawScaleLabels(Frame& frame)
{
    const Layout& layout = frame.layout;
    const ZENTCMapData& map = *frame.map;
    const std::int32_t decimals = getScaleDecimals(map.scaleMaximum);
    const std::int32_t y = layout.labelRow;
    frame.label(labelText(u"%%.%df", decimals, map.blocks.getAt(1).start), layout.rampLeft, y);
    // Adding 1 to b instead of subtracting it from the unsigned block count keeps the loop empty
    // for a map without blocks. The labels give the scale values of the starts but stand at the
    // cell edges.
    for (std::uint32_t b = 1; b + 1 <= map.numberOfBlocks; ++b) {
        frame.label(labelText(u"%%.%df", decimals, map.blocks.getAt(b + 1).start), getCellX(layout, b + 1), y);
    }
    frame.label(labelText(u"%%.%df", decimals, map.scaleMaximum), layout.rampLeft + layout.rampWidth, y);
}

void ZENTVQCMapEditControl::drawBoundaryLinks(Frame& frame)
{
    const Layout& layout = frame.layout;
    const ZENTCMapData& map = *frame.map;
    for (std::uint32_t b = 1; b <= map.numberOfBlocks + 1; ++b) {
        const std::int32_t xv = getBoundaryX(layout, map, b);
        const std::int32_t xb = getCellX(layout, b);
        // The end of block d is boundary d + 1, and a whole-block drag marks boundary d too. With
        // no drag, -1 + 1 is 0, which matches none of the boundaries from 1 up.
        const bool dragged = std::int64_t(b) == std::int64_t(frame.draggedBlock) + 1
            || (frame.isBlockDrag && std::int64_t(b) == frame.draggedBlock);
        const std::uint32_t colour = dragged ? m_draggedBoundaryColour : m_boundaryColour;
        ZENTGaussianColourLUT& glow = dragged ? m_draggedBoundaryGlow : m_boundaryGlow;
        // Joins the edge of the equal-width cell to the place on the colour bar where the
        // boundary's value lies; the two drift apart when blocks cover unequal ranges.
        frame.renderer->drawLine(
            ZENTPoint2(xb, layout.blockTop), ZENTPoint2(xv, layout.barBottom), colour, &glow, nullptr, 1, nullptr);
        const std::uint32_t colours[3] = { white, colour, black };
        for (std::int32_t i = 0; i < 3; ++i) {
            frame.vertical(xv - 1 + i, layout.barTop, layout.barBottom, colours[i]);
            frame.vertical(xb - 1 + i, layout.blockTop, layout.labelRow, colours[i]);
        }
    }
}

void ZENTVQCMapEditControl::drawValueLabels(Frame& frame)
{
    const Layout& layout = frame.layout;
    const ZENTCMapData& map = *frame.map;
    const double lo = m_windowLow;
    const double hi = m_windowHigh;
    const std::int32_t decimals = getValueDecimals(hi, frame.isTimeOfFlight);
    const char16_t* format = frame.isTimeOfFlight ? u"%%.%df mm" : u"%%.%df %%%%";
    const std::int32_t y = layout.blockTop - frame.fontHeight;
    frame.label(labelText(format, decimals, lo), layout.rampLeft, y);
    const double scaleSpan = map.scaleMaximum - map.scaleMinimum;
    for (std::uint32_t b = 1; b + 1 <= map.numberOfBlocks && scaleSpan != 0.0; ++b) {
        // Carries a start from the map's scale over to the value window: on a scale of 0 to 100
        // with a window of 20 to 80, a start of 25 is labelled 20 + 25 x 60 / 100 = 35.
        const double value = lo + (map.blocks.getAt(b + 1).start - map.scaleMinimum) * (hi - lo) / scaleSpan;
        frame.label(labelText(format, decimals, value), getCellX(layout, b + 1), y);
    }
    frame.label(labelText(format, decimals, hi), layout.rampLeft + layout.rampWidth, y);
}

void ZENTVQCMapEditControl::drawSelectionFrame(Frame& frame)
{
    const Layout& layout = frame.layout;
    const ZENTCMapData& map = *frame.map;
    const std::uint32_t n = map.numberOfBlocks;
    const std::uint32_t b = m_selectedBlockInfo->getSelectedBlock();
    const std::int32_t yB = layout.blockTop;
    const std::int32_t y0 = layout.labelRow;
    if (b == 0) {
        frame.outline(plotMargin, yB, plotMargin + rangeAreaWidth - 1, y0, white, selectionSecondColour);
        return;
    }
    if (b > n) {
        frame.outline(layout.right - plotMargin - rangeAreaWidth + 1, yB, layout.right - plotMargin, y0, white,
            selectionSecondColour);
        return;
    }
    const double w = layout.cellWidth;
    const std::int32_t swatchSpan = layout.swatchWidth + 2 * layout.swatchMargin;
    const std::int32_t wholeWidth = static_cast<std::int32_t>(std::trunc(w));
    const std::int32_t xb = getCellX(layout, b);
    const std::int32_t xe = layout.rampLeft + static_cast<std::int32_t>(std::trunc(double(b) * w));
    const BlockInfo block = map.blocks.getAt(b);
    std::int32_t left = xb;
    std::int32_t right = xe;
    if (block.isRamp && m_selectedBlockInfo->getIsStart()) {
        // Leaves just the start swatch and its margins in the frame: with a width of 90 and a
        // swatch span of 48, the right edge moves from 90 to 48. For the end colour the left edge
        // moves to 42 instead.
        right = xe - (wholeWidth - swatchSpan);
    } else {
        if (block.isRamp) {
            left = xb + wholeWidth - swatchSpan;
        }
        // The next block's start is this colour too.
        if (b < n && map.blocks.getAt(b + 1).isLinked) {
            right += swatchSpan;
        }
    }
    frame.outline(left, yB, right, y0, white, selectionSecondColour);
}

void ZENTVQCMapEditControl::updateCursor(const Layout& layout, const ZENTCMapData& map)
{
    const ZENTPoint2 mouse = getLastMousePosition();
    bool isBlockDrag = false;
    std::int32_t target = -1;
    // The target is chosen anew in each drawing that gets here, so a drag ends once the pointer is
    // outside the colour bar's rows when the next picture is drawn.
    if (layout.barTop < mouse.getY() && mouse.getY() < layout.barBottom) {
        target = findDragTarget(layout, map, mouse.getX(), isBlockDrag);
    }
    m_draggedBlock = target;
    m_isBlockDrag = isBlockDrag;
    const std::uint32_t kind = target < 0 ? cursorOwn : (isBlockDrag ? cursorHand : cursorWestEast);
    m_cursorKind = kind;
    if (auto* window = dynamic_cast<ZENTChildWindow*>(getParent())) {
        window->setCursor(kind);
    }
}

// Mouse ---------------------------------------------------------------------------------------

void ZENTVQCMapEditControl::recordMouse(const ZENTMouseEvent& e)
{
    // A macro being played already holds the event.
    ZENTVQMacroPlayerSingleton* player = ZENTVQMacroPlayerSingleton::getInstance();
    if (!player->isPlaying()) {
        player->logMouseAction(getInstance(), ZENTString("MapEdit"), 0, e);
    }
}

void ZENTVQCMapEditControl::mouseButton(const ZENTMouseEvent& e)
{
    ZENTVQCMSCLinkedHistogramControl::mouseButton(e);
    recordMouse(e);
    m_lastMouseX = e.getX();
    m_lastMouseY = e.getY();
    // The drag target and the cursor follow the pointer in the next drawing.
    requestRender();
    if (e.getAction() != ZENTMouseEvent::actionButtonDown || (e.getButtons() & ZENTMouseEvent::buttonLeft) == 0
        || m_selectedBlockInfo == nullptr) {
        return;
    }
    const Layout layout = getLayout();
    // The zero width test also guards the division below, as a map without blocks has cells of
    // width 0.
    if (!(layout.blockTop < e.getY() && e.getY() < layout.labelRow) || layout.cellWidth <= 0.0
        || layout.numberOfBlocks > maximumDrawnBlocks) {
        return;
    }
    // The 1 makes block numbers start at 1: 200 pixels into the ramp with cells of 90 gives 3.22,
    // hence block 3. Its middle lies at 180 + 45 = 225, so this press selects the start colour.
    // Right of the ramp the number exceeds n, which drawSelectionFrame shows as the over-range
    // area.
    const double position = double(e.getX() - layout.rampLeft) / layout.cellWidth + 1.0;
    // Left of the ramp area is the under-range block.
    const std::uint32_t block = position < 1.0 ? 0u : static_cast<std::uint32_t>(std::trunc(position));
    // Subtracted in signed 64 bits, since block 0 would wrap as an unsigned number.
    const bool start = e.getX() < layout.rampLeft
            + static_cast<std::int32_t>(std::trunc(double(std::int64_t(block) - 1) * layout.cellWidth))
            + static_cast<std::int32_t>(std::trunc(layout.cellWidth / 2.0));
    m_selectedBlockInfo->selectBlock(block, start);
}

void ZENTVQCMapEditControl::mouseMoved(const ZENTMouseEvent& e)
{
    ZENTVQCMSCLinkedHistogramControl::mouseMoved(e);
    recordMouse(e);
    try {
        if ((e.getButtons() & ZENTMouseEvent::buttonLeft) != 0 && m_draggedBlock.load() != -1) {
            // Must run before the stored position is updated, because drag measures its step from
            // the last position.
            drag(e);
        }
    } catch (...) {
        // A failed drag still moves the stored position on, so that the next move does not apply
        // this step again.
        m_lastMouseX = e.getX();
        m_lastMouseY = e.getY();
        throw;
    }
    m_lastMouseX = e.getX();
    m_lastMouseY = e.getY();
    requestRender();
}

void ZENTVQCMapEditControl::suggestBlockValue(std::int32_t index, double value, bool& accepted)
{
    ZENTVQSetting result;
    // Callers learn only whether the suggestion was accepted; the setting that suggest hands back
    // is dropped.
    accepted = suggest(ZENTVQSetting(getInstance(), index, unitMapValue, value), result);
}

void ZENTVQCMapEditControl::drag(const ZENTMouseEvent& e)
{
    const ZENTCMapData* map = getEditedMap();
    if (map == nullptr || m_selectedBlockInfo == nullptr) {
        return;
    }
    using ZENTVQCMapEditSettingIndex::blockEnd;
    using ZENTVQCMapEditSettingIndex::blockStart;
    const std::int32_t dragged = m_draggedBlock.load();
    const double delta = pixelsToScale(getLayout(), *map, e.getX() - m_lastMouseX.load());
    // The suggestions below carry no block number, so the dragged block has to be the selected one
    // before its values are read and changed.
    if (m_selectedBlockInfo->getSelectedBlock() != std::uint32_t(dragged)) {
        m_selectedBlockInfo->selectBlock(std::uint32_t(dragged), false);
    }
    const ZENTVQSetting current(getInstance());
    const double end = current.getCurrentSetting(blockEnd).convert(unitMapValue, false).getDouble();
    bool accepted = false;
    // The end goes first, and a refusal stops the drag before the start is touched. For a whole
    // block from 20 to 40 moved by 5, the end becomes 45 and then the start 25; if the start is
    // refused, the end returns to 40.
    suggestBlockValue(blockEnd, end + delta, accepted);
    if (!accepted || !m_isBlockDrag.load()) {
        return;
    }
    const double start = current.getCurrentSetting(blockStart).convert(unitMapValue, false).getDouble();
    suggestBlockValue(blockStart, start + delta, accepted);
    if (accepted) {
        return;
    }
    // The block cannot follow its end: the end goes back.
    suggestBlockValue(blockEnd, end, accepted);
    if (!accepted) {
        // Raised when the old end is refused as well, which leaves the block with a changed width.
        // mouseMoved stores the pointer position and passes the exception on.
        throw new ZENTExceptionVQCMapEditTopBarDragProblem;
    }
}
