// The point shape: its handles and values, hit testing, cells and texts.
#include "ZENTVQDefectPrimitiveTestSupport.h"

#include "ZENTVQPointDefectPrimitive.h"

using WinVQShapeTest::cell;

namespace pointshapetest {

// Checks a point shape with two handles: the vertex, handle 0, and the name handle, handle 1.
// SetUp places both with a known position and clears the changed flag, so a test sees just the
// changes it makes itself. Values are addressed by a flat index of four per handle, while some
// calls take a handle index instead, and the tests pin down which is which. Refused input must
// leave values, selection and changed flag as they were.
class ZENTVQPointDefectPrimitive : public DefectShapeFixture {
protected:
    void SetUp() override
    {
        DefectShapeFixture::SetUp();
        m_point = std::make_unique<::ZENTVQPointDefectPrimitive>();
        m_point->allocatePoints();
        m_point->setHandlePoint(0, cell(10, 20, 64, 192));
        m_point->setHandlePoint(1, cell(14, 20));
        // Placing the handles raises the changed flag; it is taken here so that tests start with
        // it down.
        m_point->takeChangedFlag();
    }
    void TearDown() override
    {
        m_point.reset();
        DefectShapeFixture::TearDown();
    }

    std::unique_ptr<::ZENTVQPointDefectPrimitive> m_point;
};

TEST_F(ZENTVQPointDefectPrimitive, CountsAndConstants)
{
    ::ZENTVQPointDefectPrimitive& p = *m_point;
    EXPECT_EQ(p.getNumberOfVertices(), 1u);
    EXPECT_EQ(p.getNumberOfHandles(), 2u);
    // Two handles with x, x fraction, y and y fraction: 2 x 4 = 8.
    EXPECT_EQ(p.getNumberOfValues(), 8u);
    EXPECT_EQ(p.getNumberOfEdges(), 0u);
    EXPECT_EQ(p.getInfoAnchorIndex(), 1u);
    // The anchor is a pointer into the handle array itself, one past the vertex.
    EXPECT_EQ(p.getInfoAnchorPoint(), p.getPoints() + 1);
    EXPECT_EQ(p.getKind(), 4u);
    EXPECT_EQ(p.getRotationAngle(), 0);
    EXPECT_EQ(p.getGeometricArea(), 0.0);
    EXPECT_EQ(p.getPerimeterInCells(), 1);
    // The displayed and the reference points are one array here, which works because a point does
    // not turn. The polygon keeps two.
    EXPECT_EQ(p.getPoints(), p.getReferencePoints());
    EXPECT_EQ(&p.getRotationHandle(), p.getPoints());
    // The centre is the vertex's cell; its fractions of 64 and 192 are dropped.
    EXPECT_EQ(p.getCentre(), ZENTPoint2(10, 20));
    EXPECT_TRUE(p.getHasDistinctVertices());
    EXPECT_EQ(p.getBoundingRect().getSize(), ZENTSize2(1, 1));

    // It never turns.
    p.rotateBy(2048);
    p.setRotationHandle(cell(0, 0));
    // Neither a rotation nor a new rotation handle may move the vertex, although the rotation
    // handle is the vertex itself. The rotating flag is plain state and can still be set.
    EXPECT_EQ(p.getValue(0), 10);
    EXPECT_FALSE(p.getIsRotating());
    p.setIsRotating(true);
    EXPECT_TRUE(p.getIsRotating());
}

TEST_F(ZENTVQPointDefectPrimitive, ArraysAreAbsentUntilAllocated)
{
    ::ZENTVQPointDefectPrimitive fresh;
    EXPECT_EQ(fresh.getPoints(), nullptr);
    // Before allocatePoints there is no array to index, so even index 0 is refused.
    EXPECT_ZENT_THROW(fresh.getValue(0), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(fresh.setHandlePoint(0, cell(1, 1)), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    fresh.allocatePoints();
    for (std::uint32_t v = 0; v < 8; ++v) {
        EXPECT_EQ(fresh.getValue(v), 0) << v;
        EXPECT_EQ(fresh.getValueSettingIndex(v), 0) << v;
    }
    EXPECT_FALSE(fresh.getIsHandleSelected(0));
    EXPECT_FALSE(fresh.getIsHandleSelected(1));
    // Eight fraction bits make 256 steps a cell, hence the fraction range 0 to 255.
    EXPECT_EQ(fresh.getPoints()[1].getNumberOfFractionBits(), 8);
    fresh.freePoints();
    EXPECT_EQ(fresh.getPoints(), nullptr);
}

TEST_F(ZENTVQPointDefectPrimitive, ValuesAddressHandleComponents)
{
    ::ZENTVQPointDefectPrimitive& p = *m_point;
    // Index v means handle v / 4 and component v % 4. Index 3, for example, is handle 0's y
    // fraction, 192, and 4 is handle 1's x, 14.
    const std::int32_t expected[] = { 10, 64, 20, 192, 14, 0, 20, 0 };
    for (std::uint32_t v = 0; v < 8; ++v) {
        EXPECT_EQ(p.getValue(v), expected[v]) << v;
    }
    // Whole parts may be negative. The fraction is stored beside them unsigned and does not change
    // the whole part.
    p.setValue(4, -3);
    p.setValue(5, 255);
    p.setValue(6, 40);
    p.setValue(7, 1);
    EXPECT_TRUE(p.takeChangedFlag());
    EXPECT_EQ(p.getPoints()[1].getX(), -3);
    EXPECT_EQ(p.getPoints()[1].getFractionX(), 255);
    EXPECT_EQ(p.getPoints()[1].getY(), 40);
    EXPECT_EQ(p.getPoints()[1].getFractionY(), 1);

    p.setValueSettingIndex(7, 3789);
    EXPECT_EQ(p.getValueSettingIndex(7), 3789);
}

TEST_F(ZENTVQPointDefectPrimitive, BadIndicesAndFractionsChangeNothing)
{
    ::ZENTVQPointDefectPrimitive& p = *m_point;
    // Eight values end at index 7, so 8 is the first to be refused.
    EXPECT_ZENT_THROW(p.setValue(8, 1), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(p.getValue(8), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(p.setValueSettingIndex(8, 1), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(p.getValueSettingIndex(8), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    // Setting a selection takes a value index, so 8 is the first bad one. Reading it takes a
    // handle index, where 2 is already too high.
    EXPECT_ZENT_THROW(p.setIsHandleSelected(8, true), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(p.setHandlePoint(2, cell(0, 0)), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    EXPECT_ZENT_THROW(p.getIsHandleSelected(2), ZENTExceptionDefectPrimitiveInvalidPointIndex);
    // 256 would be a whole cell and -1 a borrow; neither is carried into the whole part, both are
    // refused.
    EXPECT_ZENT_THROW(p.setValue(1, 256), ZENTExceptionPoint2MInvalidDecimalPart);
    EXPECT_ZENT_THROW(p.setValue(7, -1), ZENTExceptionPoint2MInvalidDecimalPart);
    // The checks come before the write, so a refused call does not even raise the changed flag.
    EXPECT_FALSE(p.takeChangedFlag());
    const std::int32_t expected[] = { 10, 64, 20, 192, 14, 0, 20, 0 };
    for (std::uint32_t v = 0; v < 8; ++v) {
        EXPECT_EQ(p.getValue(v), expected[v]) << v;
    }
    EXPECT_FALSE(p.getIsHandleSelected(0));
    EXPECT_FALSE(p.getIsHandleSelected(1));
}

TEST_F(ZENTVQPointDefectPrimitive, SelectionMarksChangesOnlyWhenAFlagChanges)
{
    ::ZENTVQPointDefectPrimitive& p = *m_point;
    p.setIsHandleSelected(5, true); // value index 5: the name handle
    EXPECT_TRUE(p.getIsHandleSelected(1));
    EXPECT_FALSE(p.getIsHandleSelected(0));
    EXPECT_TRUE(p.takeChangedFlag());
    // Index 4 belongs to the same handle as 5, which is selected already, so nothing changes.
    p.setIsHandleSelected(4, true);
    EXPECT_FALSE(p.takeChangedFlag());
    // The name handle is no vertex, and the one vertex is still unselected.
    EXPECT_FALSE(p.getAreAllVerticesSelected());

    p.setAreAllHandlesSelected(true);
    EXPECT_TRUE(p.takeChangedFlag());
    EXPECT_TRUE(p.getAreAllVerticesSelected());
    p.setAreAllHandlesSelected(true);
    EXPECT_FALSE(p.takeChangedFlag());
    p.setAreAllHandlesSelected(false);
    EXPECT_TRUE(p.takeChangedFlag());
    EXPECT_FALSE(p.getIsHandleSelected(1));
}

TEST_F(ZENTVQPointDefectPrimitive, MoveByCarriesBothHandles)
{
    ::ZENTVQPointDefectPrimitive& p = *m_point;
    // The step is 1 + 192/256 = 1.75 in x and -1 + 128/256 = -0.5 in y. The name handle goes from
    // (14, 20) to (15.75, 19.5), held as 19 and 128: a negative step borrows from the whole part
    // so that the fraction stays positive.
    p.moveBy(ZENTSize2M(1, 192, -1, 128, 8));
    EXPECT_TRUE(p.takeChangedFlag());
    EXPECT_EQ(p.getValue(0), 12); // 10 + 64/256 + 1 + 192/256 = 12
    EXPECT_EQ(p.getValue(1), 0);
    EXPECT_EQ(p.getValue(2), 20); // 20 + 192/256 - 1 + 128/256 = 20 + 64/256
    EXPECT_EQ(p.getValue(3), 64);
    EXPECT_EQ(p.getValue(4), 15);
    EXPECT_EQ(p.getValue(5), 192);
    EXPECT_EQ(p.getValue(6), 19);
    EXPECT_EQ(p.getValue(7), 128);
}

TEST_F(ZENTVQPointDefectPrimitive, NearestHandleTiesGoToTheVertex)
{
    ::ZENTVQPointDefectPrimitive& p = *m_point;
    // Distances are squared and taken between whole cells. For (13, 21) the name handle is 1 + 1 =
    // 2 away and the vertex 9 + 1 = 10. x and y are the value indices of the nearest handle, so 4
    // and 6 mean handle 1.
    const struct {
        ZENTPoint2 cell;
        std::uint32_t distance;
        std::uint32_t x;
        std::uint32_t y;
    } cases[] = {
        { ZENTPoint2(12, 20), 4, 0, 2 }, // equally far from (10, 20) and (14, 20)
        { ZENTPoint2(13, 21), 2, 4, 6 },
        { ZENTPoint2(10, 17), 9, 0, 2 },
        { ZENTPoint2(14, 20), 0, 4, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.getX() << "," << c.cell.getY());
        // No handle has index 99, so an output left unwritten shows.
        std::uint32_t x = 99;
        std::uint32_t y = 99;
        EXPECT_EQ(p.findNearestHandle(c.cell, &x, &y), c.distance);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(p.getSquaredDistance(c.cell), c.distance);
        // A caller who needs just one of the indices may pass null for the x output.
        EXPECT_EQ(p.findNearestHandle(c.cell, nullptr, &y), c.distance);
    }
    // Far cells do not wrap round 32 bits.
    p.setHandlePoint(1, cell(2000000000, 0));
    // The nearer handle, the vertex, is 2000000010 cells off in x. The square is about 4 x 10^18,
    // far beyond 32 bits, so the result stops at the largest value instead of wrapping to a small
    // one that would look near.
    EXPECT_EQ(p.getSquaredDistance(ZENTPoint2(-2000000000, 0)), 0xFFFFFFFFu);
}

TEST_F(ZENTVQPointDefectPrimitive, InsideIsTheVertexCellAndOutlineAppends)
{
    ::ZENTVQPointDefectPrimitive& p = *m_point;
    // The vertex lies at (10.25, 20.75) and is still inside cell (10, 20), not the next row.
    EXPECT_TRUE(p.getIsInside(ZENTPoint2(10, 20)));
    EXPECT_FALSE(p.getIsInside(ZENTPoint2(11, 20)));
    EXPECT_FALSE(p.getIsInside(ZENTPoint2(10, 21)));
    EXPECT_FALSE(p.getIsInside(ZENTPoint2(14, 20))); // the name handle's cell

    std::vector<ZENTPoint2> cells { ZENTPoint2(1, 2), ZENTPoint2(3, 4) };
    p.getOutlineCells(cells);
    // The outline adds its one cell behind the two already there. The check is fatal because
    // cells[2] is read next.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], ZENTPoint2(1, 2));
    EXPECT_EQ(cells[2], ZENTPoint2(10, 20));
}

TEST_F(ZENTVQPointDefectPrimitive, AreaIsOneCellOrNothing)
{
    ::ZENTVQPointDefectPrimitive& p = *m_point;
    p.setPitch(0.5, 0.25);
    ::ZENTVQDefectPrimitive::setAreaCalcType(0);
    p.updateArea();
    // One cell of 0.5 x 0.25 = 0.125 when cells are counted. Geometrically a point has no area,
    // and switching the mode is enough to get 0.
    EXPECT_DOUBLE_EQ(p.getArea(), 0.125);
    ::ZENTVQDefectPrimitive::setAreaCalcType(1);
    EXPECT_DOUBLE_EQ(p.getArea(), 0.0);
}

TEST_F(ZENTVQPointDefectPrimitive, InfoTextPartsAndTheEmptyMeasurement)
{
    ::ZENTVQPointDefectPrimitive& p = *m_point;
    p.setName(ZENTString(u"Crack 1"));
    p.setUnitName(ZENTString(u"mm"));
    p.setPitch(0.5, 0.5);
    // Cell 10 x 0.5 = 5.00 and 20 x 0.5 = 10.00: the label leaves out the fractions of 64 and 192.
    const ZENTString pointLine(u"Point : 5.00, 10.00mm.");
    EXPECT_EQ(p.getInfoText(0), ZENTString(u"Note: Crack 1\n") + pointLine);
    EXPECT_EQ(p.getInfoText(1), pointLine);
    EXPECT_EQ(p.getInfoText(3), pointLine);
    EXPECT_EQ(p.getInfoText(-1), pointLine);
    EXPECT_EQ(p.getInfoText(2), ZENTString(u""));
    EXPECT_EQ(p.getInfoText(4), ZENTString(u""));
    EXPECT_EQ(p.getMeasurementText(), ZENTString(u""));

    // A name restored with zero elements behind its text.
    p.setNameCharacter(9, 0);
    // Element 9 lies behind the seven characters of the name. The zeros there must not reach the
    // text, where they would come between the name and the line break.
    EXPECT_EQ(p.getInfoText(0), ZENTString(u"Note: Crack 1\n") + pointLine);
}

TEST_F(ZENTVQPointDefectPrimitive, InfoTextNeedsTheEvaluationTexts)
{
    // The labels come from a settings section named after the language, and there is none for this
    // one.
    ZENTVQSystemINIFile::getInstance()->setString(
        ZENTString(u"Language"), ZENTString(u"Language"), ZENTString(u"Klingon"));
    EXPECT_ZENT_THROW(m_point->getInfoText(1), ZENTExceptionINIFileMissingSection);
    // The settings object is shared, so the language must go back or later texts would fail in the
    // same way.
    ZENTVQSystemINIFile::getInstance()->setString(
        ZENTString(u"Language"), ZENTString(u"Language"), ZENTString(u"English"));
}

} // namespace pointshapetest
