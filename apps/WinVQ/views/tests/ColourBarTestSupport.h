#pragma once

// What the colour bar tests share: an instance of the state machine with
// the real catalogues and the colour-map sphere's negotiator, the class-wide
// mutex made through the class factory, proposals of the colour-map block
// of view 1, and the 60 x 400 pixel view over the whole logical space.

#include "RuleTestInstance.h"
#include "ZENTOverlayTestSupport.h"
#include "ZENTRenderingTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGeometricObjectProximityMouseArbitrator.h"
#include "ZENTMouseEvent.h"
#include "ZENTMutex.h"
#include "ZENTRenderTarget.h"
#include "ZENTRendererDD.h"
#include "ZENTVQColourMapBarLineRenderObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

namespace WinVQColourBarTest {

using Sphere = RuleTestInstance::Sphere;
using Line = ZENTVQColourMapBarLineRenderObject;

constexpr std::int32_t instance = 74;
constexpr std::int32_t view = 1;
constexpr std::int32_t block = 68062 + 6 * view;
constexpr std::int32_t lowerIndex = block + 1;
constexpr std::int32_t upperIndex = block + 2;
constexpr std::int32_t zoomIndex = block + 3;
constexpr std::int32_t meanIndex = block + 5;
constexpr std::int32_t percent = 20;
constexpr std::int32_t millimetres = 8;
constexpr std::int32_t barWidth = 60;
constexpr std::int32_t barHeight = 400;

class ColourBarFixture : public WinVQRenderFixture {
protected:
    ColourBarFixture()
        : m_rig(instance, { Sphere::shared, Sphere::colourMap })
    {
        ZENTTestRegistry& registry = m_rig.registry();
        registry.add<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        registry.add<ZENTRenderer, ZENTRendererDD>();
        registry.add<ZENTSize2, ZENTSize2>();
        // The scale's font, from the program folder's fonts.
        registry.add<ZENTBitmapFont, ZENTBitmapFont>();
        m_mutex.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        m_mapping = WinVQOverlayTest::viewMapping(barWidth, barHeight);
    }

    // The fonts loaded go with the test.
    ~ColourBarFixture() override { ZENTFastgraphFontFactorySingleton::destroyInstance(); }

    ZENTVQStateNegotiator& negotiator() { return m_rig.negotiator(Sphere::colourMap); }
    bool propose(std::int32_t index, std::int32_t unit, double value)
    {
        return m_rig.propose(Sphere::colourMap, ZENTVQSetting(instance, index, unit, value));
    }
    bool activate(std::uint32_t k)
    {
        return m_rig.propose(Sphere::colourMap, ZENTVQSetting(instance, Line::activeIndexSetting, 1, k));
    }
    double stored(std::int32_t index, std::int32_t unit)
    {
        return m_rig.stored(index).convert(unit, false).getDouble();
    }

    // Data range 0 to 100 %, thresholds stored in the unit, then view 1
    // made active.
    void setUpView(double lower, double upper, std::int32_t unit = percent)
    {
        ASSERT_TRUE(propose(Line::dataMinimumAmplitudeSetting, percent, 0.0));
        ASSERT_TRUE(propose(Line::dataMaximumAmplitudeSetting, percent, 100.0));
        m_rig.store(ZENTVQSetting(instance, lowerIndex, unit, lower));
        m_rig.store(ZENTVQSetting(instance, upperIndex, unit, upper));
        ASSERT_TRUE(activate(view));
    }

    ZENTPoint2 pixelOf(const ZENTPoint2& logical) const
    {
        return ZENTRenderObject::flipPointVertically(ZENTRenderObject::mapPoint(logical, m_mapping), m_mapping);
    }
    static ZENTMouseEvent event(std::int32_t action, const ZENTPoint2& at,
        std::uint32_t buttons = ZENTMouseEvent::buttonLeft, std::int32_t wheelSteps = 0)
    {
        return ZENTMouseEvent(nullptr, action, buttons, 0, at, wheelSteps, false);
    }
    // Press, one move by dy pixels with the left button held, release.
    template <typename Root> static void drag(Root& root, const ZENTPoint2& from, std::int32_t dy)
    {
        const ZENTPoint2 to(from.getX(), from.getY() + dy);
        root.mouseButton(event(ZENTMouseEvent::actionButtonDown, from));
        root.mouseMoved(event(ZENTMouseEvent::actionMove, to));
        root.mouseButton(event(ZENTMouseEvent::actionButtonUp, to));
    }

    // The rig goes after the objects linked to its negotiator.
    RuleTestInstance m_rig;
    std::unique_ptr<ZENTMutex> m_mutex;
    ZENTRenderMapping m_mapping;
};

} // namespace WinVQColourBarTest
