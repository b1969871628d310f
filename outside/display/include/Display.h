#pragma once

// The screens the program draws on. Each display is one monitor of the
// platform's display description (outside::win, WinDisplayInfo.h): there is
// no second description here. The displays are built from that one and
// follow it when it changes; configureDisplays writes a new monitor list
// back to it, so that the system information, the metrics and the DirectDraw
// enumeration always agree.
//
// A display has a framebuffer (what its primary surfaces show), a driver
// name ("\\.\DISPLAY1" for the first), a vertical-blank clock and a snapshot
// of its framebuffer to a BMP file. The back end decides where the pixels go
// and what paces the vertical blank: the headless one keeps them in memory
// and ticks a clock; others may show them in windows.
//
// Lifetime: displays are made on first use and live until the process ends
// (surfaces released by static objects at program end still find them).
// When a monitor changes size or depth, its display gets a new framebuffer,
// and a monitor that is no longer described has none; surfaces on the old
// one keep it alive and can tell that it was replaced. The displays follow
// the description whenever they are asked for (getDisplay, getDisplayCount,
// configureDisplays).
// Every function here is safe from any thread.

#include "DisplayExport.h"
#include "PixelBuffer.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace outside::display {

// One monitor as the stand-in is configured with it.
struct Screen {
    std::int32_t width = 1024;
    std::int32_t height = 768;
    std::int32_t widthMm = 0; // 0: from the pixels at 96 per inch
    std::int32_t heightMm = 0;
    std::int32_t pitchBytes = 0; // framebuffer row distance; 0: rows packed
    std::uint32_t refreshHz = 60; // vertical blanks per second; 0: the wait returns at once
};

struct Configuration {
    std::vector<Screen> screens { Screen {} }; // the first is the primary
    std::int32_t bitsPerPixel = 32; // of every screen
    // Whether the primary device is also found under the driver name
    // "display", as some platforms list it, besides "\\.\DISPLAY1".
    bool primaryNamedDisplay = false;
};

// Where the vertical-blank wait reads the time and sleeps; tests put in a
// clock of their own.
class VerticalBlankClock {
public:
    virtual ~VerticalBlankClock() = default;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void sleepUntil(std::chrono::steady_clock::time_point when) = 0;
};

class OUTSIDE_DISPLAY_API Display {
public:
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    std::uint32_t getIndex() const { return m_index; }
    // "\\.\DISPLAY" followed by the index + 1.
    const std::string& getDriverName() const { return m_driverName; }

    std::int32_t getWidth() const;
    std::int32_t getHeight() const;
    int getBitsPerPixel() const;
    std::uint32_t getRefreshRate() const;
    // The current framebuffer; a new one after each change of size, depth or
    // pitch; null while the monitor is detached or cannot be shown.
    std::shared_ptr<PixelBuffer> getFramebuffer() const;

    // Blocks until the next vertical blank begins and returns its number
    // (blanks are counted on the clock's time line, period 1 / refresh
    // rate); with a refresh rate of 0 returns 0 at once.
    std::uint64_t waitForVerticalBlank();

    // A copy of the framebuffer (32 bits per pixel only), taken when no
    // surface has its pixels open; nullopt when the depth is not 32 or the
    // pixels stayed open for the whole time-out.
    struct Picture {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::vector<std::uint32_t> pixels; // top row first, packed
    };
    std::optional<Picture> capture(std::chrono::milliseconds timeout = std::chrono::seconds(2)) const;

    // Writes the capture as a 32-bit BMP file to a native path; false when
    // there is nothing to capture or the file cannot be written.
    bool saveSnapshot(const std::string& nativePath, std::chrono::milliseconds timeout = std::chrono::seconds(2)) const;

private:
    friend class DisplayRegistry;
    explicit Display(std::uint32_t index);

    // Takes a new screen; a new framebuffer only when the pixels' shape changes.
    void apply(const Screen& screen, int bitsPerPixel);
    // The monitor is gone: no framebuffer until it is described again.
    void detach();

    const std::uint32_t m_index;
    const std::string m_driverName;
    mutable std::mutex m_mutex;
    std::shared_ptr<PixelBuffer> m_framebuffer;
    Screen m_screen;
    int m_bitsPerPixel = 32;
};

// Replaces the monitors with the configuration's, writing them back to the
// platform's display description (keeping its window metrics). Screens whose
// size, depth or pitch is out of range are refused as a whole: false,
// nothing changed. A test that changes the monitors then calls
// ZENTSystemInfoMFC::resetDisplayCaches().
OUTSIDE_DISPLAY_API bool configureDisplays(const Configuration& configuration);

// The number of displays, and display n (null beyond the number), as the
// platform's description holds them now.
OUTSIDE_DISPLAY_API std::uint32_t getDisplayCount();
OUTSIDE_DISPLAY_API Display* getDisplay(std::uint32_t index);

// Writes what display n shows to a BMP file (native path).
OUTSIDE_DISPLAY_API bool saveSnapshot(std::uint32_t index, const std::string& nativePath);

// The whole program's picture at its end: when WINVQ_SNAPSHOT names a BMP
// file (native path) and the back end is headless, writes what display 0
// shows there and returns true; otherwise, or when the file cannot be
// written, false. The program calls it as its main frame goes.
OUTSIDE_DISPLAY_API bool writeProgramSnapshot();

// The setting WINVQ_DISPLAY: "headless" alone (the platform description's
// monitors), or "headless:" followed by monitors separated by commas, each
// WIDTHxHEIGHT[xBITS][@HZ] ("headless:1024x768x32,1280x1024x32@75"). All
// monitors have one depth. "sdl" asks for real windows. Nullopt with a
// message in *error when the text is not one of these.
struct DisplaySetting {
    std::string backEnd = "headless";
    std::optional<Configuration> configuration; // none: keep the description's monitors
};
OUTSIDE_DISPLAY_API std::optional<DisplaySetting> parseDisplaySetting(std::string_view text, std::string* error);

// Applies WINVQ_DISPLAY once per process (later calls do nothing) and
// returns what the program should tell the user: empty when all is well, or
// why the setting was not taken. "sdl" starts the real windows on the
// calling thread, which then runs the native event loop (NativeWindows.h)
// and owns the windows; the monitors become the desktop's and the
// platform's message box becomes a windowed one. When real windows were
// asked for and cannot be had (a build without SDL2, no reachable
// desktop), *failed is set: the program should stop with the message. The
// program calls it at start-up, before anything asks about the screen.
OUTSIDE_DISPLAY_API std::string startDisplays(bool* failed = nullptr);

// The name of the back end in use ("headless" or "sdl").
OUTSIDE_DISPLAY_API std::string getBackEndName();

// Tests: lets the next startDisplays apply WINVQ_DISPLAY again, as a new
// process would. Real windows, once started, stay (their thread owns them);
// then this does nothing.
OUTSIDE_DISPLAY_API void resetDisplayStartForTests();

// Tests: true puts the headless back end in front of the one started (so a
// test can compare both in one process); false gives the started one back.
// Windows shown meanwhile have no native windows.
OUTSIDE_DISPLAY_API void useHeadlessBackEndForTests(bool headless);

// Tests: the clock of the vertical blank (null: the steady clock).
OUTSIDE_DISPLAY_API void setVerticalBlankClock(std::shared_ptr<VerticalBlankClock> clock);

} // namespace outside::display
