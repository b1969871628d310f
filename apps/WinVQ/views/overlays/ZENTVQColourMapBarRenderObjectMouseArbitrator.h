#pragma once

// The mouse arbitrator of the LUT colour bar: the root of the proximity
// tree over the threshold rectangle (render child 0,
// ZENTVQColourMapBarRectangleRenderObject), a mouse listener of the bar and
// the render object that draws the rectangle and the value scale over the
// right half of the bar. Besides the base's picking, dragging and
// highlighting, a left double click resets the bar's window and the mouse
// wheel zooms it (0.05 per step, away from the user zooming in).
//
// The colour bar makes it through the class factory, gives it the
// class-wide colour-bar mutex, its negotiator and state, and calls init.
// Owns the rectangle (and through it the edges). User-interface thread;
// render runs on the render thread under the mutex.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTGeometricObjectProximityMouseArbitrator.h"
#include "ZENTRenderObject.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTBitmapFont;
class ZENTVQColourMapBarRectangleRenderObject;
class ZENTVQState;
class ZENTVQStateNegotiator;

ZENT_DECLARE_EXCEPTION(ZENTExceptionColourMapBarRenderObjectMissingNegotiator, ZENTException,
    "ZENTExceptionColourMapBarRenderObjectMissingNegotiator")
ZENT_DECLARE_EXCEPTION(ZENTExceptionColourMapBarRenderObjectMissingState, ZENTException,
    "ZENTExceptionColourMapBarRenderObjectMissingState")

class ZENTVQColourMapBarRenderObjectMouseArbitrator : public ZENTGeometricObjectProximityMouseArbitrator,
                                                      public ZENTRenderObject {
public:
    // Mirrored vertically.
    ZENTVQColourMapBarRenderObjectMouseArbitrator();
    ~ZENTVQColourMapBarRenderObjectMouseArbitrator() override;

    void setNegotiator(ZENTVQStateNegotiator* negotiator) { m_negotiator = negotiator; }
    void setState(ZENTVQState* state) { m_state = state; }
    // Makes the rectangle with its edges, linked to the negotiator, and
    // gets the scale font. Throws the arbitrator's exceptions without a
    // negotiator or a state and ZENTExceptionObjectProximityMouseArbitratorNoMutex
    // without a mutex, before anything is made.
    void init();
    // Null before init.
    ZENTVQColourMapBarRectangleRenderObject* getRectangle() const { return m_rectangle; }

    std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override;
    // Index 0 only; another throws
    // ZENTGeometricObjectProximityNodeInvalidChildNodeIndex.
    ZENTGeometricObjectProximityNode* getChildNode(std::uint32_t index) override;
    std::uint32_t getNumberOfChildNodes() override { return getChildCount(); }

    // The base's handling, then a left double click resets the window.
    void mouseButton(const ZENTMouseEvent& e) override;
    // The base's handling, then the zoom.
    void mouseWheel(const ZENTMouseEvent& e) override;
    // Under the mutex (waiting without limit): the rectangle, then the scale.
    void render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;
    // Ticks and labels of the visible window over the right half of the bar.
    virtual void drawScale(ZENTRenderer* renderer, const ZENTRenderMapping& mapping);

    ZENTGizmoMouseListener* getMouseListener() { return this; }

    // The label format of a window: 2 - trunc(log10(span) + 1) decimals, 0
    // when that is not 0, 1 or 2.
    static std::int32_t getLabelDecimals(double minimum, double maximum);
    // At most height / 20 + 3 ticks.
    static std::uint32_t getMaximumTicks(std::uint32_t height) { return height / 20 + 3; }

private:
    ZENTVQColourMapBarRectangleRenderObject* m_rectangle = nullptr; // render child 0
    ZENTVQStateNegotiator* m_negotiator = nullptr; // not owned
    ZENTVQState* m_state = nullptr; // not owned
    ZENTBitmapFont* m_scaleFont = nullptr; // not owned
};
ZENT_CLASS_KEY(ZENTVQColourMapBarRenderObjectMouseArbitrator)
