#pragma once

// The window manager behind CWnd: the window table, the geometry, the paint
// cycle, the timers and the retrieval of messages. Internal to outside_mfc.
//
// The table is process-wide and guarded by one mutex, because any thread
// may post to a window by handle. A window's entry is changed only on the
// window's own thread, which is also the only thread that removes it, so
// that thread may keep a pointer to its entries between two lookups as
// long as it does not destroy windows in between (every send may, so
// callers look the entry up again after sending).

#include "MfcTypes.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace outside::mfc {
class CWnd;
}

namespace outside::mfc::detail {

struct WindowEntry {
    HWND handle = nullptr;
    CWnd* object = nullptr;
    std::uint32_t threadId = 0;
    HWND parent = nullptr; // null for a top-level window
    std::vector<HWND> children; // topmost first
    DWORD style = 0; // WS_VISIBLE kept in visible instead
    DWORD exStyle = 0;
    UINT id = 0;
    RECT window {}; // outer, in the parent's client coordinates (screen for top level)
    RECT client {}; // client area, same coordinates
    std::u16string text;
    bool visible = false;
    bool destroying = false;
    // The paint cycle: what the next paint of the window sends.
    bool framePending = false; // WM_NCPAINT
    bool erasePending = false; // WM_ERASEBKGND
    bool clientPending = false; // WM_PAINT
    bool eraseRefused = false; // the last erase answered 0
    RECT updateRect {}; // client coordinates; meaningful while clientPending
    HWND fillChild = nullptr; // a child kept filling the client area (the MDI client)
};

// The table.
HWND addWindow(WindowEntry entry); // a new handle
WindowEntry* findWindow(HWND handle); // null for a stale handle
// The thread of a window, 0 for a stale handle; any thread.
std::uint32_t getWindowThread(HWND handle);
void removeWindow(HWND handle);
// The calling thread's top-level windows, topmost first.
std::vector<HWND> topLevelWindows();
// The sibling list the window is in (its parent's children, or every
// thread's top-level windows), topmost first.
std::vector<HWND> siblingsOf(const WindowEntry& entry);
// Moves the window in its sibling list: to the top, the bottom or below
// insertAfter (the top when that is not a sibling); true when the order
// changed.
bool moveInZOrder(const WindowEntry& entry, HWND insertAfter);

// Reports an operation on a window called from a thread other than the
// window's; true when the thread is right.
bool checkThread(const WindowEntry& entry, const char* operation);
bool onWindowThread(const WindowEntry& entry);

// Delivers a message to a window's procedure (a send; on the window's
// thread). 0 for a stale handle.
LRESULT deliver(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
// The message being handled on this thread (for Default); null outside a
// window procedure.
const MSG* currentMessage();
// The platform's default processing.
LRESULT defWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

// Geometry.
BOOL setWindowPos(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL showWindow(HWND handle, int command);
bool isVisible(const WindowEntry& entry); // the window and every ancestor
POINT clientOriginOnScreen(const WindowEntry& entry);
// The outer rectangle of a window whose top edge the non-client part
// moves down: the default non-client size calculation.
RECT defaultClientRect(const RECT& window, DWORD style);

// Activation of the application on this thread: showing a top-level
// window activates it (and the application, the first time); a window
// that goes leaves the activation, and with the last top-level window of
// the thread the application is no longer active.
void activateTopLevel(HWND handle);
void activationWindowGone(HWND handle);
HWND activeWindow(); // the calling thread's active top-level window; null when none

// Input (Input.cpp). A message the next retrieval takes before anything
// queued (the character that translates a key, the characters of a
// composition's result), as the platform puts them.
void postNext(const MSG& msg);
void dropNext(); // forgets them
// Keyboard input (keys, typed characters, compositions) is queued under
// this stand-in window (no handle is odd) and goes to the window that has
// the focus, or else the active one, when it is taken from the queue: the
// focus that a click queued before it gives. keyboardInputTarget is that
// window now (null: the input is dropped); keyboardInputTaken is told of
// each such message removed from the queue, hwnd set to where it goes.
inline const HWND keyboardInput = reinterpret_cast<HWND>(std::uintptr_t { 3 });
HWND keyboardInputTarget();
void keyboardInputTaken(const MSG& msg);
// A mouse message was taken from the queue: the window under the pointer
// is asked for its cursor (WM_SETCURSOR), unless the mouse is captured.
void mouseRetrieved(const MSG& msg);
// A composition message is about to be dispatched: it takes its text (the
// texts wait in posting order). False drops the message: each window gets
// its compositions in balanced pairs, a second start without an end and
// what comes for a composition that ended early (its window lost the
// focus) are not delivered.
bool compositionDispatched(const MSG& msg);
// The default processing of hit tests, set-cursor and composition messages.
LRESULT defInputProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
// The screen rectangles of a window and of its client area.
RECT windowRectOnScreen(const WindowEntry& entry);
RECT clientRectOnScreen(const WindowEntry& entry);

// Where the client areas lie on the screens, for the display layer's
// window-geometry query (Placement.cpp), which other threads ask: the
// window's thread publishes the window and its descendants after each
// change of geometry; a window that goes is withdrawn.
void publishPlacement(HWND handle);
void withdrawPlacement(HWND handle);

// The paint cycle.
void invalidate(WindowEntry& entry, bool frame, bool erase, const RECT* clientRect, bool children);
void invalidateFrame(WindowEntry& entry);
void invalidateEverything();
void validate(WindowEntry& entry, const RECT* clientRect);
// Sends the pending non-client paint and erase of the first window to
// paint (parents before children, visible windows only) and gives its
// WM_PAINT; false when nothing waits to be painted. windowFilter null: any.
bool nextPaint(MSG& out, HWND windowFilter);
// Paints the window and its descendants now.
void updateNow(HWND handle);
HDC beginPaint(HWND handle, PAINTSTRUCT* paint);

// Timers of the calling thread.
UINT_PTR setTimer(HWND handle, UINT_PTR id, UINT elapseMs);
bool killTimer(HWND handle, UINT_PTR id);
void killTimersOf(HWND handle);
// The WM_TIMER of the timer due first; when remove, its next tick is
// planned. False when none is due.
bool nextTimer(MSG& out, bool remove, HWND windowFilter);
// Milliseconds until the next timer (of the window, or any) is due (0: one
// is due; -1: none).
std::int32_t millisecondsToNextTimer(HWND windowFilter = nullptr);

// Retrieval, as the platform orders messages: posted ones in their order
// (the quit among them when flagged), then paint, then timers.
struct Selection {
    HWND window = nullptr; // null: any window
    bool windowMessages = true;
    bool threadMessages = true; // messages without a window (the quit is always taken)
    UINT first = 0; // a range of numbers; 0 and 0: all
    UINT last = 0;
};
bool peekNext(MSG& out, bool remove, const Selection& selection);
enum class Got { message, quit, nothing };
// Waits up to timeoutMs (-1: without limit) for the next message and takes it.
Got getNext(MSG& out, const Selection& selection, std::int32_t timeoutMs = -1);

// The window layer's message-spying and thread-mistake hooks (MfcTesting.h).
void observe(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
void reportWrongThread(const char* operation);

// The application object's share of window destruction (App.cpp): a main
// window that goes is no longer the main window; when it was destroyed (not
// just deleted) the thread's loop is asked to end, as the platform does.
void windowGone(CWnd* window, bool destroyed);
// Pre-translation and dispatch of one message by the calling thread's
// thread object, or by the windows alone when there is none.
void dispatchQueued(MSG& msg);

std::chrono::steady_clock::time_point now();
DWORD tickCount();

} // namespace outside::mfc::detail

namespace outside::mfc::detail {

// The window manager's way to the protected hooks of CWnd.
struct WindowAccess {
    static void postNcDestroy(CWnd* window);
};

} // namespace outside::mfc::detail
