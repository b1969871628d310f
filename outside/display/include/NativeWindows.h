#pragma once

// What a back end with real windows (SDL2) and the window layer tell each
// other. The window layer keeps its own window tree; the back end shows one
// borderless native window per visible top-level window, at the window's
// place on the screens, with the pixels of the display under it, and runs
// the native event loop on the thread that started the displays (the
// user-interface thread): the window layer's waits for messages go through
// waitForNativeEvents there, and the desktop's input reaches the window
// layer as input events (PointerInput.h).
//
// With the headless back end all of this does nothing: waitForNativeEvents
// returns false and the window layer waits on its queue alone.

#include "DisplayExport.h"
#include "PixelBuffer.h"
#include "PointerInput.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace outside::display {

// A top-level window of the window layer, as the back end shows it.
struct TopLevelWindow {
    const void* window = nullptr; // the window layer's handle
    bool visible = false;
    Rect screenRect; // the outer rectangle, screen coordinates
    std::string title; // UTF-8
};

// The calling thread's top-level windows, topmost first. The back end asks
// on the user-interface thread, before it waits and before it presents.
using TopLevelWindowQuery = std::function<std::vector<TopLevelWindow>()>;
OUTSIDE_DISPLAY_API void setTopLevelWindowQuery(TopLevelWindowQuery query);

// On the user-interface thread of a back end with real windows: handles
// native events until at least one came or timeoutMs passed (-1: no limit;
// 0: only what waits), presents the framebuffers that changed and returns
// true. A message posted to that thread's queue from any thread wakes the
// wait. On any other thread, or with the headless back end, returns false
// at once.
OUTSIDE_DISPLAY_API bool waitForNativeEvents(std::int32_t timeoutMs);

// True when the back end delivers typed text itself (as character events):
// a key press then translates to a character only for the control
// characters (Backspace, Tab, Enter, Escape, Ctrl with a letter), which the
// desktop does not type as text.
OUTSIDE_DISPLAY_API bool deliversTypedText();

// The window layer captured the mouse (true) or released it: the desktop
// keeps sending the pointer's moves and buttons outside the native window.
OUTSIDE_DISPLAY_API void setPointerCapture(bool captured);

// Where the input method should show its composition window, in screen
// coordinates.
OUTSIDE_DISPLAY_API void setCompositionSpot(ScreenPoint spot);

// The native window shown for a top-level window, for tests and
// diagnostics: its bounds on the desktop, whether it has no decorations,
// the desktop display it is on, its title and the desktop library's number
// for it. Nullopt when there is none, or when asked on another thread than
// the user-interface thread.
struct NativeWindowInfo {
    std::uint32_t nativeId = 0;
    Rect desktopRect;
    bool borderless = false;
    int desktopDisplay = 0;
    std::string title;
    std::uint64_t presents = 0; // pictures presented in it so far
};
OUTSIDE_DISPLAY_API std::optional<NativeWindowInfo> getNativeWindow(const void* window);

} // namespace outside::display
