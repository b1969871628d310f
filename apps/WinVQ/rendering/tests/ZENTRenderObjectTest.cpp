// Render objects: the logical space's mapping to pixels, the tree of owned
// children, and how lines draw through the 2-D renderer.

#include "ZENTOverlayTestSupport.h"
#include "ZENTRendererDDTestSupport.h"

#include "ZENTLineRenderObject.h"
#include "ZENTPointRenderObject.h"
#include "ZENTRenderObject.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using WinVQOverlayTest::viewMapping;

// The whole 4096 x 4096 logical space shown on one pixel rectangle, which also serves as the flip
// area.
ZENTRenderMapping standardMapping(const ZENTPoint2& origin, const ZENTSize2& extent)
{
    return ZENTRenderMapping(
        ZENTRect2(origin, extent), ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(4096, 4096)), ZENTRect2(origin, extent));
}

TEST(ZENTRenderMapping, LogicalPointsLandOnTheDestinationTruncatedTowardZero)
{
    const ZENTRenderMapping view = standardMapping(ZENTPoint2(10, 20), ZENTSize2(400, 300));
    ZENTRenderMapping halfSource = view;
    // Shows the logical x range 1024 to 3071 over the same pixels, so one logical unit covers
    // twice as many pixels in x as before, while y is unchanged.
    halfSource.source = ZENTRect2(ZENTPoint2(1024, 0), ZENTSize2(2048, 4096));
    struct Case {
        const ZENTRenderMapping* mapping;
        ZENTPoint2 logical;
        ZENTPoint2 pixel;
    };
    // Each pixel is the destination corner plus (logical - source corner) * destination extent /
    // source extent, in whole numbers. For y = 4095 that is 4095 * 300 / 4096 = 299, giving 319.
    // With the half source, x = 0 gives -1024 * 400 / 2048 = -200, so the pixel is -190: points
    // outside the source are mapped on, not clipped.
    const Case cases[] = {
        { &view, { 0, 0 }, { 10, 20 } },
        { &view, { 2048, 4095 }, { 210, 319 } },
        { &view, { 4096, 4096 }, { 410, 320 } },
        { &view, { -1, -1 }, { 10, 20 } }, // -400 / 4096 truncates to 0
        { &view, { -11, -14 }, { 9, 19 } }, // -4400 / 4096 and -4200 / 4096 give -1
        { &halfSource, { 2048, 2048 }, { 210, 170 } },
        { &halfSource, { 0, 0 }, { -190, 20 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZENTRenderObject::mapPoint(c.logical, *c.mapping), c.pixel)
            << c.logical.getX() << ", " << c.logical.getY();
    }
}

TEST(ZENTRenderMapping, MirroringFlipsRowsInsideTheFlipAreaAndTwiceGivesThePointBack)
{
    ZENTRenderMapping mapping;
    mapping.flipArea = ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(100, 50));
    EXPECT_EQ(ZENTRenderObject::flipPointVertically(ZENTPoint2(7, 0), mapping), ZENTPoint2(7, 49));
    EXPECT_EQ(ZENTRenderObject::flipPointVertically(ZENTPoint2(7, 49), mapping), ZENTPoint2(7, 0));
    // A row outside the area is mirrored by the same formula and not clamped: 49 - 60 = -11.
    EXPECT_EQ(ZENTRenderObject::flipPointVertically(ZENTPoint2(-3, 60), mapping), ZENTPoint2(-3, -11));

    // With the area's corner at y = 10 the mirrored row is 2 * 10 + 30 - 1 - y, so row 10 goes to
    // 39. The area's x never matters.
    mapping.flipArea = ZENTRect2(ZENTPoint2(5, 10), ZENTSize2(20, 30));
    EXPECT_EQ(ZENTRenderObject::flipPointVertically(ZENTPoint2(0, 10), mapping), ZENTPoint2(0, 39));
    EXPECT_EQ(ZENTRenderObject::flipPointVertically(ZENTPoint2(0, 39), mapping), ZENTPoint2(0, 10));
    for (const int y : { -5, 10, 17, 39, 80 }) {
        const ZENTPoint2 p(3, y);
        EXPECT_EQ(ZENTRenderObject::flipPointVertically(ZENTRenderObject::flipPointVertically(p, mapping), mapping), p);
    }
}

TEST(ZENTRenderMapping, PixelExtentsConvertToLogicalUnitsOfTheWholeSpace)
{
    const ZENTRenderMapping view = standardMapping(ZENTPoint2(10, 20), ZENTSize2(400, 300));
    // A size converts by extents alone, without the view's corner: 100 * 4096 / 400 = 1024 and 30
    // * 4096 / 300 = 409.6, cut to 409. Negative sizes are also cut toward zero.
    EXPECT_EQ(ZENTRenderObject::mapSizeToCoordinateSpace(ZENTSize2(100, 30), view), ZENTSize2(1024, 409));
    EXPECT_EQ(ZENTRenderObject::mapSizeToCoordinateSpace(ZENTSize2(-100, -30), view), ZENTSize2(-1024, -409));
    EXPECT_EQ(ZENTRenderObject::mapSizeToCoordinateSpace(ZENTSize2(400, 300), view), ZENTSize2(4096, 4096));
}

TEST(ZENTRenderMapping, AMappingNobodySetMapsEverythingToItsCornerInsteadOfDividingByZero)
{
    const ZENTRenderMapping unset;
    // All three areas start with zero extent, which is the divisor in both conversions below.
    for (const ZENTRect2* area : { &unset.destination, &unset.source, &unset.flipArea }) {
        EXPECT_EQ(area->getPoint(), ZENTPoint2(0, 0));
        EXPECT_EQ(area->getSize(), ZENTSize2(0, 0));
    }
    EXPECT_EQ(ZENTRenderObject::mapPoint(ZENTPoint2(2000, 3000), unset), ZENTPoint2(0, 0));
    EXPECT_EQ(ZENTRenderObject::mapSizeToCoordinateSpace(ZENTSize2(5, 6), unset), ZENTSize2(0, 0));
}

// Logs its name when drawn and when deleted.
class Recorded : public ZENTRenderObject {
public:
    // Keeps a reference to the log, and the destructor writes to it, so the log has to outlive the
    // object and any parent that owns it.
    Recorded(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    ~Recorded() override { m_log.push_back("~" + m_name); }
    // Touches neither the renderer nor the mapping, which is why a tree of these can be rendered
    // with a null renderer.
    void draw(ZENTRenderer*, const ZENTRenderMapping&) override { m_log.push_back(m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

} // namespace

namespace renderobjecttest {

using WinVQRendererTest::CountingLUT;

// A line whose segment is shaded by a colour table.
class ShadedLine : public ZENTLineRenderObject {
public:
    // The table is only borrowed: the caller keeps it alive for as long as the line may be drawn.
    explicit ShadedLine(ZENTColourLUT* lut)
        : m_lut(lut)
    {
    }
    // Returning a table here is the only difference from a plain line, and it is what turns the
    // thin line into the shaded one.
    ZENTColourLUT* getColourLUT() override { return m_lut; }

private:
    ZENTColourLUT* m_lut;
};

// Lines drawn on the fixture's 64 x 48 surface; one pixel is 64 logical
// units and the flip area is the surface.
class ZENTRenderObject : public WinVQRendererFixture {
protected:
    static constexpr std::uint32_t green = 0xFF00FF00u;

    void SetUp() override
    {
        WinVQRendererFixture::SetUp();
        // A 64 x 64 destination on a surface 48 rows high keeps a pixel at 4096 / 64 = 64 logical
        // units in both directions. The flip area is then cut to the 48 real rows, so mirrored
        // rows stay on the surface.
        m_mapping = viewMapping(64, 64);
        m_mapping.flipArea = ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(64, 48));
    }

    static ZENTPoint2 at(int x, int y) { return ZENTPoint2(x * 64, y * 64); }

    // Gives the line two end points at the pixels.
    static void setEnds(ZENTLineRenderObject& line, const ZENTPoint2& from, const ZENTPoint2& to)
    {
        // The order counts, as child 0 becomes the start and child 1 the end. The line owns the
        // points from here on and deletes them with itself.
        for (const ZENTPoint2& p : { from, to }) {
            auto* point = new ZENTPointRenderObject;
            point->setPoint(p);
            line.addChild(point);
        }
    }

    // The type is written with a leading :: because the fixture in this namespace has the same
    // name. The surface is not cleared here, so a test that renders twice clears it in between.
    WinVQRenderTest::Picture render(::ZENTRenderObject& object)
    {
        std::unique_ptr<ZENTRenderer> renderer = makeRenderer();
        renderer->begin(m_target.get());
        object.render(renderer.get(), m_mapping);
        renderer->end();
        return picture();
    }

    // Rows of column x that are not black.
    static std::vector<int> drawnRows(const WinVQRenderTest::Picture& p, int x)
    {
        std::vector<int> rows;
        for (int y = 0; y < p.height; ++y) {
            if (p.at(x, y) != black) {
                rows.push_back(y);
            }
        }
        return rows;
    }

    ZENTRenderMapping m_mapping;
};

TEST_F(ZENTRenderObject, APlainLineIsOnePixelWideAndAShadedLineFivePixelsAcross)
{
    ZENTLineRenderObject plain;
    setEnds(plain, at(4, 10), at(40, 10));
    const WinVQRenderTest::Picture thin = render(plain);
    EXPECT_EQ(drawnRows(thin, 20), std::vector<int> { 10 });
    EXPECT_EQ(thin.at(20, 10), green);

    m_surface->clear(black);
    CountingLUT lut(256);
    ShadedLine shaded(&lut);
    setEnds(shaded, at(4, 30), at(40, 30));
    const WinVQRenderTest::Picture wide = render(shaded);
    // The band lies evenly about the line's own row, two rows on either side of row 30.
    EXPECT_EQ(drawnRows(wide, 20), (std::vector<int> { 28, 29, 30, 31, 32 }));
    // The mask keeps only opacity and red, so the check says nothing about the table's green and
    // blue.
    EXPECT_EQ(wide.at(20, 30) & 0xFFFF0000u, 0xFF800000u); // taken from the table
}

TEST_F(ZENTRenderObject, ALineDrawsItsEndPointsWithTheirOffsetsNotItsOwnAndMirrorsWhenFlipped)
{
    ZENTLineRenderObject line;
    setEnds(line, at(10, 5), at(30, 5));
    line.setColour(0xFFFF0000u);
    line.setOffset(ZENTSize2(0, 64 * 20)); // a line's own offset is not read
    // The line now runs from (10, 5) to (30, 15), so halfway along, at x = 20, it crosses row 10.
    // Had the line's own offset of 20 rows been added, the crossing would be at row 30.
    line.getChild(1)->setOffset(ZENTSize2(0, 64 * 10)); // end point 1 drawn at (30, 15)
    const WinVQRenderTest::Picture straight = render(line);
    EXPECT_EQ(straight.at(10, 5), 0xFFFF0000u);
    EXPECT_EQ(drawnRows(straight, 20), std::vector<int> { 10 });

    m_surface->clear(black);
    line.setIsYFlipped(true); // rows mirrored in the 48 rows of the flip area
    const WinVQRenderTest::Picture flipped = render(line);
    // In 48 rows, row 5 becomes 47 - 5 = 42 and the crossing at row 10 becomes 37. The mirroring
    // comes after the end point's offset has been applied.
    EXPECT_EQ(flipped.at(10, 42), 0xFFFF0000u);
    EXPECT_EQ(drawnRows(flipped, 20), std::vector<int> { 37 });
}

TEST_F(ZENTRenderObject, ALineScalesByTheSpaceSizeWhereHitTestingScalesByTheSourceExtent)
{
    // Halving the source separates the two conversions. Drawing divides by the full space, 1280 *
    // 64 / 4096 = row 20, while mapPoint divides by the source extent, 1280 * 64 / 2048 = row 40.
    // They agree only when the source is the whole space.
    m_mapping.source = ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(2048, 2048));
    ZENTLineRenderObject line;
    setEnds(line, at(10, 20), at(30, 20));
    const WinVQRenderTest::Picture p = render(line);
    EXPECT_EQ(drawnRows(p, 20), std::vector<int> { 20 });
    EXPECT_EQ(::ZENTRenderObject::mapPoint(at(10, 20), m_mapping), ZENTPoint2(20, 40));
}

TEST_F(ZENTRenderObject, ALineWithoutBothEndPointsCannotBeDrawn)
{
    ZENTLineRenderObject line;
    std::unique_ptr<ZENTRenderer> renderer = makeRenderer();
    renderer->begin(m_target.get());
    EXPECT_ZENT_THROW(line.draw(renderer.get(), m_mapping), ZENTExceptionRenderObjectInvalidChildIndex);
    line.addChild(new ZENTPointRenderObject);
    EXPECT_ZENT_THROW(line.draw(renderer.get(), m_mapping), ZENTExceptionRenderObjectInvalidChildIndex);
    // Two children are not enough: the second must be a point, and a child of the wrong type
    // raises the same exception as a missing one.
    line.addChild(new ::ZENTRenderObject); // not a point
    EXPECT_ZENT_THROW(line.draw(renderer.get(), m_mapping), ZENTExceptionRenderObjectInvalidChildIndex);
    renderer->end();
    // Nothing reached the surface, even in the case where the first end point was present.
    EXPECT_EQ(countDrawn(), 0);
}

TEST_F(ZENTRenderObject, ANewObjectIsOpaqueGreenUnflippedAndHasNoChildren)
{
    const ::ZENTRenderObject object;
    EXPECT_EQ(object.getColour(), 0xFF00FF00u);
    EXPECT_FALSE(object.getIsYFlipped());
    EXPECT_EQ(object.getOffset(), ZENTSize2(0, 0));
    EXPECT_EQ(object.getChildCount(), 0u);
    EXPECT_EQ(::ZENTRenderObject::getCoordinateSpaceSize(), ZENTSize2(4096, 4096));
    EXPECT_ZENT_THROW(object.getChild(0), ZENTExceptionRenderObjectInvalidChildIndex);
}

TEST_F(ZENTRenderObject, ChildrenAreKeptInOrderAndDeletedWithTheirParentOrOnRemoval)
{
    std::vector<std::string> log;
    {
        ::ZENTRenderObject parent;
        // Plain pointers kept for comparison only; the parent owns the objects, and these dangle
        // once the children are removed.
        std::vector<::ZENTRenderObject*> added;
        for (int i = 0; i < 5; ++i) { // past the first slot and two doublings
            added.push_back(new Recorded("c" + std::to_string(i), log));
            parent.addChild(added.back());
        }
        ASSERT_EQ(parent.getChildCount(), 5u);
        for (std::uint32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(parent.getChild(i), added[i]);
        }
        EXPECT_ZENT_THROW(parent.getChild(5), ZENTExceptionRenderObjectInvalidChildIndex);

        parent.removeAllChildren();
        // The children are deleted at once and in the order they were added, not in reverse.
        EXPECT_EQ(log, (std::vector<std::string> { "~c0", "~c1", "~c2", "~c3", "~c4" }));
        EXPECT_EQ(parent.getChildCount(), 0u);
        EXPECT_ZENT_THROW(parent.getChild(0), ZENTExceptionRenderObjectInvalidChildIndex);

        log.clear();
        // An emptied parent can be filled again; this child is left in place so that the end of
        // the block shows the parent's destructor deleting it.
        parent.addChild(new Recorded("again", log));
        EXPECT_EQ(parent.getChildCount(), 1u);
    }
    EXPECT_EQ(log, (std::vector<std::string> { "~again" }));
}

TEST_F(ZENTRenderObject, RenderingDrawsEachObjectBeforeItsChildrenDepthFirst)
{
    std::vector<std::string> log;
    Recorded root("root", log);
    auto* first = new Recorded("first", log);
    first->addChild(new Recorded("grandchild", log));
    root.addChild(first);
    root.addChild(new Recorded("second", log));
    // The grandchild comes before the second child, so a whole branch is finished before the next
    // one starts. Later siblings are therefore drawn over earlier ones and their descendants.
    root.render(nullptr, ZENTRenderMapping());
    EXPECT_EQ(log, (std::vector<std::string> { "root", "first", "grandchild", "second" }));
}

TEST_F(ZENTRenderObject, FlippingReachesOneLevelAndRecursiveOffsetsEveryDescendant)
{
    ::ZENTRenderObject root;
    auto* child = new ::ZENTRenderObject;
    auto* grandchild = new ::ZENTRenderObject;
    child->addChild(grandchild);
    root.addChild(child);

    // Only the root and its direct children change. A deeper tree needs the call repeated on each
    // level, unlike the recursive offset below.
    root.setIsYFlippedWithChildren(true);
    EXPECT_TRUE(root.getIsYFlipped());
    EXPECT_TRUE(child->getIsYFlipped());
    EXPECT_FALSE(grandchild->getIsYFlipped());

    // The plain setter changes the object alone; the recursive one then replaces the root's (1, 2)
    // instead of adding to it.
    root.setOffset(ZENTSize2(1, 2));
    EXPECT_EQ(root.getOffset(), ZENTSize2(1, 2));
    EXPECT_EQ(child->getOffset(), ZENTSize2(0, 0));
    root.setOffsetRecursively(ZENTSize2(-30, 40));
    for (const ::ZENTRenderObject* object : { static_cast<const ::ZENTRenderObject*>(&root),
             static_cast<const ::ZENTRenderObject*>(child), static_cast<const ::ZENTRenderObject*>(grandchild) }) {
        EXPECT_EQ(object->getOffset(), ZENTSize2(-30, 40));
    }
}

TEST_F(ZENTRenderObject, APointIsItsPointPlusItsOwnOffset)
{
    ZENTPointRenderObject point;
    EXPECT_EQ(point.getPoint(), ZENTPoint2(0, 0));
    point.setPoint(ZENTPoint2(100, 200));
    point.setOffset(ZENTSize2(5, -7));
    EXPECT_EQ(point.getPoint(), ZENTPoint2(100, 200));
    // getPoint() leaves the offset out and getPosition() adds it: 100 + 5 and 200 - 7.
    EXPECT_EQ(point.getPosition(), ZENTPoint2(105, 193));
}

} // namespace renderobjecttest
