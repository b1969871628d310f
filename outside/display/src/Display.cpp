/*
 * Keeps a process-wide list of displays in step with the platform's display description and serves
 * their framebuffers, snapshots and vertical blanks. Asking for a display or for their number
 * first rebuilds the list with sync() under the registry's lock; configureDisplays writes a new
 * description and then does the same. startDisplays acts on the environment once, either
 * configuring monitors or putting the SDL back end in front. A Display guards its own screen and
 * framebuffer with a second mutex, taken inside the registry's lock. The active back end is an
 * atomic pointer, so a blank can be awaited without that lock.
 */
#include "Display.h"

#include "BmpCodec.h"
#include "DisplayBackEnd.h"
#include "WinDisplayInfo.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace outside::display {

namespace win = outside::win;

namespace {

class SteadyClock final : public VerticalBlankClock {
public:
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void sleepUntil(std::chrono::steady_clock::time_point when) override { std::this_thread::sleep_until(when); }
};

// Millimetres of a span of pixels at 96 pixels per inch, rounded down.
std::int32_t millimetresAt96Dpi(std::int32_t pixels)
{
    // One inch is 25.4 mm, hence 254 / 960: 1920 pixels give 508 mm, and 1080 give 285 (285.75 cut
    // off). The product is formed in 64 bits so that it cannot overflow.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(pixels) * 254 / 960);
}

bool isValidDepth(int bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool isValidScreen(const Screen& s, int bits)
{
    if (s.width <= 0 || s.height <= 0 || s.width > PixelBuffer::maxExtent || s.height > PixelBuffer::maxExtent) {
        return false;
    }
    const std::int64_t row = static_cast<std::int64_t>(s.width) * (bits / 8);
    // A pitch of 0 leaves the choice to PixelBuffer::make. Otherwise it must hold a whole row and
    // be a multiple of 4: a 24-bit row of 5 pixels takes 15 bytes, so 16 passes while 12 and 18 do
    // not.
    return s.pitchBytes == 0 || (s.pitchBytes >= row && s.pitchBytes % 4 == 0);
}

} // namespace

// The process-wide displays. Made on first use and never destroyed.
class DisplayRegistry {
public:
    static DisplayRegistry& get()
    {
        // The initialisation of a local static is thread-safe, and the heap object has no
        // destructor run at exit, so Display pointers handed out stay valid to the end of the
        // process.
        static DisplayRegistry* const instance = new DisplayRegistry;
        return *instance;
    }

    // Rebuilds the displays from the platform's description; the lock held.
    std::vector<Display*> sync()
    {
        const win::DisplayDescription description = win::getDisplayDescription();
        std::vector<Display*> current;
        for (std::size_t i = 0; i < description.monitors.size(); ++i) {
            const win::MonitorDescription& monitor = description.monitors[i];
            Screen screen;
            screen.width = monitor.widthPixels;
            screen.height = monitor.heightPixels;
            screen.widthMm = monitor.widthMm;
            screen.heightMm = monitor.heightMm;
            // Refresh rate and pitch come from the last configuration, matched by position. The
            // rate is kept even when the monitor's size has changed since.
            if (i < m_extras.size()) {
                screen.refreshHz = m_extras[i].refreshHz;
                // A pitch chosen for another size or depth does not carry over.
                if (m_extras[i].width == screen.width && m_extras[i].height == screen.height
                    && m_extrasDepth == description.bitsPerPixel) {
                    screen.pitchBytes = m_extras[i].pitchBytes;
                }
            }
            // Display objects are reused by index, so a pointer from an earlier sync still names
            // the same position. At most one is added per pass, so i never runs past the end.
            if (i == m_displays.size()) {
                m_displays.emplace_back(new Display(static_cast<std::uint32_t>(i)));
            }
            m_displays[i]->apply(screen, description.bitsPerPixel);
            current.push_back(m_displays[i].get());
        }
        // Monitors no longer described are detached: their surfaces are lost.
        for (std::size_t i = description.monitors.size(); i < m_displays.size(); ++i) {
            m_displays[i]->detach();
        }
        // The list is the front part of m_displays, so it differs from the last one just when the
        // number of monitors has changed.
        if (current != m_lastSeen) {
            m_lastSeen = current;
            backEnd().displaysChanged(current);
        }
        return current;
    }

    // Taken by the callers of sync, setExtras, replaceBackEnd and selectBackEnd, not by those
    // methods. It is not recursive: a back end told of changed displays must not call getDisplay
    // or getDisplayCount from there.
    std::mutex mutex;

    void setExtras(const std::vector<Screen>& screens, int bits)
    {
        m_extras = screens;
        m_extrasDepth = bits;
    }

    // Needs no lock: the acquire load pairs with the release store, so the caller sees a fully
    // built back end, and the reference stays good because back ends are never destroyed.
    DisplayBackEnd& backEnd() { return *m_backEnd.load(std::memory_order_acquire); }

    // Puts a back end with real outputs in place of the headless one; the
    // one it replaces is kept, since other threads may still be in it.
    void replaceBackEnd(std::unique_ptr<DisplayBackEnd> next)
    {
        m_backEnd.store(next.get(), std::memory_order_release);
        m_backEnds.push_back(std::move(next));
    }

    // The first back end (headless) or the last one started in front.
    void selectBackEnd(bool headless)
    {
        m_backEnd.store((headless ? m_backEnds.front() : m_backEnds.back()).get(), std::memory_order_release);
    }

    // Returns a shared copy, so a wait in progress keeps its clock alive when setClock replaces
    // it. A null clock given to setClock brings the steady clock back.
    std::shared_ptr<VerticalBlankClock> clock()
    {
        std::lock_guard lock(m_clockMutex);
        return m_clock;
    }
    void setClock(std::shared_ptr<VerticalBlankClock> clock)
    {
        std::lock_guard lock(m_clockMutex);
        m_clock = clock ? std::move(clock) : std::make_shared<SteadyClock>();
    }

    // Guarded by the registry's mutex, like the display list.
    bool started = false;

private:
    // The headless back end is in place before get() returns, so backEnd() has no null pointer to
    // follow.
    DisplayRegistry()
        : m_clock(std::make_shared<SteadyClock>())
    {
        m_backEnds.push_back(makeHeadlessBackEnd());
        m_backEnd.store(m_backEnds.back().get());
    }

    std::vector<std::unique_ptr<Display>> m_displays; // grows only: displays are never destroyed
    // What the last displaysChanged call was given.
    std::vector<Display*> m_lastSeen;
    std::vector<Screen> m_extras; // pitch and refresh rate from the last configuration
    int m_extrasDepth = 0;
    std::vector<std::unique_ptr<DisplayBackEnd>> m_backEnds; // every one ever used; never destroyed
    std::atomic<DisplayBackEnd*> m_backEnd { nullptr };
    std::mutex m_clockMutex;
    std::shared_ptr<VerticalBlankClock> m_clock;
};

// The name counts from 1: index 0 becomes \\.\DISPLAY1.
Display::Display(std::uint32_t index)
    : m_index(index)
    , m_driverName("\\\\.\\DISPLAY" + std::to_string(index + 1))
{
}

void Display::apply(const Screen& screen, int bitsPerPixel)
{
    std::lock_guard lock(m_mutex);
    // Each sync applies the description again, even for a plain getDisplay, so an unchanged shape
    // must keep its buffer or every query would blank the screen. A new refresh rate or size in
    // millimetres keeps it too. The pitches compared are the requested ones, where 0 equals 0.
    const bool samePixels = m_framebuffer && m_screen.width == screen.width && m_screen.height == screen.height
        && m_screen.pitchBytes == screen.pitchBytes && m_bitsPerPixel == bitsPerPixel;
    m_screen = screen;
    m_bitsPerPixel = bitsPerPixel;
    if (!samePixels) {
        // Null when the description holds a screen no buffer can be made for
        // (no pixels, an odd depth): its primary surfaces cannot be created.
        m_framebuffer = PixelBuffer::make(screen.width, screen.height, bitsPerPixel, screen.pitchBytes);
    }
}

void Display::detach()
{
    std::lock_guard lock(m_mutex);
    // Whoever still shares the buffer keeps its pixels, but it is no longer the display's. Size
    // and depth keep their last values; if the monitor returns, apply finds no buffer and makes a
    // new one.
    m_framebuffer.reset();
}

std::int32_t Display::getWidth() const
{
    std::lock_guard lock(m_mutex);
    return m_screen.width;
}

std::int32_t Display::getHeight() const
{
    std::lock_guard lock(m_mutex);
    return m_screen.height;
}

int Display::getBitsPerPixel() const
{
    std::lock_guard lock(m_mutex);
    return m_bitsPerPixel;
}

std::uint32_t Display::getRefreshRate() const
{
    std::lock_guard lock(m_mutex);
    return m_screen.refreshHz;
}

std::shared_ptr<PixelBuffer> Display::getFramebuffer() const
{
    std::lock_guard lock(m_mutex);
    return m_framebuffer;
}

std::uint64_t Display::waitForVerticalBlank()
{
    DisplayRegistry& registry = DisplayRegistry::get();
    // Neither the registry's lock nor the display's is held across the wait, so other threads can
    // reconfigure meanwhile.
    const std::shared_ptr<VerticalBlankClock> clock = registry.clock();
    return registry.backEnd().waitForVerticalBlank(*this, *clock);
}

std::optional<Display::Picture> Display::capture(std::chrono::milliseconds timeout) const
{
    const std::shared_ptr<PixelBuffer> framebuffer = getFramebuffer();
    // A detached display has no framebuffer, and other depths are not converted.
    if (!framebuffer || framebuffer->getBitsPerPixel() != 32) {
        return std::nullopt;
    }
    // The wait gives the buffer's mutex up while it sleeps, letting a direct access end, and holds
    // it again on return. It then stays locked for the copy, so no new access that takes the mutex
    // can begin halfway.
    std::unique_lock lock(framebuffer->getMutex());
    if (!framebuffer->waitForNoDirectAccess(lock, timeout)) {
        return std::nullopt;
    }
    Picture picture { framebuffer->getWidth(), framebuffer->getHeight(), {} };
    const std::size_t w = static_cast<std::size_t>(picture.width);
    picture.pixels.resize(w * static_cast<std::size_t>(picture.height));
    for (std::int32_t y = 0; y < picture.height; ++y) {
        // Copied row by row because the pitch may exceed the row: with a pitch of 8192 and 1920
        // pixels, 7680 bytes are taken from each row and packed without gaps.
        std::memcpy(picture.pixels.data() + w * y, framebuffer->getRow(y), w * 4);
    }
    return picture;
}

bool Display::saveSnapshot(const std::string& nativePath, std::chrono::milliseconds timeout) const
{
    const std::optional<Picture> picture = capture(timeout);
    if (!picture) {
        return false;
    }
    const std::vector<std::uint8_t> bytes
        = bmp::encode(picture->pixels.data(), picture->width, picture->height, picture->width * 4, 32);
    return !bytes.empty() && bmp::writeFile(nativePath, bytes);
}

bool configureDisplays(const Configuration& configuration)
{
    if (!isValidDepth(configuration.bitsPerPixel)) {
        return false;
    }
    // Every screen is checked before anything is written, so a refused configuration leaves the
    // displays as they were.
    for (const Screen& screen : configuration.screens) {
        if (!isValidScreen(screen, configuration.bitsPerPixel)) {
            return false;
        }
    }
    DisplayRegistry& registry = DisplayRegistry::get();
    std::lock_guard lock(registry.mutex);
    // Starting from the current description keeps the fields that are not set below.
    win::DisplayDescription description = win::getDisplayDescription();
    description.monitors.clear();
    for (const Screen& screen : configuration.screens) {
        description.monitors.push_back(win::MonitorDescription { screen.width, screen.height,
            screen.widthMm != 0 ? screen.widthMm : millimetresAt96Dpi(screen.width),
            screen.heightMm != 0 ? screen.heightMm : millimetresAt96Dpi(screen.height) });
    }
    description.bitsPerPixel = configuration.bitsPerPixel;
    description.primaryDriverNamedDisplay = configuration.primaryNamedDisplay;
    win::setDisplayDescription(description);
    // Must come before sync, which reads pitch and refresh rate from here.
    registry.setExtras(configuration.screens, configuration.bitsPerPixel);
    registry.sync();
    return true;
}

std::uint32_t getDisplayCount()
{
    DisplayRegistry& registry = DisplayRegistry::get();
    std::lock_guard lock(registry.mutex);
    return static_cast<std::uint32_t>(registry.sync().size());
}

Display* getDisplay(std::uint32_t index)
{
    DisplayRegistry& registry = DisplayRegistry::get();
    std::lock_guard lock(registry.mutex);
    // An index past the current monitors gives null, even if a detached Display still exists for
    // it.
    const std::vector<Display*> displays = registry.sync();
    return index < displays.size() ? displays[index] : nullptr;
}

bool saveSnapshot(std::uint32_t index, const std::string& nativePath)
{
    const Display* display = getDisplay(index);
    return display != nullptr && display->saveSnapshot(nativePath);
}

bool writeProgramSnapshot()
{
    const char* path = std::getenv("WINVQ_SNAPSHOT");
    if (path == nullptr || *path == '\0' || getBackEndName() != "headless") {
        return false;
    }
    return saveSnapshot(0, path);
}

// Returns a message for the user, empty when there is nothing to report. *failed becomes true only
// when SDL was asked for and could not start; a bad setting gives a message alone.
std::string startDisplays(bool* failed)
{
    if (failed != nullptr) {
        *failed = false;
    }
    DisplayRegistry& registry = DisplayRegistry::get();
    {
        std::lock_guard lock(registry.mutex);
        if (registry.started) {
            return {};
        }
        // Set before the setting is read, so a faulty setting is not tried again by a later call.
        // The block ends here because configureDisplays locks the same mutex.
        registry.started = true;
    }
    const char* text = std::getenv("WINVQ_DISPLAY");
    if (text == nullptr || *text == '\0') {
        return {};
    }
    std::string error;
    const std::optional<DisplaySetting> setting = parseDisplaySetting(text, &error);
    if (!setting) {
        return "WINVQ_DISPLAY: " + error + "; the headless display is used with the default monitors";
    }
    if (setting->backEnd == "sdl") {
        // Real windows were asked for: a run that cannot show them fails
        // rather than running unseen.
        std::unique_ptr<DisplayBackEnd> sdl = makeSdlBackEnd(&error);
        if (!sdl) {
            if (failed != nullptr) {
                *failed = true;
            }
            return "WINVQ_DISPLAY=sdl: no real windows: " + error;
        }
        std::lock_guard lock(registry.mutex);
        registry.replaceBackEnd(std::move(sdl));
        registry.sync();
        return {};
    }
    // A plain "headless" carries no configuration and leaves the description alone.
    if (setting->configuration && !configureDisplays(*setting->configuration)) {
        return "WINVQ_DISPLAY: the monitors cannot be made; the headless display is used with the default monitors";
    }
    return {};
}

void resetDisplayStartForTests()
{
    DisplayRegistry& registry = DisplayRegistry::get();
    std::lock_guard lock(registry.mutex);
    // Another back end in use keeps the start as done, so a second one is not started over it.
    if (registry.backEnd().getName() == "headless") {
        registry.started = false;
    }
}

void useHeadlessBackEndForTests(bool headless)
{
    DisplayRegistry& registry = DisplayRegistry::get();
    std::lock_guard lock(registry.mutex);
    registry.selectBackEnd(headless);
}

DisplayBackEnd& activeBackEnd()
{
    return DisplayRegistry::get().backEnd();
}

std::string getBackEndName()
{
    return DisplayRegistry::get().backEnd().getName();
}

void setVerticalBlankClock(std::shared_ptr<VerticalBlankClock> clock)
{
    DisplayRegistry::get().setClock(std::move(clock));
}

} // namespace outside::display
