#pragma once

// What a display back end does for the displays: follow the monitor list,
// pace the vertical blank, and (for back ends with real outputs) show the
// framebuffers. The headless back end keeps the pixels in memory only;
// another back end (real windows) implements the same interface and is
// chosen by the display setting.

#include "Display.h"

#include <memory>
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
};

std::unique_ptr<DisplayBackEnd> makeHeadlessBackEnd();

} // namespace outside::display
