/*
 * Measures and clips text through the glyph rectangles a derived font reports, and manages the
 * owned surfaces those glyphs lie on.
 */
#include "ZENTFont.h"

#include "ZENTRenderSurface.h"

ZENTFont::~ZENTFont()
{
    // Goes by the list's size, not m_numberOfSurfaces, which is 0 at first although the list
    // already has a slot.
    for (std::uint32_t i = 0; i < m_surfaces.getSize(); ++i) {
        delete m_surfaces[i];
    }
}

std::uint32_t ZENTFont::getGlyphWidth(char16_t code)
{
    std::uint32_t surfaceIndex = 0;
    ZENTRect2 rectangle;
    getGlyph(code, &surfaceIndex, &rectangle);
    return static_cast<std::uint32_t>(rectangle.getdX());
}

std::uint32_t ZENTFont::getTextWidth(const ZENTString& text)
{
    std::uint32_t width = 0;
    const std::uint32_t length = text.getLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        width += getGlyphWidth(text.getCharacter(i));
    }
    return width;
}

void ZENTFont::clipTextToWidth(ZENTString& text, std::uint32_t maxWidth)
{
    std::uint32_t width = 0;
    const std::uint32_t length = text.getLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        width += getGlyphWidth(text.getCharacter(i));
        // Reaching the limit exactly also cuts: with 8-pixel glyphs and maxWidth 16, "ABC" becomes
        // "A".
        if (width >= maxWidth) {
            text = text.left(i);
            return;
        }
    }
}

ZENTRenderSurface* ZENTFont::getSurface(std::uint32_t index)
{
    return m_surfaces[index];
}

void ZENTFont::setSurface(std::uint32_t index, ZENTRenderSurface* surface)
{
    ZENTRenderSurface*& slot = m_surfaces[index];
    // Setting the surface already held must not delete it, or the slot would keep a dangling
    // pointer.
    if (slot != surface) {
        delete slot;
    }
    slot = surface;
}

void ZENTFont::setNumberOfSurfaces(std::uint32_t n)
{
    // Surfaces past the new end are deleted while the list still reaches them.
    for (std::uint32_t i = n; i < m_surfaces.getSize(); ++i) {
        delete m_surfaces[i];
        m_surfaces[i] = nullptr;
    }
    m_surfaces.setSize(n);
    m_numberOfSurfaces = n;
}
