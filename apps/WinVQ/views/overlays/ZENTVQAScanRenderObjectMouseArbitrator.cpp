/*
 * Shares the mouse between two render children, the gate bars and the TCG curve, and draws both.
 * Hit tests ask each unlocked child for its distance and keep the smaller one, while the positions
 * the view hands over are passed on as offsets to the child concerned. The children exist only
 * after init, which needs the view and the mutex; before that the setters do nothing and both
 * groups count as locked. Locks have no effect on drawing.
 */
#include "ZENTVQAScanRenderObjectMouseArbitrator.h"

#include "ZENTLineRenderObjectProximityNode.h"
#include "ZENTVQCustomTCGRenderObjectProximityNode.h"
#include "ZENTVQGatesRenderObjectProximityNode.h"

#include <algorithm>

namespace {

// The two values differ by one so that the outcome is settled when both groups are locked:
// getProximity gives 0xFFFFFFFE and findNearestChild names the curve.
constexpr std::uint32_t lockedGates = 0xFFFFFFFFu;
constexpr std::uint32_t lockedCurve = 0xFFFFFFFEu;
// Places among the render children. They hold only as long as init adds the gates first and the
// curve second.
constexpr std::uint32_t gatesChild = 0;
constexpr std::uint32_t curveChild = 1;

// The mirroring of an object and of every descendant.
void setIsYFlippedRecursively(ZENTRenderObject& object, bool flipped)
{
    object.setIsYFlipped(flipped);
    for (std::uint32_t i = 0; i < object.getChildCount(); ++i) {
        setIsYFlippedRecursively(*object.getChild(i), flipped);
    }
}

} // namespace

void ZENTVQAScanRenderObjectMouseArbitrator::init()
{
    if (getAScanControl() == nullptr) {
        throw new ZENTExceptionAScanRenderObjectMouseArbitratorMissingAScanControl;
    }
    checkHasMutex();
    auto* gates = new ZENTVQGatesRenderObjectProximityNode;
    gates->setObjectsMutex(getMutex());
    addChild(gates);
    auto* curve = new ZENTVQCustomTCGRenderObjectProximityNode;
    curve->setObjectsMutex(getMutex());
    addChild(curve);
}

ZENTVQGatesRenderObjectProximityNode* ZENTVQAScanRenderObjectMouseArbitrator::getGatesRenderObject() const
{
    // Before init the child count is 0, so the test fails and getChild is not called with an index
    // that does not exist.
    return getChildCount() > gatesChild ? dynamic_cast<ZENTVQGatesRenderObjectProximityNode*>(getChild(gatesChild))
                                        : nullptr;
}

ZENTVQCustomTCGRenderObjectProximityNode* ZENTVQAScanRenderObjectMouseArbitrator::getCustomTCGRenderObject() const
{
    return getChildCount() > curveChild ? dynamic_cast<ZENTVQCustomTCGRenderObjectProximityNode*>(getChild(curveChild))
                                        : nullptr;
}

void ZENTVQAScanRenderObjectMouseArbitrator::setGateOffsets(const std::int32_t* indices, const std::int32_t* starts,
    const std::int32_t* ends, std::uint32_t count, std::int32_t scale, std::int32_t origin)
{
    if (ZENTVQGatesRenderObjectProximityNode* gates = getGatesRenderObject()) {
        gates->setGateOffsets(indices, starts, ends, count, scale, origin);
    }
}

void ZENTVQAScanRenderObjectMouseArbitrator::setTCGHorizontalOffset(std::uint32_t a, std::uint32_t b)
{
    if (ZENTVQCustomTCGRenderObjectProximityNode* curve = getCustomTCGRenderObject()) {
        curve->setHorizontalOffset(a, b);
    }
}

void ZENTVQAScanRenderObjectMouseArbitrator::setTCGOffsetX(std::int32_t x)
{
    if (ZENTVQCustomTCGRenderObjectProximityNode* curve = getCustomTCGRenderObject()) {
        curve->setOffsetRecursively(ZENTSize2(x, curve->getOffset().getdY()));
    }
}

void ZENTVQAScanRenderObjectMouseArbitrator::setIsGatesMirrored(bool mirrored)
{
    if (ZENTVQGatesRenderObjectProximityNode* gates = getGatesRenderObject()) {
        setIsYFlippedRecursively(*gates, mirrored);
    }
}

void ZENTVQAScanRenderObjectMouseArbitrator::setGatePositions(
    const GatePositions& positions, std::uint32_t logicalWidth, std::int32_t triggerOffset)
{
    // The count is capped at the eight entries the arrays hold, so a count of 10 goes on as 8. The
    // pointers reach into positions and are good only as long as it lives.
    setGateOffsets(positions.indices.data(), positions.triggers.data(), positions.ends.data(),
        std::min(positions.count, maxGates), std::int32_t(logicalWidth), triggerOffset);
}

void ZENTVQAScanRenderObjectMouseArbitrator::setTCGOrigin(std::int32_t startSample, std::uint32_t logicalWidth)
{
    // A start before sample 0 is raised to 0 ahead of the conversion; -5 cast straight to unsigned
    // would become 4294967291.
    setTCGHorizontalOffset(std::uint32_t(std::max(startSample, 0)), logicalWidth);
}

std::uint32_t ZENTVQAScanRenderObjectMouseArbitrator::getProximity(
    const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    ZENTVQGatesRenderObjectProximityNode* gates = getGatesRenderObject();
    ZENTVQCustomTCGRenderObjectProximityNode* curve = getCustomTCGRenderObject();
    // A locked or absent group is not asked; its constant enters the minimum instead. With the
    // gates locked and the curve at 40 the result is 40.
    const std::uint32_t fromGates
        = getIsGatesLocked() || gates == nullptr ? lockedGates : gates->getProximity(point, mapping);
    const std::uint32_t fromCurve
        = getIsTCGLocked() || curve == nullptr ? lockedCurve : curve->getProximity(point, mapping);
    return std::min(fromGates, fromCurve);
}

void ZENTVQAScanRenderObjectMouseArbitrator::findNearestChild(const ZENTPoint2& point, const ZENTRenderMapping& mapping,
    std::uint32_t& index, std::uint32_t& minimum, std::uint32_t& maximum)
{
    // Each group starts at its locked value, so one that is skipped below still takes part in the
    // comparison and loses to a group that reports something nearer.
    std::uint32_t gatesIndex = 0;
    std::uint32_t gatesMinimum = lockedGates;
    std::uint32_t gatesMaximum = lockedGates;
    ZENTVQGatesRenderObjectProximityNode* gates = getGatesRenderObject();
    if (!getIsGatesLocked() && gates != nullptr) {
        // The index found here belongs to the group's own children and is dropped afterwards: the
        // caller is told which group is nearest, not which element inside it.
        gates->findNearestChild(point, mapping, gatesIndex, gatesMinimum, gatesMaximum);
    }
    std::uint32_t curveIndex = 0;
    std::uint32_t curveMinimum = lockedCurve;
    std::uint32_t curveMaximum = lockedCurve;
    ZENTVQCustomTCGRenderObjectProximityNode* curve = getCustomTCGRenderObject();
    if (!getIsTCGLocked() && curve != nullptr) {
        curve->findNearestChild(point, mapping, curveIndex, curveMinimum, curveMaximum);
    }
    // The comparison is strict: with both groups at 12 it fails and index 1 comes out. The minimum
    // and maximum are taken from the same group as the index.
    if (gatesMinimum < curveMinimum) {
        index = gatesChild;
        minimum = gatesMinimum;
        maximum = gatesMaximum;
    } else {
        index = curveChild;
        minimum = curveMinimum;
        maximum = curveMaximum;
    }
}

ZENTGeometricObjectProximityNode* ZENTVQAScanRenderObjectMouseArbitrator::getChildNode(std::uint32_t index)
{
    return ZENTLineRenderObjectProximityNode::getChildAsNode(*this, index, getNumberOfChildNodes());
}

void ZENTVQAScanRenderObjectMouseArbitrator::renderOverlays(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    // The gates go first, so the curve is drawn after them.
    if (ZENTVQGatesRenderObjectProximityNode* gates = getGatesRenderObject()) {
        gates->render(renderer, mapping);
    }
    ZENTVQCustomTCGRenderObjectProximityNode* curve = getCustomTCGRenderObject();
    if (m_isTCGDrawn && curve != nullptr) {
        curve->render(renderer, mapping);
    }
}
