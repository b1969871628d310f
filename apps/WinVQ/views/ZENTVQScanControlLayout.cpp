// The scan view base's margins and the fixed window layouts of the second
// display.
#include "ZENTVQScanControl.h"

#include "ZENTGizmo.h"
#include "ZENTRenderSurface.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

constexpr std::uint32_t marginBlack = 0xFF000000u;

// The margins in 1/65536 of the screen: 1365 is just short of 1/48.
constexpr std::uint32_t tickFactor = 768;
constexpr std::uint32_t leftFactor = 3072;
constexpr std::uint32_t sideFactor = 1365;

// The layout values: fractions of the shared surface, whose height loses
// the first 2000 units.
constexpr std::uint32_t plainWidthDivisor = 65536;
constexpr std::uint32_t colourMapWidthDivisor = 60400;
constexpr std::uint32_t heightDivisor = 47000;
constexpr std::uint32_t heightAllowance = 2000;
constexpr long largestLayoutValue = 65535;

// The four numbers of "x,y,w,h": each an optionally signed decimal after
// optional white space, the commas straight after the numbers; what follows
// the fourth is ignored. False when fewer than four are there.
bool readFourNumbers(const std::string& text, std::array<long, 4>& values)
{
    const char* p = text.c_str();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            if (*p != ',') {
                return false;
            }
            ++p;
        }
        char* end = nullptr;
        errno = 0;
        values[i] = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE) {
            return false;
        }
        p = end;
    }
    return true;
}

} // namespace

void ZENTVQScanControl::updateMargins()
{
    const ZENTSize2 screen = ZENTGizmo::getScreenSize();
    const auto width = static_cast<std::uint32_t>(screen.getdX());
    const auto height = static_cast<std::uint32_t>(screen.getdY());
    m_tickLength = (width * tickFactor) >> 16;
    m_leftMargin = static_cast<std::int32_t>((width * leftFactor) >> 16);
    m_rightMargin = static_cast<std::int32_t>((width * sideFactor) >> 16);
    m_verticalMargin = static_cast<std::int32_t>((height * sideFactor) >> 16);
}

void ZENTVQScanControl::eraseMargins(
    ZENTRenderSurface* surface, const ZENTVQScanViewport& viewport, const ZENTRect2* spared)
{
    const ZENTPoint2& corner = viewport.screenCorner;
    const ZENTSize2& size = viewport.screenSize;
    const std::int32_t left = corner.getX() - m_leftMargin;
    const std::int32_t top = corner.getY() - m_verticalMargin;
    const std::int32_t right = corner.getX() + size.getdX() + m_rightMargin;
    const std::int32_t bottom = corner.getY() + size.getdY() + m_verticalMargin;
    if (getDisplayMode() != displayModeData || size == ZENTSize2(0, 0) || top < 0) {
        return;
    }
    // A band of no width (an area running right to left is narrower than
    // its margins) is left out rather than handed to the blitter.
    const auto fill = [surface](std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
        if (x1 > x0 && y1 > y0) {
            surface->fillRectangle(ZENTPoint2(static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0)),
                ZENTSize2(static_cast<std::int32_t>(x1 - x0), static_cast<std::int32_t>(y1 - y0)), marginBlack);
        }
    };
    // Around the spared rectangle: the parts of the band above and below
    // it, then those left and right of it.
    const auto band = [&fill, spared](std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
        const std::int64_t x1 = std::int64_t(x) + width;
        const std::int64_t y1 = std::int64_t(y) + height;
        if (spared == nullptr) {
            fill(x, y, x1, y1);
            return;
        }
        const std::int64_t sx0 = std::max<std::int64_t>(spared->getPoint().getX(), x);
        const std::int64_t sy0 = std::max<std::int64_t>(spared->getPoint().getY(), y);
        const std::int64_t sx1 = std::min<std::int64_t>(std::int64_t(spared->getPoint().getX()) + spared->getdX(), x1);
        const std::int64_t sy1 = std::min<std::int64_t>(std::int64_t(spared->getPoint().getY()) + spared->getdY(), y1);
        if (sx1 <= sx0 || sy1 <= sy0) {
            fill(x, y, x1, y1);
            return;
        }
        fill(x, y, x1, sy0);
        fill(x, sy1, x1, y1);
        fill(x, sy0, sx0, sy1);
        fill(sx1, sy0, x1, sy1);
    };
    band(left, top, right - left, m_verticalMargin);
    if (m_isLeftMarginErased) {
        band(left, bottom - m_verticalMargin, right - left, m_verticalMargin);
        band(left, top, m_leftMargin, bottom - top);
    } else {
        band(left + m_leftMargin, bottom - m_verticalMargin, right - left - m_leftMargin, m_verticalMargin);
    }
    // A view that runs right to left keeps its right band beside the left one.
    band(size.getdX() > 0 ? right - m_rightMargin : left + m_leftMargin, top, m_rightMargin, bottom - top);
}

// The key is the layout name and the view name for the fixed layouts
// ("TScanLayoutTScan" in [FixedWindowLayouts]), else the layout name, the
// layout number and the view name ("Layout2AScan" in the edition's
// configurable-layouts section). Its value "x,y,w,h" is in 1/65536 (with a
// colour map 1/60400) of the shared surface's width and in 1/47000 of its
// height after 2000 units. Values outside 0 to 65535, or a height below
// 2000, would wrap in the 32-bit arithmetic and are refused like a value
// with fewer than four numbers: the exception (which logs its text) leaves
// origin and extent unchanged.
void ZENTVQScanControl::applyFixedWindowLayout(ZENTPoint2& origin, ZENTSize2& extent)
{
    const ZENTString layoutName = ZENTVQSystemInfo::getLayoutName();
    const bool fixed = layoutName == u"TScanLayout" || layoutName == u"ABTLayout";
    ZENTString key;
    ZENTString section;
    if (fixed) {
        key = layoutName + getViewName();
        section = ZENTString("FixedWindowLayouts");
    } else {
        ZENTString number;
        number.format(u"%d", ZENTVQSystemInfo::getLayoutNumber());
        key = layoutName + number + getViewName();
        section = ZENTVQSystemInfo::getConfigurableWindowLayoutsSection();
    }

    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    if (!ini->getIsKeyPresent(section, key)) {
        return;
    }
    ZENTString value;
    ini->getString(section, key, value);
    std::string text;
    value.toStdString(text);
    std::array<long, 4> numbers {};
    bool valid = readFourNumbers(text, numbers);
    for (long number : numbers) {
        valid = valid && number >= 0 && number <= largestLayoutValue;
    }
    valid = valid && numbers[3] >= static_cast<long>(heightAllowance);
    if (!valid) {
        ZENTString message = ZENTString("Invalid window location coordinates in [") + section + ZENTString("] ") + key;
        throw new ZENTException(message.getWideString());
    }

    const std::uint32_t widthDivisor
        = ZENTVQSystemInfo::getIsLayoutColourMapPresent() ? colourMapWidthDivisor : plainWidthDivisor;
    const auto x = static_cast<std::uint32_t>(numbers[0]);
    const auto y = static_cast<std::uint32_t>(numbers[1]);
    const auto w = static_cast<std::uint32_t>(numbers[2]);
    const auto h = static_cast<std::uint32_t>(numbers[3]);
    origin = ZENTPoint2(
        static_cast<std::int32_t>((x << 16) / widthDivisor), static_cast<std::int32_t>((y << 16) / heightDivisor));
    extent = ZENTSize2(static_cast<std::int32_t>((w << 16) / widthDivisor),
        static_cast<std::int32_t>(((h - heightAllowance) << 16) / heightDivisor));
}
