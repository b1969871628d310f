#pragma once

// A node of a proximity tree: something on a view that the pointer can pick,
// highlight and drag. It measures how near a pixel is to its drawn shape
// (getProximity, a squared distance in pixels, 0 inside an area) and keeps
// a pick state and a highlight state that say whether the node itself, one
// of its children or nothing is the target, with the index of that child.
//
// A node is picked or highlighted when the pointer is nearer than the
// threshold (49, a squared distance of 7 pixels, strictly); a child of a
// chosen node is preferred when it lies within the threshold (49 included),
// the lowest index winning a tie. Dragging moves the picked target by the
// pointer's motion in (mirrored) pixels.
//
// Child nodes are not owned by the node: in the hit-testable render
// objects they are the render-object children, owned by that tree.
//
// Threads: not locked; the mouse arbitrator calls it under the view's
// mutex.

#include "ZENTException.h"
#include "ZENTPoint2.h"
#include "ZENTRenderMapping.h"
#include "ZENTSize2.h"

#include <cstdint>

ZENT_DECLARE_EXCEPTION(ZENTGeometricObjectProximityNodeInvalidChildNodeIndex, ZENTException,
    "ZENTGeometricObjectProximityNodeInvalidChildNodeIndex")
ZENT_DECLARE_EXCEPTION(ZENTGeometricObjectProximityNodeInvalidInternalState, ZENTException,
    "ZENTGeometricObjectProximityNodeInvalidInternalState")

class ZENTGeometricObjectProximityNode {
public:
    // Pick and highlight states.
    static constexpr std::uint32_t stateChild = 0; // a child node is the target
    static constexpr std::uint32_t stateSelf = 1; // this node is the target
    static constexpr std::uint32_t stateNone = 2; // nothing near

    static constexpr std::uint32_t noIndex = 0xFFFFFFFFu;
    // A squared distance in pixels (7 pixels).
    static constexpr std::uint32_t proximityThreshold = 49;

    // Drag directions.
    static constexpr std::int32_t dragVertical = 0;
    static constexpr std::int32_t dragHorizontal = 1;
    static constexpr std::int32_t dragFree = 2;

    ZENTGeometricObjectProximityNode() = default;
    virtual ~ZENTGeometricObjectProximityNode() = default;
    ZENTGeometricObjectProximityNode(const ZENTGeometricObjectProximityNode&) = delete;
    ZENTGeometricObjectProximityNode& operator=(const ZENTGeometricObjectProximityNode&) = delete;

    // The squared distance in pixels from point to the node's drawn shape;
    // smaller is nearer.
    virtual std::uint32_t getProximity(const ZENTPoint2& point, const ZENTRenderMapping& mapping) = 0;
    // The child node nearest to point (index, lowest on a tie) with the
    // smallest and largest proximity of the children; index 0, minimum
    // 0xFFFFFFFF and maximum 0 when there are none.
    virtual void findNearestChild(const ZENTPoint2& point, const ZENTRenderMapping& mapping, std::uint32_t& index,
        std::uint32_t& minimum, std::uint32_t& maximum);
    virtual ZENTGeometricObjectProximityNode* getChildNode(std::uint32_t index) = 0;
    virtual std::uint32_t getNumberOfChildNodes() = 0;
    // dragVertical, dragHorizontal or any other value (free).
    virtual std::int32_t getDragDirection() { return dragFree; }
    // Whether a root mirrors the event points before passing them down.
    virtual bool getIsInputYFlipped() { return false; }
    // Chooses the target under point and records it in the pick states
    // down the path; true when a node was chosen that is itself near.
    virtual bool pick(const ZENTPoint2& point, const ZENTRenderMapping& mapping);
    // The same choice for the highlight states; afterwards only the path
    // from this node to the target has highlight states other than 2.
    virtual bool highlight(const ZENTPoint2& point, const ZENTRenderMapping& mapping);
    // Moves the picked target by delta. Throws
    // ZENTGeometricObjectProximityNodeInvalidInternalState when the pick
    // state names a child but no child index is held.
    virtual void drag(const ZENTSize2& delta, const ZENTRenderMapping& mapping);
    // moveSelf, then moveChildren.
    virtual void moveBy(const ZENTSize2& delta, const ZENTRenderMapping& mapping);
    // Nothing here: only points move themselves.
    virtual void moveSelf(const ZENTSize2& delta, const ZENTRenderMapping& mapping);
    // moveBy of every child node from index 0 up.
    virtual void moveChildren(const ZENTSize2& delta, const ZENTRenderMapping& mapping);

    std::uint32_t getPickState() const { return m_pickState; }
    std::uint32_t getHighlightState() const { return m_highlightState; }
    void setPickState(std::uint32_t state) { m_pickState = state; }
    void setHighlightState(std::uint32_t state) { m_highlightState = state; }
    std::uint32_t getPickedChild() const { return m_pickedChild; }
    std::uint32_t getHighlightedChild() const { return m_highlightedChild; }

    // The state of every descendant (not of this node).
    void setChildPickStates(std::uint32_t state);
    void setChildHighlightStates(std::uint32_t state);
    // The state of this node and every descendant.
    void setPickStateRecursively(std::uint32_t state);
    void setHighlightStateRecursively(std::uint32_t state);
    // The highlight state of every direct child but the one at index.
    void setChildHighlightStatesExcept(std::uint32_t state, std::uint32_t index);

private:
    struct Target {
        std::uint32_t state;
        std::uint32_t child;
    };
    // The decision pick and highlight share: nothing when the node itself
    // is not near, else the nearest child within the threshold, else the
    // node itself.
    Target chooseTarget(const ZENTPoint2& point, const ZENTRenderMapping& mapping);

    std::uint32_t m_pickState = stateNone;
    std::uint32_t m_highlightState = stateNone;
    std::uint32_t m_highlightedChild = noIndex;
    std::uint32_t m_pickedChild = noIndex;
};
