#pragma once

// Where a native window's client area lies on the screens. The window
// stand-in knows its frames' places and installs the answer; the 3-D
// stand-in asks it when it sizes a back buffer and when it presents into a
// window. A null window, or one the answer does not know, has no placement:
// the caller then takes the whole display it works on.
//
// Safe from any thread. The installed query is called without any lock of
// this library held, so it may take locks of its own.

#include "DisplayExport.h"
#include "PixelBuffer.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace outside::display {

struct WindowPlacement {
    std::uint32_t display = 0; // the display that shows the window
    Rect client; // the client area, in that display's pixels (may reach past its edges)
};

using WindowGeometryQuery = std::function<std::optional<WindowPlacement>(const void* window)>;

// Installs the answer for native windows; an empty query removes it.
OUTSIDE_DISPLAY_API void setWindowGeometryQuery(WindowGeometryQuery query);

// The window's placement now; nullopt for a null window, without an
// installed query, or when the query does not know the window.
OUTSIDE_DISPLAY_API std::optional<WindowPlacement> getWindowPlacement(const void* window);

} // namespace outside::display
