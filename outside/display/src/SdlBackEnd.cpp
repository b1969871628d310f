// The SDL2 back end: the desktop's monitors, one borderless native window
// per visible top-level window showing the framebuffer under it, and the
// desktop's input turned into input events.
//
// SDL's video functions belong to the thread that started it (the
// user-interface thread): windows, renderers, cursors and warps are made
// and changed there only. Other threads leave their requests (a vertical
// blank to wait for, a warp, a shape) and wake that thread with a pushed
// user event, which also wakes it for every message posted to its queue.
#include "DisplayBackEnd.h"
#include "InputDelivery.h"
#include "SdlFileDialog.h"
#include "SdlKeys.h"
#include "SdlMessageBox.h"
#include "SdlModalWindow.h"
#include "SdlPrintDialog.h"
#include "SdlWake.h"
#include "SdlXErrors.h"

#include "PrintDialog.h"

#include "WinDisplayInfo.h"
#include "WinMessageBox.h"
#include "WinThreadMessages.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace outside::display {
namespace {

namespace win = outside::win;

// How often an idle loop looks for pixels drawn without a vertical-blank
// wait (a surface written on the user-interface thread).
constexpr std::int32_t idleRecheckMs = 100;
// How long a vertical-blank wait waits for the user-interface thread to
// present before it lets the blank pass anyway (that thread may be busy in
// a long handler or a modal box).
constexpr std::chrono::milliseconds presentPatience(50);
// A screen that nothing has changed for this many blanks is looked at only
// at the resting rate, until a change comes: the views are drawn again on
// every blank, and drawing an unchanged picture 60 times a second would
// keep a processor busy for nothing.
constexpr std::uint32_t blanksBeforeRest = 30;
constexpr std::uint32_t restingHz = 5;
// A look at the queue without waiting asks the desktop at most this often
// while nothing is queued: one turn of the message loop looks many times,
// and each look at the desktop's connection costs system calls.
constexpr std::chrono::microseconds lookSpacing(1000);

// One desktop display, and where our screen coordinates put it.
struct Desktop {
    SDL_Rect bounds {}; // on the desktop
    std::int32_t left = 0; // our screen coordinates of its left edge (displays side by side, tops aligned)
};

struct NativeWindow {
    const void* key = nullptr; // the window layer's handle
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::uint32_t textureFormat = 0;
    Rect screenRect;
    std::string title;
    std::uint32_t display = 0;
    std::shared_ptr<PixelBuffer> shown; // the framebuffer last shown
    Rect damage; // of the framebuffer, changed since it was last uploaded
    bool needsPresent = true;
    std::uint64_t presents = 0;
};

Rect intersection(const Rect& a, const Rect& b)
{
    return Rect { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom) };
}

std::uint32_t texturePixelFormat(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 32:
        return SDL_PIXELFORMAT_ARGB8888; // 0xAARRGGBB words
    case 24:
        return SDL_PIXELFORMAT_BGR24; // the colour's low byte first
    case 16:
        return SDL_PIXELFORMAT_RGB565;
    default:
        return 0; // a palette: not shown
    }
}

// An upward arrow (the platform's "up arrow" cursor has no SDL system
// shape): a head and a stem, black with a white outline, hot spot at the tip.
SDL_Cursor* makeUpArrowCursor()
{
    constexpr int size = 16;
    bool shape[size][size] = {};
    for (int y = 1; y < 8; ++y) {
        for (int x = 8 - y; x <= 7 + y && x < size - 1; ++x) {
            shape[y][x] = true;
        }
    }
    for (int y = 8; y < 15; ++y) {
        for (int x = 6; x <= 9; ++x) {
            shape[y][x] = true;
        }
    }
    Uint8 data[size * size / 8] = {};
    Uint8 mask[size * size / 8] = {};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            bool outline = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int yy = y + dy;
                    const int xx = x + dx;
                    outline = outline || (yy >= 0 && yy < size && xx >= 0 && xx < size && shape[yy][xx]);
                }
            }
            const int bit = 7 - (x % 8);
            const int at = y * (size / 8) + x / 8;
            if (shape[y][x]) {
                data[at] = static_cast<Uint8>(data[at] | (1 << bit));
            }
            if (outline) {
                mask[at] = static_cast<Uint8>(mask[at] | (1 << bit));
            }
        }
    }
    return SDL_CreateCursor(data, mask, size, size, 7, 1);
}

class SdlBackEnd final : public DisplayBackEnd {
public:
    bool start(std::string* error);

    std::string getName() const override { return "sdl"; }
    void displaysChanged(const std::vector<Display*>&) override { }
    std::uint64_t waitForVerticalBlank(Display& display, VerticalBlankClock& clock) override;

    bool waitForEvents(std::int32_t timeoutMs) override;
    bool deliversTypedText() const override { return true; }
    void pointerWarped(ScreenPoint to) override;
    void pointerShapeChanged(std::optional<PointerShape> shape) override;
    void pointerCaptureChanged(bool captured) override;
    void compositionSpotChanged(ScreenPoint spot) override;
    std::optional<NativeWindowInfo> getNativeWindow(const void* window) override;

private:
    // What one native event gives, handed to the input handler once SDL's
    // queue is drained (the handler may pump messages, and so come back here).
    struct Action {
        enum class Kind { move, key, event } kind = Kind::event;
        InputEvent event;
    };

    bool onUiThread() const { return std::this_thread::get_id() == m_thread; }
    void wake();
    // On another thread than the user-interface thread: leaves the request
    // for that thread's loop, wakes it and returns true.
    template <class T, class V> bool deferred(std::optional<T>& slot, const V& value)
    {
        if (onUiThread()) {
            return false;
        }
        {
            std::lock_guard lock(m_mutex);
            slot = value;
        }
        wake();
        return true;
    }

    void syncWindows();
    void destroy(NativeWindow& native);
    NativeWindow* find(std::uint32_t windowId);
    // Ours that last had the keyboard, or else the first one shown (0: none).
    std::uint32_t getKeyboardWindow();
    SDL_Rect desktopRectOf(const Rect& screenRect, std::uint32_t* display) const;

    void handle(const SDL_Event& event, std::vector<Action>& out);
    void handleWindowEvent(const SDL_WindowEvent& event, std::vector<Action>& out);
    void moveTo(ScreenPoint to, std::vector<Action>& out);
    void pushEvent(InputEvent::Kind kind, std::vector<Action>& out);
    void pushKey(std::int32_t virtualKey, bool down, bool repeat, std::vector<Action>& out);
    void endComposition(std::vector<Action>& out);
    void deliver(const std::vector<Action>& actions);

    void presentDue();
    // Every window presented again now: a modal window of ours has gone
    // from over them, and the desktop holds what it left there until they
    // are.
    void presentAll();
    // Copies the window's part of the framebuffer to its texture: the
    // damaged part, or all of it when `whole` or the texture is new.
    bool upload(NativeWindow& native, PixelBuffer& framebuffer, bool whole);
    // The window's part of the framebuffer, in the display's pixels.
    Rect framebufferPartOf(const NativeWindow& native, const PixelBuffer& framebuffer) const;

    void applyPending();
    void warpNow(ScreenPoint to);
    void shapeNow(std::optional<PointerShape> shape);

    std::thread::id m_thread;
    std::uint32_t m_wakeEvent = SDL_USEREVENT;
    std::atomic<bool> m_wakePending { false };
    std::vector<Desktop> m_desktops;
    std::vector<NativeWindow> m_windows; // the user-interface thread's only
    std::uint32_t m_lastFocused = 0; // the SDL id of ours that last had the keyboard

    // Translation state (the user-interface thread's only).
    ScreenPoint m_pointer;
    std::set<std::int32_t> m_keysDown;
    bool m_composing = false;
    bool m_compositionEndPending = false; // an empty edit: ends unless the result follows
    bool m_relativePointer = false; // the desktop refused a warp: moves are summed
    bool m_animating = false; // the last present found new pixels
    std::chrono::steady_clock::time_point m_lastLook; // of a look without waiting
    std::map<PointerShape, SDL_Cursor*> m_cursors;

    // Requests from other threads, and the vertical blanks.
    std::mutex m_mutex;
    std::condition_variable m_presented;
    std::set<std::uint32_t> m_presentWanted;
    std::map<std::uint32_t, std::uint64_t> m_blanks;
    std::map<std::uint32_t, std::chrono::steady_clock::time_point> m_lastBlank;
    // Per display: its framebuffer's generation at the last blank, and how
    // many blanks in a row found it the same.
    struct Stillness {
        std::uint64_t generation = 0;
        std::uint32_t blanks = 0;
    };
    std::map<std::uint32_t, Stillness> m_stillness;
    std::optional<ScreenPoint> m_pendingWarp;
    std::optional<std::optional<PointerShape>> m_pendingShape;
    std::optional<bool> m_pendingCapture;
    std::optional<ScreenPoint> m_pendingSpot;
};

bool SdlBackEnd::start(std::string* error)
{
    // Ctrl+C ends the program as it does headless; closing the last window
    // asks the frame to close instead of quitting; one window pixel is one
    // surface pixel (no high-DPI scaling); a click that activates the
    // window also clicks.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("SDL2 cannot open the desktop (") + SDL_GetError() + ")";
        return false;
    }
    // Without a desktop SDL falls back to drivers that show nothing; those
    // count only when asked for by name (SDL_VIDEODRIVER, as tests do).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((asked == nullptr || *asked == '\0') && driver != nullptr
        && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        *error = "no desktop is reachable (DISPLAY and WAYLAND_DISPLAY name none that SDL2 can open)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        sdl::installXErrorHandler(); // after SDL's own, which would end the program
    }
    const int count = SDL_GetNumVideoDisplays();
    if (count < 1) {
        *error = std::string("the desktop has no display (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    Configuration configuration;
    configuration.screens.clear();
    std::int32_t left = 0;
    for (int i = 0; i < count; ++i) {
        Desktop desktop;
        SDL_DisplayMode mode {};
        if (SDL_GetDisplayBounds(i, &desktop.bounds) != 0 || SDL_GetDesktopDisplayMode(i, &mode) != 0) {
            continue;
        }
        desktop.left = left;
        left += desktop.bounds.w;
        Screen screen;
        screen.width = desktop.bounds.w;
        screen.height = desktop.bounds.h;
        float horizontalDpi = 0;
        float verticalDpi = 0;
        if (SDL_GetDisplayDPI(i, nullptr, &horizontalDpi, &verticalDpi) == 0 && horizontalDpi > 0 && verticalDpi > 0) {
            screen.widthMm = static_cast<std::int32_t>(screen.width * 25.4f / horizontalDpi);
            screen.heightMm = static_cast<std::int32_t>(screen.height * 25.4f / verticalDpi);
        }
        screen.refreshHz = mode.refresh_rate > 0 ? static_cast<std::uint32_t>(mode.refresh_rate) : 60;
        if (configuration.screens.empty()) {
            // Bytes per pixel: an XRGB8888 desktop has 24 bits of colour
            // in 32-bit pixels, and counts as 32 bits deep.
            configuration.bitsPerPixel = SDL_BYTESPERPIXEL(mode.format) * 8;
        }
        configuration.screens.push_back(screen);
        m_desktops.push_back(desktop);
    }
    if (configuration.screens.empty() || !configureDisplays(configuration)) {
        *error = "the desktop's displays cannot be used (" + std::to_string(count) + " display(s), "
            + std::to_string(configuration.bitsPerPixel) + " bits per pixel)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The work area: what the desktop's panels leave of display 0.
    SDL_Rect usable {};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        win::DisplayDescription description = win::getDisplayDescription();
        description.taskBarHeight = std::max(0, m_desktops.front().bounds.h - usable.h);
        win::setDisplayDescription(description);
    }

    m_thread = std::this_thread::get_id();
    const Uint32 registered = SDL_RegisterEvents(1);
    m_wakeEvent = registered != static_cast<Uint32>(-1) ? registered : static_cast<Uint32>(SDL_USEREVENT);
    win::ensureMessageQueue();
    win::setMessageQueueWaker([this] { wake(); });
    SDL_StartTextInput();
    // Boxes of the user-interface thread are windows of our own; others
    // are SDL's, which any thread may show (SDL keeps per-thread data for
    // it, let go once the box is closed).
    win::setMessageBoxHandler([this](const std::string& text, const std::string& caption, std::uint32_t flags) {
        if (onUiThread()) {
            return sdl::showOwnMessageBox(text, caption, flags);
        }
        const int answer = sdl::showMessageBox(text, caption, flags);
        SDL_TLSCleanup();
        return answer;
    });
    win::setFileDialogHandler(sdl::showFileDialog);
    sdl::setModalWindowClosedHandler([this] { presentAll(); });
    sdl::setModalWindowOwnerHandler([this] { return getKeyboardWindow(); });
    outside::print::setPrintDialogHandler(sdl::showPrintDialog);
    return true;
}

void SdlBackEnd::wake()
{
    if (!m_wakePending.exchange(true)) {
        SDL_Event event {};
        event.type = m_wakeEvent;
        if (sdl::pushEvent(event) != 1) {
            m_wakePending = false; // a full queue wakes the loop anyway; the next post tries again
        }
    }
}

SDL_Rect SdlBackEnd::desktopRectOf(const Rect& screenRect, std::uint32_t* display) const
{
    std::size_t index = 0;
    for (std::size_t i = 0; i < m_desktops.size(); ++i) {
        if (screenRect.left >= m_desktops[i].left) {
            index = i;
        }
    }
    const Desktop& desktop = m_desktops[index];
    if (display != nullptr) {
        *display = static_cast<std::uint32_t>(index);
    }
    return SDL_Rect { desktop.bounds.x + screenRect.left - desktop.left, desktop.bounds.y + screenRect.top,
        screenRect.getWidth(), screenRect.getHeight() };
}

NativeWindow* SdlBackEnd::find(std::uint32_t windowId)
{
    for (NativeWindow& native : m_windows) {
        if (SDL_GetWindowID(native.window) == windowId) {
            return &native;
        }
    }
    return nullptr;
}

std::uint32_t SdlBackEnd::getKeyboardWindow()
{
    if (m_lastFocused != 0 && find(m_lastFocused) != nullptr) {
        return m_lastFocused;
    }
    return m_windows.empty() ? 0 : SDL_GetWindowID(m_windows.front().window);
}

void SdlBackEnd::destroy(NativeWindow& native)
{
    if (native.texture != nullptr) {
        SDL_DestroyTexture(native.texture);
    }
    if (native.renderer != nullptr) {
        SDL_DestroyRenderer(native.renderer);
    }
    sdl::destroyWindow(native.window);
}

void SdlBackEnd::syncWindows()
{
    std::vector<TopLevelWindow> shown = queryTopLevelWindows();
    std::erase_if(shown, [](const TopLevelWindow& w) { return !w.visible || w.screenRect.isEmpty(); });
    std::erase_if(m_windows, [&](NativeWindow& native) {
        const bool gone
            = std::none_of(shown.begin(), shown.end(), [&](const TopLevelWindow& w) { return w.window == native.key; });
        if (gone) {
            destroy(native);
        }
        return gone;
    });
    for (const TopLevelWindow& w : shown) {
        std::uint32_t display = 0;
        const SDL_Rect place = desktopRectOf(w.screenRect, &display);
        auto found = std::find_if(
            m_windows.begin(), m_windows.end(), [&](const NativeWindow& native) { return native.key == w.window; });
        if (found == m_windows.end()) {
            NativeWindow native;
            native.key = w.window;
            native.window = SDL_CreateWindow(
                w.title.c_str(), place.x, place.y, place.w, place.h, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
            if (native.window == nullptr) {
                std::fprintf(stderr, "display: no native window for \"%s\": %s\n", w.title.c_str(), SDL_GetError());
                continue;
            }
            native.renderer = SDL_CreateRenderer(native.window, -1, SDL_RENDERER_PRESENTVSYNC);
            if (native.renderer == nullptr) {
                native.renderer = SDL_CreateRenderer(native.window, -1, 0);
            }
            native.screenRect = w.screenRect;
            native.title = w.title;
            native.display = display;
            m_windows.push_back(std::move(native));
            continue;
        }
        if (found->screenRect != w.screenRect) {
            SDL_SetWindowPosition(found->window, place.x, place.y);
            SDL_SetWindowSize(found->window, place.w, place.h);
            found->screenRect = w.screenRect;
            found->display = display;
            found->needsPresent = true;
        }
        if (found->title != w.title) {
            SDL_SetWindowTitle(found->window, w.title.c_str());
            found->title = w.title;
        }
    }
}

bool SdlBackEnd::waitForEvents(std::int32_t timeoutMs)
{
    if (!onUiThread()) {
        return false;
    }
    applyPending();
    syncWindows();
    std::int32_t wait = timeoutMs;
    if (!m_windows.empty()) {
        const std::int32_t cap = m_animating ? 1000 / 60 : idleRecheckMs;
        wait = wait < 0 ? cap : std::min(wait, cap);
    }
    {
        std::lock_guard lock(m_mutex);
        if (!m_presentWanted.empty()) {
            wait = 0;
        }
    }
    m_pointer = getPointerPosition();
    {
        m_keysDown.clear();
        for (std::int32_t key : headless::getKeysDown()) {
            m_keysDown.insert(key);
        }
    }
    std::vector<Action> actions;
    SDL_Event event;
    bool got = false;
    if (wait != 0) {
        got = SDL_WaitEventTimeout(&event, wait) != 0;
        m_lastLook = std::chrono::steady_clock::now();
    } else {
        // Events pushed meanwhile (a wake, a test's input) are taken at once.
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastLook >= lookSpacing || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
            got = SDL_PollEvent(&event) != 0;
            m_lastLook = now;
        }
    }
    if (got) {
        handle(event, actions);
        while (SDL_PollEvent(&event) != 0) {
            handle(event, actions);
        }
    }
    if (m_compositionEndPending) {
        endComposition(actions);
    }
    if (got) {
        syncWindows(); // the desktop's events may have moved or closed windows
    }
    presentDue();
    deliver(actions);
    return true;
}

void SdlBackEnd::moveTo(ScreenPoint to, std::vector<Action>& out)
{
    if (to == m_pointer) {
        return; // the desktop's echo of a warp, or a move that moved nothing
    }
    m_pointer = to;
    Action action;
    action.kind = Action::Kind::move;
    action.event.position = to;
    out.push_back(action);
}

void SdlBackEnd::pushEvent(InputEvent::Kind kind, std::vector<Action>& out)
{
    Action action;
    action.event.kind = kind;
    out.push_back(action);
}

void SdlBackEnd::pushKey(std::int32_t virtualKey, bool down, bool repeat, std::vector<Action>& out)
{
    Action action;
    action.kind = Action::Kind::key;
    action.event.kind = down ? InputEvent::Kind::keyPressed : InputEvent::Kind::keyReleased;
    action.event.virtualKey = virtualKey;
    action.event.repeat = repeat;
    out.push_back(action);
    if (down) {
        m_keysDown.insert(virtualKey);
    } else {
        m_keysDown.erase(virtualKey);
    }
}

void SdlBackEnd::endComposition(std::vector<Action>& out)
{
    if (m_composing) {
        pushEvent(InputEvent::Kind::compositionEnded, out);
    }
    m_composing = false;
    m_compositionEndPending = false;
}

void SdlBackEnd::handle(const SDL_Event& event, std::vector<Action>& out)
{
    if (m_compositionEndPending && event.type != SDL_TEXTINPUT && event.type != SDL_TEXTEDITING) {
        endComposition(out); // cancelled: no result followed the empty edit
    }
    if (event.type == m_wakeEvent) {
        m_wakePending = false;
        return;
    }
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (m_relativePointer) {
            moveTo(ScreenPoint { m_pointer.x + event.motion.xrel, m_pointer.y + event.motion.yrel }, out);
        } else if (const NativeWindow* native = find(event.motion.windowID)) {
            moveTo(
                ScreenPoint { native->screenRect.left + event.motion.x, native->screenRect.top + event.motion.y }, out);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        MouseButton button = MouseButton::left;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            break;
        case SDL_BUTTON_RIGHT:
            button = MouseButton::right;
            break;
        case SDL_BUTTON_MIDDLE:
            button = MouseButton::middle;
            break;
        default:
            return;
        }
        if (!m_relativePointer) {
            if (const NativeWindow* native = find(event.button.windowID)) {
                moveTo(
                    ScreenPoint { native->screenRect.left + event.button.x, native->screenRect.top + event.button.y },
                    out);
            }
        }
        Action action;
        action.event.kind
            = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::buttonPressed : InputEvent::Kind::buttonReleased;
        action.event.button = button;
        out.push_back(action);
        break;
    }
    case SDL_MOUSEWHEEL: {
        const std::int32_t steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (steps != 0) {
            Action action;
            action.event.kind = InputEvent::Kind::wheel;
            action.event.wheelDelta = steps * 120;
            out.push_back(action);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const std::int32_t key = sdl::virtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
        if (key == 0) {
            break;
        }
        // Modifiers pressed or released while another program had the
        // keyboard: the key comes with the state they are in now.
        const bool isModifier = std::any_of(std::begin(sdl::modifierKeys), std::end(sdl::modifierKeys),
            [key](const sdl::ModifierKey& m) { return m.virtualKey == key; });
        if (!isModifier) {
            for (const sdl::ModifierKey& m : sdl::modifierKeys) {
                const bool down = (event.key.keysym.mod & m.mask) != 0;
                if (down != (m_keysDown.count(m.virtualKey) != 0)) {
                    pushKey(m.virtualKey, down, false, out);
                }
            }
        }
        const bool down = event.type == SDL_KEYDOWN;
        pushKey(key, down, down && (event.key.repeat != 0 || (isModifier && m_keysDown.count(key) != 0)), out);
        break;
    }
    case SDL_TEXTINPUT: {
        const std::u16string text = utf16FromUtf8(event.text.text);
        if (m_composing) {
            Action result;
            result.event.kind = InputEvent::Kind::compositionChanged;
            result.event.text = text;
            result.event.result = true;
            out.push_back(result);
            endComposition(out);
            break;
        }
        for (char16_t unit : text) {
            // Control characters come from the key presses.
            if (unit >= 0x20 && unit != 0x7F) {
                Action action;
                action.event.kind = InputEvent::Kind::character;
                action.event.character = unit;
                out.push_back(action);
            }
        }
        break;
    }
    case SDL_TEXTEDITING: {
        const std::u16string text = utf16FromUtf8(event.edit.text);
        if (text.empty()) {
            m_compositionEndPending = m_composing;
            break;
        }
        if (!m_composing) {
            pushEvent(InputEvent::Kind::compositionStarted, out);
            m_composing = true;
        }
        m_compositionEndPending = false;
        Action action;
        action.event.kind = InputEvent::Kind::compositionChanged;
        action.event.text = text;
        out.push_back(action);
        break;
    }
    case SDL_WINDOWEVENT:
        handleWindowEvent(event.window, out);
        break;
    case SDL_QUIT: {
        Action action;
        action.event.kind = InputEvent::Kind::closeRequested;
        out.push_back(action);
        break;
    }
    default:
        break;
    }
}

void SdlBackEnd::handleWindowEvent(const SDL_WindowEvent& event, std::vector<Action>& out)
{
    NativeWindow* native = find(event.windowID);
    switch (event.event) {
    // The program is active while the keyboard is in one of its windows.
    // A box or file dialog of its own is a window of the program too: the
    // change of focus to it and back, and the late events of a box already
    // gone, change nothing.
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (native != nullptr) {
            m_lastFocused = event.windowID;
            pushEvent(InputEvent::Kind::focusGained, out);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (native != nullptr && SDL_GetKeyboardFocus() == nullptr) {
            endComposition(out); // a composition never outlives the focus
            pushEvent(InputEvent::Kind::focusLost, out);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (native != nullptr) {
            Action action;
            action.event.kind = InputEvent::Kind::closeRequested;
            action.event.window = native->key;
            out.push_back(action);
        }
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        if (native != nullptr) {
            native->needsPresent = true;
        }
        pushEvent(InputEvent::Kind::exposed, out);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (native != nullptr) {
            native->needsPresent = true;
        }
        break;
    default:
        break;
    }
}

void SdlBackEnd::deliver(const std::vector<Action>& actions)
{
    for (const Action& action : actions) {
        switch (action.kind) {
        case Action::Kind::move:
            detail::movePointerTo(action.event.position);
            break;
        case Action::Kind::key:
            detail::recordKey(action.event.virtualKey, action.event.kind == InputEvent::Kind::keyPressed);
            detail::deliverInput(action.event);
            break;
        case Action::Kind::event:
            detail::deliverInput(action.event);
            break;
        }
    }
}

Rect SdlBackEnd::framebufferPartOf(const NativeWindow& native, const PixelBuffer& framebuffer) const
{
    const std::int32_t displayLeft = m_desktops[native.display].left;
    return Rect { std::max(native.screenRect.left - displayLeft, 0), std::max(native.screenRect.top, 0),
        std::min(native.screenRect.right - displayLeft, framebuffer.getWidth()),
        std::min(native.screenRect.bottom, framebuffer.getHeight()) };
}

bool SdlBackEnd::upload(NativeWindow& native, PixelBuffer& framebuffer, bool whole)
{
    const std::uint32_t format = texturePixelFormat(framebuffer.getBitsPerPixel());
    if (format == 0 || native.renderer == nullptr) {
        return false;
    }
    const std::int32_t width = native.screenRect.getWidth();
    const std::int32_t height = native.screenRect.getHeight();
    int textureWidth = 0;
    int textureHeight = 0;
    if (native.texture != nullptr) {
        SDL_QueryTexture(native.texture, nullptr, nullptr, &textureWidth, &textureHeight);
    }
    if (native.texture == nullptr || native.textureFormat != format || textureWidth != width
        || textureHeight != height) {
        if (native.texture != nullptr) {
            SDL_DestroyTexture(native.texture);
        }
        native.texture = SDL_CreateTexture(native.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        native.textureFormat = format;
        if (native.texture == nullptr) {
            return false;
        }
        whole = true;
    }
    const std::int32_t displayLeft = m_desktops[native.display].left;
    Rect source = framebufferPartOf(native, framebuffer);
    if (!whole) {
        source = intersection(source, native.damage);
    }
    std::unique_lock lock(framebuffer.getMutex());
    if (framebuffer.getDirectAccesses() > 0) {
        return false; // being drawn: shown once the drawing is done
    }
    native.damage = Rect {};
    if (!source.isEmpty()) {
        const SDL_Rect into { source.left - (native.screenRect.left - displayLeft), source.top - native.screenRect.top,
            source.getWidth(), source.getHeight() };
        SDL_UpdateTexture(native.texture, &into,
            framebuffer.getRow(source.top) + static_cast<std::ptrdiff_t>(source.left) * framebuffer.getBytesPerPixel(),
            framebuffer.getPitch());
    }
    return true;
}

void SdlBackEnd::presentDue()
{
    std::set<std::uint32_t> wanted;
    {
        std::lock_guard lock(m_mutex);
        wanted.swap(m_presentWanted);
    }
    // Each display's damage, taken once for all its windows.
    std::set<std::uint32_t> taken;
    for (const NativeWindow& native : m_windows) {
        Display* display = getDisplay(native.display);
        const std::shared_ptr<PixelBuffer> framebuffer = display != nullptr ? display->getFramebuffer() : nullptr;
        if (!framebuffer || !taken.insert(native.display).second) {
            continue;
        }
        const Rect damage = framebuffer->takeDamage();
        for (NativeWindow& other : m_windows) {
            if (other.display == native.display) {
                other.damage = other.damage.unitedWith(damage);
            }
        }
    }
    // Only new pixels, or a window the desktop wants drawn again, are
    // presented: a vertical blank awaited with nothing new passes without
    // a present.
    bool changed = false;
    for (NativeWindow& native : m_windows) {
        Display* display = getDisplay(native.display);
        const std::shared_ptr<PixelBuffer> framebuffer = display != nullptr ? display->getFramebuffer() : nullptr;
        if (!framebuffer || native.renderer == nullptr) {
            continue;
        }
        const bool replaced = framebuffer != native.shown;
        if (!replaced && intersection(native.damage, framebufferPartOf(native, *framebuffer)).isEmpty()) {
            native.damage = Rect {}; // elsewhere on the display
        }
        const bool fresh = replaced || !native.damage.isEmpty();
        if (!fresh && !native.needsPresent) {
            continue;
        }
        if (!upload(native, *framebuffer, replaced || native.needsPresent)) {
            continue; // being drawn: the next turn shows it
        }
        native.shown = framebuffer;
        native.needsPresent = false;
        changed = changed || fresh;
        // The texture covers the whole window: clearing first would only
        // draw every pixel twice.
        if (native.texture != nullptr) {
            SDL_RenderCopy(native.renderer, native.texture, nullptr, nullptr);
        } else {
            SDL_SetRenderDrawColor(native.renderer, 0, 0, 0, 255);
            SDL_RenderClear(native.renderer);
        }
        SDL_RenderPresent(native.renderer); // waits for the vertical sync where the desktop has one
        ++native.presents;
    }
    m_animating = changed;
    if (!wanted.empty()) {
        {
            std::lock_guard lock(m_mutex);
            for (std::uint32_t display : wanted) {
                ++m_blanks[display];
            }
        }
        m_presented.notify_all();
    }
}

void SdlBackEnd::presentAll()
{
    for (NativeWindow& native : m_windows) {
        native.needsPresent = true;
    }
    presentDue();
}

std::uint64_t SdlBackEnd::waitForVerticalBlank(Display& display, VerticalBlankClock& clock)
{
    const std::uint32_t index = display.getIndex();
    const std::uint32_t hz = display.getRefreshRate();
    if (hz == 0) {
        return 0;
    }
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_blanks[index] + 1;
    m_presentWanted.insert(index);
    if (onUiThread()) {
        lock.unlock();
        presentDue();
        lock.lock();
    } else {
        lock.unlock();
        wake();
        lock.lock();
        const auto patience
            = std::max<std::chrono::milliseconds>(presentPatience, std::chrono::milliseconds(3000 / hz));
        if (!m_presented.wait_for(lock, patience, [&] { return m_blanks[index] >= target; })) {
            m_blanks[index] = std::max(m_blanks[index], target); // the user-interface thread is busy: the blank passes
        }
    }
    const std::uint64_t blank = m_blanks[index];
    const std::shared_ptr<PixelBuffer> framebuffer = display.getFramebuffer();
    Stillness& still = m_stillness[index];
    const std::uint64_t generation = framebuffer ? framebuffer->getGeneration() : 0;
    still.blanks = generation == still.generation ? still.blanks + 1 : 0;
    still.generation = generation;
    const bool resting = still.blanks >= blanksBeforeRest && restingHz < hz;
    // A desktop without vertical sync presents at once: the clock keeps
    // the pace at the refresh rate.
    const std::chrono::nanoseconds period(1'000'000'000 / (resting ? restingHz : hz));
    const auto next = m_lastBlank[index] + period;
    lock.unlock();
    auto now = clock.now();
    if (now < next) {
        clock.sleepUntil(next);
        now = next;
    }
    lock.lock();
    m_lastBlank[index] = now;
    return blank;
}

void SdlBackEnd::applyPending()
{
    std::optional<ScreenPoint> warp;
    std::optional<std::optional<PointerShape>> shape;
    std::optional<bool> capture;
    std::optional<ScreenPoint> spot;
    {
        std::lock_guard lock(m_mutex);
        warp = std::exchange(m_pendingWarp, std::nullopt);
        shape = std::exchange(m_pendingShape, std::nullopt);
        capture = std::exchange(m_pendingCapture, std::nullopt);
        spot = std::exchange(m_pendingSpot, std::nullopt);
    }
    if (shape) {
        shapeNow(*shape);
    }
    if (warp) {
        warpNow(*warp);
    }
    if (capture) {
        SDL_CaptureMouse(*capture ? SDL_TRUE : SDL_FALSE);
    }
    if (spot) {
        compositionSpotChanged(*spot);
    }
}

void SdlBackEnd::pointerWarped(ScreenPoint to)
{
    if (deferred(m_pendingWarp, to)) {
        return;
    }
    warpNow(to);
}

void SdlBackEnd::warpNow(ScreenPoint to)
{
    m_pointer = to;
    if (m_relativePointer) {
        return; // the pointer is ours alone until it is shown again
    }
    const SDL_Rect at = desktopRectOf(Rect { to.x, to.y, to.x + 1, to.y + 1 }, nullptr);
    if (SDL_WarpMouseGlobal(at.x, at.y) == 0) {
        return;
    }
    // The desktop does not let programs move the pointer (a native Wayland
    // session): the pointer goes relative, and its moves are summed from
    // the place the program chose.
    if (SDL_SetRelativeMouseMode(SDL_TRUE) == 0) {
        m_relativePointer = true;
    }
}

void SdlBackEnd::pointerShapeChanged(std::optional<PointerShape> shape)
{
    if (deferred(m_pendingShape, shape)) {
        return;
    }
    shapeNow(shape);
}

void SdlBackEnd::shapeNow(std::optional<PointerShape> shape)
{
    if (!shape) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (m_relativePointer) {
        SDL_SetRelativeMouseMode(SDL_FALSE); // shown again: the desktop's pointer takes over
        m_relativePointer = false;
    }
    SDL_Cursor*& cursor = m_cursors[*shape];
    if (cursor == nullptr) {
        static constexpr SDL_SystemCursor system[] = { SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_IBEAM,
            SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_SIZENWSE,
            SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZEALL,
            SDL_SYSTEM_CURSOR_HAND };
        cursor = *shape == PointerShape::upArrow ? makeUpArrowCursor()
                                                 : SDL_CreateSystemCursor(system[static_cast<int>(*shape)]);
    }
    if (cursor != nullptr) {
        SDL_SetCursor(cursor);
    }
    SDL_ShowCursor(SDL_ENABLE);
}

void SdlBackEnd::pointerCaptureChanged(bool captured)
{
    if (deferred(m_pendingCapture, captured)) {
        return;
    }
    SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
}

void SdlBackEnd::compositionSpotChanged(ScreenPoint spot)
{
    if (deferred(m_pendingSpot, spot)) {
        return;
    }
    for (const NativeWindow& native : m_windows) {
        const Rect& r = native.screenRect;
        if (spot.x >= r.left && spot.x < r.right && spot.y >= r.top && spot.y < r.bottom) {
            SDL_Rect at { spot.x - r.left, spot.y - r.top, 1, 1 };
            SDL_SetTextInputRect(&at);
            return;
        }
    }
}

std::optional<NativeWindowInfo> SdlBackEnd::getNativeWindow(const void* window)
{
    if (!onUiThread()) {
        return std::nullopt;
    }
    for (const NativeWindow& native : m_windows) {
        if (native.key != window) {
            continue;
        }
        NativeWindowInfo info;
        info.nativeId = SDL_GetWindowID(native.window);
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        SDL_GetWindowPosition(native.window, &x, &y);
        SDL_GetWindowSize(native.window, &w, &h);
        info.desktopRect = Rect { x, y, x + w, y + h };
        info.borderless = (SDL_GetWindowFlags(native.window) & SDL_WINDOW_BORDERLESS) != 0;
        info.desktopDisplay = SDL_GetWindowDisplayIndex(native.window);
        const char* title = SDL_GetWindowTitle(native.window);
        info.title = title != nullptr ? title : "";
        info.presents = native.presents;
        return info;
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<DisplayBackEnd> makeSdlBackEnd(std::string* error)
{
    auto backEnd = std::make_unique<SdlBackEnd>();
    std::string reason;
    if (!backEnd->start(&reason)) {
        if (error != nullptr) {
            *error = reason;
        }
        return nullptr;
    }
    return backEnd;
}

} // namespace outside::display
