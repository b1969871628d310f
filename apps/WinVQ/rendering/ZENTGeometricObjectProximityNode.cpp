/*
 * Decides which node of a tree the pointer means and moves that node with its subtree. Picking and
 * highlighting share one decision per level and descend through the chosen child, each node
 * recording its own state and child index. Dragging makes no new decision: it follows the recorded
 * pick states down, so a pick has to come first.
 */
#include "ZENTGeometricObjectProximityNode.h"

void ZENTGeometricObjectProximityNode::findNearestChild(const ZENTPoint2& point, const ZENTRenderMapping& mapping,
    std::uint32_t& index, std::uint32_t& minimum, std::uint32_t& maximum)
{
    index = 0;
    minimum = 0xFFFFFFFFu;
    maximum = 0;
    const std::uint32_t count = getNumberOfChildNodes();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t proximity = getChildNode(i)->getProximity(point, mapping);
        // The strict comparison keeps the lowest index on a tie.
        if (proximity < minimum) {
            minimum = proximity;
            index = i;
        }
        if (proximity > maximum) {
            maximum = proximity;
        }
    }
}

ZENTGeometricObjectProximityNode::Target ZENTGeometricObjectProximityNode::chooseTarget(
    const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    // The two limits differ at exactly 49: a node at 49 is not near, yet a child at 49 is still
    // chosen. With this node at 10 and children at 60 and 49, the target is child 1. Without
    // children the minimum stays 0xFFFFFFFF, so the node itself is chosen.
    if (getProximity(point, mapping) >= proximityThreshold) {
        return { stateNone, noIndex };
    }
    std::uint32_t index = 0;
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    findNearestChild(point, mapping, index, minimum, maximum);
    if (minimum > proximityThreshold) {
        return { stateSelf, noIndex };
    }
    return { stateChild, index };
}

bool ZENTGeometricObjectProximityNode::pick(const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    const Target target = chooseTarget(point, mapping);
    bool result = target.state == stateSelf;
    if (target.state == stateChild) {
        // The child decides again for itself and may find nothing: at proximity 49 it is chosen
        // here but records stateNone and returns false. Siblings keep their earlier pick states,
        // which drag does not look at because it follows only the picked child.
        result = getChildNode(target.child)->pick(point, mapping);
    }
    m_pickedChild = target.child;
    m_pickState = target.state;
    return result;
}

bool ZENTGeometricObjectProximityNode::highlight(const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    const Target target = chooseTarget(point, mapping);
    ZENTGeometricObjectProximityNode* child = target.state == stateChild ? getChildNode(target.child) : nullptr;
    // Must come before the child's highlight call, since clearing afterwards would wipe the path
    // that call has just recorded.
    setChildHighlightStates(stateNone);
    bool result = target.state == stateSelf;
    if (child != nullptr) {
        result = child->highlight(point, mapping);
    }
    m_highlightedChild = target.child;
    m_highlightState = target.state;
    return result;
}

void ZENTGeometricObjectProximityNode::drag(const ZENTSize2& delta, const ZENTRenderMapping& mapping)
{
    if (m_pickState == stateSelf) {
        // The direction is applied only here, at the picked node. Its descendants receive the
        // already limited delta through moveBy, whatever their own drag direction is.
        switch (getDragDirection()) {
        case dragVertical:
            moveBy(delta.getVertical(), mapping);
            break;
        case dragHorizontal:
            moveBy(delta.getHorizontal(), mapping);
            break;
        default:
            moveBy(delta, mapping);
            break;
        }
    } else if (m_pickState == stateChild) {
        // Possible when stateChild was set through setPickState or setPickStateRecursively, as
        // these do not touch the child index.
        if (m_pickedChild == noIndex) {
            throw new ZENTGeometricObjectProximityNodeInvalidInternalState;
        }
        getChildNode(m_pickedChild)->drag(delta, mapping);
    }
}

void ZENTGeometricObjectProximityNode::moveBy(const ZENTSize2& delta, const ZENTRenderMapping& mapping)
{
    moveSelf(delta, mapping);
    moveChildren(delta, mapping);
}

void ZENTGeometricObjectProximityNode::moveSelf(const ZENTSize2&, const ZENTRenderMapping&) { }

// Together with moveBy this recurses through the whole subtree, each node moving itself before its
// children.
void ZENTGeometricObjectProximityNode::moveChildren(const ZENTSize2& delta, const ZENTRenderMapping& mapping)
{
    const std::uint32_t count = getNumberOfChildNodes();
    for (std::uint32_t i = 0; i < count; ++i) {
        getChildNode(i)->moveBy(delta, mapping);
    }
}

void ZENTGeometricObjectProximityNode::setChildPickStates(std::uint32_t state)
{
    const std::uint32_t count = getNumberOfChildNodes();
    for (std::uint32_t i = 0; i < count; ++i) {
        getChildNode(i)->setPickStateRecursively(state);
    }
}

void ZENTGeometricObjectProximityNode::setChildHighlightStates(std::uint32_t state)
{
    const std::uint32_t count = getNumberOfChildNodes();
    for (std::uint32_t i = 0; i < count; ++i) {
        getChildNode(i)->setHighlightStateRecursively(state);
    }
}

// Calls setChildPickStates, which calls back here for each child, so the recursion ends at nodes
// without children. Stored child indices are left as they were and mean something only under
// stateChild.
void ZENTGeometricObjectProximityNode::setPickStateRecursively(std::uint32_t state)
{
    m_pickState = state;
    setChildPickStates(state);
}

void ZENTGeometricObjectProximityNode::setHighlightStateRecursively(std::uint32_t state)
{
    m_highlightState = state;
    setChildHighlightStates(state);
}

// Does not descend further than the direct children. An index matching no child, such as noIndex,
// sets them all.
void ZENTGeometricObjectProximityNode::setChildHighlightStatesExcept(std::uint32_t state, std::uint32_t index)
{
    const std::uint32_t count = getNumberOfChildNodes();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i != index) {
            getChildNode(i)->setHighlightState(state);
        }
    }
}
