#pragma once

// A font that text drawing asks where each character's glyph lies: in which
// of its glyph surfaces (32-bit render surfaces holding the glyphs drawn in
// the font's colour on opaque black) and at which rectangle there. The
// renderer copies glyph pixels from those surfaces; black is transparent.
//
// Ownership: the font owns its glyph surfaces and deletes them when it goes
// or when a slot is replaced or cut off.
//
// Threads: no lock of its own; a font is used by one thread at a time (text
// drawing runs under the render lock).

#include "ZENTObject.h"
#include "ZENTRect2.h"
#include "ZENTSequence.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTRenderSurface;

class ZENTFont : public ZENTObject {
public:
    ZENTFont() = default;
    // Deletes every glyph surface.
    ~ZENTFont() override;

    ZENTFont(const ZENTFont&) = delete;
    ZENTFont& operator=(const ZENTFont&) = delete;

    // The glyph surface index and the rectangle, origin (x, 0) and extent
    // (glyph width, line height), of the character's glyph.
    virtual void getGlyph(char16_t code, std::uint32_t* surfaceIndex, ZENTRect2* rectangle) = 0;
    // The line height in pixels.
    virtual std::uint32_t getHeight() = 0;

    // The sum of the glyph widths of all characters.
    std::uint32_t getTextWidth(const ZENTString& text);
    // Adds glyph widths from the first character on, stopping at the
    // character where the sum reaches maxWidth; when it does, the text keeps
    // the characters before that one. The text left is narrower than
    // maxWidth.
    void clipTextToWidth(ZENTString& text, std::uint32_t maxWidth);

    std::uint32_t getNumberOfSurfaces() const { return m_numberOfSurfaces; }
    // The surface at the index (null for an empty slot); an index beyond
    // the list throws ZENTExceptionSequenceInvalidIndex.
    ZENTRenderSurface* getSurface(std::uint32_t index);
    // Deletes the surface held at the index, if any, and keeps the new one.
    void setSurface(std::uint32_t index, ZENTRenderSurface* surface);
    // Deletes the surfaces at index n and above and makes the list n slots
    // long, the slots it adds empty.
    void setNumberOfSurfaces(std::uint32_t n);

private:
    // Asks for the glyph (drawing it when needed) and gives its width.
    std::uint32_t getGlyphWidth(char16_t code);

    ZENTSequence<ZENTRenderSurface*> m_surfaces; // one empty slot at first; owned
    std::uint32_t m_numberOfSurfaces = 0;
};
