// The polygon: growth from the settings and by insertion, the crossing
// test, area and perimeter, the last vertex's handle, and the texts.
#include "ZENTVQDefectPrimitiveTestSupport.h"

#include "ZENTVQPolygonDefectPrimitive.h"

#include <algorithm>

using WinVQShapeTest::cell;
using WinVQShapeTest::samePoint;

namespace polygonshapetest {

// Checks a polygon that starts with two vertices and a name anchor and grows when values beyond
// its end are set or vertices are inserted. The anchor is the handle behind the last vertex:
// growth by value turns the old anchor into a vertex, whereas insertion moves the anchor up
// together with its setting index. Most tests take their shape from polygon(), which grows one
// value by value and replaces the one before, so an earlier reference must not be used afterwards.
// The static snap flag and area mode decide how it is measured, and TearDown resets both.
class ZENTVQPolygonDefectPrimitive : public DefectShapeFixture {
protected:
    void SetUp() override
    {
        DefectShapeFixture::SetUp();
        // The info text of a polygon needs this label, which is looked up in the section of the
        // current language.
        setINI("EnglishEvaluationDialogText", "Centre", "Centre");
    }

    void TearDown() override
    {
        // The shape is destroyed while the base fixture is still set up.
        m_polygon.reset();
        ::ZENTVQDefectPrimitive::setIsSnapped(true);
        ::ZENTVQDefectPrimitive::setAreaCalcType(0);
        DefectShapeFixture::TearDown();
    }

    // A polygon rebuilt from values, as the sphere restores one: the
    // vertices, then the name anchor two cells right of the first vertex.
    ::ZENTVQPolygonDefectPrimitive& polygon(const std::vector<ZENTPoint2M>& vertices)
    {
        m_polygon = std::make_unique<::ZENTVQPolygonDefectPrimitive>();
        m_polygon->allocatePoints();
        std::vector<ZENTPoint2M> handles = vertices;
        // The list must hold at least one vertex, since the anchor is placed from the first.
        handles.push_back(cell(vertices[0].getX() + 2, vertices[0].getY()));
        for (std::uint32_t h = 0; h < handles.size(); ++h) {
            // Handles are written in rising order. A new polygon has room for three; the x of
            // handle 3 is value 12, which adds a handle, and the former last one becomes a vertex.
            // When the anchor is written, it is last again.
            m_polygon->setValue(4 * h, handles[h].getX());
            m_polygon->setValue(4 * h + 1, handles[h].getFractionX());
            m_polygon->setValue(4 * h + 2, handles[h].getY());
            m_polygon->setValue(4 * h + 3, handles[h].getFractionY());
        }
        m_polygon->setUnitName(ZENTString(u"mm"));
        // Building raises the changed flag; it is cleared so that tests see their own changes.
        m_polygon->takeChangedFlag();
        return *m_polygon;
    }

    static std::vector<ZENTPoint2M> square() { return { cell(0, 0), cell(10, 0), cell(10, 10), cell(0, 10) }; }

    std::unique_ptr<::ZENTVQPolygonDefectPrimitive> m_polygon;
};

TEST_F(ZENTVQPolygonDefectPrimitive, ANewPolygonHasTwoVerticesAndNoArea)
{
    ::ZENTVQPolygonDefectPrimitive p;
    p.allocatePoints();
    EXPECT_EQ(p.getNumberOfHandles(), 3u);
    EXPECT_EQ(p.getNumberOfVertices(), 2u);
    // Two vertices make two edges, there and back, because the outline is closed.
    EXPECT_EQ(p.getNumberOfEdges(), 2u);
    EXPECT_EQ(p.getNumberOfValues(), 12u);
    EXPECT_EQ(p.getInfoAnchorIndex(), 2u);
    EXPECT_EQ(p.getKind(), 5u);
    EXPECT_DOUBLE_EQ(p.getGeometricArea(), 0.0);
    EXPECT_DOUBLE_EQ(p.getPerimeter(), 0.0);
    EXPECT_EQ(p.countCellsInside(), 0);
    ::ZENTVQDefectPrimitive::setAreaCalcType(1);
    EXPECT_DOUBLE_EQ(p.getArea(), 0.0);
}

TEST_F(ZENTVQPolygonDefectPrimitive, SquareInEitherWinding)
{
    for (const bool clockwise : { false, true }) {
        SCOPED_TRACE(clockwise);
        std::vector<ZENTPoint2M> vertices = square();
        if (clockwise) {
            // Reversing the list turns the winding round. The area must come out positive both
            // ways, so its sign is dropped.
            std::reverse(vertices.begin(), vertices.end());
        }
        ::ZENTVQPolygonDefectPrimitive& p = polygon(vertices);
        EXPECT_EQ(p.getNumberOfVertices(), 4u);
        EXPECT_EQ(p.getInfoAnchorIndex(), 4u);
        EXPECT_DOUBLE_EQ(p.getGeometricArea(), 100.0);
        EXPECT_DOUBLE_EQ(p.getPerimeter(), 40.0);
        EXPECT_FALSE(p.getIsSelfIntersecting());
        ::ZENTVQDefectPrimitive::setAreaCalcType(1);
        EXPECT_EQ(p.getMeasurementText(), ZENTString(u"Area: 100.00sq.mm."));
        ::ZENTVQDefectPrimitive::setAreaCalcType(0);
        // Counting cells also gives 100 and not 11 x 11 = 121, the number of cells with the
        // borders on both sides.
        EXPECT_EQ(p.getMeasurementText(), ZENTString(u"Area: 100.00sq.mm."));
    }
}

TEST_F(ZENTVQPolygonDefectPrimitive, AreaAndPerimeterUseFractionsUnlessSnapped)
{
    ::ZENTVQPolygonDefectPrimitive& p = polygon({ cell(0, 0), cell(4, 0, 128, 0), cell(4, 2, 128, 0), cell(0, 2) });
    p.setPitch(0.5, 2.0);
    ::ZENTVQDefectPrimitive::setIsSnapped(false);
    // The shape is 4.5 x 0.5 = 2.25 wide and 2 x 2.0 = 4 high: area 9 and perimeter 12.5. Snapped,
    // the width is 4 x 0.5 = 2, which gives 8 and 12.
    EXPECT_DOUBLE_EQ(p.getGeometricArea(), 4.5 * 0.5 * 2 * 2.0);
    // The outline as its labels show it: 4.5 cells across.
    EXPECT_DOUBLE_EQ(p.getPerimeter(), 2 * (4.5 * 0.5 + 2 * 2.0));
    ::ZENTVQDefectPrimitive::setIsSnapped(true);
    EXPECT_DOUBLE_EQ(p.getGeometricArea(), 4 * 0.5 * 2 * 2.0);
    EXPECT_DOUBLE_EQ(p.getPerimeter(), 2 * (4 * 0.5 + 2 * 2.0));

    // Measured on the reference outline, so a rotation changes neither.
    p.rotateBy(700);
    EXPECT_DOUBLE_EQ(p.getGeometricArea(), 8.0);
    EXPECT_DOUBLE_EQ(p.getPerimeter(), 12.0);
}

TEST_F(ZENTVQPolygonDefectPrimitive, CrossingOutlines)
{
    // An area of -1 marks an outline that crosses itself. The third shape is a 5 x 5 block and a 2
    // x 8 block joined along y = 0, 25 + 16 = 41, where the edge from (5, 0) to (2, 0) runs back
    // over the first edge.
    const struct {
        std::vector<ZENTPoint2M> vertices;
        bool crossing;
        double area;
    } cases[] = {
        // A bow-tie: (0, 0)-(10, 10) crosses (10, 0)-(0, 10) at (5, 5).
        { { cell(0, 0), cell(10, 10), cell(10, 0), cell(0, 10) }, true, -1.0 },
        // Vertex (5, 0) touches the first edge without crossing it.
        { { cell(0, 0), cell(10, 0), cell(10, 10), cell(5, 0), cell(0, 10) }, false, 50.0 },
        // Edges that overlap along a line do not cross.
        { { cell(0, 0), cell(10, 0), cell(10, 5), cell(5, 5), cell(5, 0), cell(2, 0), cell(2, 8), cell(0, 8) }, false,
            41.0 },
        // Fractions do not make a crossing.
        { { cell(0, 0), cell(10, 0, 255, 0), cell(10, 10), cell(0, 10, 0, 255) }, false, 100.0 },
    };
    ::ZENTVQDefectPrimitive::setAreaCalcType(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertices.size());
        ::ZENTVQPolygonDefectPrimitive& p = polygon(c.vertices);
        EXPECT_EQ(p.getIsSelfIntersecting(), c.crossing);
        EXPECT_DOUBLE_EQ(p.getGeometricArea(), c.area);
        // The text replaces the area in geometric mode, which is why that mode is set before the
        // loop.
        EXPECT_EQ(p.getMeasurementText() == ZENTString(u"Self-intersecting."), c.crossing);
    }

    // Counting cells, a crossing outline is measured by the even-odd rule.
    ::ZENTVQDefectPrimitive::setAreaCalcType(0);
    ::ZENTVQPolygonDefectPrimitive& bowTie = polygon(cases[0].vertices);
    EXPECT_GT(bowTie.getArea(), 0.0);
    EXPECT_NE(bowTie.getMeasurementText(), ZENTString(u"Self-intersecting."));
}

TEST_F(ZENTVQPolygonDefectPrimitive, ValuesBeyondTheLastHandleGrowIt)
{
    ::ZENTVQPolygonDefectPrimitive p;
    p.allocatePoints();
    p.setValue(0, 1);
    p.setValue(4, 2);
    p.setValue(8, 3);
    p.setValueSettingIndex(8, 808);
    p.setIsHandleSelected(8, true);
    // The flag is cleared so that the next check sees the growth alone.
    p.takeChangedFlag();

    p.setValue(22, 7); // handle 5's y
    EXPECT_TRUE(p.takeChangedFlag());
    // Index 22 is handle 22 / 4 = 5, component 2. The polygon grows until that handle exists, to
    // six handles and 24 values, and handle 5 becomes the anchor.
    EXPECT_EQ(p.getNumberOfHandles(), 6u);
    EXPECT_EQ(p.getNumberOfVertices(), 5u);
    EXPECT_EQ(p.getInfoAnchorIndex(), 5u);
    EXPECT_EQ(p.getNumberOfValues(), 24u);
    EXPECT_EQ(p.getValue(0), 1);
    EXPECT_EQ(p.getValue(4), 2);
    // Handle 2 was the anchor and is a vertex now. It keeps its position, setting index and
    // selection.
    EXPECT_EQ(p.getValue(8), 3);
    EXPECT_EQ(p.getValueSettingIndex(8), 808);
    EXPECT_TRUE(p.getIsHandleSelected(2));
    // The handles in between start at zero in both arrays, the displayed and the reference points.
    for (const std::uint32_t h : { 3u, 4u }) {
        EXPECT_TRUE(samePoint(p.getPoints()[h], cell(0, 0))) << h;
        EXPECT_TRUE(samePoint(p.getReferencePoints()[h], cell(0, 0))) << h;
        EXPECT_EQ(p.getValueSettingIndex(4 * h), 0) << h;
    }
    // Handle 4 is left out here because the last vertex reports itself selected whatever its flag.
    EXPECT_FALSE(p.getIsHandleSelected(3));
    EXPECT_TRUE(p.getIsLastVertex(4));
    EXPECT_EQ(p.getValue(22), 7);
    EXPECT_EQ(p.getInfoAnchorPoint()->getY(), 7);

    // Values for handles already there do not grow it.
    p.setValue(13, 9);
    EXPECT_EQ(p.getNumberOfHandles(), 6u);
}

TEST_F(ZENTVQPolygonDefectPrimitive, TheSettingsBoundLimitsGrowth)
{
    ::ZENTVQPolygonDefectPrimitive p;
    p.allocatePoints();
    // 32 handles would have the indices 0 to 127, yet 127 is refused as well: the last usable
    // index is 126. The largest 32-bit index must not wrap round into the range.
    EXPECT_ZENT_THROW(p.setValue(128, 1), ZENTExceptionDefectPrimitiveInvalidValueIndex);
    EXPECT_ZENT_THROW(p.setValue(127, 1), ZENTExceptionDefectPrimitiveInvalidValueIndex);
    EXPECT_ZENT_THROW(p.setValue(0xFFFFFFFFu, 1), ZENTExceptionDefectPrimitiveInvalidValueIndex);
    // Index 21 is within the bound and would add handles, but the fraction is checked first, so
    // the count below is still 3.
    EXPECT_ZENT_THROW(p.setValue(21, 256), ZENTExceptionPoint2MInvalidDecimalPart);
    EXPECT_EQ(p.getNumberOfHandles(), 3u);
    // Reading a value or setting its setting index does not grow the polygon; three handles end at
    // index 11.
    EXPECT_ZENT_THROW(p.getValue(12), ZENTExceptionDefectPrimitiveInvalidValueIndex);
    EXPECT_ZENT_THROW(p.setValueSettingIndex(12, 1), ZENTExceptionDefectPrimitiveInvalidValueIndex);

    p.setValue(126, 5); // handle 31's y, the last the settings carry
    EXPECT_EQ(p.getNumberOfHandles(), 32u);
    EXPECT_EQ(p.getValue(126), 5);

    ::ZENTVQPolygonDefectPrimitive unallocated;
    // Without arrays growth is refused too, with the exception for points rather than values, and
    // the count stays as it was.
    EXPECT_ZENT_THROW(unallocated.setValue(20, 1), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_EQ(unallocated.getNumberOfHandles(), 3u);
}

TEST_F(ZENTVQPolygonDefectPrimitive, TheLastVertexAlwaysShowsItsHandle)
{
    ::ZENTVQPolygonDefectPrimitive& p = polygon(square());
    p.setAreAllHandlesSelected(false);
    // Deselecting everything leaves the last vertex, handle 3, showing as selected. Handle 4 is
    // the name anchor and no vertex.
    EXPECT_TRUE(p.getIsHandleSelected(3));
    EXPECT_TRUE(p.getIsLastVertex(3));
    for (const std::uint32_t h : { 0u, 1u, 2u, 4u }) {
        EXPECT_FALSE(p.getIsHandleSelected(h)) << h;
        EXPECT_FALSE(p.getIsLastVertex(h)) << h;
    }
    // The shown handle of the last vertex does not stand for the others.
    EXPECT_FALSE(p.getAreAllVerticesSelected());
}

TEST_F(ZENTVQPolygonDefectPrimitive, InsertingAfterTheLastVertex)
{
    ::ZENTVQPolygonDefectPrimitive& p = polygon({ cell(0, 0), cell(10, 0), cell(10, 10) });
    p.setValueSettingIndex(12, 1200); // the name anchor's x
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    // 8 and 10 are the value indices of the vertex to insert after, handle 2. x and y receive
    // those of the new vertex, handle 3: 12 and 14.
    p.insertHandle(cell(0, 10, 3, 4), 8, 10, &x, &y);
    EXPECT_TRUE(p.takeChangedFlag());
    EXPECT_EQ(x, 12u);
    EXPECT_EQ(y, 14u);
    EXPECT_EQ(p.getNumberOfHandles(), 5u);
    EXPECT_EQ(p.getNumberOfVertices(), 4u);
    EXPECT_TRUE(samePoint(p.getPoints()[3], cell(0, 10, 3, 4)));
    EXPECT_TRUE(samePoint(p.getReferencePoints()[3], cell(0, 10, 3, 4)));
    EXPECT_TRUE(samePoint(p.getPoints()[4], cell(2, 0))); // the name anchor stays last
    // The anchor moved from handle 3 to 4 and took its setting index along, from value 12 to 16.
    // The new vertex has none, so it cannot pass for the anchor's setting.
    EXPECT_EQ(p.getValueSettingIndex(16), 1200);
    EXPECT_EQ(p.getValueSettingIndex(12), 0);
    EXPECT_TRUE(p.getIsLastVertex(3));
    // The new corner closes a square of 10 x 10; snapped, its fractions of 3 and 4 do not count.
    EXPECT_DOUBLE_EQ(p.getPerimeter(), 40.0);

    // Inserting after the first vertex shifts the rest.
    p.insertHandle(cell(5, -5), 0, 2, &x, &y);
    // The new vertex becomes handle 1, and (10, 0), which was there, moves from value 4 to 8.
    EXPECT_EQ(x, 4u);
    EXPECT_EQ(y, 6u);
    EXPECT_EQ(p.getValue(4), 5);
    EXPECT_EQ(p.getValue(8), 10);
    EXPECT_EQ(p.getNumberOfHandles(), 6u);

    // Six handles have 24 values, so 24 names no vertex to insert after. The call is refused
    // before anything grows.
    EXPECT_ZENT_THROW(p.insertHandle(cell(0, 0), 24, 26, &x, &y), ZENTExceptionDefectPrimitiveInvalidValueIndex);
    EXPECT_EQ(p.getNumberOfHandles(), 6u);
}

TEST_F(ZENTVQPolygonDefectPrimitive, InfoTextParts)
{
    ::ZENTVQPolygonDefectPrimitive& p = polygon(square());
    p.setName(ZENTString(u"P1"));
    // The corners span 0 to 10 both ways, so the centre is (5, 5). This line has no full stop
    // behind the unit.
    const ZENTString centre(u"Centre: 5.00, 5.00mm\n");
    EXPECT_EQ(
        p.getInfoText(0), ZENTString(u"Note: P1\n") + centre + ZENTString(u"Area: 100.00sq.mm.\nPerimeter: 40.00mm."));
    EXPECT_EQ(p.getInfoText(1), centre);
    EXPECT_EQ(p.getInfoText(-1), centre);
    EXPECT_EQ(p.getInfoText(2), ZENTString(u""));

    // x decimals 2 and y decimals 3: area and perimeter with 2, the centre
    // with 2 and 3, relative to the origin offset.
    p.setPitch(0.5, 0.05);
    ::ZENTVQDefectPrimitive::setAreaCalcType(1);
    ::ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(1, 0));
    // The centre is (5 - 1) x 0.5 = 2.00 and 5 x 0.05 = 0.250. The sides are 5 and 0.5, so the
    // area is 2.5 and the perimeter 2 x 5.5 = 11. The offset moves the centre but neither measure.
    EXPECT_EQ(p.getInfoText(0), ZENTString(u"Note: P1\nCentre: 2.00, 0.250mm\nArea: 2.50sq.mm.\nPerimeter: 11.00mm."));
    ::ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(0, 0));
}

} // namespace polygonshapetest
