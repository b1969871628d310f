#pragma once

// What the A-scan view's two overlay arbitrators share: each is the root of
// a proximity tree over its overlays (its render children), a mouse
// listener of the view and the render object that draws the overlays under
// its mutex; each shows the hand cursor in the view's window while an
// overlay is under the pointer; and each takes from the view, every time
// the view draws, the mapping it drew with and the area in which mouse
// events count.
//
// Owns its overlays. User-interface thread; render runs on the render
// thread.

#include "ZENTGeometricObjectProximityMouseArbitrator.h"
#include "ZENTRenderObject.h"
#include "ZENTVQOverlayCursor.h"

#include <cstdint>

class ZENTVQAScanControl;

class ZENTVQAScanOverlayMouseArbitrator : public ZENTGeometricObjectProximityMouseArbitrator, public ZENTRenderObject {
public:
    // Mirrored vertically.
    ZENTVQAScanOverlayMouseArbitrator();
    ~ZENTVQAScanOverlayMouseArbitrator() override;

    void setAScanControl(ZENTVQAScanControl* view) { m_view = view; }
    ZENTVQAScanControl* getAScanControl() const { return m_view; }

    // Both mappings of a display adapter, as the view gives them.
    void setMappings(const ZENTRenderMapping& draw, const ZENTRenderMapping& area, std::uint32_t adapter);
    void renderObjects(ZENTRenderer& renderer, const ZENTRenderMapping& mapping) { render(&renderer, mapping); }
    ZENTGizmoMouseListener* getMouseListener() { return this; }
    // The cursor last asked for: 10 the hand, 11 the window's own.
    std::uint32_t getCursorKind() const { return m_cursor.getKind(); }

    std::uint32_t getNumberOfChildNodes() override { return getChildCount(); }
    // The base handling, then the cursor.
    void mouseMoved(const ZENTMouseEvent& e) override;
    // renderOverlays under the mutex (waiting without limit).
    void render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;

protected:
    virtual void renderOverlays(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) = 0;

private:
    ZENTVQAScanControl* m_view = nullptr; // not owned
    ZENTVQOverlayCursor m_cursor;
};
