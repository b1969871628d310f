// The scan view base's rulers: tick marks and value labels around a data
// area, in millimetres or inches.
#include "ZENTVQScanControl.h"

#include "ZENTBasicMaths.h"
#include "ZENTBitmapFont.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTRenderer.h"
#include "ZENTSequence.h"
#include "ZENTVQSetting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Both unit numbers go to the axis settings' convert and to getUnitName, so scales and the printed
// unit name agree.
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitInches = 41;
constexpr std::int32_t imperialDomain = 1;

// The tick buffers of one call.
constexpr std::uint32_t tickCapacity = 546;
// Three times tickCapacity (3 * 546), so the indices fit even if every tick is major.
constexpr std::uint32_t majorTickCapacity = 1638;

constexpr std::uint32_t lineColour = 0xFFFFFFFFu;
constexpr std::int32_t lineHalfWidth = 2;
constexpr std::uint32_t justifyLeft = 0;
constexpr std::uint32_t justifyRight = 2;
constexpr std::int32_t labelDecimals = 1;

// The ticks of one axis: values, and which of them are major.
struct AxisTicks {
    // Only the first count entries hold ticks of the current range.
    ZENTSequence<double> values { tickCapacity };
    // Indices into values, not values themselves; only the first majorCount entries count.
    ZENTSequence<int> majors { majorTickCapacity };
    std::uint32_t count = 0;
    std::uint32_t majorCount = 0;

    // No ticks for a range that runs backwards (a negative cell length).
    void compute(double start, double end, std::uint32_t maxTicks)
    {
        // Cleared before the range check, so a refused range leaves zero ticks rather than those
        // of an earlier call.
        count = 0;
        majorCount = 0;
        if (end < start) {
            return;
        }
        // The request is capped at tickCapacity because values has room for no more.
        ZENTBasicMaths::ticks(start, end, std::min(maxTicks, tickCapacity), values, count, majors, majorCount);
    }
};

// One axis's range: the values at the area's two edges and its length in
// pixels.
struct AxisRange {
    double start = 0.0;
    double end = 0.0;
    // Negative for an axis that runs right to left; offsetOf then yields negative offsets, which
    // lead left from the corner.
    std::int32_t pixels = 0;

    // The pixel offset of a value from the area's edge, truncated toward zero.
    std::int32_t offsetOf(double value) const
    {
        // Linear mapping of start..end onto 0..pixels: with start 0, end 100 and 300 pixels, the
        // value 50 lands at 150, and with -300 pixels at -150.
        return static_cast<std::int32_t>(std::trunc((value - start) * pixels / (end - start)));
    }
};

// Turns cells into unit values: start is (origin - offset) * scale, and end lies cells * scale
// further on. Origin 20, 200 cells, offset 20 and scale 0.5 give 0 to 100.
AxisRange axisRange(std::int32_t origin, std::int32_t cells, std::int32_t offset, double scale, std::int32_t pixels,
    std::int32_t surfacePixels, bool absoluteStep)
{
    AxisRange range;
    range.start = origin * scale - offset * scale;
    range.end = (double(origin) + cells) * scale - offset * scale;
    range.pixels = pixels;
    // An area of no width is measured along the whole surface.
    if (!(range.end > range.start)) {
        range.pixels = surfacePixels;
        // The step is the value per surface pixel. With origin 0, 100 cells, scale -0.5 and 400
        // pixels it is -0.125; made absolute, the range becomes 0 to 50, otherwise it stays 0 to
        // -50 and compute gives no ticks.
        double step = (double(origin) + cells) / range.pixels * scale;
        if (absoluteStep) {
            step = std::fabs(step);
        }
        range.end = range.start + range.pixels * step;
    }
    return range;
}

// The star in the format takes its precision from labelDecimals, so 12.34 becomes "12.3".
ZENTString label(const char16_t* format, double value)
{
    ZENTString text;
    text.format(format, labelDecimals, value);
    return text;
}

} // namespace

// Draws the horizontal ticks above and below the area, then the vertical ones on both sides if
// asked for, and last the start marks and labels. A null lineTable or font is replaced by the
// view's own.
void ZENTVQScanControl::drawRulers(ZENTRenderer& renderer, const ZENTVQScanViewport& viewport, bool drawVerticalRuler,
    ZENTColourLUT* lineTable, ZENTBitmapFont* font)
{
    // Leaving here also leaves the stored label width of the last completed call unchanged.
    if (getDisplayMode() != displayModeData || viewport.dataSize.getdX() == 0 || viewport.dataSize.getdY() == 0) {
        return;
    }
    if (lineTable == nullptr) {
        lineTable = m_lineColourTable.get();
    }
    if (font == nullptr) {
        font = getFont(renderer.getIsTargetOnSecondAdapter() ? 1 : 0);
    }

    const std::int32_t unit = ZENTVQSetting::getUnitDomain() == imperialDomain ? unitInches : unitMillimetres;
    const ZENTString unitName = ZENTVQSetting::getUnitName(unit);
    // The scales are the length of one data cell in the chosen unit; axisRange multiplies cell
    // numbers by them.
    const double scaleX = getHorizontalAxisSetting().convert(unit, false).getDouble();
    const double scaleY = getVerticalAxisSetting().convert(unit, false).getDouble();
    const ZENTPoint2 offset = getRulerOffset();
    const ZENTSize2 surfaceSize = renderer.getTargetSurfaceSize();

    // Only the vertical axis passes true for absoluteStep: a negative scale still gives it a
    // forward range, while the horizontal axis then stays without ticks.
    const AxisRange across = axisRange(viewport.dataOrigin.getX(), viewport.dataSize.getdX(), offset.getX(), scaleX,
        viewport.screenSize.getdX(), surfaceSize.getdX(), false);
    const AxisRange down = axisRange(viewport.dataOrigin.getY(), viewport.dataSize.getdY(), offset.getY(), scaleY,
        viewport.screenSize.getdY(), surfaceSize.getdY(), true);

    AxisTicks horizontal;
    // One tick per 30 pixels is requested, so 600 pixels ask for 20. The width may be negative,
    // hence abs.
    horizontal.compute(across.start, across.end, static_cast<std::uint32_t>(std::abs(across.pixels / 30)));
    AxisTicks vertical;
    vertical.compute(down.start, down.end, static_cast<std::uint32_t>(down.pixels) / 10);

    const std::int32_t cornerX = viewport.screenCorner.getX();
    const std::int32_t cornerY = viewport.screenCorner.getY();
    const auto tickLength = static_cast<std::int32_t>(m_tickLength);
    const std::int32_t halfTick = tickLength >> 1;
    // The last pixel row inside the area: corner 20 and height 300 give 319.
    const std::int32_t bottom = cornerY + viewport.screenSize.getdY() - 1;
    // When the axis runs left, screenCorner is the right edge of the area, so the outward
    // direction of the side ticks and the justification of the start label are swapped.
    const bool runsRight = viewport.screenSize.getdX() > 0;

    const auto line = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        renderer.drawLine(
            ZENTPoint2(x1, y1), ZENTPoint2(x2, y2), lineColour, lineTable, nullptr, lineHalfWidth, nullptr);
    };
    const auto text = [&](const ZENTString& value, std::int32_t x, std::int32_t y, std::uint32_t justification) {
        renderer.drawText(value, ZENTPoint2(x, y), justification, font, false, false, 0, 0xFF, nullptr, 0);
    };
    // Visits the ticks with their length: major ones are listed in majors.
    const auto visit = [&](AxisTicks& ticks, const auto& action) {
        std::uint32_t cursor = 0;
        for (std::uint32_t i = 0; i < ticks.count; ++i) {
            const bool major = cursor < ticks.majorCount && ticks.majors[cursor] == static_cast<int>(i);
            if (major) {
                ++cursor;
            }
            action(ticks.values[i], major ? tickLength : halfTick, major);
        }
    };

    visit(horizontal, [&](double value, std::int32_t length, bool) {
        const std::int32_t x = cornerX + across.offsetOf(value);
        line(x, cornerY - length, x, cornerY);
    });
    visit(horizontal, [&](double value, std::int32_t length, bool) {
        const std::int32_t x = cornerX + across.offsetOf(value);
        line(x, bottom + length, x, bottom);
    });
    // Only major ticks get a label, set two pixels to the right of the tick.
    visit(horizontal, [&](double value, std::int32_t, bool major) {
        if (major) {
            text(label(u"%.*f", value), cornerX + across.offsetOf(value) + 2, bottom, justifyLeft);
        }
    });

    // The left labels' widest box, for what shares the strip with them.
    std::int32_t widestLeftLabel = 0;
    const auto leftLabel = [&](const ZENTString& value, std::int32_t y) {
        ZENTRect2 extent;
        // Measured at the origin since only the width is wanted; the text itself is drawn
        // right-justified, a full tick length from the corner.
        renderer.measureText(value, ZENTPoint2(0, 0), justifyLeft, font, extent, 0);
        widestLeftLabel = std::max(widestLeftLabel, extent.getdX());
        text(value, cornerX - tickLength, y, justifyRight);
    };
    if (drawVerticalRuler) {
        // The edge opposite the corner; it lies left of the corner when the width is negative.
        const std::int32_t right = cornerX + viewport.screenSize.getdX();
        visit(vertical, [&](double value, std::int32_t length, bool) {
            const std::int32_t y = cornerY + down.offsetOf(value);
            line(runsRight ? cornerX - length : cornerX + length, y, cornerX, y);
        });
        visit(vertical, [&](double value, std::int32_t length, bool) {
            const std::int32_t y = cornerY + down.offsetOf(value);
            line(runsRight ? right + length : right - length, y, right, y);
        });
        visit(vertical, [&](double value, std::int32_t, bool major) {
            if (major) {
                leftLabel(label(u"%.*f", value), cornerY + down.offsetOf(value) + 2);
            }
        });
    }

    // The start of the axis gets its own mark and the only label with the unit name, whether or
    // not a tick falls there.
    line(cornerX, cornerY - halfTick, cornerX, cornerY);
    ZENTString start;
    start.format(u"%3.*f%s", labelDecimals, across.start, unitName);
    text(start, cornerX + 2, bottom, runsRight ? justifyLeft : justifyRight);

    if (drawVerticalRuler) {
        // Both end marks of the vertical axis point away from the data area.
        const std::int32_t markEnd = viewport.screenSize.getdX() >= 0 ? cornerX - halfTick : cornerX + halfTick;
        line(markEnd, cornerY, cornerX, cornerY);
        line(markEnd, cornerY + viewport.screenSize.getdY(), cornerX, cornerY + viewport.screenSize.getdY());
        // Goes through leftLabel so that the start value counts towards the widest label as well.
        leftLabel(label(u"%3.*f", down.start), cornerY + 2);
    }
    // Kept per adapter, as each has its own font; zero when the vertical ruler is not drawn.
    m_verticalRulerLabelWidth[renderer.getIsTargetOnSecondAdapter() ? 1 : 0] = widestLeftLabel;
}
