/*
 * Turns the raw bytes of a bitmap font into tables that answer which glyph a code has, how large
 * it is and which of its pixels are set. A read first empties the object, takes over the bytes,
 * then checks sizes, glyph measures and code ranges in that order, since each check relies on the
 * ones before it. Widths, heights and bitmaps are not copied out: the object keeps offsets into
 * the byte buffer, and only the code lookups are built separately. The query methods index without
 * checks of their own and so depend on a read that succeeded.
 */
#include "ZENTBitmapFontFile.h"

#include <utility>

ZENTExceptionFontFileInvalid::ZENTExceptionFontFileInvalid(const ZENTString& name, const char* cause)
    : ZENTException("")
{
    setText(ZENTString("ZENTExceptionFontFileInvalid File='") + name + ZENTString("' Cause='") + ZENTString(cause)
        + ZENTString("'"));
}

namespace {

// Low byte first: the bytes 34 12 (hex) give 0x1234. Callers must have checked that at + 1 is
// still inside the buffer.
std::uint32_t read16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8);
}

} // namespace

void ZENTBitmapFontFile::clear()
{
    m_bytes.clear();
    m_isUnicode = false;
    m_stride = 0;
    m_height = 0;
    m_glyphCount = 0;
    m_widthsAt = 0;
    m_heightsAt = 0;
    m_bitmapsAt = 0;
    m_ranges.clear();
}

void ZENTBitmapFontFile::read(std::vector<std::uint8_t> bytes, bool isUnicode, const ZENTString& name)
{
    clear();
    m_bytes = std::move(bytes);
    m_isUnicode = isUnicode;
    try {
        readTables(name);
    } catch (...) {
        // Also reached when an allocation fails while the lookups are built, so half-filled ranges
        // never stay behind next to valid-looking offsets.
        clear();
        throw;
    }
}

void ZENTBitmapFontFile::readTables(const ZENTString& name)
{
    const std::vector<std::uint8_t>& b = m_bytes;
    if (b.size() < (m_isUnicode ? 4u : 2u)) {
        throw new ZENTExceptionFontFileInvalid(name, "shorter than its header");
    }
    m_stride = b[0];
    m_height = b[1];
    if (m_height == 0) {
        throw new ZENTExceptionFontFileInvalid(name, "cell height 0");
    }

    // Where the codes, widths, heights and bitmaps start, in 64 bits so
    // that no count in the file can wrap them.
    std::uint64_t codesAt = 0;
    std::uint64_t glyphCount = fastgraphGlyphCount;
    std::uint32_t rangeCount = 1;
    if (m_isUnicode) {
        rangeCount = read16(b, 2);
        if (rangeCount == 0) {
            throw new ZENTExceptionFontFileInvalid(name, "no code range");
        }
        // Each range has a 2-byte first code and a 2-byte count after the 4-byte header, so 2
        // ranges need at least 12 bytes. This must hold before the counts are read below.
        if (b.size() < 4 + 4 * std::uint64_t(rangeCount)) {
            throw new ZENTExceptionFontFileInvalid(name, "shorter than its range tables");
        }
        glyphCount = 0;
        for (std::uint32_t r = 0; r < rangeCount; ++r) {
            const std::uint32_t count = read16(b, 4 + 2 * std::size_t(rangeCount) + 2 * std::size_t(r));
            if (count == 0) {
                throw new ZENTExceptionFontFileInvalid(name, "a code range without glyphs");
            }
            glyphCount += count;
        }
        // Glyph numbers are 16 bits and 0xFFFF marks a code without one.
        if (glyphCount > noGlyph) {
            // 65535 glyphs still pass, because the highest glyph number is then 65534.
            throw new ZENTExceptionFontFileInvalid(name, "too many glyphs");
        }
        codesAt = 4 + 4 * std::uint64_t(rangeCount);
    }
    // The tables follow one another without gaps. In the non-Unicode form with stride 2 and height
    // 16, widths start at 2, heights at 98, bitmaps at 194, and the end is 194 + 96 * 32 = 3266.
    // Bytes after the end are accepted and ignored.
    const std::uint64_t widthsAt = m_isUnicode ? codesAt + 2 * glyphCount : 2;
    const std::uint64_t heightsAt = widthsAt + glyphCount;
    const std::uint64_t bitmapsAt = heightsAt + glyphCount;
    const std::uint64_t end = bitmapsAt + glyphCount * m_stride * m_height;
    if (b.size() < end) {
        throw new ZENTExceptionFontFileInvalid(name, "shorter than its glyph tables");
    }
    // The offsets have to be stored before the loop below, which reads through getGlyphWidth and
    // getGlyphDrawnHeight.
    m_glyphCount = static_cast<std::uint32_t>(glyphCount);
    m_widthsAt = static_cast<std::size_t>(widthsAt);
    m_heightsAt = static_cast<std::size_t>(heightsAt);
    m_bitmapsAt = static_cast<std::size_t>(bitmapsAt);

    for (std::uint32_t g = 0; g < m_glyphCount; ++g) {
        // With stride 0 only glyphs of width 0 pass.
        if (getGlyphWidth(g) > 8 * m_stride) {
            throw new ZENTExceptionFontFileInvalid(name, "a glyph wider than its bitmap rows");
        }
        if (getGlyphDrawnHeight(g) > m_height) {
            throw new ZENTExceptionFontFileInvalid(name, "a glyph taller than its cell");
        }
    }

    // The ranges: each one's last code is the last code listed for it, and
    // every code listed for it must lie between its first and last.
    m_ranges.resize(rangeCount);
    // Runs on across all ranges and is never reset, so a glyph's number is its position in the
    // whole code list.
    std::uint32_t glyph = 0;
    for (std::uint32_t r = 0; r < rangeCount; ++r) {
        Range& range = m_ranges[r];
        if (m_isUnicode) {
            range.first = static_cast<std::uint16_t>(read16(b, 4 + 2 * std::size_t(r)));
            range.glyphCount
                = static_cast<std::uint16_t>(read16(b, 4 + 2 * std::size_t(rangeCount) + 2 * std::size_t(r)));
            // The count is at least 1 here, as ranges without glyphs were refused above, so the
            // subtraction cannot wrap.
            range.last = static_cast<std::uint16_t>(
                read16(b, static_cast<std::size_t>(codesAt) + 2 * std::size_t(glyph + range.glyphCount - 1)));
        } else {
            range.first = fastgraphFirstCode;
            range.glyphCount = fastgraphGlyphCount;
            range.last = fastgraphFirstCode + fastgraphGlyphCount - 1;
        }
        // Has to come before the lookup is sized, because last - first + 1 is only a valid length
        // when last is not below first.
        if (range.last < range.first) {
            throw new ZENTExceptionFontFileInvalid(name, "a code range ending before it starts");
        }
        // Codes 0x41, 0x42 and 0x44 as glyphs 0 to 2 give a lookup of four entries: 0, 1, noGlyph,
        // 2.
        range.lookup.assign(std::size_t(range.last) - range.first + 1, noGlyph);
        for (std::uint32_t i = 0; i < range.glyphCount; ++i, ++glyph) {
            const std::uint32_t code = m_isUnicode
                ? read16(b, static_cast<std::size_t>(codesAt) + 2 * std::size_t(glyph))
                : fastgraphFirstCode + i;
            // Guards the index into the lookup on the next step; codes may be listed in any order
            // as long as the last one listed is the highest.
            if (code < range.first || code > range.last) {
                throw new ZENTExceptionFontFileInvalid(name, "a code outside its range");
            }
            std::uint16_t& entry = range.lookup[code - range.first];
            if (entry != noGlyph) {
                throw new ZENTExceptionFontFileInvalid(name, "a code listed twice in its range");
            }
            entry = static_cast<std::uint16_t>(glyph);
        }
    }
}

// Ranges may overlap, and then the lowest range index wins. True means only that the code lies
// within a range: its lookup entry can still be noGlyph. On false both outputs are left untouched.
bool ZENTBitmapFontFile::findCode(char16_t code, std::uint32_t& rangeIndex, std::uint32_t& offset) const
{
    for (std::uint32_t r = 0; r < m_ranges.size(); ++r) {
        const Range& range = m_ranges[r];
        if (code >= range.first && code <= range.last) {
            rangeIndex = r;
            offset = code - range.first;
            return true;
        }
    }
    return false;
}

bool ZENTBitmapFontFile::getIsPixelSet(std::uint32_t glyph, std::uint32_t column, std::uint32_t row) const
{
    // For stride 2, height 16, glyph 3, row 5 and column 10, the row starts (3 * 16 + 5) * 2 = 106
    // bytes into the bitmaps; the pixel is in the next byte, under mask 0x80 >> 2 = 0x20.
    const std::size_t rowAt
        = m_bitmapsAt + (static_cast<std::size_t>(glyph) * m_height + row) * static_cast<std::size_t>(m_stride);
    return (m_bytes[rowAt + column / 8] & (0x80u >> (column % 8))) != 0;
}

std::uint32_t ZENTBitmapFontFile::getGlyphZeroOffset() const
{
    // Glyph 0 is the first code listed for the first range, so the first
    // range's lookup holds it exactly once.
    const Range& first = m_ranges.front();
    std::uint32_t offset = 0;
    // Ends only because a successful read put glyph 0 in this lookup. It need not be at offset 0:
    // codes listed as 0x43, 0x41, 0x44 with first code 0x41 give offset 2.
    while (first.lookup[offset] != 0) {
        ++offset;
    }
    return offset;
}
