#pragma once

// A caption or label drawn whole: the font of its size when the text fits
// the room, else the largest smaller size of the same font that it fits
// (down to the smallest size the program's fonts are made in, which is
// used when nothing fits). Fonts come from the shared font factory, which
// keeps them; user-interface thread only, like the drawing that asks.

#include "ZENTString.h"

#include <cstdint>

class ZENTBitmapFont;

namespace ZENTFittedFont {

// font is the caption's own font, fetched with the other arguments (the
// factory's) at designSize; room is the width in pixels the text has,
// margins included (a text fits when its width plus the font's height is
// no more than room).
ZENTBitmapFont* fit(ZENTBitmapFont* font, const ZENTString& name, std::uint32_t designSize, std::uint32_t colour,
    bool smoothed, std::uint32_t secondColour, const ZENTString& text, std::int32_t room);

} // namespace ZENTFittedFont
