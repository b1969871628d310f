#pragma once

// A bitmap font read from one file of the program's "fonts" folder
// ("<name><size>.ucfgf" or ".fgf", two-digit sizes 08 to 20), made through
// the class factory ("ZENTBitmapFont") and normally handed out by the font
// factory (ZENTFastgraphFontFactorySingleton), which owns it.
//
// Each glyph is drawn the first time it is asked for, in the font's colour
// on opaque black, into a glyph surface: a 1024-pixel-wide, one-line-high
// 32-bit render surface in system memory. Glyphs go from left to right; one
// that would not end before x = 1024 starts a new surface at x = 0. A drawn
// glyph stays where it is, so each glyph is rasterised once per font.
// Optional smoothing or an outline is applied to the new glyph's own cell
// only (its neighbours in the surface are never read nor changed), so a
// glyph looks the same whatever was drawn before it.
//
// Ownership: the font owns its file data, tables and glyph surfaces.
// Threads: no lock; one thread at a time (text drawing runs under the render
// lock).

#include "ZENTBitmapFontFile.h"
#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTFont.h"
#include "ZENTString.h"

#include <cstdint>
#include <vector>

ZENT_DECLARE_EXCEPTION(ZENTBitmapFontCannotBeBlack, ZENTException, "ZENTBitmapFontCannotBeBlack")
ZENT_DECLARE_EXCEPTION(ZENTExceptionFontFileNameTooLong, ZENTException, "ZENTExceptionFontFileNameTooLong")
// A glyph asked of a font that has not been loaded.
ZENT_DECLARE_EXCEPTION(ZENTBitmapFontNotLoaded, ZENTException, "ZENTBitmapFontNotLoaded")

// "ZENTExceptionFontNotFound Font <name> size <requested size>".
class ZENTExceptionFontNotFound : public ZENTException {
public:
    ZENTExceptionFontNotFound(const ZENTString& name, std::uint32_t size);
};

class ZENTBitmapFont : public ZENTFont {
public:
    static constexpr std::uint32_t minimumSize = 8;
    static constexpr std::uint32_t maximumSize = 20;
    static constexpr std::uint32_t surfaceWidthPixels = 1024;
    // Font paths are built in a buffer of this many characters, the
    // terminating zero included.
    static constexpr std::uint32_t pathBufferLength = 1000;
    // Out of 256, per smoothing pass.
    static constexpr std::uint32_t smoothingFactor = 146;

    ZENTBitmapFont() = default;
    ~ZENTBitmapFont() override = default;

    // Finds the file for the name and size (Unicode form first, each form
    // from the clamped size down, size 8 only when asked for), reads it
    // whole and prepares the first glyph surface. colour must not be black
    // (ZENTBitmapFontCannotBeBlack); a missing file throws
    // ZENTExceptionFontNotFound, a malformed one ZENTExceptionFontFileInvalid;
    // file errors pass on. styleByte is not used. Clamping and substitutions
    // are logged.
    void load(const ZENTString& name, std::uint32_t size, std::uint32_t colour, std::uint8_t styleByte, bool smoothed,
        bool outlined, std::uint32_t outlineColour);

    // Draws the glyph first when it has not been drawn. A code outside every
    // range, or without a glyph, gets glyph 0 (the first code of the first
    // range).
    void getGlyph(char16_t code, std::uint32_t* surfaceIndex, ZENTRect2* rectangle) override;
    std::uint32_t getHeight() override { return m_surfaceHeight; }

    // Draws the glyph of the code at offset in the range into the glyph
    // surfaces at surfaceIndex and x (the font's current surface and x),
    // which it moves on. A range or offset that names no glyph throws
    // ZENTExceptionSequenceInvalidIndex.
    void renderGlyph(std::uint32_t rangeIndex, std::uint32_t offset, std::uint32_t& surfaceIndex, std::uint32_t& x);

    // Red, green and blue times factor / 256, alpha 0xFF.
    static std::uint32_t scaleColour(std::uint32_t colour, std::uint32_t factor);

    bool getIsUnicode() const { return m_file.getIsUnicode(); }
    std::uint32_t getGlyphCount() const { return m_file.getGlyphCount(); }
    std::uint32_t getColour() const { return m_colour; }
    // The path of the file loaded.
    const ZENTString& getFilePath() const { return m_filePath; }
    std::uint32_t getCurrentSurface() const { return m_currentSurface; }
    std::uint32_t getCurrentX() const { return m_currentX; }

private:
    // The readable font file for the name and size, and the size found.
    ZENTString findFile(const ZENTString& name, std::uint32_t requestedSize, std::uint32_t& foundSize, bool& isUnicode);
    // A new glyph surface, 1024 x H, in system memory, opaque black.
    void addSurface(std::uint32_t index);
    // Runs the effect over a glyph cell held with a one-pixel black margin.
    void applyEffect(std::vector<std::uint32_t>& cell, std::uint32_t cellWidth, std::uint32_t cellHeight) const;

    ZENTBitmapFontFile m_file;
    ZENTString m_filePath;
    std::vector<std::uint32_t> m_glyphX; // 0xFFFFFFFF until drawn
    std::vector<std::uint32_t> m_glyphSurface; // 0xFFFFFFFF until drawn
    std::vector<std::vector<std::uint8_t>> m_drawnFlags; // per range, per code
    std::uint32_t m_surfaceWidth = 0;
    std::uint32_t m_surfaceHeight = 0;
    std::uint32_t m_currentSurface = 0;
    std::uint32_t m_currentX = 0;
    std::uint32_t m_colour = 0xFF000000u;
    std::uint32_t m_outlineColour = 0xFF000000u;
    bool m_isSmoothed = false;
    bool m_isOutlined = false;
};
ZENT_CLASS_KEY(ZENTBitmapFont)
