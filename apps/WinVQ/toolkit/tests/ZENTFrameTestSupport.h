#pragma once

// What the main frame's and the auto-repeat listener's tests share: a
// fixture on the headless screens (one 1024 x 768 monitor) with a class
// registry for gizmos, the frame's platform window class under the parent
// window's handler name, a stop-watch on a clock the test sets, and a
// stand-in timer factory that registers listeners with the main frame as
// the platform's will. The fixture's thread object holds the main window.

#include "WinVQHeadlessDisplayTest.h"

#include "Display.h"

#include "ZENTAutoRepeatMouseListener.h"
#include "ZENTBitmapFont.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTFileMFC.h"
#include "ZENTGizmoMessageHandler.h"
#include "ZENTGizmoMouseListener.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTParentWindow.h"
#include "ZENTParentWindowMessageHandler.h"
#include "ZENTParentWindowMessageHandlerMFC.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTRenderer.h"
#include "ZENTRendererDD.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTTimerFactory.h"
#include "ZENTTimerMFC.h"

#include "DDrawTesting.h"
#include "MfcApp.h"

#include <cstdint>
#include <vector>

namespace WinVQFrameTest {

// What display 0 shows at the point.
inline std::uint32_t screenPixel(int x, int y)
{
    const auto picture = outside::display::getDisplay(0)->capture();
    if (!picture) {
        ADD_FAILURE() << "no snapshot of display 0";
        return 0;
    }
    return picture
        ->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture->width) + static_cast<std::size_t>(x)];
}


// A stop-watch reading the test's clock, in milliseconds.
class TestStopwatch : public ZENTTimerMFC {
public:
    TestStopwatch()
        : ZENTTimerMFC(
            0, [] { return s_nowMs; }, 1000)
    {
    }
    static inline std::int64_t s_nowMs = 0;
};

// Registers timer listeners with the application's main window when it is
// the main frame, as the platform's timer factory does.
class FrameTimerFactory : public ZENTTimerFactory {
public:
    void addListener(ZENTTimerListener* listener) override
    {
        ZENTParentWindowMessageHandlerMFC* frame = mainFrame();
        if (frame == nullptr) {
            throw new ZENTExceptionTimerFactoryAddListenerFail;
        }
        frame->addTimerListener(listener);
    }
    void removeListener(ZENTTimerListener* listener) override
    {
        if (ZENTParentWindowMessageHandlerMFC* frame = mainFrame()) {
            frame->removeTimerListener(listener);
        }
    }

private:
    static ZENTParentWindowMessageHandlerMFC* mainFrame()
    {
        return dynamic_cast<ZENTParentWindowMessageHandlerMFC*>(outside::mfc::AfxGetMainWnd());
    }
};

// Keeps every mouse-button and wheel event it hears.
class RecordingMouseListener : public ZENTGizmoMouseListener {
public:
    void mouseButton(const ZENTMouseEvent& e) override { m_buttons.push_back(e); }
    void mouseMoved(const ZENTMouseEvent&) override { }
    void mouseWheel(const ZENTMouseEvent& e) override { m_wheels.push_back(e); }

    std::vector<ZENTMouseEvent> m_buttons;
    std::vector<ZENTMouseEvent> m_wheels;
};

// A parent window that fills the screen with one colour when drawn and
// counts its handler's notifications.
class ColouredParentWindow : public ZENTParentWindow {
public:
    void draw(const ZENTDrawContext&) override { getRenderSurface()->clear(m_colour); }
    void handlerNotification() override { ++m_notifications; }
    std::uint32_t m_colour = 0xFF00FF00u;
    int m_notifications = 0;
};

class FrameFixture : public WinVQHeadlessDisplayTest {
protected:
    FrameFixture()
        : m_registry(ZENTTestRegistry::Rows::None)
        , m_scope(&m_registry)
    {
        // The platform services' rows, but the stop-watch on the test's clock.
        m_registry.add<ZENTTimer, TestStopwatch>();
        m_registry.add<ZENTFile, ZENTFileMFC>();
        m_registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        m_registry.add<ZENTMutex, ZENTMutexMFC>();
        m_registry.add<ZENTSystemInfo, ZENTSystemInfoMFC>();
        m_registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
        m_registry.add<ZENTSleeper, ZENTSleeperMFC>();
        m_registry.add<ZENTSize2, ZENTSize2>();
        m_registry.add<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        m_registry.add<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>();
        m_registry.add<ZENTRenderer, ZENTRendererDD>();
        m_registry.add<ZENTBitmapFont, ZENTBitmapFont>();
        m_registry.add<ZENTGizmoMessageHandler, ZENTGizmoMessageHandler>();
        m_registry.add<ZENTParentWindowMessageHandler, ZENTParentWindowMessageHandlerMFC>();
        m_registry.add<ZENTAutoRepeatMouseListener, ZENTAutoRepeatMouseListener>();
        m_registry.add<ZENTTimerFactory, FrameTimerFactory>();
        TestStopwatch::s_nowMs = 0;
        ZENTAutoRepeatMouseListener::setSuppressed(false);
    }

    void TearDown() override
    {
        m_thread.m_pMainWnd = nullptr;
        ZENTFastgraphFontFactorySingleton::destroyInstance();
        ZENTRendererDD::releaseAdapters();
        outside::ddraw::clearFailures();
        ZENTAutoRepeatMouseListener::setSuppressed(false);
        WinVQHeadlessDisplayTest::TearDown();
    }

    // A parent window over the rectangle, its platform window made (hidden).
    template <typename W = ColouredParentWindow>
    static void open(
        W& frame, const ZENTPoint2& location = ZENTPoint2(0, 0), const ZENTSize2& size = ZENTSize2(1024, 768))
    {
        frame.setLocation(location);
        frame.setWindowSize(size);
        frame.setSize(size);
        frame.create();
        frame.createMessageHandler();
    }

    static ZENTParentWindowMessageHandlerMFC* frameOf(ZENTGizmo& frame)
    {
        return dynamic_cast<ZENTParentWindowMessageHandlerMFC*>(frame.getMessageHandler());
    }

    // Makes the frame the application's main window.
    void setMainWindow(ZENTGizmo& frame) { m_thread.m_pMainWnd = frameOf(frame); }

    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_scope;
    outside::mfc::CWinThread m_thread;
};

} // namespace WinVQFrameTest
