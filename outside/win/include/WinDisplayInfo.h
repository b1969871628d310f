#pragma once

// The displays as the platform describes them: the monitors' device names,
// their resolutions and physical sizes, the colour depth and the system
// metrics of the primary screen.
//
// Until the display stand-in drives it, the description is headless and
// configurable: by default one monitor of 1280 x 1024 pixels at 32 bits per
// pixel (338 x 270 mm, a 17-inch panel), with the platform's classic
// metrics. The display stand-in, or a test, replaces it with
// setDisplayDescription.
//
// Safe from any thread; every call reads the current description.

#include "WinExport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace outside::win {

struct MonitorDescription {
    std::int32_t widthPixels = 1280;
    std::int32_t heightPixels = 1024;
    std::int32_t widthMm = 338;
    std::int32_t heightMm = 270;
};

struct DisplayDescription {
    std::vector<MonitorDescription> monitors { MonitorDescription {} }; // the first is the primary
    std::int32_t bitsPerPixel = 32;
    std::int32_t captionHeight = 22; // a window's title bar
    std::int32_t borderHeight = 1; // a thin window border
    std::int32_t dialogFrameWidth = 3; // a fixed (dialog) window frame
    std::int32_t dialogFrameHeight = 3;
    std::int32_t taskBarHeight = 0; // taken off the full-screen client height
    // The video-driver enumeration also lists the primary device under the
    // driver name "display" (before the numbered names).
    bool primaryDriverNamedDisplay = true;
};

// The system metrics the program asks for.
enum class SystemMetric {
    ScreenWidth, // the primary monitor's width in pixels
    ScreenHeight,
    CaptionHeight,
    BorderHeight,
    DialogFrameWidth,
    DialogFrameHeight,
    FullScreenHeight, // the client height of a maximised window: screen - task bar - caption
};

// The device name of display device index ("\\.\DISPLAY1" for 0 …); nullopt
// when there is no such device.
OUTSIDE_WIN_API std::optional<std::string> getDisplayDeviceName(std::uint32_t index);

// What a device context on a display device tells.
struct DeviceCaps {
    std::int32_t horizontalResolution = 0; // pixels
    std::int32_t verticalResolution = 0;
    std::int32_t horizontalSizeMm = 0;
    std::int32_t verticalSizeMm = 0;
    std::int32_t bitsPerPixel = 0;
};

// The capabilities of the named display device; nullopt when no device
// context can be made on it.
OUTSIDE_WIN_API std::optional<DeviceCaps> getDisplayDeviceCaps(const std::string& deviceName);
// The capabilities of the whole screen (the primary monitor).
OUTSIDE_WIN_API DeviceCaps getScreenCaps();

OUTSIDE_WIN_API std::int32_t getSystemMetric(SystemMetric metric);

// The driver names of the display devices a video-driver enumeration finds,
// detached secondary devices included ("display" for the primary device when
// the description says so, then "\\.\DISPLAY1", "\\.\DISPLAY2" …).
OUTSIDE_WIN_API std::vector<std::string> enumerateDisplayDrivers();

OUTSIDE_WIN_API void setDisplayDescription(const DisplayDescription& description);
OUTSIDE_WIN_API DisplayDescription getDisplayDescription();

} // namespace outside::win
