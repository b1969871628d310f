// Proximity trees: how near the pointer is to points, lines and
// rectangles, which node a pick or a highlight chooses, how dragging moves
// the target, and the handle circles of highlighted objects.

#include "ZENTOverlayTestSupport.h"
#include "ZENTRendererDDTestSupport.h"

#include "ZENTGeometricObjectProximityArbitrator.h"
#include "ZENTGeometricObjectProximityNode.h"
#include "ZENTLineRenderObjectProximityNode.h"
#include "ZENTPointRenderObjectProximityNode.h"
#include "ZENTRectangleRenderObjectProximityNode.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using Node = ::ZENTGeometricObjectProximityNode;

namespace {

using namespace WinVQOverlayTest;

// Test code compares child indices against this marker, which a node returns when it has no picked
// or highlighted child. Index 0 is a real child, so 0 cannot serve for that.
constexpr std::uint32_t noIndex = Node::noIndex;

// A node whose proximity and drag direction the test sets, recording the
// deltas it is moved by; it owns its children.
class FixedNode : public Node {
public:
    // The direction defaults to dragFree, so tests that are not about drag directions give just a
    // proximity.
    explicit FixedNode(std::uint32_t proximity, std::int32_t direction = dragFree)
        : m_proximity(proximity)
        , m_direction(direction)
    {
    }
    // The pointer and the mapping are ignored. A test therefore steers the choice of target
    // through the stored number alone, given directly as a squared pixel distance.
    std::uint32_t getProximity(const ZENTPoint2&, const ZENTRenderMapping&) override { return m_proximity; }
    // A bad index ends in std::out_of_range from at(), not in the node exception that the render
    // object nodes raise.
    Node* getChildNode(std::uint32_t index) override { return m_children.at(index).get(); }
    std::uint32_t getNumberOfChildNodes() override { return static_cast<std::uint32_t>(m_children.size()); }
    std::int32_t getDragDirection() override { return m_direction; }
    // Nothing is moved; the delta is stored as it arrives, after any filtering by direction. The
    // list thus shows both how far and how often the node was told to move.
    void moveSelf(const ZENTSize2& delta, const ZENTRenderMapping&) override { m_moves.push_back(delta); }

    // Returns the new child, not this node, so chained calls go down a level: root.add(30).add(60)
    // makes a child at 30 that has a child at 60. Two calls on root make siblings.
    FixedNode& add(std::uint32_t proximity, std::int32_t direction = dragFree)
    {
        m_children.push_back(std::make_unique<FixedNode>(proximity, direction));
        return *m_children.back();
    }
    FixedNode& child(std::uint32_t index) { return *m_children.at(index); }

    // Public so that a test can change the proximity between two calls, as if the pointer had
    // moved.
    std::uint32_t m_proximity;
    std::int32_t m_direction;
    std::vector<ZENTSize2> m_moves;

private:
    // The children are held by pointer so that references returned by add() stay valid when a
    // later add() makes the vector grow.
    std::vector<std::unique_ptr<FixedNode>> m_children;
};

// Placeholder arguments for FixedNode trees, where the pointer and mapping have no influence on
// the outcome.
const ZENTPoint2 anywhere(0, 0);
const ZENTRenderMapping noMapping;

} // namespace

namespace proximitytest {

// The drawing tests render on the fixture's 64 x 48 surface: one pixel is
// 64 logical units and the flip area is the surface.
class ZENTGeometricObjectProximityNode : public WinVQRendererFixture {
protected:
    // The colour the tests expect of lines and points that were not given one by the test. Red is
    // set explicitly, to tell whose colour a handle circle takes.
    static constexpr std::uint32_t green = 0xFF00FF00u;
    static constexpr std::uint32_t red = 0xFFFF0000u;

    // The base fixture is set up first. The mapping has 64 pixels per axis, but the surface has
    // just 48 rows, so the flip area is set separately: mirroring must turn around the surface's
    // 48 rows, not around 64.
    void SetUp() override
    {
        WinVQRendererFixture::SetUp();
        m_surfaceMapping = viewMapping(64, 64);
        m_surfaceMapping.flipArea = ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(64, 48));
    }

    // Gives the logical position drawn at a surface pixel, at 64 units a pixel: pixel (20, 10)
    // becomes (1280, 640).
    static ZENTPoint2 onSurface(int x, int y) { return ZENTPoint2(x * 64, y * 64); }
    // The point handed down for a pointer at surface pixel (x, y).
    ZENTPoint2 surfacePointer(int x, int y) const
    {
        // Objects drawn unmirrored expect a pointer that is mirrored vertically, so the pixel is
        // flipped here with the same flip area that the nodes are given.
        return ZENTRenderObject::flipPointVertically(ZENTPoint2(x, y), m_surfaceMapping);
    }

    // Draws between begin and end and reads the pixels back after end. The surface is not cleared
    // here, so a test that renders twice must clear it in between or it will still see the earlier
    // circles.
    WinVQRenderTest::Picture render(ZENTRenderObject& object)
    {
        std::unique_ptr<ZENTRenderer> renderer = makeRenderer();
        renderer->begin(m_target.get());
        object.render(renderer.get(), m_surfaceMapping);
        renderer->end();
        return picture();
    }

    // Whether the circle of radius 5 around (x, y) shows its left and right
    // ends in the colour.
    static bool circleAt(const WinVQRenderTest::Picture& p, int x, int y, std::uint32_t colour)
    {
        // Both ends must match because a side of a rectangle can pass through one of them. At
        // corner (10, 10) the pixel (15, 10) lies on the top side, while (5, 10) can only come
        // from the circle.
        return p.at(x - 5, y) == colour && p.at(x + 5, y) == colour;
    }
    static int count(const WinVQRenderTest::Picture& p, std::uint32_t colour)
    {
        // Counts exact matches of the whole 32-bit value, alpha included.
        int n = 0;
        for (const std::uint32_t pixel : p.pixels) {
            n += pixel == colour ? 1 : 0;
        }
        return n;
    }

    ZENTRenderMapping m_surfaceMapping;
};

TEST_F(ZENTGeometricObjectProximityNode, ANewNodeIsNotTheTargetOfAnythingAndDragsFreely)
{
    // Proximity 0 is as near as can be, yet the states stay at none: they change through a pick or
    // a highlight, not through construction.
    FixedNode node(0);
    EXPECT_EQ(node.getPickState(), Node::stateNone);
    EXPECT_EQ(node.getHighlightState(), Node::stateNone);
    EXPECT_EQ(node.getPickedChild(), noIndex);
    EXPECT_EQ(node.getHighlightedChild(), noIndex);

    ZENTPointRenderObjectProximityNode point;
    EXPECT_EQ(point.getDragDirection(), 2);
    EXPECT_FALSE(point.getIsInputYFlipped());
    EXPECT_TRUE(point.getIsConfinedToCoordinateSpace());
}

TEST_F(ZENTGeometricObjectProximityNode, TheNodesOwnThresholdIsStrictWhileAChildAtExactly49IsTaken)
{
    // The threshold of 49 is a distance of 7 pixels, squared. The node's own test comes first and
    // needs less than 49, so the child at 0 is not reached.
    FixedNode far(49);
    far.add(0);
    EXPECT_FALSE(far.pick(anywhere, noMapping));
    EXPECT_EQ(far.getPickState(), Node::stateNone);
    EXPECT_EQ(far.getPickedChild(), noIndex);

    // The child at 49 is the parent's choice; its own pick then finds
    // itself too far, and that is the result.
    FixedNode near(48);
    near.add(50);
    near.add(49);
    // The return value is that of the deepest pick, while the states are left as set on the way
    // down. After a false result the parent can therefore still say stateChild, so callers should
    // not read success from the parent's state.
    EXPECT_FALSE(near.pick(anywhere, noMapping));
    EXPECT_EQ(near.getPickState(), Node::stateChild);
    EXPECT_EQ(near.getPickedChild(), 1u);
    EXPECT_EQ(near.child(1).getPickState(), Node::stateNone);

    // Children all beyond 49: the node itself.
    FixedNode alone(48);
    alone.add(50);
    EXPECT_TRUE(alone.pick(anywhere, noMapping));
    EXPECT_EQ(alone.getPickState(), Node::stateSelf);
    EXPECT_EQ(alone.getPickedChild(), noIndex);

    // Down two levels to a child that is itself near.
    FixedNode root(10);
    // The child at 30 is within 49 and is taken. Its own child at 60 is too far, so the descent
    // stops and the child at 30 becomes the target itself.
    root.add(30).add(60);
    EXPECT_TRUE(root.pick(anywhere, noMapping));
    EXPECT_EQ(root.getPickState(), Node::stateChild);
    EXPECT_EQ(root.child(0).getPickState(), Node::stateSelf);
    EXPECT_EQ(root.child(0).getPickedChild(), noIndex);
}

TEST_F(ZENTGeometricObjectProximityNode, OfChildrenAtEqualProximityTheLowerIndexIsPickedAndHighlighted)
{
    FixedNode root(0);
    root.add(10);
    root.add(5);
    root.add(5);
    root.add(7);
    // The start values are deliberately wrong, so that the checks show all three outputs being
    // written.
    std::uint32_t index = 99;
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    // The two children at 5 tie, and index 1 stays chosen because an equal later value does not
    // replace it. The maximum is 10, from child 0.
    root.findNearestChild(anywhere, noMapping, index, minimum, maximum);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(minimum, 5u);
    EXPECT_EQ(maximum, 10u);

    EXPECT_TRUE(root.pick(anywhere, noMapping));
    EXPECT_EQ(root.getPickedChild(), 1u);
    EXPECT_TRUE(root.highlight(anywhere, noMapping));
    EXPECT_EQ(root.getHighlightedChild(), 1u);
    EXPECT_EQ(root.child(1).getHighlightState(), Node::stateSelf);
    EXPECT_EQ(root.child(2).getHighlightState(), Node::stateNone);

    FixedNode empty(0);
    index = 99;
    minimum = 0;
    maximum = 99;
    // Without children the outputs are the start values of the search. Index 0 then names no
    // child, so a caller must look at the minimum before using the index: 0xFFFFFFFF is beyond the
    // threshold of 49.
    empty.findNearestChild(anywhere, noMapping, index, minimum, maximum);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(minimum, 0xFFFFFFFFu);
    EXPECT_EQ(maximum, 0u);
}

TEST_F(ZENTGeometricObjectProximityNode, AfterAHighlightOnlyThePathToTheTargetIsHighlighted)
{
    FixedNode root(0);
    FixedNode& a = root.add(10);
    FixedNode& leaf = a.add(0);
    FixedNode& b = root.add(20);
    // Everything starts highlighted, so a node found at stateNone afterwards must have been
    // cleared by the highlight call itself.
    root.setHighlightStateRecursively(Node::stateSelf);

    // Child a at 10 beats b at 20, and the leaf at 0 below it becomes the target. The path reads
    // stateChild, stateChild, stateSelf.
    EXPECT_TRUE(root.highlight(anywhere, noMapping));
    EXPECT_EQ(root.getHighlightState(), Node::stateChild);
    EXPECT_EQ(a.getHighlightState(), Node::stateChild);
    EXPECT_EQ(leaf.getHighlightState(), Node::stateSelf);
    EXPECT_EQ(b.getHighlightState(), Node::stateNone);

    // The target moves to b: a's path is cleared.
    b.m_proximity = 5;
    // Now b at 5 beats a at 10. The clearing must go below a as well, or the leaf would keep its
    // old stateSelf and two targets would show at once.
    EXPECT_TRUE(root.highlight(anywhere, noMapping));
    EXPECT_EQ(root.getHighlightedChild(), 1u);
    EXPECT_EQ(a.getHighlightState(), Node::stateNone);
    EXPECT_EQ(leaf.getHighlightState(), Node::stateNone);
    EXPECT_EQ(b.getHighlightState(), Node::stateSelf);

    // Nothing near: everything below is cleared as well.
    root.m_proximity = 49;
    EXPECT_FALSE(root.highlight(anywhere, noMapping));
    EXPECT_EQ(root.getHighlightState(), Node::stateNone);
    EXPECT_EQ(root.getHighlightedChild(), noIndex);
    EXPECT_EQ(b.getHighlightState(), Node::stateNone);
}

TEST_F(ZENTGeometricObjectProximityNode, StateSettersReachTheirLevelsAndLeaveTheChildIndices)
{
    FixedNode root(0);
    FixedNode& a = root.add(0);
    FixedNode& grandchild = a.add(0);
    FixedNode& b = root.add(60);
    // The pick goes through a to the grandchild, both at 0. This gives the tree child indices and
    // states that the setters below can be checked against.
    ASSERT_TRUE(root.pick(anywhere, noMapping));
    ASSERT_EQ(root.getPickedChild(), 0u);

    // Changes the levels below root but not root itself. Its state and child index still describe
    // the earlier pick, so the path is no longer consistent from top to bottom.
    root.setChildPickStates(Node::stateNone);
    EXPECT_EQ(root.getPickState(), Node::stateChild);
    EXPECT_EQ(a.getPickState(), Node::stateNone);
    EXPECT_EQ(grandchild.getPickState(), Node::stateNone);
    EXPECT_EQ(root.getPickedChild(), 0u);

    // Includes the node it is called on, unlike setChildPickStates.
    root.setPickStateRecursively(Node::stateSelf);
    for (const FixedNode* node : { &root, &a, &grandchild, &b }) {
        EXPECT_EQ(node->getPickState(), Node::stateSelf);
    }

    root.setHighlightStateRecursively(Node::stateNone);
    // Sets direct children other than the given index and goes no deeper: a changes, b at index 1
    // is skipped and the grandchild keeps stateNone. The variant without an exception, called
    // below, does reach the grandchild.
    root.setChildHighlightStatesExcept(Node::stateSelf, 1);
    EXPECT_EQ(root.getHighlightState(), Node::stateNone);
    EXPECT_EQ(a.getHighlightState(), Node::stateSelf);
    EXPECT_EQ(grandchild.getHighlightState(), Node::stateNone);
    EXPECT_EQ(b.getHighlightState(), Node::stateNone);
    root.setChildHighlightStates(Node::stateChild);
    EXPECT_EQ(grandchild.getHighlightState(), Node::stateChild);
    EXPECT_EQ(b.getHighlightState(), Node::stateChild);
}

TEST_F(ZENTGeometricObjectProximityNode, DraggingFiltersByTheTargetsOwnDirection)
{
    const ZENTSize2 delta(5, 7);
    struct Case {
        std::int32_t direction;
        ZENTSize2 moved;
    };
    // Direction 0 keeps just the y part of the delta and 1 just the x part. Direction 2 keeps
    // both, and so does the value -3, which is none of these.
    for (const Case& c : { Case { 0, { 0, 7 } }, Case { 1, { 5, 0 } }, Case { 2, { 5, 7 } }, Case { -3, { 5, 7 } } }) {
        FixedNode node(0, c.direction);
        // At 60 the child is out of reach, so the parent is the target and the child moves as part
        // of it. With direction 0 it receives (0, 7), although its own horizontal rule would have
        // kept just x.
        FixedNode& child = node.add(60, Node::dragHorizontal); // moved along, unfiltered again
        ASSERT_TRUE(node.pick(anywhere, noMapping));
        node.drag(delta, noMapping);
        // Comparing whole vectors also proves that the node was moved exactly once.
        EXPECT_EQ(node.m_moves, std::vector<ZENTSize2> { c.moved }) << c.direction;
        EXPECT_EQ(child.m_moves, std::vector<ZENTSize2> { c.moved }) << c.direction;
    }

    // A vertical node's picked child moves by its own (horizontal) rule.
    FixedNode vertical(0, Node::dragVertical);
    FixedNode& horizontal = vertical.add(0, Node::dragHorizontal);
    ASSERT_TRUE(vertical.pick(anywhere, noMapping));
    // The parent hands the full delta down to its picked child. Had it applied its own vertical
    // rule first, the (5, 7) would have shrunk to (0, 7) and the horizontal child would have been
    // left with (0, 0).
    vertical.drag(delta, noMapping);
    EXPECT_TRUE(vertical.m_moves.empty());
    EXPECT_EQ(horizontal.m_moves, std::vector<ZENTSize2> { ZENTSize2(5, 0) });

    // Nothing picked: nothing moves.
    FixedNode idle(0);
    idle.drag(delta, noMapping);
    EXPECT_TRUE(idle.m_moves.empty());
}

TEST_F(ZENTGeometricObjectProximityNode, ADragThroughAChildStateWithoutAChildIndexFails)
{
    FixedNode node(0);
    node.add(0);
    // Sets the state without a child index, a combination that a pick does not produce: the index
    // is still noIndex.
    node.setPickState(Node::stateChild);
    // The drag raises the exception before moving anything and leaves the state as it was, so a
    // failed drag does not leave a tree half moved.
    EXPECT_ZENT_THROW(node.drag(ZENTSize2(1, 1), noMapping), ZENTGeometricObjectProximityNodeInvalidInternalState);
    EXPECT_EQ(node.getPickState(), Node::stateChild);
    EXPECT_TRUE(node.child(0).m_moves.empty());
}

TEST_F(ZENTGeometricObjectProximityNode, APointMeasuresSquaredPixelsFromItsPositionWhereItIsDrawn)
{
    const ZENTRenderMapping view = squareView();
    ZENTPointRenderObjectProximityNode point;
    point.setPoint(atPixel(100, 60));
    // The view has 16 logical units a pixel, so this offset is 3 pixels right and 4 down. The
    // pointer at (106, 68) is then 3 and 4 pixels off: 9 + 16 = 25.
    point.setOffset(ZENTSize2(16 * 3, 16 * 4)); // drawn at (103, 64)
    EXPECT_EQ(point.getProximity(pointer(106, 68), view), 25u);
    EXPECT_EQ(point.getProximity(pointer(103, 64), view), 0u);
    EXPECT_EQ(point.getProximity(pointer(96, 64), view), 49u);

    // Drawn mirrored, it takes the pointer as it comes.
    point.setIsYFlipped(true);
    EXPECT_EQ(point.getProximity(ZENTPoint2(106, 68), view), 25u);
}

TEST_F(ZENTGeometricObjectProximityNode, TheSquaredDistanceToASegmentFollowsTheIntegerSteps)
{
    struct Case {
        ZENTPoint2 q0;
        ZENTPoint2 q1;
        ZENTPoint2 m;
        std::uint32_t expected;
    };
    // Past an end the result is the squared distance to that end: (60, 13) from (50, 10) gives 100
    // + 9 = 109. Otherwise the squared projection is taken off the squared distance to end point
    // 0. The 1393 fits a scaling by 2^5: 600000 becomes 18750, whose square over 976 is 360207,
    // and 361600 - 360207 = 1393. For (600, 5) the same step would fall below zero, and 0 is
    // expected.
    const Case cases[] = {
        { { 10, 10 }, { 50, 10 }, { 60, 13 }, 109 }, // beyond end point 1
        { { 10, 10 }, { 50, 10 }, { 0, 14 }, 116 }, // before end point 0
        { { 10, 10 }, { 50, 10 }, { 30, 17 }, 49 }, // the foot of the perpendicular
        { { 10, 10 }, { 50, 10 }, { 30, 10 }, 0 }, // on the segment
        { { 10, 10 }, { 50, 10 }, { 50, 16 }, 36 }, // at end point 1's foot (t = L)
        { { 20, 20 }, { 20, 20 }, { 23, 24 }, 25 }, // zero length
        { { 0, 0 }, { 100, 100 }, { 100, 0 }, 5000 },
        // Long segments: the projection is scaled down by a power of two,
        // which costs precision (exactly 1600 and 25 otherwise).
        { { 0, 0 }, { 1000, 0 }, { 600, 40 }, 1393 },
        { { 0, 0 }, { 1000, 0 }, { 600, 5 }, 0 },
        // A projection of 2^29 or more measures to the nearer end point.
        { { 0, 0 }, { 30000, 0 }, { 20000, 3 }, 100000009 },
        { { 0, 0 }, { 40000, 0 }, { 14000, 3 }, 196000009 },
    };
    for (const Case& c : cases) {
        // The function is static and works on plain pixel points, so mapping, mirroring and
        // offsets play no part here.
        EXPECT_EQ(ZENTLineRenderObjectProximityNode::getSquaredDistanceToSegment(c.q0, c.q1, c.m), c.expected)
            << c.m.getX() << ", " << c.m.getY();
    }
}

TEST_F(ZENTGeometricObjectProximityNode, ALineMeasuresFromItsEndPointsWithTheirOffsets)
{
    const ZENTRenderMapping view = squareView();
    std::unique_ptr<ZENTLineRenderObjectProximityNode> line(makeLine(atPixel(10, 100), atPixel(50, 100)));
    // Were this offset read, the line would lie 50 pixels away from where the pointer is held and
    // the result could not be 25.
    line->setOffset(ZENTSize2(0, 16 * 50)); // a line's own offset is not read
    EXPECT_EQ(line->getProximity(pointer(30, 105), view), 25u);
    // Moves the end by 10 pixels. The pointer at (63, 104) is then past the end (60, 100) by 3 and
    // 4 pixels, which again gives 25.
    endPoint(*line, 1).setOffset(ZENTSize2(16 * 10, 0)); // now ends at (60, 100)
    EXPECT_EQ(line->getProximity(pointer(63, 104), view), 25u);

    // A zero-length line measures from end point 1, wherever end point 0 is
    // in logical units.
    endPoint(*line, 1).setOffset(ZENTSize2(0, 0));
    endPoint(*line, 0).setPoint(atPixel(50, 100) + ZENTSize2(5, 5)); // the same pixel
    EXPECT_EQ(line->getProximity(pointer(53, 104), view), 25u);

    // The end points must be mirrored together with the line, since the distance is measured from
    // them. After that the pointer is passed unflipped.
    line->setIsYFlippedWithChildren(true);
    EXPECT_EQ(line->getProximity(ZENTPoint2(53, 104), view), 25u);
}

TEST_F(ZENTGeometricObjectProximityNode, InsideARectanglesBoxOrOnItsCornersTheProximityIs0)
{
    const ZENTRenderMapping view = squareView();
    // The corners are given with the larger one first, so the box test must not rely on their
    // order.
    std::unique_ptr<Rectangle> rectangle(makeRectangle(atPixel(100, 80), atPixel(40, 40)));
    struct Case {
        ZENTPoint2 at;
        std::uint32_t expected;
    };
    // Outside the box the distance is to the nearest side or corner: (105, 60) is 5 pixels right
    // of the box, giving 25, and (103, 84) is 3 and 4 pixels off a corner, giving 25 too.
    for (const Case& c : { Case { { 70, 60 }, 0 }, Case { { 40, 40 }, 0 }, Case { { 100, 80 }, 0 },
             Case { { 40, 80 }, 0 }, Case { { 100, 40 }, 0 }, Case { { 105, 60 }, 25 }, Case { { 70, 33 }, 49 },
             Case { { 103, 84 }, 25 }, Case { { 36, 37 }, 25 } }) {
        EXPECT_EQ(rectangle->getProximity(pointer(c.at.getX(), c.at.getY()), view), c.expected)
            << c.at.getX() << ", " << c.at.getY();
    }

    rectangle->setIsYFlippedWithChildren(true);
    EXPECT_EQ(rectangle->getProximity(ZENTPoint2(70, 60), view), 0u);
    EXPECT_EQ(rectangle->getProximity(ZENTPoint2(105, 60), view), 25u);
}

TEST_F(ZENTGeometricObjectProximityNode, ChildNodesAreTheRenderChildrenWithinTheKindsCount)
{
    ZENTPointRenderObjectProximityNode point;
    EXPECT_EQ(point.getNumberOfChildNodes(), 0u);
    EXPECT_ZENT_THROW(point.getChildNode(0), ZENTGeometricObjectProximityNodeInvalidChildNodeIndex);

    ZENTLineRenderObjectProximityNode bare;
    // The count belongs to the kind of object and is 2 even before the end points exist. An index
    // within it can therefore still fail, with the render object's exception; an index beyond it
    // fails with the node's own.
    EXPECT_EQ(bare.getNumberOfChildNodes(), 2u);
    EXPECT_ZENT_THROW(bare.getChildNode(0), ZENTExceptionRenderObjectInvalidChildIndex);
    EXPECT_ZENT_THROW(bare.getProximity(anywhere, squareView()), ZENTExceptionRenderObjectInvalidChildIndex);
    bare.addEndPoints();
    EXPECT_EQ(bare.getChildNode(1), dynamic_cast<Node*>(bare.getChild(1)));
    EXPECT_ZENT_THROW(bare.getChildNode(2), ZENTGeometricObjectProximityNodeInvalidChildNodeIndex);

    // The base rectangle's sides come without end points.
    ZENTRectangleRenderObjectProximityNode rectangle;
    rectangle.addSides();
    EXPECT_EQ(rectangle.getNumberOfChildNodes(), 4u);
    EXPECT_EQ(rectangle.getChildCount(), 4u);
    EXPECT_EQ(rectangle.getChild(3)->getChildCount(), 0u);
    EXPECT_ZENT_THROW(rectangle.getChildNode(4), ZENTGeometricObjectProximityNodeInvalidChildNodeIndex);
    // The rectangle reads its corners from the end points of its sides, so four bare sides are not
    // enough to measure a distance.
    EXPECT_ZENT_THROW(rectangle.getProximity(anywhere, squareView()), ZENTExceptionRenderObjectInvalidChildIndex);
}

// A point that may leave the logical space.
class FreePoint : public ZENTPointRenderObjectProximityNode {
public:
    // Lifts the clamping to 0 to 4095 that moveBy otherwise applies to the moved point.
    bool getIsConfinedToCoordinateSpace() override { return false; }
};

TEST_F(ZENTGeometricObjectProximityNode, AMovedPointConvertsMirroredPixelsToLogicalUnitsAndStaysInTheSpace)
{
    const ZENTRenderMapping view = squareView();
    ZENTPointRenderObjectProximityNode point;
    point.setPoint(ZENTPoint2(1600, 1600));
    point.setOffset(ZENTSize2(7, 7));
    // At 16 units a pixel, x goes from 1600 to 1600 + 3 * 16 = 1648. The y delta is subtracted
    // because the point is drawn unmirrored: 1600 - 2 * 16 = 1568.
    point.moveBy(ZENTSize2(3, 2), view);
    EXPECT_EQ(point.getPoint(), ZENTPoint2(1648, 1568)); // up in mirrored pixels is up on the view
    EXPECT_EQ(point.getOffset(), ZENTSize2(7, 7));

    point.setIsYFlipped(true);
    // For a mirrored point the y delta is added instead, which takes 1568 back to 1600.
    point.moveBy(ZENTSize2(0, 2), view);
    EXPECT_EQ(point.getPoint(), ZENTPoint2(1648, 1600));

    // Far overshoots land on the limits, axis by axis: 1648 - 3200 is raised to 0, and 1600 + 4800
    // is cut to 4095.
    point.moveBy(ZENTSize2(-200, 300), view);
    EXPECT_EQ(point.getPoint(), ZENTPoint2(0, 4095));
    point.moveBy(ZENTSize2(500, -500), view);
    EXPECT_EQ(point.getPoint(), ZENTPoint2(4095, 0));

    FreePoint free;
    free.setPoint(ZENTPoint2(1600, 1600));
    free.moveBy(ZENTSize2(-200, 300), view);
    EXPECT_EQ(free.getPoint(), ZENTPoint2(-1600, -3200));

    // Per axis source extent over destination extent, truncated toward zero.
    ZENTPointRenderObjectProximityNode odd;
    odd.setPoint(ZENTPoint2(2000, 2000));
    // Over 4096 logical units, 10 of 400 pixels are 102.4 and 3 of 300 are 40.96. Truncation gives
    // 102 and 40, hence 2102 and 1960.
    odd.moveBy(ZENTSize2(10, 3), viewMapping(400, 300));
    EXPECT_EQ(odd.getPoint(), ZENTPoint2(2102, 1960));
}

TEST_F(ZENTGeometricObjectProximityNode, ARectangleDraggedWholeMovesEveryCornerEachClampedByItself)
{
    const ZENTRenderMapping view = squareView();
    std::unique_ptr<Rectangle> rectangle(makeRectangle(atPixel(10, 40), atPixel(60, 80)));
    // The pointer lies inside the box and 20 pixels from the closest side. That is 400 squared and
    // beyond 49, so the rectangle itself is picked.
    ASSERT_TRUE(rectangle->pick(pointer(30, 60), view));
    ASSERT_EQ(rectangle->getPickState(), Node::stateSelf);
    // The left corners would go to 160 - 320 = -160 and stop at 0, while the right ones go from
    // 960 to 640. The rectangle becomes narrower, from 50 pixels to 40; dragging it back does not
    // restore its width.
    rectangle->drag(ZENTSize2(-20, 0), view);
    EXPECT_EQ(rectangle->getCorner(0), ZENTPoint2(0, 640));
    EXPECT_EQ(rectangle->getCorner(1), ZENTPoint2(640, 640));
    EXPECT_EQ(rectangle->getCorner(2), ZENTPoint2(640, 1280));
    EXPECT_EQ(rectangle->getCorner(3), ZENTPoint2(0, 1280));
    for (std::uint32_t i = 0; i < 4; ++i) { // both ends of every side moved
        // Side i ends where side i + 1 begins, and side 3 closes the loop at corner 0. Both stored
        // copies of a corner must move alike or the outline would come apart.
        EXPECT_EQ(endPoint(*rectangle->getSide(i), 1).getPoint(), rectangle->getCorner((i + 1) % 4));
    }
}

TEST_F(ZENTGeometricObjectProximityNode, HighlightingAnEndPointCirclesThatEndAndTheBodyCirclesBoth)
{
    std::unique_ptr<ZENTLineRenderObjectProximityNode> line(makeLine(onSurface(20, 10), onSurface(20, 30)));
    endPoint(*line, 0).setColour(red);
    endPoint(*line, 1).setColour(red);

    // The pointer is one pixel right of and one below the lower end, a squared distance of 2, so
    // end point 1 is taken and not the line's body.
    ASSERT_TRUE(line->highlight(surfacePointer(21, 31), m_surfaceMapping));
    ASSERT_EQ(line->getHighlightedChild(), 1u);
    const WinVQRenderTest::Picture end = render(*line);
    EXPECT_TRUE(circleAt(end, 20, 30, red));
    // The line is vertical at x = 20, so colour at x = 15 or 25 in row 10 could only come from a
    // circle around the other end.
    EXPECT_EQ(end.at(15, 10), black);
    EXPECT_EQ(end.at(25, 10), black);
    EXPECT_EQ(end.at(20, 20), green); // the line itself

    m_surface->clear(black);
    // Three pixels off the line gives 9, but both ends are 3 and 10 pixels away, or 109. No end
    // point is near enough and the body is highlighted.
    ASSERT_TRUE(line->highlight(surfacePointer(23, 20), m_surfaceMapping));
    ASSERT_EQ(line->getHighlightState(), Node::stateSelf);
    const WinVQRenderTest::Picture body = render(*line);
    EXPECT_TRUE(circleAt(body, 20, 10, green));
    EXPECT_TRUE(circleAt(body, 20, 30, green));
    // The body's two circles take the line's colour; the red of the end points must not appear.
    EXPECT_EQ(count(body, red), 0);

    m_surface->clear(black);
    ASSERT_FALSE(line->highlight(surfacePointer(40, 20), m_surfaceMapping));
    const WinVQRenderTest::Picture none = render(*line);
    // From row 10 to row 30 just 20 pixels are drawn, since the last one is left out. An exact
    // count also shows that no circle remains from the earlier highlight.
    EXPECT_EQ(countDrawn(), 20); // the line alone
    EXPECT_EQ(none.at(15, 10), black);
}

TEST_F(
    ZENTGeometricObjectProximityNode, AHighlightedRectangleCirclesItsFourCornersAndMirroredObjectsTheirMirroredHandles)
{
    std::unique_ptr<Rectangle> rectangle(makeRectangle(onSurface(10, 10), onSurface(40, 30)));
    rectangle->setColour(red);
    // The state is set directly, without a pointer, so this checks the drawing apart from the
    // choice of target.
    rectangle->setHighlightState(Node::stateSelf);
    const WinVQRenderTest::Picture p = render(*rectangle);
    for (const ZENTPoint2& corner :
        { ZENTPoint2(10, 10), ZENTPoint2(40, 10), ZENTPoint2(40, 30), ZENTPoint2(10, 30) }) {
        EXPECT_TRUE(circleAt(p, corner.getX(), corner.getY(), red)) << corner.getX() << ", " << corner.getY();
    }

    m_surface->clear(black);
    ZENTPointRenderObjectProximityNode point;
    point.setPoint(onSurface(30, 8));
    point.setIsYFlipped(true);
    point.setHighlightState(Node::stateSelf);
    const WinVQRenderTest::Picture mirrored = render(point);
    // Mirroring within 48 rows takes row 8 to 48 - 1 - 8 = 39. The circle must follow the mirrored
    // position, not the stored one.
    EXPECT_TRUE(circleAt(mirrored, 30, 39, green)); // row 8 of 48 mirrored
}

} // namespace proximitytest

namespace {

using Root = OverlayRoot<ZENTGeometricObjectProximityArbitrator>;

// A root with a line (child 0) and a rectangle (child 1), as a view's
// overlays.
struct Overlays {
    // The order of adding fixes the indices that line() and rectangle() rely on.
    Overlays()
    {
        root.addChild(makeLine(atPixel(20, 200), atPixel(120, 200)));
        root.addChild(makeRectangle(atPixel(140, 40), atPixel(220, 120)));
    }
    // The cast to a reference throws std::bad_cast if child 0 is another kind of object, so a
    // wrong setup fails at once.
    ZENTLineRenderObjectProximityNode& line()
    {
        return dynamic_cast<ZENTLineRenderObjectProximityNode&>(*root.getChild(0));
    }
    Rectangle& rectangle() { return dynamic_cast<Rectangle&>(*root.getChild(1)); }

    Root root;
    const ZENTRenderMapping view = squareView();
};

TEST(ZENTGeometricObjectProximityArbitrator, APressInsideARectanglePicksItUnlessOneOfItsSidesIsNear)
{
    Overlays o;
    // The pointer is 40 pixels from each side, far beyond the reach of 7, and inside the box,
    // where the rectangle's proximity is 0.
    EXPECT_TRUE(o.root.pick(pointer(180, 80), o.view));
    EXPECT_EQ(o.root.getPickedChild(), 1u);
    EXPECT_EQ(o.rectangle().getPickState(), Node::stateSelf);

    // Three pixels inside the left side (side 3, corner 3 to corner 0).
    EXPECT_TRUE(o.root.pick(pointer(143, 80), o.view));
    EXPECT_EQ(o.rectangle().getPickState(), Node::stateChild);
    EXPECT_EQ(o.rectangle().getPickedChild(), 3u);
    auto& left = dynamic_cast<Node&>(*o.rectangle().getSide(3));
    EXPECT_EQ(left.getPickState(), Node::stateSelf);

    // By corner 0: sides 0 and 3 tie, side 0 wins, and its end point.
    EXPECT_TRUE(o.root.pick(pointer(141, 41), o.view));
    EXPECT_EQ(o.rectangle().getPickedChild(), 0u);
    auto& top = dynamic_cast<ZENTLineRenderObjectProximityNode&>(*o.rectangle().getSide(0));
    EXPECT_EQ(top.getPickedChild(), 0u);
    EXPECT_EQ(endPoint(top, 0).getPickState(), Node::stateSelf);

    // Far from everything.
    EXPECT_FALSE(o.root.pick(pointer(20, 20), o.view));
    EXPECT_EQ(o.root.getPickState(), Node::stateNone);
    EXPECT_EQ(o.root.getPickedChild(), noIndex);
}

TEST(ZENTGeometricObjectProximityArbitrator, DraggingThroughTheRootMovesOnlyThePickedEndPoint)
{
    Overlays o;
    // The pointer is 2 and 1 pixels from the left end, a squared distance of 5. The line's body is
    // nearer still, but an end point within reach goes before it.
    ASSERT_TRUE(o.root.pick(pointer(22, 201), o.view));
    ASSERT_EQ(o.line().getPickedChild(), 0u);
    // The deltas come in mirrored pixels, so a y of -5 moves the point down the view, from 200 to
    // 205.
    o.root.drag(ZENTSize2(10, -5), o.view); // right and down on the view
    EXPECT_EQ(endPoint(o.line(), 0).getPoint(), atPixel(30, 205));
    EXPECT_EQ(endPoint(o.line(), 1).getPoint(), atPixel(120, 200));
    EXPECT_EQ(o.rectangle().getCorner(0), atPixel(140, 40));

    // The body drags both ends.
    ASSERT_TRUE(o.root.pick(pointer(80, 203), o.view));
    ASSERT_EQ(o.line().getPickState(), Node::stateSelf);
    o.root.drag(ZENTSize2(0, 10), o.view);
    EXPECT_EQ(endPoint(o.line(), 0).getPoint(), atPixel(30, 195));
    EXPECT_EQ(endPoint(o.line(), 1).getPoint(), atPixel(120, 190));
}

TEST(ZENTGeometricObjectProximityArbitrator, OverlaysAtEqualProximityGoToTheFirst)
{
    Root root;
    root.addChild(makeLine(atPixel(10, 100), atPixel(200, 100)));
    root.addChild(makeLine(atPixel(10, 110), atPixel(200, 110)));
    const ZENTRenderMapping view = squareView();
    // The pointer is midway, 5 pixels from either line. Both measure 25, and the child added first
    // is taken for the pick and the highlight alike.
    EXPECT_TRUE(root.pick(pointer(100, 105), view));
    EXPECT_EQ(root.getPickedChild(), 0u);
    EXPECT_TRUE(root.highlight(pointer(100, 105), view));
    EXPECT_EQ(root.getHighlightedChild(), 0u);
    EXPECT_EQ(dynamic_cast<Node&>(*root.getChild(1)).getHighlightState(), Node::stateNone);

    Root empty;
    std::uint32_t index = 7;
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 7;
    empty.findNearestChild(anywhere, view, index, minimum, maximum);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(minimum, 0xFFFFFFFFu);
    EXPECT_EQ(maximum, 0u);
    // The root is no target of its own: without children the pick fails, whereas a plain node at
    // proximity 0 would pick itself.
    EXPECT_FALSE(empty.pick(anywhere, view));
}

} // namespace
