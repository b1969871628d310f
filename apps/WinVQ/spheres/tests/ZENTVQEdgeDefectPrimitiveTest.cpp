// The edge shape base: storage and values, selection, hit testing, the
// inside test, outline cells, perimeter, moving, dragging and rotation, and
// the outline drawn on the real renderer.
#include "ZENTVQDefectPrimitiveTestSupport.h"

#include "ZENTVQLineDefectPrimitive.h"
#include "ZENTVQRectangleDefectPrimitive.h"

#include <cmath>

using WinVQShapeTest::cell;
using WinVQShapeTest::samePoint;
using WinVQShapeTest::xOf;
using WinVQShapeTest::yOf;

namespace edgeshapetest {

// A closed outline of as many vertices as given, to try the base's own
// operations on any outline; the last handle is the name anchor.
class Outline : public ZENTVQEdgeDefectPrimitive {
public:
    explicit Outline(const std::vector<ZENTPoint2M>& vertices, const ZENTPoint2M& anchor = cell(50, 50))
        : m_vertices(static_cast<std::uint32_t>(vertices.size()))
    {
        // The allocation needs the handle count, which comes from an override that reads
        // m_vertices. It therefore runs here, after the member is set, and not in the base
        // constructor.
        allocatePoints();
        for (std::uint32_t i = 0; i < m_vertices; ++i) {
            setHandlePoint(i, vertices[i]);
        }
        setHandlePoint(m_vertices, anchor);
        // Setting the handles marked the shape as changed; the flag is cleared so that each test
        // sees only its own changes.
        takeChangedFlag();
    }

    // As many edges as vertices means that the last vertex joins the first. With two vertices the
    // edge is run there and back.
    std::uint32_t getNumberOfEdges() override { return m_vertices; }
    std::uint32_t getInfoAnchorIndex() override { return m_vertices; }
    double getGeometricArea() override { return 0.0; }
    std::uint32_t getNumberOfVertices() override { return m_vertices; }
    std::uint32_t getNumberOfHandles() override { return m_vertices + 1; }
    ZENTString getMeasurementText() override { return ZENTString(); }
    ZENTString getInfoText(std::int32_t) override { return ZENTString(); }
    std::uint32_t getKind() override { return kindPolygon; }

private:
    // The count leaves out the name anchor, whose handle index is therefore equal to it.
    std::uint32_t m_vertices;
};

// Whether the centre of a cell is inside a polygon of integer vertices, by
// a horizontal ray in floating point; for outlines on which no cell centre
// lies.
bool referenceInside(const std::vector<ZENTPoint2M>& v, const ZENTPoint2& c)
{
    // A cell is judged by its centre, half a cell right of and below its integer corner.
    const double qx = c.getX() + 0.5;
    const double qy = c.getY() + 0.5;
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the closing edge is tested first. An
    // empty list runs no step and gives false.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const double xi = v[i].getX(), yi = v[i].getY(), xj = v[j].getX(), yj = v[j].getY();
        // An edge counts only when its ends lie on different sides of the ray's row. That leaves
        // out horizontal edges, so the division by yj - yi cannot be by zero. The centre must also
        // lie left of the crossing.
        if ((yi > qy) != (yj > qy) && qx < (xj - xi) * (qy - yi) / (yj - yi) + xi) {
            // Each crossing to the right flips the answer, so an odd number of them means inside.
            inside = !inside;
        }
    }
    return inside;
}

// Inside this namespace the fixture's name hides the class under test, which is why that class is
// written with a leading :: in the tests.
class ZENTVQEdgeDefectPrimitive : public DefectShapeFixture {
protected:
    void TearDown() override
    {
        ::ZENTVQDefectPrimitive::setIsSnapped(true);
        ::ZENTVQDefectPrimitive::setAreaCalcType(0);
        DefectShapeFixture::TearDown();
    }

    // Corners (2, 3), (8, 3), (8, 7), (2, 7) with a few fractions.
    static std::vector<ZENTPoint2M> box()
    {
        // The fractions differ from each other so that a mixed-up component or handle shows in the
        // comparisons.
        return { cell(2, 3, 16, 200), cell(8, 3, 100, 0), cell(8, 7, 3, 77), cell(2, 7, 255, 1) };
    }
};

TEST_F(ZENTVQEdgeDefectPrimitive, ArraysAreAbsentUntilAllocated)
{
    // Constructing a line allocates nothing; until allocatePoints runs, the accessors return null
    // and the operations throw.
    ZENTVQLineDefectPrimitive line;
    EXPECT_EQ(line.getPoints(), nullptr);
    EXPECT_EQ(line.getReferencePoints(), nullptr);
    // Index 0 would be valid once allocated. The missing arrays are reported as an invalid point
    // index, not as an invalid value index.
    EXPECT_ZENT_THROW(line.getValue(0), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(line.setValue(0, 1), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(line.setHandlePoint(0, cell(1, 1)), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(line.getSquaredDistance(ZENTPoint2(0, 0)), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(line.rotateBy(5), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(line.moveBy(ZENTSize2M(1, 1, 8)), ZENTExceptionDefectPrimitiveInvalidPointIndex);

    line.allocatePoints();
    // Three handles, two vertices and the name anchor, with four values each.
    EXPECT_EQ(line.getNumberOfValues(), 12u);
    for (std::uint32_t v = 0; v < 12; ++v) {
        EXPECT_EQ(line.getValue(v), 0) << v;
        EXPECT_EQ(line.getValueSettingIndex(v), 0) << v;
    }
    for (std::uint32_t h = 0; h < 3; ++h) {
        EXPECT_FALSE(line.getIsHandleSelected(h)) << h;
        EXPECT_EQ(line.getPoints()[h].getNumberOfFractionBits(), 8);
    }
    EXPECT_EQ(line.getInfoAnchorPoint(), line.getPoints() + 2);
    EXPECT_EQ(line.getRotationAngle(), 0);
    // Freeing brings back the state before allocation, with a null pointer.
    line.freePoints();
    EXPECT_EQ(line.getPoints(), nullptr);
}

TEST_F(ZENTVQEdgeDefectPrimitive, ValueIndicesAreCheckedAtTheirEnds)
{
    ZENTVQRectangleDefectPrimitive rectangle;
    rectangle.allocatePoints();
    ZENTVQLineDefectPrimitive line;
    line.allocatePoints();
    for (::ZENTVQEdgeDefectPrimitive* shape :
        { static_cast<::ZENTVQEdgeDefectPrimitive*>(&rectangle), static_cast<::ZENTVQEdgeDefectPrimitive*>(&line) }) {
        // Each handle has four values, so this is the first index past the end.
        const std::uint32_t values = 4 * shape->getNumberOfHandles();
        SCOPED_TRACE(values);
        shape->takeChangedFlag();
        EXPECT_ZENT_THROW(shape->setValue(values, 1), ZENTExceptionDefectPrimitiveInvalidValueIndex);
        EXPECT_ZENT_THROW(shape->getValue(values), ZENTExceptionDefectPrimitiveInvalidValueIndex);
        EXPECT_ZENT_THROW(shape->setValueSettingIndex(values, 1), ZENTExceptionDefectPrimitiveInvalidValueIndex);
        EXPECT_ZENT_THROW(shape->getValueSettingIndex(values), ZENTExceptionDefectPrimitiveInvalidValueIndex);
        EXPECT_ZENT_THROW(shape->setIsHandleSelected(values, true), ZENTExceptionDefectPrimitiveInvalidValueIndex);
        // The largest unsigned index, which is also what -1 converts to, must be refused like any
        // other.
        EXPECT_ZENT_THROW(shape->setValue(0xFFFFFFFFu, 1), ZENTExceptionDefectPrimitiveInvalidValueIndex);
        EXPECT_ZENT_THROW(shape->setHandlePoint(shape->getNumberOfHandles(), cell(1, 1)),
            ZENTExceptionDefectPrimitiveInvalidPointIndex);
        // Value 1 is an x fraction and value 3 a y fraction. With 8 fraction bits they run from 0
        // to 255, so 256 and -1 are just outside.
        EXPECT_ZENT_THROW(shape->setValue(1, 256), ZENTExceptionPoint2MInvalidDecimalPart);
        EXPECT_ZENT_THROW(shape->setValue(3, -1), ZENTExceptionPoint2MInvalidDecimalPart);
        // A refused call must leave no trace: neither the changed flag nor a stored value.
        EXPECT_FALSE(shape->takeChangedFlag());
        for (std::uint32_t v = 0; v < values; ++v) {
            EXPECT_EQ(shape->getValue(v), 0) << v;
        }

        // The last value is the name anchor's y fraction.
        shape->setValue(values - 1, 77);
        EXPECT_TRUE(shape->takeChangedFlag());
        // The last index is 4 x anchor + 3, and the fourth value of a handle is its y fraction.
        EXPECT_EQ(shape->getInfoAnchorPoint()->getFractionY(), 77);
        EXPECT_EQ(shape->getValue(values - 1), 77);
        shape->setValueSettingIndex(values - 1, 4242);
        EXPECT_EQ(shape->getValueSettingIndex(values - 1), 4242);
    }
}

TEST_F(ZENTVQEdgeDefectPrimitive, ValuesAddressHandleComponents)
{
    Outline shape(box(), cell(20, 1, 5, 6));
    // The order within a handle is x, x fraction, y, y fraction. Values 4 to 7 are handle 1: 8,
    // 100, 3, 0.
    const std::int32_t expected[] = { 2, 16, 3, 200, 8, 100, 3, 0, 8, 3, 7, 77, 2, 255, 7, 1, 20, 5, 1, 6 };
    ASSERT_EQ(shape.getNumberOfValues(), 20u);
    for (std::uint32_t v = 0; v < 20; ++v) {
        EXPECT_EQ(shape.getValue(v), expected[v]) << v;
    }
    // 9 = 4 x 2 + 1 is the x fraction of handle 2, and 10 = 4 x 2 + 2 is its integer y, which may
    // be negative.
    shape.setValue(9, 128);
    shape.setValue(10, -4);
    EXPECT_EQ(shape.getPoints()[2].getFractionX(), 128);
    EXPECT_EQ(shape.getPoints()[2].getY(), -4);
    // While the shape is not rotated, a set value goes to the displayed and the reference point
    // alike.
    EXPECT_TRUE(samePoint(shape.getPoints()[2], shape.getReferencePoints()[2]));
}

TEST_F(ZENTVQEdgeDefectPrimitive, SelectionMarksChangesOnlyWhenAFlagChanges)
{
    Outline shape(box());
    shape.setIsHandleSelected(5, true); // value index 5: handle 1
    EXPECT_TRUE(shape.getIsHandleSelected(1));
    EXPECT_FALSE(shape.getIsHandleSelected(0));
    EXPECT_TRUE(shape.takeChangedFlag());
    // 7 / 4 is handle 1 again, which is already selected, so nothing changes.
    shape.setIsHandleSelected(7, true);
    EXPECT_FALSE(shape.takeChangedFlag());
    EXPECT_FALSE(shape.getAreAllVerticesSelected());
    // Reading takes a handle index while setting takes a value index. 5 was a valid value index
    // above, but with four vertices and the anchor the handles end at 4.
    EXPECT_ZENT_THROW(shape.getIsHandleSelected(5), ZENTExceptionDefectPrimitiveInvalidPointIndex);

    shape.setAreAllHandlesSelected(true);
    EXPECT_TRUE(shape.takeChangedFlag());
    EXPECT_TRUE(shape.getAreAllVerticesSelected());
    // Selecting all handles includes the name anchor, although the test for all vertices does not
    // ask for it.
    EXPECT_TRUE(shape.getIsHandleSelected(4));
    shape.setAreAllHandlesSelected(true);
    EXPECT_FALSE(shape.takeChangedFlag());
    shape.setAreAllHandlesSelected(false);
    EXPECT_TRUE(shape.takeChangedFlag());
    EXPECT_FALSE(shape.getIsHandleSelected(1));
}

TEST_F(ZENTVQEdgeDefectPrimitive, AllVerticesInOneCell)
{
    // The vertices differ only in their fractions, so in cells the outline has no extent: nothing
    // is inside, and it has no outline cells and no perimeter.
    Outline shape({ cell(5, 5), cell(5, 5, 200, 0), cell(5, 5, 0, 100) }, cell(9, 5));
    for (int y = 2; y < 9; ++y) {
        for (int x = 2; x < 9; ++x) {
            EXPECT_FALSE(shape.getIsInside(ZENTPoint2(x, y))) << x << "," << y;
        }
    }
    // The vector starts with a cell in it to show that the call replaces the contents even when it
    // has none to add.
    std::vector<ZENTPoint2> cells { ZENTPoint2(1, 1) };
    shape.getOutlineCells(cells);
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(shape.getPerimeterInCells(), 0);
    EXPECT_EQ(shape.getSquaredDistance(ZENTPoint2(5, 8)), 9u);
    EXPECT_EQ(shape.getSquaredDistance(ZENTPoint2(5, 5)), 0u);
    // To the vertices it would be 3 x 3 + 1 x 1 = 10, but to the anchor at (9, 5) it is 1 + 1 = 2.
    EXPECT_EQ(shape.getSquaredDistance(ZENTPoint2(8, 6)), 2u); // the name anchor is nearer
    // The centre is taken from the vertices alone; averaging in the anchor would move x to 6.
    EXPECT_EQ(shape.getCentre(), ZENTPoint2(5, 5));
}

TEST_F(ZENTVQEdgeDefectPrimitive, NearestHandleKeepsTheLowerIndexOnATie)
{
    // The three vertices and the name anchor form the corners of a square, so cells midway between
    // them tie.
    Outline shape({ cell(0, 0), cell(4, 0), cell(4, 4) }, cell(0, 4));
    const struct {
        ZENTPoint2 cell;
        std::uint32_t distance;
        std::uint32_t handle;
    } cases[] = {
        { ZENTPoint2(2, 0), 4, 0 }, // vertices 0 and 1
        { ZENTPoint2(4, 2), 4, 1 }, // vertices 1 and 2
        { ZENTPoint2(2, 2), 8, 0 }, // all four
        { ZENTPoint2(2, 4), 4, 2 }, // vertex 2 and the name anchor
        { ZENTPoint2(0, 5), 1, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.getX() << "," << c.cell.getY());
        std::uint32_t x = 99;
        std::uint32_t y = 99;
        // The result is the squared distance, so two cells away gives 4.
        EXPECT_EQ(shape.findNearestHandle(c.cell, &x, &y), c.distance);
        // The handle comes back as the value indices of its integer x and y, which can be passed
        // straight to setValue.
        EXPECT_EQ(x, 4 * c.handle);
        EXPECT_EQ(y, 4 * c.handle + 2);
        // Both index outputs are optional and may be null.
        EXPECT_EQ(shape.findNearestHandle(c.cell, nullptr, nullptr), c.distance);
    }
    // Every handle out of reach: the distance saturates and the indices
    // still name a handle.
    std::uint32_t x = 99;
    std::uint32_t y = 99;
    // 2000000000 squared is far beyond 32 bits, so the distance stops at the largest unsigned
    // value instead of wrapping to a small one.
    EXPECT_EQ(shape.findNearestHandle(ZENTPoint2(-2000000000, 0), &x, &y), 0xFFFFFFFFu);
    EXPECT_EQ(x, 0u);
    EXPECT_EQ(y, 2u);
}

TEST_F(ZENTVQEdgeDefectPrimitive, SquaredDistanceToTheOutline)
{
    // The anchors sit far off at (40, 40), so they are nearest only in the last case.
    Outline flat({ cell(0, 0), cell(10, 0) }, cell(40, 40));
    // Cell (4, 0) is 16 / 2 = 8 from this diagonal and cell (3, 0) is 9 / 2 = 4.5. Past the end of
    // an edge the distance goes to the vertex: for the flat outline, (12, 1) gives 2 x 2 + 1 x 1 =
    // 5.
    Outline diagonal({ cell(0, 0), cell(4, 4) }, cell(40, 40));
    const struct {
        Outline* shape;
        ZENTPoint2 cell;
        std::uint32_t distance;
    } cases[] = {
        { &flat, ZENTPoint2(5, 3), 9 }, { &flat, ZENTPoint2(5, -2), 4 },
        { &flat, ZENTPoint2(12, 1), 5 }, // beyond the second end
        { &flat, ZENTPoint2(-2, 0), 4 }, // before the first end
        { &flat, ZENTPoint2(7, 0), 0 }, { &diagonal, ZENTPoint2(4, 0), 8 },
        { &diagonal, ZENTPoint2(3, 0), 5 }, // 4.5 rounded up
        { &diagonal, ZENTPoint2(2, 2), 0 }, { &diagonal, ZENTPoint2(38, 40), 4 }, // the name anchor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.getX() << "," << c.cell.getY());
        EXPECT_EQ(c.shape->getSquaredDistance(c.cell), c.distance);
    }
}

TEST_F(ZENTVQEdgeDefectPrimitive, LongEdgesKeepExactDistances)
{
    Outline flat({ cell(0, 0), cell(30000, 0) }, cell(0, 0));
    EXPECT_EQ(flat.getSquaredDistance(ZENTPoint2(15000, 1)), 1u);
    EXPECT_EQ(flat.getSquaredDistance(ZENTPoint2(29999, 3)), 9u);
    // 70000 squared is 4900000000, more than 32 bits hold, so the result saturates.
    EXPECT_EQ(flat.getSquaredDistance(ZENTPoint2(15000, 70000)), 0xFFFFFFFFu);

    // A slanted edge: the products along the way need more than 32 bits.
    Outline slanted({ cell(0, 0), cell(30000, 20000) }, cell(0, 0));
    // The cross product is 30000 x 10001 - 20000 x 15000 = 30000. Squared and divided by the
    // squared length, 1300000000, it gives 0.69.
    EXPECT_EQ(slanted.getSquaredDistance(ZENTPoint2(15000, 10001)), 1u); // 0.69 rounded up
    // Here the cross product is 120000, and 14400000000 / 1300000000 is about 11.08. The nearest
    // point still lies just before the end of the edge.
    EXPECT_EQ(slanted.getSquaredDistance(ZENTPoint2(29997, 20002)), 12u); // 11.08 rounded up
    EXPECT_EQ(slanted.getSquaredDistance(ZENTPoint2(30003, 20002)), 13u); // beyond the end: 9 + 4
    EXPECT_EQ(slanted.getSquaredDistance(ZENTPoint2(-70000, 0)), 0xFFFFFFFFu);
}

TEST_F(ZENTVQEdgeDefectPrimitive, OutlineCellsLeaveOutTheRightEnd)
{
    // A flat edge is listed from left to right whichever way it is given, while a vertical one
    // starts at its first vertex and leaves out the second. Steep edges step along y: from (0, 0)
    // to (1, 3) the x values 0, 0.33 and 0.67 round to 0, 0 and 1.
    const struct {
        ZENTPoint2M a;
        ZENTPoint2M b;
        std::vector<ZENTPoint2> cells;
    } cases[] = {
        { cell(0, 0), cell(3, 0), { ZENTPoint2(0, 0), ZENTPoint2(1, 0), ZENTPoint2(2, 0) } },
        { cell(3, 0, 200, 0), cell(0, 0), { ZENTPoint2(0, 0), ZENTPoint2(1, 0), ZENTPoint2(2, 0) } },
        { cell(0, 0), cell(2, 2), { ZENTPoint2(0, 0), ZENTPoint2(1, 1) } },
        { cell(2, 0), cell(2, 3), { ZENTPoint2(2, 0), ZENTPoint2(2, 1), ZENTPoint2(2, 2) } },
        { cell(2, 3), cell(2, 0), { ZENTPoint2(2, 3), ZENTPoint2(2, 2), ZENTPoint2(2, 1) } },
        { cell(0, 4), cell(4, 2), { ZENTPoint2(0, 4), ZENTPoint2(1, 3), ZENTPoint2(2, 3), ZENTPoint2(3, 2) } },
        { cell(0, 0), cell(1, 3), { ZENTPoint2(0, 0), ZENTPoint2(0, 1), ZENTPoint2(1, 2) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.a.getX() << "," << c.a.getY() << " to " << c.b.getX() << "," << c.b.getY());
        ZENTVQLineDefectPrimitive line;
        line.allocatePoints();
        line.setHandlePoint(0, c.a);
        line.setHandlePoint(1, c.b);
        // The cell put in beforehand must be gone afterwards, as the result replaces it.
        std::vector<ZENTPoint2> cells { ZENTPoint2(9, 9) };
        line.getOutlineCells(cells);
        EXPECT_EQ(cells, c.cells);
    }

    // A closed outline: each edge leaves out its right end.
    Outline square({ cell(0, 0), cell(2, 0), cell(2, 2), cell(0, 2) });
    std::vector<ZENTPoint2> cells;
    square.getOutlineCells(cells);
    // The bottom edge runs from (2, 2) to (0, 2) and gives (0, 2) and (1, 2); the left edge starts
    // with (0, 2) again. So that corner is listed twice and (2, 2) not at all.
    const std::vector<ZENTPoint2> expected { ZENTPoint2(0, 0), ZENTPoint2(1, 0), ZENTPoint2(2, 0), ZENTPoint2(2, 1),
        ZENTPoint2(0, 2), ZENTPoint2(1, 2), ZENTPoint2(0, 2), ZENTPoint2(0, 1) };
    EXPECT_EQ(cells, expected);
}

TEST_F(ZENTVQEdgeDefectPrimitive, InsideByTheCellCentre)
{
    // A U: the notch between x 3 and 6 reaches down from y 9 to y 3.
    const std::vector<ZENTPoint2M> u { cell(0, 0), cell(9, 0), cell(9, 9), cell(6, 9), cell(6, 3), cell(3, 3),
        cell(3, 9), cell(0, 9) };
    Outline shape(u);
    EXPECT_FALSE(shape.getIsInside(ZENTPoint2(4, 6)));
    // The notch begins at y 3, so the centre of this cell, at 3.5, is already in it, while row 2
    // in the next check is still solid.
    EXPECT_FALSE(shape.getIsInside(ZENTPoint2(5, 3)));
    EXPECT_TRUE(shape.getIsInside(ZENTPoint2(4, 2)));
    EXPECT_TRUE(shape.getIsInside(ZENTPoint2(1, 6)));
    EXPECT_TRUE(shape.getIsInside(ZENTPoint2(7, 8)));
    // The right edge is at x 9 and the centre of cell 9 is at 9.5, so the cell is outside; cell 8
    // is the last one inside.
    EXPECT_FALSE(shape.getIsInside(ZENTPoint2(9, 4)));
    EXPECT_FALSE(shape.getIsInside(ZENTPoint2(-1, 0)));
    // 81 cells less the notch's 3 x 6: every cell once, none beside a vertex twice.
    EXPECT_EQ(shape.countCellsInside(), 63);

    // Slanted edges through many rows and columns of vertices agree with a
    // plain crossing test at the cell centres.
    const std::vector<ZENTPoint2M> star { cell(10, 0), cell(12, 7), cell(20, 8), cell(14, 12), cell(16, 20),
        cell(10, 15), cell(4, 20), cell(6, 12), cell(0, 8), cell(7, 6) };
    Outline starShape(star);
    int inside = 0;
    // The star spans 0 to 20 both ways. The scan goes beyond it on every side, so that cells
    // outside the bounding box are tried as well.
    for (int y = -1; y < 22; ++y) {
        for (int x = -1; x < 22; ++x) {
            const bool expected = referenceInside(star, ZENTPoint2(x, y));
            EXPECT_EQ(starShape.getIsInside(ZENTPoint2(x, y)), expected) << x << "," << y;
            inside += expected ? 1 : 0;
        }
    }
    // Makes sure that the comparison covered many inside cells and did not agree merely on an
    // empty shape.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(starShape.countCellsInside(), inside);

    // Fractions are dropped.
    Outline fractions({ cell(0, 0, 255, 255), cell(2, 0), cell(2, 2), cell(0, 2) });
    // With its fractions kept, the first vertex would lie near (1, 1) and the centre of cell (0,
    // 0) would fall outside, leaving 3.
    EXPECT_EQ(fractions.countCellsInside(), 4);
}

TEST_F(ZENTVQEdgeDefectPrimitive, CentreAndPerimeterInCells)
{
    Outline triangle({ cell(0, 0), cell(3, 0, 255, 0), cell(0, 4) });
    // The sides are 3, 5 and 4. The fraction of 255 on the second vertex would lengthen two of
    // them if it counted.
    EXPECT_EQ(triangle.getPerimeterInCells(), 12);
    // The mean of the vertices is (3 / 3, 4 / 3), cut to (1, 1).
    EXPECT_EQ(triangle.getCentre(), ZENTPoint2(1, 1));
    Outline slanted({ cell(0, 0), cell(1, 1), cell(1, 0) });
    EXPECT_EQ(slanted.getPerimeterInCells(), 3); // 3.41 truncated
    Outline negative({ cell(-3, -5), cell(0, 0) });
    // The mean is (-1.5, -2.5); rounding down would give (-2, -3) instead.
    EXPECT_EQ(negative.getCentre(), ZENTPoint2(-1, -2)); // truncated toward zero
}

TEST_F(ZENTVQEdgeDefectPrimitive, RotationAngleStaysInOneTurn)
{
    Outline shape(box());
    // The rotation handle exists only while the shape is rotating; asking for it at other times
    // throws.
    EXPECT_ZENT_THROW(shape.getRotationHandle(), ZENTExceptionDefectPrimitiveNotDuringRotationOperation);
    shape.rotateBy(-1);
    // A full turn is 8192 steps, and the angle is kept from 0 to 8191, so one step back from 0 is
    // 8191.
    EXPECT_EQ(shape.getRotationAngle(), 8191);
    // Calling rotateBy also puts the shape into the rotating state, even without setIsRotating.
    EXPECT_TRUE(shape.getIsRotating());
    EXPECT_TRUE(shape.takeChangedFlag());
    shape.rotateBy(1);
    EXPECT_EQ(shape.getRotationAngle(), 0);
    // 8292 is one full turn and 100 steps.
    shape.rotateBy(8192 + 100);
    EXPECT_EQ(shape.getRotationAngle(), 100);
    shape.rotateBy(-3 * 8192);
    EXPECT_EQ(shape.getRotationAngle(), 100);
    // 100 + 2147483647 does not fit in 32 signed bits, so the sum has to be reduced without
    // overflow. As 2147483648 is a whole number of turns, the result is 99.
    shape.rotateBy(2147483647);
    EXPECT_EQ(shape.getRotationAngle(), static_cast<std::int32_t>((100 + std::int64_t(2147483647)) % 8192));

    shape.setRotationHandle(cell(5, 5, 1, 2));
    EXPECT_TRUE(samePoint(shape.getRotationHandle(), cell(5, 5, 1, 2)));
    shape.setIsRotating(false);
    EXPECT_ZENT_THROW(shape.getRotationHandle(), ZENTExceptionDefectPrimitiveNotDuringRotationOperation);
}

TEST_F(ZENTVQEdgeDefectPrimitive, RotationFollowsTheReferencePointsExactly)
{
    Outline shape(box(), cell(30, 30, 9, 9));
    // Copied by value, because the points change during the loop while the anchor has to stay
    // equal to this.
    const ZENTPoint2M anchor = shape.getPoints()[4];
    for (const std::int32_t angle : { 1, 700, 2048, 4096, 8191 }) {
        SCOPED_TRACE(angle);
        shape.rotateBy(angle);
        const ZENTPoint2M centre = shape.getReferenceCentre();
        for (std::uint32_t i = 0; i < 4; ++i) {
            // Turned about the reference centre by the accumulated angle.
            const double a = angle * 2.0 * M_PI / 8192;
            const double dx = xOf(shape.getReferencePoints()[i]) - xOf(centre);
            const double dy = yOf(shape.getReferencePoints()[i]) - yOf(centre);
            // With y counted downwards, a positive angle turns x towards y: at 2048, a quarter
            // turn, a point right of the centre goes below it. The tolerance is two fraction steps
            // of 1/256.
            EXPECT_NEAR(xOf(shape.getPoints()[i]), xOf(centre) + dx * std::cos(a) - dy * std::sin(a), 1.0 / 128);
            EXPECT_NEAR(yOf(shape.getPoints()[i]), yOf(centre) + dx * std::sin(a) + dy * std::cos(a), 1.0 / 128);
        }
        EXPECT_TRUE(samePoint(shape.getPoints()[4], anchor)); // the name anchor never turns
        // Turning back must give the starting points exactly. That holds because the display is
        // computed afresh from the reference points, so rounding does not add up from turn to
        // turn.
        shape.rotateBy(-angle);
        EXPECT_EQ(shape.getRotationAngle(), 0);
        for (std::uint32_t i = 0; i < 5; ++i) {
            EXPECT_TRUE(samePoint(shape.getPoints()[i], shape.getReferencePoints()[i])) << i;
            // Turning leaves the reference points as they were set.
            EXPECT_TRUE(samePoint(shape.getReferencePoints()[i], i < 4 ? box()[i] : anchor)) << i;
        }
    }

    // A full turn recomputes the displayed vertices from the reference ones.
    shape.rotateBy(8192);
    EXPECT_EQ(shape.getRotationAngle(), 0);
    EXPECT_TRUE(samePoint(shape.getPoints()[2], box()[2]));
}

TEST_F(ZENTVQEdgeDefectPrimitive, ValuesOfARotatedShapeChangeOnlyTheDisplay)
{
    Outline shape(box());
    shape.rotateBy(1000);
    const ZENTPoint2M reference = shape.getReferencePoints()[1];
    // Values 4 and 5 are the x and x fraction of handle 1.
    shape.setValue(4, 42);
    shape.setValue(5, 7);
    EXPECT_EQ(shape.getPoints()[1].getX(), 42);
    EXPECT_EQ(shape.getPoints()[1].getFractionX(), 7);
    EXPECT_TRUE(samePoint(shape.getReferencePoints()[1], reference));
    // Reading goes to the reference points, so it still gives 8 and 100 from box() and not the 42
    // and 7 just set.
    EXPECT_EQ(shape.getValue(4), 8);
    EXPECT_EQ(shape.getValue(5), 100);
}

TEST_F(ZENTVQEdgeDefectPrimitive, MoveByCarriesDisplayAndReference)
{
    Outline shape(box(), cell(30, 30));
    // The offset is 1.75 to the right and, as -2 + 128/256, 1.5 upwards. Vertex 0 goes from x 2 +
    // 16/256 to 3 + 208/256 and from y 3 + 200/256 to 2 + 72/256.
    const ZENTSize2M offset(1, 192, -2, 128, 8);
    shape.moveBy(offset);
    EXPECT_TRUE(shape.takeChangedFlag());
    for (std::uint32_t i = 0; i < 5; ++i) {
        const ZENTPoint2M expected = (i < 4 ? box()[i] : cell(30, 30)) + offset;
        EXPECT_TRUE(samePoint(shape.getPoints()[i], expected)) << i;
        EXPECT_TRUE(samePoint(shape.getReferencePoints()[i], expected)) << i;
    }

    // Rotated: the display moves by the offset, the reference follows so
    // that turning it again shows the moved shape.
    shape.rotateBy(1500);
    std::vector<ZENTPoint2M> before(shape.getPoints(), shape.getPoints() + 5);
    const ZENTSize2M far(17, 3, 9, 250, 8);
    shape.moveBy(far);
    for (std::uint32_t i = 0; i < 5; ++i) {
        // The displayed points, name anchor included, move by exactly the offset even while
        // rotated.
        EXPECT_TRUE(samePoint(shape.getPoints()[i], before[i] + far)) << i;
    }
    // Only the four vertices are kept, as the name anchor does not turn.
    std::vector<ZENTPoint2M> moved(shape.getPoints(), shape.getPoints() + 4);
    // Turning by 0 keeps the angle but computes the display again from the reference points, which
    // shows whether those followed the move.
    shape.rotateBy(0);
    for (std::uint32_t i = 0; i < 4; ++i) {
        // The new reference points are rounded to fractions, so the recomputed display may be off
        // by up to three steps of 1/256.
        EXPECT_NEAR(xOf(shape.getPoints()[i]), xOf(moved[i]), 3.0 / 256) << i;
        EXPECT_NEAR(yOf(shape.getPoints()[i]), yOf(moved[i]), 3.0 / 256) << i;
    }
}

TEST_F(ZENTVQEdgeDefectPrimitive, DraggingAVertexOfARotatedShape)
{
    Outline shape(box(), cell(30, 30));
    shape.rotateBy(2048);
    const std::vector<ZENTPoint2M> before(shape.getPoints(), shape.getPoints() + 5);
    // The displayed anchor will be moved at the end, so its reference point is saved here for the
    // comparison.
    const ZENTPoint2M referenceAnchor = shape.getReferencePoints()[4];

    // The vertex lands where it is dropped; the others stay on the screen.
    shape.setHandlePoint(1, cell(9, 9, 64, 0));
    // A fraction of 64/256 is a quarter cell. The dropped vertex is allowed two fraction steps of
    // rounding, while the other three must not move at all.
    EXPECT_NEAR(xOf(shape.getPoints()[1]), 9.25, 2.0 / 256);
    EXPECT_NEAR(yOf(shape.getPoints()[1]), 9.0, 2.0 / 256);
    for (const std::uint32_t i : { 0u, 2u, 3u }) {
        EXPECT_TRUE(samePoint(shape.getPoints()[i], before[i])) << i;
    }
    // Later steps of the same drag turn about the centre of the first one.
    shape.setHandlePoint(1, cell(11, 10));
    // This second step starts from the vertex as already dragged, and the three others are still
    // compared with their places before the first step.
    EXPECT_NEAR(xOf(shape.getPoints()[1]), 11.0, 2.0 / 256);
    EXPECT_NEAR(yOf(shape.getPoints()[1]), 10.0, 2.0 / 256);
    for (const std::uint32_t i : { 0u, 2u, 3u }) {
        EXPECT_TRUE(samePoint(shape.getPoints()[i], before[i])) << i;
    }

    // The name anchor of a rotated shape moves on the screen only.
    shape.setHandlePoint(4, cell(1, 1));
    EXPECT_TRUE(samePoint(shape.getPoints()[4], cell(1, 1)));
    EXPECT_TRUE(samePoint(shape.getReferencePoints()[4], referenceAnchor));
}

TEST_F(ZENTVQEdgeDefectPrimitive, TheOutlineIsDrawnInTheShapeColour)
{
    // This has to come before the rectangle is constructed, because the construction reads the
    // level once and keeps it.
    useNonVerboseLevel(0);
    ZENTVQRectangleDefectPrimitive rectangle;
    rectangle.allocatePoints();
    rectangle.setHandlePoint(0, cell(2, 3));
    // Only the opposite corners 0 and 2 are set; the rectangle fits the other two to them, as the
    // four edges checked below show.
    rectangle.setHandlePoint(2, cell(12, 10));
    // At ten pixels a cell this handle is at pixel (150, 130), away from the outline and from the
    // pixels looked at.
    rectangle.setHandlePoint(4, cell(15, 13));
    ::ZENTVQDefectPrimitive::setIsVerbose(false);
    render(rectangle, tenPixelsACell());
    // Edges along pixel rows 30 and 100 and columns 20 and 120, blended
    // green.
    const auto green = [](std::uint32_t pixel) { return (pixel & 0x00FF00FFu) == 0 && (pixel & 0xFF00u) > 0x8000u; };
    // Blended edges do not have the full colour, so a pixel passes with no red or green and more
    // than half of the blue.
    const auto blue = [](std::uint32_t pixel) { return (pixel & 0x00FFFF00u) == 0 && (pixel & 0xFFu) > 0x80u; };
    EXPECT_TRUE(green(canvas().at(70, 30)));
    EXPECT_TRUE(green(canvas().at(120, 60)));
    EXPECT_TRUE(green(canvas().at(20, 60)));
    EXPECT_TRUE(green(canvas().at(70, 100)));
    // The rectangle is not filled: pixels between the edges keep the black of the canvas.
    EXPECT_EQ(canvas().at(70, 60), black);
    EXPECT_EQ(canvas().at(70, 40), black);

    rectangle.setAreAllHandlesSelected(true);
    // Without clearing, the green outline would remain underneath and mix into the blended blue.
    m_canvas->clear(black);
    render(rectangle, tenPixelsACell());
    EXPECT_TRUE(blue(canvas().at(70, 30)));
    EXPECT_TRUE(blue(canvas().at(20, 60)));
}

} // namespace edgeshapetest
