// The ellipse: storage and values, the inside test, hit testing with the
// outline distance, the bounding rectangle, outline cells, perimeter,
// radii with the snap flag, the texts and the drawn outline.
#include "ZENTVQDefectPrimitiveTestSupport.h"

#include "ZENTVQEllipseDefectPrimitive.h"

#include <algorithm>
#include <cmath>

using WinVQShapeTest::cell;

namespace ellipseshapetest {

// The fixture shares its name with the class under test, because TEST_F uses the fixture name as
// the suite name. Inside this namespace the unqualified name therefore means the fixture, and the
// leading :: is what reaches the real ellipse class.
class ZENTVQEllipseDefectPrimitive : public DefectShapeFixture {
protected:
    void SetUp() override
    {
        DefectShapeFixture::SetUp();
        // These three labels reappear in the info texts that RadiiWithAndWithoutSnap compares word
        // for word, so changing one here means changing it there.
        setINI("EnglishEvaluationDialogText", "Centre", "Centre");
        setINI("EnglishEvaluationDialogText", "Width", "Width");
        setINI("EnglishEvaluationDialogText", "Height", "Height");
    }

    void TearDown() override
    {
        // The ellipse goes before the base fixture is torn down, so it cannot outlive what the
        // base set up. The snap flag and the area type are static and would carry over into the
        // next test, so both are put back here.
        m_ellipse.reset();
        ::ZENTVQDefectPrimitive::setIsSnapped(true);
        ::ZENTVQDefectPrimitive::setAreaCalcType(0);
        DefectShapeFixture::TearDown();
    }

    ::ZENTVQEllipseDefectPrimitive& ellipse(
        const ZENTPoint2M& centre, const ZENTPoint2M& corner, const ZENTPoint2M& name = cell(100, 100))
    {
        // Each call destroys the previous ellipse, so a reference from an earlier call dangles
        // from here on. A test that builds several must finish with one before asking for the
        // next.
        m_ellipse = std::make_unique<::ZENTVQEllipseDefectPrimitive>();
        // The points have to exist before the handles can be set: handle 0 is the centre, 1 the
        // corner that gives the radii, 2 the place of the name.
        m_ellipse->allocatePoints();
        m_ellipse->setHandlePoint(0, centre);
        m_ellipse->setHandlePoint(1, corner);
        m_ellipse->setHandlePoint(2, name);
        m_ellipse->setUnitName(ZENTString(u"mm"));
        // Setting up may raise the changed flag. Taking it clears it, so a test sees just the
        // changes it makes itself.
        m_ellipse->takeChangedFlag();
        return *m_ellipse;
    }

    std::unique_ptr<::ZENTVQEllipseDefectPrimitive> m_ellipse;
};

TEST_F(ZENTVQEllipseDefectPrimitive, CountsAndConstants)
{
    ::ZENTVQEllipseDefectPrimitive& e = ellipse(cell(5, 6), cell(8, 8));
    EXPECT_EQ(e.getNumberOfVertices(), 2u);
    EXPECT_EQ(e.getNumberOfHandles(), 3u);
    // Three handles with four values each: x, fraction of x, y, fraction of y.
    EXPECT_EQ(e.getNumberOfValues(), 12u);
    EXPECT_EQ(e.getNumberOfEdges(), 1u);
    EXPECT_EQ(e.getInfoAnchorIndex(), 2u);
    EXPECT_EQ(e.getInfoAnchorPoint(), e.getPoints() + 2);
    EXPECT_EQ(e.getKind(), 3u);
    EXPECT_EQ(e.getRotationAngle(), 0);
    EXPECT_FALSE(e.getIsRotating());
    // The rotation handle is the first point, the centre, and the reference points are the same
    // storage as the points themselves.
    EXPECT_EQ(&e.getRotationHandle(), e.getPoints());
    EXPECT_EQ(e.getPoints(), e.getReferencePoints());
    EXPECT_EQ(e.getCentre(), ZENTPoint2(5, 6));

    // It never turns.
    e.rotateBy(2048);
    e.setIsRotating(true);
    EXPECT_FALSE(e.getIsRotating());
    // Value 4 is the corner's x. It still reads 8, so the call to rotateBy moved nothing.
    EXPECT_EQ(e.getValue(4), 8);
}

TEST_F(ZENTVQEllipseDefectPrimitive, StorageValuesAndTheirChecks)
{
    ::ZENTVQEllipseDefectPrimitive fresh;
    // Until allocatePoints has run there is no storage, and even a valid index throws.
    EXPECT_EQ(fresh.getPoints(), nullptr);
    EXPECT_ZENT_THROW(fresh.getValue(0), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(fresh.getSquaredDistance(ZENTPoint2(0, 0)), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    fresh.allocatePoints();
    for (std::uint32_t v = 0; v < 12; ++v) {
        EXPECT_EQ(fresh.getValue(v), 0) << v;
        EXPECT_EQ(fresh.getValueSettingIndex(v), 0) << v;
    }

    ::ZENTVQEllipseDefectPrimitive& e = ellipse(cell(5, 6, 1, 2), cell(8, 8, 3, 4), cell(20, 0, 5, 6));
    // Handle h starts at value 4h, with each integer part followed by its fraction in 256ths. The
    // corner (8, 8, 3, 4) thus reads 8, 3, 8, 4 from index 4 on.
    const std::int32_t expected[] = { 5, 1, 6, 2, 8, 3, 8, 4, 20, 5, 0, 6 };
    for (std::uint32_t v = 0; v < 12; ++v) {
        EXPECT_EQ(e.getValue(v), expected[v]) << v;
    }
    EXPECT_ZENT_THROW(e.setValue(12, 1), ZENTExceptionDefectPrimitiveInvalidValueIndex);
    EXPECT_ZENT_THROW(e.getValue(12), ZENTExceptionDefectPrimitiveInvalidValueIndex);
    EXPECT_ZENT_THROW(e.setValueSettingIndex(12, 1), ZENTExceptionDefectPrimitiveInvalidValueIndex);
    EXPECT_ZENT_THROW(e.getValueSettingIndex(12), ZENTExceptionDefectPrimitiveInvalidValueIndex);
    // Selecting takes a value index, 0 to 11, while the query takes a handle index, 0 to 2. Hence
    // 12 fails here with the value exception and 3 fails below with the point exception.
    EXPECT_ZENT_THROW(e.setIsHandleSelected(12, true), ZENTExceptionDefectPrimitiveInvalidValueIndex);
    EXPECT_ZENT_THROW(e.setHandlePoint(3, cell(0, 0)), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(e.getIsHandleSelected(3), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    // Index 7 is the corner's y fraction, and a fraction runs from 0 to 255.
    EXPECT_ZENT_THROW(e.setValue(7, 256), ZENTExceptionPoint2MInvalidDecimalPart);
    // A rejected call must leave no trace: the flag stays down and all twelve values are as
    // before.
    EXPECT_FALSE(e.takeChangedFlag());
    for (std::uint32_t v = 0; v < 12; ++v) {
        EXPECT_EQ(e.getValue(v), expected[v]) << v;
    }

    e.setValue(11, 200);
    e.setValueSettingIndex(11, 1111);
    EXPECT_TRUE(e.takeChangedFlag());
    EXPECT_EQ(e.getInfoAnchorPoint()->getFractionY(), 200);
    EXPECT_EQ(e.getValueSettingIndex(11), 1111);

    // The shift is 1 and 255/256 in x, and the fractions carry. For the centre 1 + 255 = 256 wraps
    // to 0 and adds one cell, so 5 becomes 5 + 1 + 1 = 7.
    e.moveBy(ZENTSize2M(1, 255, 0, 0, 8));
    EXPECT_EQ(e.getValue(0), 7);
    EXPECT_EQ(e.getValue(1), 0);
    EXPECT_EQ(e.getValue(4), 10);
    EXPECT_EQ(e.getValue(8), 22);

    // Value 5 belongs to handle 5 / 4 = 1, the corner.
    e.setIsHandleSelected(5, true);
    EXPECT_TRUE(e.getIsHandleSelected(1));
    EXPECT_TRUE(e.takeChangedFlag());
    // Value 6 belongs to the corner too, which is already selected, so nothing changes and the
    // flag stays down.
    e.setIsHandleSelected(6, true);
    EXPECT_FALSE(e.takeChangedFlag());
    e.setAreAllHandlesSelected(true);
    EXPECT_TRUE(e.getAreAllVerticesSelected());
    EXPECT_TRUE(e.takeChangedFlag());
}

TEST_F(ZENTVQEllipseDefectPrimitive, ANewEllipseHoldsTheFourCellsRoundItsCentre)
{
    // The centre sits where its label puts it, on the corner that cells
    // (4, 4) and (5, 5) share: a radius of one cell holds the four cells
    // round that corner, whose middles lie half a cell from it each way.
    ::ZENTVQEllipseDefectPrimitive& e = ellipse(cell(5, 5), cell(6, 6));
    // The box is wider than the filled cells: it starts at 5 - 1 = 4 and spans 2 x 1 + 2 = 4
    // cells, although just columns and rows 4 and 5 are inside.
    const ZENTRect2 box = e.getBoundingRect();
    EXPECT_EQ(box.getPoint(), ZENTPoint2(4, 4));
    EXPECT_EQ(box.getSize(), ZENTSize2(4, 4));
    int inside = 0;
    for (int y = 2; y < 9; ++y) {
        for (int x = 2; x < 9; ++x) {
            const bool expected = (x == 4 || x == 5) && (y == 4 || y == 5);
            EXPECT_EQ(e.getIsInside(ZENTPoint2(x, y)), expected) << x << "," << y;
            inside += expected ? 1 : 0;
        }
    }
    EXPECT_EQ(inside, 4);
    // Area type 0 counts the cells inside, giving 4; type 1 takes pi times the two radii, here pi
    // x 1 x 1.
    EXPECT_DOUBLE_EQ(e.getArea(), 4.0);
    ::ZENTVQDefectPrimitive::setAreaCalcType(1);
    EXPECT_DOUBLE_EQ(e.getArea(), M_PI);

    // The corner on the centre's row or column: nothing is inside.
    ::ZENTVQEllipseDefectPrimitive& flat = ellipse(cell(5, 5), cell(9, 5, 0, 200));
    ::ZENTVQDefectPrimitive::setAreaCalcType(0);
    // The corner lies 200/256 of a cell below the centre's row, yet this fraction gives the
    // ellipse no height.
    EXPECT_EQ(flat.countCellsInside(), 0);
    EXPECT_FALSE(flat.getIsInside(ZENTPoint2(5, 5)));
    ::ZENTVQEllipseDefectPrimitive& upright = ellipse(cell(5, 5), cell(5, 1));
    EXPECT_EQ(upright.countCellsInside(), 0);
}

TEST_F(ZENTVQEllipseDefectPrimitive, BoundingRectangleCountsTheFractions)
{
    // r = (-2.5, +1.5): the box runs from the floor of centre - |r| over
    // the integer part of 2|r| plus two cells.
    ::ZENTVQEllipseDefectPrimitive& e = ellipse(cell(10, 10), cell(7, 11, 128, 128));
    const ZENTRect2 box = e.getBoundingRect();
    EXPECT_EQ(box.getPoint(), ZENTPoint2(7, 8));
    EXPECT_EQ(box.getSize(), ZENTSize2(7, 5));
    ::ZENTVQEllipseDefectPrimitive& negative = ellipse(cell(-1, -1, 128, 0), cell(1, 0));
    // r = (+1.5, +1): from (-0.5 - 1.5, -1 - 1), 3 + 2 wide and 2 + 2 high.
    EXPECT_EQ(negative.getBoundingRect().getPoint(), ZENTPoint2(-2, -2));
    EXPECT_EQ(negative.getBoundingRect().getSize(), ZENTSize2(5, 4));
}

TEST_F(ZENTVQEllipseDefectPrimitive, NearestHandleIsTheCornerOrTheName)
{
    ::ZENTVQEllipseDefectPrimitive& e = ellipse(cell(0, 0), cell(4, 4), cell(4, 8));
    // The distance is squared, and x and y are the value indices of the handle found: 4 and 6 for
    // the corner, 8 and 10 for the name. From (5, 7) the name at (4, 8) is 1 + 1 = 2 away, the
    // corner 1 + 9 = 10.
    const struct {
        ZENTPoint2 cell;
        std::uint32_t distance;
        std::uint32_t x;
        std::uint32_t y;
    } cases[] = {
        { ZENTPoint2(4, 6), 4, 4, 6 }, // as far from the corner as from the name: the corner
        { ZENTPoint2(5, 7), 2, 8, 10 },
        { ZENTPoint2(0, 0), 32, 4, 6 }, // the centre is never offered
        { ZENTPoint2(0, 9), 17, 8, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.getX() << "," << c.cell.getY());
        std::uint32_t x = 99;
        std::uint32_t y = 99;
        EXPECT_EQ(e.findNearestHandle(c.cell, &x, &y), c.distance);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(ZENTVQEllipseDefectPrimitive, SquaredDistanceIncludesTheOutline)
{
    ::ZENTVQEllipseDefectPrimitive& e = ellipse(cell(0, 0), cell(4, 4));
    // The result is the smallest squared distance to the outline or any of the three handles. For
    // (0, -7) the outline wins with (7 - 4)^2 = 9; for (1, 0) the centre gives 1 against 9 from
    // the outline.
    const struct {
        ZENTPoint2 cell;
        std::uint32_t distance;
    } cases[] = {
        { ZENTPoint2(6, 0), 4 }, // rho 6, s 24, k 10923, d 2
        { ZENTPoint2(0, 0), 0 }, // the centre itself
        { ZENTPoint2(4, 0), 0 }, // on the outline
        { ZENTPoint2(0, -7), 9 }, { ZENTPoint2(1, 0), 1 }, // the centre is nearer than the outline
        { ZENTPoint2(5, 5), 2 }, // the corner
        { ZENTPoint2(99, 100), 1 }, // the name handle
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.getX() << "," << c.cell.getY());
        EXPECT_EQ(e.getSquaredDistance(c.cell), c.distance);
    }

    // Wide ellipses take the 30-bit branch; far cells saturate.
    ::ZENTVQEllipseDefectPrimitive& wide = ellipse(cell(0, 0), cell(1000, 1000), cell(0, 0));
    // The outline is 3000 - 1000 = 2000 cells away, nearer than the corner at 2000^2 + 1000^2 =
    // 5000000.
    EXPECT_EQ(wide.getSquaredDistance(ZENTPoint2(3000, 0)), 4000000u);
    EXPECT_EQ(wide.getSquaredDistance(ZENTPoint2(0, 900)), 10000u); // inside, 100 from the outline
    ::ZENTVQEllipseDefectPrimitive& far = ellipse(cell(0, 0), cell(3, 2), cell(0, 0));
    // 99997 squared is about 10^10, more than 32 bits hold, so the result stays at the largest
    // value instead of wrapping.
    EXPECT_EQ(far.getSquaredDistance(ZENTPoint2(100000, 0)), 0xFFFFFFFFu);
}

TEST_F(ZENTVQEllipseDefectPrimitive, OutlineCellsAndPerimeter)
{
    ::ZENTVQEllipseDefectPrimitive& e = ellipse(cell(10, 20, 200, 0), cell(13, 22, 200, 0));
    // The outline is appended to what the vector already holds. This cell marks the old content,
    // and the loop below starts at 1 to skip it.
    std::vector<ZENTPoint2> cells { ZENTPoint2(-1, -1) };
    e.getOutlineCells(cells);
    ASSERT_GT(cells.size(), 8u);
    EXPECT_EQ(cells.front(), ZENTPoint2(-1, -1)); // kept
    // Centre and corner share the fraction 200/256, so the radii are 3 and 2, and the outline is
    // laid round the integer cell (10, 20).
    for (const ZENTPoint2& axis : { ZENTPoint2(13, 20), ZENTPoint2(7, 20), ZENTPoint2(10, 22), ZENTPoint2(10, 18) }) {
        EXPECT_NE(std::find(cells.begin(), cells.end(), axis), cells.end()) << axis.getX() << "," << axis.getY();
    }
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const double u = (cells[i].getX() - 10) / 3.0;
        const double v = (cells[i].getY() - 20) / 2.0;
        // Cells lie on a grid and meet the ellipse equation just roughly, which the tolerance of
        // 0.5 allows for.
        EXPECT_NEAR(u * u + v * v, 1.0, 0.5) << cells[i].getX() << "," << cells[i].getY();
    }
    // 4 (3 (3 + 2) - sqrt(11 x 9)), truncated.
    EXPECT_EQ(e.getPerimeterInCells(), 20);
    EXPECT_EQ(ellipse(cell(0, 0), cell(-5, -5)).getPerimeterInCells(), 40);
}

TEST_F(ZENTVQEllipseDefectPrimitive, RadiiWithAndWithoutSnap)
{
    // The corner at (+2.5, -1.5) cells from the centre: integer parts 2 and -2.
    ::ZENTVQEllipseDefectPrimitive& e = ellipse(cell(10, 10), cell(12, 8, 128, 128));
    e.setName(ZENTString(u"E"));
    ::ZENTVQDefectPrimitive::setAreaCalcType(1);
    ::ZENTVQDefectPrimitive::setIsSnapped(false);
    // Without snapping the fractions count: width 2 x 2.5, height 2 x 1.5, area pi x 2.5 x 1.5 =
    // 11.78.
    EXPECT_EQ(e.getInfoText(0),
        ZENTString(u"Note: E\nCentre: 10.00, 10.00mm.\nWidth: 5.00mm. Height: 3.00mm.\nArea: 11.78sq.mm."));
    ::ZENTVQDefectPrimitive::setIsSnapped(true);
    // Snapping subtracts integer parts, 8 - 10 = -2, rather than shortening -1.5 to -1. The height
    // therefore grows from 3 to 4, and the area becomes pi x 2 x 2 = 12.57.
    EXPECT_EQ(e.getInfoText(0),
        ZENTString(u"Note: E\nCentre: 10.00, 10.00mm.\nWidth: 4.00mm. Height: 4.00mm.\nArea: 12.57sq.mm."));
    EXPECT_EQ(e.getInfoText(1), ZENTString(u"Centre: 10.00, 10.00mm.\n"));
    EXPECT_EQ(e.getInfoText(-1), ZENTString(u"Centre: 10.00, 10.00mm.\n"));
    EXPECT_EQ(e.getInfoText(2), ZENTString(u""));

    // Decimals 2 and 3: the area with (2 + 3) / 2.
    e.setPitch(0.5, 0.05);
    // Snapping is still on, so the radii are 2 x 0.5 = 1.0 and 2 x 0.05 = 0.1. The mean of the
    // decimals, 5 / 2, is cut to 2, and 0.314 prints as 0.31.
    EXPECT_EQ(e.getMeasurementText(), ZENTString(u"Area: 0.31sq.mm."));
    EXPECT_NEAR(e.getGeometricArea(), M_PI * 1.0 * 0.1, 1e-12);
}

TEST_F(ZENTVQEllipseDefectPrimitive, TheOutlineIsDrawnThroughTheCorner)
{
    useNonVerboseLevel(0);
    ::ZENTVQEllipseDefectPrimitive& e = ellipse(cell(10, 7), cell(14, 9), cell(18, 13));
    ::ZENTVQDefectPrimitive::setIsVerbose(false);
    render(e, tenPixelsACell());
    // Radii 40 and 20 pixels around (100, 70).
    EXPECT_EQ(canvas().at(140, 70), normalColour);
    EXPECT_EQ(canvas().at(60, 70), normalColour);
    EXPECT_EQ(canvas().at(100, 50), normalColour);
    EXPECT_EQ(canvas().at(100, 90), normalColour);
    // The centre stays dark: the ellipse is not filled and its centre gets no mark.
    EXPECT_EQ(canvas().at(100, 70), black);
    // The outline's top is at y = 70 - 20 = 50, so the strip above it must stay empty.
    EXPECT_EQ(countLit(0, 0, 200, 45), 0);

    e.setAreAllHandlesSelected(true);
    // The canvas is cleared so that the pixel read next can come from the second drawing alone.
    m_canvas->clear(black);
    render(e, tenPixelsACell());
    EXPECT_EQ(canvas().at(60, 70), selectedColour);
}

} // namespace ellipseshapetest
