// Text drawn with a bitmap font loaded from a font file: its glyphs are
// drawn into the font's surfaces on first use, while the text is drawn.
#include "ZENTFontTestSupport.h"

#include "ZENTRenderTarget.h"
#include "ZENTRendererDD.h"

#include <gtest/gtest.h>

#include <memory>

namespace rendererfonttest {

using WinVQFontTest::Glyph;

class ZENTRendererDDText : public WinVQFontFixture {
protected:
    ZENTRendererDDText() { m_fontRegistry.add<ZENTRenderer, ZENTRendererDD>(); }
};

TEST_F(ZENTRendererDDText, GlyphsOfAFontFileAreDrawnWhereThePenIs)
{
    // "A" a 3-pixel bar on row 0, "B" a 2-pixel column; both 4 wide.
    std::vector<Glyph> glyphs(96, Glyph { 32, 1, 1, {} });
    glyphs['A' - 32] = Glyph { 'A', 4, 8, { "###." } };
    glyphs['B' - 32] = Glyph { 'B', 4, 8, { "#...", "#..." } };
    glyphs['M' - 32] = Glyph { 'M', 4, 8, {} };
    writeFont("general08.fgf", WinVQFontTest::fgfBytes(1, 8, glyphs));
    auto font = makeFont();
    font->load(ZENTString("general"), 8, 0xFFFFFFFFu, 0, false, false, 0xFF000001u);

    auto surface
        = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(40, 20), ZENTRenderSurface::placementSystem);
    ZENTRenderTarget target;
    target.setRenderSurface(surface.get());
    {
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(&target, renderer);
        renderer->drawText(u"AB\tA", ZENTPoint2(2, 3), 0, font.get(), false, false, 0, 0xFF, nullptr, 2);
    }
    const WinVQRenderTest::Picture p = WinVQRenderTest::readPixels(*surface);
    int lit = 0;
    for (const std::uint32_t pixel : p.pixels) {
        lit += (pixel & 0x00FFFFFFu) != 0 ? 1 : 0;
    }
    // "A" at 2, "B" at 6, the tab (stops 8 apart) to pen 16, "A" at 18.
    EXPECT_NE(p.at(2, 3) & 0x00FFFFFFu, 0u);
    EXPECT_NE(p.at(4, 3) & 0x00FFFFFFu, 0u);
    EXPECT_NE(p.at(6, 4) & 0x00FFFFFFu, 0u);
    EXPECT_NE(p.at(18, 3) & 0x00FFFFFFu, 0u);
    EXPECT_EQ(p.at(5, 3) & 0x00FFFFFFu, 0u);
    EXPECT_EQ(lit, 3 + 2 + 3);
    EXPECT_FALSE(surface->getIsLocked());
}

} // namespace rendererfonttest
