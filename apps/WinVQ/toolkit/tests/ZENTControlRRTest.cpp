// The render-request control: freezing, presenting into the batches, the
// flush onto the screen, resizing, the second display's rectangle. The
// render thread is held back here: each test runs the passes itself.

#include "ZENTRenderRequestTestSupport.h"

#include "ZENTVQControlRR.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

using namespace WinVQToolkitTest;

namespace {

class ZENTControlRRTest : public RenderRequestFixture {
protected:
    void SetUp() override
    {
        RenderRequestFixture::SetUp();
        openScreen();
    }
};

TEST_F(ZENTControlRRTest, ANewControlIsDrawnOnlyOnceUnfrozen)
{
    FilledView* view = addView(ZENTPoint2(10, 10), ZENTSize2(40, 30), red);
    ASSERT_TRUE(view->getIsFrozen());
    arbitrator().renderPass();
    // A frozen control is still ticked by the pass; it is only the drawing that waits.
    EXPECT_EQ(view->m_ticks, 1);
    EXPECT_EQ(view->m_draws, 0);
    EXPECT_EQ(screenPixel(20, 20), black);

    view->setIsFrozen(false);
    arbitrator().renderPass();
    EXPECT_EQ(view->m_draws, 1);
    EXPECT_EQ(screenPixel(20, 20), red);
    // The control begins at (10, 10), so this pixel lies outside it and must keep the background.
    EXPECT_EQ(screenPixel(5, 5), black);
}

// After the screen is drawn, passes with nothing changed draw and queue
// nothing; each change of what a control shows, or of where, draws that
// control once, and only it.
TEST_F(ZENTControlRRTest, AControlIsDrawnAgainOnlyWhenSomethingItShowsChanged)
{
    FilledView* a = addView(ZENTPoint2(10, 10), ZENTSize2(40, 30), red);
    // Covers x 30 to 69 and y 20 to 49, and so shares x 30 to 49 and y 20 to 39 with a. Drawing
    // one of them must still not cause a draw of the other.
    FilledView* b = addView(ZENTPoint2(30, 20), ZENTSize2(40, 30), blue); // over a's corner
    a->setIsFrozen(false);
    b->setIsFrozen(false);
    // The pass returns how many controls it drew: both here, since each was just unfrozen.
    EXPECT_EQ(arbitrator().renderPass(), 2u);
    for (int turn = 0; turn < 5; ++turn) {
        EXPECT_EQ(arbitrator().renderPass(), 0u) << turn;
        EXPECT_EQ(ZENTControlRR::getScreenBatch().usedOperations, 0u) << turn;
    }
    // One pass that drew and five that did not make six ticks.
    EXPECT_EQ(a->m_ticks, 6); // still ticked, for live data
    struct Case {
        const char* change;
        std::function<void()> make;
    };
    // The resize and the move pass the size and place the control already has; being told is
    // enough to ask for a draw, even with the same values.
    const std::vector<Case> cases {
        { "asked", [&] { a->requestRender(); } },
        { "changed under its lock", [&] { ZENTControlRR::Lock lock(a); } },
        { "unfrozen",
            [&] {
                a->setIsFrozen(true);
                a->setIsFrozen(false);
            } },
        { "resized", [&] { a->sizeChanged(ZENTSize2(40, 30)); } },
        { "moved", [&] { a->locationChanged(ZENTPoint2(10, 10)); } },
        { "shown again",
            [&] {
                a->setIsShown(false);
                a->setIsShown(true);
            } },
    };
    for (const Case& c : cases) {
        const int drawsA = a->m_draws;
        const int drawsB = b->m_draws;
        c.make();
        // The result and the two counters together show which control was drawn: a once more, and
        // b not at all.
        EXPECT_EQ(arbitrator().renderPass(), 1u) << c.change;
        EXPECT_EQ(a->m_draws, drawsA + 1) << c.change;
        EXPECT_EQ(b->m_draws, drawsB) << c.change;
        // The draw used up the request, so a second pass has nothing left to do.
        EXPECT_EQ(arbitrator().renderPass(), 0u) << c.change;
    }
    // A hidden control keeps its request until it is seen again.
    b->setIsShown(false);
    // Asked for while b is hidden: the pass draws nothing, yet leaves the request standing, and
    // showing b again lets the next pass serve it.
    b->requestRender();
    EXPECT_EQ(arbitrator().renderPass(), 0u);
    EXPECT_TRUE(b->getIsRenderRequested());
    b->setIsShown(true);
    EXPECT_EQ(arbitrator().renderPass(), 1u);
    // Drawn once in the first pass and once now; none of the cases in between touched b.
    EXPECT_EQ(b->getRenderCount(), 2u);
    // The arbitrator's total covers both controls: 2 in the first pass, 1 for each of the 6 cases
    // and 1 for b shown again, 9 in all.
    EXPECT_EQ(arbitrator().getRenderCount(), 2u + cases.size() + 1u);
}

// A control repainted outside a render pass (its dialog changed what it
// shows) drew its own surface; the next pass draws it again and brings it to
// the screen, which an unchanged screen's pass would never do.
TEST_F(ZENTControlRRTest, AControlRepaintedOutsideAPassReachesTheScreenWithTheNextPass)
{
    FilledView* view = addView(ZENTPoint2(10, 10), ZENTSize2(40, 30), red);
    view->setIsFrozen(false);
    EXPECT_EQ(arbitrator().renderPass(), 1u);
    EXPECT_EQ(arbitrator().renderPass(), 0u);
    ASSERT_EQ(screenPixel(20, 20), red);
    // Setting the colour asks for nothing by itself; it is the repaint on the next line that makes
    // the following pass draw.
    view->m_colour = blue;
    view->repaint(ZENTPaintEvent(false, true, false));
    EXPECT_EQ(arbitrator().renderPass(), 1u);
    EXPECT_EQ(screenPixel(20, 20), blue);
    EXPECT_EQ(arbitrator().renderPass(), 0u);
}

TEST_F(ZENTControlRRTest, ATopLevelControlRecordsItsSurfaceAndQueuesNothing)
{
    // Made without a parent, unlike the views that addView puts on the screen, so its own surface
    // becomes the destination and there is nothing to copy.
    FilledView top(blue);
    top.setSize(ZENTSize2(30, 20));
    top.create();
    top.setIsVisible(true);
    top.present();
    EXPECT_EQ(ZENTControlRR::getScreenDestination(), top.getRenderSurface());
    EXPECT_EQ(ZENTControlRR::getScreenBatch().usedOperations, 0u);
    EXPECT_EQ(ZENTControlRR::getSecondDisplayBatch().usedOperations, 0u);
    top.destroy();
}

TEST_F(ZENTControlRRTest, ControlsReachTheScreenInTheOrderPresented)
{
    FilledView* a = addView(ZENTPoint2(10, 10), ZENTSize2(40, 40), red);
    FilledView* b = addView(ZENTPoint2(30, 30), ZENTSize2(40, 40), blue);
    for (FilledView* view : { a, b }) {
        // Fills both surfaces once up front, so that the cases below only queue and flush them and
        // the colours depend on the order alone.
        view->draw(ZENTDrawContext());
    }
    struct Case {
        FilledView* first;
        FilledView* second;
        std::uint32_t overlap;
    };
    for (const Case& c : { Case { b, a, red }, Case { a, b, blue } }) {
        // Empties the batches, so that the second case does not find the first one's operations
        // still queued.
        ZENTControlRR::resetBatches();
        c.first->present();
        c.second->present();
        const std::vector<ZENTRenderSurface*> queued = ZENTControlRR::getScreenBatch().getSurfaces();
        EXPECT_EQ(
            queued, (std::vector<ZENTRenderSurface*> { c.first->getRenderSurface(), c.second->getRenderSurface() }));
        EXPECT_EQ(ZENTControlRR::getScreenDestination(), m_root->getRenderSurface());
        ZENTControlRR::flushBatches();
        // The pixel lies in both views, a covering 10 to 49 and b 30 to 69 each way. The one
        // presented last is on top: b then a gives red, a then b gives blue.
        EXPECT_EQ(screenPixel(40, 40), c.overlap);
    }
}

TEST_F(ZENTControlRRTest, ResizingDropsTheControlsQueuedOperationsOnly)
{
    FilledView* a = addView(ZENTPoint2(0, 0), ZENTSize2(20, 20), red);
    FilledView* b = addView(ZENTPoint2(40, 0), ZENTSize2(20, 20), blue);
    FilledView* c = addView(ZENTPoint2(80, 0), ZENTSize2(20, 20), green);
    ZENTControlRR::resetBatches();
    b->present();
    a->present();
    // This clear names a's surface, so it counts as a's operation although a did not queue it
    // through present(), and it has to go with the rest.
    ZENTControlRR::queueClear(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(20, 20)),
        ZENTRect2(ZENTPoint2(2, 2), ZENTSize2(16, 16)), a->getRenderSurface());
    c->present();
    // Kept for the comparison below: a stands twice in the queue, once for its present and once
    // for the clear.
    ZENTRenderSurface* oldSurfaceOfA = a->getRenderSurface();
    ASSERT_EQ(ZENTControlRR::getScreenBatch().getSurfaces(),
        (std::vector<ZENTRenderSurface*> {
            b->getRenderSurface(), oldSurfaceOfA, oldSurfaceOfA, c->getRenderSurface() }));

    a->sizeChanged(ZENTSize2(30, 30));
    const ZENTControlRR::Batch batch = ZENTControlRR::getScreenBatch();
    // What is left keeps its order, b before c, though a's entries stood between them.
    EXPECT_EQ(batch.getSurfaces(), (std::vector<ZENTRenderSurface*> { b->getRenderSurface(), c->getRenderSurface() }));
    EXPECT_EQ(batch.usedClears, 0u);
    EXPECT_EQ(a->getSize(), ZENTSize2(30, 30));
}

TEST_F(ZENTControlRRTest, SecondDisplayRectangleIsScaledAndClipped)
{
    FilledView* view = addView(ZENTPoint2(0, 0), ZENTSize2(20, 20), red);
    const ZENTSize2 display(1280, 1024);
    struct Case {
        ZENTPoint2 origin;
        ZENTSize2 extent;
        ZENTRect2 expected;
    };
    // Origin and extent are fractions of the display in units of 1/0x10000, rounded down. 0x8000
    // of 1280 is 640, and 0xFFFF of 1024 is 1023.98, so 1023. In the third case the width would be
    // 640 from x 960, but the right edge is pulled back from 1600 to 1280, leaving 320.
    const Case cases[] = {
        { ZENTPoint2(0x8000, 0), ZENTSize2(0x8000, 0xFFFF), ZENTRect2(ZENTPoint2(640, 0), ZENTSize2(640, 1023)) },
        { ZENTPoint2(0, 0), ZENTSize2(0xFFFF, 0xFFFF), ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(1279, 1023)) },
        // the right and bottom edges beyond the display are pulled back
        { ZENTPoint2(0xC000, 0x8000), ZENTSize2(0x8000, 0x10000),
            ZENTRect2(ZENTPoint2(960, 512), ZENTSize2(320, 512)) },
        // a negative corner starts at 0
        { ZENTPoint2(-0x4000, -0x4000), ZENTSize2(0x8000, 0x8000), ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(320, 256)) },
        // an origin beyond the display leaves nothing
        { ZENTPoint2(0x20000, 0), ZENTSize2(0x8000, 0x8000), ZENTRect2(ZENTPoint2(1280, 0), ZENTSize2(0, 512)) },
    };
    for (const Case& c : cases) {
        view->m_origin = c.origin;
        view->m_extent = c.extent;
        // The edges are clipped and not the width: an origin of -0x4000 is -320, and 640 more puts
        // the right edge at 320, so starting at 0 leaves a width of 320 and not 640.
        const ZENTRect2 r = view->computeSecondDisplayRect(display);
        EXPECT_EQ(r.getPoint(), c.expected.getPoint()) << c.origin.getX() << "," << c.origin.getY();
        EXPECT_EQ(r.getSize(), c.expected.getSize()) << c.origin.getX() << "," << c.origin.getY();
    }
}

TEST_F(ZENTControlRRTest, RenderRequestControlsNeverDrawTheFocusFrame)
{
    FilledView* view = addView(ZENTPoint2(10, 10), ZENTSize2(40, 30), green);
    view->setIsTabStop(true);
    // The control is a tab stop and has the focus, so the missing frame cannot be put down to a
    // control without focus.
    view->setHasFocus(true);
    view->setIsFrozen(false);
    arbitrator().renderPass();
    // The first and last pixel of the 40 by 30 view, and one pixel in from the corner, where a
    // frame at the edge or just inside it would show.
    for (const auto& [x, y] : { std::pair { 10, 10 }, std::pair { 49, 39 }, std::pair { 11, 11 } }) {
        EXPECT_EQ(screenPixel(x, y), green) << x << "," << y;
    }
}

TEST_F(ZENTControlRRTest, TheVQLockHoldsTheOneRenderLock)
{
    // No view is made in this test, so the arbitrator is created explicitly before its lock is
    // used.
    ZENTControlRR::ensureArbitrator();
    // Starts from an open lock, so that the counts below come from the two Lock objects alone.
    ZENTControlRR::lockArbitrator(false);
    ASSERT_FALSE(ZENTControlRR::getIsArbitratorLocked());
    ASSERT_FALSE(ZENTRenderRequestLock::getIsHeldByThisThread());
    {
        ZENTVQControlRR::Lock lock;
        EXPECT_TRUE(ZENTRenderRequestLock::getIsHeldByThisThread());
        EXPECT_TRUE(ZENTControlRR::getIsArbitratorLocked());
        {
            // Taking the lock again on the same thread only raises the count to 2. The inner scope
            // gives back one, and the lock is free only after the outer one ends.
            ZENTVQControlRR::Lock again;
            EXPECT_EQ(arbitrator().getLockCount(), 2u);
        }
        EXPECT_EQ(arbitrator().getLockCount(), 1u);
    }
    EXPECT_FALSE(ZENTRenderRequestLock::getIsHeldByThisThread());
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
    ZENTControlRR::lockArbitrator(true);
}

class ZENTControlRRSecondDisplayTest : public RenderRequestFixture {
protected:
    void SetUp() override
    {
        RenderRequestFixture::SetUp();
        // The last argument asks for the second display, which the tests of the other fixture do
        // without.
        openScreen(320, 240, true);
    }
};

TEST_F(ZENTControlRRSecondDisplayTest, AMirroredControlDrawsIntoItsRectangleOnTheSecondDisplay)
{
    FilledView* view = addView(ZENTPoint2(0, 0), ZENTSize2(20, 20), red, {}, true);
    ASSERT_NE(ZENTControlRR::getSecondDisplaySurface(), nullptr);
    ASSERT_NE(ZENTControlRR::getSecondDisplayOffscreen(), nullptr);
    view->m_origin = ZENTPoint2(0x8000, 0);
    view->m_extent = ZENTSize2(0x8000, 0xFFFF);
    // A marker colour: any blue left after the pass would show that the surface had not been
    // cleared.
    ZENTControlRR::getSecondDisplayOffscreen()->clear(blue);

    // Unfreezing marks the second display dirty: its off-screen surface is
    // cleared before the next batch, the blue included.
    view->setIsFrozen(false);
    EXPECT_TRUE(ZENTControlRR::getIsSurfaceDirty());
    arbitrator().renderPass();
    EXPECT_FALSE(ZENTControlRR::getIsSurfaceDirty());
    // Reads the pixel at x 100, y 500 of a surface 1280 wide. It is left of the mirrored
    // rectangle, which starts at 640, so only the clearing can have removed the blue there.
    EXPECT_NE(
        WinVQRenderTest::readPixels(*ZENTControlRR::getSecondDisplayOffscreen()).pixels.at(500 * 1280 + 100), blue);

    // The next pass draws into the clean surface and shows the rectangle.
    arbitrator().renderPass();
    const ZENTControlRR::Batch batch = ZENTControlRR::getSecondDisplayBatch();
    ASSERT_EQ(batch.usedBlits, 1u);
    // The origin 0x8000 and the extent 0x8000 by 0xFFFF, taken on a display of 1280 by 1024, give
    // the same rectangle as the first case of the scaling test.
    EXPECT_EQ(batch.blits[0].point, ZENTPoint2(640, 0));
    EXPECT_EQ(batch.blits[0].size, ZENTSize2(640, 1023));

    auto second = outside::display::getDisplay(1)->capture();
    ASSERT_TRUE(second.has_value());
    // The pixels are stored row by row, 1280 to a row.
    const auto pixel = [&](int x, int y) { return second->pixels.at(static_cast<std::size_t>(y) * 1280 + x); };
    EXPECT_EQ(pixel(800, 500), red);
    EXPECT_EQ(pixel(640, 0), 0xFF777777u); // the outline of the rectangle
    EXPECT_NE(pixel(100, 500), red); // outside the rectangle
}

TEST_F(ZENTControlRRTest, WithOneDisplayAMirroredControlDrawsOnTheFirstOnly)
{
    // The view asks to be mirrored, as in the test above, but this fixture opened no second
    // display.
    FilledView* view = addView(ZENTPoint2(10, 10), ZENTSize2(20, 20), red, {}, true);
    EXPECT_EQ(ZENTControlRR::getSecondDisplaySurface(), nullptr);
    view->setIsFrozen(false);
    arbitrator().renderPass();
    EXPECT_EQ(view->m_draws, 1);
    EXPECT_EQ(screenPixel(15, 15), red);
    // The request to mirror is simply passed over: nothing waits in the second batch for a display
    // that is not there.
    EXPECT_EQ(ZENTControlRR::getSecondDisplayBatch().usedOperations, 0u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
