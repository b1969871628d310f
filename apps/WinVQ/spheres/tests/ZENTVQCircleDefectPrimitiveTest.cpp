// The circle: the corner kept on the diagonal in length units while it is
// dragged, restored values taken as stored, and the diameter text.
#include "ZENTVQDefectPrimitiveTestSupport.h"

#include "ZENTVQCircleDefectPrimitive.h"

using WinVQShapeTest::cell;
using WinVQShapeTest::samePoint;

namespace circleshapetest {

class ZENTVQCircleDefectPrimitive : public DefectShapeFixture {
protected:
    void SetUp() override
    {
        DefectShapeFixture::SetUp();
        setINI("EnglishEvaluationDialogText", "Centre", "Centre");
        setINI("EnglishEvaluationDialogText", "Diameter", "Diameter");
        m_circle = std::make_unique<::ZENTVQCircleDefectPrimitive>();
        m_circle->allocatePoints();
        m_circle->setHandlePoint(0, cell(10, 10));
        m_circle->setHandlePoint(1, cell(11, 11));
        m_circle->setHandlePoint(2, cell(30, 30));
        m_circle->setUnitName(ZENTString(u"mm"));
        m_circle->takeChangedFlag();
    }

    void TearDown() override
    {
        m_circle.reset();
        ::ZENTVQDefectPrimitive::setAreaCalcType(0);
        DefectShapeFixture::TearDown();
    }

    const ZENTPoint2M& corner() { return m_circle->getPoints()[1]; }

    std::unique_ptr<::ZENTVQCircleDefectPrimitive> m_circle;
};

TEST_F(ZENTVQCircleDefectPrimitive, TheCornerStaysOnTheDiagonal)
{
    ::ZENTVQCircleDefectPrimitive& c = *m_circle;
    EXPECT_EQ(c.getKind(), 2u);
    const struct {
        double xPitch;
        double yPitch;
        ZENTPoint2M drop;
        ZENTPoint2M corner;
    } cases[] = {
        // 5 mm left and 3 mm up: the larger signed length is -3, so R = 3 mm.
        { 1.0, 1.0, cell(5, 7), cell(13, 13) },
        // 5 mm right and 3 mm up: R = 5 mm.
        { 1.0, 1.0, cell(15, 7), cell(15, 15) },
        { 1.0, 1.0, cell(12, 14), cell(14, 14) },
        // R = 5 mm is 10 cells of 0.5 and 20 cells of 0.25.
        { 0.5, 0.25, cell(20, 10), cell(20, 30) },
        // R = 0.4 mm: 1 cell of 0.4 and 1.6 cells of 0.25.
        { 0.4, 0.25, cell(11, 10), cell(11, 11, 0, 153) },
        // The dropped fractions count: R = 0.2 mm.
        { 0.4, 0.25, cell(10, 10, 128, 0), cell(10, 10, 128, 204) },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.xPitch << " " << k.drop.getX() << "," << k.drop.getY());
        c.setPitch(k.xPitch, k.yPitch);
        c.setHandlePoint(1, k.drop);
        EXPECT_TRUE(c.takeChangedFlag());
        EXPECT_TRUE(samePoint(corner(), k.corner)) << corner().getX() << "+" << corner().getFractionX() << ","
                                                   << corner().getY() << "+" << corner().getFractionY();
    }
}

TEST_F(ZENTVQCircleDefectPrimitive, OtherHandlesAndRestoredValuesAreTakenAsGiven)
{
    ::ZENTVQCircleDefectPrimitive& c = *m_circle;
    c.setHandlePoint(0, cell(4, 5, 1, 2));
    c.setHandlePoint(2, cell(7, 1));
    EXPECT_TRUE(samePoint(c.getPoints()[0], cell(4, 5, 1, 2)));
    EXPECT_TRUE(samePoint(c.getPoints()[2], cell(7, 1)));
    EXPECT_TRUE(samePoint(corner(), cell(11, 11)));
    c.setValue(4, 2);
    c.setValue(6, 30);
    EXPECT_TRUE(samePoint(corner(), cell(2, 30)));
    EXPECT_ZENT_THROW(c.setHandlePoint(3, cell(0, 0)), ZENTExceptionDefectPrimitiveInvalidPointIndex);
}

TEST_F(ZENTVQCircleDefectPrimitive, InfoTextGivesTheDiameter)
{
    ::ZENTVQCircleDefectPrimitive& c = *m_circle;
    c.setHandlePoint(1, cell(13, 13));
    c.setName(ZENTString(u"C"));
    ::ZENTVQDefectPrimitive::setAreaCalcType(1);
    const ZENTString centre(u"Centre: 10.00, 10.00mm.\n");
    EXPECT_EQ(
        c.getInfoText(0), ZENTString(u"Note: C\n") + centre + ZENTString(u"Area: 28.27sq.mm.\nDiameter: 6.00mm."));
    EXPECT_EQ(c.getInfoText(3), centre);
    EXPECT_EQ(c.getInfoText(4), ZENTString(u""));

    // Restored as an ellipse: the diameter is the geometric mean.
    c.setValue(4, 18);
    c.updateArea();
    EXPECT_EQ(
        c.getInfoText(0), ZENTString(u"Note: C\n") + centre + ZENTString(u"Area: 75.40sq.mm.\nDiameter: 9.80mm."));
}

} // namespace circleshapetest
