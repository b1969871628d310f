// The mouse arbitrator on a view: presses pick, held moves drag, free moves
// highlight, all under the render lock and the view's mutex; events outside
// the area clear the tree.

#include "ZENTBindingTestSupport.h"
#include "ZENTOverlayTestSupport.h"

#include "ZENTControlRR.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTControlRRMessageHandlerMFC.h"
#include "ZENTDebugString.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTGeometricObjectProximityMouseArbitrator.h"
#include "ZENTMouseEvent.h"
#include "ZENTMutex.h"
#include "ZENTTestMutex.h"
#include "ZENTTestThrow.h"
#include "ZENTThreadFactory.h"
#include "ZENTThreadFactoryMFC.h"

#include "MfcTypes.h"
#include "MfcWindows.h"
#include "PointerInput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

using MouseArbitrator = ::ZENTGeometricObjectProximityMouseArbitrator;
using Node = ::ZENTGeometricObjectProximityNode;

namespace mousearbitratortest {

using namespace WinVQBindingTest;
using namespace WinVQOverlayTest;
namespace headless = outside::display::headless;
using outside::display::MouseButton;
using outside::display::ScreenPoint;

// A view with the render-request window, as the scan views have.
class OverlayView : public ZENTControlRR {
public:
    // The registry maps the handler class asked for here to its MFC subclass, so the object made
    // is a real platform window. The fixture must have added that row before this runs.
    void createMessageHandler() override { makeMessageHandler<ZENTControlRRMessageHandler>(); }
    ZENTControlRRMessageHandlerMFC* window()
    {
        // Gives null when there is no handler yet or it is not the MFC one. onScreen() uses the
        // result unchecked, so it may be called only after createMessageHandler().
        return dynamic_cast<ZENTControlRRMessageHandlerMFC*>(getMessageHandler());
    }
};

using WinVQTest::getIsFreeElsewhere;

// What the tree saw while the arbitrator worked on it.
struct Observation {
    std::string operation;
    // Absolute hold count of the arbitrator at the moment of the call. It means something only
    // against m_lockCount, the count outside any event.
    std::uint32_t renderLockCount;
    // False is the wanted value: another thread could not have taken the mutex while the tree was
    // being worked on.
    bool mutexFreeElsewhere;
};

// A concrete arbitrator as a view makes one: a line (child 0) and a
// rectangle (child 1), noting the locks at each pick, highlight and drag.
class Overlays : public OverlayRoot<MouseArbitrator> {
public:
    Overlays()
    {
        // The order of these two calls fixes the child indices that line(), rectangle() and the
        // expected picked child 1 depend on. The line lies far below the rectangle (y 200 against
        // 40 to 120), so a pointer near one is not near the other.
        addChild(makeLine(atPixel(20, 200), atPixel(120, 200)));
        addChild(makeRectangle(atPixel(140, 40), atPixel(210, 120)));
    }
    ZENTLineRenderObjectProximityNode& line() { return dynamic_cast<ZENTLineRenderObjectProximityNode&>(*getChild(0)); }
    Rectangle& rectangle() { return dynamic_cast<Rectangle&>(*getChild(1)); }

    bool pick(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override
    {
        // Noted before the base class runs, so a call that finds nothing under the pointer is
        // recorded too. An empty m_seen therefore means that the arbitrator never asked the tree,
        // not merely that nothing was hit.
        observe("pick");
        return OverlayRoot::pick(point, mapping);
    }
    bool highlight(const ZENTPoint2& point, const ZENTRenderMapping& mapping) override
    {
        observe("highlight");
        return OverlayRoot::highlight(point, mapping);
    }
    void drag(const ZENTSize2& delta, const ZENTRenderMapping& mapping) override
    {
        observe("drag");
        OverlayRoot::drag(delta, mapping);
    }

    // In call order. Tests clear it after a positioning move, since that move itself leaves a
    // "highlight" entry.
    std::vector<Observation> m_seen;

private:
    void observe(const std::string& operation)
    {
        m_seen.push_back({ operation, ZENTControlRR::getArbitrator()->getLockCount(), getIsFreeElsewhere(getMutex()) });
    }
};

// Builds an event to hand straight to the arbitrator, past the window and the injected pointer.
// This allows button masks and actions that are awkward to produce through real input; the point
// is in pixels of the view.
ZENTMouseEvent event(std::int32_t action, std::uint32_t buttons, int x, int y)
{
    return ZENTMouseEvent(nullptr, action, buttons, 0, ZENTPoint2(x, y), 0, false);
}

// A 256 x 256 view on a dialog, the overlays drawn over all of it and the
// area of mouse events its left 220 columns.
class ZENTGeometricObjectProximityMouseArbitrator : public BindingFixture {
protected:
    ZENTGeometricObjectProximityMouseArbitrator()
    {
        // These rows must stand before SetUp() makes the view and its handler, which are looked up
        // through the registry.
        m_registry.add<ZENTControlRRMessageHandler, ZENTControlRRMessageHandlerMFC>();
        m_registry.add<ZENTControlRRArbitrator, ZENTControlRRArbitrator>();
        m_registry.add<ZENTDebugString, ZENTDebugStringMFC>(); // the thread factory reports its threads
        m_registry.add<ZENTThreadFactory, ZENTThreadFactoryMFC>();
    }
    void SetUp() override
    {
        BindingFixture::SetUp();
        openFrame();
        openDialog(m_dialog, 50, 50, 600, 500);
        m_view = std::make_unique<OverlayView>();
        m_view->setParent(&m_dialog);
        m_view->setLocation(ZENTPoint2(10, 10));
        m_view->setWindowSize(ZENTSize2(256, 256));
        m_view->setSize(ZENTSize2(256, 256));
        m_view->create();
        m_view->createMessageHandler();
        m_view->setIsVisible(true);
        pumpUntilIdle();

        // The factory hands over a new object that m_mutex owns; the overlays get only a plain
        // pointer to it.
        m_mutex.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        m_overlays.setMutex(m_mutex.get());
        m_overlays.checkHasMutex();
        m_overlays.setDrawMapping(squareView(), 0);
        // Narrower than the draw mapping on purpose: columns 220 to 255 are inside the view but
        // outside the area, so a pointer at x 225 or 230 still reaches the view's window and yet
        // counts as outside.
        m_overlays.setAreaMapping(viewMapping(220, 256), 0);
        // Has to follow createMessageHandler(): a listener is connected to the handler that exists
        // at the time of the call.
        m_view->addMouseListener(&m_overlays);
        // Taken last, when set-up is finished and no event is being handled, so that it is the
        // resting count expectAllLocked() compares with.
        m_lockCount = ZENTControlRR::getArbitrator()->getLockCount();
    }
    void TearDown() override
    {
        // The view goes first, while its parent dialog still exists. The arbitrator and the shared
        // surfaces follow once no view is left to use them, and the base fixture comes last.
        m_view->destroy();
        m_view.reset();
        m_dialog.destroy();
        ZENTControlRR::destroyArbitrator();
        ZENTControlRR::releaseSharedSurfaces();
        BindingFixture::TearDown();
    }

    ScreenPoint onScreen(int x, int y)
    {
        // Injected moves are in screen coordinates, while the tests think in pixels of the view.
        // ClientToScreen converts the point in place.
        outside::mfc::POINT p { x, y };
        m_view->window()->ClientToScreen(&p);
        return { p.x, p.y };
    }
    void moveTo(int x, int y)
    {
        headless::injectMove(onScreen(x, y));
        // The move is only queued until the messages are pumped; without this the test would look
        // at the tree before the arbitrator had heard of it.
        pumpUntilIdle();
    }
    void press(MouseButton button, bool down)
    {
        // Carries no position: the button acts where the last moveTo() left the pointer, so a move
        // has to come first.
        headless::injectButton(button, down);
        pumpUntilIdle();
    }

    // Every observation was made under one more hold of the counted render
    // lock than outside, with the mutex taken from other threads.
    void expectAllLocked()
    {
        // Without this check an empty list would pass the loop below with nothing tested.
        ASSERT_FALSE(m_overlays.m_seen.empty());
        for (const Observation& seen : m_overlays.m_seen) {
            EXPECT_EQ(seen.renderLockCount, m_lockCount + 1) << seen.operation;
            EXPECT_FALSE(seen.mutexFreeElsewhere) << seen.operation;
        }
        // Both locks must also be given back: the count is at its resting value again and another
        // thread can take the mutex.
        EXPECT_EQ(ZENTControlRR::getArbitrator()->getLockCount(), m_lockCount);
        EXPECT_TRUE(getIsFreeElsewhere(m_mutex.get()));
    }

    // Declared before m_overlays, so it is destroyed after them and their plain pointer to it
    // stays valid.
    std::unique_ptr<ZENTMutex> m_mutex;
    Overlays m_overlays; // outlives the view, whose window calls it
    ZENTDialog m_dialog;
    std::unique_ptr<OverlayView> m_view; // made once the registry has the render thread's rows
    std::uint32_t m_lockCount = 0;
};

TEST_F(ZENTGeometricObjectProximityMouseArbitrator, WithoutAMutexNothingIsArbitrated)
{
    Overlays bare;
    EXPECT_EQ(bare.getMutex(), nullptr);
    EXPECT_ZENT_THROW(bare.checkHasMutex(), ZENTExceptionObjectProximityMouseArbitratorNoMutex);
    // The area covers (180, 80), so the exception below is due to the missing mutex and not to a
    // point outside the area.
    bare.setAreaMapping(viewMapping(256, 256), 0);
    EXPECT_ZENT_THROW(bare.mouseButton(event(ZENTMouseEvent::actionButtonDown, 1, 180, 80)),
        ZENTExceptionObjectProximityMouseArbitratorNoMutex);
    EXPECT_TRUE(bare.m_seen.empty());
    bare.setMutex(m_mutex.get());
    EXPECT_EQ(bare.getMutex(), m_mutex.get());
    bare.checkHasMutex();
    EXPECT_TRUE(bare.getIsInputYFlipped());
}

TEST_F(ZENTGeometricObjectProximityMouseArbitrator, OnlyAdapters0And1HaveMappingsAndEventsUse0)
{
    Overlays other;
    other.setMutex(m_mutex.get());
    EXPECT_ZENT_THROW(other.setDrawMapping(squareView(), 2), ZENTExceptionObjectProximityMouseArbitratorInvalidAdapter);
    // The largest unsigned value, which is -1 in signed form, must be refused like the first index
    // past the end, 2.
    EXPECT_ZENT_THROW(
        other.setAreaMapping(squareView(), 0xFFFFFFFFu), ZENTExceptionObjectProximityMouseArbitratorInvalidAdapter);

    // Mapped for adapter 1 only: the area of adapter 0 is empty.
    other.setDrawMapping(squareView(), 1);
    other.setAreaMapping(squareView(), 1);
    // The point lies in the rectangle and adapter 1 would map it, but events look at adapter 0,
    // whose area is still empty. The tree is not even asked, as the empty m_seen shows.
    other.mouseButton(event(ZENTMouseEvent::actionButtonDown, 1, 180, 80));
    EXPECT_FALSE(other.getIsPicked());
    EXPECT_TRUE(other.m_seen.empty());

    other.setDrawMapping(squareView(), 0);
    other.setAreaMapping(squareView(), 0);
    other.mouseButton(event(ZENTMouseEvent::actionButtonDown, 1, 180, 80));
    EXPECT_TRUE(other.getIsPicked());
}

TEST_F(ZENTGeometricObjectProximityMouseArbitrator, ALeftPressOnTheViewPicksUnderTheRenderLockAndTheViewsMutex)
{
    moveTo(180, 80);
    m_overlays.m_seen.clear();
    press(MouseButton::left, true);
    EXPECT_TRUE(m_overlays.getIsPicked());
    EXPECT_EQ(m_overlays.getPickedChild(), 1u);
    // (180, 80) is at least 30 pixels from each side of the rectangle, so the rectangle itself is
    // picked. Near a side the state would be stateChild instead.
    EXPECT_EQ(m_overlays.rectangle().getPickState(), Node::stateSelf);
    ASSERT_EQ(m_overlays.m_seen.size(), 1u);
    EXPECT_EQ(m_overlays.m_seen[0].operation, "pick");
    expectAllLocked();

    // The release changes nothing.
    press(MouseButton::left, false);
    EXPECT_TRUE(m_overlays.getIsPicked());
    EXPECT_EQ(m_overlays.m_seen.size(), 1u);
}

TEST_F(ZENTGeometricObjectProximityMouseArbitrator, AHeldLeftButtonDragsByEachStepAndAFreeMoveHighlights)
{
    // Two pixels right of and one below the end point at (20, 200): near enough to take hold of it
    // without being exactly on it.
    moveTo(22, 201);
    press(MouseButton::left, true);
    ASSERT_EQ(m_overlays.line().getPickedChild(), 0u);
    moveTo(27, 201);
    moveTo(32, 206);
    // The steps (5, 0) and (5, 5) add up to (10, 5), which takes the end from (20, 200) to (30,
    // 205). It keeps its offset of (2, 1) from the pointer at (32, 206) instead of jumping to it.
    EXPECT_EQ(endPoint(m_overlays.line(), 0).getPoint(), atPixel(30, 205));
    EXPECT_EQ(endPoint(m_overlays.line(), 1).getPoint(), atPixel(120, 200));
    press(MouseButton::left, false);

    moveTo(33, 207); // the end point is under the pointer again
    EXPECT_TRUE(m_overlays.getIsHighlighted());
    EXPECT_EQ(m_overlays.line().getHighlightedChild(), 0u);
    EXPECT_EQ(endPoint(m_overlays.line(), 0).getHighlightState(), Node::stateSelf);
    EXPECT_EQ(endPoint(m_overlays.line(), 0).getPoint(), atPixel(30, 205));

    std::vector<std::string> operations;
    for (const Observation& seen : m_overlays.m_seen) {
        operations.push_back(seen.operation);
    }
    // The first entry comes from the approach to (22, 201). Each move gives one entry, drag or
    // highlight depending on the button, and the release gives none.
    EXPECT_EQ(operations, (std::vector<std::string> { "highlight", "pick", "drag", "drag", "highlight" }));
    expectAllLocked();

    moveTo(100, 20);
    EXPECT_FALSE(m_overlays.getIsHighlighted());
    EXPECT_EQ(m_overlays.getHighlightState(), Node::stateNone);
}

TEST_F(ZENTGeometricObjectProximityMouseArbitrator, ARightPressOrAButtonOutsideTheAreaPicksNothing)
{
    moveTo(180, 80);
    m_overlays.m_seen.clear();
    press(MouseButton::right, true);
    press(MouseButton::right, false);
    EXPECT_FALSE(m_overlays.getIsPicked());
    EXPECT_EQ(m_overlays.getPickState(), Node::stateNone);
    EXPECT_TRUE(m_overlays.m_seen.empty());

    press(MouseButton::left, true);
    press(MouseButton::left, false);
    ASSERT_TRUE(m_overlays.getIsPicked());

    // Inside the view, outside the area (by the rectangle's right side).
    moveTo(225, 80);
    // Cleared after the move, so that what follows speaks of the press alone.
    m_overlays.m_seen.clear();
    press(MouseButton::left, true);
    EXPECT_FALSE(m_overlays.getIsPicked());
    EXPECT_TRUE(m_overlays.m_seen.empty());
    EXPECT_EQ(m_overlays.getPickState(), Node::stateNone);
    EXPECT_EQ(m_overlays.rectangle().getPickState(), Node::stateNone);
    press(MouseButton::left, false);
}

TEST_F(ZENTGeometricObjectProximityMouseArbitrator, LeavingTheAreaClearsEveryStateAndEndsTheDrag)
{
    // Three pixels from the side at x 140, so the side is found before the rectangle's interior.
    moveTo(143, 80); // by the left side (side 3, from corner 3 to corner 0)
    ASSERT_EQ(m_overlays.rectangle().getHighlightedChild(), 3u);
    press(MouseButton::left, true);
    ASSERT_EQ(m_overlays.rectangle().getPickState(), Node::stateChild);
    moveTo(145, 80);
    auto& left = *m_overlays.rectangle().getSide(3);
    // The pointer moved 2 pixels, so the side goes from x 140 to 142, and both its ends go with
    // it. Corner 1, on the opposite side, stays at x 210.
    EXPECT_EQ(endPoint(left, 0).getPoint(), atPixel(142, 120));
    EXPECT_EQ(endPoint(left, 1).getPoint(), atPixel(142, 40));
    EXPECT_EQ(m_overlays.rectangle().getCorner(1), atPixel(210, 40));
    moveTo(230, 80);
    EXPECT_FALSE(m_overlays.getIsHighlighted());
    // The whole tree that a pick or highlight can mark: the root, its two children, and the four
    // sides with two end points each, 15 nodes in all.
    std::vector<Node*> nodes { &m_overlays, &m_overlays.line(), &m_overlays.rectangle() };
    for (std::uint32_t i = 0; i < 4; ++i) {
        auto* side = m_overlays.rectangle().getSide(i);
        nodes.push_back(dynamic_cast<Node*>(side));
        nodes.push_back(&endPoint(*side, 0));
        nodes.push_back(&endPoint(*side, 1));
    }
    for (const Node* node : nodes) {
        EXPECT_EQ(node->getPickState(), Node::stateNone);
        EXPECT_EQ(node->getHighlightState(), Node::stateNone);
    }

    // Back in the area with the button still held: no drag resumes.
    moveTo(150, 80);
    // A drag from the last position inside, x 145, would have moved the side by another 5 pixels
    // to 147. Leaving dropped the pick, and only a new press can make one.
    EXPECT_EQ(endPoint(left, 0).getPoint(), atPixel(142, 120));
    EXPECT_EQ(endPoint(left, 1).getPoint(), atPixel(142, 40));
    press(MouseButton::left, false);
}

TEST_F(ZENTGeometricObjectProximityMouseArbitrator, TheWheelAndOtherButtonMasksDoNothing)
{
    m_overlays.mouseButton(event(ZENTMouseEvent::actionButtonDown, 1, 180, 80));
    ASSERT_TRUE(m_overlays.getIsPicked());
    m_overlays.m_seen.clear();
    // A copy taken before the events, so that a drag by one of them would show as a difference.
    const ZENTPoint2 corner = m_overlays.rectangle().getCorner(0);
    // Only the left button alone drags and only an empty mask highlights; left together with
    // another button, or another button by itself, is neither. The wheel event below has an empty
    // mask and still must not highlight.
    m_overlays.mouseMoved(event(ZENTMouseEvent::actionMove, 1 | 4, 190, 90));
    m_overlays.mouseMoved(event(ZENTMouseEvent::actionMove, 2, 190, 90));
    m_overlays.mouseWheel(event(ZENTMouseEvent::actionWheel, 0, 190, 90));
    m_overlays.mouseButton(event(ZENTMouseEvent::actionDoubleClick, 1, 190, 90));
    EXPECT_TRUE(m_overlays.m_seen.empty());
    EXPECT_EQ(m_overlays.rectangle().getCorner(0), corner);
    EXPECT_TRUE(m_overlays.getIsPicked());
}

} // namespace mousearbitratortest

} // namespace WINVQ_TEST_FILE
