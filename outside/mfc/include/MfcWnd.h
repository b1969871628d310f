#pragma once

// CWnd: a window of our own window manager, as the toolkit's window classes
// derive from it. The window manager keeps every window in one table (a
// handle names the entry): its parent and children in z-order, outer and
// client rectangles, style, text, visibility, pending paint and timers.
// Only a top-level window stands for a native window on a screen; child
// windows, dialogs and controls exist only in the table.
//
// Messages reach a window through WindowProc, which hands the known ones to
// the virtual handlers below (On...) and the rest to DefWindowProc. A
// handler that is not overridden asks for the default processing of the
// message it was called for (Default), so an override chooses: call the
// base handler for default processing, or not.
//
// Ownership: the object belongs to whoever made it. Destroying the window
// leaves the object alive (PostNcDestroy does nothing unless overridden);
// the destructor destroys a window that still exists.
//
// Threads: a window belongs to the thread that created it. Everything but
// PostMessage is for that thread; an operation that changes the window or
// sends to it, called on another thread, reports the mistake (see
// MfcTesting.h) and fails.

#include "MfcExport.h"
#include "MfcTypes.h"

#include <cstddef>
#include <string>

namespace outside::mfc {

namespace detail {
struct WindowAccess;
}

// A drawing context; nothing is drawn through it (the pixels go through the
// renderer), it only keeps the platform's signatures.
class OUTSIDE_MFC_API CDC {
public:
    HDC m_hDC = nullptr;
};

class OUTSIDE_MFC_API CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object of a window of the table; null for a stale handle.
    static CWnd* FromHandle(HWND hwnd);

    // Creation. A child (WS_CHILD) needs a parent window: without one the
    // creation fails. Sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE (an
    // answer of -1 destroys the window again and fails), then WM_SIZE and
    // WM_MOVE; with WS_VISIBLE the window is then shown. False on failure,
    // never an exception.
    BOOL Create(const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect, CWnd* parentWnd,
        UINT id, void* context = nullptr);
    BOOL CreateEx(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style, int x, int y,
        int width, int height, HWND parent, UINT id, void* param = nullptr);
    // Hides, sends WM_DESTROY (this window, then its children), kills the
    // timers, sends WM_NCDESTROY (children first), removes the entries and
    // calls PostNcDestroy. Messages still queued for the window are dropped.
    virtual BOOL DestroyWindow();

    // Geometry. Outer rectangles are in the parent's client coordinates
    // (screen coordinates for a top-level window).
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL SetWindowPos(std::nullptr_t, int x, int y, int cx, int cy, UINT flags)
    {
        return SetWindowPos(HWND_TOP, x, y, cx, cy, flags);
    }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL ShowWindow(int command); // the previous visibility
    BOOL IsWindowVisible() const; // the window and every ancestor visible
    void GetWindowRect(RECT* rect) const; // screen coordinates
    void GetClientRect(RECT* rect) const; // (0, 0, width, height)
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    CWnd* GetParent() const;
    CWnd* GetTopLevelParent() const;
    DWORD GetStyle() const;
    int GetDlgCtrlID() const;
    void SetWindowText(const char16_t* text);
    std::u16string GetWindowText() const;

    // Painting: invalidation marks the window for the paint cycle; the
    // loop then sends WM_NCPAINT and WM_ERASEBKGND and delivers WM_PAINT.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void ValidateRect(const RECT* rect);
    BOOL RedrawWindow(const RECT* rect = nullptr, void* region = nullptr, UINT flags = RDW_INVALIDATE | RDW_ERASE);
    // Paints the window and its descendants at once, parents first, if
    // anything of them is pending.
    void UpdateWindow();
    HDC BeginPaint(PAINTSTRUCT* paint);
    void EndPaint(const PAINTSTRUCT* paint);

    // Input (MfcInput.h): the focus and capture windows as objects.
    CWnd* SetFocus(); // the previous focus window's object
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();

    // Timers: WM_TIMER with the identifier as first parameter, generated
    // when nothing else waits, at most one pending per timer. Periods below
    // 10 ms count as 10 ms. SetTimer returns the identifier, 0 on failure.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* timerProc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Messages.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0); // any thread
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled.
    LRESULT Default();
    // Queued messages pass the pre-translation of their window and its
    // ancestors before dispatch; true holds the message back.
    virtual BOOL PreTranslateMessage(MSG* msg);

    // A modal loop for this window: dispatches window messages, paint and
    // timers until EndModalLoop; thread messages stay queued for the main
    // loop. A quit message ends it with -1 and stays queued.
    virtual int RunModalLoop(DWORD flags = 0);
    virtual void EndModalLoop(int result);
    virtual BOOL ContinueModal();

protected:
    // Called once the window's entries are gone; the object is not deleted.
    virtual void PostNcDestroy();

    virtual int OnCreate(CREATESTRUCT* createStruct);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnWindowPosChanging(WINDOWPOS* pos);
    virtual void OnWindowPosChanged(WINDOWPOS* pos);
    virtual void OnGetMinMaxInfo(MINMAXINFO* info);
    virtual void OnSizing(UINT side, RECT* rect);
    virtual void OnMoving(UINT side, RECT* rect);
    virtual void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnNcPaint();
    virtual BOOL OnNcActivate(BOOL active);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    virtual void OnActivateApp(BOOL active, DWORD threadId);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnClose();
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point);
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMButtonUp(UINT flags, CPoint point);
    virtual void OnMButtonDblClk(UINT flags, CPoint point);
    // The point in screen coordinates.
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    // The repeat count, and the flags of the high half (KF_...).
    virtual void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    virtual void OnChar(UINT character, UINT repeatCount, UINT flags);
    virtual void OnSysKeyDown(UINT key, UINT repeatCount, UINT flags);
    virtual void OnSysKeyUp(UINT key, UINT repeatCount, UINT flags);
    virtual void OnSysChar(UINT character, UINT repeatCount, UINT flags);
    virtual void OnSetFocus(CWnd* oldWnd);
    virtual void OnKillFocus(CWnd* newWnd);
    virtual void OnCaptureChanged(CWnd* wnd);
    virtual UINT OnPowerBroadcast(UINT event, LPARAM data);

private:
    friend struct detail::WindowAccess;

    // Hands a message to the handler that takes it.
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam);
    void onMouse(UINT message, UINT flags, CPoint point);
    void onKey(UINT message, UINT code, UINT repeatCount, UINT flags);

    bool m_inModalLoop = false;
    int m_modalResult = -1;
};

// A paint between BeginPaint and EndPaint, as a scope.
class OUTSIDE_MFC_API CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    PAINTSTRUCT m_ps {};

private:
    CWnd* m_wnd;
};

} // namespace outside::mfc
