#include "ZENTMouseEvent.h"

#include "ZENTClassFactory.h"
#include "ZENTSize2.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr const char16_t* textFormat = u"%d, %d, (%d, %d) %d, %d";
constexpr int textFieldCount = 6;

ZENTSize2 getMonitorZeroSize()
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    return info->getMonitorSize(0);
}

// Pixels to the text's 0..65536 scale, in single precision.
struct WritingScale {
    float x = 0.0f;
    float y = 0.0f;
};

float scaleOver(int pixels)
{
    return pixels > 0 ? 65536.0f / static_cast<float>(pixels) : 0.0f;
}

// Made on the first use in the process (again on the next use if reading
// the monitor threw).
const WritingScale& getWritingScale()
{
    static const WritingScale scale = [] {
        const ZENTSize2 size = getMonitorZeroSize();
        return WritingScale { scaleOver(size.getdX()), scaleOver(size.getdY()) };
    }();
    return scale;
}

struct ReadingScreen {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t halfWidth = 0;
    std::int32_t halfHeight = 0;
};

const ReadingScreen& getReadingScreen()
{
    static const ReadingScreen screen = [] {
        const ZENTSize2 size = getMonitorZeroSize();
        return ReadingScreen { size.getdX(), size.getdY(), size.getdX() / 2, size.getdY() / 2 };
    }();
    return screen;
}

// Truncated toward zero; beyond the 32-bit range the nearest end, NaN 0.
std::int32_t truncateToInt32(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// x' = x * scale + 0.5, truncated: the product in single precision, the sum
// in double, as the text form has always been written.
std::int32_t toTextCoordinate(int pixel, float scale)
{
    return truncateToInt32(static_cast<double>(static_cast<float>(pixel) * scale) + 0.5);
}

// (x' * W + W / 2) >> 16 in 32-bit arithmetic: the sum wraps at 32 bits and
// the shift keeps the sign.
int toPixel(std::int32_t textCoordinate, std::int32_t size, std::int32_t half)
{
    const auto sum = static_cast<std::uint32_t>(
        static_cast<std::int64_t>(textCoordinate) * static_cast<std::int64_t>(size) + half);
    return static_cast<std::int32_t>(sum) >> 16;
}

bool isFormatSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Reads a decimal int as scanf's %d does: blanks, an optional sign, at least
// one digit. A value beyond 32 bits does not read.
bool readDecimal(const char16_t*& p, std::int32_t& out)
{
    while (isFormatSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    if (*p < u'0' || *p > u'9') {
        return false;
    }
    std::int64_t value = 0;
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        value = value * 10 + (*p - u'0');
        if (value > limit) {
            return false;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

// Scans text with a format of %d directives, blanks (any run of blanks,
// also none) and literal characters, writing each number as it reads;
// returns how many numbers were read before the first mismatch.
int scanDecimals(const char16_t* text, const char16_t* format, std::int32_t* const* targets)
{
    int converted = 0;
    const char16_t* p = text;
    for (const char16_t* f = format; *f != 0; ++f) {
        if (f[0] == u'%' && f[1] == u'd') {
            ++f;
            if (!readDecimal(p, *targets[converted])) {
                return converted;
            }
            ++converted;
        } else if (isFormatSpace(*f)) {
            while (isFormatSpace(*p)) {
                ++p;
            }
        } else if (*p == *f) {
            ++p;
        } else {
            return converted;
        }
    }
    return converted;
}

} // namespace

ZENTMouseEvent::ZENTMouseEvent(ZENTGizmo* gizmo, std::int32_t action, std::uint32_t buttons, std::uint32_t modifiers,
    const ZENTPoint2& position, std::int32_t wheelSteps, bool repeat)
    : m_gizmo(gizmo)
    , m_action(action)
    , m_buttons(buttons)
    , m_modifiers(modifiers)
    , m_position(position)
    , m_wheelSteps(wheelSteps)
    , m_repeat(repeat)
{
}

void ZENTMouseEvent::reset()
{
    *this = ZENTMouseEvent();
}

void ZENTMouseEvent::toString(ZENTString& out) const
{
    const WritingScale& scale = getWritingScale();
    out.format(textFormat, m_action, static_cast<std::int32_t>(m_buttons), toTextCoordinate(getX(), scale.x),
        toTextCoordinate(getY(), scale.y), static_cast<std::int32_t>(m_modifiers), m_wheelSteps);
}

void ZENTMouseEvent::fromString(const ZENTString& text)
{
    const ReadingScreen& screen = getReadingScreen();
    std::int32_t buttons = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t modifiers = 0;
    // Each number lands in its field as it is read.
    std::int32_t* const targets[textFieldCount] = { &m_action, &buttons, &x, &y, &modifiers, &m_wheelSteps };
    const int converted = scanDecimals(text.getWideString(), textFormat, targets);
    if (converted >= 2) {
        m_buttons = static_cast<std::uint32_t>(buttons);
    }
    if (converted >= 5) {
        m_modifiers = static_cast<std::uint32_t>(modifiers);
    }
    if (converted != textFieldCount) {
        throw new ZENTExceptionZENTMouseActionSetFromStringFailBadString;
    }
    m_position.set(toPixel(x, screen.width, screen.halfWidth), toPixel(y, screen.height, screen.halfHeight));
}
