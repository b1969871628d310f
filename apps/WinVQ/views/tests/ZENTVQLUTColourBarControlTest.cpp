// The LUT colour bar control, created on the headless screen over the real
// colour-map negotiator: what create needs, the bar drawn through the
// control, the mouse through the control's message handler, and the one
// class-wide mutex of every bar.
#include "ColourBarTestSupport.h"
#include "ColourControlTestSupport.h"
#include "ZENTTestThrow.h"

#include "ZENTClassFactory.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQColourMapBarRectangleRenderObject.h"
#include "ZENTVQColourMapBarRenderObjectMouseArbitrator.h"
#include "ZENTVQLUTColourBarControl.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

namespace WINVQ_TEST_FILE {

namespace {

namespace Bar = WinVQColourBarTest;
using Line = ZENTVQColourMapBarLineRenderObject;
using Sphere = RuleTestInstance::Sphere;
using Control = ::ZENTVQLUTColourBarControl;
// Opaque colours, alpha in the top byte. The blue and the red replace the first and last entries
// of an otherwise grey table, so the picture shows at once which side of the thresholds a row
// belongs to.
constexpr std::uint32_t green = 0xFF00FF00u;
constexpr std::uint32_t underRange = 0xFF0000FFu;
constexpr std::uint32_t overRange = 0xFFFF0000u;

// The fixture takes the control's own name, which hides it in here; tests reach the real class
// through the alias Control.
class ZENTVQLUTColourBarControl : public WinVQViewsTest::ColourControlFixture {
protected:
    ZENTVQLUTColourBarControl()
    {
        // The instance's states come from its own registry; the controls
        // and what they make from the fixture's.
        m_rig.emplace(Bar::instance, std::initializer_list<Sphere> { Sphere::shared, Sphere::colourMap });
        // Made after the rig, so that the fixture's registry is the one in force when a test makes
        // a control.
        m_fixtureRegistry.emplace(&m_registry);
        m_mapping = WinVQOverlayTest::viewMapping(Bar::barWidth, Bar::barHeight);
    }

    ~ZENTVQLUTColourBarControl() override
    {
        // The reverse of the constructor's order. Both are reset by hand because members would
        // otherwise go only after this body, and so after the font factory.
        m_fixtureRegistry.reset();
        m_rig.reset();
        ZENTFastgraphFontFactorySingleton::destroyInstance();
    }

    ZENTVQStateNegotiator& negotiator() { return m_rig->negotiator(Sphere::colourMap); }
    ZENTVQState& state() { return m_rig->state(Sphere::colourMap); }

    // The row a test registry must add for the bar's arbitrator.
    void addArbitratorRow()
    {
        // A test may make several bars; the flag keeps the row from being added again for each.
        if (!m_hasArbitratorRow) {
            m_registry
                .add<ZENTVQColourMapBarRenderObjectMouseArbitrator, ZENTVQColourMapBarRenderObjectMouseArbitrator>();
            m_hasArbitratorRow = true;
        }
    }

    // A control of the bar's size on the root, linked and created.
    Control* addBar()
    {
        // The row has to be there before create, which makes the arbitrator through the registry
        // and throws without it.
        addArbitratorRow();
        auto* control = new Control;
        control->setNegotiator(&negotiator());
        control->setState(&state());
        place(control);
        control->create();
        return control;
    }
    // Puts a control on the root at (0, 0) without creating it; the
    // fixture destroys and deletes it.
    void place(Control* control)
    {
        const ZENTSize2 size(Bar::barWidth, Bar::barHeight);
        control->setParent(m_root.get());
        control->setPosition(ZENTPoint2(0, 0));
        control->setLocation(ZENTPoint2(0, 0));
        control->setSize(size);
        control->setWindowSize(size);
        m_root->addChild(control);
        m_controls.push_back(control);
        unlockRenderThread();
    }

    bool propose(std::int32_t index, std::int32_t unit, double value)
    {
        return m_rig->propose(Sphere::colourMap, ZENTVQSetting(Bar::instance, index, unit, value));
    }
    // Converts to the unit asked for before reading, so a test can compare in per cent whatever
    // unit the setting is held in.
    double stored(std::int32_t index, std::int32_t unit)
    {
        return m_rig->stored(index).convert(unit, false).getDouble();
    }
    // Data 0 to 100 %, thresholds 20 and 40 %, view 1 active.
    void setUpView()
    {
        // A failed ASSERT_TRUE returns from this helper only; the calling test carries on.
        ASSERT_TRUE(propose(Line::dataMinimumAmplitudeSetting, Bar::percent, 0.0));
        ASSERT_TRUE(propose(Line::dataMaximumAmplitudeSetting, Bar::percent, 100.0));
        m_rig->store(ZENTVQSetting(Bar::instance, Bar::lowerIndex, Bar::percent, 20.0));
        m_rig->store(ZENTVQSetting(Bar::instance, Bar::upperIndex, Bar::percent, 40.0));
        ASSERT_TRUE(m_rig->propose(Sphere::colourMap, ZENTVQSetting(Bar::instance, Line::activeIndexSetting, 1, 1u)));
    }

    // Logical point to pixel, then upside down: image rows count from the top, while the mapped
    // height grows with the amplitude. The upper threshold therefore has the smaller row number.
    ZENTPoint2 pixelOf(const ZENTPoint2& logical) const
    {
        return ZENTRenderObject::flipPointVertically(ZENTRenderObject::mapPoint(logical, m_mapping), m_mapping);
    }
    // Reads end point 0 alone, which is enough because a threshold edge is horizontal. The control
    // must have been created, or there is no arbitrator to ask.
    std::int32_t edgeRow(Control& control, std::uint32_t role)
    {
        return pixelOf(control.getArbitrator()->getRectangle()->getEdge(role).getEndPoint(0)->getPosition()).getY();
    }

    // Through the handler's signals, as the platform window fires them.
    static void fire(Control& control, std::int32_t action, const ZENTPoint2& at,
        std::uint32_t buttons = ZENTMouseEvent::buttonLeft, std::int32_t wheelSteps = 0)
    {
        // Moves and wheel turns have signals of their own; press, release and double click all go
        // out through the button signal.
        const ZENTMouseEvent event(&control, action, buttons, 0, at, wheelSteps, false);
        ZENTGizmoMessageHandler* handler = control.getMessageHandler();
        if (action == ZENTMouseEvent::actionMove) {
            handler->getMouseMoveSignal().fire(event);
        } else if (action == ZENTMouseEvent::actionWheel) {
            handler->getMouseWheelSignal().fire(event);
        } else {
            handler->getMouseButtonSignal().fire(event);
        }
    }

    std::optional<RuleTestInstance> m_rig;
    std::optional<WinVQTest::ScopedRegistry> m_fixtureRegistry;
    ZENTRenderMapping m_mapping;
    bool m_hasArbitratorRow = false;
};

TEST_F(ZENTVQLUTColourBarControl, CreateNeedsANegotiatorAndAStateBeforeAnythingIsMade)
{
    auto* bare = new Control;
    place(bare);
    EXPECT_ZENT_THROW(bare->create(), ZENTExceptionVQColourBarControlMissingNegotiator);
    // With both missing, the negotiator was the one reported. Setting it lets create get as far as
    // the check for the state.
    bare->setNegotiator(&negotiator());
    EXPECT_ZENT_THROW(bare->create(), ZENTExceptionVQColourBarControlMissingState);
    EXPECT_EQ(bare->getArbitrator(), nullptr);
    EXPECT_EQ(bare->getMessageHandler(), nullptr);

    Control* control = addBar();
    ASSERT_NE(control->getArbitrator(), nullptr);
    ASSERT_NE(Control::getMutex(), nullptr);
    EXPECT_EQ(control->getArbitrator()->getMutex(), Control::getMutex());
    EXPECT_NE(control->getArbitrator()->getRectangle(), nullptr);
    EXPECT_NE(dynamic_cast<WinVQViewsTest::WindowlessControlRRMessageHandler*>(control->getMessageHandler()), nullptr);

    control->destroy();
    EXPECT_EQ(control->getArbitrator(), nullptr);
    // The class-wide mutex outlives every bar.
    EXPECT_NE(Control::getMutex(), nullptr);
}

TEST_F(ZENTVQLUTColourBarControl, AnArbitratorTheRegistryLacksFailsTheCreate)
{
    // Without the arbitrator's row: the control is made, its arbitrator
    // is not.
    auto* control = new Control;
    control->setNegotiator(&negotiator());
    control->setState(&state());
    place(control);
    EXPECT_ZENT_THROW(control->create(), ZENTExceptionClassFactoryInvalidClass);
    EXPECT_EQ(control->getArbitrator(), nullptr);
    // The handler is made before the arbitrator, so it is still there after the failed create.
    EXPECT_NE(control->getMessageHandler(), nullptr);
}

TEST_F(ZENTVQLUTColourBarControl, ThePictureShowsTheTableBetweenTheThresholds)
{
    // Held as a view holds its table: the bar shows only a shared table.
    const auto owner = std::make_shared<ZENTVQBoundedColourLUT>();
    ZENTVQBoundedColourLUT& table = *owner;
    for (std::uint32_t k = 0; k < ZENTVQBoundedColourLUT::numberOfSourceColours; ++k) {
        // An even ramp from black to just under white, the same value in all three channels.
        const std::uint32_t grey = k * 255 / ZENTVQBoundedColourLUT::numberOfSourceColours;
        table.setColour(k, 0xFF000000u | grey << 16 | grey << 8 | grey);
    }
    // Set after the loop, which would otherwise overwrite them with grey.
    table.setColour(0, underRange);
    table.setColour(ZENTVQBoundedColourLUT::numberOfSourceColours - 1, overRange);
    // The values 0 to 1000 are spread between the two thresholds; the expected row colours below
    // are worked out from this range.
    table.setLowerBound(0);
    table.setUpperBound(1000);
    Control* control = addBar();
    setUpView();
    ASSERT_TRUE(m_rig->propose(Sphere::colourMap,
        ZENTVQSetting(Bar::instance, Line::colourTableSetting, 1, static_cast<ZENTColourLUT*>(&table))));

    control->getRenderSurface()->clear(WinVQViewsTest::red);
    drawControl(*control);
    const outside::bmp::Image image = saveAndReadControl(*control, "lut-colour-bar.bmp");
    ASSERT_EQ(image.width, Bar::barWidth);
    ASSERT_EQ(image.height, Bar::barHeight);

    // 400 rows for 100 % make 4 rows per cent. The upper threshold, 40 %, lies 40 % below the top
    // of the window at 80 %, so at row 160; the lower, 20 %, lies 60 % below it, at row 240.
    const std::int32_t yT = edgeRow(*control, Line::roleUpper);
    const std::int32_t yB = edgeRow(*control, Line::roleLower);
    // Window -20 to 80 over 400 rows: the thresholds at rows 160 and 240.
    EXPECT_NEAR(yT, 160, 1);
    EXPECT_NEAR(yB, 240, 1);
    const std::int32_t x = 12; // left of the scale
    const auto rgb = WinVQViewsTest::rgb;
    // Value per row in fixed point with 16 fraction bits. With edges at 160 and 240 it is 65536000
    // / 80 = 819200, or 12.5 per row. Row 239 gives 0, row 200 gives 39 * 12.5 = 487 after the
    // shift drops the fraction, and row 161 gives 975.
    const std::int64_t step = std::int64_t(1000) * 65536 / (yB - yT);
    // The samples stop one row short of each edge, since the edge rows themselves are green.
    for (const std::int32_t r : { yT + 1, yT + (yB - yT) / 4, (yT + yB) / 2, yB - (yB - yT) / 4, yB - 1 }) {
        const auto value = static_cast<std::int32_t>(((yB - 1 - r) * step) >> 16);
        EXPECT_EQ(rgb(image.at(x, r)), rgb(table.getColourForValue(value))) << "row " << r;
    }
    for (const std::int32_t r : { 0, yT - 5 }) {
        EXPECT_EQ(rgb(image.at(x, r)), rgb(overRange)) << "row " << r;
    }
    for (const std::int32_t r : { yB + 5, Bar::barHeight - 1 }) {
        EXPECT_EQ(rgb(image.at(x, r)), rgb(underRange)) << "row " << r;
    }
    EXPECT_EQ(rgb(image.at(x, yT)), rgb(green));
    EXPECT_EQ(rgb(image.at(x, yB)), rgb(green));
    // The scale's ticks, light grey blended half and half over the band,
    // reach the bar's right edge.
    const ZENTRect2 bar = control->getArbitrator()->getRectangle()->getBarRectangle(m_mapping);
    // The last column inside the bar. Column x shows the same row without the scale, so the two
    // can be compared.
    const std::int32_t right = bar.getPoint().getX() + bar.getdX() - 1;
    const auto isTick = [&](std::int32_t y) {
        const std::uint32_t under = image.at(x, y);
        const std::uint32_t seen = image.at(right, y);
        for (std::uint32_t shift : { 0u, 8u, 16u }) {
            // Half the band plus half of 0xDD: over the red band, a channel of 255 becomes 238 and
            // one of 0 becomes 110. A difference of 1 is allowed for rounding, and alpha is not
            // compared.
            const int expected = (int((under >> shift) & 0xFFu) + 0xDD) / 2;
            if (std::abs(int((seen >> shift) & 0xFFu) - expected) > 1) {
                return false;
            }
        }
        return true;
    };
    int ticks = 0;
    // Leaves out the top and bottom rows of the bar.
    for (std::int32_t y = 1; y + 1 < Bar::barHeight; ++y) {
        ticks += isTick(y) ? 1 : 0;
    }
    EXPECT_GE(ticks, 3);
    EXPECT_LE(ticks, 23);
}

TEST_F(ZENTVQLUTColourBarControl, TheMouseOverTheControlDragsZoomsAndResets)
{
    Control* control = addBar();
    setUpView();
    drawControl(*control);
    // A press in the band, more than 7 pixels from both edges, drags both
    // thresholds.
    const std::int32_t middle = (edgeRow(*control, Line::roleUpper) + edgeRow(*control, Line::roleLower)) / 2;
    // With edges at 160 and 240 the press is at row 200, 40 pixels from either. Ten rows up at 4
    // rows per cent is about 2.5 %, so both thresholds rise and stay 20 % apart.
    const ZENTPoint2 from(Bar::barWidth / 2, middle);
    const ZENTPoint2 to(Bar::barWidth / 2, middle - 10);
    fire(*control, ZENTMouseEvent::actionButtonDown, from);
    fire(*control, ZENTMouseEvent::actionMove, to);
    fire(*control, ZENTMouseEvent::actionButtonUp, to);
    const double lower = stored(Bar::lowerIndex, Bar::percent);
    const double upper = stored(Bar::upperIndex, Bar::percent);
    EXPECT_GT(lower, 20.0);
    EXPECT_NEAR(upper - lower, 20.0, 0.5);

    fire(*control, ZENTMouseEvent::actionWheel, from, 0, 1);
    EXPECT_DOUBLE_EQ(stored(Bar::zoomIndex, Line::zoomUnit), 1.05);
    // Steps add up and do not multiply: from 1.0, one step gives 1.05, and two steps back take off
    // 0.10 to give 0.95.
    fire(*control, ZENTMouseEvent::actionWheel, from, 0, -2);
    EXPECT_NEAR(stored(Bar::zoomIndex, Line::zoomUnit), 0.95, 1e-12);

    // Another button's double click does nothing; the left one resets.
    fire(*control, ZENTMouseEvent::actionDoubleClick, ZENTPoint2(1, 1), ZENTMouseEvent::buttonRight);
    EXPECT_NEAR(stored(Bar::zoomIndex, Line::zoomUnit), 0.95, 1e-12);
    fire(*control, ZENTMouseEvent::actionDoubleClick, ZENTPoint2(1, 1));
    EXPECT_EQ(m_rig->stored(Bar::meanIndex).getAsLong(), 32768);
    // The reset zooms so that the distance between the thresholds fills a third of the window. For
    // 20 % that is 33.33 / 20, about 1.67, a window of 60 %. The distance measured after the drag
    // still holds, as neither the wheel nor the reset moves the thresholds.
    EXPECT_NEAR(stored(Bar::zoomIndex, Line::zoomUnit), 100 * 0.3333333 / (upper - lower), 1e-6);
}

TEST_F(ZENTVQLUTColourBarControl, TwoBarsShareOneMutexAndADrawingWaitsForADragStep)
{
    Control* first = addBar();
    Control* second = addBar();
    setUpView();
    ZENTMutex* mutex = Control::getMutex();
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(first->getArbitrator()->getMutex(), mutex);
    EXPECT_EQ(second->getArbitrator()->getMutex(), mutex);

    // Atomic because the drawing thread writes it while this one reads it.
    std::atomic<bool> drawn { false };
    {
        // As a drag step over the first bar holds it; its holder draws on.
        ZENTMutexLock held(mutex, -1);
        // This thread already holds the mutex, so the call returns only if the mutex can be taken
        // again by its holder.
        drawControl(*first);
        std::thread renderThread([&] {
            // Another bar than the one being dragged: it has to wait all the same, because the
            // mutex belongs to the class and not to the control.
            drawControl(*second);
            drawn = true;
        });
        // Time for the thread to start and reach the mutex; without the pause, the flag could be
        // false merely because nothing had run yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(drawn.load());
        // Must come before the join, or this thread would wait for the drawing while the drawing
        // waits for the mutex.
        held.unlock();
        renderThread.join();
    }
    EXPECT_TRUE(drawn.load());
}

} // namespace

} // namespace WINVQ_TEST_FILE
