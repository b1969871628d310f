#pragma once

// The root of a view's proximity tree that also listens to the view's
// mouse: a left-button press inside the view's area picks the nearest
// target, moves with only the left button held drag it by the pointer's
// motion since the previous event, and moves without a button highlight
// what lies under the pointer. Leaving the area clears every pick and
// highlight state of the tree, so a drag that leaves stops for good.
//
// Event points are mirrored vertically in the flip area of draw mapping 0
// before they go down the tree (the objects mirror them back unless they
// are drawn mirrored). Events use entry 0 of both mapping pairs; the view
// sets the pair entry of the display adapter it draws on every time it
// draws the objects, so hit tests follow the last drawing.
//
// A concrete arbitrator (a scan view's) also derives from ZENTRenderObject,
// owns the overlays as its render-object children, and supplies the
// root's proximity, child nodes and their count.
//
// Locks: every pick, highlight, drag and reset runs under the render lock
// (ZENTVQControlRR::Lock) and then the view's mutex (infinite wait), taken
// in this order and released in reverse; nothing is held between events.
// The mutex is the view's, not owned; it must be set before events arrive.
// User-interface thread (the mapping setters: the thread that draws, under
// the view's mutex).

#include "ZENTException.h"
#include "ZENTGeometricObjectProximityArbitrator.h"
#include "ZENTGizmoMouseListener.h"
#include "ZENTObject.h"
#include "ZENTRenderMapping.h"

#include <array>
#include <cstdint>

class ZENTMutex;

ZENT_DECLARE_EXCEPTION(ZENTExceptionObjectProximityMouseArbitratorNoMutex, ZENTException,
    "ZENTExceptionObjectProximityMouseArbitratorNoMutex")
ZENT_DECLARE_EXCEPTION(ZENTExceptionObjectProximityMouseArbitratorInvalidAdapter, ZENTException,
    "ZENTExceptionObjectProximityMouseArbitratorInvalidAdapter")

class ZENTGeometricObjectProximityMouseArbitrator : public ZENTObject,
                                                    public ZENTGeometricObjectProximityArbitrator,
                                                    public ZENTGizmoMouseListener {
public:
    static constexpr std::uint32_t numberOfAdapters = 2;

    ZENTGeometricObjectProximityMouseArbitrator() = default;
    ~ZENTGeometricObjectProximityMouseArbitrator() override = default;

    // Every mouse arbitrator mirrors the event points.
    bool getIsInputYFlipped() override { return true; }

    // A left press inside the area picks; any button event outside the area
    // clears the tree's states and the picked flag; other events inside do
    // nothing.
    void mouseButton(const ZENTMouseEvent& e) override;
    // Outside the area: clears the tree's states and the highlighted flag.
    // Inside: only the left button held drags, no button highlights, other
    // masks do nothing.
    void mouseMoved(const ZENTMouseEvent& e) override;
    void mouseWheel(const ZENTMouseEvent& e) override;

    void setMutex(ZENTMutex* mutex) { m_mutex = mutex; }
    ZENTMutex* getMutex() const { return m_mutex; }
    // Throws ZENTExceptionObjectProximityMouseArbitratorNoMutex when no
    // mutex has been set.
    void checkHasMutex() const;

    // Copy the mapping into entry adapter (0 or 1) of the pair; another
    // adapter throws ZENTExceptionObjectProximityMouseArbitratorInvalidAdapter
    // and changes nothing. Of an area mapping only the destination is read.
    void setDrawMapping(const ZENTRenderMapping& mapping, std::uint32_t adapter);
    void setAreaMapping(const ZENTRenderMapping& mapping, std::uint32_t adapter);

    // The results of the last highlight and pick.
    bool getIsHighlighted() const { return m_isHighlighted; }
    bool getIsPicked() const { return m_isPicked; }

private:
    // The event point as the tree sees it, and whether it lies in the area.
    ZENTPoint2 getTreePoint(const ZENTMouseEvent& e);
    bool getIsInArea(const ZENTPoint2& point) const;
    // Pick and highlight states of the whole tree back to 2, under the locks.
    void resetStates();

    ZENTPoint2 m_lastPoint; // mirrored pixels
    std::array<ZENTRenderMapping, numberOfAdapters> m_drawMappings;
    std::array<ZENTRenderMapping, numberOfAdapters> m_areaMappings;
    ZENTMutex* m_mutex = nullptr; // not owned
    bool m_isHighlighted = false;
    bool m_isPicked = false;
};
