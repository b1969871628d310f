// Input for the windows: the display back end's events turned into window
// messages, the focus and the capture, cursors and the pointer, input-method
// contexts.

#include "WindowManager.h"

#include "MfcInput.h"
#include "MfcTesting.h"
#include "MfcWindows.h"
#include "MfcWnd.h"

#include "NativeWindows.h"
#include "PointerInput.h"
#include "WinKeyState.h"
#include "WinThreadMessages.h"
#include "WinWaitCursor.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <map>

namespace outside::mfc {
namespace detail {
namespace {

using display::InputEvent;
using display::MouseButton;

constexpr std::chrono::milliseconds doubleClickTime(500);
constexpr int doubleClickSize = 4;

struct LastPress {
    HWND window = nullptr;
    MouseButton button = MouseButton::left;
    std::chrono::steady_clock::time_point time;
    POINT screen {};
    bool armed = false; // the next press may make it a double click
};

struct Composition {
    HWND window = nullptr;
    std::u16string text;
    bool result = false;
};

// The calling thread's input state: the platform keeps focus and capture
// per thread as well.
struct ThreadInput {
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND leaveTracked = nullptr; // the window told when the pointer leaves it
    HWND pointerWindow = nullptr; // where the last mouse message went
    LastPress lastPress;
    std::deque<Composition> queuedCompositions; // input still queued: the window is the focus when taken
    std::deque<Composition> pendingCompositions; // taken from the queue, not yet dispatched
    Composition current; // of the composition message being handled
    std::map<HWND, COMPOSITIONFORM> compositionWindows;
    std::deque<MSG> postedMouse; // the mouse messages input posted, not yet taken
    HWND composing = nullptr; // the window whose composition is under way
};

thread_local ThreadInput t_input;

HWND alive(HWND& handle)
{
    if (handle != nullptr && findWindow(handle) == nullptr) {
        handle = nullptr;
    }
    return handle;
}

// Ends the composition under way, in its window.
void endComposition()
{
    if (const HWND composing = alive(t_input.composing)) {
        t_input.composing = nullptr;
        deliver(composing, WM_IME_ENDCOMPOSITION, 0, 0);
    }
    t_input.composing = nullptr;
}

bool contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The deepest visible child under the point, or the window itself.
HWND deepestUnder(HWND handle, POINT screen)
{
    const WindowEntry* entry = findWindow(handle);
    if (entry == nullptr || !contains(clientRectOnScreen(*entry), screen)) {
        return handle;
    }
    for (HWND child : entry->children) {
        const WindowEntry* c = findWindow(child);
        if (c != nullptr && c->visible && contains(windowRectOnScreen(*c), screen)) {
            return deepestUnder(child, screen);
        }
    }
    return handle;
}

bool keyDown(UINT virtualKey)
{
    return (win::getKeyState(static_cast<int>(virtualKey)) & win::keyDownBit) != 0;
}

UINT mouseKeyFlags()
{
    UINT flags = 0;
    const std::pair<UINT, UINT> keys[] = { { VK_LBUTTON, MK_LBUTTON }, { VK_RBUTTON, MK_RBUTTON },
        { VK_MBUTTON, MK_MBUTTON }, { VK_SHIFT, MK_SHIFT }, { VK_CONTROL, MK_CONTROL } };
    for (const auto& [key, flag] : keys) {
        if (keyDown(key)) {
            flags |= flag;
        }
    }
    return flags;
}

UINT buttonKey(MouseButton button)
{
    switch (button) {
    case MouseButton::right:
        return VK_RBUTTON;
    case MouseButton::middle:
        return VK_MBUTTON;
    default:
        return VK_LBUTTON;
    }
}

// The client message of a button; the non-client one is 0xA0 lower.
UINT buttonMessage(MouseButton button, int which) // which: 0 down, 1 up, 2 double click
{
    const UINT base = button == MouseButton::left ? WM_LBUTTONDOWN
        : button == MouseButton::right            ? WM_RBUTTONDOWN
                                                  : WM_MBUTTONDOWN;
    return base + static_cast<UINT>(which);
}

constexpr UINT nonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;

// The window that asks for the cursor, and shows the wait cursor instead
// while one is open.
void setCursorFor(HWND window, UINT hitTest, UINT message)
{
    if (win::getWaitCursorDepth() > 0) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        return;
    }
    deliver(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
        MAKELPARAM(static_cast<int>(hitTest), static_cast<int>(message)));
}

void routeMouse(const InputEvent& event)
{
    const POINT screen { event.position.x, event.position.y };
    ThreadInput& in = t_input;
    // The buttons' state changes wherever the pointer is.
    if (event.kind == InputEvent::Kind::buttonPressed || event.kind == InputEvent::Kind::buttonReleased) {
        win::headless::setKeyDown(
            static_cast<int>(buttonKey(event.button)), event.kind == InputEvent::Kind::buttonPressed);
    }
    const bool hadCapture = in.capture != nullptr;
    HWND target = alive(in.capture);
    if (hadCapture && target == nullptr) {
        display::setPointerCapture(false); // the capturing window went without releasing it
    }
    UINT hitTest = HTCLIENT;
    if (target == nullptr) {
        target = WindowFromPoint(screen);
        if (target != nullptr) {
            hitTest = static_cast<UINT>(deliver(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
            if (hitTest == HTNOWHERE || findWindow(target) == nullptr) {
                target = nullptr;
            }
        }
    }
    // The window that asked is told first that the pointer left it, before
    // the window the pointer went to hears of it.
    if (const HWND tracked = alive(in.leaveTracked); tracked != nullptr && tracked != target) {
        in.leaveTracked = nullptr;
        PostMessage(tracked, WM_MOUSELEAVE, 0, 0);
    }
    in.pointerWindow = target;
    if (target == nullptr) {
        return;
    }

    if (event.kind == InputEvent::Kind::wheel) {
        const WPARAM w = (static_cast<WPARAM>(static_cast<std::uint16_t>(event.wheelDelta)) << 16) | mouseKeyFlags();
        PostMessage(target, WM_MOUSEWHEEL, w, MAKELPARAM(screen.x, screen.y));
        return;
    }

    UINT message = WM_MOUSEMOVE;
    if (event.kind == InputEvent::Kind::buttonReleased) {
        message = buttonMessage(event.button, 1);
    } else if (event.kind == InputEvent::Kind::buttonPressed) {
        LastPress& last = in.lastPress;
        const bool doubleClick = last.armed && last.window == target && last.button == event.button
            && event.time - last.time <= doubleClickTime && std::abs(screen.x - last.screen.x) <= doubleClickSize / 2
            && std::abs(screen.y - last.screen.y) <= doubleClickSize / 2;
        message = buttonMessage(event.button, doubleClick ? 2 : 0);
        last = LastPress { target, event.button, event.time, screen, !doubleClick };
    }
    MSG posted;
    posted.hwnd = target;
    if (hitTest == HTCLIENT) {
        POINT client = screen;
        ScreenToClient(target, &client);
        posted.message = message;
        posted.wParam = mouseKeyFlags();
        posted.lParam = MAKELPARAM(client.x, client.y);
    } else {
        posted.message = message - nonClientOffset;
        posted.wParam = hitTest;
        posted.lParam = MAKELPARAM(screen.x, screen.y);
    }
    if (PostMessage(target, posted.message, posted.wParam, posted.lParam)) {
        // Those of windows that went were dropped with their queues.
        std::erase_if(in.postedMouse, [](const MSG& m) { return findWindow(m.hwnd) == nullptr; });
        in.postedMouse.push_back(posted);
    }
}

// Where keys and typed text go.
HWND keyTarget()
{
    const HWND focus = alive(t_input.focus);
    return focus != nullptr ? focus : activeWindow();
}

// Keyboard input waits in the calling thread's queue behind the clicks made
// before it, and finds its window only when it is taken: a click that moves
// the focus moves what was typed after it. Input that comes while no window
// could take it is dropped, as before.
void postKeyboardInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (keyTarget() != nullptr) {
        win::postWindowMessage(win::ensureMessageQueue(), keyboardInput, message, wParam, lParam);
    }
}

void routeKey(const InputEvent& event)
{
    const bool down = event.kind == InputEvent::Kind::keyPressed;
    const int key = event.virtualKey;
    win::headless::setKeyDown(key, down);
    const bool alt = keyDown(VK_MENU) || key == static_cast<int>(VK_MENU);
    UINT flags = 0;
    if (alt) {
        flags |= KF_ALTDOWN;
    }
    if (!down) {
        flags |= KF_REPEAT | KF_UP;
    } else if (event.repeat) {
        flags |= KF_REPEAT;
    }
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    if (alt && !keyDown(VK_CONTROL)) { // Ctrl and Alt together type as AltGr would
        message += WM_SYSKEYDOWN - WM_KEYDOWN;
    }
    postKeyboardInput(
        message, static_cast<WPARAM>(key), static_cast<LPARAM>((static_cast<std::uint32_t>(flags) << 16) | 1u));
}

void routeComposition(const InputEvent& event)
{
    if (keyTarget() == nullptr) {
        return;
    }
    switch (event.kind) {
    case InputEvent::Kind::compositionStarted:
        postKeyboardInput(WM_IME_STARTCOMPOSITION, 0, 0);
        break;
    case InputEvent::Kind::compositionChanged:
        t_input.queuedCompositions.push_back(Composition { nullptr, event.text, event.result });
        postKeyboardInput(
            WM_IME_COMPOSITION, event.text.empty() ? 0 : event.text.back(), event.result ? GCS_RESULTSTR : GCS_COMPSTR);
        break;
    default:
        postKeyboardInput(WM_IME_ENDCOMPOSITION, 0, 0);
        break;
    }
}

void receive(const InputEvent& event)
{
    using Kind = InputEvent::Kind;
    switch (event.kind) {
    case Kind::pointerMoved:
    case Kind::buttonPressed:
    case Kind::buttonReleased:
    case Kind::wheel:
        routeMouse(event);
        break;
    case Kind::keyPressed:
    case Kind::keyReleased:
        routeKey(event);
        break;
    case Kind::character:
        postKeyboardInput(WM_CHAR, event.character, 1);
        break;
    case Kind::compositionStarted:
    case Kind::compositionChanged:
    case Kind::compositionEnded:
        routeComposition(event);
        break;
    case Kind::focusGained:
    case Kind::focusLost:
        setApplicationActive(event.kind == Kind::focusGained);
        break;
    case Kind::closeRequested: {
        // The user closed the native window: its frame is asked to close,
        // as the platform's system menu would (the whole program: the
        // active frame, else the first).
        HWND target = static_cast<HWND>(const_cast<void*>(event.window));
        if (findWindow(target) == nullptr) {
            target = activeWindow();
        }
        if (target == nullptr) {
            const std::vector<HWND> tops = topLevelWindows();
            target = tops.empty() ? nullptr : tops.front();
        }
        if (target != nullptr) {
            PostMessage(target, WM_CLOSE, 0, 0);
        }
        break;
    }
    case Kind::exposed:
        invalidateEverything();
        break;
    }
}

// The window layer receives the back end's input from the moment it is
// loaded.
const bool g_receiving = [] {
    display::setInputHandler(receive);
    return true;
}();

// Cursors: a handle is the shape's number + 1.
constexpr std::uintptr_t cursorIds[] = { IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZENWSE,
    IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_HAND };

std::atomic<std::uintptr_t> g_cursor { 1 };

} // namespace

void mouseRetrieved(const MSG& msg)
{
    const bool client = msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK;
    const bool nonClient = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK;
    if (!(client || nonClient)) {
        return;
    }
    // Only the mouse's own messages, not ones a program posted.
    auto& posted = t_input.postedMouse;
    const auto mine = std::find_if(posted.begin(), posted.end(), [&msg](const MSG& m) {
        return m.hwnd == msg.hwnd && m.message == msg.message && m.wParam == msg.wParam && m.lParam == msg.lParam;
    });
    if (mine == posted.end()) {
        return;
    }
    posted.erase(mine);
    if (alive(t_input.capture) != nullptr) {
        return;
    }
    const UINT message = client ? msg.message : msg.message + nonClientOffset;
    if (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP) {
        return;
    }
    setCursorFor(msg.hwnd, client ? HTCLIENT : static_cast<UINT>(msg.wParam), message);
}

HWND keyboardInputTarget()
{
    return keyTarget();
}

void keyboardInputTaken(const MSG& msg)
{
    if (msg.message != WM_IME_COMPOSITION) {
        return;
    }
    // Its text goes with it, to the window it went to (none: dropped).
    auto& queued = t_input.queuedCompositions;
    if (queued.empty()) {
        return;
    }
    Composition taken = std::move(queued.front());
    queued.pop_front();
    if (msg.hwnd != nullptr) {
        taken.window = msg.hwnd;
        t_input.pendingCompositions.push_back(std::move(taken));
    }
}

bool compositionDispatched(const MSG& msg)
{
    ThreadInput& in = t_input;
    const HWND open = alive(in.composing);
    switch (msg.message) {
    case WM_IME_STARTCOMPOSITION:
        if (open == msg.hwnd) {
            return false; // already started there
        }
        endComposition();
        in.composing = msg.hwnd;
        return true;
    case WM_IME_COMPOSITION: {
        // The texts of windows that went were dropped with their messages.
        auto& pending = in.pendingCompositions;
        while (
            !pending.empty() && pending.front().window != msg.hwnd && findWindow(pending.front().window) == nullptr) {
            pending.pop_front();
        }
        if (!pending.empty() && pending.front().window == msg.hwnd) {
            in.current = std::move(pending.front());
            pending.pop_front();
        } else {
            in.current = Composition {}; // one the program posted itself
        }
        return open == msg.hwnd;
    }
    case WM_IME_ENDCOMPOSITION:
        if (open != msg.hwnd) {
            return false; // ended early, or never started there
        }
        in.composing = nullptr;
        return true;
    default:
        return true;
    }
}

// The default processing of the input messages (DefaultProcessing.cpp
// hands them here).
LRESULT defInputProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowEntry* entry = findWindow(handle);
    if (entry == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_NCHITTEST: {
        const POINT screen { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        const RECT outer = windowRectOnScreen(*entry);
        if (!contains(outer, screen)) {
            return HTNOWHERE;
        }
        if (contains(clientRectOnScreen(*entry), screen)) {
            return HTCLIENT;
        }
        const bool captioned = (entry->style & WS_CAPTION) == WS_CAPTION;
        return captioned && screen.y < clientRectOnScreen(*entry).top ? HTCAPTION : HTBORDER;
    }
    case WM_SETCURSOR:
        // The parent has the first say; the window under the pointer then
        // shows its class cursor, the arrow.
        if (entry->parent != nullptr && deliver(entry->parent, WM_SETCURSOR, wParam, lParam) != 0) {
            return TRUE;
        }
        if (reinterpret_cast<HWND>(wParam) == handle) {
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
        }
        return FALSE;
    case WM_IME_COMPOSITION:
        // The result is typed: its characters come next.
        if ((lParam & GCS_RESULTSTR) != 0 && t_input.current.result) {
            for (char16_t unit : t_input.current.text) {
                MSG typed;
                typed.hwnd = handle;
                typed.message = WM_CHAR;
                typed.wParam = unit;
                typed.lParam = 1;
                postNext(typed);
            }
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace detail

HWND SetFocus(HWND window)
{
    detail::ThreadInput& in = detail::t_input;
    const HWND previous = detail::alive(in.focus);
    if (window != nullptr) {
        const detail::WindowEntry* entry = detail::findWindow(window);
        if (entry == nullptr || !detail::checkThread(*entry, "SetFocus")) {
            return nullptr;
        }
    }
    if (window == previous) {
        return previous;
    }
    in.focus = window;
    if (detail::alive(in.composing) != nullptr && in.composing != window) {
        detail::endComposition(); // a composition ends with the focus of its window
    }
    if (previous != nullptr) {
        detail::deliver(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    if (window != nullptr && detail::alive(in.focus) == window) {
        // The focus window's frame becomes the active one.
        const detail::WindowEntry* top = detail::findWindow(window);
        while (top != nullptr && top->parent != nullptr) {
            top = detail::findWindow(top->parent);
        }
        if (top != nullptr && top->handle != detail::activeWindow()) {
            detail::activateTopLevel(top->handle);
        }
        if (detail::alive(in.focus) == window) {
            detail::deliver(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
        }
    }
    return previous;
}

HWND GetFocus()
{
    return detail::alive(detail::t_input.focus);
}

HWND GetActiveWindow()
{
    return detail::activeWindow();
}

HWND SetCapture(HWND window)
{
    detail::ThreadInput& in = detail::t_input;
    const HWND previous = detail::alive(in.capture);
    const detail::WindowEntry* entry = detail::findWindow(window);
    if (entry == nullptr || !detail::checkThread(*entry, "SetCapture")) {
        return previous;
    }
    in.capture = window;
    display::setPointerCapture(true);
    if (previous != nullptr && previous != window) {
        detail::deliver(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    return previous;
}

BOOL ReleaseCapture()
{
    detail::ThreadInput& in = detail::t_input;
    const HWND previous = detail::alive(in.capture);
    in.capture = nullptr;
    if (previous != nullptr) {
        display::setPointerCapture(false);
        detail::deliver(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture()
{
    return detail::alive(detail::t_input.capture);
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)
        || detail::findWindow(track->hwndTrack) == nullptr) {
        return FALSE;
    }
    if ((track->dwFlags & TME_LEAVE) == 0) {
        return TRUE;
    }
    // A pointer already gone elsewhere (the move was taken late) has left.
    detail::ThreadInput& in = detail::t_input;
    if (detail::alive(in.pointerWindow) != track->hwndTrack) {
        PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    in.leaveTracked = track->hwndTrack;
    return TRUE;
}

HCURSOR LoadCursor(void*, std::uintptr_t cursorId)
{
    for (std::size_t i = 0; i < std::size(detail::cursorIds); ++i) {
        if (detail::cursorIds[i] == cursorId) {
            return reinterpret_cast<HCURSOR>(i + 1);
        }
    }
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    const auto value = reinterpret_cast<std::uintptr_t>(cursor);
    if (value > std::size(detail::cursorIds)) {
        return GetCursor(); // not a cursor: nothing changes
    }
    const std::uintptr_t previous = detail::g_cursor.exchange(value);
    if (previous != value) {
        display::setPointerShape(
            value == 0 ? std::nullopt : std::optional(static_cast<display::PointerShape>(value - 1)));
    }
    return reinterpret_cast<HCURSOR>(previous);
}

HCURSOR GetCursor()
{
    return reinterpret_cast<HCURSOR>(detail::g_cursor.load());
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr) {
        return FALSE;
    }
    const display::ScreenPoint p = display::getPointerPosition();
    *point = POINT { p.x, p.y };
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    display::warpPointer(display::ScreenPoint { x, y });
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    const detail::WindowEntry* entry = detail::findWindow(window);
    if (entry == nullptr || point == nullptr) {
        return FALSE;
    }
    const POINT origin = detail::clientOriginOnScreen(*entry);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    const detail::WindowEntry* entry = detail::findWindow(window);
    if (entry == nullptr || point == nullptr) {
        return FALSE;
    }
    const POINT origin = detail::clientOriginOnScreen(*entry);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

HWND WindowFromPoint(POINT point)
{
    for (HWND top : detail::topLevelWindows()) {
        const detail::WindowEntry* entry = detail::findWindow(top);
        if (entry != nullptr && entry->visible && detail::contains(entry->window, point)) {
            return detail::deepestUnder(top, point);
        }
    }
    return nullptr;
}

HIMC ImmGetContext(HWND window)
{
    return detail::findWindow(window) == nullptr ? nullptr : reinterpret_cast<HIMC>(window);
}

BOOL ImmReleaseContext(HWND, HIMC)
{
    return TRUE;
}

BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form)
{
    const auto window = reinterpret_cast<HWND>(context);
    if (form == nullptr || detail::findWindow(window) == nullptr) {
        return FALSE;
    }
    detail::t_input.compositionWindows[window] = *form;
    POINT spot = form->ptCurrentPos;
    ClientToScreen(window, &spot);
    display::setCompositionSpot(display::ScreenPoint { spot.x, spot.y });
    return TRUE;
}

std::u16string ImmGetCompositionString(HIMC, LPARAM which)
{
    const detail::Composition& c = detail::t_input.current;
    const bool wanted = which == GCS_RESULTSTR ? c.result : (which == GCS_COMPSTR && !c.result);
    return wanted ? c.text : std::u16string();
}

std::optional<COMPOSITIONFORM> getCompositionWindow(HWND window)
{
    const auto& forms = detail::t_input.compositionWindows;
    const auto found = forms.find(window);
    if (found == forms.end() || detail::findWindow(window) == nullptr) {
        return std::nullopt;
    }
    return found->second;
}

void resetInput()
{
    win::ThreadMessage typed;
    while (win::peekSelectedMessage(
        typed, true, [](const win::ThreadMessage& m) { return m.window == detail::keyboardInput; })) { }
    detail::t_input = detail::ThreadInput {};
    detail::dropNext();
    win::headless::releaseAllKeys();
    detail::g_cursor.store(1);
    display::headless::resetInput();
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(outside::mfc::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(outside::mfc::GetFocus());
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(outside::mfc::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(outside::mfc::GetCapture());
}

} // namespace outside::mfc
