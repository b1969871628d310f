// The defect shape base: pitches and decimals, point texts, the name and
// its setting indices, area caching, vertices, class-wide resources.
#include "ZENTVQDefectPrimitiveTestSupport.h"

#include "WinVQFixtureSystemINI.h"
#include "ZENTINIFile.h"
#include "ZENTVQPointDefectPrimitive.h"

#include <cmath>
#include <limits>

using WinVQShapeTest::cell;
using WinVQShapeTest::TwoVertexShape;

namespace defectshapetest {

using ZENTVQDefectPrimitive = DefectShapeFixture;

// The expected counts are one more than the decimal place of the pitch's first significant digit,
// held at 5. For 0.05 that digit is in the second place, giving 3; for 0.0005 it is in the fourth,
// giving 5; a pitch of 1.0 or 2.0 gives 1.
TEST_F(ZENTVQDefectPrimitive, DecimalsFollowThePitches)
{
    const struct {
        double pitch;
        std::int32_t decimals;
    } cases[] = {
        { 2.0, 1 },
        { 1.0, 1 },
        { 0.5, 2 },
        { 0.2, 2 },
        { 0.05, 3 },
        { 0.005, 4 },
        { 0.0005, 5 },
        { 0.0001, 5 },
        { 0.000001, 5 },
        { 0.0, 5 },
        // Not settled by the logarithm: no decimals, and no NaN or infinity
        // reaches an integer.
        { -0.5, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { std::numeric_limits<double>::infinity(), 0 },
    };
    // Both axes start with two decimals, before setPitch has been called.
    TwoVertexShape shape;
    EXPECT_EQ(shape.getXDecimals(), 2);
    EXPECT_EQ(shape.getYDecimals(), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        // One axis takes the tested pitch while the other stays at 1.0, then they swap, so each
        // axis must work out its decimals by itself.
        shape.setPitch(c.pitch, 1.0);
        EXPECT_EQ(shape.getXDecimals(), c.decimals);
        shape.setPitch(1.0, c.pitch);
        EXPECT_EQ(shape.getYDecimals(), c.decimals);
    }
    // Different pitches on the two axes would show up swapped decimals. The pitches themselves
    // must come back unrounded.
    shape.setPitch(2.0, 0.05);
    EXPECT_EQ(shape.getXDecimals(), 1);
    EXPECT_EQ(shape.getYDecimals(), 3);
    EXPECT_EQ(shape.getXPitch(), 2.0);
    EXPECT_EQ(shape.getYPitch(), 0.05);
    shape.setPitch(0.0001, 0.000001);
    EXPECT_EQ(shape.getXDecimals(), 5);
    EXPECT_EQ(shape.getYDecimals(), 5);
}

TEST_F(ZENTVQDefectPrimitive, PointTextShowsTheCellLessTheOriginInLengthUnits)
{
    // The cell is (12, 7) and the origin (2, 0), so the text shows (12 - 2) x 0.5 = 5.00 and 7 x
    // 0.5 = 3.50. The y fraction of 128, half a cell, is dropped; counting it would give 3.75.
    TwoVertexShape shape;
    shape.setUnitName(ZENTString("mm"));
    shape.setPitch(0.5, 0.5);
    shape.setHandlePoint(0, cell(12, 7, 0, 128));
    ::ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(2, 0));
    EXPECT_EQ(shape.getPointText(0), ZENTString(u"5.00, 3.50mm."));
    // Vertex indices wrap round the vertices.
    EXPECT_EQ(shape.getPointText(2), ZENTString(u"5.00, 3.50mm."));

    // -0.5 lies in cell -1: its integer part is the floor.
    ::ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(0, 0));
    // A pitch of 2.0 also brings the text down to one decimal.
    shape.setPitch(2.0, 2.0);
    // An integer part of -1 with a fraction of 128/256 means -0.5. The text uses the integer part:
    // -1 x 2.0 = -2.0.
    shape.setHandlePoint(1, cell(-1, 0, 128, 0));
    // The second space after the comma is part of the format: the y number is padded to four
    // characters, the width that -2.0 fills.
    EXPECT_EQ(shape.getPointText(1), ZENTString(u"-2.0,  0.0mm."));
}

TEST_F(ZENTVQDefectPrimitive, NameCharactersGrowTheNameAndItsSettingIndices)
{
    TwoVertexShape shape;
    // The size counts the terminating zero, so an empty name has size 1 and one setting index.
    EXPECT_EQ(shape.getNameSize(), 1u);
    EXPECT_EQ(shape.getNameCharacterSettingIndex(0), 0);
    EXPECT_ZENT_THROW(shape.getNameCharacterSettingIndex(1), ZENTExceptionSequenceInvalidIndex);

    // Index 5 lies beyond the size of 1, so the name grows. The characters before it are zero,
    // which is why the text still reads as empty.
    shape.setNameCharacter(5, u'F');
    EXPECT_EQ(shape.getNameSize(), 12u); // grown to 2 x 5 + 2
    EXPECT_EQ(shape.getName(), ZENTString(u""));
    shape.setNameCharacter(0, u'A'); // within the name: no growth
    EXPECT_EQ(shape.getNameSize(), 12u);
    EXPECT_EQ(shape.getName(), ZENTString(u"A"));
    // The F is still stored behind the zeros although the text ends after the A. Characters can
    // therefore arrive in any order without losing those set earlier.
    EXPECT_EQ(shape.getName().getCharacter(5), u'F');
    // The setting indices grew together with the name, so 11 is now the last valid one.
    shape.setNameCharacterSettingIndex(11, 5831);
    EXPECT_EQ(shape.getNameCharacterSettingIndex(11), 5831);
    // Only setting a character grows the name; setting an index at or past the size throws.
    EXPECT_ZENT_THROW(shape.setNameCharacterSettingIndex(12, 1), ZENTExceptionSequenceInvalidIndex);

    // Restored in any order, the text reads up to its first zero.
    for (std::uint32_t i = 1; i < 5; ++i) {
        shape.setNameCharacter(i, u'x');
    }
    EXPECT_EQ(shape.getName(), ZENTString(u"AxxxxF"));

    // setName keeps the indices it has and sizes them to the new name.
    shape.setName(ZENTString(u"Flaw"));
    // Four letters and the terminating zero make 5, so the earlier size of 12 shrinks and index 5
    // is out of range again.
    EXPECT_EQ(shape.getNameSize(), 5u);
    EXPECT_EQ(shape.getNameCharacterSettingIndex(4), 0);
    EXPECT_ZENT_THROW(shape.getNameCharacterSettingIndex(5), ZENTExceptionSequenceInvalidIndex);
}

TEST_F(ZENTVQDefectPrimitive, AreaIsCachedUntilTypeSnapOrPitchChanges)
{
    ::ZENTVQDefectPrimitive::setAreaCalcType(0);
    ::ZENTVQDefectPrimitive::setIsSnapped(true);
    TwoVertexShape shape;
    shape.setHandlePoint(0, cell(2, 3));
    shape.setHandlePoint(1, cell(4, 4));
    // TwoVertexShape returns this member from getGeometricArea, so area type 1 can be told apart
    // from the counted cells of type 0.
    shape.m_geometricArea = 1.25;
    shape.setPitch(0.5, 2.0);
    // 3 x 2 cells of 0.5 x 2.0.
    EXPECT_DOUBLE_EQ(shape.getArea(), 6.0);

    // A move is not noticed until updateArea.
    shape.moveBy(ZENTSize2M(0, 0, 1, 0, 8));
    // The move put vertex 0 at (2, 4). With vertex 1 at (4, 6) the box is 3 x 3 cells, but the
    // cached 6.0 still stands.
    shape.setHandlePoint(1, cell(4, 6));
    EXPECT_DOUBLE_EQ(shape.getArea(), 6.0);
    shape.updateArea();
    // Nine cells of 0.5 x 2.0 are 9.0.
    EXPECT_DOUBLE_EQ(shape.getArea(), 9.0);

    shape.setPitch(1.0, 1.0);
    // The pitch change recomputes the area without a call to updateArea: nine cells of 1.0 x 1.0
    // are again 9.0, as the old cell area was 1.0 too.
    EXPECT_DOUBLE_EQ(shape.getArea(), 9.0 / 0.5 / 2.0 * 1.0);
    ::ZENTVQDefectPrimitive::setAreaCalcType(1);
    // Switching the type is enough to drop the counted area and take the geometric one.
    EXPECT_DOUBLE_EQ(shape.getArea(), 1.25);
    // Writing the member directly tells the shape nothing, so the cached 1.25 stays until the snap
    // setting changes below.
    shape.m_geometricArea = 4.0;
    EXPECT_DOUBLE_EQ(shape.getArea(), 1.25);
    ::ZENTVQDefectPrimitive::setIsSnapped(false);
    EXPECT_DOUBLE_EQ(shape.getArea(), 4.0);
    // The cell count does not depend on the area type or the snap setting.
    EXPECT_EQ(shape.countCellsInside(), 9);
}

TEST_F(ZENTVQDefectPrimitive, BoundingRectLeavesOutTheNameHandle)
{
    TwoVertexShape shape;
    shape.setHandlePoint(0, cell(7, 2, 200, 10));
    shape.setHandlePoint(1, cell(3, 5));
    // The name handle is put far outside the vertices, so that counting it would stretch the box
    // to cell 100.
    shape.setHandlePoint(2, cell(100, 100));
    const ZENTRect2 box = shape.getBoundingRect();
    // The corner is the smallest x and y of the vertices, and the size counts both end cells: x 3
    // to 7 is 5 wide, y 2 to 5 is 4 high. The fraction of 200 does not widen it.
    EXPECT_EQ(box.getPoint(), ZENTPoint2(3, 2));
    EXPECT_EQ(box.getSize(), ZENTSize2(5, 4));

    // Cells left of and above the image count as they are.
    shape.setHandlePoint(0, cell(-4, -3));
    // From -4 to -2 and from -3 to -1 are three cells each way.
    shape.setHandlePoint(1, cell(-2, -1));
    const ZENTRect2 off = shape.getBoundingRect();
    EXPECT_EQ(off.getPoint(), ZENTPoint2(-4, -3));
    EXPECT_EQ(off.getSize(), ZENTSize2(3, 3));
}

TEST_F(ZENTVQDefectPrimitive, VerticesDistinctSelectedAndPlaced)
{
    TwoVertexShape shape;
    shape.setHandlePoint(0, cell(5, 5, 10, 0));
    shape.setHandlePoint(1, cell(5, 5, 200, 255));
    // Vertices that differ only in their fractions share a cell and do not count as distinct.
    EXPECT_FALSE(shape.getHasDistinctVertices());
    shape.setHandlePoint(1, cell(5, 6));
    EXPECT_TRUE(shape.getHasDistinctVertices());

    shape.setPitch(2.0, 0.5);
    double x = 0;
    double y = 0;
    ::ZENTVQDefectPrimitive::setIsSnapped(true);
    shape.getVertexPosition(2, x, y); // vertex 0, with its fractions
    // Even while snapping is on, the position keeps the fraction: (5 + 10/256) x 2.0 = 10.078125.
    EXPECT_DOUBLE_EQ(x, (5 + 10 / 256.0) * 2.0);
    EXPECT_DOUBLE_EQ(y, 2.5);

    EXPECT_FALSE(shape.getAreAllVerticesSelected());
    // The argument is a value index, four to a handle, so 0 selects vertex 0 and 4 below selects
    // vertex 1.
    shape.setIsHandleSelected(0, true);
    EXPECT_FALSE(shape.getAreAllVerticesSelected());
    shape.setIsHandleSelected(4, true);
    EXPECT_TRUE(shape.getAreAllVerticesSelected()); // the name handle does not count
    ::ZENTVQDefectPrimitive::setColours(0xFF111111u, 0xFF222222u);
    // The second colour is used once all vertices are selected; deselecting one brings back the
    // first.
    EXPECT_EQ(shape.getShapeColour(), 0xFF222222u);
    shape.setIsHandleSelected(0, false);
    EXPECT_EQ(shape.getShapeColour(), 0xFF111111u);
}

TEST_F(ZENTVQDefectPrimitive, ChangeFlagIsTakenOnce)
{
    TwoVertexShape shape;
    // Allocating the points in the constructor does not count as a change. Taking the flag also
    // clears it, so the second read after a change is false.
    EXPECT_FALSE(shape.takeChangedFlag());
    shape.setHandlePoint(0, cell(1, 1));
    EXPECT_TRUE(shape.takeChangedFlag());
    EXPECT_FALSE(shape.takeChangedFlag());
}

TEST_F(ZENTVQDefectPrimitive, LabelColoursComeFromTheTable)
{
    TwoVertexShape shape;
    const std::uint32_t expected[]
        = { 0xFFFFFFFFu, 0xFFC00000u, 0xFF00C000u, 0xFF0000C0u, 0xFF00C0C0u, 0xFFC0C000u, 0xFFC000C0u, 0xFFC0C0C0u };
    for (std::uint32_t i = 0; i < 8; ++i) {
        shape.setLabelColourIndex(i);
        EXPECT_EQ(shape.getLabelColour(), expected[i]) << i;
    }
    // The table has eight entries; index 8, just past the end, gives the colour of entry 0.
    shape.setLabelColourIndex(8);
    EXPECT_EQ(shape.getLabelColour(), expected[0]);
}

TEST_F(ZENTVQDefectPrimitive, FirstConstructionPreparesTheClassWideResources)
{
    // SetUp released the class resources, so no table exists until a shape is constructed.
    EXPECT_EQ(::ZENTVQDefectPrimitive::getAlphaTable(), nullptr);
    {
        TwoVertexShape shape;
        ZENTGaussianAlphaLUT* alpha = ::ZENTVQDefectPrimitive::getAlphaTable();
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(alpha->getNumberOfEntries(), 256u);
        EXPECT_EQ(alpha->getStandardDeviation(), 119u);
        // The curve starts at 256 x exp(0) = 256, which is held to 255, the largest 8-bit alpha.
        EXPECT_EQ(alpha->getEntries()[0], 255u);
        // Entry 119 is one standard deviation out: 256 x exp(-0.5) is about 155.3, cut to 155.
        EXPECT_EQ(alpha->getEntries()[119], static_cast<std::uint32_t>(256.0 * std::exp(-0.5)));
        ASSERT_NE(::ZENTVQDefectPrimitive::getFont(), nullptr);
        EXPECT_EQ(::ZENTVQDefectPrimitive::getSystemINIFile(), ZENTVQSystemINIFile::getInstance());

        ::ZENTVQDefectPrimitive::setIsVerbose(false);
        // The levels 0 and 10 are the two INI values written by the fixture's SetUp and read by
        // the construction above.
        EXPECT_EQ(::ZENTVQDefectPrimitive::getRenderInfoLevel(), 0);
        ::ZENTVQDefectPrimitive::setIsVerbose(true);
        EXPECT_EQ(::ZENTVQDefectPrimitive::getRenderInfoLevel(), 10);
    }
    // The class keeps them after the last shape; a second shape shares them.
    ZENTGaussianAlphaLUT* first = ::ZENTVQDefectPrimitive::getAlphaTable();
    EXPECT_NE(first, nullptr);
    TwoVertexShape second;
    EXPECT_EQ(::ZENTVQDefectPrimitive::getAlphaTable(), first);
}

TEST_F(ZENTVQDefectPrimitive, MissingLevelsFailTheConstructionAndAreReadAgain)
{
    // The font and the log are made while the fixture's file is in place.
    {
        TwoVertexShape shape;
    }
    ::ZENTVQDefectPrimitive::releaseClassResources();
    WinVQTest::removeSystemINI(); // an empty system INI file from now on
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    ini->setFileName(ZENTString(u"absent.ini"));
    ini->setIsReadOnly(true);
    // With an empty file the Evaluation section itself is missing, which is reported differently
    // from a missing key.
    EXPECT_ZENT_THROW(TwoVertexShape shape, ZENTExceptionINIFileMissingSection);
    // Writing the verbose key also creates the section, so the next attempt gets further and fails
    // on the non-verbose key. A failed construction must not mark the levels as read.
    ini->setString(ZENTString(u"Evaluation"), ZENTString(u"VerboseRenderInfoLevel"), ZENTString(u"9"));
    EXPECT_ZENT_THROW(TwoVertexShape shape, ZENTExceptionINIFileMissingKey);
    ini->setString(ZENTString(u"Evaluation"), ZENTString(u"NonVerboseRenderInfoLevel"), ZENTString(u"3"));
    {
        TwoVertexShape shape;
        ::ZENTVQDefectPrimitive::setIsVerbose(false);
        EXPECT_EQ(::ZENTVQDefectPrimitive::getRenderInfoLevel(), 3);
        ::ZENTVQDefectPrimitive::setIsVerbose(true);
        EXPECT_EQ(::ZENTVQDefectPrimitive::getRenderInfoLevel(), 9);
    }
    // Read once: a later change of the file is not seen.
    ini->setString(ZENTString(u"Evaluation"), ZENTString(u"VerboseRenderInfoLevel"), ZENTString(u"1"));
    {
        // A new shape alone does not read the levels again, so 9 stays; releasing the class
        // resources is what makes the next construction read them.
        TwoVertexShape shape;
        ::ZENTVQDefectPrimitive::setIsVerbose(true);
        EXPECT_EQ(::ZENTVQDefectPrimitive::getRenderInfoLevel(), 9);
    }
    ::ZENTVQDefectPrimitive::releaseClassResources();
    // The fixture's file has to be back before TearDown, where the saved INI values are written
    // through the same singleton.
    WinVQTest::removeSystemINI();
    WinVQTest::installFixtureSystemINI();
}

TEST_F(ZENTVQDefectPrimitive, WithoutTheAlphaTableRowConstructionThrows)
{
    ::ZENTVQDefectPrimitive::releaseClassResources();
    // This registry has rows for the surface and the font but none for the alpha table, so only
    // the table can fail to be made.
    ZENTTestRegistry bare;
    bare.add<ZENTRenderSurface, ZENTRenderSurfaceDD>();
    bare.add<ZENTBitmapFont, ZENTBitmapFont>();
    {
        WinVQTest::ScopedRegistry scope(&bare);
        EXPECT_ZENT_THROW(TwoVertexShape shape, ZENTExceptionClassFactoryInvalidClass);
    }
    // The failed construction leaves no table behind, so the next one tries again and succeeds
    // with the fixture's registry.
    EXPECT_EQ(::ZENTVQDefectPrimitive::getAlphaTable(), nullptr);
    TwoVertexShape shape; // with the row back
    EXPECT_NE(::ZENTVQDefectPrimitive::getAlphaTable(), nullptr);
}

TEST_F(ZENTVQDefectPrimitive, ClassWideValuesAreShared)
{
    ::ZENTVQDefectPrimitive::setIsSnapped(false);
    ::ZENTVQDefectPrimitive::setAreaCalcType(1);
    ::ZENTVQDefectPrimitive::setActiveViewId(42);
    // The values were set through the base and are read through a derived class; a separate copy
    // per class would give the defaults here.
    EXPECT_FALSE(ZENTVQPointDefectPrimitive::getIsSnapped());
    EXPECT_EQ(ZENTVQPointDefectPrimitive::getAreaCalcType(), 1u);
    EXPECT_EQ(ZENTVQPointDefectPrimitive::getActiveViewId(), 42);
    // The other direction: a value set through the derived class is seen through the base.
    ZENTVQPointDefectPrimitive::setOriginOffset(ZENTPoint2(-3, 9));
    EXPECT_EQ(::ZENTVQDefectPrimitive::getOriginOffset(), ZENTPoint2(-3, 9));
    ::ZENTVQDefectPrimitive::releaseClassResources();
    // Releasing the resources also puts the class-wide settings back to their defaults: snapped,
    // area type 0, view 0 and origin (0, 0).
    EXPECT_TRUE(::ZENTVQDefectPrimitive::getIsSnapped());
    EXPECT_EQ(::ZENTVQDefectPrimitive::getAreaCalcType(), 0u);
    EXPECT_EQ(::ZENTVQDefectPrimitive::getActiveViewId(), 0);
    EXPECT_EQ(::ZENTVQDefectPrimitive::getOriginOffset(), ZENTPoint2(0, 0));
}

} // namespace defectshapetest
