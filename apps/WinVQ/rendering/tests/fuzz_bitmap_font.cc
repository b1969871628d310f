// libFuzzer harness of the bitmap font reader: the bytes of one file, read
// as the Unicode form and as the plain form. Whatever it accepts is walked
// as drawing would walk it: every range's lookup table and every pixel of
// every glyph. Refusals are caught and deleted; the log is silenced.
#include "ZENTBitmapFontFile.h"
#include "ZENTLogHook.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

volatile std::uint32_t g_sink = 0;

void walk(const ZENTBitmapFontFile& file)
{
    std::uint32_t ink = 0;
    for (std::uint32_t r = 0; r < file.getRangeCount(); ++r) {
        const ZENTBitmapFontFile::Range& range = file.getRange(r);
        for (std::uint16_t glyph : range.lookup) {
            if (glyph != ZENTBitmapFontFile::noGlyph && glyph >= file.getGlyphCount()) {
                __builtin_trap(); // a lookup that names no glyph
            }
        }
        std::uint32_t rangeIndex = 0;
        std::uint32_t offset = 0;
        for (std::uint32_t code : { std::uint32_t(range.first), std::uint32_t(range.last), range.last + 1u }) {
            if (file.findCode(static_cast<char16_t>(code), rangeIndex, offset)) {
                ink += file.getRange(rangeIndex).lookup.at(offset);
            }
        }
    }
    if (file.getRangeCount() > 0) {
        ink += file.getGlyphZeroOffset();
    }
    for (std::uint32_t glyph = 0; glyph < file.getGlyphCount(); ++glyph) {
        const std::uint32_t width = file.getGlyphWidth(glyph);
        const std::uint32_t height = file.getGlyphDrawnHeight(glyph);
        if (height > file.getHeight()) {
            __builtin_trap(); // the glyph would be drawn above its cell
        }
        for (std::uint32_t row = 0; row < height; ++row) {
            for (std::uint32_t column = 0; column < width; ++column) {
                ink += file.getIsPixelSet(glyph, column, row) ? 1 : 0;
            }
        }
    }
    g_sink = g_sink + ink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZENTLogHook::setExceptionEntryHook([](const char16_t*) {});
    for (const bool isUnicode : { true, false }) {
        ZENTBitmapFontFile file;
        try {
            file.read(std::vector<std::uint8_t>(data, data + size), isUnicode, ZENTString("fuzz"));
        } catch (ZENTException* e) {
            delete e;
            continue;
        }
        walk(file);
    }
    return 0;
}
