// The colour bar's threshold rectangle and its edges over an instance of
// the state machine with the real catalogues and the colour-map sphere's
// negotiator: the visible window, the data range of the view's kind, the
// reset, which edges are drawn and picked, dragging an edge and the whole
// rectangle, the band of the colour table, and who keeps that table alive.
#include "ColourBarTestSupport.h"

#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQColourMapBarRectangleRenderObject.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQColourBarTest;
using Root = WinVQOverlayTest::OverlayRoot<ZENTGeometricObjectProximityMouseArbitrator>;
constexpr std::uint32_t green = 0xFF00FF00u;

class ZENTVQColourMapBarRectangleRenderObject : public ColourBarFixture {
protected:
    ZENTVQColourMapBarRectangleRenderObject()
    {
        m_rectangle = new ::ZENTVQColourMapBarRectangleRenderObject;
        m_rectangle->setObjectsMutex(m_mutex.get());
        m_rectangle->setNegotiator(&negotiator());
        m_rectangle->addSides();
        m_root.addChild(m_rectangle);
        m_root.setMutex(m_mutex.get());
        m_root.setDrawMapping(m_mapping, 0);
        m_root.setAreaMapping(m_mapping, 0);
    }

    void setUp(double lower, double upper, std::int32_t unit = percent) { setUpView(lower, upper, unit); }
    Line& edge(std::uint32_t role) { return m_rectangle->getEdge(role); }
    std::pair<double, double> window(std::uint32_t role = Line::roleLower)
    {
        double minimum = 0;
        double maximum = 0;
        edge(role).getVisibleRange(minimum, maximum);
        return { minimum, maximum };
    }
    void drag(const ZENTPoint2& from, std::int32_t dy) { ColourBarFixture::drag(m_root, from, dy); }

    // A view's table, held as a view holds it: every source colour one
    // colour, over the raw values 0 to 1000.
    static std::shared_ptr<ZENTVQBoundedColourLUT> viewTable(std::uint32_t colour)
    {
        auto table = std::make_shared<ZENTVQBoundedColourLUT>();
        for (std::uint32_t k = 0; k < ZENTVQBoundedColourLUT::numberOfSourceColours; ++k) {
            table->setColour(k, colour);
        }
        table->setLowerBound(0);
        table->setUpperBound(1000);
        return table;
    }
    // The table handed to the bar as its view's sphere hands it.
    bool show(ZENTVQBoundedColourLUT* table)
    {
        return m_rig.propose(Sphere::colourMap,
            ZENTVQSetting(instance, Line::colourTableSetting, 1, static_cast<ZENTColourLUT*>(table)));
    }
    // The band's colour between the thresholds, drawn as the render thread
    // draws the bar.
    std::uint32_t bandColour()
    {
        std::unique_ptr<ZENTRenderSurface> surface = makeSurface(
            ZENTRenderSurface::domainOffscreen, ZENTSize2(barWidth, barHeight), ZENTRenderSurface::placementSystem);
        surface->clear(0xFF000000u);
        ZENTRenderTarget target;
        target.setRenderSurface(surface.get());
        std::unique_ptr<ZENTRenderer> renderer(createFromClassFactory<ZENTRenderer>(globalClassFactory));
        renderer->begin(&target);
        m_rectangle->render(renderer.get(), m_mapping);
        renderer->end();
        const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*surface);
        const std::int32_t lowerRow = pixelOf(edge(Line::roleLower).getEndPoint(0)->getPoint()).getY();
        const std::int32_t upperRow = pixelOf(edge(Line::roleUpper).getEndPoint(0)->getPoint()).getY();
        return picture.at(barWidth / 2, (lowerRow + upperRow) / 2);
    }

    Root m_root;
    ::ZENTVQColourMapBarRectangleRenderObject* m_rectangle = nullptr; // owned by the root
};

TEST_F(ZENTVQColourMapBarRectangleRenderObject, EdgesTakeTheirRolesAndCorners)
{
    const ZENTPoint2 corners[4][2] = { { { 3584, 512 }, { 512, 512 } }, { { 512, 512 }, { 512, 3584 } },
        { { 512, 3584 }, { 3584, 3584 } }, { { 3584, 3584 }, { 3584, 512 } } };
    for (std::uint32_t role = 0; role < 4; ++role) {
        EXPECT_EQ(edge(role).getRole(), std::int32_t(role));
        EXPECT_EQ(edge(role).getNegotiator(), &negotiator());
        EXPECT_EQ(edge(role).getEndPoint(0)->getPoint(), corners[role][0]) << role;
        EXPECT_EQ(edge(role).getEndPoint(1)->getPoint(), corners[role][1]) << role;
    }
    EXPECT_EQ(window(), std::make_pair(0.0, 100.0));
}

TEST_F(ZENTVQColourMapBarRectangleRenderObject, TheWindowIsTheDataRangeAboutTheThresholdsMidpoint)
{
    setUp(20.0, 40.0);
    for (std::uint32_t role = 0; role < 4; ++role) {
        EXPECT_EQ(window(role), std::make_pair(-20.0, 80.0)) << role;
        EXPECT_TRUE(edge(role).getIsAmplitude());
        EXPECT_EQ(edge(role).getDisplayUnit(), percent);
    }
    // Rows 4095 x (value + 20) / 100, truncated.
    EXPECT_EQ(edge(Line::roleLower).getEndPoint(0)->getPoint().getY(), 1638);
    EXPECT_EQ(edge(Line::roleUpper).getEndPoint(1)->getPoint().getY(), 2457);
    EXPECT_EQ(edge(Line::roleLeft).getEndPoint(0)->getPoint().getY(), 1638);
    EXPECT_EQ(edge(Line::roleLeft).getEndPoint(1)->getPoint().getY(), 2457);
    EXPECT_EQ(edge(Line::roleRight).getEndPoint(0)->getPoint().getY(), 2457);
    EXPECT_EQ(edge(Line::roleRight).getEndPoint(1)->getPoint().getY(), 1638);

    // Zoom 2 halves the window about the same place.
    ASSERT_TRUE(propose(zoomIndex, Line::zoomUnit, 2.0));
    EXPECT_EQ(window(), std::make_pair(5.0, 55.0));
    EXPECT_DOUBLE_EQ(m_rectangle->getZoom(), 2.0);
}

TEST_F(ZENTVQColourMapBarRectangleRenderObject, EachKindOfViewFollowsItsOwnDataRange)
{
    // An amplitude view ignores the time-of-flight pair.
    setUp(20.0, 40.0);
    ASSERT_TRUE(propose(Line::dataMaximumTimeOfFlightSetting, millimetres, 50.0));
    EXPECT_EQ(window(), std::make_pair(-20.0, 80.0));
    ASSERT_TRUE(propose(Line::dataMaximumAmplitudeSetting, percent, 50.0));
    EXPECT_EQ(window(), std::make_pair(5.0, 55.0));

    // A view whose thresholds are lengths is a time-of-flight view.
    m_rig.store(ZENTVQSetting(instance, lowerIndex, millimetres, 2.0));
    m_rig.store(ZENTVQSetting(instance, upperIndex, millimetres, 4.0));
    ASSERT_TRUE(activate(2));
    ASSERT_TRUE(activate(view));
    EXPECT_FALSE(edge(Line::roleLower).getIsAmplitude());
    EXPECT_EQ(edge(Line::roleLower).getDisplayUnit(), millimetres);
    const auto before = window();
    ASSERT_TRUE(propose(Line::dataMaximumAmplitudeSetting, percent, 90.0));
    EXPECT_EQ(window(), before);
    ASSERT_TRUE(propose(Line::dataMinimumTimeOfFlightSetting, millimetres, 0.0));
    ASSERT_TRUE(propose(Line::dataMaximumTimeOfFlightSetting, millimetres, 20.0));
    // Data 0 to 100 % (the amplitude minimum stayed), now 0 to 20 mm.
    double minimum = 0;
    double maximum = 0;
    edge(Line::roleLower).getDataRange(minimum, maximum);
    EXPECT_EQ(maximum, 20.0);
    EXPECT_DOUBLE_EQ(window().second - window().first, 20.0 - minimum);
}

TEST_F(ZENTVQColourMapBarRectangleRenderObject, ResetCentresTheThresholdsOverAThirdOfTheBar)
{
    setUp(20.0, 40.0);
    ASSERT_TRUE(propose(zoomIndex, Line::zoomUnit, 3.0));
    m_rectangle->resetView();
    EXPECT_NEAR(stored(zoomIndex, Line::zoomUnit), 100 * 0.3333333 / 20, 1e-9);
    EXPECT_EQ(m_rig.stored(meanIndex).getAsLong(), 32768);
    EXPECT_NEAR(m_rectangle->getZoom(), 1.6666665, 1e-9);
    const auto [minimum, maximum] = window();
    EXPECT_NEAR((40.0 - 20.0) / (maximum - minimum), 1.0 / 3, 1e-6);
    EXPECT_NEAR((minimum + maximum) / 2, 30.0, 1e-9);
    const std::int32_t yL = edge(Line::roleLower).getEndPoint(0)->getPoint().getY();
    const std::int32_t yH = edge(Line::roleUpper).getEndPoint(0)->getPoint().getY();
    EXPECT_NEAR(yH - yL, 4095 / 3, 2);

    // The zoom never goes below the least the settings allow.
    m_rectangle->changeZoom(-100);
    EXPECT_DOUBLE_EQ(stored(zoomIndex, Line::zoomUnit), Line::minimumZoom);
    m_rectangle->changeZoom(1);
    EXPECT_DOUBLE_EQ(stored(zoomIndex, Line::zoomUnit), Line::minimumZoom + 0.05);
}

TEST_F(ZENTVQColourMapBarRectangleRenderObject, SideEdgesAreNeitherDrawnNorPicked)
{
    setUp(20.0, 40.0);
    for (const std::uint32_t role : { 1u, 3u }) {
        const ZENTPoint2 onIt = pixelOf(edge(role).getEndPoint(0)->getPoint());
        EXPECT_EQ(edge(role).getProximity(onIt, m_mapping), 0xFFFFFFFFu);
        std::uint32_t index = 7;
        std::uint32_t minimum = 0;
        std::uint32_t maximum = 0;
        edge(role).findNearestChild(onIt, m_mapping, index, minimum, maximum);
        EXPECT_EQ(index, 0u);
        EXPECT_EQ(minimum, 0xFFFFFFFFu);
    }
    // Drawn without a colour table: the threshold rows only.
    std::unique_ptr<ZENTRenderSurface> surface = makeSurface(
        ZENTRenderSurface::domainOffscreen, ZENTSize2(barWidth, barHeight), ZENTRenderSurface::placementSystem);
    surface->clear(0xFF000000u);
    ZENTRenderTarget target;
    target.setRenderSurface(surface.get());
    std::unique_ptr<ZENTRenderer> renderer(createFromClassFactory<ZENTRenderer>(globalClassFactory));
    renderer->begin(&target);
    m_rectangle->render(renderer.get(), m_mapping);
    renderer->end();
    const WinVQRenderTest::Picture picture = WinVQRenderTest::readPixels(*surface);
    const std::int32_t lowerRow = pixelOf(edge(Line::roleLower).getEndPoint(0)->getPoint()).getY();
    const std::int32_t upperRow = pixelOf(edge(Line::roleUpper).getEndPoint(0)->getPoint()).getY();
    const std::int32_t leftColumn = pixelOf(edge(Line::roleLeft).getEndPoint(0)->getPoint()).getX();
    EXPECT_EQ(picture.at(barWidth / 2, lowerRow), green);
    EXPECT_EQ(picture.at(barWidth / 2, upperRow), green);
    EXPECT_EQ(picture.at(leftColumn, (lowerRow + upperRow) / 2), 0xFF000000u);
}

TEST_F(ZENTVQColourMapBarRectangleRenderObject, DraggingTheLowerEdgeProposesItsThresholdFromTheNewRow)
{
    setUp(20.0, 40.0);
    const ZENTPoint2 onLower = pixelOf(edge(Line::roleLower).getEndPoint(0)->getPoint());
    drag(ZENTPoint2(barWidth / 2, onLower.getY()), -10);
    // 10 pixels up are 102 logical rows.
    const double expected = -20.0 + 100.0 * (1638 + 102) / 4096;
    EXPECT_DOUBLE_EQ(stored(lowerIndex, percent), expected);
    EXPECT_DOUBLE_EQ(stored(upperIndex, percent), 40.0);
    EXPECT_DOUBLE_EQ(edge(Line::roleLeft).getLowerThreshold(), expected);
    // The window stays; the corners follow the committed threshold.
    EXPECT_EQ(window(), std::make_pair(-20.0, 80.0));
    EXPECT_EQ(edge(Line::roleLower).getEndPoint(0)->getPoint().getY(),
        static_cast<std::int32_t>((expected + 20.0) * 4095 / 100));
    EXPECT_NE(m_rig.stored(meanIndex).getAsLong(), 32768);
}

TEST_F(ZENTVQColourMapBarRectangleRenderObject, APressInsideAwayFromTheEdgesDragsBothThresholds)
{
    setUp(20.0, 40.0);
    const std::int32_t lowerRow = pixelOf(edge(Line::roleLower).getEndPoint(0)->getPoint()).getY();
    const std::int32_t upperRow = pixelOf(edge(Line::roleUpper).getEndPoint(0)->getPoint()).getY();
    const std::int32_t middle = (lowerRow + upperRow) / 2;
    ASSERT_GT(lowerRow - middle, 7);
    ASSERT_GT(middle - upperRow, 7);
    drag(ZENTPoint2(barWidth / 2, middle), -10);
    const double lower = stored(lowerIndex, percent);
    const double upper = stored(upperIndex, percent);
    EXPECT_GT(lower, 20.0);
    EXPECT_GT(upper, 40.0);
    EXPECT_NEAR(lower - 20.0, upper - 40.0, 100.0 / 4096);

    // Within 7 pixels of the upper edge the edge alone moves.
    drag(ZENTPoint2(barWidth / 2, pixelOf(edge(Line::roleUpper).getEndPoint(0)->getPoint()).getY() + 5), 10);
    EXPECT_DOUBLE_EQ(stored(lowerIndex, percent), lower);
    EXPECT_LT(stored(upperIndex, percent), upper);
}

TEST_F(ZENTVQColourMapBarRectangleRenderObject, AnEmptyWindowProposesNoMeanAndKeepsTheCorners)
{
    // Data range of no width, and equal thresholds: span 0.
    ASSERT_TRUE(propose(Line::dataMaximumAmplitudeSetting, percent, 0.0));
    m_rig.store(ZENTVQSetting(instance, lowerIndex, percent, 20.0));
    m_rig.store(ZENTVQSetting(instance, upperIndex, percent, 20.0));
    ASSERT_TRUE(activate(view));
    EXPECT_EQ(window().first, window().second);
    const ZENTPoint2 corner = edge(Line::roleLower).getEndPoint(0)->getPoint();
    ASSERT_TRUE(propose(lowerIndex, percent, 15.0));
    EXPECT_EQ(m_rig.stored(meanIndex).getAsLong(), 32768);
    EXPECT_EQ(edge(Line::roleLower).getEndPoint(0)->getPoint(), corner);
}

// Unzoomed, the window holds the whole threshold range even where the
// data fill only part of it, and the reset puts the thresholds in the
// middle third of that window.
TEST_F(ZENTVQColourMapBarRectangleRenderObject, TheWindowHoldsTheWholeMapWhereTheDataFillPartOfIt)
{
    struct Case {
        double dataMinimum;
        double dataMaximum;
        double lower;
        double upper;
    };
    for (const Case& c :
        { Case { 21.0, 80.0, 0.0, 100.0 }, Case { 0.0, 0.0, 10.0, 30.0 }, Case { 0.0, 100.0, 40.0, 60.0 } }) {
        SCOPED_TRACE(std::to_string(c.dataMinimum) + " " + std::to_string(c.lower));
        ASSERT_TRUE(propose(Line::dataMinimumAmplitudeSetting, percent, c.dataMinimum));
        ASSERT_TRUE(propose(Line::dataMaximumAmplitudeSetting, percent, c.dataMaximum));
        m_rig.store(ZENTVQSetting(instance, lowerIndex, percent, c.lower));
        m_rig.store(ZENTVQSetting(instance, upperIndex, percent, c.upper));
        ASSERT_TRUE(activate(view));
        const double span = std::max(c.dataMaximum - c.dataMinimum, c.upper - c.lower);
        EXPECT_LE(window().first, c.lower + span / 1000);
        EXPECT_GE(window().second, c.upper - span / 1000);
        EXPECT_NEAR(window().second - window().first, span, span / 1000);
    }
}

} // namespace

// A view lets go of its table when it rebuilds it and when it goes (its
// instance closed, the program ended), and it need not tell the bar first.
// The bar keeps the table it shows until it is handed another: drawn after
// the view let go, it still shows that table's colours, and the table goes
// when the bar takes the next one (or none).
TEST_F(ZENTVQColourMapBarRectangleRenderObject, TheBarKeepsTheTableItShowsUntilItIsHandedAnother)
{
    setUp(20.0, 40.0);
    constexpr std::uint32_t blue = 0xFF0000FFu;
    constexpr std::uint32_t yellow = 0xFFFFFF00u;

    std::shared_ptr<ZENTVQBoundedColourLUT> first = viewTable(blue);
    const std::weak_ptr<ZENTVQBoundedColourLUT> firstAlive = first;
    ASSERT_TRUE(show(first.get()));
    first.reset(); // the view let go
    ASSERT_FALSE(firstAlive.expired());
    EXPECT_EQ(bandColour(), blue);

    std::shared_ptr<ZENTVQBoundedColourLUT> second = viewTable(yellow);
    const std::weak_ptr<ZENTVQBoundedColourLUT> secondAlive = second;
    ASSERT_TRUE(show(second.get()));
    EXPECT_TRUE(firstAlive.expired());
    EXPECT_EQ(m_rectangle->getColourTable(), second.get());
    second.reset();
    EXPECT_EQ(bandColour(), yellow);

    // The view's sphere empties the bar: nothing keeps the last table.
    ASSERT_FALSE(secondAlive.expired());
    ASSERT_TRUE(show(nullptr));
    EXPECT_TRUE(secondAlive.expired());
    EXPECT_EQ(m_rectangle->getColourTable(), nullptr);
    EXPECT_EQ(bandColour(), 0xFF000000u);
}

// A table no view holds in a shared owner could be freed under the bar
// without it knowing: the bar does not show it.
TEST_F(ZENTVQColourMapBarRectangleRenderObject, ATableWithoutASharedOwnerIsNotShown)
{
    setUp(20.0, 40.0);
    std::shared_ptr<ZENTVQBoundedColourLUT> shown = viewTable(0xFF0000FFu);
    ASSERT_TRUE(show(shown.get()));
    ZENTVQBoundedColourLUT loose;
    ASSERT_TRUE(show(&loose));
    EXPECT_EQ(m_rectangle->getColourTable(), nullptr);
    EXPECT_EQ(bandColour(), 0xFF000000u);
}

} // namespace WINVQ_TEST_FILE
