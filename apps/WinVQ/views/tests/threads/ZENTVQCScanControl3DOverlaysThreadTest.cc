// The queued removal of shape patches across threads: the sphere's thread
// deletes shapes holding the shape mutex and tells the view inside it,
// while another thread runs the overlay pass as a frame does (per-control
// lock, view lock, then the shape mutex). The old order would wait for the
// mutex in both directions; the queue never waits, and every frame leaves
// one object per shape.

#include "CScan3DTestSupport.h"

#include "ZENTMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace WinVQViewsTest;

class ZENTVQCScanControl3DOverlaysThread : public CScan3DShapeFixture { };

TEST_F(ZENTVQCScanControl3DOverlaysThread, ASphereDeletingShapesUnderItsMutexNeverStallsTheFrames)
{
    configurePart();
    Control* view = mappedView();
    constexpr std::uint32_t shapes = 40;
    for (std::uint32_t i = 0; i < shapes; ++i) {
        addLine(5, 15, static_cast<int>(i % 38));
    }
    ZENTVQCScanControlScene& scene = Control::getScene();
    view->updateShapeOverlays(scene.shapeOverlayObjects);
    ASSERT_EQ(scene.shapeOverlayObjects.size(), shapes);

    std::atomic<bool> deleting { true };
    const auto start = std::chrono::steady_clock::now();
    std::future<void> sphere = std::async(std::launch::async, [&] {
        for (std::uint32_t left = shapes; left > 0; --left) {
            ZENTMutexLock lock(m_cScanSphere.getDefectPrimitivesMutex(), -1);
            const std::uint32_t index = left / 2;
            m_cScanSphere.m_shapes.removeAt(index);
            m_cScanSphere.m_shapes.decrementCount();
            view->removeShapeOverlay(index);
            std::this_thread::yield();
        }
        deleting = false;
    });
    std::future<int> frames = std::async(std::launch::async, [&] {
        int count = 0;
        while (deleting.load() || count == 0) {
            ZENTControlRR::Lock renderLock(view);
            Control::ViewLock viewLock(5000);
            view->updateShapeOverlays(scene.shapeOverlayObjects);
            ++count;
        }
        return count;
    });
    ASSERT_EQ(sphere.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "deadlock";
    ASSERT_EQ(frames.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "deadlock";
    sphere.get();
    EXPECT_GT(frames.get(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    view->updateShapeOverlays(scene.shapeOverlayObjects);
    EXPECT_TRUE(scene.shapeOverlayObjects.empty());
}

} // namespace
