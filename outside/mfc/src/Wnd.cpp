/*
 * Implements CWnd on top of the window table: creating and destroying windows, geometry, painting
 * requests, timers and the dispatch of messages to handlers. A message goes from detail::deliver
 * to WindowProc, then OnWndMsg, then one On... handler, whose base version calls Default to pass
 * the message on to defWindowProc. The state of a window lives in its table entry, while the
 * object holds just the handle. A handler may destroy the window it runs for, so code that
 * delivers a message looks the handle up again before it touches the entry.
 */
#include "MfcWnd.h"

#include "WindowManager.h"

#include "WinDisplayInfo.h"
#include "WinThreadMessages.h"
#include "WinThreads.h"

#include <algorithm>

namespace outside::mfc {

using detail::WindowEntry;

namespace {

// Gives the entry to calls that change a window: null for an unknown handle, and null with a
// report when the caller is on another thread. The plain getters use findWindow instead and do not
// check the thread.
WindowEntry* ownEntry(HWND handle, const char* operation)
{
    WindowEntry* entry = detail::findWindow(handle);
    if (entry == nullptr || !detail::checkThread(*entry, operation)) {
        return nullptr;
    }
    return entry;
}

// Sends WM_DESTROY to the window and then to its descendants.
void sendDestroy(HWND handle)
{
    WindowEntry* entry = detail::findWindow(handle);
    if (entry == nullptr) {
        return;
    }
    // Set before the handlers run, so that a DestroyWindow called from OnDestroy returns FALSE
    // instead of starting a second destruction.
    entry->destroying = true;
    detail::deliver(handle, WM_DESTROY, 0, 0);
    // The WM_DESTROY handler may have deleted the object, whose destructor takes the entry out of
    // the table; the old pointer would then dangle.
    entry = detail::findWindow(handle);
    if (entry == nullptr) {
        return;
    }
    // Walks a copy, as handlers may change the list meanwhile. A child that has gone by its turn
    // is skipped by the lookup at the start of the call.
    const std::vector<HWND> children = entry->children;
    for (HWND child : children) {
        sendDestroy(child);
    }
}

// Descendants first: WM_NCDESTROY, then the entry goes and the object hears
// of it.
void finishDestroy(HWND handle)
{
    WindowEntry* entry = detail::findWindow(handle);
    if (entry == nullptr) {
        return;
    }
    const std::vector<HWND> children = entry->children;
    for (HWND child : children) {
        finishDestroy(child);
    }
    detail::killTimersOf(handle);
    detail::deliver(handle, WM_NCDESTROY, 0, 0);
    entry = detail::findWindow(handle);
    if (entry == nullptr) {
        return;
    }
    // Read before removeWindow, which frees the entry.
    CWnd* object = entry->object;
    detail::removeWindow(handle);
    detail::activationWindowGone(handle);
    if (object != nullptr && object->m_hWnd == handle) {
        // Cleared before PostNcDestroy, where an MFC class often deletes itself: the destructor
        // then finds no handle and does not try to take the window down again. Nothing may touch
        // the object after that call.
        object->m_hWnd = nullptr;
        detail::windowGone(object, true);
        detail::WindowAccess::postNcDestroy(object);
    }
}

} // namespace

CWnd::~CWnd()
{
    if (m_hWnd != nullptr) {
        // The derived parts are gone: the window goes without their
        // handlers, and nobody is told.
        const HWND handle = m_hWnd;
        m_hWnd = nullptr;
        if (WindowEntry* entry = detail::findWindow(handle)) {
            // Detaches the object first, so that from here on FromHandle gives null for this
            // window rather than an object in the middle of its destruction.
            entry->object = nullptr;
            if (detail::onWindowThread(*entry)) {
                // A work list in place of recursion: each window adds its children and is then
                // removed. The children have to be read before removeWindow, which frees the entry
                // that lists them.
                std::vector<HWND> pending { handle };
                while (!pending.empty()) {
                    const HWND h = pending.back();
                    pending.pop_back();
                    if (WindowEntry* e = detail::findWindow(h)) {
                        pending.insert(pending.end(), e->children.begin(), e->children.end());
                        detail::killTimersOf(h);
                        // The objects of child windows live on without a window, so their handles
                        // are cleared; their own destructors then have nothing to take down.
                        if (e->object != nullptr && e->object->m_hWnd == h) {
                            e->object->m_hWnd = nullptr;
                        }
                        detail::removeWindow(h);
                    }
                }
                detail::activationWindowGone(handle);
            } else {
                detail::reportWrongThread("~CWnd");
            }
        }
        detail::windowGone(this, false);
    }
}

// Null for an unknown or null handle, and for a window whose object is being destroyed. No
// temporary object is made for a handle, as MFC itself would do.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    const WindowEntry* entry = detail::findWindow(hwnd);
    return entry == nullptr ? nullptr : entry->object;
}

// Turns the rectangle's corners into a position and a size: 300, 200, 500, 400 becomes x 300, y
// 200, width 200, height 200. WS_CHILD is always added, so a null parent, or one without a window,
// makes CreateEx return FALSE.
BOOL CWnd::Create(const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect, CWnd* parentWnd,
    UINT id, void* context)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parentWnd == nullptr ? nullptr : parentWnd->m_hWnd, id, context);
}

// Enters the window in the table, then sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and
// WM_MOVE in that order, and shows it last if WS_VISIBLE was asked for. It returns FALSE if the
// object already has a window, the parent is unknown or belongs to another thread, a handler
// refuses, or the window is gone by the end.
BOOL CWnd::CreateEx(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style, int x, int y,
    int width, int height, HWND parent, UINT id, void* param)
{
    if (m_hWnd != nullptr) {
        return FALSE;
    }
    WindowEntry entry;
    if (parent != nullptr) {
        const WindowEntry* parentEntry = detail::findWindow(parent);
        if (parentEntry == nullptr || !detail::checkThread(*parentEntry, "CreateEx")) {
            return FALSE;
        }
    }
    if ((style & WS_CHILD) != 0) {
        if (parent == nullptr) {
            return FALSE; // a child needs a parent
        }
        // Stored for child windows only. Any other window given a parent is still entered as
        // top-level, though handlers see that parent in the CREATESTRUCT.
        entry.parent = parent;
    }
    entry.object = this;
    entry.threadId = win::ensureMessageQueue();
    if ((style & (WS_CHILD | WS_POPUP)) == 0) {
        // An overlapped top-level window always has a title bar and keeps
        // out of its siblings, whatever style it asked for.
        style |= WS_CAPTION | WS_CLIPSIBLINGS;
    }
    // Visibility is kept in the entry's own flag, and GetStyle adds the bit back from there. The
    // window starts hidden, and the ShowWindow at the end makes the change to visible.
    entry.style = style & ~WS_VISIBLE;
    entry.exStyle = exStyle;
    entry.id = id;
    // A negative size counts as zero here, so x 10 with width -5 gives a right edge of 10. The
    // CREATESTRUCT below still carries the numbers as they were passed.
    entry.window = RECT { x, y, x + std::max(width, 0), y + std::max(height, 0) };
    entry.client = entry.window;
    if (windowName != nullptr) {
        entry.text = windowName;
    }
    // The handle is set before the first message, so that handlers can already use the object as a
    // window.
    m_hWnd = detail::addWindow(std::move(entry));
    // A copy, because m_hWnd is cleared when a handler destroys the window. The checks below ask
    // the table about this handle and do not rely on the member.
    const HWND self = m_hWnd;

    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hwndParent = parent;
    create.id = id;
    create.x = x;
    create.y = y;
    create.cx = width;
    create.cy = height;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    const auto alive = [self] { return detail::findWindow(self) != nullptr; };

    // A handler refuses the window by answering FALSE. It may also have destroyed the window
    // itself, so DestroyWindow runs only if the window is still there.
    if (detail::deliver(self, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == FALSE) {
        if (alive()) {
            DestroyWindow();
        }
        return FALSE;
    }
    if (!alive()) {
        return FALSE;
    }
    {
        NCCALCSIZE_PARAMS calc;
        // The window rectangle goes in and the handler shrinks it in place; what comes back is
        // stored as the client area. A handler that leaves it alone gives a client area as large
        // as the window.
        calc.rgrc[0] = detail::findWindow(self)->window;
        detail::deliver(self, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
        if (WindowEntry* e = detail::findWindow(self)) {
            e->client = calc.rgrc[0];
            detail::publishPlacement(self);
        }
    }
    // An answer of -1 from WM_CREATE gives the window up, unlike WM_NCCREATE, where 0 does.
    if (!alive() || detail::deliver(self, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        if (alive()) {
            DestroyWindow();
        }
        return FALSE;
    }
    // The new window tells its size and place, as every later change does.
    if (WindowEntry* e = detail::findWindow(self)) {
        // Copied because the WM_SIZE handler may destroy the window and with it the entry. A
        // client area of 100, 100, 200, 150 is told as size 100 by 50 and position 100, 100.
        const RECT client = e->client;
        detail::deliver(
            self, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
        detail::deliver(self, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    }
    if (!alive()) {
        return FALSE;
    }
    if ((style & WS_VISIBLE) != 0) {
        ShowWindow(SW_SHOW);
    }
    return m_hWnd != nullptr ? TRUE : FALSE;
}

// Hides the window, sends WM_DESTROY from the top down, then WM_NCDESTROY from the bottom up,
// removing the entries on the way. For a frame with one control the order is frame, control, then
// control, frame. Returns FALSE without a window, on another thread, or when destruction is
// already under way.
BOOL CWnd::DestroyWindow()
{
    // Kept in a local because m_hWnd is cleared on the way, and the object itself may be deleted
    // in PostNcDestroy.
    const HWND handle = m_hWnd;
    WindowEntry* entry = ownEntry(handle, "DestroyWindow");
    if (entry == nullptr || entry->destroying) {
        return FALSE;
    }
    if (entry->visible) {
        // The flags switch off moving, sizing, reordering and activation, so the zeros are ignored
        // and the hiding is the sole change.
        detail::setWindowPos(
            handle, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    sendDestroy(handle);
    finishDestroy(handle);
    return TRUE;
}

// A null pointer means the top of the stacking order, not that the order is left alone; that takes
// SWP_NOZORDER.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    return SetWindowPos(insertAfter == nullptr ? HWND_TOP : insertAfter->m_hWnd, x, y, cx, cy, flags);
}

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    return detail::setWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}

// Leaves the stacking order and the activation as they are; a FALSE repaint adds SWP_NOREDRAW.
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    detail::setWindowPos(
        m_hWnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL CWnd::ShowWindow(int command)
{
    return detail::showWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const
{
    const WindowEntry* entry = detail::findWindow(m_hWnd);
    return entry != nullptr && detail::isVisible(*entry) ? TRUE : FALSE;
}

void CWnd::GetWindowRect(RECT* rect) const
{
    const WindowEntry* entry = detail::findWindow(m_hWnd);
    if (entry == nullptr || rect == nullptr) {
        return;
    }
    // The stored rectangle is relative to the parent's client area, so the parent's origin is
    // added. A window at 100, 100, 200, 150 in a client area that starts at 0, 28 gives 100, 128,
    // 200, 178. For a top-level window the lookup of a null parent finds nothing and the origin
    // stays zero.
    POINT origin {};
    if (const WindowEntry* parent = detail::findWindow(entry->parent)) {
        origin = detail::clientOriginOnScreen(*parent);
    }
    *rect = RECT { entry->window.left + origin.x, entry->window.top + origin.y, entry->window.right + origin.x,
        entry->window.bottom + origin.y };
}

// The left and top are always 0, so the right and bottom are the width and height. Without a
// window the caller's rectangle is left untouched, so it should hold a value beforehand.
void CWnd::GetClientRect(RECT* rect) const
{
    const WindowEntry* entry = detail::findWindow(m_hWnd);
    if (entry == nullptr || rect == nullptr) {
        return;
    }
    *rect = RECT { 0, 0, entry->client.right - entry->client.left, entry->client.bottom - entry->client.top };
}

void CWnd::ClientToScreen(POINT* point) const
{
    const WindowEntry* entry = detail::findWindow(m_hWnd);
    if (entry == nullptr || point == nullptr) {
        return;
    }
    const POINT origin = detail::clientOriginOnScreen(*entry);
    point->x += origin.x;
    point->y += origin.y;
}

// Converts the two corners as points. Without a window neither changes, and the rectangle comes
// back as it was.
void CWnd::ClientToScreen(RECT* rect) const
{
    if (rect == nullptr) {
        return;
    }
    POINT topLeft { rect->left, rect->top };
    POINT bottomRight { rect->right, rect->bottom };
    ClientToScreen(&topLeft);
    ClientToScreen(&bottomRight);
    *rect = RECT { topLeft.x, topLeft.y, bottomRight.x, bottomRight.y };
}

void CWnd::ScreenToClient(POINT* point) const
{
    const WindowEntry* entry = detail::findWindow(m_hWnd);
    if (entry == nullptr || point == nullptr) {
        return;
    }
    // The reverse of ClientToScreen: with the client area at 100, 128, the screen point 150, 148
    // becomes 50, 20.
    const POINT origin = detail::clientOriginOnScreen(*entry);
    point->x -= origin.x;
    point->y -= origin.y;
}

void CWnd::ScreenToClient(RECT* rect) const
{
    if (rect == nullptr) {
        return;
    }
    POINT topLeft { rect->left, rect->top };
    POINT bottomRight { rect->right, rect->bottom };
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    *rect = RECT { topLeft.x, topLeft.y, bottomRight.x, bottomRight.y };
}

CWnd* CWnd::GetParent() const
{
    const WindowEntry* entry = detail::findWindow(m_hWnd);
    return entry == nullptr ? nullptr : FromHandle(entry->parent);
}

// Climbs the parent handles until a window has none, so a top-level window gives itself. The climb
// relies on every ancestor still being in the table.
CWnd* CWnd::GetTopLevelParent() const
{
    const WindowEntry* entry = detail::findWindow(m_hWnd);
    if (entry == nullptr) {
        return nullptr;
    }
    while (entry->parent != nullptr) {
        entry = detail::findWindow(entry->parent);
    }
    return entry->object;
}

DWORD CWnd::GetStyle() const
{
    const WindowEntry* entry = detail::findWindow(m_hWnd);
    return entry == nullptr ? 0 : entry->style | (entry->visible ? WS_VISIBLE : 0);
}

int CWnd::GetDlgCtrlID() const
{
    const WindowEntry* entry = detail::findWindow(m_hWnd);
    return entry == nullptr ? 0 : static_cast<int>(entry->id);
}

// Goes through WM_SETTEXT, so that a WindowProc override sees the change. A null text is sent as
// an empty string, so handlers get no null pointer from here.
void CWnd::SetWindowText(const char16_t* text)
{
    if (ownEntry(m_hWnd, "SetWindowText") != nullptr) {
        detail::deliver(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text == nullptr ? u"" : text));
    }
}

std::u16string CWnd::GetWindowText() const
{
    const WindowEntry* entry = detail::findWindow(m_hWnd);
    return entry == nullptr ? std::u16string() : entry->text;
}

void CWnd::Invalidate(BOOL erase)
{
    InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase)
{
    if (WindowEntry* entry = ownEntry(m_hWnd, "InvalidateRect")) {
        detail::invalidate(*entry, false, erase != FALSE, rect, false);
    }
}

void CWnd::ValidateRect(const RECT* rect)
{
    if (WindowEntry* entry = ownEntry(m_hWnd, "ValidateRect")) {
        detail::validate(*entry, rect);
    }
}

// Invalidating wins when both RDW_INVALIDATE and RDW_VALIDATE are set, and the region is ignored.
// RDW_UPDATENOW is handled last, so it also covers what this same call has just invalidated.
BOOL CWnd::RedrawWindow(const RECT* rect, void* region, UINT flags)
{
    (void)region;
    WindowEntry* entry = ownEntry(m_hWnd, "RedrawWindow");
    if (entry == nullptr) {
        return FALSE;
    }
    if ((flags & RDW_INVALIDATE) != 0) {
        detail::invalidate(
            *entry, (flags & RDW_FRAME) != 0, (flags & RDW_ERASE) != 0, rect, (flags & RDW_ALLCHILDREN) != 0);
    } else if ((flags & RDW_VALIDATE) != 0) {
        detail::validate(*entry, rect);
    }
    if ((flags & RDW_UPDATENOW) != 0) {
        detail::updateNow(m_hWnd);
    }
    return TRUE;
}

void CWnd::UpdateWindow()
{
    if (ownEntry(m_hWnd, "UpdateWindow") != nullptr) {
        detail::updateNow(m_hWnd);
    }
}

HDC CWnd::BeginPaint(PAINTSTRUCT* paint)
{
    if (ownEntry(m_hWnd, "BeginPaint") == nullptr) {
        return nullptr;
    }
    return detail::beginPaint(m_hWnd, paint);
}

void CWnd::EndPaint(const PAINTSTRUCT* paint)
{
    (void)paint; // BeginPaint validated already
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void* timerProc)
{
    (void)timerProc; // ticks always come as WM_TIMER
    return detail::setTimer(m_hWnd, id, elapseMs);
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return detail::killTimer(m_hWnd, id) ? TRUE : FALSE;
}

// May be called from another thread: the table gives the owner's thread number, and the message
// goes to that thread's queue. The number 0 stands for a window that does not exist.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::uint32_t thread = detail::getWindowThread(m_hWnd);
    if (thread == 0) {
        return FALSE;
    }
    return win::postWindowMessage(thread, m_hWnd, message, wParam, lParam) ? TRUE : FALSE;
}

// Runs the handler at once and returns its answer. Unlike PostMessage it works only on the
// window's own thread; elsewhere the call is reported and gives 0.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return detail::deliver(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return OnWndMsg(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return detail::defWindowProc(m_hWnd, message, wParam, lParam);
}

// Passes on the message as it was delivered, not the handler's arguments, so changing an argument
// before calling the base handler has no effect. Changes made through a pointer such as WINDOWPOS
// do carry over. Outside a message it does nothing and gives 0.
LRESULT CWnd::Default()
{
    const MSG* current = detail::currentMessage();
    if (current == nullptr) {
        return 0;
    }
    return DefWindowProc(current->message, current->wParam, current->lParam);
}

BOOL CWnd::PreTranslateMessage(MSG* msg)
{
    (void)msg;
    return FALSE;
}

// The last call made on the object when its window goes, with the handle already cleared; an
// override may delete the object here.
void CWnd::PostNcDestroy() { }

// Unpacks wParam and lParam for the handler of each message. A message without a case goes
// straight to DefWindowProc, so a derived class has to catch such a message in WindowProc or
// OnWndMsg.
LRESULT CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_NCDESTROY:
        OnNcDestroy();
        return 0;
    case WM_SIZE:
        // Sizes are read as unsigned words, while WM_MOVE below reads signed ones, because a
        // position may lie left of or above the origin.
        OnSize(static_cast<UINT>(wParam), static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam))),
            static_cast<int>(HIWORD(static_cast<std::uintptr_t>(lParam))));
        return 0;
    case WM_MOVE:
        OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_SIZING:
        OnSizing(static_cast<UINT>(wParam), reinterpret_cast<RECT*>(lParam));
        return TRUE;
    case WM_MOVING:
        OnMoving(static_cast<UINT>(wParam), reinterpret_cast<RECT*>(lParam));
        return TRUE;
    case WM_NCCALCSIZE:
        OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND: {
        // A temporary wrapper around the handle in wParam; a handler must not keep the pointer
        // after it returns.
        CDC dc;
        dc.m_hDC = reinterpret_cast<HDC>(wParam);
        return OnEraseBkgnd(&dc);
    }
    case WM_NCPAINT:
        OnNcPaint();
        return 0;
    case WM_NCACTIVATE:
        return OnNcActivate(static_cast<BOOL>(wParam));
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam) != 0);
        return 0;
    case WM_ACTIVATEAPP:
        OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam));
        return 0;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SETCURSOR:
        return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<std::uintptr_t>(lParam)),
            HIWORD(static_cast<std::uintptr_t>(lParam)));
    case WM_POWERBROADCAST:
        return static_cast<LRESULT>(OnPowerBroadcast(static_cast<UINT>(wParam), lParam));
    // The messages listed here must match the table in onMouse, which is indexed by number without
    // a range check.
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        onMouse(message, static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_MOUSEWHEEL:
        // The high word is a signed distance: 0xFF10 has to become -240, not 65296, hence the cast
        // to short.
        return OnMouseWheel(
            LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        onKey(message, static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
            HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        return 0;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
        return 0;
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

void CWnd::onMouse(UINT message, UINT flags, CPoint point)
{
    using Handler = void (CWnd::*)(UINT, CPoint);
    // In the order of the message numbers, which run without a gap from WM_MOUSEMOVE.
    // WM_RBUTTONDOWN is 0x204 and WM_MOUSEMOVE 0x200, so it picks entry 4, OnRButtonDown.
    static constexpr Handler handlers[] = { &CWnd::OnMouseMove, &CWnd::OnLButtonDown, &CWnd::OnLButtonUp,
        &CWnd::OnLButtonDblClk, &CWnd::OnRButtonDown, &CWnd::OnRButtonUp, &CWnd::OnRButtonDblClk, &CWnd::OnMButtonDown,
        &CWnd::OnMButtonUp, &CWnd::OnMButtonDblClk };
    (this->*handlers[message - WM_MOUSEMOVE])(flags, point);
}

void CWnd::onKey(UINT message, UINT code, UINT repeatCount, UINT flags)
{
    using Handler = void (CWnd::*)(UINT, UINT, UINT);
    // The null fills the place of number 0x103, WM_DEADCHAR, which OnWndMsg does not send here.
    // Without it the three system-key handlers would move down by one.
    static constexpr Handler handlers[] = { &CWnd::OnKeyDown, &CWnd::OnKeyUp, &CWnd::OnChar, nullptr,
        &CWnd::OnSysKeyDown, &CWnd::OnSysKeyUp, &CWnd::OnSysChar };
    (this->*handlers[message - WM_KEYDOWN])(code, repeatCount, flags);
}

// Like the handlers below, it hands the message to the default handling. An override that returns
// -1 makes CreateEx destroy the new window and return FALSE.
int CWnd::OnCreate(CREATESTRUCT*)
{
    return static_cast<int>(Default());
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnNcDestroy()
{
    Default();
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}
void CWnd::OnSizing(UINT, RECT*)
{
    Default();
}
void CWnd::OnMoving(UINT, RECT*)
{
    Default();
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*)
{
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnNcPaint()
{
    Default();
}
BOOL CWnd::OnNcActivate(BOOL)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}
void CWnd::OnActivateApp(BOOL, DWORD)
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
void CWnd::OnClose()
{
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}
UINT CWnd::OnPowerBroadcast(UINT, LPARAM)
{
    return static_cast<UINT>(Default());
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDblClk(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}

// Ties BeginPaint and EndPaint to the life of this object, so the window must outlive it. The
// device context is null when BeginPaint refuses, for instance on another thread.
CPaintDC::CPaintDC(CWnd* wnd)
    : m_wnd(wnd)
{
    m_hDC = m_wnd->BeginPaint(&m_ps);
}

CPaintDC::~CPaintDC()
{
    m_wnd->EndPaint(&m_ps);
}

} // namespace outside::mfc

namespace outside::mfc::detail {

// Lets finishDestroy, a free function outside the class, call the window's hook.
void WindowAccess::postNcDestroy(CWnd* window)
{
    window->PostNcDestroy();
}

} // namespace outside::mfc::detail
