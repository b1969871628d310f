#pragma once

// The mouse arbitrator of the A-scan view's plot: the root of the proximity
// tree over the gate bars (child 0, ZENTVQGatesRenderObjectProximityNode)
// and the custom TCG curve (child 1, ZENTVQCustomTCGRenderObjectProximityNode),
// a mouse listener of the view, and the render object that draws them.
// The gates and the TCG curve can each be locked by the view's state and by
// the user's rights (independently: either lock keeps the group from the
// mouse; locked groups are still drawn). The TCG curve is drawn only when
// asked (setIsTCGDrawn) but stays hit-testable unless locked. When a gate
// bar and a TCG element are equally near, the TCG element is taken. While
// an overlay is under the pointer the view's window shows the hand cursor.
//
// The view makes it through the class factory, gives it the A-scan views'
// first mutex and itself, sets the rights locks and calls init (its
// buildRenderObjects); the gates and TCG spheres then build the bars and
// segments under that mutex. Before each drawing the view hands it the
// mappings, the gate positions and the TCG origin, then renders it.
//
// Owns the overlay trees (render children). User-interface thread; render
// runs on the render thread under the mutex.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTVQAScanOverlayMouseArbitrator.h"

#include <array>
#include <cstdint>

class ZENTVQCustomTCGRenderObjectProximityNode;
class ZENTVQGatesRenderObjectProximityNode;

ZENT_DECLARE_EXCEPTION(ZENTExceptionAScanRenderObjectMouseArbitratorMissingAScanControl, ZENTException,
    "ZENTExceptionAScanRenderObjectMouseArbitratorMissingAScanControl")

class ZENTVQAScanRenderObjectMouseArbitrator : public ZENTVQAScanOverlayMouseArbitrator {
public:
    static constexpr std::uint32_t maxGates = 8;
    // The active gates of one frame: index, trigger position (0 when not
    // triggered) and end position (0 when not ended by a gate), samples.
    struct GatePositions {
        std::uint32_t count = 0;
        std::array<std::int32_t, maxGates> indices {};
        std::array<std::int32_t, maxGates> triggers {};
        std::array<std::int32_t, maxGates> ends {};
    };

    ZENTVQAScanRenderObjectMouseArbitrator() = default;
    ~ZENTVQAScanRenderObjectMouseArbitrator() override = default;

    // Makes the gate bar group and the TCG curve, in this order, with the
    // arbitrator's mutex. Throws
    // ZENTExceptionAScanRenderObjectMouseArbitratorMissingAScanControl
    // without a view and ZENTExceptionObjectProximityMouseArbitratorNoMutex
    // without a mutex, before anything is made.
    void init();
    // Null before init.
    ZENTVQGatesRenderObjectProximityNode* getGatesRenderObject() const;
    ZENTVQCustomTCGRenderObjectProximityNode* getCustomTCGRenderObject() const;

    void setIsTCGDrawn(bool drawn) { m_isTCGDrawn = drawn; }
    bool getIsTCGDrawn() const { return m_isTCGDrawn; }
    void setGatesLockedByState(bool locked) { m_gatesLockedByState = locked; }
    void setGatesLockedByRights(bool locked) { m_gatesLockedByRights = locked; }
    void setTCGLockedByState(bool locked) { m_tcgLockedByState = locked; }
    void setTCGLockedByRights(bool locked) { m_tcgLockedByRights = locked; }
    bool getIsGatesLockedByState() const { return m_gatesLockedByState; }
    bool getIsGatesLockedByRights() const { return m_gatesLockedByRights; }
    bool getIsTCGLockedByState() const { return m_tcgLockedByState; }
    bool getIsTCGLockedByRights() const { return m_tcgLockedByRights; }
    bool getIsGatesLocked() const { return m_gatesLockedByState || m_gatesLockedByRights; }
    bool getIsTCGLocked() const { return m_tcgLockedByState || m_tcgLockedByRights; }

    // Forwarded to the gate bar group and the TCG curve (nothing before
    // init).
    void setGateOffsets(const std::int32_t* indices, const std::int32_t* starts, const std::int32_t* ends,
        std::uint32_t count, std::int32_t scale, std::int32_t origin);
    void setTCGHorizontalOffset(std::uint32_t a, std::uint32_t b);
    // The TCG curve's offset, and its descendants', becomes (x, its current
    // vertical offset).
    void setTCGOffsetX(std::int32_t x);
    // The vertical mirroring of the gate bar group and all its descendants.
    void setIsGatesMirrored(bool mirrored);

    // What the view calls: init; the rights and state locks; the gates
    // shifted by their trigger and end positions less the trigger offset at
    // 4096 / logical width units per sample; the TCG curve shifted by its
    // start sample likewise.
    void buildRenderObjects() { init(); }
    void setGatesMouseDenied(bool denied) { setGatesLockedByRights(denied); }
    void setTCGMouseDenied(bool denied) { setTCGLockedByRights(denied); }
    void setGatesSuppressed(bool suppressed) { setGatesLockedByState(suppressed); }
    void setTCGSuppressed(bool suppressed) { setTCGLockedByState(suppressed); }
    void setGatePositions(const GatePositions& positions, std::uint32_t logicalWidth, std::int32_t triggerOffset);
    void setTCGOrigin(std::int32_t startSample, std::uint32_t logicalWidth);

    // The nearer of the two groups; a locked group is never near (locked
    // gates 0xFFFFFFFF, a locked curve 0xFFFFFFFE).
    std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override;
    // The gates when nearer than the curve, else the curve (a tie goes to
    // the curve).
    void findNearestChild(const ZENTPoint2& point, const ZENTRenderMapping& mapping, std::uint32_t& index,
        std::uint32_t& minimum, std::uint32_t& maximum) override;
    ZENTGeometricObjectProximityNode* getChildNode(std::uint32_t index) override;

protected:
    // The gate bars, then the TCG curve when it is drawn.
    void renderOverlays(ZENTRenderer* renderer, const ZENTRenderMapping& mapping) override;

private:
    bool m_isTCGDrawn = false;
    bool m_gatesLockedByState = false;
    bool m_gatesLockedByRights = false;
    bool m_tcgLockedByState = false;
    bool m_tcgLockedByRights = false;
};
ZENT_CLASS_KEY(ZENTVQAScanRenderObjectMouseArbitrator)
