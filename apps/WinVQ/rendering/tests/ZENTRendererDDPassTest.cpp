// Drawing passes: begin and end around the drawing lock and the target's
// surface lock, and what a pass left open does.
#include "ZENTRendererDDTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace renderertest {

class ZENTRendererDDPass : public WinVQRendererFixture { };

// getRenderTarget() also tells whether a pass is open: it gives the target between begin() and
// end(), and null afterwards.
TEST_F(ZENTRendererDDPass, APassHoldsTheSurfaceLockedUntilItEnds)
{
    std::unique_ptr<ZENTRenderer> renderer = makeRenderer();
    renderer->begin(m_target.get());
    EXPECT_TRUE(m_surface->getIsLocked());
    EXPECT_EQ(renderer->getRenderTarget(), m_target.get());
    renderer->end();
    EXPECT_FALSE(m_surface->getIsLocked());
    EXPECT_EQ(renderer->getRenderTarget(), nullptr);
}

TEST_F(ZENTRendererDDPass, DrawingBeginsAndEndsAPass)
{
    {
        // Drawing sets this pointer through a reference, so starting from null shows that it
        // really was set. The inner braces matter: leaving them destroys the Drawing, which ends
        // the pass, and the checks below need the surface unlocked.
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(m_target.get(), renderer);
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(m_surface->getIsLocked());
        renderer->setPixel(ZENTPoint2(3, 4), 0xFF00FF00u, nullptr);
    }
    EXPECT_FALSE(m_surface->getIsLocked());
    EXPECT_EQ(picture().at(3, 4), 0xFF00FF00u);
}

TEST_F(ZENTRendererDDPass, ARendererDestroyedInsideAPassLogsAndReleasesEverything)
{
    auto renderer = makeRenderer();
    renderer->begin(m_target.get());
    EXPECT_NO_THROW(renderer.reset());
    EXPECT_EQ(countInLog("ZENTExceptionRendererDDEndNotCalled: class ZENTRenderTarget"), 1);
    EXPECT_FALSE(m_surface->getIsLocked());
    // Another thread can draw: the drawing lock was left too.
    auto other = std::async(std::launch::async, [this] {
        // A thread that is already drawing may begin another pass, as
        // ThePassingThreadMayNestPasses shows, so only a second thread can tell whether the
        // drawing lock was really left.
        auto second = makeRenderer();
        second->begin(m_target.get());
        second->end();
    });
    EXPECT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    other.get();
}

TEST_F(ZENTRendererDDPass, ABeginThatCannotLockLeavesTheDrawingLock)
{
    // A target without a surface makes begin() throw. Nothing of the failed pass may remain: no
    // target in the renderer, and no drawing lock to hold up the second thread below.
    ZENTRenderTarget empty;
    auto renderer = makeRenderer();
    EXPECT_ZENT_THROW(renderer->begin(&empty), ZENTExceptionRenderTargetMissingSurface);
    EXPECT_EQ(renderer->getRenderTarget(), nullptr);
    auto other = std::async(std::launch::async, [this] {
        auto second = makeRenderer();
        second->begin(m_target.get());
        second->end();
    });
    EXPECT_EQ(other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    other.get();
    EXPECT_NO_THROW(renderer.reset()); // nothing is logged: no pass was open
    EXPECT_EQ(countInLog("ZENTExceptionRendererDDEndNotCalled"), 0);
}

TEST_F(ZENTRendererDDPass, ThePassingThreadMayNestPasses)
{
    auto second = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(8, 8), ZENTRenderSurface::placementSystem);
    ZENTRenderTarget inner;
    inner.setRenderSurface(second.get());
    auto outer = makeRenderer();
    auto nested = makeRenderer();
    // Each renderer has its own target and surface, and the inner pass closes before the outer
    // one. Both begin() calls come from one thread, which is what lets the second one through.
    outer->begin(m_target.get());
    nested->begin(&inner);
    nested->setPixel(ZENTPoint2(1, 1), 0xFF0000FFu, nullptr);
    nested->end();
    outer->end();
    EXPECT_EQ(WinVQRenderTest::readPixels(*second).at(1, 1), 0xFF0000FFu);
}

TEST_F(ZENTRendererDDPass, WaitingForTheVerticalBlankReturns)
{
    configure({ WinVQRenderTest::screen() });
    auto renderer = makeRenderer();
    // No pass is open during the wait. It runs on its own thread so that the test can put a time
    // limit on it.
    auto wait = std::async(std::launch::async, [&renderer] { renderer->waitForVerticalBlank(); });
    EXPECT_EQ(wait.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    wait.get();
}

} // namespace renderertest
