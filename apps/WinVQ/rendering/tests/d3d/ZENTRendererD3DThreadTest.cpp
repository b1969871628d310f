// Scenes and locks of the Direct3D renderer across threads, on one display
// of 1024 x 768: a failed begin or a present that throws in end leaves no
// lock held, scenes of two threads never overlap, and clearing from a third
// thread runs beside them.
#include "ZENTRendererD3DTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

using namespace WinVQD3DTest;

namespace rendererd3dthreadtest {

constexpr std::uint32_t white = 0xFFFFFFFFu;

class ZENTRendererD3D : public WinVQD3DOneDisplayFixture {
protected:
    // A scene on a domain-0 target run by another thread; true when it
    // ended within the time. A thread that never ends stops the program,
    // as a held lock would hang every later test.
    static bool sceneOnAnotherThread(const ZENTRect2& area)
    {
        std::packaged_task<void()> task([area] {
            const std::unique_ptr<ZENTRenderer3D> renderer = makeRenderer();
            const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(0);
            ZENTRenderTarget3D target;
            target.setRenderSurface3D(surface.get());
            ZENTRenderPipelineTransforms transforms;
            renderer->begin(&target, area, &transforms);
            renderer->end();
        });
        std::future<void> done = task.get_future();
        std::thread thread(std::move(task));
        if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            std::fprintf(stderr, "a scene on another thread waits for a lock that is still held\n");
            std::_Exit(1);
        }
        thread.join();
        done.get();
        return true;
    }
};

TEST_F(ZENTRendererD3D, AFailedBeginLeavesNoLockForAnotherThread)
{
    const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(2, ZENTSize2(8, 8), false);
    ZENTRenderTarget3D target;
    target.setRenderSurface3D(surface.get());
    ZENTRenderPipelineTransforms transforms;
    EXPECT_ZENT_THROW(m_renderer->begin(&target, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(8, 8)), &transforms),
        ZENTRenderer3DExceptionMissingDevice);

    fillScreen(0, white);
    EXPECT_TRUE(sceneOnAnotherThread(ZENTRect2(ZENTPoint2(10, 10), ZENTSize2(20, 20))));
    EXPECT_EQ(countWrongPixels(captureScreen(0), 10, 10, 30, 30, 0, white), 0);
}

TEST_F(ZENTRendererD3D, APresentThatThrowsInEndLeavesNoLockHeld)
{
    const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(0);
    ZENTRenderTarget3D target;
    target.setRenderSurface3D(surface.get());
    ZENTRenderPipelineTransforms transforms;
    m_renderer->begin(&target, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(8, 8)), &transforms);
    // The surface now names the second adapter, which has no device.
    surface->setSurfaceDomain(2);
    EXPECT_ZENT_THROW(m_renderer->end(), ZENTRenderer3DExceptionMissingDevice);
    EXPECT_EQ(m_renderer->getRenderTarget3D(), nullptr);
    // The scene of adapter 0's device stayed open (its end was asked of the
    // second adapter); close it for the scenes below.
    ::ZENTRendererD3D::getDevice(0)->EndScene();

    // Another thread takes the scene lock, the surface lock and the
    // present lock in turn.
    std::thread other([&surface] {
        surface->lock();
        surface->unlock();
        ZENTMutexLock present(::ZENTRendererD3D::getPresentLock(), 5000);
    });
    other.join();
    fillScreen(0, white);
    EXPECT_TRUE(sceneOnAnotherThread(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(5, 5))));
    EXPECT_EQ(countWrongPixels(captureScreen(0), 0, 0, 5, 5, 0, white), 0);
}

TEST_F(ZENTRendererD3D, ScenesOfTwoThreadsFollowOneAnotherWhileAThirdClears)
{
    std::atomic<int> inside { 0 };
    std::atomic<int> most { 0 };
    std::atomic<bool> stop { false };
    const auto scenes = [&](std::int32_t x) {
        const std::unique_ptr<ZENTRenderer3D> renderer = makeRenderer();
        const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(0);
        ZENTRenderTarget3D target;
        target.setRenderSurface3D(surface.get());
        ZENTRenderPipelineTransforms transforms;
        for (int i = 0; i < 20; ++i) {
            renderer->begin(&target, ZENTRect2(ZENTPoint2(x, 0), ZENTSize2(16, 16)), &transforms);
            const int now = ++inside;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) { }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            --inside;
            renderer->end();
        }
    };
    std::thread clearing([&] {
        const std::unique_ptr<ZENTRenderer3D> renderer = makeRenderer();
        // A pause between clears: a thread that takes the device's lock
        // again at once can keep the scenes out for minutes on a loaded
        // machine under ThreadSanitizer (nothing makes the lock fair).
        while (!stop.load()) {
            renderer->clearAll();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    std::thread first(scenes, 0);
    std::thread second(scenes, 100);
    first.join();
    second.join();
    stop = true;
    clearing.join();
    EXPECT_EQ(most.load(), 1);
}

TEST_F(ZENTRendererD3D, ASurfaceLockHeldByOneThreadKeepsAnotherOut)
{
    const std::unique_ptr<::ZENTRenderSurfaceD3D> surface = makeSurface3D(1);
    surface->lock();
    std::atomic<bool> entered { false };
    std::thread other([&] {
        surface->lock();
        entered = true;
        surface->unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered.load());
    surface->unlock();
    other.join();
    EXPECT_TRUE(entered.load());
}

} // namespace rendererd3dthreadtest
