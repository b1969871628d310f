#pragma once

// What the Direct3D back end's tests share. The devices are process-wide
// and made once, by the first renderer of the process, at the sizes the
// displays have then; so every test of a program configures the same
// displays before it makes a renderer (each program has its own set), and
// every injected failure is cleared afterwards. The registry makes the
// Direct3D classes for the 3-D names (the product table cannot name the
// rendering classes, so the rows live here).

#include "ZENTRenderingTestSupport.h"

#include "ZENTRenderPipelineTransforms.h"
#include "ZENTRenderSurfaceD3D.h"
#include "ZENTRenderTarget3D.h"
#include "ZENTRendererD3D.h"
#include "ZENTTextureD3D.h"

#include "D3D9Testing.h"
#include "Display.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace WinVQD3DTest {

// Paints what a display shows, pixel (x, y) in colour(x, y).
inline void paintScreen(std::uint32_t display, const std::function<std::uint32_t(std::int32_t, std::int32_t)>& colour)
{
    const std::shared_ptr<outside::display::PixelBuffer> screen
        = outside::display::getDisplay(display)->getFramebuffer();
    std::lock_guard lock(screen->getMutex());
    for (std::int32_t y = 0; y < screen->getHeight(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(screen->getRow(y));
        for (std::int32_t x = 0; x < screen->getWidth(); ++x) {
            row[x] = colour(x, y);
        }
    }
    screen->markChanged();
}

// Fills what a display shows with one colour.
inline void fillScreen(std::uint32_t display, std::uint32_t colour)
{
    paintScreen(display, [colour](std::int32_t, std::int32_t) { return colour; });
}

inline outside::display::Display::Picture captureScreen(std::uint32_t display)
{
    const std::optional<outside::display::Display::Picture> picture = outside::display::getDisplay(display)->capture();
    return picture.value_or(outside::display::Display::Picture {});
}

inline std::uint32_t at(const outside::display::Display::Picture& picture, std::int32_t x, std::int32_t y)
{
    return picture
        .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)];
}

// Whether exactly the rectangle (left, top, right, bottom) holds `inside`
// and every other pixel `outside`; counts the pixels that differ.
inline std::int64_t countWrongPixels(const outside::display::Display::Picture& picture, std::int32_t left,
    std::int32_t top, std::int32_t right, std::int32_t bottom, std::uint32_t inside, std::uint32_t outside)
{
    std::int64_t wrong = 0;
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const bool in = x >= left && x < right && y >= top && y < bottom;
            if ((at(picture, x, y) & 0x00FFFFFFu) != ((in ? inside : outside) & 0x00FFFFFFu)) {
                ++wrong;
            }
        }
    }
    return wrong;
}

} // namespace WinVQD3DTest

class WinVQD3DFixture : public WinVQRenderFixture {
protected:
    explicit WinVQD3DFixture(std::vector<outside::display::Screen> screens)
        : m_screens(std::move(screens))
    {
        m_registry.add<ZENTRenderer3D, ZENTRendererD3D>();
        m_registry.add<ZENTRenderSurface3D, ZENTRenderSurfaceD3D>();
        m_registry.add<ZENTTexture3D, ZENTTextureD3D>();
    }

    void SetUp() override
    {
        WinVQRenderFixture::SetUp();
        configure(m_screens);
    }

    void TearDown() override
    {
        outside::d3d9::clearFailures();
        WinVQRenderFixture::TearDown();
    }

    static std::unique_ptr<ZENTRenderer3D> makeRenderer()
    {
        return std::unique_ptr<ZENTRenderer3D>(createFromClassFactory<ZENTRenderer3D>(globalClassFactory));
    }

    // A surface of the domain, made through the class factory; created
    // when asked.
    static std::unique_ptr<ZENTRenderSurfaceD3D> makeSurface3D(
        std::uint32_t domain, const ZENTSize2& size = ZENTSize2(64, 48), bool create = true)
    {
        std::unique_ptr<ZENTRenderSurface3D> made(createFromClassFactory<ZENTRenderSurface3D>(globalClassFactory));
        std::unique_ptr<ZENTRenderSurfaceD3D> surface(dynamic_cast<ZENTRenderSurfaceD3D*>(made.release()));
        surface->setSurfaceDomain(domain);
        surface->setSize(size);
        if (create) {
            surface->create();
        }
        return surface;
    }

    // The matrices the device holds.
    static outside::d3d9::D3DMATRIX deviceTransform(std::uint32_t adapter, outside::d3d9::D3DTRANSFORMSTATETYPE which)
    {
        outside::d3d9::D3DMATRIX m;
        ZENTRendererD3D::getDevice(adapter)->GetTransform(which, &m);
        return m;
    }

    std::vector<outside::display::Screen> m_screens;
};

// One display of 1024 x 768 and a renderer made for each test.
class WinVQD3DOneDisplayFixture : public WinVQD3DFixture {
protected:
    WinVQD3DOneDisplayFixture()
        : WinVQD3DFixture({ WinVQRenderTest::screen(1024, 768) })
    {
    }

    void SetUp() override
    {
        WinVQD3DFixture::SetUp();
        m_renderer = makeRenderer();
    }

    void TearDown() override
    {
        m_renderer.reset();
        WinVQD3DFixture::TearDown();
    }

    std::unique_ptr<ZENTRenderer3D> m_renderer;
};
