#pragma once

// The contents of one bitmap font file, read from its bytes and checked.
//
// Two forms, little-endian, offsets in bytes:
// - ".fgf": stride (bytes per glyph row), H (cell and line height), 96
//   widths, 96 drawn heights, then 96 bitmaps of H rows of stride bytes:
//   the characters 32 to 127.
// - ".ucfgf": stride, H, the range count R (16 bits), R first codes, R
//   glyph counts (G is their sum), G codes range after range (the last code
//   listed for a range is its last code), G widths, G drawn heights, then G
//   bitmaps.
// A bitmap row holds one bit per pixel, the most significant bit first; of
// a glyph of width w and drawn height h only the first h rows and of each
// the first w bits are read.
//
// The reader trusts nothing: a file shorter than its tables, without a
// glyph, with more glyphs than 16-bit glyph numbers can tell apart, a range
// without glyphs, a code listed outside its range or twice in it (which
// would leave a glyph no code reaches), a glyph wider than its
// row or taller than its cell, or a cell of height 0 is refused with
// ZENTExceptionFontFileInvalid, whose text names the file and the fault.
//
// Plain data, no lock.

#include "ZENTException.h"
#include "ZENTString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ZENTExceptionFontFileInvalid : public ZENTException {
public:
    // "ZENTExceptionFontFileInvalid File='<name>' Cause='<cause>'".
    ZENTExceptionFontFileInvalid(const ZENTString& name, const char* cause);
};

class ZENTBitmapFontFile {
public:
    // One code range: codes first to last, looked up as lookup[code -
    // first], 0xFFFF for a code without a glyph.
    struct Range {
        std::uint16_t first = 0;
        std::uint16_t last = 0;
        std::uint16_t glyphCount = 0;
        std::vector<std::uint16_t> lookup;
    };

    static constexpr std::uint16_t noGlyph = 0xFFFF;
    // The .fgf form's 96 characters from the space on.
    static constexpr std::uint16_t fastgraphFirstCode = 32;
    static constexpr std::uint32_t fastgraphGlyphCount = 96;

    // Reads and checks the bytes (kept); name only goes into error texts.
    // On a throw this object is left empty.
    void read(std::vector<std::uint8_t> bytes, bool isUnicode, const ZENTString& name);

    bool getIsUnicode() const { return m_isUnicode; }
    std::uint32_t getStride() const { return m_stride; }
    // H: cell height and line height in pixels.
    std::uint32_t getHeight() const { return m_height; }
    std::uint32_t getGlyphCount() const { return m_glyphCount; }
    std::uint32_t getRangeCount() const { return static_cast<std::uint32_t>(m_ranges.size()); }
    const Range& getRange(std::uint32_t index) const { return m_ranges[index]; }
    // The first range holding the code (range index and offset in it);
    // false when none does.
    bool findCode(char16_t code, std::uint32_t& rangeIndex, std::uint32_t& offset) const;
    // The offset of glyph 0's code in the first range.
    std::uint32_t getGlyphZeroOffset() const;

    // Of glyph numbers below getGlyphCount().
    std::uint32_t getGlyphWidth(std::uint32_t glyph) const { return m_bytes[m_widthsAt + glyph]; }
    std::uint32_t getGlyphDrawnHeight(std::uint32_t glyph) const { return m_bytes[m_heightsAt + glyph]; }
    // Whether the bit of the glyph's column (below its width) and row
    // (below its drawn height) is set.
    bool getIsPixelSet(std::uint32_t glyph, std::uint32_t column, std::uint32_t row) const;

    const std::vector<std::uint8_t>& getBytes() const { return m_bytes; }

private:
    void readTables(const ZENTString& name);
    void clear();

    std::vector<std::uint8_t> m_bytes;
    bool m_isUnicode = false;
    std::uint32_t m_stride = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_glyphCount = 0;
    std::size_t m_widthsAt = 0;
    std::size_t m_heightsAt = 0;
    std::size_t m_bitmapsAt = 0;
    std::vector<Range> m_ranges;
};
