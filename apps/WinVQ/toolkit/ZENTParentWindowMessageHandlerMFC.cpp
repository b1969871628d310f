/*
 * Runs the native side of the top-level frame. create enters the frame table, makes the window and
 * installs the lookups that other parts use to find it; destroy undoes the timers and the window,
 * and is reached both from the owner and from the window's own destroy message. In between, window
 * messages become signals to the gizmo, and timer ticks are matched by identifier to their
 * listeners. Two parallel sequences and one count form the timer table, so they must change
 * together.
 */
#include "ZENTParentWindowMessageHandlerMFC.h"

#include "ZENTClassFactory.h"
#include "ZENTGizmo.h"
#include "ZENTMouseEvent.h"
#include "ZENTRendererD3D.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTimerFactory.h"
#include "ZENTTimerListener.h"

#include "MfcApp.h"
#include "MfcInput.h"
#include "MfcWindows.h"

#include <algorithm>

using namespace outside::mfc;

namespace {

constexpr std::uint32_t initialTimerSlots = 4;
// Where the secondary frame looks for its monitor: just right of monitor 0.
constexpr int secondMonitorProbe = 10;

// The system information's view of the frame table: a frame's client
// rectangle in screen coordinates while its window exists.
bool lookUpFrame(int window, ZENTSystemInfoMFC::ScreenRect& area)
{
    if (window < 0) {
        return false;
    }
    auto* frame = dynamic_cast<ZENTParentWindowMessageHandlerMFC*>(
        ZENTParentWindowMessageHandler::getFrameHandler(static_cast<std::uint32_t>(window)));
    // A frame is in the table before its window is made and stays there after the window is
    // destroyed, so finding the handler does not prove that there is a window.
    if (frame == nullptr || !IsWindow(frame->GetSafeHwnd())) {
        return false;
    }
    RECT client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    area = ZENTSystemInfoMFC::ScreenRect { client.left, client.top, client.right, client.bottom };
    return true;
}

// The 3-D devices' view of the frame table: the second display's device
// draws into the secondary frame's window while it exists.
void* secondDisplayWindow()
{
    auto* frame = dynamic_cast<ZENTParentWindowMessageHandlerMFC*>(ZENTParentWindowMessageHandler::getFrameHandler(1));
    if (frame == nullptr || !IsWindow(frame->GetSafeHwnd())) {
        return nullptr;
    }
    return frame->GetSafeHwnd();
}

// Every window of the screen is drawn again, backgrounds included.
void invalidateEveryWindow()
{
    InvalidateRect(nullptr, nullptr, TRUE);
}

// The platform application object's view of a gizmo: its handler's frame.
ZENTApplicationMessageHandlerMFC::MainFrame* mainFrameOf(ZENTGizmo* gizmo)
{
    // The cast also gives null for a gizmo that has no handler yet or whose handler is not this
    // kind of frame.
    return gizmo == nullptr ? nullptr : dynamic_cast<ZENTParentWindowMessageHandlerMFC*>(gizmo->getMessageHandler());
}

} // namespace

ZENTParentWindowMessageHandlerMFC::ZENTParentWindowMessageHandlerMFC()
    : m_timerListeners(initialTimerSlots)
    , m_timerIdentifiers(initialTimerSlots)
{
    // Installed at construction, so a gizmo's frame can be found before create. The lookup holds
    // no frame itself, which is why the destructor can leave it in place.
    ZENTApplicationMessageHandlerMFC::setMainFrameLookup(&mainFrameOf);
}

ZENTParentWindowMessageHandlerMFC::~ZENTParentWindowMessageHandlerMFC()
{
    // Out of the table first, so that nobody finds a frame half gone.
    if (leaveFrameTable()) {
        ZENTSystemInfoMFC::setParentWindowLookup(nullptr);
        ZENTRendererD3D::setSecondDisplayWindowLookup(nullptr);
    }
    // An exception leaving a destructor would end the program. The toolkit throws its exceptions
    // by pointer, so the one caught here must be deleted.
    try {
        destroy();
    } catch (ZENTException* exception) {
        delete exception;
    }
    invalidateEveryWindow();
    if (CWinApp* application = AfxGetApp(); application != nullptr && application->m_pMainWnd == this) {
        application->m_pMainWnd = nullptr;
    }
}

void ZENTParentWindowMessageHandlerMFC::repaintMainWindow()
{
    if (ZENTGizmo* gizmo = getGizmo()) {
        gizmo->repaint(ZENTPaintEvent(true, true, false));
    }
}

// Handler operations -----------------------------------------------------------

void ZENTParentWindowMessageHandlerMFC::setWindowSize(const ZENTSize2& windowSize)
{
    SetWindowPos(nullptr, 0, 0, windowSize.getdX(), windowSize.getdY(), SWP_NOMOVE | SWP_NOZORDER);
}

void ZENTParentWindowMessageHandlerMFC::setLocation(const ZENTPoint2&)
{
    throw new ZENTException("ParentWindowMessageHandler setWindowLocation not implemented");
}

void ZENTParentWindowMessageHandlerMFC::setFocus()
{
    CWnd::SetFocus();
}

void ZENTParentWindowMessageHandlerMFC::create()
{
    // The base call enters the frame table before the window exists. If a later step throws, the
    // handler keeps its slot until it is deleted, and the lookups skip it for want of a window.
    ZENTParentWindowMessageHandler::create();
    ZENTSmartPointer2<ZENTSystemInfo> systemInfo(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const std::int32_t monitor0Width = systemInfo->getMonitorSize(0).getdX();

    RECT rect {};
    if (getIsSecondary()) {
        MONITORINFO info;
        // With a monitor 0 that is 1920 wide the probe is at x = 1930. When no monitor lies there,
        // the nearest one is taken, so a single-monitor system yields its only monitor.
        const HMONITOR monitor
            = MonitorFromPoint(POINT { monitor0Width + secondMonitorProbe, 0 }, MONITOR_DEFAULTTONEAREST);
        if (GetMonitorInfo(monitor, &info)) {
            rect = info.rcWork;
        }
    } else if (ZENTGizmo* gizmo = getGizmo(); gizmo != nullptr) {
        const ZENTPoint2& location = gizmo->getLocation();
        const ZENTSize2& size = gizmo->getWindowSize();
        // Location and size become edges: a gizmo at (100, 50) sized 800 x 600 gives 100, 50, 900,
        // 650. A primary frame without a gizmo keeps the empty rectangle.
        rect
            = RECT { location.getX(), location.getY(), location.getX() + size.getdX(), location.getY() + size.getdY() };
    }

    // OnDestroy leaves this flag set. Without the reset, destroy would not close a window made by
    // a second create.
    m_destroying = false;
    if (!CFrameWnd::Create(nullptr, windowText, windowStyle, rect, nullptr, nullptr, 0, nullptr)) {
        throw new ZENTExceptionParentWindowMessageHandlerCreateFail;
    }
    if (getIsSecondary()) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
    }
    m_monitor0Width = monitor0Width;
    ZENTSystemInfoMFC::setParentWindowLookup(&lookUpFrame);
    ZENTRendererD3D::setSecondDisplayWindowLookup(&secondDisplayWindow);
}

void ZENTParentWindowMessageHandlerMFC::destroy()
{
    // The timers belong to the window, so they are killed while it still exists. A second call
    // finds the count at 0 and kills nothing.
    for (std::uint32_t i = 0; i < m_numberOfTimers; ++i) {
        KillTimer(m_timerIdentifiers[i]);
    }
    m_numberOfTimers = 0;
    m_nextTimerIdentifier = 1;
    ZENTParentWindowMessageHandler::destroy();
    // DestroyWindow sends the destroy message before it returns, so OnDestroy calls this method
    // again from inside this call. By then the flag is set and the inner call stops here instead
    // of destroying the window twice. The base destroy therefore runs in both calls.
    if (!m_destroying && m_hWnd != nullptr) {
        DestroyWindow();
    }
}

void ZENTParentWindowMessageHandlerMFC::show(bool visible)
{
    ShowWindow(visible ? SW_SHOWNORMAL : SW_HIDE);
}

// Timers ---------------------------------------------------------------------

void ZENTParentWindowMessageHandlerMFC::addTimerListener(ZENTTimerListener* listener)
{
    if (m_numberOfTimers == m_timerListeners.getSize()) {
        m_timerListeners.setSize(ZENTSequence<ZENTTimerListener*>::doubleSize);
    }
    if (m_numberOfTimers == m_timerIdentifiers.getSize()) {
        m_timerIdentifiers.setSize(ZENTSequence<std::uint32_t>::doubleSize);
    }
    // Entry i of one sequence belongs to entry i of the other. The entry is written first but
    // counts only once the number of timers is raised below, so a timer that fails to start leaves
    // the table as it was, and the next call reuses the slot and the identifier. A listener added
    // twice gets two entries and two timers.
    m_timerListeners[m_numberOfTimers] = listener;
    m_timerIdentifiers[m_numberOfTimers] = m_nextTimerIdentifier;
    if (SetTimer(m_nextTimerIdentifier, listener->getPeriod()) != m_nextTimerIdentifier) {
        throw new ZENTExceptionTimerFactoryAddListenerFail;
    }
    ++m_nextTimerIdentifier;
    ++m_numberOfTimers;
}

void ZENTParentWindowMessageHandlerMFC::removeTimerListener(ZENTTimerListener* listener)
{
    for (std::uint32_t i = 0; i < m_numberOfTimers; ++i) {
        if (m_timerListeners[i] != listener) {
            continue;
        }
        if (!KillTimer(m_timerIdentifiers[i])) {
            throw new ZENTExceptionTimerFactoryRemoveListenerFail;
        }
        // Removing the first of identifiers 1, 2, 3 leaves 3, 2 and a count of 2. Entries thus
        // change their index but keep their identifier. When the last entry is removed, it is
        // copied onto itself. Only the first entry of a listener goes in one call.
        const std::uint32_t last = m_numberOfTimers - 1;
        m_timerListeners[i] = m_timerListeners[last];
        m_timerIdentifiers[i] = m_timerIdentifiers[last];
        --m_numberOfTimers;
        return;
    }
}

void ZENTParentWindowMessageHandlerMFC::OnTimer(UINT_PTR id)
{
    // The search goes by identifier, since removals move entries about. A tick already queued when
    // its timer was killed finds no entry and is dropped. Returning right after the call keeps the
    // loop off a table that the listener may have changed.
    for (std::uint32_t i = 0; i < m_numberOfTimers; ++i) {
        if (m_timerIdentifiers[i] == id) {
            const ZENTTimerEvent event;
            m_timerListeners[i]->timerFired(event);
            return;
        }
    }
}

// Messages -------------------------------------------------------------------

std::uint32_t ZENTParentWindowMessageHandlerMFC::mouseModifiers(UINT keyState)
{
    std::uint32_t modifiers = 0;
    if ((keyState & MK_CONTROL) != 0) {
        modifiers |= ZENTMouseEvent::modifierCtrl;
    }
    if ((keyState & MK_SHIFT) != 0) {
        modifiers |= ZENTMouseEvent::modifierShift;
    }
    return modifiers;
}

BOOL ZENTParentWindowMessageHandlerMFC::PreTranslateMessage(MSG* msg)
{
    // The client area is covered by the MDI client, which takes the moves
    // over it: the pointer rule looks at the moves of every window inside.
    if (msg->message == WM_MOUSEMOVE) {
        keepPointerOut();
    }
    // TRUE tells the message loop that the message is dealt with, so it is not dispatched to its
    // window.
    switch (msg->message) {
    case WM_NCPAINT:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT ZENTParentWindowMessageHandlerMFC::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The stand-in has no handlers of its own for the non-client buttons.
    if (message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONUP) {
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        const bool down = message == WM_NCLBUTTONDOWN;
        if (down) {
            takeFocusForPress();
        }
        fireMouseButton(down ? ZENTMouseEvent::actionButtonDown : ZENTMouseEvent::actionButtonUp, 0,
            GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return result;
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

int ZENTParentWindowMessageHandlerMFC::OnCreate(CREATESTRUCT* createStruct)
{
    CMDIFrameWnd::OnCreate(createStruct);
    return 0;
}

void ZENTParentWindowMessageHandlerMFC::OnDestroy()
{
    // Set before anything else, so that the destroy call below, or one made by the gizmo when it
    // is notified, does not ask for the window's destruction again.
    m_destroying = true;
    notifyGizmo();
    destroy();
    CMDIFrameWnd::OnDestroy();
    invalidateEveryWindow();
}

// The base class is not called, so its own handling of a size change does not run.
void ZENTParentWindowMessageHandlerMFC::OnSize(UINT, int, int) { }

void ZENTParentWindowMessageHandlerMFC::OnMove(int x, int y)
{
    CMDIFrameWnd::OnMove(x, y);
    RECT client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // Two different points are reported: the position is the client area's screen origin as it is,
    // the location is the window's outer corner with negative values raised to 0. An outer corner
    // at (-8, -8) is reported as (0, 0).
    getPositionSignal().fire(ZENTPoint2(client.left, client.top));
    RECT outer;
    GetWindowRect(&outer);
    getLocationSignal().fire(ZENTPoint2(std::max(outer.left, 0), std::max(outer.top, 0)));
}

void ZENTParentWindowMessageHandlerMFC::OnSetFocus(CWnd* oldWnd)
{
    CMDIFrameWnd::OnSetFocus(oldWnd);
    getFocusSignal().fire(true);
}

void ZENTParentWindowMessageHandlerMFC::OnKillFocus(CWnd* newWnd)
{
    CMDIFrameWnd::OnKillFocus(newWnd);
    getFocusSignal().fire(false);
}

void ZENTParentWindowMessageHandlerMFC::OnActivateApp(BOOL active, DWORD threadId)
{
    getShownSignal().fire(active != FALSE);
    CMDIFrameWnd::OnActivateApp(active, threadId);
    if (!active) {
        invalidateEveryWindow();
    }
}

BOOL ZENTParentWindowMessageHandlerMFC::OnEraseBkgnd(CDC*)
{
    const ZENTGizmo* gizmo = getGizmo();
    // TRUE claims that the background is erased, which keeps Windows from painting over a buffered
    // gizmo. A frame without a gizmo answers FALSE.
    return gizmo != nullptr && gizmo->getIsBuffered() ? TRUE : FALSE;
}

void ZENTParentWindowMessageHandlerMFC::OnPaint()
{
    // Constructing and destroying the paint context marks the window as painted. Without it
    // Windows would keep sending paint messages.
    const CPaintDC dc(this);
}

void ZENTParentWindowMessageHandlerMFC::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params)
{
    // The first rectangle is the proposed window area, here cut before the base class works on it:
    // a top of 100 becomes 108.
    params->rgrc[0].top += clientTopInset;
    CMDIFrameWnd::OnNcCalcSize(calcValidRects, params);
}

void ZENTParentWindowMessageHandlerMFC::OnNcPaint() { }

BOOL ZENTParentWindowMessageHandlerMFC::OnNcActivate(BOOL)
{
    // TRUE lets the change of activation proceed; leaving out the default processing keeps it from
    // drawing a title bar.
    return TRUE;
}

void ZENTParentWindowMessageHandlerMFC::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    // GetKeyState sets the high bit while a key is held, which makes the result negative.
    const std::uint32_t modifiers = ZENTKeyEvent::computeModifiers(
        GetKeyState(static_cast<int>(VK_CONTROL)) < 0, GetKeyState(static_cast<int>(VK_SHIFT)) < 0, flags);
    dispatchFunctionKey(key, repeatCount, flags, modifiers);
}

void ZENTParentWindowMessageHandlerMFC::takeFocusForPress()
{
    const ZENTGizmo* gizmo = getGizmo();
    // Focus is asked for only when the gizmo lacks it, so repeated presses cause no further focus
    // changes. A frame without a gizmo does not take the focus here.
    if (gizmo != nullptr && !gizmo->getHasFocus()) {
        CWnd::SetFocus();
    }
}

void ZENTParentWindowMessageHandlerMFC::fireMouseButton(std::int32_t action, std::uint32_t modifiers, int x, int y)
{
    const ZENTMouseEvent event(getGizmo(), action, ZENTMouseEvent::buttonLeft, modifiers, ZENTPoint2(x, y), 0, false);
    getMouseButtonSignal().fire(event);
}

void ZENTParentWindowMessageHandlerMFC::OnLButtonDown(UINT flags, CPoint point)
{
    CMDIFrameWnd::OnLButtonDown(flags, point);
    takeFocusForPress();
    fireMouseButton(ZENTMouseEvent::actionButtonDown, mouseModifiers(flags), point.x, point.y);
}

void ZENTParentWindowMessageHandlerMFC::OnLButtonUp(UINT flags, CPoint point)
{
    CMDIFrameWnd::OnLButtonUp(flags, point);
    fireMouseButton(ZENTMouseEvent::actionButtonUp, mouseModifiers(flags), point.x, point.y);
}

void ZENTParentWindowMessageHandlerMFC::OnMouseMove(UINT flags, CPoint point)
{
    CMDIFrameWnd::OnMouseMove(flags, point);
    keepPointerOut();
}

void ZENTParentWindowMessageHandlerMFC::keepPointerOut()
{
    if (getIsSecondary()) {
        POINT cursor;
        GetCursorPos(&cursor);
        // With a monitor 0 of 1920 the pointer goes to x = 1918 and keeps its height. A move over
        // the frame's own client area gets here twice, through PreTranslateMessage and then
        // OnMouseMove; the second call sets the same column again.
        SetCursorPos(m_monitor0Width - 2, cursor.y);
    }
}

UINT ZENTParentWindowMessageHandlerMFC::OnPowerBroadcast(UINT, LPARAM)
{
    return 0;
}
