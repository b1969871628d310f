#pragma once

// What a display back end does for the displays: follow the monitor list,
// pace the vertical blank, and (for back ends with real outputs) show the
// framebuffers and turn the desktop's input into input events. The headless
// back end keeps the pixels in memory only; the SDL2 back end shows them in
// real windows. The display setting chooses one at start-up.

#include "Display.h"
#include "NativeWindows.h"
#include "PointerInput.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace outside::display {

class DisplayBackEnd {
public:
    virtual ~DisplayBackEnd() = default;
    virtual std::string getName() const = 0;
    // The displays were rebuilt from the description (called with the
    // registry's lock held; the list holds the current displays in order).
    virtual void displaysChanged(const std::vector<Display*>& displays) = 0;
    // Blocks until the next vertical blank of the display begins; returns
    // its number.
    virtual std::uint64_t waitForVerticalBlank(Display& display, VerticalBlankClock& clock) = 0;

    // Back ends with a native event loop (NativeWindows.h); the headless
    // one has none and keeps these defaults.
    virtual bool waitForEvents(std::int32_t /*timeoutMs*/) { return false; }
    virtual bool deliversTypedText() const { return false; }
    virtual void pointerWarped(ScreenPoint /*to*/) { }
    virtual void pointerShapeChanged(std::optional<PointerShape> /*shape*/) { }
    virtual void pointerCaptureChanged(bool /*captured*/) { }
    virtual void compositionSpotChanged(ScreenPoint /*spot*/) { }
    virtual std::optional<NativeWindowInfo> getNativeWindow(const void* /*window*/) { return std::nullopt; }
};

std::unique_ptr<DisplayBackEnd> makeHeadlessBackEnd();

// The SDL2 back end, started on the calling thread (which then runs the
// native event loop): the monitors are written to the platform's display
// description. Null with the reason in *error when SDL2 is missing from
// this build or cannot open the desktop.
std::unique_ptr<DisplayBackEnd> makeSdlBackEnd(std::string* error);

// The back end in use; any thread.
DisplayBackEnd& activeBackEnd();

// The window layer's top-level windows on the calling thread (NativeWindows.h);
// none while no query is installed.
std::vector<TopLevelWindow> queryTopLevelWindows();

// The vertical blank as the clock alone paces it: blanks fall on whole
// multiples of the period on the clock's time line; 0 at once for a
// refresh rate of 0.
std::uint64_t waitForClockBlank(std::uint32_t refreshHz, VerticalBlankClock& clock);

} // namespace outside::display
