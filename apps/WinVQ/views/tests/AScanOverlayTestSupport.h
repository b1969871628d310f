#pragma once

// What the tests of the A-scan view's TCG and gain overlays and of its two
// mouse arbitrators share: an A-scan view of the fixture whose waveform
// rectangle is 512 x 256 pixels (8 logical units across and 16 down per
// pixel), drawn once so that the arbitrators hold its mappings; the custom
// TCG curve and the gain line bound to their spheres as the TCG and A-scan
// spheres bind them (through the view's arbitrators, holding the first
// mutex); synthetic mouse events in the view's pixels; and a child window
// that counts the cursors asked of it.

#include "AScanViewTestSupport.h"

#include "ZENTChildWindow.h"
#include "ZENTMouseEvent.h"
#include "ZENTMutex.h"
#include "ZENTVQCustomTCGRenderObjectProximityNode.h"
#include "ZENTVQCustomTCGSettingLineRenderObject.h"
#include "ZENTVQCustomTCGSettingPointRenderObject.h"
#include "ZENTVQGainSettingLineRenderObject.h"
#include "ZENTVQGateSettingPointRenderObject.h"
#include "ZENTVQGateSettingRenderObject.h"
#include "ZENTVQGatesRenderObjectProximityNode.h"

#include <cstdint>
#include <vector>

namespace WinVQViewsTest {

// The cursors asked of the window, in order.
class CursorCountingWindow : public ZENTChildWindow {
public:
    void setCursor(std::uint32_t kind) override
    {
        m_asked.push_back(kind);
        ZENTChildWindow::setCursor(kind);
    }
    std::vector<std::uint32_t> m_asked;
};

class AScanOverlayFixture : public AScanViewFixture {
protected:
    using Point = ZENTVQCustomTCGSettingPointRenderObject;
    using Segment = ZENTVQCustomTCGSettingLineRenderObject;
    using Bar = ZENTVQGateSettingRenderObject;

    static constexpr std::int32_t tcgGain = 23951;
    static constexpr std::int32_t tcgRange = 23953;
    static constexpr std::int32_t tcgActiveState = 23954;
    static constexpr std::int32_t tcgActiveIndex = 23961;
    static constexpr std::int32_t tcgNumberOfPoints = 23962;
    static constexpr std::int32_t aScanOnline = 2431;
    static constexpr std::int32_t aScanGain = 2433;
    static constexpr std::int32_t width = 512;
    static constexpr std::int32_t height = 256;

    void SetUp() override
    {
        AScanViewFixture::SetUp();
        // The overlays are drawn, and so given their mappings, only with
        // an A-scan of some samples.
        m_source.m_samples.assign(500, 0);
        m_view = addAScanView(width, height);
        drawAScan(*m_view);
    }

    ZENTVQAScanRenderObjectMouseArbitrator& overlays() { return *m_view->getRenderObjectMouseArbitrator(); }
    ZENTVQAScanLeftBorderRenderObjectMouseArbitrator& border() { return *m_view->getLeftBorderMouseArbitrator(); }
    ZENTVQCustomTCGRenderObjectProximityNode& curve() { return *overlays().getCustomTCGRenderObject(); }
    ZENTVQGainSettingLineRenderObject& gainLine() { return *border().getGainLine(); }

    bool proposeTCG(const ZENTVQSetting& setting) { return m_rig->propose(Sphere::tcg, setting); }
    bool proposeAScan(const ZENTVQSetting& setting) { return m_rig->propose(Sphere::aScan, setting); }
    ZENTVQSetting stored(std::int32_t index, std::int32_t unit) { return m_rig->stored(index).convert(unit, false); }
    double storedDeltaGain(std::int32_t k) { return stored(Point::deltaGainSetting(k), 10).getDouble(); }

    // The curve of the points' depths (millimetres) and delta gains (dB),
    // built as the TCG sphere builds it, placed by TCG.Range = range
    // samples, TCG.Gain = gain, the points' settings, TCG.TCGActiveState =
    // activeState and TCG.CustomActiveIndex = 0, and drawn.
    void buildCurve(const std::vector<double>& depths, const std::vector<double>& deltaGains, double gain,
        std::uint32_t activeState = 1, std::uint32_t range = 4096)
    {
        const std::int32_t count = static_cast<std::int32_t>(depths.size());
        {
            const ZENTMutexLock held(m_view->getFirstMutex(), -1);
            curve().removeAllChildren();
            for (std::int32_t i = 0; i + 1 < count; ++i) {
                auto* segment = new Segment;
                segment->setNegotiator(&m_rig->negotiator(Sphere::tcg));
                segment->setSegmentIndex(i);
                segment->addEndPoints();
                curve().addSegment(segment);
            }
        }
        m_rig->store(ZENTVQSetting(instance, tcgNumberOfPoints, 1, std::uint32_t(count)));
        for (std::int32_t k = 0; k < count; ++k) {
            m_rig->store(ZENTVQSetting(instance, Point::depthSetting(k), 7, depths[std::size_t(k)] / 1000.0));
            m_rig->store(ZENTVQSetting(instance, Point::deltaGainSetting(k), 10, deltaGains[std::size_t(k)]));
        }
        ASSERT_TRUE(proposeTCG(ZENTVQSetting(instance, tcgRange, 6, range)));
        ASSERT_TRUE(proposeTCG(ZENTVQSetting(instance, tcgGain, 10, gain)));
        for (std::int32_t k = 0; k < count; ++k) {
            ASSERT_TRUE(proposeTCG(m_rig->stored(Point::depthSetting(k))));
            ASSERT_TRUE(proposeTCG(m_rig->stored(Point::deltaGainSetting(k))));
        }
        ASSERT_TRUE(proposeTCG(ZENTVQSetting(instance, tcgActiveState, 1, activeState)));
        ASSERT_TRUE(proposeTCG(ZENTVQSetting(instance, tcgActiveIndex, 1, 0u)));
        overlays().setIsTCGDrawn(true);
        drawAScan(*m_view);
    }

    // The gain line linked and given its end points as the A-scan sphere
    // does, at the gain, online or not.
    void bindGainLine(double gain, bool online)
    {
        {
            const ZENTMutexLock held(m_view->getFirstMutex(), -1);
            gainLine().setNegotiator(&m_rig->negotiator(Sphere::aScan));
            gainLine().addEndPoints();
        }
        ASSERT_TRUE(proposeAScan(ZENTVQSetting(instance, aScanOnline, 1, online)));
        ASSERT_TRUE(proposeAScan(ZENTVQSetting(instance, aScanGain, 10, gain)));
        drawAScan(*m_view);
    }

    // Point k of the curve: the first object of segment k (the second of the
    // last segment for the last point).
    Point& point(std::uint32_t k)
    {
        const std::uint32_t segments = curve().getChildCount();
        ZENTVQCustomTCGSettingLineRenderObject& segment = curve().getSegment(k < segments ? k : segments - 1);
        return dynamic_cast<Point&>(*segment.getEndPoint(k < segments ? 0 : 1));
    }

    // The mappings the view gave the arbitrators: the waveform rectangle
    // and the left border, mirrored in the whole surface.
    ZENTRenderMapping plotMapping() const
    {
        const ZENTVQAScanControl::SampleMapping& m = m_view->getSampleMapping(0);
        return mappingOf(ZENTRect2(m.screenOrigin, m.screenSize));
    }
    ZENTRenderMapping borderMapping() const
    {
        const ZENTVQAScanControl::SampleMapping& m = m_view->getSampleMapping(0);
        return mappingOf(
            ZENTRect2(ZENTPoint2(0, m.screenOrigin.getY()), ZENTSize2(m_view->getLeftMargin(), m.screenSize.getdY())));
    }
    ZENTRenderMapping mappingOf(const ZENTRect2& screen) const
    {
        const ZENTSize2 surface = m_view->getRenderSurface()->getSize();
        return ZENTRenderMapping(screen, ZENTRect2(ZENTPoint2(0, 0), ZENTRenderObject::getCoordinateSpaceSize()),
            ZENTRect2(ZENTPoint2(0, 0), surface));
    }
    // The view pixel where a mirrored object's logical position is drawn.
    static ZENTPoint2 pixelOf(const ZENTPoint2& logical, const ZENTRenderMapping& mapping)
    {
        return ZENTRenderObject::flipPointVertically(ZENTRenderObject::mapPoint(logical, mapping), mapping);
    }

    static ZENTMouseEvent event(std::int32_t action, std::uint32_t buttons, const ZENTPoint2& at)
    {
        return ZENTMouseEvent(nullptr, action, buttons, 0, at, 0, false);
    }
    template <typename Arbitrator> void press(Arbitrator& arbitrator, const ZENTPoint2& at)
    {
        arbitrator.mouseButton(event(ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, at));
        m_at = at;
    }
    // With the left button held by (dx, dy) pixels, down positive.
    template <typename Arbitrator> void dragBy(Arbitrator& arbitrator, std::int32_t dx, std::int32_t dy)
    {
        m_at = ZENTPoint2(m_at.getX() + dx, m_at.getY() + dy);
        arbitrator.mouseMoved(event(ZENTMouseEvent::actionMove, ZENTMouseEvent::buttonLeft, m_at));
    }
    template <typename Arbitrator> void hover(Arbitrator& arbitrator, const ZENTPoint2& at)
    {
        arbitrator.mouseMoved(event(ZENTMouseEvent::actionMove, 0, at));
        m_at = at;
    }

    ZENTVQAScanControl* m_view = nullptr; // owned by the root
    ZENTPoint2 m_at;
};

} // namespace WinVQViewsTest
