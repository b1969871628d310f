/*
 * Draws a histogram as bars of logarithmic height, with a labelled axis below and a value read-out
 * at the mouse. A PlotContext carries the state of one draw: setPlotMargins and setScale fill in
 * the geometry and the visible raw range, and drawBars, drawAxis and drawMouseReadout then read
 * them, so both setters have to come first. The context's renderer must be set as well. Mouse
 * moves arrive on another thread than the draws, so the position is kept in atomics and the
 * stop-watch, one for all these controls, is used under a mutex.
 */
#include "ZENTVQHistogramControl.h"

#include "ZENTBasicMaths.h"
#include "ZENTBitmapFont.h"
#include "ZENTClassFactory.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTMouseEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderer.h"
#include "ZENTSequence.h"
#include "ZENTTimer.h"
#include "ZENTVQHistogram.h"
#include "ZENTVQSetting.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr std::uint32_t fontSize = 1024;
constexpr std::uint32_t labelFontColour = 0xFFC0C0C0u;
constexpr std::uint32_t readoutFontColour = 0xFF010101u;
constexpr std::uint32_t fontSecondColour = 0xFF000001u;
constexpr std::uint32_t textBoxColour = 0xFF000000u;
constexpr std::uint32_t readoutBoxColour = 0xFFCCCC00u;
constexpr std::uint32_t tickColour = 0xFFFFFFFFu;
constexpr std::uint32_t opaque = 0xFF;
constexpr std::uint32_t tabWidth = 4;
constexpr std::uint32_t justifyLeft = 0;
constexpr std::uint32_t justifyRight = 2;

// The bar height of a column: log10(scaled count + 1) over log10 of this.
constexpr double fullScale = 9999.0;
constexpr double inchesPerMillimetre = 0.03937007874015748;
constexpr std::int32_t metricTimeOfFlight = 1;
constexpr std::int32_t unitDomainImperial = 1;
// Roughly one tick per this many columns.
constexpr std::int32_t columnsPerTick = 40;
// Sizes both tick sequences and also caps the number of ticks asked for, so the request never
// exceeds the room.
constexpr std::uint32_t tickCapacity = 102;

// Guards the shared stop-watch: the render thread reads it while the
// user-interface thread restarts, makes or deletes it.
std::mutex& stopwatchMutex()
{
    // Built at the first call, which C++ makes thread-safe, so the start-up order of other statics
    // does not matter.
    static std::mutex mutex;
    return mutex;
}

ZENTString formatted(const char16_t* format, double value)
{
    ZENTString text;
    text.format(format, value);
    return text;
}

void drawLabel(ZENTRenderer& renderer, const ZENTString& text, std::int32_t x, std::int32_t y,
    std::uint32_t justification, ZENTBitmapFont* font)
{
    renderer.drawText(
        text, ZENTPoint2(x, y), justification, font, false, true, textBoxColour, opaque, nullptr, tabWidth);
}

} // namespace

ZENTSmartPointer<ZENTTimer> ZENTVQHistogramControl::s_stopwatch;

ZENTVQHistogramControl::ZENTVQHistogramControl()
{
    setFillsParent(true);
}

ZENTVQHistogramControl::~ZENTVQHistogramControl() = default;

// Lifecycle -----------------------------------------------------------------------------

void ZENTVQHistogramControl::create()
{
    ZENTVQControlRR::create();
    {
        ZENTControlRR::Lock lock(this);
        ZENTFastgraphFontFactorySingleton* fonts = ZENTFastgraphFontFactorySingleton::getInstance();
        // Both fonts are used without a null test when the axis and the read-out are drawn, so
        // create has to run before the first draw.
        m_labelFont = fonts->getFont(ZENTString("general"), fontSize, labelFontColour, 0, 0, 0, fontSecondColour);
        m_readoutFont = fonts->getFont(ZENTString("general"), fontSize, readoutFontColour, 0, 0, 0, fontSecondColour);
    }
    // The flag ties one added reference to the one release in destroy. A repeated create therefore
    // does not count this control twice.
    if (!m_usesStopwatch) {
        std::lock_guard<std::mutex> guard(stopwatchMutex());
        if (s_stopwatch.get() == nullptr) {
            s_stopwatch.smartPointerSet(createFromClassFactory<ZENTTimer>(globalClassFactory));
        }
        s_stopwatch.smartPointerAddReference();
        m_usesStopwatch = true;
    }
    createMessageHandler();
    setIsTabStop(false);
}

void ZENTVQHistogramControl::destroy()
{
    ZENTVQControlRR::destroy();
    // A second destroy releases nothing more.
    if (m_usesStopwatch) {
        std::lock_guard<std::mutex> guard(stopwatchMutex());
        s_stopwatch.smartPointerRelease();
        m_usesStopwatch = false;
    }
}

void ZENTVQHistogramControl::createMessageHandler()
{
    makeMessageHandler<ZENTControlRRMessageHandler>();
}

void ZENTVQHistogramControl::mouseMoved(const ZENTMouseEvent& e)
{
    m_mouseX.store(e.getPosition().getX());
    m_mouseY.store(e.getPosition().getY());
    // Restarting at each move makes the elapsed time the time the mouse has rested, which
    // drawMouseReadout compares with its delay. As the timer is shared, a move over one control
    // restarts it for the others too.
    std::lock_guard<std::mutex> guard(stopwatchMutex());
    if (ZENTTimer* stopwatch = s_stopwatch.get()) {
        stopwatch->reset();
    }
}

ZENTTimer* ZENTVQHistogramControl::getStopwatch()
{
    std::lock_guard<std::mutex> guard(stopwatchMutex());
    return s_stopwatch.get();
}

std::uint32_t ZENTVQHistogramControl::getStopwatchUseCount()
{
    std::lock_guard<std::mutex> guard(stopwatchMutex());
    return s_stopwatch.getUseCount();
}

std::int32_t ZENTVQHistogramControl::getHighlightStartBucket(PlotContext& context)
{
    (void)context;
    // Start 1 with end 0 is the empty range: drawBars highlights a column when start < b0 < end,
    // both bounds exclusive, and no bucket meets that.
    return 1;
}

std::int32_t ZENTVQHistogramControl::getHighlightEndBucket(PlotContext& context)
{
    (void)context;
    return 0;
}

void ZENTVQHistogramControl::setColours(std::uint32_t bar, std::uint32_t highlight, std::uint32_t background)
{
    m_barColour = bar;
    m_highlightColour = highlight;
    m_backgroundColour = background;
}

// Units ---------------------------------------------------------------------------------

double ZENTVQHistogramControl::toDisplayUnits(const PlotContext& context, std::int32_t raw)
{
    // Raw values are fixed point, with one = 2^fractionBits. With 10 bits, raw 512 is 50 percent,
    // or as time of flight 500 mm, which is 19.69 in in the imperial domain.
    const double one = std::ldexp(1.0, context.fractionBits);
    if (context.metric != metricTimeOfFlight) {
        return double(raw) * 100.0 / one;
    }
    const double millimetres = double(raw) * 1000.0 / one;
    return ZENTVQSetting::getUnitDomain() == unitDomainImperial ? millimetres * inchesPerMillimetre : millimetres;
}

ZENTString ZENTVQHistogramControl::lengthText(double value)
{
    // Only the suffix is chosen here. The value has to be in the unit domain's length already, as
    // toDisplayUnits returns it.
    const bool imperial = ZENTVQSetting::getUnitDomain() == unitDomainImperial;
    return formatted(imperial ? u"%1.2fin" : u"%1.2fmm", value);
}

// Plot layout ---------------------------------------------------------------------------

void ZENTVQHistogramControl::setPlotMargins(
    PlotContext& context, std::int32_t left, std::int32_t right, std::int32_t innerLeft, std::int32_t innerRight)
{
    // Without a surface the size stays 0, so right and bottom become -1 and, with margins of 0 or
    // more, drawBars finds no width and returns.
    ZENTSize2 size(0, 0);
    if (ZENTRenderSurface* surface = getRenderSurface()) {
        size = surface->getSize();
    }
    // right, bottom and plotRight are the last pixels inside, not one past them. A surface 400
    // wide with margins 10 and 20 gives right 399 and a plot from column 10 to 379.
    context.right = size.getdX() - 1;
    context.bottom = size.getdY() - 1;
    context.plotLeft = left;
    context.plotRight = context.right - right;
    context.innerLeft = innerLeft;
    context.innerRight = innerRight;
    context.innerWidth = context.plotRight - context.plotLeft - innerLeft - innerRight;
}

void ZENTVQHistogramControl::setScale(PlotContext& context, ZENTVQHistogram* histogram, float scaleMinimum,
    float scaleMaximum, float zoom, std::int32_t fractionBits, std::int32_t metric)
{
    context.histogram = histogram;
    context.scaleMinimum = scaleMinimum;
    context.scaleMaximum = scaleMaximum;
    // A zoom of 0 or below would make the window infinite.
    context.zoom = zoom > 0.0f ? zoom : 1.0f;
    context.fractionBits = fractionBits;
    context.metric = metric;

    // Raw units per displayed unit, the inverse of toDisplayUnits for percent and millimetres.
    // With 10 fraction bits one percent is 10.24 raw, so a scale of 20 to 60 percent has its
    // centre at 409.6, cut to 409.
    const double factor = std::ldexp(1.0, fractionBits) / (metric == metricTimeOfFlight ? 1000.0 : 100.0);
    const double centreValue = ((double(scaleMaximum) - double(scaleMinimum)) / 2.0 + double(scaleMinimum)) * factor;
    // Converting a double outside the 32-bit range to an integer is undefined in C++, so the value
    // is clamped before the cast.
    const auto toRaw = [](double value) {
        return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
    };
    const std::int32_t centre = toRaw(centreValue);
    const std::int64_t hMin = histogram->getMinimum();
    const std::int64_t hMax = histogram->getMaximum();
    // The scale limits give only the centre of the window; its width is the histogram's range
    // divided by the zoom.
    context.viewSpan = toRaw(double(hMax - hMin) / double(context.zoom));
    const std::int64_t half = static_cast<std::uint32_t>(context.viewSpan) >> 1;
    std::int64_t viewMinimum = std::int64_t(centre) - half;
    std::int64_t viewMaximum = std::int64_t(centre) + half;
    // The window is moved back inside the range without changing its width: range 0 to 1000, zoom
    // 2 and centre 100 give -150 to 350, moved to 0 to 500. At zoom 1 or more the span is no wider
    // than the range, so the second move cannot undo the first. Below 1 the window is wider than
    // the range and stays centred.
    if (context.zoom >= 1.0f) {
        if (viewMinimum < hMin) {
            viewMinimum = hMin;
            viewMaximum = viewMinimum + context.viewSpan;
        }
        if (viewMaximum > hMax) {
            viewMaximum = hMax;
            viewMinimum = viewMaximum - context.viewSpan;
        }
    }
    context.viewMinimum = toRaw(double(viewMinimum));
    context.viewMaximum = toRaw(double(viewMaximum));
}

// Bars ----------------------------------------------------------------------------------

void ZENTVQHistogramControl::drawBars(PlotContext& context, std::int32_t top, std::int32_t bottom)
{
    ZENTRenderer& renderer = *context.renderer;
    const ZENTVQHistogram& histogram = *context.histogram;
    const std::int32_t left = context.plotLeft;
    const std::int32_t right = context.plotRight;
    // A plot of one column (or none) has no width to spread buckets over.
    if (right <= left) {
        return;
    }
    const auto line = [&](std::int32_t x, std::int32_t from, std::int32_t to, std::uint32_t colour) {
        renderer.drawAxisAlignedLineAA(ZENTPoint2(x, from), ZENTPoint2(x, to), colour, false, nullptr);
    };
    // The arguments 0, 0 ask for the running peak of the whole histogram, not for bucket 0.
    const std::uint32_t peak = histogram.getPeak(0, 0);
    const std::int64_t hMin = histogram.getMinimum();
    const std::int64_t hMax = histogram.getMaximum();
    // Equal limits have to leave here, since the bucket of the left edge is found below by
    // dividing by hMax - hMin. The peak can still be above 0 then, because values added to an
    // empty range are counted in bucket 0.
    if (peak == 0 || hMax == hMin) {
        for (std::int32_t x = left; x <= right; ++x) {
            line(x, bottom, top, m_backgroundColour);
        }
        if (peak != 0) {
            // Every value the same: one bar on the plot's centre column.
            const std::int32_t mid = (left + right) / 2;
            for (std::int32_t x = mid - 1; x <= mid + 1; ++x) {
                line(x, bottom, top, m_barColour);
            }
        }
        return;
    }

    const std::int64_t n = histogram.getNumberOfBuckets();
    // Buckets per column in 16.16 fixed point.
    const std::int64_t step = static_cast<std::int64_t>(double(n * 65536) / (double(right - left) * context.zoom));
    // A column covers wholeStep or wholeStep + 1 buckets. For 2048 buckets, right - left = 800 and
    // zoom 1, step is 167772, or 2.56 buckets, so columns take 2 or 3.
    const std::int64_t wholeStep = step >> 16;
    // The bucket at the window's left edge: with range 0 to 1000, 500 buckets and a view from 250
    // it is 125. It is negative when the view starts below the histogram's minimum.
    const std::int64_t first = ((std::int64_t(context.viewMinimum) - hMin) * n) / (hMax - hMin);
    // Brings the peak count to 9999, so that adding 1 later gives 10000, four decades.
    const float scale = float(fullScale / double(peak));
    // Dividing by the buckets covered turns a column's sum into a mean, so a column of 3 buckets
    // does not stand taller than its neighbour of 2. The test on step keeps a wholeStep of 0 out
    // of the division.
    const float columnScale = step > 0xFFFF ? scale / float(wholeStep) : scale;
    const float partScale = scale / float(wholeStep + 1);
    const std::int32_t highlightStart = getHighlightStartBucket(context);
    const std::int32_t highlightEnd = getHighlightEndBucket(context);
    const double heightPerDecade = double(bottom - top) / std::log10(fullScale);

    for (std::int32_t x = left; x <= right; ++x) {
        // The column covers buckets b0 up to but not including b1, and b1 is computed as the next
        // column's b0, so no bucket is skipped between columns. At step 167772 the first three
        // columns take 0 to 1, 2 to 4 and 5 to 6.
        std::int64_t b0 = (((x - left) * step) >> 16) + first;
        std::int64_t b1 = (((x - left + 1) * step) >> 16) + first;
        // Zero means that one of the shared factors applies. A factor set below is above 0,
        // because the peak is.
        float ownScale = 0.0f;
        // Zoomed in, a column can be narrower than a bucket. It then shows the whole bucket it
        // lies in, and neighbouring columns repeat it.
        if (b1 <= b0) {
            b1 = b0 + 1;
            ownScale = scale;
        }
        // getBucketValue throws at n, so the end is cut there. The factor is taken from the uncut
        // width first, which makes the part beyond the last bucket count as empty.
        if (b1 > n - 1) {
            ownScale = scale / float(b1 - b0);
            b1 = n;
        }
        std::uint64_t sum = 0;
        // Starting at 0 skips the buckets left of the histogram when the view begins before it. A
        // column wholly beyond the end has b0 >= n and sums to 0.
        for (std::int64_t b = std::max<std::int64_t>(b0, 0); b < b1; ++b) {
            sum += histogram.getBucketValue(static_cast<std::uint32_t>(b));
        }
        float value = 0.0f;
        if (ownScale != 0.0f) {
            value = float(sum) * ownScale;
        } else if (b1 - b0 == wholeStep) {
            value = float(sum) * columnScale;
        } else {
            value = float(sum) * partScale;
        }
        // An empty column becomes log10(1) = 0 instead of minus infinity. With peak 200 and a plot
        // 200 pixels high, a mean of 20 gives about 1000.9 and a bar of 150 pixels, while the peak
        // fills the height.
        value += 1.0f;
        std::int32_t height = static_cast<std::int32_t>(std::log10(double(value)) * heightPerDecade);
        // A small count among large ones would round to no height; one pixel keeps it visible.
        if (value > 1.0f && height == 0) {
            height = 1;
        }
        // The peak reaches log10(10000), slightly more than the log10(9999) the height is divided
        // by, so the result is held to the plot.
        height = std::min(height, bottom - top);
        const std::uint32_t background
            = (highlightStart < b0 && b0 < highlightEnd) ? m_highlightColour : m_backgroundColour;

        // The bar's line reaches one row above it; the background that
        // follows takes that row back, so the bar shows height pixels.
        const auto column = [&](std::int32_t at) {
            line(at, bottom, bottom - height, m_barColour);
            line(at, bottom - height, top, background);
        };
        // The first column has already painted this one with its own bar. Adding only the bar here
        // leaves the taller of the two visible.
        if (x != left + 1) {
            column(x);
        } else if (height > 0) {
            // Over the background the first column left here: the bar
            // alone, with no extra row on top.
            line(x, bottom, bottom - height + 1, m_barColour);
        }
        // The outermost columns show two pixels wide.
        if (x == left) {
            column(left + 1);
        }
        // Unlike at the left edge, the last column replaces its neighbour completely, background
        // included.
        if (x == right) {
            column(right - 1);
        }
    }
}

// Axis ----------------------------------------------------------------------------------

void ZENTVQHistogramControl::drawAxis(PlotContext& context, std::int32_t y)
{
    // toDisplayUnits has already converted to inches where needed, so these ends go straight to
    // drawAxisSpan. The other overload takes percent or millimetres and applies the inch factor
    // itself.
    drawAxisSpan(context, y, toDisplayUnits(context, context.viewMinimum), toDisplayUnits(context, context.viewMaximum),
        context.plotLeft, context.plotRight);
}

void ZENTVQHistogramControl::drawAxis(
    PlotContext& context, std::int32_t y, double low, double high, std::int32_t left, std::int32_t right)
{
    // In the raw values' own units: percent, or millimetres shown in the
    // unit domain's length.
    const double scale = context.metric == metricTimeOfFlight && ZENTVQSetting::getUnitDomain() == unitDomainImperial
        ? inchesPerMillimetre
        : 1.0;
    drawAxisSpan(context, y, low * scale, high * scale, left, right);
}

// Clears the strip, writes the two end labels, then adds ticks and the major labels that fit
// between them. lo and hi are in displayed units. A render pass has to be open on entry, and one
// is open again on return.
void ZENTVQHistogramControl::drawAxisSpan(
    PlotContext& context, std::int32_t y, double lo, double hi, std::int32_t left, std::int32_t right)
{
    ZENTRenderer& renderer = *context.renderer;
    ZENTBitmapFont* font = m_labelFont;
    const std::int32_t fontHeight = static_cast<std::int32_t>(font->getHeight());

    // The label strip is cleared on the surface itself, outside the pass.
    renderer.end();
    if (ZENTRenderSurface* surface = getRenderSurface()) {
        surface->fillRectangle(ZENTPoint2(left, y), ZENTSize2(right - left, fontHeight), 0);
    }
    renderer.begin(this);

    ZENTString leftLabel;
    ZENTString rightLabel;
    if (context.metric == metricTimeOfFlight) {
        leftLabel = lengthText(lo);
        // Only the left label carries the unit; the right one and the tick labels are bare
        // numbers.
        rightLabel = formatted(u"%1.2f", hi);
    } else {
        leftLabel = formatted(u"%2.0f%%", lo);
        rightLabel = formatted(u"%2.0f", hi);
    }
    drawLabel(renderer, leftLabel, left, y, justifyLeft, font);
    drawLabel(renderer, rightLabel, right, y, justifyRight, font);

    std::uint32_t glyphSurface = 0;
    ZENTRect2 glyph;
    // The width of a zero serves as the estimate for each character of a label.
    font->getGlyph(u'0', &glyphSurface, &glyph);
    const std::int32_t glyphWidth = glyph.getSize().getdX();
    const std::int32_t leftReserve = glyphWidth * std::int32_t(leftLabel.getLength());
    // Twice the right label's length leaves room for that label and for a tick label of similar
    // length, which grows rightwards from its tick. With 8-pixel digits, "100" reserves 8 x (2 x 3
    // + 2) = 64 pixels.
    const std::int32_t rightReserve = glyphWidth * (2 * std::int32_t(rightLabel.getLength()) + 2);

    // Written as a negation so that a NaN end also stops here. Equal ends would divide by zero in
    // columnOf; the end labels are already drawn.
    if (!(hi > lo)) {
        return;
    }
    ZENTSequence<double> ticks(tickCapacity);
    ZENTSequence<int> majors(tickCapacity);
    std::uint32_t tickCount = 0;
    std::uint32_t majorCount = 0;
    // Holding right at 0 or above keeps a negative value from turning into a huge unsigned count.
    // A right of 799 asks for 19 ticks.
    const std::uint32_t maxTicks
        = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(right, 0) / columnsPerTick), tickCapacity);
    ZENTBasicMaths::ticks(lo, hi, maxTicks, ticks, tickCount, majors, majorCount);

    const auto columnOf = [&](double value) {
        return static_cast<std::int32_t>((value - lo) * double(right - left) / (hi - lo)) + left;
    };
    std::uint32_t nextMajor = 0;
    for (std::uint32_t i = 0; i < tickCount; ++i) {
        const std::int32_t x = columnOf(ticks[i]);
        // majors holds indexes into ticks. One cursor is enough as long as they come in rising
        // order.
        const bool major = nextMajor < majorCount && majors[nextMajor] == static_cast<int>(i);
        if (major) {
            ++nextMajor;
            // A major tick too close to an end label loses its text but keeps its longer line.
            if (left + leftReserve < x && x < right - rightReserve) {
                drawLabel(renderer, formatted(u"%.0f", ticks[i]), x + 2, y, justifyLeft, font);
            }
        }
        const std::int32_t length = major ? (2 * fontHeight) / 3 : fontHeight / 2;
        renderer.drawAxisAlignedLineAA(ZENTPoint2(x, y + length), ZENTPoint2(x, y), tickColour, false, nullptr);
    }
}

// Read-out ------------------------------------------------------------------------------

void ZENTVQHistogramControl::drawMouseReadout(PlotContext& context, std::int32_t left, std::int32_t right)
{
    std::int32_t elapsed = 0;
    {
        std::lock_guard<std::mutex> guard(stopwatchMutex());
        ZENTTimer* stopwatch = s_stopwatch.get();
        if (stopwatch == nullptr) {
            return;
        }
        elapsed = stopwatch->getElapsed();
    }
    const ZENTPoint2 mouse(m_mouseX.load(), m_mouseY.load());
    // Once shown, the read-out follows the mouse without a new delay, since a move restarts the
    // timer but leaves this flag set. It goes only when a draw finds the mouse left or right of
    // the plot; that test comes second so that resting outside never shows it.
    if (!m_isReadoutShown.load() && elapsed > readoutDelayMs) {
        m_isReadoutShown.store(true);
    }
    if (mouse.getX() < left || mouse.getX() > right) {
        m_isReadoutShown.store(false);
    }
    // Equal edges would make the divisor below zero.
    if (!m_isReadoutShown.load() || right <= left) {
        return;
    }
    // The column's value counted from the plot's first column.
    const std::int64_t offset = (std::int64_t(mouse.getX() - left) * std::int64_t(std::uint32_t(context.viewSpan)))
        / std::int64_t(right - left);
    // With a view from 200, span 500 and a plot from column 0 to 400, the mouse at column 100 has
    // offset 125 and reads raw 325.
    const std::int32_t raw = static_cast<std::int32_t>(std::int64_t(context.viewMinimum) + offset);
    const double value = toDisplayUnits(context, raw);
    const ZENTString text = context.metric == metricTimeOfFlight ? lengthText(value) : formatted(u"%2.0f%%", value);
    const std::int32_t textWidth = static_cast<std::int32_t>(m_readoutFont->getTextWidth(text));
    // Text normally ends at the mouse. When there is less room to the left than the text is wide,
    // it starts there instead, so it is not cut off at the control's left edge.
    const std::uint32_t justification = mouse.getX() < textWidth ? justifyLeft : justifyRight;
    const ZENTPoint2 at(mouse.getX(), mouse.getY() - static_cast<std::int32_t>(m_readoutFont->getHeight()));
    context.renderer->drawText(
        text, at, justification, m_readoutFont, true, true, readoutBoxColour, opaque, nullptr, tabWidth);
}
