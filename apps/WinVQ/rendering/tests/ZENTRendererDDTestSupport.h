#pragma once

// What the 2-D renderer's tests share: a fixture whose registry makes
// ZENTRendererDD for "ZENTRenderer" (the product table cannot name the
// rendering classes, so the row lives here), a render target over a surface
// of the test, a font of solid glyphs whose widths the test chooses, and a
// colour look-up table of a chosen length.

#include "ZENTRenderingTestSupport.h"

#include "ZENTColourLUT.h"
#include "ZENTFont.h"
#include "ZENTRenderTarget.h"
#include "ZENTRendererDD.h"

#include <cstdint>
#include <map>
#include <memory>

namespace WinVQRendererTest {

// Entry i holds 0xFF800000 | i.
class CountingLUT : public ZENTColourLUT {
public:
    explicit CountingLUT(std::uint32_t colours)
    {
        setNumberOfColours(colours);
        buildEntries();
    }
    void buildEntries() override
    {
        for (std::uint32_t i = 0; i < getNumberOfEntries(); ++i) {
            setColour(i, 0xFF800000u | i);
        }
    }
};

// One glyph surface holding every glyph side by side, each a solid block of
// the glyph colour, line height `height`. Characters without a width of
// their own are `defaultWidth` wide.
class BlockFont : public ZENTFont {
public:
    static constexpr std::uint32_t glyphColour = 0xFFFFFFFFu;

    BlockFont(std::uint32_t height, std::map<char16_t, std::int32_t> widths, std::int32_t defaultWidth = 4)
        : m_height(height)
        , m_widths(std::move(widths))
        , m_defaultWidth(defaultWidth)
    {
        std::unique_ptr<ZENTRenderSurface> surface(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
        surface->setSize(ZENTSize2(64, static_cast<int>(height)));
        surface->setMemoryPlacement(ZENTRenderSurface::placementSystem);
        surface->create();
        surface->clear(glyphColour);
        setSurface(0, surface.release());
    }

    void getGlyph(char16_t code, std::uint32_t* surfaceIndex, ZENTRect2* rectangle) override
    {
        const auto found = m_widths.find(code);
        const std::int32_t width = found != m_widths.end() ? found->second : m_defaultWidth;
        *surfaceIndex = 0;
        // Every glyph starts at column 0: wider ones still fit the surface.
        rectangle->set(ZENTPoint2(0, 0), ZENTSize2(width, static_cast<int>(m_height)));
    }
    std::uint32_t getHeight() override { return m_height; }

private:
    std::uint32_t m_height;
    std::map<char16_t, std::int32_t> m_widths;
    std::int32_t m_defaultWidth;
};

} // namespace WinVQRendererTest

class WinVQRendererFixture : public WinVQRenderFixture {
protected:
    static constexpr std::uint32_t black = 0xFF000000u;

    WinVQRendererFixture() { m_registry.add<ZENTRenderer, ZENTRendererDD>(); }

    void SetUp() override
    {
        WinVQRenderFixture::SetUp();
        m_surface
            = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(64, 48), ZENTRenderSurface::placementSystem);
        m_target = std::make_unique<ZENTRenderTarget>();
        m_target->setRenderSurface(m_surface.get());
    }

    void TearDown() override
    {
        m_target.reset();
        m_surface.reset();
        WinVQRenderFixture::TearDown();
    }

    // A renderer made through the class factory.
    static std::unique_ptr<ZENTRenderer> makeRenderer()
    {
        return std::unique_ptr<ZENTRenderer>(createFromClassFactory<ZENTRenderer>(globalClassFactory));
    }

    WinVQRenderTest::Picture picture() { return WinVQRenderTest::readPixels(*m_surface); }

    // How many pixels differ from black.
    int countDrawn()
    {
        const WinVQRenderTest::Picture p = picture();
        int count = 0;
        for (const std::uint32_t pixel : p.pixels) {
            count += pixel != black ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<ZENTRenderSurface> m_surface;
    std::unique_ptr<ZENTRenderTarget> m_target;
};
