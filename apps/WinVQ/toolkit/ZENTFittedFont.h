#pragma once

// A caption or label drawn whole: the font of its size when the text fits
// the room, else the largest smaller size of the same font that it fits,
// down to the smallest size the program's fonts are made in; where even
// that is too wide and the place is tall enough, the text broken at a space
// onto two lines, in the largest size whose two lines fit. When nothing
// fits, the smallest size on one line. Fonts come from the shared font
// factory, which keeps them; user-interface thread only, like the drawing
// that asks.

#include "ZENTString.h"

#include <cstdint>

class ZENTBitmapFont;

namespace ZENTFittedFont {

// The smallest pixel size the program's fonts are made in.
constexpr std::uint32_t smallestFontPixels = 8;

struct Fitted {
    ZENTBitmapFont* font;
    ZENTString text; // the text, or its two lines
};

// font is the caption's own font, fetched with the other arguments (the
// factory's) at designSize; room is the width in pixels the text has,
// margins included (a text fits when its width plus the font's height is
// no more than room; in the smallest size a pixel each side is margin
// enough), height the height of its place in pixels.
Fitted fit(ZENTBitmapFont* font, const ZENTString& name, std::uint32_t designSize, std::uint32_t colour, bool smoothed,
    std::uint32_t secondColour, const ZENTString& text, std::int32_t room, std::int32_t height);

// The narrowest room, in pixels, that the text fits across on its lines:
// its width in the smallest size of the font with that size's margin; 0
// for an empty text. The arguments are fit's.
std::int32_t narrowestRoom(const ZENTString& name, std::uint32_t designSize, std::uint32_t colour, bool smoothed,
    std::uint32_t secondColour, const ZENTString& text);

// The number of lines of a text.
std::uint32_t countLines(const ZENTString& text);

} // namespace ZENTFittedFont
