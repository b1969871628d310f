#pragma once

// The SDL2 back end's own modal windows (the windowed file and print
// dialogs), as tests see them: an observer is called with the SDL window
// id of each such window once it is shown and painted, before the window
// reads its first event, so that a test can look at it and queue the
// user's answer (SDL events for that window). Without SDL2 it is never
// called. User-interface thread only.

#include "DisplayExport.h"

#include <cstdint>
#include <functional>

namespace outside::display {

using ModalWindowObserver = std::function<void(std::uint32_t sdlWindowId)>;

// Installs the observer (an empty one: none); returns the previous one.
OUTSIDE_DISPLAY_API ModalWindowObserver setModalWindowObserver(ModalWindowObserver observer);

// Called with the SDL window id a closing modal window gives the keyboard
// back to (the program's window it covered), after it asked the desktop
// to focus that window. Returns the previous observer.
OUTSIDE_DISPLAY_API ModalWindowObserver setModalFocusReturnObserver(ModalWindowObserver observer);

} // namespace outside::display
