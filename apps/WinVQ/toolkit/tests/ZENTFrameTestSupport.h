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

// The frame's rows: the platform services' (the stop-watch on the test's
// clock), surfaces, renderers and fonts, the gizmo and frame windows, the
// auto-repeat listener and the timer factory that uses the main frame.
inline void addFrameRows(ZENTTestRegistry& registry)
{
    registry.add<ZENTTimer, TestStopwatch>();
    registry.add<ZENTFile, ZENTFileMFC>();
    registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
    registry.add<ZENTMutex, ZENTMutexMFC>();
    registry.add<ZENTSystemInfo, ZENTSystemInfoMFC>();
    registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
    registry.add<ZENTSleeper, ZENTSleeperMFC>();
    registry.add<ZENTSize2, ZENTSize2>();
    registry.add<ZENTRenderSurface, ZENTRenderSurfaceDD>();
    registry.add<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>();
    registry.add<ZENTRenderer, ZENTRendererDD>();
    registry.add<ZENTBitmapFont, ZENTBitmapFont>();
    registry.add<ZENTGizmoMessageHandler, ZENTGizmoMessageHandler>();
    registry.add<ZENTParentWindowMessageHandler, ZENTParentWindowMessageHandlerMFC>();
    registry.add<ZENTAutoRepeatMouseListener, ZENTAutoRepeatMouseListener>();
    registry.add<ZENTTimerFactory, FrameTimerFactory>();
}

// A parent window over the rectangle, its platform window made (hidden).
template <typename W> void openParentWindow(W& frame, const ZENTPoint2& location, const ZENTSize2& size)
{
    frame.setLocation(location);
    frame.setWindowSize(size);
    frame.setSize(size);
    frame.create();
    frame.createMessageHandler();
}

// The platform window of a parent window: the main frame's window.
inline ZENTParentWindowMessageHandlerMFC* frameWindowOf(ZENTGizmo& frame)
{
    return dynamic_cast<ZENTParentWindowMessageHandlerMFC*>(frame.getMessageHandler());
}

// Gives back what the frames' fonts and renderers keep for the process.
inline void releaseFrameStatics()
{
    ZENTFastgraphFontFactorySingleton::destroyInstance();
    ZENTRendererDD::releaseAdapters();
    outside::ddraw::clearFailures();
}

class FrameFixture : public WinVQHeadlessDisplayTest {
protected:
    FrameFixture()
        : m_registry(ZENTTestRegistry::Rows::None)
        , m_scope(&m_registry)
    {
        addFrameRows(m_registry);
        TestStopwatch::s_nowMs = 0;
        ZENTAutoRepeatMouseListener::setSuppressed(false);
    }

    void TearDown() override
    {
        m_thread.m_pMainWnd = nullptr;
        releaseFrameStatics();
        ZENTAutoRepeatMouseListener::setSuppressed(false);
        WinVQHeadlessDisplayTest::TearDown();
    }

    // A parent window over the rectangle, its platform window made (hidden).
    template <typename W = ColouredParentWindow>
    static void open(
        W& frame, const ZENTPoint2& location = ZENTPoint2(0, 0), const ZENTSize2& size = ZENTSize2(1024, 768))
    {
        openParentWindow(frame, location, size);
    }

    static ZENTParentWindowMessageHandlerMFC* frameOf(ZENTGizmo& frame) { return frameWindowOf(frame); }

    // Makes the frame the application's main window.
    void setMainWindow(ZENTGizmo& frame) { m_thread.m_pMainWnd = frameOf(frame); }

    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_scope;
    outside::mfc::CWinThread m_thread;
};

} // namespace WinVQFrameTest
