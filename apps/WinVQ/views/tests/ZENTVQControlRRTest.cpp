// The view number of the scan views' base and the counted render lock seen
// through a scan view.
#include "ScanViewTestSupport.h"

#include <chrono>
#include <thread>

namespace WINVQ_TEST_FILE {

using WinVQViewsTest::ScanViewFixture;
using WinVQViewsTest::TestScanView;

// The suite carries the class's name; inside, the class is ::ZENTVQControlRR.
namespace {

// Checks the number a layout gives a scan view, and that drawing waits while the render lock is
// held. The numbering test works on loose views, while the lock tests add a view to the opened
// screens and count its drawn scans. One lock test draws on its own thread, the other runs a
// render pass on a second thread against nested locks.
class ZENTVQControlRR : public ScanViewFixture {
protected:
    void SetUp() override
    {
        ScanViewFixture::SetUp();
        openScreens();
    }
};

TEST_F(ZENTVQControlRR, AViewTakesItsPlaceInEachLayoutAsItsNumber)
{
    std::vector<TestScanView*> views { makeLooseView("AScan"), makeLooseView("BScan"), makeLooseView("CScan") };
    for (TestScanView* view : views) {
        EXPECT_EQ(view->getViewNumber(), 0u);
    }
    // As a sphere's window layout numbers its views, counted from 0.
    const auto layOut = [](const std::vector<TestScanView*>& order) {
        for (std::uint32_t place = 0; place < order.size(); ++place) {
            order[place]->setViewNumber(place);
        }
    };
    layOut(views);
    EXPECT_EQ(views[2]->getViewNumber(), 2u); // third in the layout
    // The last view now comes first, so its number must drop from 2 to 0: a later layout
    // overwrites the earlier number.
    layOut({ views[2], views[0], views[1] });
    EXPECT_EQ(views[2]->getViewNumber(), 0u);
    EXPECT_EQ(views[0]->getViewNumber(), 1u);
    EXPECT_EQ(views[1]->getViewNumber(), 2u);
}

TEST_F(ZENTVQControlRR, ADrawWhileTheLockIsHeldLeavesThePictureAsItWas)
{
    TestScanView* view = addScanView(ZENTSize2(400, 300));
    view->m_viewport
        = ZENTVQScanViewport(ZENTPoint2(48, 15), ZENTSize2(331, 270), ZENTPoint2(0, 0), ZENTSize2(400, 300));
    view->getRenderSurface()->clear(WinVQViewsTest::red);
    const WinVQRenderTest::Picture before = WinVQRenderTest::readPixels(*view->getRenderSurface());
    {
        ::ZENTVQControlRR::Lock lock;
        EXPECT_TRUE(ZENTControlRR::getIsArbitratorLocked());
        draw(*view);
        EXPECT_EQ(WinVQRenderTest::readPixels(*view->getRenderSurface()).pixels, before.pixels);
        // The counter shows that the scan was not even started, which equal pixels alone would not
        // prove.
        EXPECT_EQ(view->m_scansDrawn.load(), 0);
    }
    // Released, the same draw changes the picture.
    draw(*view);
    EXPECT_EQ(view->m_scansDrawn.load(), 1);
    EXPECT_NE(WinVQRenderTest::readPixels(*view->getRenderSurface()).pixels, before.pixels);
}

TEST_F(ZENTVQControlRR, NestedLocksLetTheRenderPassGoOnlyAtTheOutermostRelease)
{
    TestScanView* view = addScanView(ZENTSize2(400, 300));
    view->m_viewport
        = ZENTVQScanViewport(ZENTPoint2(48, 15), ZENTSize2(331, 270), ZENTPoint2(0, 0), ZENTSize2(400, 300));
    view->setIsFrozen(false);

    // Atomic because the render thread writes it while this thread may be reading it.
    std::atomic<bool> passDone { false };
    // Declared outside the lock scopes so that it outlives them and can be joined after the
    // release.
    std::thread renderThread;
    {
        ::ZENTVQControlRR::Lock outer;
        {
            ::ZENTVQControlRR::Lock inner;
            EXPECT_EQ(arbitrator().getLockCount(), 2u);
            renderThread = std::thread([&] {
                arbitrator().renderPass();
                passDone = true;
            });
        }
        EXPECT_EQ(arbitrator().getLockCount(), 1u);
        // Gives the pass time to finish wrongly: had the inner release let it go, passDone would
        // be set by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(passDone.load());
        EXPECT_EQ(view->m_scansDrawn.load(), 0);
    }
    // Joining must wait until the outer lock is gone. Inside its scope this thread would wait for
    // a pass that is itself waiting for the lock.
    renderThread.join();
    EXPECT_TRUE(passDone.load());
    EXPECT_EQ(view->m_scansDrawn.load(), 1);
}

} // namespace

} // namespace WINVQ_TEST_FILE
