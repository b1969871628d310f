#pragma once

// The mouse arbitrator of the A-scan view's left border: the root of the
// proximity tree over the gain line (child 0,
// ZENTVQGainSettingLineRenderObject), a mouse listener of the view, and the
// render object that draws it. The gain line can be locked by the view's
// state and by the user's rights (independently); locked, it is still
// drawn. While the line is under the pointer the view's window shows the
// hand cursor.
//
// The view makes it through the class factory, gives it the A-scan views'
// first mutex and itself, calls init (its buildRenderObjects) and sets the
// rights lock; the A-scan sphere then links the gain line and gives it its
// end points under that mutex.
//
// Owns the gain line. User-interface thread; render runs on the render
// thread under the mutex.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTVQAScanOverlayMouseArbitrator.h"

#include <cstdint>

class ZENTVQGainSettingLineRenderObject;

ZENT_DECLARE_EXCEPTION(ZENTExceptionAScanLeftBorderRenderObjectMouseArbitratorMissingAScanControl, ZENTException,
    "ZENTExceptionAScanLeftBorderRenderObjectMouseArbitratorMissingAScanControl")

class ZENTVQAScanLeftBorderRenderObjectMouseArbitrator : public ZENTVQAScanOverlayMouseArbitrator {
public:
    ZENTVQAScanLeftBorderRenderObjectMouseArbitrator() = default;
    ~ZENTVQAScanLeftBorderRenderObjectMouseArbitrator() override = default;

    // Makes the gain line with the arbitrator's mutex. Throws
    // ZENTExceptionAScanLeftBorderRenderObjectMouseArbitratorMissingAScanControl
    // without a view and ZENTExceptionObjectProximityMouseArbitratorNoMutex
    // without a mutex, before anything is made.
    void init();
    // Null before init.
    ZENTVQGainSettingLineRenderObject* getGainLine() const;

    void setGainLockedByState(bool locked) { m_lockedByState = locked; }
    void setGainLockedByRights(bool locked) { m_lockedByRights = locked; }
    bool getIsGainLockedByState() const { return m_lockedByState; }
    bool getIsGainLockedByRights() const { return m_lockedByRights; }
    bool getIsGainLocked() const { return m_lockedByState || m_lockedByRights; }

    // What the view calls: init, the rights and the state lock.
    void buildRenderObjects() { init(); }
    void setMouseDenied(bool denied) { setGainLockedByRights(denied); }
    void setSuppressed(bool suppressed) { setGainLockedByState(suppressed); }

    // 0xFFFFFFFF while locked, else the gain line's.
    std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override;
    // Index 0 only.
    ZENTGeometricObjectProximityNode* getChildNode(std::uint32_t index) override;

protected:
    // The gain line.
    void renderOverlays(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;

private:
    bool m_lockedByState = false;
    bool m_lockedByRights = false;
};
ZENT_CLASS_KEY(ZENTVQAScanLeftBorderRenderObjectMouseArbitrator)
