#pragma once

// Input as the platform gives it to windows: the keyboard focus, the mouse
// capture, cursors and the pointer, the keyboard layout and key state,
// input-method contexts, system metrics and monitors.
//
// The display back end's input (outside/display, PointerInput.h) reaches
// the windows of the thread it is delivered on (the thread that owns
// them) as queued messages:
// - mouse: to the capture window if any, else to the deepest visible
//   window under the pointer, in its client area (client coordinates,
//   signed 16-bit halves of the second parameter, MK_ flags in the first)
//   or, by its hit test, on its frame (WM_NC... with the hit-test answer
//   and screen coordinates). A second press of a button within 500 ms and
//   the double-click rectangle comes as a double click, for every window.
//   When a move or a press is taken from the queue, WM_SETCURSOR goes to
//   the window under the pointer (unless the mouse is captured), or the
//   wait cursor shows while one is open (outside::win, WinWaitCursor.h). The wheel: WHEEL_DELTA multiples in the high
//   half of the first parameter, screen coordinates in the second.
// - keys: to the focus window, else to the active frame; Alt held (or the
//   Alt key itself) gives the system key messages. F10 is an ordinary key
//   (the function keys F1 to F12 all arrive as WM_KEYDOWN). The key state
//   of outside::win (getKeyState, getAsyncKeyState) follows the input.
//   TranslateMessage adds the character message, which comes next.
// - typed text: WM_CHAR per UTF-16 unit to the focus window.
// - composition: WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION (GCS_RESULTSTR
//   with the result), WM_IME_ENDCOMPOSITION, always in balanced pairs per
//   window: moving the focus away ends a composition in its window at once,
//   and what was still queued for it is dropped. The default processing of
//   the result gives one WM_CHAR per UTF-16 unit.
// - the native window's focus: the application's activation.
//
// All of it is for the windows' thread.

#include "MfcExport.h"
#include "MfcTypes.h"

#include <cstdint>
#include <string>

namespace outside::mfc {

// Focus: WM_KILLFOCUS (first parameter: the new window) to the old focus
// window, then WM_SETFOCUS (first parameter: the old) to the new. Returns
// the previous focus window. A null window takes the focus away.
OUTSIDE_MFC_API HWND SetFocus(HWND window);
OUTSIDE_MFC_API HWND GetFocus();
OUTSIDE_MFC_API HWND GetActiveWindow();

// Capture: every mouse message goes to the window, wherever the pointer
// is. WM_CAPTURECHANGED tells the window that loses it.
OUTSIDE_MFC_API HWND SetCapture(HWND window);
OUTSIDE_MFC_API BOOL ReleaseCapture();
OUTSIDE_MFC_API HWND GetCapture();

// Leave tracking: TME_LEAVE asks for one WM_MOUSELEAVE to the window when
// the next mouse message goes to another window (or to none); tracking
// then ends until asked again; asked while the last mouse message went
// elsewhere, it is posted at once. A captured pointer does not leave.
inline constexpr DWORD TME_LEAVE = 0x00000002;
struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};
OUTSIDE_MFC_API BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// Cursors: a system cursor by its number (IDC_...), shown with SetCursor,
// which returns the cursor shown before; a null cursor hides the pointer.
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
inline constexpr std::uintptr_t IDC_ARROW = 32512;
inline constexpr std::uintptr_t IDC_IBEAM = 32513;
inline constexpr std::uintptr_t IDC_WAIT = 32514;
inline constexpr std::uintptr_t IDC_CROSS = 32515;
inline constexpr std::uintptr_t IDC_UPARROW = 32516;
inline constexpr std::uintptr_t IDC_SIZENWSE = 32642;
inline constexpr std::uintptr_t IDC_SIZENESW = 32643;
inline constexpr std::uintptr_t IDC_SIZEWE = 32644;
inline constexpr std::uintptr_t IDC_SIZENS = 32645;
inline constexpr std::uintptr_t IDC_SIZEALL = 32646;
inline constexpr std::uintptr_t IDC_HAND = 32649;
// The instance argument is ignored (only system cursors exist); null for
// an unknown number.
OUTSIDE_MFC_API HCURSOR LoadCursor(void* instance, std::uintptr_t cursorId);
OUTSIDE_MFC_API HCURSOR SetCursor(HCURSOR cursor);
OUTSIDE_MFC_API HCURSOR GetCursor();

// The pointer in screen coordinates; SetCursorPos moves it, and the move
// reaches the windows as the platform reports it, as a mouse move.
OUTSIDE_MFC_API BOOL GetCursorPos(POINT* point);
OUTSIDE_MFC_API BOOL SetCursorPos(int x, int y);
OUTSIDE_MFC_API BOOL ClientToScreen(HWND window, POINT* point);
OUTSIDE_MFC_API BOOL ScreenToClient(HWND window, POINT* point);
// The deepest visible window under a screen point; null when none.
OUTSIDE_MFC_API HWND WindowFromPoint(POINT point);

// The keyboard: a fixed US layout. VkKeyScan gives the key that types the
// character, shift state (1 Shift, 2 Ctrl, 4 Alt) in the high byte and
// virtual-key code in the low one; -1 when no key types it.
OUTSIDE_MFC_API std::int16_t VkKeyScan(char16_t character);
OUTSIDE_MFC_API std::int16_t GetKeyState(int virtualKey); // negative while down
OUTSIDE_MFC_API std::int16_t GetAsyncKeyState(int virtualKey);

// Input-method contexts: one per window.
struct HIMC__;
using HIMC = HIMC__*;
inline constexpr DWORD CFS_POINT = 0x0002;
struct COMPOSITIONFORM {
    DWORD dwStyle = 0;
    POINT ptCurrentPos {};
    RECT rcArea {};
};
OUTSIDE_MFC_API HIMC ImmGetContext(HWND window);
OUTSIDE_MFC_API BOOL ImmReleaseContext(HWND window, HIMC context);
OUTSIDE_MFC_API BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form);
// The composing text (GCS_COMPSTR) or the result (GCS_RESULTSTR) of the
// composition under way; empty otherwise.
OUTSIDE_MFC_API std::u16string ImmGetCompositionString(HIMC context, LPARAM which);

// System metrics, from the platform's display description.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYFULLSCREEN = 17;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;
// 0 for a metric that is not known.
OUTSIDE_MFC_API int GetSystemMetrics(int index);
OUTSIDE_MFC_API UINT GetDoubleClickTime(); // 500 ms

// Monitors: the described monitors side by side, the primary at the
// origin. A monitor handle is its index + 1.
struct HMONITOR__;
using HMONITOR = HMONITOR__*;
inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
inline constexpr DWORD MONITORINFOF_PRIMARY = 1;
struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor {};
    RECT rcWork {}; // without the task bar
    DWORD dwFlags = 0;
};
OUTSIDE_MFC_API HMONITOR MonitorFromPoint(POINT point, DWORD flags);
OUTSIDE_MFC_API BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);

} // namespace outside::mfc
