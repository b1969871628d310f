#include "ZENTFittedFont.h"

#include "ZENTBitmapFont.h"
#include "ZENTFastgraphFontFactorySingleton.h"

namespace {

// The smallest pixel size the program's fonts are made in; the design size
// steps down by a sixteenth of the usual 1024 at a time.
constexpr std::uint32_t smallestFontPixels = 8;
constexpr std::uint32_t fitStep = 64;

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

bool fits(ZENTBitmapFont* font, const ZENTString& text, std::int32_t room)
{
    return room > 0 && widestLine(font, text) + font->getHeight() <= static_cast<std::uint32_t>(room);
}

} // namespace

ZENTBitmapFont* ZENTFittedFont::fit(ZENTBitmapFont* font, const ZENTString& name, std::uint32_t designSize,
    std::uint32_t colour, bool smoothed, std::uint32_t secondColour, const ZENTString& text, std::int32_t room)
{
    if (font == nullptr || fits(font, text, room)) {
        return font;
    }
    ZENTFastgraphFontFactorySingleton* factory = ZENTFastgraphFontFactorySingleton::getInstance();
    ZENTBitmapFont* fitted = font;
    for (std::uint32_t size = designSize; size > fitStep;) {
        size -= fitStep;
        if (factory->scaleFontSize(size) < smallestFontPixels) {
            break;
        }
        fitted = factory->getFont(name, size, colour, 0, smoothed, false, secondColour);
        if (fits(fitted, text, room)) {
            break;
        }
    }
    return fitted;
}
