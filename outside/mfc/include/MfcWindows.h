#pragma once

// The window functions that take a window handle, and the message loop's
// functions, as the platform has them. The loop gives the calling thread's
// messages in the platform's order: posted messages (window and thread
// messages, one queue per thread, outside::win's) in posting order, the
// quit message once nothing posted waits, then the paint of an invalid
// window, then the tick of a due timer.

#include "MfcExport.h"
#include "MfcTypes.h"

namespace outside::mfc {

// A window filter of PeekMessage and GetMessage: thread messages only.
inline const HWND HWND_THREAD_MESSAGES = reinterpret_cast<HWND>(~std::uintptr_t { 0 });

// Waits for the next message of the calling thread; FALSE for the quit
// message. The filter selects one window (or thread messages only) and a
// range of message numbers (0 and 0: all); paint and timer ticks come for
// the whole thread or the one window.
OUTSIDE_MFC_API BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last);
// Looks without waiting; PM_REMOVE takes the message. A paint stays until
// the window is validated, whatever the flag.
OUTSIDE_MFC_API BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// Waits until a message waits for the calling thread (a timer included).
OUTSIDE_MFC_API BOOL WaitMessage();
// A key down that types a character (with the modifiers held now, on a US
// layout) gives the character message (WM_CHAR, WM_SYSCHAR with Alt), which
// the next retrieval takes before anything queued.
OUTSIDE_MFC_API BOOL TranslateMessage(const MSG* msg);
// Hands a message to its window's procedure; a message for a window that
// has gone (or a thread message) is dropped.
OUTSIDE_MFC_API LRESULT DispatchMessage(const MSG* msg);

// Any thread: appends to the window's thread's queue; FALSE for a window
// that has gone.
OUTSIDE_MFC_API BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
OUTSIDE_MFC_API BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
OUTSIDE_MFC_API void PostQuitMessage(int exitCode);
// The window's thread only; 0 for a window that has gone.
OUTSIDE_MFC_API LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

OUTSIDE_MFC_API BOOL IsWindow(HWND window); // any thread
OUTSIDE_MFC_API DWORD GetWindowThreadId(HWND window); // any thread; 0 for a window that has gone
OUTSIDE_MFC_API HWND GetParent(HWND window);
// A window's relative in the window tree: its first child (GW_CHILD), or
// the first, last, next lower or next higher of its siblings in z-order
// (topmost first); null when there is none or the window has gone.
OUTSIDE_MFC_API HWND GetWindow(HWND window, UINT command);
// A null window: every window of the calling thread, frames included.
OUTSIDE_MFC_API BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
OUTSIDE_MFC_API BOOL UpdateWindow(HWND window);

} // namespace outside::mfc
