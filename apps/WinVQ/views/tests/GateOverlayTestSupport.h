#pragma once

// What the gate overlay tests share: an instance of the state machine with
// the gates sphere's own rules (GatesRulesInstance), a gate bar group under
// a mouse arbitrator root as the A-scan view holds it, bars built the way
// the gates sphere builds them, synthetic mouse events through the
// arbitrator, and a render surface with a renderer for pictures.
//
// The default view is 512 x 256 pixels over the whole logical space, so a
// pixel is 8 logical units across and 16 down; with Gates.Range at 4096
// samples a logical x is a sample.

#include "GatesRulesTestSupport.h"
#include "ZENTOverlayTestSupport.h"
#include "ZENTRenderingTestSupport.h"

#include "ZENTGaussianColourLUT.h"
#include "ZENTGeometricObjectProximityMouseArbitrator.h"
#include "ZENTMouseEvent.h"
#include "ZENTMutex.h"
#include "ZENTRenderTarget.h"
#include "ZENTRendererDD.h"
#include "ZENTVQGateDragControl.h"
#include "ZENTVQGateSettingPointRenderObject.h"
#include "ZENTVQGateSettingRenderObject.h"
#include "ZENTVQGatesRenderObjectProximityNode.h"
#include "ZENTVQGatesSettings.h"

#include "BmpCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace WinVQGateOverlayTest {

using Gate = ZENTVQGatesSettings::GateSetting;
using Root = WinVQOverlayTest::OverlayRoot<ZENTGeometricObjectProximityMouseArbitrator>;

inline ZENTMouseEvent mouseEvent(std::int32_t action, std::uint32_t buttons, const ZENTPoint2& at)
{
    return ZENTMouseEvent(nullptr, action, buttons, 0, at, 0, false);
}

// Whether a pixel shows the colour: the shaded line's centre row comes
// within a step or two of its colour, depending on where the line falls
// inside the pixel; the rows beside it are much darker.
inline bool getIsNearColour(std::uint32_t pixel, std::uint32_t colour)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = int((pixel >> shift) & 0xFFu);
        const int b = int((colour >> shift) & 0xFFu);
        if (a - b > 2 || b - a > 2) {
            return false;
        }
    }
    return true;
}

class GateOverlayFixture : public WinVQRenderFixture {
protected:
    static constexpr std::int32_t instance = 73;
    static constexpr std::int32_t rangeSetting = 2604;
    static constexpr std::int32_t activeIndexSetting = 2593;
    static constexpr std::int32_t samples = 6;
    static constexpr std::int32_t points = 39;
    static constexpr std::int32_t percent = 20;
    static constexpr std::int32_t viewWidth = 512;
    static constexpr std::int32_t viewHeight = 256;

    GateOverlayFixture()
        : m_gates(instance)
    {
        ZENTTestRegistry& registry = m_gates.rig().registry();
        registry.add<ZENTGaussianColourLUT, ZENTGaussianColourLUT>();
        registry.add<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        registry.add<ZENTRenderer, ZENTRendererDD>();
        registry.add<ZENTSize2, ZENTSize2>();
        m_mutex.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        m_group = new ZENTVQGatesRenderObjectProximityNode;
        m_group->setObjectsMutex(m_mutex.get());
        m_root.addChild(m_group);
        m_root.setMutex(m_mutex.get());
        useView(WinVQOverlayTest::viewMapping(viewWidth, viewHeight));
    }

    // The mapping the view drew with last: hit tests and drags use it.
    // Mouse events count in the area (by default the drawn rectangle).
    void useView(const ZENTRenderMapping& mapping, std::optional<ZENTRenderMapping> area = std::nullopt)
    {
        m_mapping = mapping;
        m_root.setDrawMapping(mapping, 0);
        m_root.setAreaMapping(area ? *area : mapping, 0);
    }

    ZENTVQStateNegotiator& negotiator() { return m_gates.rig().negotiator(RuleTestInstance::Sphere::gates); }

    // A bar as the gates sphere builds one, appended to the group.
    ZENTVQGateSettingRenderObject& addBar(std::int32_t gate)
    {
        auto* bar = new ZENTVQGateSettingRenderObject;
        bar->setNegotiator(&negotiator());
        bar->setGateIndex(gate);
        bar->setColour(ZENTVQGateSettingRenderObject::gateColours[std::size_t(gate)]);
        bar->addEndPoints();
        m_group->addGate(bar);
        return *bar;
    }

    static std::int32_t index(std::int32_t gate, Gate k) { return ZENTVQGatesSettings::gateSettingIndex(gate, k); }

    // Proposals through the gates negotiator, as another role of the sphere
    // makes them.
    bool proposeRange(std::uint32_t range)
    {
        return m_gates.propose(ZENTVQSetting(instance, rangeSetting, samples, range));
    }
    bool proposeSamples(std::int32_t gate, Gate k, std::uint32_t value)
    {
        return m_gates.propose(ZENTVQSetting(instance, index(gate, k), samples, value));
    }
    bool proposeThreshold(std::int32_t gate, double value)
    {
        return m_gates.propose(ZENTVQSetting(instance, index(gate, Gate::threshold), percent, value));
    }
    bool proposePlain(std::int32_t gate, Gate k, std::uint32_t value)
    {
        return m_gates.propose(ZENTVQSetting(instance, index(gate, k), 1, value));
    }
    // Start, width and threshold of a gate, in that order.
    void placeGate(std::int32_t gate, std::uint32_t start, std::uint32_t width, double threshold)
    {
        ASSERT_TRUE(proposeSamples(gate, Gate::start, start));
        ASSERT_TRUE(proposeSamples(gate, Gate::width, width));
        ASSERT_TRUE(proposeThreshold(gate, threshold));
    }

    ZENTVQSetting stored(std::int32_t index, std::int32_t unit)
    {
        return m_gates.rig().stored(index).convert(unit, false);
    }
    std::int32_t storedSamples(std::int32_t gate, Gate k) { return stored(index(gate, k), points).getLong(); }
    double storedThreshold(std::int32_t gate) { return stored(index(gate, Gate::threshold), percent).getDouble(); }

    // Where the mouse is for a logical point of a mirrored object.
    ZENTPoint2 pixelOf(const ZENTPoint2& logical) const
    {
        const ZENTPoint2 mapped = ZENTRenderObject::mapPoint(logical, m_mapping);
        return ZENTRenderObject::flipPointVertically(mapped, m_mapping);
    }
    void press(const ZENTPoint2& at)
    {
        m_root.mouseButton(mouseEvent(ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, at));
        m_at = at;
    }
    // Moves with the left button held by (dx, dy) pixels, down positive.
    void dragBy(std::int32_t dx, std::int32_t dy)
    {
        m_at = ZENTPoint2(m_at.getX() + dx, m_at.getY() + dy);
        m_root.mouseMoved(mouseEvent(ZENTMouseEvent::actionMove, ZENTMouseEvent::buttonLeft, m_at));
    }

    // A render surface of the size cleared to black, drawn into by the
    // group's render with the view's mapping.
    std::unique_ptr<ZENTRenderSurface> drawGroup(std::int32_t width, std::int32_t height)
    {
        std::unique_ptr<ZENTRenderSurface> surface = makeSurface(
            ZENTRenderSurface::domainOffscreen, ZENTSize2(width, height), ZENTRenderSurface::placementSystem);
        surface->clear(0xFF000000u);
        ZENTRenderTarget target;
        target.setRenderSurface(surface.get());
        std::unique_ptr<ZENTRenderer> renderer(createFromClassFactory<ZENTRenderer>(globalClassFactory));
        renderer->begin(&target);
        m_group->render(renderer.get(), m_mapping);
        renderer->end();
        return surface;
    }

    // Saves the surface as a bitmap file in the test's folder and reads the
    // file back.
    outside::bmp::Image saveAndRead(ZENTRenderSurface& surface, const std::string& name)
    {
        surface.saveBitmap(ZENTString(drivePath(name).c_str()));
        std::optional<outside::bmp::Image> image = outside::bmp::readFile(nativePath(name));
        EXPECT_TRUE(image.has_value()) << name;
        return image ? *image : outside::bmp::Image {};
    }

    // The rig goes after the objects linked to its negotiator.
    GatesRulesInstance m_gates;
    std::unique_ptr<ZENTMutex> m_mutex;
    Root m_root;
    ZENTVQGatesRenderObjectProximityNode* m_group = nullptr; // owned by the root
    ZENTRenderMapping m_mapping;
    ZENTPoint2 m_at;
};

} // namespace WinVQGateOverlayTest
