// Placing, showing and activating windows: SetWindowPos and ShowWindow with
// the messages the platform sends around them, and the invalidation that
// feeds the paint cycle.

#include "WindowManager.h"

#include "MfcTesting.h"
#include "MfcWnd.h"

#include "WinDisplayInfo.h"
#include "WinThreads.h"

#include <algorithm>
#include <iterator>

namespace outside::mfc::detail {
namespace {

bool intersects(const RECT& a, const RECT& b)
{
    // The comparisons are strict, so rectangles that only touch do not intersect: a right edge of
    // 100 against a left edge of 100 gives 100 < 100, false.
    return std::max(a.left, b.left) < std::min(a.right, b.right)
        && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

LPARAM pointer(void* p)
{
    return reinterpret_cast<LPARAM>(p);
}

// What a window that was visible at oldWindow leaves bare: its parent's
// client area there, and the siblings it covered.
void uncover(const WindowEntry& entry, const RECT& oldWindow)
{
    // The old rectangle is already in the parent's client coordinates, so it needs no conversion.
    // A top-level window has no parent entry and only its siblings are handled.
    if (WindowEntry* parent = findWindow(entry.parent)) {
        invalidate(*parent, false, true, &oldWindow, false);
    }
    for (HWND sibling : siblingsOf(entry)) {
        WindowEntry* other = findWindow(sibling);
        if (other != nullptr && sibling != entry.handle && onWindowThread(*other) && isVisible(*other)
            && intersects(other->window, oldWindow)) {
            invalidate(*other, true, true, nullptr, true);
        }
    }
}

// After a change of z-order: whichever of two overlapping siblings came
// out from under the other is painted again.
void uncoverByZOrder(WindowEntry& entry, const std::vector<HWND>& before)
{
    const std::vector<HWND> after = siblingsOf(entry);
    const auto rank = [](const std::vector<HWND>& list, HWND h) {
        // A lower rank is higher in z-order. If entry A goes from [A, B] to [B, A], B was not
        // above and now is, so B is painted again. A handle missing from a list ranks below all in
        // it.
        return std::distance(list.begin(), std::find(list.begin(), list.end(), h));
    };
    for (HWND sibling : after) {
        WindowEntry* other = findWindow(sibling);
        if (other == nullptr || sibling == entry.handle || !onWindowThread(*other) || !isVisible(*other)
            || !intersects(other->window, entry.window)) {
            continue;
        }
        const bool wasAbove = rank(before, sibling) < rank(before, entry.handle);
        const bool isAbove = rank(after, sibling) < rank(after, entry.handle);
        if (wasAbove && !isAbove) {
            invalidate(entry, true, true, nullptr, true);
        } else if (!wasAbove && isAbove) {
            invalidate(*other, true, true, nullptr, true);
        }
    }
}

// The two fields change separately: deactivating the application keeps activeWindow, so the same
// window is activated when the application returns.
struct Activation {
    bool applicationActive = false;
    HWND activeWindow = nullptr;
};

thread_local Activation t_activation;

} // namespace

// A window whose own flag is set still counts as hidden when one of its ancestors is hidden.
bool isVisible(const WindowEntry& entry)
{
    for (const WindowEntry* e = &entry; e != nullptr; e = findWindow(e->parent)) {
        if (!e->visible) {
            return false;
        }
    }
    return true;
}

POINT clientOriginOnScreen(const WindowEntry& entry)
{
    // Each client rectangle is relative to the parent's client area, so the offsets add up: a
    // child client at (10, 20) in a top-level client at (100, 50) starts at (110, 70).
    POINT origin { entry.client.left, entry.client.top };
    for (const WindowEntry* e = findWindow(entry.parent); e != nullptr; e = findWindow(e->parent)) {
        origin.x += e->client.left;
        origin.y += e->client.top;
    }
    return origin;
}

RECT defaultClientRect(const RECT& window, DWORD style)
{
    RECT client = window;
    // WS_CAPTION consists of two style bits, so both must be set; a plain border has just one of
    // them and gets no title bar.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        // The title bar; the system draws no side borders here.
        client.top += win::getSystemMetric(win::SystemMetric::CaptionHeight)
            + win::getSystemMetric(win::SystemMetric::BorderHeight);
    }
    // A window lower than its title bar gets an empty client area, not an inverted one: with a bar
    // of 30 and a window from 0 to 20, top becomes 20.
    client.top = std::min(client.top, client.bottom);
    return client;
}

// The steps run in a fixed order: the window may edit the request, the client area is calculated,
// the table is updated, then come invalidation, activation and WM_WINDOWPOSCHANGED. A handler may
// destroy the window during any deliver, so the entry is looked up again before it is used
// afterwards.
BOOL setWindowPos(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowEntry* entry = findWindow(handle);
    if (entry == nullptr || !checkThread(*entry, "SetWindowPos")) {
        return FALSE;
    }
    WINDOWPOS pos;
    pos.hwnd = handle;
    pos.hwndInsertAfter = insertAfter;
    // Values the caller asked to ignore are filled with the current ones, so the handler sees the
    // window's real place and size.
    pos.x = (flags & SWP_NOMOVE) != 0 ? entry->window.left : x;
    pos.y = (flags & SWP_NOMOVE) != 0 ? entry->window.top : y;
    pos.cx = (flags & SWP_NOSIZE) != 0 ? entry->window.right - entry->window.left : cx;
    pos.cy = (flags & SWP_NOSIZE) != 0 ? entry->window.bottom - entry->window.top : cy;
    // These two flags are results of this function, set further down, so a caller's own are
    // removed.
    pos.flags = flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
    deliver(handle, WM_WINDOWPOSCHANGING, 0, pointer(&pos));
    if ((entry = findWindow(handle)) == nullptr) {
        return FALSE;
    }
    // The handler may have changed the flags too; from here on its version counts.
    flags = pos.flags;

    const RECT oldWindow = entry->window;
    const RECT oldClient = entry->client;
    const bool wasVisible = isVisible(*entry);
    RECT newWindow = oldWindow;
    if ((flags & SWP_NOMOVE) == 0) {
        newWindow = RECT { pos.x, pos.y, pos.x + (oldWindow.right - oldWindow.left),
            pos.y + (oldWindow.bottom - oldWindow.top) };
    }
    if ((flags & SWP_NOSIZE) == 0) {
        // Size is applied after position, from the new left and top. A negative width or height
        // becomes 0.
        newWindow.right = newWindow.left + std::max(pos.cx, 0);
        newWindow.bottom = newWindow.top + std::max(pos.cy, 0);
    }
    const bool moved = newWindow.left != oldWindow.left || newWindow.top != oldWindow.top;
    const bool sized = newWindow.right - newWindow.left != oldWindow.right - oldWindow.left
        || newWindow.bottom - newWindow.top != oldWindow.bottom - oldWindow.top;
    // SWP_FRAMECHANGED has the client area calculated again even when the window stays where it
    // is.
    const bool geometry = moved || sized || (flags & SWP_FRAMECHANGED) != 0;

    RECT newClient = oldClient;
    if (geometry) {
        NCCALCSIZE_PARAMS calc;
        // The first rectangle goes in as the new outer rectangle and comes back as the client
        // rectangle.
        calc.rgrc[0] = newWindow;
        calc.rgrc[1] = oldWindow;
        calc.rgrc[2] = oldClient;
        calc.lppos = &pos;
        deliver(handle, WM_NCCALCSIZE, TRUE, pointer(&calc));
        if ((entry = findWindow(handle)) == nullptr) {
            return FALSE;
        }
        newClient = calc.rgrc[0];
    }
    // Stored only now, so a WM_NCCALCSIZE handler that asks for the window's rectangles still gets
    // the old ones.
    entry->window = newWindow;
    entry->client = newClient;

    std::vector<HWND> orderBefore;
    bool reordered = false;
    if ((flags & SWP_NOZORDER) == 0) {
        // Taken before the move, because uncoverByZOrder needs both orders to tell who came out
        // from under whom.
        orderBefore = siblingsOf(*entry);
        reordered = moveInZOrder(*entry, pos.hwndInsertAfter);
    }
    if ((flags & SWP_SHOWWINDOW) != 0) {
        entry->visible = true;
    }
    if ((flags & SWP_HIDEWINDOW) != 0) {
        entry->visible = false;
    }
    const bool nowVisible = isVisible(*entry);

    // These flags tell the default processing of WM_WINDOWPOSCHANGED what to leave out: a client
    // area that moves from x 10 to 30 at the same size leads to WM_MOVE without WM_SIZE.
    if (newClient.left == oldClient.left && newClient.top == oldClient.top) {
        pos.flags |= SWP_NOCLIENTMOVE;
    }
    if (newClient.right - newClient.left == oldClient.right - oldClient.left
        && newClient.bottom - newClient.top == oldClient.bottom - oldClient.top) {
        pos.flags |= SWP_NOCLIENTSIZE;
    }
    if ((flags & SWP_NOREDRAW) == 0) {
        if (nowVisible && (geometry || !wasVisible)) {
            invalidate(*entry, true, true, nullptr, true);
        }
        // The entry already holds the new rectangle, so the bared area has to come from the saved
        // one.
        if (wasVisible && (!nowVisible || geometry)) {
            uncover(*entry, oldWindow);
        }
        if (reordered && nowVisible) {
            uncoverByZOrder(*entry, orderBefore);
        }
    }
    // Only showing a top-level window activates it; a plain move or a change of z-order does not.
    if (entry->parent == nullptr && nowVisible && (flags & SWP_SHOWWINDOW) != 0 && (flags & SWP_NOACTIVATE) == 0) {
        activateTopLevel(handle);
        if ((entry = findWindow(handle)) == nullptr) {
            return FALSE;
        }
    }
    deliver(handle, WM_WINDOWPOSCHANGED, 0, pointer(&pos));

    publishPlacement(handle);
    // The MDI client (or any window kept filling the client area) follows.
    if ((entry = findWindow(handle)) != nullptr && entry->fillChild != nullptr) {
        const RECT client = entry->client;
        // Position (0, 0) is the corner of this window's client area. The call recurses, so a
        // chain of such windows is resized from the outside in.
        setWindowPos(entry->fillChild, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
            SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

BOOL showWindow(HWND handle, int command)
{
    WindowEntry* entry = findWindow(handle);
    if (entry == nullptr || !checkThread(*entry, "ShowWindow")) {
        return FALSE;
    }
    // This is the window's own flag, not isVisible: a child can be shown or hidden while its
    // parent is hidden. An unchanged state sends no messages.
    const bool was = entry->visible;
    const bool show = command != SW_HIDE;
    if (show == was) {
        return was ? TRUE : FALSE;
    }
    deliver(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (!show || command == SW_SHOWNA || command == SW_SHOWNOACTIVATE) {
        flags |= SWP_NOACTIVATE;
    }
    // The zeros are not used, since the flags keep place, size and z-order.
    setWindowPos(handle, nullptr, 0, 0, 0, 0, flags);
    return was ? TRUE : FALSE;
}

void activateTopLevel(HWND handle)
{
    Activation& a = t_activation;
    if (!a.applicationActive) {
        // Set before the messages go out, so a handler that activates a window does not announce
        // the application a second time.
        a.applicationActive = true;
        for (HWND top : topLevelWindows()) {
            deliver(top, WM_ACTIVATEAPP, TRUE, 0);
        }
    }
    // Checked after the announcement, whose handlers may have activated or destroyed this window.
    if (a.activeWindow == handle || findWindow(handle) == nullptr) {
        return;
    }
    const HWND previous = a.activeWindow;
    // Recorded before the messages: the default WM_ACTIVATE processing can set the focus, and
    // SetFocus would activate the window again if it were not yet the active one.
    a.activeWindow = handle;
    if (findWindow(previous) != nullptr) {
        deliver(previous, WM_NCACTIVATE, FALSE, 0);
        deliver(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(handle));
    }
    deliver(handle, WM_NCACTIVATE, TRUE, 0);
    deliver(handle, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
}

HWND activeWindow()
{
    // A handle whose window is gone reads as no active window.
    return findWindow(t_activation.activeWindow) == nullptr ? nullptr : t_activation.activeWindow;
}

RECT clientRectOnScreen(const WindowEntry& entry)
{
    const POINT origin = clientOriginOnScreen(entry);
    return RECT { origin.x, origin.y, origin.x + (entry.client.right - entry.client.left),
        origin.y + (entry.client.bottom - entry.client.top) };
}

RECT windowRectOnScreen(const WindowEntry& entry)
{
    RECT r = entry.window;
    // The outer rectangle is relative to the parent's client area, so the parent's origin is
    // added, not this window's; a top-level rectangle is already in screen coordinates.
    if (const WindowEntry* parent = findWindow(entry.parent)) {
        const POINT origin = clientOriginOnScreen(*parent);
        r.left += origin.x;
        r.right += origin.x;
        r.top += origin.y;
        r.bottom += origin.y;
    }
    return r;
}

void activationWindowGone(HWND handle)
{
    Activation& a = t_activation;
    if (a.activeWindow == handle) {
        a.activeWindow = nullptr;
    }
    if (topLevelWindows().empty()) {
        // With the last top-level window gone the thread starts afresh, and the next window
        // activated sends WM_ACTIVATEAPP again.
        a = Activation {};
    }
}

} // namespace outside::mfc::detail

namespace outside::mfc {

void setApplicationActive(bool active)
{
    detail::Activation& a = detail::t_activation;
    // A repeated report of the same state sends nothing.
    if (a.applicationActive == active) {
        return;
    }
    a.applicationActive = active;
    for (HWND top : detail::topLevelWindows()) {
        detail::deliver(top, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
    }
    // The active window is told but not forgotten on deactivation, so it also gets the messages
    // when the application becomes active again.
    if (detail::findWindow(a.activeWindow) != nullptr) {
        detail::deliver(a.activeWindow, WM_NCACTIVATE, active ? TRUE : FALSE, 0);
        detail::deliver(a.activeWindow, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    }
}

bool getApplicationActive()
{
    return detail::t_activation.applicationActive;
}

} // namespace outside::mfc
