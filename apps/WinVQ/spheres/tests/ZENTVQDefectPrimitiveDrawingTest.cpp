// The drawing pipeline of the defect shapes on the real renderer: what each
// render info level shows, the frame of the current shape, culling against
// the view's source rectangle, label and name box placement, and the
// screen mapping of wide images.
#include "ZENTVQDefectPrimitiveTestSupport.h"

#include "ZENTVQPointDefectPrimitive.h"
#include "ZENTVQRectangleDefectPrimitive.h"

using WinVQShapeTest::cell;
using WinVQShapeTest::TwoVertexShape;

namespace defectshapetest {

class ZENTVQDefectPrimitiveDrawing : public DefectShapeFixture {
protected:
    // A point at cell (5, 5), pixel (50, 50), its name handle at cell
    // (12, 10), pixel (120, 100); label colour 1.
    std::unique_ptr<ZENTVQPointDefectPrimitive> makePoint()
    {
        auto point = std::make_unique<ZENTVQPointDefectPrimitive>();
        point->allocatePoints();
        point->setHandlePoint(0, cell(5, 5));
        point->setHandlePoint(1, cell(12, 10));
        point->setName(ZENTString(u"Flaw"));
        point->setUnitName(ZENTString(u"mm"));
        point->setPitch(0.5, 0.5);
        point->setLabelColourIndex(1);
        return point;
    }

    int fontHeight() { return static_cast<int>(::ZENTVQDefectPrimitive::getFont()->getHeight()); }

    // Lit pixels right of the X in the rows above the info text: the
    // vertex's coordinate label.
    int labelPixels() { return countLit(60, 50, 110, 50 + fontHeight() - (fontHeight() >> 1)); }
    // Lit pixels left of the X in the rows of the info text.
    int infoPixels()
    {
        const int top = 50 + fontHeight() - (fontHeight() >> 1);
        return countLit(0, top, 40, top + 2 * fontHeight());
    }
};

TEST_F(ZENTVQDefectPrimitiveDrawing, LevelZeroDrawsOutlineMarkersAndFrameOnly)
{
    useNonVerboseLevel(0);
    auto point = makePoint();
    ::ZENTVQDefectPrimitive::setIsVerbose(false);
    point->setIsHandleSelected(4, true); // the name handle
    point->setIsCurrent(true);
    ::ZENTVQDefectPrimitive::setActiveViewId(3);
    render(*point, tenPixelsACell(), 3);

    // The X, the frame from cell (4, 4) to (6, 6), the name handle's circle.
    const int near = countLit(40, 40, 61, 61);
    const int circle = countLit(114, 94, 127, 107);
    EXPECT_GT(near, 0);
    EXPECT_GT(circle, 0);
    EXPECT_EQ(countLitOnCanvas(), near + circle);
    EXPECT_EQ(canvas().at(125, 100), selectedColour);
    EXPECT_EQ(canvas().at(50, 50) & 0x00FF00FFu, normalColour & 0x00FF00FFu); // the X's middle
    // The frame blended twice over black: three quarters of the colour.
    const std::uint32_t frame = canvas().at(50, 40);
    EXPECT_EQ(frame & 0x00FFFF00u, 0u);
    EXPECT_GE(frame & 0xFFu, 0xBAu);
    EXPECT_LE(frame & 0xFFu, 0xC0u);
    EXPECT_EQ(spreadOf(labelRed).count, 0);
}

TEST_F(ZENTVQDefectPrimitiveDrawing, LevelTwoShowsTheNameBoxOfAHoveredShape)
{
    useNonVerboseLevel(2);
    auto point = makePoint();
    ::ZENTVQDefectPrimitive::setIsVerbose(false);
    render(*point, tenPixelsACell());
    EXPECT_EQ(spreadOf(labelRed).count, 0);

    m_canvas->clear(black);
    point->setAreAllHandlesSelected(true);
    render(*point, tenPixelsACell());
    const ColourSpread box = spreadOf(labelRed);
    EXPECT_GT(box.count, 0);
    EXPECT_GT(box.maxX, 128); // at the name handle + (8, 8)
    EXPECT_GT(box.maxY, 108);
    EXPECT_EQ(labelPixels(), 0);
    EXPECT_EQ(infoPixels(), 0);
}

TEST_F(ZENTVQDefectPrimitiveDrawing, LevelTenShowsEveryText)
{
    auto point = makePoint();
    ::ZENTVQDefectPrimitive::setIsVerbose(true);
    ASSERT_EQ(::ZENTVQDefectPrimitive::getRenderInfoLevel(), 10);
    render(*point, tenPixelsACell());
    EXPECT_GT(spreadOf(labelRed).count, 0);
    EXPECT_GT(labelPixels(), 0);
    EXPECT_GT(infoPixels(), 0);
    // The info text's box is recorded for the labels of the next drawing.
    EXPECT_GT(point->getMeasurementTextBox().getdX(), 0);
}

TEST_F(ZENTVQDefectPrimitiveDrawing, LevelsBetweenFollowTheThresholds)
{
    const struct {
        int level;
        bool hovered;
        bool name;
        bool label;
        bool info;
    } cases[] = {
        { 4, false, false, false, false },
        { 4, true, true, true, false },
        { 5, false, true, false, false },
        { 7, false, true, true, false },
        { 8, false, true, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.hovered ? " hovered" : ""));
        useNonVerboseLevel(c.level);
        auto point = makePoint();
        ::ZENTVQDefectPrimitive::setIsVerbose(false);
        point->setAreAllHandlesSelected(c.hovered);
        m_canvas->clear(black);
        render(*point, tenPixelsACell());
        EXPECT_EQ(spreadOf(labelRed).count > 0, c.name);
        EXPECT_EQ(labelPixels() > 0, c.label);
        EXPECT_EQ(infoPixels() > 0, c.info);
    }
}

TEST_F(ZENTVQDefectPrimitiveDrawing, AShapeOutsideTheSourceDrawsNothing)
{
    auto point = makePoint();
    point->setIsCurrent(true);
    ::ZENTVQDefectPrimitive::setActiveViewId(0);
    const ZENTRect2 destination(ZENTPoint2(0, 0), ZENTSize2(200, 150));
    const ZENTRect2 sources[] = {
        ZENTRect2(ZENTPoint2(100, 100), ZENTSize2(20, 15)),
        ZENTRect2(ZENTPoint2(6, 0), ZENTSize2(20, 15)), // starts just right of cell 5
        ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(0, 15)),
    };
    for (const ZENTRect2& source : sources) {
        render(*point, ZENTRenderMapping(destination, source, destination));
        EXPECT_EQ(countLitOnCanvas(), 0);
    }
    // The source holding the shape draws it.
    render(*point, ZENTRenderMapping(destination, ZENTRect2(ZENTPoint2(5, 5), ZENTSize2(20, 15)), destination));
    EXPECT_GT(countLitOnCanvas(), 0);
}

TEST_F(ZENTVQDefectPrimitiveDrawing, AShapeAsTallAsTheViewAndPartlyBesideItIsDrawn)
{
    // Its bounding rectangle shares the source's top and bottom edges, and
    // no edge crosses another strictly.
    TwoVertexShape shape;
    shape.setHandlePoint(0, cell(15, 0));
    shape.setHandlePoint(1, cell(24, 14));
    shape.setHandlePoint(2, cell(16, 2));
    shape.setIsHandleSelected(8, true);
    render(shape, tenPixelsACell());
    EXPECT_GT(countLit(150, 10, 175, 35), 0); // the name handle's circle at (160, 20)
}

TEST_F(ZENTVQDefectPrimitiveDrawing, TheFrameIsDrawnInTheActiveViewOnly)
{
    useNonVerboseLevel(0);
    auto point = makePoint();
    ::ZENTVQDefectPrimitive::setIsVerbose(false);
    point->setIsCurrent(true);
    ::ZENTVQDefectPrimitive::setActiveViewId(3);
    render(*point, tenPixelsACell(), 4);
    EXPECT_EQ(canvas().at(50, 40), black);
    EXPECT_GT(countLitOnCanvas(), 0); // the X
    render(*point, tenPixelsACell(), 3);
    EXPECT_NE(canvas().at(50, 40), black);

    m_canvas->clear(black);
    point->setIsCurrent(false);
    render(*point, tenPixelsACell(), 3);
    EXPECT_EQ(canvas().at(50, 40), black);
}

TEST_F(ZENTVQDefectPrimitiveDrawing, TheNameBoxIsMovedInsideTheClip)
{
    auto point = makePoint();
    ::ZENTVQDefectPrimitive::setIsVerbose(true);
    // 7.5 pixels a cell from (10, 10); the clip ends at column 159, row 109.
    const ZENTRect2 destination(ZENTPoint2(10, 10), ZENTSize2(150, 100));
    const ZENTRenderMapping mapping(destination, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(20, 15)), destination);
    point->setHandlePoint(1, cell(19, 14)); // pixel (152, 103); the box would start at (160, 111)
    render(*point, mapping);
    const ColourSpread box = spreadOf(labelRed);
    ASSERT_GT(box.count, 0);
    // The box's shadow takes the clip's last column and row.
    EXPECT_EQ(box.maxX, 158);
    EXPECT_EQ(box.maxY, 108);
    EXPECT_GT(countLit(159, 10, 160, 110), 0);
    EXPECT_EQ(countLit(160, 0, 200, 150), 0);
}

TEST_F(ZENTVQDefectPrimitiveDrawing, TheInfoTextNearAnEdgeIsMovedInsideTheClipWithAllItsLines)
{
    // 7.5 pixels a cell from (10, 10); the clip is [10, 160) x [10, 110).
    const ZENTRect2 destination(ZENTPoint2(10, 10), ZENTSize2(150, 100));
    const ZENTRenderMapping mapping(destination, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(20, 15)), destination);
    struct Case {
        const char* where;
        ZENTPoint2M vertex;
    };
    const Case cases[] = {
        { "bottom", cell(10, 14) },
        { "left", cell(0, 6) },
        { "right", cell(19, 6) },
        { "bottom right", cell(19, 14) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto point = makePoint();
        ::ZENTVQDefectPrimitive::setIsVerbose(true);
        point->setHandlePoint(0, c.vertex);
        point->setHandlePoint(1, cell(1, 1));
        m_canvas->clear(black);
        render(*point, mapping);
        const ZENTRect2 box = point->getMeasurementTextBox();
        const ZENTRect2 whole = measure(point->getInfoText(0), ZENTPoint2(0, 0), 1);
        EXPECT_EQ(box.getdY(), whole.getdY());
        EXPECT_GE(box.getPoint().getX(), 10);
        EXPECT_GE(box.getPoint().getY(), 10);
        // The clip's last column and row stay free, as the renderer drops
        // a line that reaches them.
        EXPECT_LT(box.getPoint().getX() + box.getdX(), 160);
        EXPECT_LT(box.getPoint().getY() + box.getdY(), 110);
        // Its last line is drawn: pixels other than the box's own colour.
        const WinVQRenderTest::Picture picture = canvas();
        const std::uint32_t boxColour = picture.at(box.getPoint().getX(), box.getPoint().getY());
        int letters = 0;
        for (int y = box.getPoint().getY() + box.getdY() - fontHeight(); y < box.getPoint().getY() + box.getdY(); ++y) {
            for (int x = box.getPoint().getX(); x < box.getPoint().getX() + box.getdX(); ++x) {
                letters += picture.at(x, y) != boxColour ? 1 : 0;
            }
        }
        EXPECT_GT(letters, 0);
    }
}

TEST_F(ZENTVQDefectPrimitiveDrawing, AnInfoTextMovedUpAtTheEdgeGoesAboveTheMeasurementText)
{
    // A shape with both texts, which keeps the box of its measurement text.
    class TextShape : public TwoVertexShape {
    public:
        ZENTString getMeasurementText() override { return ZENTString(u"Area: 12.00"); }
        ZENTString getInfoText(std::int32_t) override { return ZENTString(u"Note: 1\nCentre\nWidth\nArea"); }
        void drawInfoText(ZENTRenderer& renderer, const ZENTPoint2& point, const ZENTRect2& clip) override
        {
            measurementBox = getMeasurementTextBox();
            TwoVertexShape::drawInfoText(renderer, point, clip);
        }
        ZENTRect2 measurementBox;
    };
    TextShape shape;
    ::ZENTVQDefectPrimitive::setIsVerbose(true);
    shape.setIsMeasurementTextShown(true);
    shape.setHandlePoint(0, cell(10, 13));
    shape.setHandlePoint(1, cell(11, 13));
    shape.setHandlePoint(2, cell(1, 1));
    const ZENTRect2 destination(ZENTPoint2(10, 10), ZENTSize2(150, 100));
    render(shape, ZENTRenderMapping(destination, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(20, 15)), destination));
    const ZENTRect2 info = shape.getMeasurementTextBox();
    const ZENTRect2& measurement = shape.measurementBox;
    ASSERT_GT(measurement.getdY(), 0);
    EXPECT_GE(info.getPoint().getY(), 10);
    EXPECT_LT(info.getPoint().getY() + info.getdY(), 110);
    EXPECT_LE(info.getPoint().getY() + info.getdY(), measurement.getPoint().getY());
}

TEST_F(ZENTVQDefectPrimitiveDrawing, LabelsLieOutsideTheShapeAndAvoidEachOtherAcrossShapes)
{
    // Vertices at pixels (90, 40) and (110, 110): each label goes on the
    // side of its vertex away from the middle, so the box between them
    // stays dark.
    const auto make = [](double pitch) {
        auto shape = std::make_unique<TwoVertexShape>();
        shape->setUnitName(ZENTString(u"mm"));
        shape->setPitch(pitch, pitch);
        shape->setLabelColourIndex(1);
        shape->setHandlePoint(0, cell(9, 4));
        shape->setHandlePoint(1, cell(11, 11));
        shape->setHandlePoint(2, cell(0, 14));
        return shape;
    };
    auto first = make(0.5);
    ::ZENTVQDefectPrimitive::setIsVerbose(true);
    render(*first, tenPixelsACell());
    const int h = fontHeight();
    const ZENTRect2 left = measure(first->getPointText(0), ZENTPoint2(90, 40 - h), 2);
    const ZENTRect2 right = measure(first->getPointText(1), ZENTPoint2(110, 110));
    ASSERT_GE(left.getPoint().getX(), 0);
    ASSERT_LE(110 + right.getdX(), 200);
    EXPECT_GT(countLit(left.getPoint().getX(), 40 - h, 90, 40), 0);
    EXPECT_GT(countLit(110, 110, 110 + right.getdX(), 110 + h), 0);
    EXPECT_EQ(countLit(92, 42, 109, 109), 0);
    const int one = countLitOnCanvas();

    // A second shape on the same vertices in the same drawing of the view
    // finds those places taken and uses the other side of each vertex,
    // still outside the shape.
    auto second = make(0.25);
    m_canvas->clear(black);
    drawTogether({ first.get(), second.get() });
    EXPECT_GT(countLit(left.getPoint().getX(), 41, 90, 40 + h), 0);
    EXPECT_GT(countLit(110, 110 - h, 110 + right.getdX(), 109), 0);
    EXPECT_EQ(countLit(92, 42, 109, 109), 0);
    const WinVQRenderTest::Picture two = canvas();
    EXPECT_GT(countLitOnCanvas(), one);

    // A third finds no free place: it draws no label over the others.
    auto third = make(0.125);
    m_canvas->clear(black);
    drawTogether({ first.get(), second.get(), third.get() });
    const WinVQRenderTest::Picture three = canvas();
    int differing = 0;
    for (int y = 0; y < three.height; ++y) {
        for (int x = 0; x < three.width; ++x) {
            differing += three.at(x, y) != two.at(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(ZENTVQDefectPrimitiveDrawing, AClosedOutlineKeepsItsTextsOutsideItsInside)
{
    // A rectangle over pixels (50, 20) to (120, 60), every text due: the
    // measurement and info texts go below it, the corner labels outside it,
    // and nothing is written over what it boxes.
    setINI("EnglishEvaluationDialogText", "Centre", "Centre");
    setINI("EnglishEvaluationDialogText", "Width", "Width");
    setINI("EnglishEvaluationDialogText", "Height", "Height");
    ZENTVQRectangleDefectPrimitive rectangle;
    rectangle.allocatePoints();
    rectangle.setHandlePoint(0, cell(5, 2));
    rectangle.setHandlePoint(2, cell(12, 6));
    rectangle.setHandlePoint(4, cell(12, 6));
    rectangle.setUnitName(ZENTString(u"mm"));
    rectangle.setPitch(0.5, 0.5);
    rectangle.setName(ZENTString(u"1"));
    rectangle.setLabelColourIndex(1);
    ::ZENTVQDefectPrimitive::setIsVerbose(true);
    ASSERT_EQ(::ZENTVQDefectPrimitive::getRenderInfoLevel(), 10);
    render(rectangle, tenPixelsACell());
    EXPECT_EQ(countLit(54, 24, 117, 57), 0);
    // The texts below the rectangle, a label of an upper corner above it.
    EXPECT_GT(countLit(0, 63, 200, 63 + 2 * fontHeight()), 0);
    EXPECT_GT(countLit(0, 0, 200, 19), 0);

    // As tall as the view: no room above or below, the texts go beside it.
    m_canvas->clear(black);
    rectangle.setHandlePoint(0, cell(0, 1));
    rectangle.setHandlePoint(2, cell(2, 13));
    rectangle.setHandlePoint(4, cell(2, 13));
    rectangle.updateArea();
    render(rectangle, tenPixelsACell());
    EXPECT_EQ(countLit(4, 14, 17, 127), 0);
    EXPECT_GT(countLit(23, 10, 200, 130), 0);
}

TEST_F(ZENTVQDefectPrimitiveDrawing, LabelsAtTheCornerAndTheRightEdge)
{
    TwoVertexShape shape;
    shape.setUnitName(ZENTString(u"mm"));
    shape.setLabelColourIndex(1);
    shape.setHandlePoint(0, cell(0, 0));
    shape.setHandlePoint(1, cell(19, 10)); // pixel (190, 100)
    shape.setHandlePoint(2, cell(0, 14));
    ::ZENTVQDefectPrimitive::setIsVerbose(true);
    render(shape, tenPixelsACell());
    const int h = fontHeight();
    // No text has been drawn before: the label at the top-left corner shows.
    EXPECT_GT(countLit(0, 0, 30, h), 0);
    // Right-justified at its vertex: nothing beyond the vertex and the shadow.
    const ZENTRect2 right = measure(shape.getPointText(1), ZENTPoint2(190, 100), 2);
    EXPECT_GT(countLit(right.getPoint().getX(), 100, 190, 100 + h), 0);
    EXPECT_EQ(countLit(191, 100, 200, 100 + h + 1), 0);
}

TEST_F(ZENTVQDefectPrimitiveDrawing, WideImagesMapIn64Bits)
{
    // 65,536 samples across 200 pixels: 200 x ((65000 << 8) + 128) passes 2^31.
    const ZENTRect2 destination(ZENTPoint2(0, 0), ZENTSize2(200, 150));
    const ZENTRenderMapping wide(destination, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(65536, 15)), destination);
    const std::int64_t expectedX = (std::int64_t(200) * ((std::int64_t(65000) << 8) + 128) / 65536) >> 8;
    ASSERT_EQ(expectedX, 198);
    EXPECT_EQ(TwoVertexShape::mapCell(wide, cell(65000, 5, 128, 0), true), ZENTPoint2(198, 50));
    EXPECT_EQ(TwoVertexShape::mapCell(wide, cell(65000, 5, 128, 0), false), ZENTPoint2(198, 50));
    EXPECT_EQ(TwoVertexShape::mapCell(wide, cell(65535, 14, 255, 255), true), ZENTPoint2(199, 149));
    // Narrow images keep the results they always had.
    EXPECT_EQ(TwoVertexShape::mapCell(tenPixelsACell(), cell(3, 4, 128, 64), true), ZENTPoint2(35, 42));
    EXPECT_EQ(TwoVertexShape::mapCell(tenPixelsACell(), cell(-1, 4, 128, 64), true), ZENTPoint2(-5, 42));

    useNonVerboseLevel(0);
    auto point = makePoint();
    ::ZENTVQDefectPrimitive::setIsVerbose(false);
    ::ZENTVQDefectPrimitive::setIsSnapped(false);
    point->setHandlePoint(0, cell(65000, 5, 128, 0));
    point->setHandlePoint(1, cell(65001, 6));
    render(*point, wide);
    EXPECT_GT(countLit(189, 41, 200, 60), 0);
    EXPECT_EQ(countLit(0, 0, 185, 150), 0);
}

} // namespace defectshapetest
