// The image view's colour bar in the right ruler margin: the colour map from
// the lower to the upper threshold, labelled ticks, the unit, and the value
// under the mouse while the mouse is over the bar. The export draws it too,
// without a draw context.
#include "ZENTVQImageScanControl.h"

#include "ZENTBasicMaths.h"
#include "ZENTBitmapFont.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderTarget.h"
#include "ZENTRenderer.h"
#include "ZENTSequence.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"

#include <algorithm>
#include <cmath>

namespace {

// These codes go straight into ZENTVQSetting's convert and getUnitName, so they have to agree with
// that class's unit numbering.
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t unitInches = 41;
constexpr std::int32_t unitOther = 1;
constexpr std::int32_t metricAmplitude = 0;
constexpr std::uint32_t offsetLowThreshold = 1;
constexpr std::uint32_t offsetHighThreshold = 2;

// Pixels of bar height per requested tick; colourBarTickLimit divides by it.
constexpr std::uint32_t tickSpacing = 20;
constexpr std::uint32_t justifyLeft = 0;
constexpr std::uint32_t justifyCentre = 1;
constexpr std::uint32_t justifyRight = 2;
constexpr std::uint32_t tabWidth = 4;
constexpr std::uint32_t opaque = 255;
constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t markShade = 0xFF777777u;
constexpr std::uint32_t markLight = 0xFFDDDDDDu;
constexpr std::uint32_t hoverBoxColour = 0xFFEEEE00u;

// The unit of the bar: percent for amplitude maps, else a length by the
// unit domain.
std::int32_t colourBarUnit(const ZENTCScanParameter& parameter)
{
    // The metric is tested before the unit domain, so an amplitude bar stays in percent whichever
    // length unit is selected.
    if (parameter.getMetric() == metricAmplitude) {
        return unitPercent;
    }
    switch (ZENTVQSetting::getUnitDomain()) {
    case 0:
        return unitMillimetres;
    case 1:
        return unitInches;
    default:
        return unitOther;
    }
}

// The three-line mark of a tick and of the hover value.
void drawMark(ZENTRenderer& renderer, std::int32_t x0, std::int32_t x1, std::int32_t y)
{
    // The mark covers rows y - 1 to y + 1, with the light line in the middle so that it stands out
    // against both bright and dark bar colours.
    renderer.drawAxisAlignedLineAA(ZENTPoint2(x0, y + 1), ZENTPoint2(x1, y + 1), markShade, false, nullptr);
    renderer.drawAxisAlignedLineAA(ZENTPoint2(x0, y), ZENTPoint2(x1, y), markLight, false, nullptr);
    renderer.drawAxisAlignedLineAA(ZENTPoint2(x0, y - 1), ZENTPoint2(x1, y - 1), markShade, false, nullptr);
}

} // namespace

std::uint32_t ZENTVQImageScanControl::colourBarDecimals(double minimum, double maximum)
{
    // A range of 0.5 gives 2 decimals, 5 gives 1 and 50 gives 0. For 100 the result is -1, which
    // wraps to a huge unsigned number and is turned into 0 by the test below. The maximum must
    // exceed the minimum, or the logarithm has no finite value.
    const auto decimals
        = static_cast<std::uint32_t>(2 - static_cast<std::int32_t>(std::trunc(std::log10(maximum - minimum) + 1.0)));
    return decimals > 2 ? 0 : decimals;
}

std::uint32_t ZENTVQImageScanControl::colourBarTickLimit(std::uint32_t barHeight)
{
    // The division drops the remainder, so a bar of 200 rows asks for 13 ticks and even the
    // shortest bar for 3.
    return barHeight / tickSpacing + 3;
}

void ZENTVQImageScanControl::drawColourBar(
    ZENTRenderer& renderer, ZENTRenderSurface* surface, const ZENTVQImageViewport& v)
{
    ZENTVQBoundedColourLUT* table = getColourLUT();
    if (table == nullptr) {
        return;
    }
    const ZENTCScanParameter scanParameter = getColourMapParameter();
    const std::int32_t unit = colourBarUnit(scanParameter);
    const ZENTRect2 area = getOverlayArea(surface, v);
    const std::uint32_t adapter = adapterOf(surface);

    // The bounds are held in 64 bits so that the entry count and its product with the bar height
    // below cannot overflow.
    const std::int64_t lo = table->getLowerBound();
    const std::int64_t hi = table->getUpperBound();
    if (hi <= lo) {
        return;
    }
    ZENTVQColourMapParameter parameter;
    parameter.setCScanParameter(scanParameter);
    parameter.setScanType(getColourMapScanType());
    // The metric and scan type set just above select which settings hold the thresholds; the
    // offset then picks the low or the high one.
    const std::uint32_t lowIndex = parameter.getStateSettingIndex(offsetLowThreshold);
    const std::uint32_t highIndex = parameter.getStateSettingIndex(offsetHighThreshold);
    double vmin = 0.0;
    double vmax = 0.0;
    // Both thresholds are read before anything is drawn, so a failure leaves the margin as it was.
    try {
        const ZENTVQSetting context(getStateInstance());
        vmin = context.getCurrentSetting(std::int32_t(lowIndex)).convert(unit, false).getDouble();
        vmax = context.getCurrentSetting(std::int32_t(highIndex)).convert(unit, false).getDouble();
    } catch (ZENTException* e) {
        delete e; // thresholds the instance lacks or cannot show in the unit
        return;
    }
    // Written as a negation so that a NaN threshold is rejected too. The logarithm in
    // colourBarDecimals and the divisions by vmax - vmin below rely on this.
    if (!(vmin < vmax)) {
        return;
    }
    ZENTString labelFormat;
    // The doubled percent sign survives formatting: for a range of 5 the result is "%.1f", which
    // each tick label then uses as its own format.
    labelFormat.format(u"%%.%df", colourBarDecimals(vmin, vmax));

    const std::uint32_t verticalMargin = static_cast<std::uint32_t>(getVerticalMargin());
    const std::uint32_t rightMargin = static_cast<std::uint32_t>(getRightMargin());
    // One margin is kept free at the top and one at the bottom. The height is computed signed so
    // that an area smaller than both margins shows up as negative instead of wrapping, and H is
    // never zero as a divisor.
    const std::int64_t barHeight = std::int64_t(area.getdY()) - 2 * std::int64_t(verticalMargin);
    if (barHeight <= 0) {
        return;
    }
    const std::uint32_t H = static_cast<std::uint32_t>(barHeight);
    const std::int64_t n = hi - lo + 1;
    std::int64_t right = 0;
    if (surface != nullptr) {
        // The bar hangs on the right edge of the overlay area; without a surface, the width of the
        // renderer's target takes its place.
        right = std::int64_t(area.getPoint().getX()) + area.getdX();
    } else if (ZENTRenderTarget* target = renderer.getRenderTarget();
               target != nullptr && target->getRenderSurface() != nullptr) {
        right = target->getRenderSurface()->getSize().getdX();
    }
    // The bar fills the middle half of the margin: with a right edge of 1000 and a margin of 40,
    // it runs from 970 to 990.
    const auto x0 = static_cast<std::int32_t>(right - rightMargin + rightMargin / 4);
    const auto x1 = static_cast<std::int32_t>(x0 + rightMargin / 2);
    const std::int32_t top = area.getPoint().getY() + std::int32_t(verticalMargin);
    const std::int32_t bottom = top + std::int32_t(H) - 1;

    // A hover label left below or right of the image would stay on the
    // margin: painted over first.
    if (adapter == 0 && m_valueLabelShown[0]
        && (m_valueLabelBottomRight.getY() > v.screenCorner.getY() + v.screenSize.getdY()
            || m_valueLabelBottomRight.getX() > v.screenCorner.getX() + v.screenSize.getdX())) {
        // The corners are those recorded by an earlier pass, so this has to come before the bar
        // and ticks are drawn and before the hover branch at the end overwrites them.
        renderer.fillRectangle(
            m_valueLabelTopLeft, m_valueLabelBottomRight, black, false, surface != nullptr ? &area : nullptr);
    }

    for (std::int32_t y = top; std::uint32_t(y) < std::uint32_t(bottom); ++y) {
        // Maps a row to a table value, high values at the top. With 200 rows, a lower bound of 0
        // and 1000 entries, the row 100 below the top gets value 500.
        const std::int64_t raw = ((std::int64_t(H) - (y - top)) * n) / std::int64_t(H) + lo;
        const std::uint32_t colour = table->getColourForValue(static_cast<std::int32_t>(raw));
        renderer.drawAxisAlignedLineAA(ZENTPoint2(x0, y), ZENTPoint2(x1, y), colour, false, nullptr);
    }

    ZENTBitmapFont* font = getFont(adapter);
    const std::int32_t fontHeight = font != nullptr ? std::int32_t(font->getHeight()) : 0;
    const std::uint32_t limit = colourBarTickLimit(H);
    ZENTSequence<double> ticks(limit);
    ZENTSequence<int> majors(limit);
    std::uint32_t count = 0;
    std::uint32_t majorCount = 0;
    ZENTBasicMaths::ticks(vmin, vmax, limit, ticks, count, majors, majorCount);
    // Counts down from the last tick; testing before the decrement makes a count of zero skip the
    // loop despite the unsigned index.
    for (std::uint32_t i = count; i-- > 0;) {
        const double t = ticks[i];
        // Linear from vmax at the top: for 0 to 100 on 200 rows, a tick at 75 lies 50 rows down.
        const std::int32_t y = static_cast<std::int32_t>(std::trunc((vmax - t) * H / (vmax - vmin))) + top;
        ZENTString label;
        label.format(labelFormat.getWideString(), t);
        // Raised by the font height so that the text stands on its mark rather than being crossed
        // by it.
        renderer.drawText(
            label, ZENTPoint2(x0, y - fontHeight), justifyLeft, font, false, true, black, opaque, nullptr, tabWidth);
        drawMark(renderer, x0, x1, y);
    }
    // The unit above the image's top row, but never above the area's: a view
    // whose image starts at the top (a T-scan) shows it whole.
    const std::int32_t unitTop = std::max(area.getPoint().getY(), v.screenCorner.getY() - 1 - fontHeight);
    renderer.drawText(ZENTVQSetting::getUnitName(unit), ZENTPoint2((x0 + x1) / 2, unitTop), justifyCentre, font, true,
        false, black, opaque, nullptr, tabWidth);

    const ZENTPoint2 cursor = getCursorPosition();
    const ZENTRect2 bar(ZENTPoint2(x0, top), ZENTPoint2(x1, bottom));
    if (bar.getIsInside(cursor, false) && adapter == 0) {
        // The inverse of the tick mapping: 50 rows down a 200-row bar from 0 to 100 reads 75. The
        // double factor comes first, so no integer division loses the fraction.
        const double value = (vmin - vmax) * (cursor.getY() - top) / H + vmax;
        ZENTString text;
        text.format(u"%4.2f", value);
        // Right-justified at the bar's left edge, the label extends leftwards out of the bar and
        // leaves the colours under the pointer visible.
        const ZENTPoint2 at(x0, cursor.getY() - fontHeight);
        renderer.drawText(text, at, justifyRight, font, true, true, hoverBoxColour, opaque, nullptr, tabWidth);
        drawMark(renderer, x0, x1, cursor.getY());
        ZENTRect2 extent;
        // Measured with the same text, anchor, justification and font as the drawing, so that the
        // recorded rectangle matches what the next pass may have to paint over.
        renderer.measureText(text, at, justifyRight, font, extent, tabWidth);
        m_valueLabelTopLeft = extent.getPoint();
        m_valueLabelBottomRight
            = ZENTPoint2(extent.getPoint().getX() + extent.getdX(), extent.getPoint().getY() + extent.getdY());
        m_valueLabelShown[adapter] = true;
    } else {
        // The flag can drop here because the fill near the start of this call has already dealt
        // with the old label.
        m_valueLabelShown[adapter] = false;
    }
}
