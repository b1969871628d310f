#pragma once

// What the toolkit tests share: colours, a gizmo that fills itself with one
// colour and counts its calls, and a fixture with headless screens of a
// chosen size, a screen-sized root gizmo and helpers to add children.

#include "ZENTRenderingTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGizmo.h"
#include "ZENTRenderer.h"

#include "Display.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace WinVQToolkitTest {

inline constexpr std::uint32_t black = 0xFF000000u;
inline constexpr std::uint32_t red = 0xFFFF0000u;
inline constexpr std::uint32_t green = 0xFF00FF00u;
inline constexpr std::uint32_t blue = 0xFF0000FFu;
inline constexpr std::uint32_t titleColour = 0xFF000080u;

// A gizmo that fills its surface with one colour when drawn (black pixels
// in a square at its top-left corner when asked), and counts its calls.
class FilledGizmo : public ZENTGizmo {
public:
    explicit FilledGizmo(std::uint32_t colour = green)
        : m_colour(colour)
    {
    }
    void draw(const ZENTDrawContext&) override
    {
        ++m_draws;
        if (!m_fills) {
            return;
        }
        ZENTRenderSurface* surface = getRenderSurface();
        surface->clear(m_colour);
        if (m_blackSquare > 0) {
            surface->fillRectangle(ZENTPoint2(0, 0), ZENTSize2(m_blackSquare, m_blackSquare), black);
        }
    }
    void compose(const ZENTPaintEvent& e) override
    {
        ++m_composes;
        ZENTGizmo::compose(e);
    }

    std::uint32_t m_colour;
    std::int32_t m_blackSquare = 0;
    bool m_fills = true; // false: the surface keeps what it holds
    int m_draws = 0;
    int m_composes = 0;
};

class GizmoFixture : public WinVQRenderFixture {
protected:
    GizmoFixture()
    {
        m_registry.add<ZENTRenderer, ZENTRendererDD>();
        m_registry.add<ZENTBitmapFont, ZENTBitmapFont>();
    }

    void TearDown() override
    {
        ZENTFastgraphFontFactorySingleton::destroyInstance();
        WinVQRenderFixture::TearDown();
    }

    // A headless screen of the size with the title-bar height (caption
    // plus border) of the description.
    void screenOf(std::int32_t width, std::int32_t height, std::int32_t titleBarHeight = 23)
    {
        outside::win::DisplayDescription description = outside::win::getDisplayDescription();
        description.captionHeight = titleBarHeight - description.borderHeight;
        outside::win::setDisplayDescription(description);
        configure({ WinVQRenderTest::screen(width, height) });
    }

    // A root gizmo whose surface is the screen.
    static std::unique_ptr<ZENTGizmo> makeScreenRoot()
    {
        auto root = std::make_unique<ZENTGizmo>();
        root->setSize(ZENTGizmo::getScreenSize());
        root->setRendersToPrimary(true);
        root->create();
        root->setIsVisible(true);
        root->getRenderSurface()->clear(black);
        return root;
    }

    // A gizmo adopted by the parent, at the position, of the size, created
    // and visible.
    template <typename G = FilledGizmo, typename... Args>
    static G* addTo(ZENTGizmo& parent, const ZENTPoint2& position, const ZENTSize2& size, Args... args)
    {
        G* child = new G(args...);
        child->setParent(&parent);
        child->setPosition(position);
        child->setLocation(position);
        child->setSize(size);
        child->setWindowSize(size);
        child->create();
        child->setIsVisible(true);
        parent.addChild(child);
        return child;
    }

    static std::vector<std::uint32_t> screenPixels()
    {
        auto picture = outside::display::getDisplay(0)->capture();
        EXPECT_TRUE(picture.has_value());
        return picture ? picture->pixels : std::vector<std::uint32_t> {};
    }
};

} // namespace WinVQToolkitTest
