#pragma once

// What the font tests share: font files made in code (both forms, from
// glyphs given as rows of '#' and '.'), and a fixture whose program folder
// is the test's own folder, so that each test fills its own "fonts" folder.
// The program folder comes from a system-information stand-in that differs
// from the platform's only there; the font factory is destroyed after each
// test.

#include "ZENTRenderingTestSupport.h"

#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTBitmapFont.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTFileMFC.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSleeperMFC.h"
#include "ZENTTimerMFC.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace WinVQFontTest {

// One glyph: its code, width, drawn height and the first rows of its
// bitmap ('#' a set bit); rows and bits not given are clear.
struct Glyph {
    std::uint16_t code = 32;
    std::uint8_t width = 1;
    std::uint8_t drawnHeight = 1;
    std::vector<std::string> rows;
};

inline void appendBitmap(std::string& bytes, const Glyph& glyph, std::uint8_t stride, std::uint8_t height)
{
    for (std::uint32_t row = 0; row < height; ++row) {
        std::string line(stride, '\0');
        if (row < glyph.rows.size()) {
            const std::string& text = glyph.rows[row];
            for (std::size_t column = 0; column < text.size() && column / 8 < stride; ++column) {
                if (text[column] == '#') {
                    line[column / 8] = static_cast<char>(line[column / 8] | (0x80 >> (column % 8)));
                }
            }
        }
        bytes += line;
    }
}

// The .fgf form: glyphs for the characters 32 to 127 in order (missing
// ones are blank glyphs of width 1).
inline std::string fgfBytes(std::uint8_t stride, std::uint8_t height, std::vector<Glyph> glyphs)
{
    glyphs.resize(96);
    std::string bytes { static_cast<char>(stride), static_cast<char>(height) };
    for (const Glyph& g : glyphs) {
        bytes += static_cast<char>(g.width);
    }
    for (const Glyph& g : glyphs) {
        bytes += static_cast<char>(g.drawnHeight);
    }
    for (const Glyph& g : glyphs) {
        appendBitmap(bytes, g, stride, height);
    }
    return bytes;
}

struct Range {
    std::uint16_t first = 0;
    std::vector<Glyph> glyphs;
};

inline void append16(std::string& bytes, std::uint32_t value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// The .ucfgf form.
inline std::string ucfgfBytes(std::uint8_t stride, std::uint8_t height, const std::vector<Range>& ranges)
{
    std::string bytes { static_cast<char>(stride), static_cast<char>(height) };
    append16(bytes, static_cast<std::uint32_t>(ranges.size()));
    for (const Range& r : ranges) {
        append16(bytes, r.first);
    }
    for (const Range& r : ranges) {
        append16(bytes, static_cast<std::uint32_t>(r.glyphs.size()));
    }
    for (const Range& r : ranges) {
        for (const Glyph& g : r.glyphs) {
            append16(bytes, g.code);
        }
    }
    for (const Range& r : ranges) {
        for (const Glyph& g : r.glyphs) {
            bytes += static_cast<char>(g.width);
        }
    }
    for (const Range& r : ranges) {
        for (const Glyph& g : r.glyphs) {
            bytes += static_cast<char>(g.drawnHeight);
        }
    }
    for (const Range& r : ranges) {
        for (const Glyph& g : r.glyphs) {
            appendBitmap(bytes, g, stride, height);
        }
    }
    return bytes;
}

// A plain font whose cell height is its size, so that the height of a
// loaded font tells which file was read.
inline std::string sizedFgf(std::uint8_t size)
{
    return fgfBytes(2, size, { Glyph { 32, 3, 1, {} } });
}
inline std::string sizedUcfgf(std::uint8_t size)
{
    return ucfgfBytes(2, size, { Range { 32, { Glyph { 32, 3, 1, {} } } } });
}

// The platform's system information with the program folder set by the test.
class SystemInfo : public ZENTSystemInfoMFC {
public:
    ZENTString getProgramFolder() override { return folder; }
    static inline ZENTString folder { false };
};

} // namespace WinVQFontTest

class WinVQFontFixture : public WinVQRenderFixture {
protected:
    WinVQFontFixture()
        : WinVQRenderFixture(Rows::None)
        , m_fontRegistry(ZENTTestRegistry::Rows::None)
        , m_fontScope(&m_fontRegistry)
    {
        m_fontRegistry.add<ZENTTimer, ZENTTimerMFC, 0>();
        m_fontRegistry.add<ZENTFile, ZENTFileMFC>();
        m_fontRegistry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        m_fontRegistry.add<ZENTMutex, ZENTMutexMFC>();
        m_fontRegistry.add<ZENTSystemInfo, WinVQFontTest::SystemInfo>();
        m_fontRegistry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
        m_fontRegistry.add<ZENTSleeper, ZENTSleeperMFC>();
        m_fontRegistry.add<ZENTDebugger, ZENTDebuggerMFC>();
        m_fontRegistry.add<ZENTApplicationMessageHandler, ZENTApplicationMessageHandlerMFC>();
        m_fontRegistry.add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
        m_fontRegistry.add<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        m_fontRegistry.add<ZENTBitmapFont, ZENTBitmapFont>();
    }

    void SetUp() override
    {
        WinVQRenderFixture::SetUp();
        useProgramFolder("program");
    }

    void TearDown() override
    {
        ZENTFastgraphFontFactorySingleton::destroyInstance();
        WinVQRenderFixture::TearDown();
    }

    // Makes <test folder>/<name>/fonts and makes <name> the program folder.
    void useProgramFolder(const std::string& name)
    {
        m_programFolder = name;
        std::filesystem::create_directories(nativePath(name + "/fonts"));
        WinVQFontTest::SystemInfo::folder = ZENTString(drivePath(name));
    }

    void writeFont(const std::string& fileName, const std::string& bytes)
    {
        writeFile(m_programFolder + "/fonts/" + fileName, bytes);
    }

    // A font made through the class factory, as the font factory makes it.
    static std::unique_ptr<ZENTBitmapFont> makeFont()
    {
        return std::unique_ptr<ZENTBitmapFont>(createFromClassFactory<ZENTBitmapFont>(globalClassFactory));
    }

    // The pixels of a glyph's rectangle in its surface, row after row.
    static std::vector<std::uint32_t> glyphPixels(ZENTBitmapFont& font, char16_t code)
    {
        std::uint32_t index = 0;
        ZENTRect2 rectangle;
        font.getGlyph(code, &index, &rectangle);
        const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*font.getSurface(index));
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < rectangle.getdY(); ++y) {
            for (int x = 0; x < rectangle.getdX(); ++x) {
                pixels.push_back(picture.at(rectangle.getPoint().getX() + x, y));
            }
        }
        return pixels;
    }

    ZENTTestRegistry m_fontRegistry;
    WinVQTest::ScopedRegistry m_fontScope;
    std::string m_programFolder;
};
