// ZENTSystemInfoMFC: displays, screen metrics, parent windows and keys.
#include "ZENTSystemInfoMFC.h"

#include "WinDisplayInfo.h"
#include "WinKeyState.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace win = outside::win;

namespace {

// First answers are kept here for the whole process, under the mutex, until resetDisplayCaches().
// An empty optional means not asked yet. The arrays have room for monitors 0 and 1 only, so an
// index has to pass checkMonitorIndex first.
struct DisplayCaches {
    std::mutex mutex;
    std::optional<ZENTSize2> monitorSize[2];
    double pitch[2][2] = { { 0.0, 0.0 }, { 0.0, 0.0 } }; // [monitor][0 across, 1 down]; 0 unset
    std::optional<int> numberOfDisplays;
};

// A local static is built on first use, and the language makes that step thread-safe, so the
// caches work even when called during start-up.
DisplayCaches& caches()
{
    static DisplayCaches instance;
    return instance;
}

// Atomic because it is set and read without the cache mutex.
std::atomic<ZENTSystemInfoMFC::ParentWindowLookup> g_parentWindowLookup { nullptr };

std::optional<win::DeviceCaps> monitorCaps(std::uint32_t monitor)
{
    const std::optional<std::string> device = win::getDisplayDeviceName(monitor);
    if (!device) {
        return std::nullopt;
    }
    return win::getDisplayDeviceCaps(*device);
}

void checkMonitorIndex(std::uint32_t monitor)
{
    if (monitor > 1) {
        throw new ZENTExceptionInvalidMonitorIndex;
    }
}

// value x scale / extent in 64 bits, truncated toward zero, kept to 32 bits.
std::int32_t toDesignUnits(std::int64_t value, std::int64_t scale, std::int64_t extent)
{
    // With no screen the extent is 0; the result is then 0 instead of a division by zero.
    if (extent == 0) {
        return 0;
    }
    return static_cast<std::int32_t>(value * scale / extent);
}

} // namespace

void ZENTSystemInfoMFC::resetDisplayCaches()
{
    DisplayCaches& c = caches();
    std::lock_guard lock(c.mutex);
    c.monitorSize[0].reset();
    c.monitorSize[1].reset();
    c.pitch[0][0] = c.pitch[0][1] = c.pitch[1][0] = c.pitch[1][1] = 0.0;
    c.numberOfDisplays.reset();
}

ZENTSize2 ZENTSystemInfoMFC::getMonitorSize(std::uint32_t monitor)
{
    checkMonitorIndex(monitor);
    DisplayCaches& c = caches();
    // Held during the platform query too, so callers arriving together cause one query. The mutex
    // is not recursive: code that holds it must not call getMonitorSize() or another getter that
    // locks.
    std::lock_guard lock(c.mutex);
    if (!c.monitorSize[monitor]) {
        const std::optional<win::DeviceCaps> caps = monitorCaps(monitor);
        // A missing monitor is remembered as 0 x 0, so one attached later shows up only after a
        // reset.
        c.monitorSize[monitor]
            = caps ? ZENTSize2(caps->horizontalResolution, caps->verticalResolution) : ZENTSize2(0, 0);
    }
    return *c.monitorSize[monitor];
}

int ZENTSystemInfoMFC::getColourDepth()
{
    return win::getScreenCaps().bitsPerPixel;
}

int ZENTSystemInfoMFC::getTitleBarHeight()
{
    return win::getSystemMetric(win::SystemMetric::CaptionHeight)
        + win::getSystemMetric(win::SystemMetric::BorderHeight);
}

ZENTSize2 ZENTSystemInfoMFC::getDesignScale()
{
    // The toolkit's rule: q = W x 3 x 65536 / H, width scale q / 4 but at
    // least 1.0; height scale 1.0.
    const ZENTSize2 screen = getMonitorSize(0);
    constexpr int one = 65536;
    if (screen.getdY() == 0) {
        return ZENTSize2(one, one);
    }
    // 65536 stands for 1.0. A 1920 x 1080 screen gives q = 349525 and a width scale of 87381,
    // about 1.33. At 1024 x 768 it is exactly 65536, and at 1280 x 1024 the 61440 is raised to
    // 65536. The 64-bit product keeps very wide screens from overflowing.
    const std::int64_t q = static_cast<std::int64_t>(screen.getdX()) * 196608 / screen.getdY();
    const std::int64_t width = q / 4;
    return ZENTSize2(width < one ? one : static_cast<int>(width), one);
}

std::uint32_t ZENTSystemInfoMFC::getTitleBarHeightInDesignUnits()
{
    const std::int32_t units = toDesignUnits(getTitleBarHeight(), getDesignScale().getdY(), getMonitorSize(0).getdX());
    return static_cast<std::uint32_t>(units);
}

int ZENTSystemInfoMFC::getScreenWidthInDesignUnits()
{
    const std::int64_t width = win::getSystemMetric(win::SystemMetric::ScreenWidth);
    const std::int64_t frame = win::getSystemMetric(win::SystemMetric::DialogFrameWidth);
    // The frame is taken off both sides. With a width of 1920, a frame of 3 and a scale of 87381,
    // the result is 1914 x 87381 / 1920 = 87107.
    return toDesignUnits(width - 2 * frame, getDesignScale().getdX(), width);
}

int ZENTSystemInfoMFC::getFullScreenHeightInDesignUnits()
{
    // The share of the screen height that a full-screen window gets, with 65536 for all of it:
    // 1040 of 1080 lines gives 63108.
    return toDesignUnits(win::getSystemMetric(win::SystemMetric::FullScreenHeight), getDesignScale().getdY(),
        win::getSystemMetric(win::SystemMetric::ScreenHeight));
}

int ZENTSystemInfoMFC::getFrameHeightInDesignUnits()
{
    return toDesignUnits(win::getSystemMetric(win::SystemMetric::DialogFrameHeight), getDesignScale().getdY(),
        win::getSystemMetric(win::SystemMetric::ScreenHeight));
}

int ZENTSystemInfoMFC::getNumberOfDisplays()
{
    DisplayCaches& c = caches();
    std::lock_guard lock(c.mutex);
    if (!c.numberOfDisplays) {
        const std::vector<std::string> drivers = win::enumerateDisplayDrivers();
        int count = 0;
        // Looks for two names only, so the count never exceeds 2. A driver called plain "display"
        // counts as the first, and the break keeps duplicates from counting twice.
        for (int display = 0; display < 2; ++display) {
            const std::string name = "\\\\.\\DISPLAY" + std::to_string(display + 1);
            for (const std::string& driver : drivers) {
                if (driver == name || (display == 0 && driver == "display")) {
                    ++count;
                    break;
                }
            }
        }
        c.numberOfDisplays = count;
    }
    return *c.numberOfDisplays;
}

double ZENTSystemInfoMFC::getPixelPitch(std::uint32_t monitor, bool horizontal)
{
    checkMonitorIndex(monitor);
    DisplayCaches& c = caches();
    std::lock_guard lock(c.mutex);
    // A reference into the cache, so each assignment below also stores the value for later calls.
    double& cached = c.pitch[monitor][horizontal ? 0 : 1];
    if (cached == 0.0) {
        const std::optional<win::DeviceCaps> caps = monitorCaps(monitor);
        if (!caps) {
            cached = fallbackVerticalPitch;
        } else {
            const int size = horizontal ? caps->horizontalSizeMm : caps->verticalSizeMm;
            const int resolution = horizontal ? caps->horizontalResolution : caps->verticalResolution;
            // Sizes below 1 cannot give a usable pitch. Refusing them also keeps a computed pitch
            // above 0.0, the value that marks an unset entry.
            if (size < 1 || resolution < 1) {
                cached = horizontal ? fallbackHorizontalPitch : fallbackVerticalPitch;
            } else {
                // Millimetres per pixel: 480 mm over 1920 pixels is 0.25. Without the cast,
                // integer division would give 0.
                cached = static_cast<double>(size) / resolution;
            }
        }
    }
    return cached;
}

double ZENTSystemInfoMFC::getHorizontalPixelPitch(std::uint32_t monitor)
{
    return getPixelPitch(monitor, true);
}

double ZENTSystemInfoMFC::getVerticalPixelPitch(std::uint32_t monitor)
{
    return getPixelPitch(monitor, false);
}

void ZENTSystemInfoMFC::setParentWindowLookup(ParentWindowLookup lookup)
{
    g_parentWindowLookup.store(lookup);
}

ZENTRect2 ZENTSystemInfoMFC::getParentWindowClientArea(int window)
{
    ScreenRect area;
    const ParentWindowLookup lookup = g_parentWindowLookup.load();
    // The pointer was loaded once, so the null test and the call use the same function even if
    // another thread replaces it in between.
    if ((window == 0 || window == 1) && lookup != nullptr && lookup(window, area)) {
        if (window == 1) {
            // Relative to the second monitor, which lies right of the first.
            const int offset = getMonitorSize(0).getdX();
            // Both edges move by the same amount, so the width stays: with a first monitor 1920
            // wide, 2000 to 2400 becomes 80 to 480.
            area.left -= offset;
            area.right -= offset;
        }
    }
    return ZENTRect2(ZENTPoint2(area.left, area.top), ZENTSize2(area.right - area.left, area.bottom - area.top));
}

bool ZENTSystemInfoMFC::getIsModifierKeyDown(int key)
{
    // Reads the keys as they are now, unlike ZENTKeyModifierListenerMFC, which follows the
    // thread's messages. Keys other than Ctrl and Shift report false.
    switch (key) {
    case keyCtrl:
        return (win::getAsyncKeyState(win::vkControl) & win::keyDownBit) != 0;
    case keyShift:
        return (win::getAsyncKeyState(win::vkShift) & win::keyDownBit) != 0;
    default:
        return false;
    }
}
