/*
 * Answers display queries from one stored description instead of asking the hardware.
 * setDisplayDescription replaces it and getDisplayDescription copies it out, both under one mutex;
 * the other functions work on such a copy, so a single call never mixes two descriptions. The
 * first monitor in the list counts as the primary one.
 */
#include "WinDisplayInfo.h"

#include <mutex>

namespace outside::win {
namespace {

struct Displays {
    std::mutex mutex;
    DisplayDescription description;
};

Displays& displays()
{
    static Displays instance;
    return instance;
}

const std::string devicePrefix = "\\\\.\\DISPLAY";

} // namespace

// The index counts from 0 but the names from 1: with two monitors, 0 gives "\\.\DISPLAY1", 1 gives
// "\\.\DISPLAY2" and 2 gives nullopt.
std::optional<std::string> getDisplayDeviceName(std::uint32_t index)
{
    if (index >= getDisplayDescription().monitors.size()) {
        return std::nullopt;
    }
    return devicePrefix + std::to_string(index + 1);
}

std::optional<DeviceCaps> getDisplayDeviceCaps(const std::string& deviceName)
{
    const DisplayDescription description = getDisplayDescription();
    for (std::size_t i = 0; i < description.monitors.size(); ++i) {
        if (deviceName == devicePrefix + std::to_string(i + 1)) {
            const MonitorDescription& monitor = description.monitors[i];
            return DeviceCaps { monitor.widthPixels, monitor.heightPixels, monitor.widthMm, monitor.heightMm,
                description.bitsPerPixel };
        }
    }
    return std::nullopt;
}

DeviceCaps getScreenCaps()
{
    const DisplayDescription description = getDisplayDescription();
    if (description.monitors.empty()) {
        // Without monitors the sizes are 0, but the colour depth is still the described one.
        return DeviceCaps { 0, 0, 0, 0, description.bitsPerPixel };
    }
    const MonitorDescription& primary = description.monitors.front();
    return DeviceCaps { primary.widthPixels, primary.heightPixels, primary.widthMm, primary.heightMm,
        description.bitsPerPixel };
}

std::int32_t getSystemMetric(SystemMetric metric)
{
    const DisplayDescription description = getDisplayDescription();
    const MonitorDescription primary
        = description.monitors.empty() ? MonitorDescription { 0, 0, 0, 0 } : description.monitors.front();
    switch (metric) {
    case SystemMetric::ScreenWidth:
        return primary.widthPixels;
    case SystemMetric::ScreenHeight:
        return primary.heightPixels;
    case SystemMetric::CaptionHeight:
        return description.captionHeight;
    case SystemMetric::BorderHeight:
        return description.borderHeight;
    case SystemMetric::DialogFrameWidth:
        return description.dialogFrameWidth;
    case SystemMetric::DialogFrameHeight:
        return description.dialogFrameHeight;
    case SystemMetric::FullScreenHeight:
        // What is left of the screen below a caption and beside the task bar: 1080 pixels with a
        // task bar of 40 and a caption of 20 give 1020.
        return primary.heightPixels - description.taskBarHeight - description.captionHeight;
    }
    // Reached only by a value that is none of the enumerators.
    return 0;
}

std::vector<std::string> enumerateDisplayDrivers()
{
    const DisplayDescription description = getDisplayDescription();
    std::vector<std::string> names;
    // The unnumbered entry, when asked for, comes before the numbered ones and needs at least one
    // monitor.
    if (!description.monitors.empty() && description.primaryDriverNamedDisplay) {
        names.emplace_back("display");
    }
    for (std::size_t i = 0; i < description.monitors.size(); ++i) {
        names.push_back(devicePrefix + std::to_string(i + 1));
    }
    return names;
}

void setDisplayDescription(const DisplayDescription& description)
{
    Displays& d = displays();
    std::lock_guard lock(d.mutex);
    d.description = description;
}

DisplayDescription getDisplayDescription()
{
    Displays& d = displays();
    std::lock_guard lock(d.mutex);
    // The copy is complete before the lock is released, so callers can read it without locking.
    return d.description;
}

} // namespace outside::win
