#pragma once

// What the render-request tests share: a view that fills its surface with
// one colour and counts its ticks and draws (optionally logging its name or
// throwing), and a fixture with the render thread's registry rows. The
// fixture either lets the thread factory start the real render thread or
// keeps it from starting, so that a test drives the passes itself.

#include "ZENTGizmoTestSupport.h"

#include "ZENTControlRR.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTDebugString.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTRenderRequestLock.h"
#include "ZENTThreadFactory.h"
#include "ZENTThreadFactoryMFC.h"

#include "WinMessageBox.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace WinVQToolkitTest {

// The names the views drew in, in drawing order.
class DrawLog {
public:
    void add(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_names.push_back(name);
    }
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_names, {});
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_names;
};

class FilledViewFailure : public ZENTException {
public:
    FilledViewFailure()
        : ZENTException("FilledViewFailure")
    {
    }
};

class FilledView : public ZENTControlRR {
public:
    explicit FilledView(std::uint32_t colour = green, std::string name = {}, DrawLog* log = nullptr)
        : m_colour(colour)
        , m_name(std::move(name))
        , m_log(log)
    {
    }
    // A live view asks to be drawn at every tick, as new data would.
    void tick() override
    {
        ++m_ticks;
        if (m_live) {
            requestRender();
        }
    }
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override
    {
        if (m_throws) {
            throw new FilledViewFailure;
        }
        surface->fillRectangle(area.getPoint(), area.getSize(), m_colour);
        ++m_draws;
        if (m_log != nullptr) {
            m_log->add(m_name);
        }
    }
    ZENTPoint2 getRenderOrigin() override { return m_origin; }
    ZENTSize2 getRenderExtent() override { return m_extent; }
    bool usesSharedSurfaces() override { return m_mirrored; }

    std::uint32_t m_colour;
    std::string m_name;
    DrawLog* m_log;
    std::atomic<bool> m_throws { false };
    std::atomic<bool> m_live { false };
    bool m_mirrored = false;
    ZENTPoint2 m_origin { 0, 0 };
    ZENTSize2 m_extent { 0xFFFF, 0xFFFF };
    std::atomic<int> m_ticks { 0 };
    std::atomic<int> m_draws { 0 };
};

// Keeps the threadable instead of starting a thread: the test runs passes.
class HeldThreadFactory : public ZENTThreadFactory {
public:
    void createThread(ZENTThreadable*) override { }
    bool killThread() override { return true; }
};

class RenderRequestFixture : public GizmoFixture {
protected:
    enum class Thread { Real, Held };

    explicit RenderRequestFixture(Thread thread = Thread::Held)
    {
        if (thread == Thread::Real) {
            m_registry.add<ZENTThreadFactory, ZENTThreadFactoryMFC>();
        } else {
            m_registry.add<ZENTThreadFactory, HeldThreadFactory>();
        }
        m_registry.add<ZENTControlRRArbitrator, ZENTControlRRArbitrator>();
        m_registry.add<ZENTDebugString, ZENTDebugStringMFC>(); // the thread factory reports its threads
    }

    void TearDown() override
    {
        destroyViews();
        m_root.reset();
        ZENTControlRR::destroyArbitrator();
        ZENTControlRR::releaseSharedSurfaces();
        ZENTControlRRArbitrator::setNumberOfPasses(1);
        GizmoFixture::TearDown();
    }

    // A screen of the size (and a second display when asked) with a root
    // gizmo on it.
    void openScreen(std::int32_t width = 320, std::int32_t height = 240, bool secondDisplay = false)
    {
        screenOf(width, height);
        if (secondDisplay) {
            configure({ WinVQRenderTest::screen(width, height), WinVQRenderTest::screen(1280, 1024) });
        }
        m_root = makeScreenRoot();
    }

    // A view on the root, created (registered) and frozen.
    FilledView* addView(const ZENTPoint2& at, const ZENTSize2& size, std::uint32_t colour, const std::string& name = {},
        bool mirrored = false)
    {
        auto* view = new FilledView(colour, name, &m_log);
        view->m_mirrored = mirrored;
        return place(view, at, size);
    }

    // Puts a new view on the root at the place, creates it (registered,
    // frozen) and keeps it for destroyViews.
    template <typename View> View* place(View* view, const ZENTPoint2& at, const ZENTSize2& size)
    {
        view->setParent(m_root.get());
        view->setPosition(at);
        view->setLocation(at);
        view->setSize(size);
        view->setWindowSize(size);
        view->create();
        view->setIsVisible(true);
        m_root->addChild(view);
        m_created.push_back(view);
        return view;
    }

    void destroyViews()
    {
        for (FilledView* view : m_created) {
            view->destroy();
            m_root->removeChild(view); // deletes it
        }
        m_created.clear();
    }

    static ZENTControlRRArbitrator& arbitrator() { return *ZENTControlRR::getArbitrator(); }

    static std::uint32_t screenPixel(std::int32_t x, std::int32_t y)
    {
        ZENTRenderRequestLock lock; // the flush writes the screen
        const std::vector<std::uint32_t> pixels = screenPixels();
        const std::int32_t width = ZENTGizmo::getScreenSize().getdX();
        return pixels.at(static_cast<std::size_t>(y) * width + x);
    }

    // Polls until the condition holds, at most a few seconds.
    static bool waitFor(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::unique_ptr<ZENTGizmo> m_root;
    std::vector<FilledView*> m_created;
    DrawLog m_log;
};

} // namespace WinVQToolkitTest
