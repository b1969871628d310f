// The colour bar's mouse arbitrator over the real colour-map negotiator:
// what init needs, the double click and wheel, the scale's labels and
// ticks, the picture of the bar, and the shared mutex across two bars.
#include "ColourBarTestSupport.h"
#include "HistogramViewTestSupport.h"
#include "ZENTTestThrow.h"

#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQColourMapBarRectangleRenderObject.h"
#include "ZENTVQColourMapBarRenderObjectMouseArbitrator.h"

#include "BmpCodec.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQColourBarTest;
using Arbitrator = ::ZENTVQColourMapBarRenderObjectMouseArbitrator;
constexpr std::uint32_t green = 0xFF00FF00u;
constexpr std::uint32_t underRange = 0xFF0000FFu;
constexpr std::uint32_t overRange = 0xFFFF0000u;

// Source colour k of the known table: a grey ramp with blue under and red
// over the range.
std::uint32_t sourceColour(std::uint32_t k)
{
    if (k == 0) {
        return underRange;
    }
    if (k == ZENTVQBoundedColourLUT::numberOfSourceColours - 1) {
        return overRange;
    }
    const std::uint32_t grey = k * 255 / ZENTVQBoundedColourLUT::numberOfSourceColours;
    return 0xFF000000u | grey << 16 | grey << 8 | grey;
}

// The fixture bears the name of the class it tests, so the plain name means the fixture in this
// namespace and the alias Arbitrator reaches the real class through the global scope.
class ZENTVQColourMapBarRenderObjectMouseArbitrator : public ColourBarFixture {
protected:
    ZENTVQColourMapBarRenderObjectMouseArbitrator() { m_arbitrator = makeArbitrator(); }

    // Mutex, negotiator and state come before init, which throws when one of them is missing.
    // Every arbitrator made here is given the fixture's one mutex, which the test with two bars
    // relies on.
    std::unique_ptr<Arbitrator> makeArbitrator()
    {
        auto arbitrator = std::make_unique<Arbitrator>();
        arbitrator->setMutex(m_mutex.get());
        arbitrator->setNegotiator(&negotiator());
        arbitrator->setState(&m_rig.state(Sphere::colourMap));
        arbitrator->init();
        arbitrator->setDrawMapping(m_mapping, 0);
        arbitrator->setAreaMapping(m_mapping, 0);
        return arbitrator;
    }

    // Draws one frame over opaque black, so a pixel the bar leaves alone reads as black. The
    // surface is handed back only after end and outlives the renderer and target that drew on it.
    std::unique_ptr<ZENTRenderSurface> drawBar(Arbitrator& arbitrator)
    {
        std::unique_ptr<ZENTRenderSurface> surface = makeSurface(
            ZENTRenderSurface::domainOffscreen, ZENTSize2(barWidth, barHeight), ZENTRenderSurface::placementSystem);
        surface->clear(0xFF000000u);
        ZENTRenderTarget target;
        target.setRenderSurface(surface.get());
        std::unique_ptr<ZENTRenderer> renderer(createFromClassFactory<ZENTRenderer>(globalClassFactory));
        renderer->begin(&target);
        arbitrator.render(renderer.get(), m_mapping);
        renderer->end();
        return surface;
    }

    // Works on raw pointers to the mutex and the state that the base fixture holds. As a member of
    // the derived class it is destroyed before them.
    std::unique_ptr<Arbitrator> m_arbitrator;
};

TEST_F(ZENTVQColourMapBarRenderObjectMouseArbitrator, InitNeedsANegotiatorAStateAndAMutex)
{
    EXPECT_EQ(m_arbitrator->getChildCount(), 1u);
    EXPECT_EQ(m_arbitrator->getChildNode(0), m_arbitrator->getRectangle());
    EXPECT_ZENT_THROW(m_arbitrator->getChildNode(1), ZENTGeometricObjectProximityNodeInvalidChildNodeIndex);
    EXPECT_TRUE(m_arbitrator->getIsYFlipped());

    // Each of the three arbitrators lacks just one of the things init needs, so the type of the
    // exception tells which check fired.
    Arbitrator noNegotiator;
    noNegotiator.setMutex(m_mutex.get());
    noNegotiator.setState(&m_rig.state(Sphere::colourMap));
    EXPECT_ZENT_THROW(noNegotiator.init(), ZENTExceptionColourMapBarRenderObjectMissingNegotiator);
    Arbitrator noState;
    noState.setMutex(m_mutex.get());
    noState.setNegotiator(&negotiator());
    EXPECT_ZENT_THROW(noState.init(), ZENTExceptionColourMapBarRenderObjectMissingState);
    Arbitrator noMutex;
    noMutex.setNegotiator(&negotiator());
    noMutex.setState(&m_rig.state(Sphere::colourMap));
    EXPECT_ZENT_THROW(noMutex.init(), ZENTExceptionObjectProximityMouseArbitratorNoMutex);
    // A refused init leaves nothing half built: the rectangle is neither created nor added as a
    // child.
    for (Arbitrator* failed : { &noNegotiator, &noState, &noMutex }) {
        EXPECT_EQ(failed->getChildCount(), 0u);
        EXPECT_EQ(failed->getRectangle(), nullptr);
    }
}

// Each case starts at 10.0, so only the span decides. A span of 5 asks for one decimal and 0.5 for
// two, but the very small 0.005 falls back to none instead of asking for still more digits.
TEST_F(ZENTVQColourMapBarRenderObjectMouseArbitrator, LabelsTakeTheirDecimalsFromTheSpan)
{
    const struct {
        double span;
        std::int32_t decimals;
    } cases[] = { { 100.0, 0 }, { 10.0, 0 }, { 5.0, 1 }, { 1.0, 1 }, { 0.5, 2 }, { 0.005, 0 } };
    for (const auto& c : cases) {
        EXPECT_EQ(Arbitrator::getLabelDecimals(10.0, 10.0 + c.span), c.decimals) << c.span;
    }
    // The same limit of 23 ticks for 400 rows bounds the scale in the drawing test below.
    EXPECT_EQ(Arbitrator::getMaximumTicks(400), 23u);
}

TEST_F(ZENTVQColourMapBarRenderObjectMouseArbitrator, ALeftDoubleClickAnywhereResetsTheWindow)
{
    setUpView(20.0, 40.0);
    // Zoom and mean are both moved off their reset values first, so a reset by the right button
    // would show in either of them.
    ASSERT_TRUE(propose(zoomIndex, Line::zoomUnit, 3.0));
    ASSERT_TRUE(m_rig.propose(Sphere::colourMap, ZENTVQSetting(instance, meanIndex, 1, std::int32_t(1000))));
    m_arbitrator->mouseButton(event(ZENTMouseEvent::actionDoubleClick, ZENTPoint2(1, 1), ZENTMouseEvent::buttonRight));
    EXPECT_DOUBLE_EQ(stored(zoomIndex, Line::zoomUnit), 3.0);
    EXPECT_EQ(m_rig.stored(meanIndex).getAsLong(), 1000);

    // The point lies in the corner, away from the threshold edges. The reset zoom is data range x
    // a third / threshold distance, here 100 x 0.3333333 / 20 = 1.6666665, which makes the window
    // about 60 wide and the 20 between the thresholds a third of it.
    m_arbitrator->mouseButton(event(ZENTMouseEvent::actionDoubleClick, ZENTPoint2(1, 1)));
    EXPECT_EQ(m_rig.stored(meanIndex).getAsLong(), 32768);
    EXPECT_NEAR(stored(zoomIndex, Line::zoomUnit), 100 * 0.3333333 / 20, 1e-9);
}

TEST_F(ZENTVQColourMapBarRenderObjectMouseArbitrator, WheelStepsProposeTheZoomInTwentieths)
{
    setUpView(20.0, 40.0);
    const ZENTPoint2 inside(30, 200);
    m_arbitrator->mouseWheel(event(ZENTMouseEvent::actionWheel, inside, 0, 1));
    EXPECT_DOUBLE_EQ(stored(zoomIndex, Line::zoomUnit), 1.05);
    // Two steps down lead from 1.05 over 1.00 to 0.95. The sum of several steps carries rounding,
    // hence the tolerance.
    m_arbitrator->mouseWheel(event(ZENTMouseEvent::actionWheel, inside, 0, -1));
    m_arbitrator->mouseWheel(event(ZENTMouseEvent::actionWheel, inside, 0, -1));
    EXPECT_NEAR(stored(zoomIndex, Line::zoomUnit), 0.95, 1e-12);
    // Forty steps at once would take 0.95 down by 2.0 to a negative zoom, so the proposal stops at
    // the minimum.
    m_arbitrator->mouseWheel(event(ZENTMouseEvent::actionWheel, inside, 0, -40));
    EXPECT_DOUBLE_EQ(stored(zoomIndex, Line::zoomUnit), Line::minimumZoom);
}

TEST_F(ZENTVQColourMapBarRenderObjectMouseArbitrator, TheScaleIsDrawnTopFirstWithLabelledMajorTicks)
{
    setUpView(20.0, 40.0);
    WinVQViewsTest::RecordingRenderer recorder;
    m_arbitrator->drawScale(&recorder, m_mapping);
    // Window -20 to 80 over 400 rows.
    const ZENTRect2 bar = m_arbitrator->getRectangle()->getBarRectangle(m_mapping);
    const std::int32_t right = bar.getPoint().getX() + bar.getdX() - 1;
    ASSERT_FALSE(recorder.lines.empty());
    // A tick is three lines on neighbouring rows: a dark one below, the light one on the tick's
    // own row, and a third above. The loops therefore step by three and take the middle line as
    // the tick.
    ASSERT_EQ(recorder.lines.size() % 3, 0u);
    EXPECT_LE(recorder.lines.size() / 3, 23u);
    // Starting at -1 lets the first tick lie on row 0, the top of the bar.
    std::int32_t previous = -1;
    for (std::size_t i = 0; i < recorder.lines.size(); i += 3) {
        const std::int32_t y = recorder.lines[i + 1].from.getY();
        EXPECT_GT(y, previous);
        previous = y;
        EXPECT_EQ(recorder.lines[i].from.getY(), y + 1);
        EXPECT_EQ(recorder.lines[i + 2].from.getY(), y - 1);
        EXPECT_EQ(recorder.lines[i + 1].colour, 0xFFDDDDDDu);
        EXPECT_EQ(recorder.lines[i].colour, 0xFF777777u);
        EXPECT_EQ(recorder.lines[i + 1].to.getX(), right);
    }
    // Each label without decimals, right-justified at the right edge, one
    // font height above its tick, whose row is (80 - t) x 400 / 100.
    ASSERT_FALSE(recorder.texts.empty());
    for (const auto& text : recorder.texts) {
        EXPECT_EQ(text.text.find('.'), std::string::npos) << text.text;
        EXPECT_EQ(text.justification, 2u);
        EXPECT_FALSE(text.box);
        EXPECT_EQ(text.point.getX(), right);
        // The label is read back as a number to find its tick. A label of 20 belongs to row (80 -
        // 20) x 400 / 100 = 240, and one of 80 to row 0. Without decimals the label is the exact
        // value, so the row can be compared for equality.
        const double t = std::stod(text.text);
        const auto row = static_cast<std::int32_t>((80.0 - t) * 400 / 100);
        bool found = false;
        for (std::size_t i = 0; i < recorder.lines.size(); i += 3) {
            if (recorder.lines[i + 1].from.getY() == row) {
                found = true;
                EXPECT_EQ(recorder.lines[i + 1].from.getX(), bar.getPoint().getX() + bar.getdX() / 2);
                EXPECT_LT(text.point.getY(), row);
            }
        }
        EXPECT_TRUE(found) << text.text;
    }
    // A window that is not open (no data range, no threshold range) draws
    // no scale.
    ASSERT_TRUE(propose(lowerIndex, percent, 20.0));
    // The lower threshold is already 20, so this closes the threshold range. The data range must
    // be closed too, because the window takes the wider of the two and would stay open on either
    // alone.
    ASSERT_TRUE(propose(upperIndex, percent, 20.0));
    ASSERT_TRUE(propose(Line::dataMaximumAmplitudeSetting, percent, 0.0));
    WinVQViewsTest::RecordingRenderer empty;
    m_arbitrator->drawScale(&empty, m_mapping);
    EXPECT_TRUE(empty.lines.empty());
}

TEST_F(ZENTVQColourMapBarRenderObjectMouseArbitrator, ThePictureShowsTheTableBetweenTheThresholds)
{
    // Held as a view holds its table: the bar shows only a shared table.
    const auto owner = std::make_shared<ZENTVQBoundedColourLUT>();
    ZENTVQBoundedColourLUT& table = *owner;
    for (std::uint32_t k = 0; k < ZENTVQBoundedColourLUT::numberOfSourceColours; ++k) {
        table.setColour(k, sourceColour(k));
    }
    table.setLowerBound(0);
    table.setUpperBound(1000);
    setUpView(20.0, 40.0);
    ASSERT_TRUE(m_rig.propose(
        Sphere::colourMap, ZENTVQSetting(instance, Line::colourTableSetting, 1, static_cast<ZENTColourLUT*>(&table))));
    // Checked before drawing, since a table the bar did not take would make every colour below
    // fail for a reason the picture does not tell.
    ASSERT_EQ(m_arbitrator->getRectangle()->getColourTable(), &table);

    std::unique_ptr<ZENTRenderSurface> surface = drawBar(*m_arbitrator);
    // The picture goes through a bitmap file and is read back by a separate decoder, so the rows
    // are checked in the order a reader of the file sees them.
    surface->saveBitmap(ZENTString(drivePath("colour-bar.bmp").c_str()));
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(nativePath("colour-bar.bmp"));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, barWidth);
    ASSERT_EQ(image->height, barHeight);

    auto& rectangle = *m_arbitrator->getRectangle();
    const std::int32_t yT = pixelOf(rectangle.getEdge(Line::roleUpper).getEndPoint(0)->getPosition()).getY();
    const std::int32_t yB = pixelOf(rectangle.getEdge(Line::roleLower).getEndPoint(0)->getPosition()).getY();
    // Rows grow downwards, so the upper threshold has the smaller row. The gap keeps all five
    // sampled rows strictly between the edges, clear of the green lines.
    ASSERT_LT(yT + 10, yB);
    // Left of the scale, inside the bar.
    const std::int32_t x = 12;
    // Only red, green and blue are compared; the top byte is dropped on both sides.
    const auto rgb = [](std::uint32_t colour) { return colour & 0xFFFFFFu; };
    // The band: value (yB - 1 - r) x 1000 / (yB - yT) at row r.
    for (const std::int32_t r : { yT + 1, yT + (yB - yT) / 4, (yT + yB) / 2, yB - (yB - yT) / 4, yB - 1 }) {
        // The step is a 16.16 fixed-point number and the product is cut, not rounded. With edges
        // at rows 160 and 240 it is 65536000 / 80 = 819200, or 12.5 values a row: row 161 gives 78
        // x 12.5 = 975 and row 239 gives 0.
        const std::int64_t step = std::int64_t(1000) * 65536 / (yB - yT);
        const auto value = static_cast<std::int32_t>(((yB - 1 - r) * step) >> 16);
        EXPECT_EQ(rgb(image->at(x, r)), rgb(table.getColourForValue(value))) << "row " << r;
    }
    // Outside the thresholds the colour is flat up to the ends of the bar. Five rows of distance
    // keep the sample off the edge line.
    EXPECT_EQ(rgb(image->at(x, yT - 5)), rgb(overRange));
    EXPECT_EQ(rgb(image->at(x, 0)), rgb(overRange));
    EXPECT_EQ(rgb(image->at(x, yB + 5)), rgb(underRange));
    EXPECT_EQ(rgb(image->at(x, barHeight - 1)), rgb(underRange));
    // The threshold edges, drawn over the band.
    EXPECT_EQ(rgb(image->at(x, yT)), rgb(green));
    EXPECT_EQ(rgb(image->at(x, yB)), rgb(green));

    // A new active index keeps the table: the view's sphere empties it
    // before another view takes the bar, and a view whose map changed
    // gives its new table, which may come first.
    ASSERT_TRUE(activate(2));
    EXPECT_EQ(rectangle.getColourTable(), &table);
}

TEST_F(ZENTVQColourMapBarRenderObjectMouseArbitrator, TwoBarsShareOneMutexThatItsHolderTakesAgain)
{
    setUpView(20.0, 40.0);
    std::unique_ptr<Arbitrator> second = makeArbitrator();
    // Written by the render thread and read by the test's thread, hence atomic.
    std::atomic<bool> drawn { false };
    {
        // As a drag step over the first bar holds it.
        ZENTMutexLock held(m_mutex.get(), -1);
        // The holder draws on (the mutex is re-entrant).
        drawBar(*m_arbitrator);
        std::thread renderThread([&] {
            WinVQViewsTest::RecordingRenderer recorder;
            second->render(&recorder, m_mapping);
            drawn = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(drawn.load());
        // The lock must go before the join: the render thread waits for this mutex, and joining it
        // while holding the mutex would hang the test.
        held.unlock();
        renderThread.join();
    }
    EXPECT_TRUE(drawn.load());
}

} // namespace

} // namespace WINVQ_TEST_FILE
