// The line: its counts, length and extent texts with the snap flag, the
// info text parts, the cells on the line, and its drawing.
#include "ZENTVQDefectPrimitiveTestSupport.h"

#include "ZENTVQLineDefectPrimitive.h"

using WinVQShapeTest::cell;

namespace lineshapetest {

// Checks a line shape made of two ends and an anchor handle: its counts, its texts, which cells it
// passes through and how it is drawn. Tests get their shape from line(), which builds a new one
// into m_line and returns a reference, so a second call in the same test destroys the shape that
// the first reference names. Snapping, the area mode and the origin offset are static and shared
// by the shapes, so a switched value outlives the test that set it; TearDown puts the first two
// back.
class ZENTVQLineDefectPrimitive : public DefectShapeFixture {
protected:
    void TearDown() override
    {
        // The shape is destroyed while the base fixture is still set up.
        m_line.reset();
        ::ZENTVQDefectPrimitive::setIsSnapped(true);
        ::ZENTVQDefectPrimitive::setAreaCalcType(0);
        DefectShapeFixture::TearDown();
    }

    ::ZENTVQLineDefectPrimitive& line(const ZENTPoint2M& a, const ZENTPoint2M& b)
    {
        m_line = std::make_unique<::ZENTVQLineDefectPrimitive>();
        m_line->allocatePoints();
        m_line->setHandlePoint(0, a);
        m_line->setHandlePoint(1, b);
        // Handle 2 anchors the info text and is no end of the line. It lies two cells further than
        // b on both axes, so an end at (3, 4) puts it at (5, 6).
        m_line->setHandlePoint(2, cell(b.getX() + 2, b.getY() + 2));
        m_line->setUnitName(ZENTString(u"mm"));
        return *m_line;
    }

    std::unique_ptr<::ZENTVQLineDefectPrimitive> m_line;
};

TEST_F(ZENTVQLineDefectPrimitive, CountsAndConstants)
{
    ::ZENTVQLineDefectPrimitive& l = line(cell(0, 0), cell(3, 4));
    EXPECT_EQ(l.getNumberOfVertices(), 2u);
    EXPECT_EQ(l.getNumberOfHandles(), 3u);
    // A handle has four values, in the order x, x fraction, y, y fraction: 3 x 4 = 12.
    EXPECT_EQ(l.getNumberOfValues(), 12u);
    EXPECT_EQ(l.getNumberOfEdges(), 1u);
    EXPECT_EQ(l.getInfoAnchorIndex(), 2u);
    EXPECT_EQ(l.getKind(), 0u);
    EXPECT_EQ(l.getGeometricArea(), 0.0);
    EXPECT_EQ(l.getPerimeterInCells(), 5);
    // The centre is a whole cell: 3 / 2 is cut to 1.
    EXPECT_EQ(l.getCentre(), ZENTPoint2(1, 2));
    // Value index 4 is the x of handle 1 and 6 its y; 8 is the x of handle 2, 3 + 2 = 5.
    EXPECT_EQ(l.getValue(4), 3);
    EXPECT_EQ(l.getValue(6), 4);
    EXPECT_EQ(l.getValue(8), 5);
}

TEST_F(ZENTVQLineDefectPrimitive, LengthAndExtentTexts)
{
    // In the last row the ends are -10 x 2.0 = -20 and 20 x 0.25 = 5 apart, and the root of 425 is
    // 20.6155. The decimals are 1 and 2, so the length has (1 + 2) / 2 = 1 and reads 20.6. Extents
    // keep their sign, lengths do not.
    const struct {
        ZENTPoint2M a;
        ZENTPoint2M b;
        double xPitch;
        double yPitch;
        const char16_t* length;
        const char16_t* extent;
    } cases[] = {
        { cell(0, 0), cell(3, 4), 1.0, 1.0, u"Length: 5.00mm.", u"dX: 3.00, dY: 4.00mm." },
        { cell(5, 5), cell(2, 1), 1.0, 1.0, u"Length: 5.00mm.", u"dX: -3.00, dY: -4.00mm." },
        // Decimals 3 and 2: the length has (3 + 2) / 2.
        { cell(0, 0), cell(30, 4), 0.05, 0.5, u"Length: 2.50mm.", u"dX: 1.500, dY: 2.00mm." },
        { cell(10, 0), cell(0, 20), 2.0, 0.25, u"Length: 20.6mm.", u"dX: -20.0, dY: 5.00mm." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.getX() << "," << c.a.getY() << " pitches " << c.xPitch);
        ::ZENTVQLineDefectPrimitive& l = line(c.a, c.b);
        // Rows with pitch 1 leave the shape as built, so they also check that a new line starts
        // with that pitch.
        if (c.xPitch != 1.0 || c.yPitch != 1.0) {
            l.setPitch(c.xPitch, c.yPitch);
        }
        EXPECT_EQ(l.getMeasurementText(), ZENTString(c.length));
        EXPECT_EQ(l.getExtentText(), ZENTString(c.extent));
    }
}

TEST_F(ZENTVQLineDefectPrimitive, FractionsCountUnlessSnapped)
{
    ::ZENTVQLineDefectPrimitive& l = line(cell(0, 0), cell(4, 0, 128, 0));
    ::ZENTVQDefectPrimitive::setIsSnapped(false);
    // A fraction of 128 is 128 / 256 = 0.5 of a cell. The flag is static and read when the text is
    // made, so the same line gives another length without being touched.
    EXPECT_EQ(l.getMeasurementText(), ZENTString(u"Length: 4.50mm."));
    EXPECT_EQ(l.getExtentText(), ZENTString(u"dX: 4.50, dY: 0.00mm."));
    ::ZENTVQDefectPrimitive::setIsSnapped(true);
    EXPECT_EQ(l.getMeasurementText(), ZENTString(u"Length: 4.00mm."));
    EXPECT_EQ(l.getExtentText(), ZENTString(u"dX: 4.00, dY: 0.00mm."));

    // The extent is the difference of the ends as their labels show them:
    // while snapped, of their cells (4 and 1), not the floor of the
    // fixed-point difference (-3.25).
    ::ZENTVQLineDefectPrimitive& back = line(cell(4, 0, 128, 0), cell(1, 0, 64, 0));
    ::ZENTVQDefectPrimitive::setIsSnapped(false);
    EXPECT_EQ(back.getExtentText(), ZENTString(u"dX: -3.25, dY: 0.00mm."));
    ::ZENTVQDefectPrimitive::setIsSnapped(true);
    EXPECT_EQ(back.getExtentText(), ZENTString(u"dX: -3.00, dY: 0.00mm."));
    EXPECT_EQ(back.getPointText(0), ZENTString(u"4.00, 0.00mm."));
    EXPECT_EQ(back.getPointText(1), ZENTString(u"1.00, 0.00mm."));
}

TEST_F(ZENTVQLineDefectPrimitive, InfoTextParts)
{
    ::ZENTVQLineDefectPrimitive& l = line(cell(0, 0), cell(3, 4));
    l.setName(ZENTString(u"Crack 2"));
    const ZENTString ends(u"Point 0: 0.00, 0.00mm. Point 1: 3.00, 4.00mm.\n");
    EXPECT_EQ(l.getInfoText(0),
        ZENTString(u"Note: Crack 2\nLength: 5.00mm.\n") + ends + ZENTString(u"dX: 3.00, dY: 4.00mm."));
    // Part 0 is the whole text. Of the other parts asked for here, the odd ones give the ends and
    // the even ones nothing, negative or not.
    EXPECT_EQ(l.getInfoText(1), ends);
    EXPECT_EQ(l.getInfoText(-3), ends);
    EXPECT_EQ(l.getInfoText(2), ZENTString(u""));
    EXPECT_EQ(l.getInfoText(-2), ZENTString(u""));

    // Positions are shown relative to the origin offset.
    ::ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(1, 1));
    // With pitch 1 the offset takes one from both coordinates: 0 - 1 = -1, 3 - 1 = 2 and 4 - 1 =
    // 3.
    EXPECT_EQ(l.getInfoText(1), ZENTString(u"Point 0: -1.00, -1.00mm. Point 1: 2.00, 3.00mm.\n"));
    ::ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(0, 0));
}

TEST_F(ZENTVQLineDefectPrimitive, CellsOnTheLine)
{
    const auto onLine = [](::ZENTVQLineDefectPrimitive& l, int x0, int y0, int x1, int y1) {
        // Cells are gathered row by row, so the expected lists must run by y first and then by x.
        std::vector<ZENTPoint2> cells;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (l.getIsInside(ZENTPoint2(x, y))) {
                    cells.emplace_back(x, y);
                }
            }
        }
        return cells;
    };

    ::ZENTVQLineDefectPrimitive& flat = line(cell(0, 0), cell(4, 2));
    EXPECT_TRUE(flat.getIsInside(ZENTPoint2(2, 1)));
    EXPECT_TRUE(flat.getIsInside(ZENTPoint2(3, 1))); // through the column: 2 x 3 / 4 = 1
    // Column 1 is crossed at row 2 x 1 / 4 = 0, so (1, 0) is on the line and (1, 1) is not.
    EXPECT_FALSE(flat.getIsInside(ZENTPoint2(1, 1)));
    const std::vector<ZENTPoint2> flatCells { ZENTPoint2(0, 0), ZENTPoint2(1, 0), ZENTPoint2(2, 1), ZENTPoint2(3, 1),
        ZENTPoint2(4, 2) };
    EXPECT_EQ(onLine(flat, 0, 0, 4, 2), flatCells);
    EXPECT_EQ(flat.countCellsInside(), 5);
    // The infinite line passes too; callers ask within the bounding rectangle.
    EXPECT_TRUE(flat.getIsInside(ZENTPoint2(8, 4)));

    ::ZENTVQLineDefectPrimitive& steep = line(cell(0, 0), cell(1, 3));
    // A line higher than wide is followed by rows: x = 1 x y / 3 gives 0, 0, 0, 1 for rows 0 to 3.
    const std::vector<ZENTPoint2> steepCells { ZENTPoint2(0, 0), ZENTPoint2(0, 1), ZENTPoint2(0, 2), ZENTPoint2(1, 3) };
    EXPECT_EQ(onLine(steep, 0, 0, 1, 3), steepCells);

    ::ZENTVQLineDefectPrimitive& vertical = line(cell(2, 0), cell(2, 5));
    std::vector<ZENTPoint2> column;
    for (int y = 0; y <= 5; ++y) {
        column.emplace_back(2, y);
    }
    EXPECT_EQ(onLine(vertical, 0, 0, 4, 5), column);

    ::ZENTVQLineDefectPrimitive& oneCell = line(cell(3, 3, 10, 0), cell(3, 3, 200, 90));
    // Both ends lie in cell (3, 3) and differ in their fractions alone. Such a line has no cells,
    // not even that one.
    EXPECT_TRUE(onLine(oneCell, 0, 0, 6, 6).empty());
}

TEST_F(ZENTVQLineDefectPrimitive, TheLineIsOneEdge)
{
    useNonVerboseLevel(0);
    ::ZENTVQLineDefectPrimitive& l = line(cell(2, 3), cell(12, 3));
    ::ZENTVQDefectPrimitive::setIsVerbose(false);
    render(l, tenPixelsACell());
    // At ten pixels a cell the line runs from x 20 to 120 at y 30, so this is its middle. The
    // masks ask for no red or blue and a green of at least half strength, not for an exact shade.
    const std::uint32_t middle = canvas().at(70, 30);
    EXPECT_EQ(middle & 0x00FF00FFu, 0u);
    EXPECT_GT(middle & 0xFF00u, 0x8000u);
    // The bands on both sides of the line stay dark. The lower one covers handle 2, at cell (14,
    // 5) or pixel (140, 50), so the anchor must not be drawn either.
    EXPECT_EQ(countLit(0, 0, 200, 25), 0);
    EXPECT_EQ(countLit(0, 35, 200, 150), 0);
}

} // namespace lineshapetest
