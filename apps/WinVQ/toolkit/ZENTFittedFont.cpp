#include "ZENTFittedFont.h"

#include "ZENTBitmapFont.h"
#include "ZENTFastgraphFontFactorySingleton.h"

#include <vector>

namespace {

// The design size steps down by a sixteenth of the usual 1024 at a time.
constexpr std::uint32_t fitStep = 64;
constexpr std::uint32_t smallestMargin = 2;

// The width of the widest line of the text.
std::uint32_t widestLine(ZENTBitmapFont* font, const ZENTString& text)
{
    std::uint32_t widest = 0;
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i <= text.getLength(); ++i) {
        if (i == text.getLength() || text.getCharacter(i) == u'\n') {
            const std::uint32_t width = font->getTextWidth(text.mid(start, i - start));
            widest = width > widest ? width : widest;
            start = i + 1;
        }
    }
    return widest;
}

// The next smaller design size, or the size itself when that is the
// smallest the fonts are made in.
std::uint32_t nextSmaller(std::uint32_t designSize)
{
    const bool smallest = designSize <= fitStep
        || ZENTFastgraphFontFactorySingleton::getInstance()->scaleFontSize(designSize - fitStep)
            < ZENTFittedFont::smallestFontPixels;
    return smallest ? designSize : designSize - fitStep;
}

// A line is drawn only when it ends above the place's last row.
bool fits(ZENTBitmapFont* font, const ZENTString& text, std::int32_t room, std::int32_t height, std::uint32_t margin)
{
    return room > 0 && widestLine(font, text) + margin <= static_cast<std::uint32_t>(room)
        && ZENTFittedFont::countLines(text) * font->getHeight() < static_cast<std::uint32_t>(height);
}

// The text broken at the space that leaves its wider line narrowest; the
// text itself when it has no space.
ZENTString twoLines(ZENTBitmapFont* font, const ZENTString& text)
{
    ZENTString best = text;
    std::uint32_t bestWidth = 0;
    for (std::uint32_t i = 1; i + 1 < text.getLength(); ++i) {
        if (text.getCharacter(i) != u' ') {
            continue;
        }
        ZENTString broken = text;
        broken.setCharacter(i, u'\n');
        const std::uint32_t width = widestLine(font, broken);
        if (best.equals(text, true) || width < bestWidth) {
            best = broken;
            bestWidth = width;
        }
    }
    return best;
}

} // namespace

std::uint32_t ZENTFittedFont::countLines(const ZENTString& text)
{
    std::uint32_t lines = 1;
    // The length once: it is counted afresh at every call.
    const std::uint32_t length = text.getLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        lines += text.getCharacter(i) == u'\n' ? 1 : 0;
    }
    return lines;
}

ZENTFittedFont::Fitted ZENTFittedFont::fit(ZENTBitmapFont* font, const ZENTString& name, std::uint32_t designSize,
    std::uint32_t colour, bool smoothed, std::uint32_t secondColour, const ZENTString& text, std::int32_t room,
    std::int32_t height)
{
    if (font == nullptr || fits(font, text, room, height, font->getHeight())) {
        return { font, text };
    }
    // The font's own size and every smaller one down to the smallest, the
    // largest first.
    ZENTFastgraphFontFactorySingleton* factory = ZENTFastgraphFontFactorySingleton::getInstance();
    std::vector<ZENTBitmapFont*> sizes { font };
    for (std::uint32_t size = designSize; size > fitStep && nextSmaller(size) != size;) {
        size = nextSmaller(size);
        ZENTBitmapFont* smaller = factory->getFont(name, size, colour, 0, smoothed, false, secondColour);
        if (smaller != sizes.back()) {
            sizes.push_back(smaller);
        }
    }
    for (ZENTBitmapFont* candidate : sizes) {
        if (fits(candidate, text, room, height, candidate->getHeight())) {
            return { candidate, text };
        }
    }
    ZENTBitmapFont* smallest = sizes.back();
    if (fits(smallest, text, room, height, smallestMargin)) {
        return { smallest, text };
    }
    if (countLines(text) == 1) {
        for (ZENTBitmapFont* candidate : sizes) {
            const ZENTString broken = twoLines(candidate, text);
            const std::uint32_t margin = candidate == smallest ? smallestMargin : candidate->getHeight();
            if (countLines(broken) == 2 && fits(candidate, broken, room, height, margin)) {
                return { candidate, broken };
            }
        }
    }
    return { smallest, text };
}

std::int32_t ZENTFittedFont::narrowestRoom(const ZENTString& name, std::uint32_t designSize, std::uint32_t colour,
    bool smoothed, std::uint32_t secondColour, const ZENTString& text)
{
    if (text.getLength() == 0) {
        return 0;
    }
    std::uint32_t size = designSize;
    while (nextSmaller(size) != size) {
        size = nextSmaller(size);
    }
    ZENTBitmapFont* smallest = ZENTFastgraphFontFactorySingleton::getInstance()->getFont(
        name, size, colour, 0, smoothed, false, secondColour);
    return smallest == nullptr ? 0 : static_cast<std::int32_t>(widestLine(smallest, text) + smallestMargin);
}
