#pragma once

// What the rendering tests share: a fixture with headless displays of its
// own, a class registry holding the rendering rows the tests need, and
// pixel read-back of render surfaces. Every change to the displays, the
// adapters and the injected failures is undone after each test; the system
// log starts afresh so that a test can read what it wrote.

#include "ZENTClassFactory.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTRendererDD.h"
#include "ZENTSysLogTest.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"

#include "DDrawTesting.h"
#include "Display.h"
#include "WinDisplayInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace WinVQRenderTest {

// The default screen of the tests: small, with rows wider than the pixels.
inline outside::display::Screen screen(std::int32_t width = 320, std::int32_t height = 240)
{
    outside::display::Screen s;
    s.width = width;
    s.height = height;
    s.pitchBytes = 4 * width + 64;
    s.refreshHz = 0;
    return s;
}

// A copy of a surface's pixels, read under a lock with the surface's pitch.
struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels; // top row first, packed

    std::uint32_t at(std::int32_t x, std::int32_t y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

inline Picture readPixels(ZENTRenderSurface& surface)
{
    Picture picture;
    picture.width = surface.getSize().getdX();
    picture.height = surface.getSize().getdY();
    surface.lock();
    const std::uint32_t* pixels = surface.getPixels();
    const std::int32_t wordsPerRow = surface.getPitch() / 4;
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(pixels[static_cast<std::ptrdiff_t>(y) * wordsPerRow + x]);
        }
    }
    surface.unlock();
    return picture;
}

} // namespace WinVQRenderTest

class WinVQRenderFixture : public ZENTSysLogTest {
protected:
    // Which rendering rows the registry holds besides the platform's: the
    // product's ("ZENTRenderSurface" makes ZENTRenderSurfaceDD, the image
    // factory makes itself), or none, for tests that add rows of their own.
    enum class Rows { Product, None };

    explicit WinVQRenderFixture(Rows rows = Rows::Product)
        : m_scope(&m_registry)
    {
        // Every gizmo shares a screen size made through the class factory.
        m_registry.add<ZENTSize2, ZENTSize2>();
        if (rows == Rows::Product) {
            m_registry.add<ZENTRenderSurface, ZENTRenderSurfaceDD>();
            m_registry.add<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>();
        }
    }

    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        m_description = outside::win::getDisplayDescription();
        configure({ WinVQRenderTest::screen() });
    }

    void TearDown() override
    {
        ZENTRendererDD::releaseAdapters();
        outside::ddraw::clearFailures();
        outside::win::setDisplayDescription(m_description);
        ZENTSystemInfoMFC::resetDisplayCaches();
        ZENTSysLogTest::TearDown();
    }

    static void configure(
        std::vector<outside::display::Screen> screens, int bits = 32, bool primaryNamedDisplay = false)
    {
        outside::display::Configuration c;
        c.screens = std::move(screens);
        c.bitsPerPixel = bits;
        c.primaryNamedDisplay = primaryNamedDisplay;
        ASSERT_TRUE(outside::display::configureDisplays(c));
        ZENTSystemInfoMFC::resetDisplayCaches();
    }

    // A surface made through the class factory, set up and created.
    static std::unique_ptr<ZENTRenderSurface> makeSurface(
        std::uint32_t domain, const ZENTSize2& size, std::uint32_t placement = ZENTRenderSurface::placementEither)
    {
        std::unique_ptr<ZENTRenderSurface> surface(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
        surface->setSurfaceDomain(domain);
        surface->setSize(size);
        surface->setMemoryPlacement(placement);
        surface->create();
        return surface;
    }

    // How often the log holds the text.
    static int countInLog(const std::string& text)
    {
        const std::string log = readLog();
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++count;
        }
        return count;
    }

    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_scope;

private:
    outside::win::DisplayDescription m_description;
};
