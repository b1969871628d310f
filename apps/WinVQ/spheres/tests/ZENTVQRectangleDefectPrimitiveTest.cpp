// The rectangle: corners kept rectangular while dragged, also rotated; its
// sides, area and centre with the snap flag; the info text parts and the
// dimensions that defect detection reads.
#include "ZENTVQDefectPrimitiveTestSupport.h"

#include "ZENTVQRectangleDefectPrimitive.h"

using WinVQShapeTest::cell;
using WinVQShapeTest::samePoint;
using WinVQShapeTest::xOf;
using WinVQShapeTest::yOf;

namespace rectangleshapetest {

bool sameX(const ZENTPoint2M& a, const ZENTPoint2M& b)
{
    return a.getX() == b.getX() && a.getFractionX() == b.getFractionX();
}

bool sameY(const ZENTPoint2M& a, const ZENTPoint2M& b)
{
    return a.getY() == b.getY() && a.getFractionY() == b.getFractionY();
}

class ZENTVQRectangleDefectPrimitive : public DefectShapeFixture {
protected:
    void SetUp() override
    {
        DefectShapeFixture::SetUp();
        setINI("EnglishEvaluationDialogText", "Centre", "Centre");
        setINI("EnglishEvaluationDialogText", "Width", "Width");
        setINI("EnglishEvaluationDialogText", "Height", "Height");
    }

    void TearDown() override
    {
        m_rectangle.reset();
        ::ZENTVQDefectPrimitive::setIsSnapped(true);
        ::ZENTVQDefectPrimitive::setAreaCalcType(0);
        ::ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(0, 0));
        DefectShapeFixture::TearDown();
    }

    // Corners 0 and 2 placed; 1 and 3 follow.
    ::ZENTVQRectangleDefectPrimitive& rectangle(const ZENTPoint2M& corner0, const ZENTPoint2M& corner2)
    {
        m_rectangle = std::make_unique<::ZENTVQRectangleDefectPrimitive>();
        m_rectangle->allocatePoints();
        m_rectangle->setHandlePoint(0, corner0);
        m_rectangle->setHandlePoint(2, corner2);
        m_rectangle->setHandlePoint(4, cell(corner0.getX() + 1, corner0.getY() - 2));
        m_rectangle->setUnitName(ZENTString(u"mm"));
        m_rectangle->takeChangedFlag();
        return *m_rectangle;
    }

    static void expectRectangular(const ZENTPoint2M* r)
    {
        EXPECT_TRUE(sameY(r[0], r[1]));
        EXPECT_TRUE(sameX(r[1], r[2]));
        EXPECT_TRUE(sameY(r[2], r[3]));
        EXPECT_TRUE(sameX(r[3], r[0]));
    }

    std::unique_ptr<::ZENTVQRectangleDefectPrimitive> m_rectangle;
};

TEST_F(ZENTVQRectangleDefectPrimitive, CountsAndConstants)
{
    ::ZENTVQRectangleDefectPrimitive& r = rectangle(cell(2, 3), cell(8, 7));
    EXPECT_EQ(r.getNumberOfVertices(), 4u);
    EXPECT_EQ(r.getNumberOfHandles(), 5u);
    EXPECT_EQ(r.getNumberOfValues(), 20u);
    EXPECT_EQ(r.getNumberOfEdges(), 4u);
    EXPECT_EQ(r.getInfoAnchorIndex(), 4u);
    EXPECT_EQ(r.getKind(), 1u);
    EXPECT_EQ(r.getPerimeterInCells(), 20);
    EXPECT_EQ(r.getCentre(), ZENTPoint2(5, 5));
    const std::int32_t corners[] = { 2, 3, 8, 3, 8, 7, 2, 7 };
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.getValue(4 * i), corners[2 * i]) << i;
        EXPECT_EQ(r.getValue(4 * i + 2), corners[2 * i + 1]) << i;
    }
}

TEST_F(ZENTVQRectangleDefectPrimitive, SizeAreaAndCentreTexts)
{
    ::ZENTVQRectangleDefectPrimitive& r = rectangle(cell(2, 3), cell(8, 7));
    r.setPitch(0.5, 0.5);
    r.setName(ZENTString(u"Box 1"));
    EXPECT_DOUBLE_EQ(r.getWidth(), 3.0);
    EXPECT_DOUBLE_EQ(r.getHeight(), 2.0);
    EXPECT_DOUBLE_EQ(r.getGeometricArea(), 6.0);

    const ZENTString centre(u"Centre: 2.50, 2.50mm\n");
    const ZENTString size(u"Width: 3.00. Height: 2.00mm\n");
    ::ZENTVQDefectPrimitive::setAreaCalcType(1);
    EXPECT_EQ(r.getMeasurementText(), ZENTString(u"Area: 6.00sq.mm."));
    EXPECT_EQ(r.getInfoText(0), ZENTString(u"Note: Box 1\n") + centre + size + ZENTString(u"Area: 6.00sq.mm."));
    EXPECT_EQ(r.getInfoText(1), centre);
    EXPECT_EQ(r.getInfoText(-1), centre);
    EXPECT_EQ(r.getInfoText(2), ZENTString(u""));

    // Counting cells: the 6 x 4 cells whose centres are inside, a quarter
    // square millimetre each.
    ::ZENTVQDefectPrimitive::setAreaCalcType(0);
    EXPECT_EQ(r.getMeasurementText(), ZENTString(u"Area: 6.00sq.mm."));
    EXPECT_EQ(r.countCellsInside(), 24);

    // The centre is shown relative to the origin offset; the area uses
    // (x decimals + y decimals) / 2 decimals.
    ::ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(2, 0));
    r.setPitch(0.5, 0.05);
    EXPECT_EQ(r.getInfoText(1), ZENTString(u"Centre: 1.50, 0.250mm\n"));
    EXPECT_EQ(r.getMeasurementText(), ZENTString(u"Area: 0.60sq.mm."));
}

TEST_F(ZENTVQRectangleDefectPrimitive, DraggingACornerKeepsTheOppositeOne)
{
    ::ZENTVQRectangleDefectPrimitive& r = rectangle(cell(2, 3), cell(8, 7));
    r.setHandlePoint(2, cell(10, 9));
    EXPECT_TRUE(r.takeChangedFlag());
    const ZENTPoint2M expected[] = { cell(2, 3), cell(10, 3), cell(10, 9), cell(2, 9) };
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(samePoint(r.getPoints()[i], expected[i])) << i;
        EXPECT_TRUE(samePoint(r.getReferencePoints()[i], expected[i])) << i;
    }

    // An odd corner: corner 0 takes its y, corner 2 its x; fractions too.
    r.setHandlePoint(1, cell(12, 1, 64, 32));
    const ZENTPoint2M odd[] = { cell(2, 1, 0, 32), cell(12, 1, 64, 32), cell(12, 9, 64, 0), cell(2, 9) };
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(samePoint(r.getReferencePoints()[i], odd[i])) << i;
    }

    // The name anchor moves alone.
    r.setHandlePoint(4, cell(20, 20));
    EXPECT_TRUE(samePoint(r.getPoints()[4], cell(20, 20)));
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(samePoint(r.getPoints()[i], odd[i])) << i;
    }
    EXPECT_ZENT_THROW(r.setHandlePoint(5, cell(0, 0)), ZENTExceptionDefectPrimitiveInvalidPointIndex);
}

TEST_F(ZENTVQRectangleDefectPrimitive, DraggingACornerOfARotatedRectangle)
{
    ::ZENTVQRectangleDefectPrimitive& r = rectangle(cell(2, 3), cell(8, 7));
    r.rotateBy(2048);
    const ZENTPoint2M shownCorner0 = r.getPoints()[0];
    const ZENTPoint2M referenceCorner0 = r.getReferencePoints()[0];
    const ZENTPoint2M anchor = r.getPoints()[4];

    for (const ZENTPoint2M& target : { cell(10, 9), cell(11, 9, 128, 0) }) {
        r.setHandlePoint(2, target);
        // Corner 2 is shown where it was dropped, corner 0 stays on the
        // screen, and the reference corners stay a rectangle.
        EXPECT_NEAR(xOf(r.getPoints()[2]), xOf(target), 2.0 / 256);
        EXPECT_NEAR(yOf(r.getPoints()[2]), yOf(target), 2.0 / 256);
        EXPECT_TRUE(samePoint(r.getPoints()[0], shownCorner0));
        EXPECT_TRUE(samePoint(r.getReferencePoints()[0], referenceCorner0));
        expectRectangular(r.getReferencePoints());
        EXPECT_TRUE(samePoint(r.getPoints()[4], anchor));
    }
    // The sides are the reference corners': the drop at (11.5, 9) seen a
    // quarter turn back about (5, 5) is (9, -1.5), so the rectangle from
    // (2, 3) is 7 wide and 4.5 high, whatever the screen shows.
    ::ZENTVQDefectPrimitive::setIsSnapped(false);
    EXPECT_NEAR(r.getWidth(), 7.0, 2.0 / 256);
    EXPECT_NEAR(r.getHeight(), 4.5, 2.0 / 256);

    // The displayed corners stay perpendicular.
    const ZENTPoint2M* p = r.getPoints();
    const double ax = xOf(p[1]) - xOf(p[0]), ay = yOf(p[1]) - yOf(p[0]);
    const double bx = xOf(p[3]) - xOf(p[0]), by = yOf(p[3]) - yOf(p[0]);
    EXPECT_NEAR(ax * bx + ay * by, 0.0, 0.2);

    // The name anchor of a rotated rectangle moves on the screen only.
    const ZENTPoint2M referenceAnchor = r.getReferencePoints()[4];
    r.setHandlePoint(4, cell(0, 0));
    EXPECT_TRUE(samePoint(r.getPoints()[4], cell(0, 0)));
    EXPECT_TRUE(samePoint(r.getReferencePoints()[4], referenceAnchor));
}

TEST_F(ZENTVQRectangleDefectPrimitive, PropagateCornerInEitherSet)
{
    ::ZENTVQRectangleDefectPrimitive& r = rectangle(cell(2, 3), cell(8, 7));
    r.setValue(13, 99); // corner 3's x fraction, both sets while unrotated
    r.propagateCorner(3, true);
    EXPECT_EQ(r.getReferencePoints()[0].getFractionX(), 99);
    EXPECT_EQ(r.getPoints()[0].getFractionX(), 0);
    r.propagateCorner(3, false);
    EXPECT_EQ(r.getPoints()[0].getFractionX(), 99);
    EXPECT_EQ(r.getPoints()[2].getY(), 7);

    const std::vector<ZENTPoint2M> before(r.getPoints(), r.getPoints() + 5);
    r.setValue(16, 40);
    r.propagateCorner(4, false);
    r.propagateCorner(7, true);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(samePoint(r.getPoints()[i], before[i])) << i;
    }
}

TEST_F(ZENTVQRectangleDefectPrimitive, SnapDropsTheCornerFractions)
{
    ::ZENTVQRectangleDefectPrimitive& r = rectangle(cell(2, 3, 128, 64), cell(8, 7));
    r.setPitch(0.5, 0.5);
    ::ZENTVQDefectPrimitive::setAreaCalcType(1);
    ::ZENTVQDefectPrimitive::setIsSnapped(false);
    EXPECT_DOUBLE_EQ(r.getWidth(), 2.75);
    EXPECT_DOUBLE_EQ(r.getHeight(), 1.875);
    EXPECT_DOUBLE_EQ(r.getArea(), 2.75 * 1.875);

    ::ZENTVQDefectPrimitive::setIsSnapped(true);
    for (const std::int32_t fraction : { 0, 1, 200, 255 }) {
        r.setValue(1, fraction);
        r.setValue(11, fraction);
        r.updateArea();
        EXPECT_DOUBLE_EQ(r.getWidth(), 3.0);
        EXPECT_DOUBLE_EQ(r.getHeight(), 2.0);
        EXPECT_DOUBLE_EQ(r.getArea(), 6.0);
    }
}

TEST_F(ZENTVQRectangleDefectPrimitive, DimensionsPutTheLongerSideFirst)
{
    const struct {
        ZENTPoint2M corner2;
        double longer;
        double shorter;
        double centreX;
        double centreY;
    } cases[] = {
        { cell(3, 5), 5.0, 3.0, 1.5, 2.5 },
        { cell(5, 3), 5.0, 3.0, 2.5, 1.5 },
        { cell(4, 4), 4.0, 4.0, 2.0, 2.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.corner2.getX() << " x " << c.corner2.getY());
        ::ZENTVQRectangleDefectPrimitive& r = rectangle(cell(0, 0), c.corner2);
        double d[::ZENTVQRectangleDefectPrimitive::numberOfDimensions] = {};
        r.getDimensions(d);
        EXPECT_DOUBLE_EQ(d[0], c.longer);
        EXPECT_DOUBLE_EQ(d[1], c.shorter);
        EXPECT_DOUBLE_EQ(d[2], c.longer * c.shorter);
        EXPECT_DOUBLE_EQ(d[3], c.centreX);
        EXPECT_DOUBLE_EQ(d[4], c.centreY);
    }

    // In length units, with the fractions unless snapped; the centre is the
    // middle of the displayed corners where their labels put them, the
    // origin offset taken off as there.
    ::ZENTVQRectangleDefectPrimitive& r = rectangle(cell(10, 20), cell(14, 22, 128, 0));
    r.setPitch(0.5, 2.0);
    ::ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(3, 3));
    ::ZENTVQDefectPrimitive::setIsSnapped(false);
    double d[5] = {};
    r.getDimensions(d);
    EXPECT_DOUBLE_EQ(d[0], 4.0); // height 2 cells of 2.0
    EXPECT_DOUBLE_EQ(d[1], 2.25); // width 4.5 cells of 0.5
    EXPECT_DOUBLE_EQ(d[2], 9.0);
    EXPECT_DOUBLE_EQ(d[3], (7 + 11.5) / 2 * 0.5);
    EXPECT_DOUBLE_EQ(d[4], (17 + 19) / 2 * 2.0);
}

} // namespace rectangleshapetest
