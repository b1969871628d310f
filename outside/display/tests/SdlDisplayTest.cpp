// The SDL2 back end under SDL's dummy video driver: the desktop's monitors,
// the frame's native window, scripted desktop input reaching the windows as
// the same messages as the headless injection, presents and vertical
// blanks, the wake-up of the loop from other threads, and the windowed
// message box's buttons and answers.
#include "MfcTestWindows.h"

#include "Display.h"
#include "MfcInput.h"
#include "ModalWindows.h"
#include "NativeWindows.h"
#include "PointerInput.h"
#include "SdlKeys.h"
#include "SdlMessageBox.h"
#include "SdlTestInput.h"

#include "WinDisplayInfo.h"
#include "WinFileDialog.h"
#include "WinKeyState.h"
#include "WinMessageBox.h"
#include "WinThreadMessages.h"
#include "WinThreads.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

namespace {

using namespace mfctest;
namespace display = outside::display;
namespace win = outside::win;
namespace inject = outside::display::headless;
using display::MouseButton;
using display::ScreenPoint;

using sdltest::startSdl;

// The frame over the whole of display 0 and a focused control in it.
struct Windows {
    TestFrame frame;
    TestControl control;

    void create()
    {
        MONITORINFO monitor;
        ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT { 0, 0 }, MONITOR_DEFAULTTOPRIMARY), &monitor));
        ASSERT_TRUE(frame.create(monitor.rcMonitor));
        ASSERT_TRUE(control.create(&frame, RECT { 0, 0, 10, 10 }));
        frame.ShowWindow(SW_SHOW);
        control.ShowWindow(SW_SHOW);
        // Below the frame's title bar (22 + 1 pixels of the default
        // description) and its own 8 pixels: (100, 131) to (200, 181) on the
        // screen.
        control.MoveWindow(100, 100, 100, 50);
        control.SetFocus();
        pumpUntilIdle();
    }
};

// One received message, the window named by its part.
struct Seen {
    std::string window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << s.window << " 0x" << std::hex << s.message << " " << s.wParam << " " << s.lParam << std::dec;
}

// What the windows received, without the paint and activation traffic (a
// desktop exposes and focuses windows when it likes).
std::vector<Seen> trace(const MessageRecorder& recorder, const Windows& w)
{
    std::vector<Seen> out;
    for (const MessageRecorder::Received& r : recorder.all()) {
        switch (r.message) {
        case WM_PAINT:
        case WM_ERASEBKGND:
        case WM_NCPAINT:
        case WM_ACTIVATEAPP:
        case WM_ACTIVATE:
        case WM_NCACTIVATE:
            continue;
        default:
            break;
        }
        const auto nameOf = [&w](HWND window) {
            return window == w.frame.m_hWnd ? "frame" : window == w.control.m_hWnd ? "control" : "other";
        };
        // Messages that name a window in a parameter name it by its part too.
        WPARAM wParam = r.wParam;
        if (r.message == WM_SETCURSOR || r.message == WM_SETFOCUS || r.message == WM_KILLFOCUS) {
            wParam = std::hash<std::string>()(nameOf(reinterpret_cast<HWND>(r.wParam))) & 0xFFFF;
        }
        out.push_back(Seen { nameOf(r.window), r.message, wParam, r.lParam });
    }
    return out;
}

// The desktop's events, as the user makes them.
class SdlUser {
public:
    explicit SdlUser(std::uint32_t window)
        : m_window(window)
    {
    }

    void move(int x, int y)
    {
        SDL_Event e {};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = m_window;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void button(Uint8 which, bool down, int x, int y)
    {
        SDL_Event e {};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = m_window;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void click(Uint8 which, int x, int y)
    {
        button(which, true, x, y);
        button(which, false, x, y);
    }
    void wheel(int steps)
    {
        SDL_Event e {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = m_window;
        e.wheel.y = steps;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        push(e);
    }
    void key(SDL_Keycode symbol, bool down, Uint16 mod = KMOD_NONE, bool repeat = false)
    {
        SDL_Event e {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = m_window;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = symbol;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(symbol);
        e.key.keysym.mod = mod;
        push(e);
    }
    void text(const char* utf8) { typed(SDL_TEXTINPUT, utf8); }
    void editing(const char* utf8) { typed(SDL_TEXTEDITING, utf8); }
    void window(Uint8 what)
    {
        SDL_Event e {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = m_window;
        e.window.event = what;
        push(e);
    }

private:
    static void push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Text typed or being composed: both events keep the window and the
    // text at the same places.
    void typed(Uint32 type, const char* utf8)
    {
        SDL_Event e {};
        e.type = type;
        e.text.windowID = m_window;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        push(e);
    }
    std::uint32_t m_window;
};

// One thing the user does, as the headless injection and as the desktop's
// events. The windows take each before the next comes, as they would at a
// person's pace.
struct Step {
    std::function<void()> headless;
    std::function<void(SdlUser&)> desktop;
};

// The user's session: the pointer over the control, a click, a double
// click, the wheel, typing (a letter, Shift and a digit, Enter, an
// auto-repeated arrow, a character outside the basic plane), an input
// method composing, and a right click elsewhere.
std::vector<Step> session()
{
    return {
        { [] {
             inject::injectMove(ScreenPoint { 150, 150 });
         },
            [](SdlUser& u) { u.move(150, 150); } },
        { [] { inject::injectClick(MouseButton::left); }, [](SdlUser& u) { u.click(SDL_BUTTON_LEFT, 150, 150); } },
        { [] { inject::injectClick(MouseButton::left, 2); },
            [](SdlUser& u) {
                u.click(SDL_BUTTON_LEFT, 150, 150);
                u.click(SDL_BUTTON_LEFT, 150, 150);
            } },
        { [] { inject::injectWheel(2); }, [](SdlUser& u) { u.wheel(2); } },
        { [] { inject::injectWheel(-1); }, [](SdlUser& u) { u.wheel(-1); } },
        { [] { inject::injectKey('A'); },
            [](SdlUser& u) {
                u.key(SDLK_a, true);
                u.text("a");
                u.key(SDLK_a, false);
            } },
        { [] { inject::injectKeyDown(VK_SHIFT); }, [](SdlUser& u) { u.key(SDLK_LSHIFT, true, KMOD_LSHIFT); } },
        { [] { inject::injectKey('1'); },
            [](SdlUser& u) {
                u.key(SDLK_1, true, KMOD_LSHIFT);
                u.text("!");
                u.key(SDLK_1, false, KMOD_LSHIFT);
            } },
        { [] { inject::injectKeyUp(VK_SHIFT); }, [](SdlUser& u) { u.key(SDLK_LSHIFT, false); } },
        { [] { inject::injectKey(VK_RETURN); },
            [](SdlUser& u) {
                u.key(SDLK_RETURN, true);
                u.key(SDLK_RETURN, false);
            } },
        { [] { inject::injectKey(VK_LEFT, 2); },
            [](SdlUser& u) {
                u.key(SDLK_LEFT, true);
                u.key(SDLK_LEFT, true, KMOD_NONE, true);
                u.key(SDLK_LEFT, false);
            } },
        { [] { inject::injectText("\xF0\x9F\x98\x80"); }, [](SdlUser& u) { u.text("\xF0\x9F\x98\x80"); } }, // U+1F600
        { [] {
             inject::injectComposition({ "k", "\xE3\x81\x8B" }, "\xE3\x81\x8B");
         },
            [](SdlUser& u) {
                u.editing("k");
                u.editing("\xE3\x81\x8B");
                u.editing(""); // the desktop clears the edit as it commits
                u.text("\xE3\x81\x8B");
            } },
        { [] {
             inject::injectMove(ScreenPoint { 160, 160 });
         },
            [](SdlUser& u) { u.move(160, 160); } },
        { [] { inject::injectClick(MouseButton::right); }, [](SdlUser& u) { u.click(SDL_BUTTON_RIGHT, 160, 160); } },
    };
}

std::uint32_t nativeIdOf(const CWnd& window)
{
    const std::optional<display::NativeWindowInfo> native = display::getNativeWindow(window.m_hWnd);
    return native ? native->nativeId : 0;
}

TEST(SdlDisplay, TheDesktopMonitorsAreDescribedWith32Bits)
{
    startSdl();
    SDL_Rect bounds {};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    SDL_DisplayMode mode {};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    const win::DisplayDescription description = win::getDisplayDescription();
    ASSERT_EQ(description.monitors.size(), static_cast<std::size_t>(SDL_GetNumVideoDisplays()));
    EXPECT_EQ(description.monitors[0].widthPixels, bounds.w);
    EXPECT_EQ(description.monitors[0].heightPixels, bounds.h);
    // The dummy desktop is XRGB8888: 24 bits of colour in 4 bytes a pixel.
    EXPECT_EQ(SDL_BYTESPERPIXEL(mode.format), 4);
    EXPECT_EQ(description.bitsPerPixel, 32);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), bounds.w);
    ASSERT_NE(display::getDisplay(0), nullptr);
    EXPECT_EQ(display::getDisplay(0)->getBitsPerPixel(), 32);
    EXPECT_TRUE(display::deliversTypedText());
}

TEST(SdlDisplay, TheFrameIsABorderlessNativeWindowOverDisplayZero)
{
    startSdl();
    Windows w;
    w.create();
    const std::optional<display::NativeWindowInfo> native = display::getNativeWindow(w.frame.m_hWnd);
    ASSERT_TRUE(native);
    SDL_Rect bounds {};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    EXPECT_EQ(native->desktopRect, (display::Rect { bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h }));
    EXPECT_TRUE(native->borderless);
    EXPECT_EQ(native->desktopDisplay, 0);
    EXPECT_EQ(native->title, "ZENTWinVQ");
    // Children live in our own tree only.
    EXPECT_FALSE(display::getNativeWindow(w.control.m_hWnd));

    // The framebuffer reaches the window: what display 0 shows is presented.
    {
        const std::shared_ptr<display::PixelBuffer> framebuffer = display::getDisplay(0)->getFramebuffer();
        std::lock_guard lock(framebuffer->getMutex());
        ASSERT_TRUE(display::fillRect(*framebuffer, display::Rect { 10, 20, 30, 40 }, 0xFF336699u));
    }
    pumpUntilIdle();
    SDL_Window* window = SDL_GetWindowFromID(native->nativeId);
    ASSERT_NE(window, nullptr);
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    ASSERT_NE(renderer, nullptr);
    Uint32 pixel = 0;
    SDL_Rect one { 15, 25, 1, 1 };
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0) << SDL_GetError();
    EXPECT_EQ(pixel & 0xFFFFFFu, 0x336699u);

    // A hidden frame has no native window; a destroyed one neither.
    w.frame.ShowWindow(SW_HIDE);
    pumpUntilIdle();
    EXPECT_FALSE(display::getNativeWindow(w.frame.m_hWnd));
    w.frame.ShowWindow(SW_SHOW);
    pumpUntilIdle();
    EXPECT_TRUE(display::getNativeWindow(w.frame.m_hWnd));
    const HWND frame = w.frame.m_hWnd;
    w.frame.DestroyWindow();
    pumpUntilIdle();
    EXPECT_FALSE(display::getNativeWindow(frame));
}

// While it lives, the headless back end serves even where an earlier test
// of the process started real windows; the monitors come back afterwards.
class HeadlessInFront {
public:
    HeadlessInFront() { display::useHeadlessBackEndForTests(true); }
    ~HeadlessInFront()
    {
        display::useHeadlessBackEndForTests(false);
        win::setDisplayDescription(m_description);
    }
    HeadlessInFront(const HeadlessInFront&) = delete;
    HeadlessInFront& operator=(const HeadlessInFront&) = delete;

private:
    win::DisplayDescription m_description = win::getDisplayDescription();
};

TEST(SdlDisplay, ScriptedDesktopInputGivesTheHeadlessMessages)
{
    // Headless first, whether or not real windows were started already.
    std::vector<Seen> headless;
    {
        const HeadlessInFront front;
        ASSERT_EQ(display::getBackEndName(), "headless");
        win::DisplayDescription screen;
        screen.monitors = { win::MonitorDescription { 1024, 768, 271, 203 } };
        win::setDisplayDescription(screen);
        Windows w;
        w.create();
        MessageRecorder recorder;
        for (const Step& step : session()) {
            step.headless();
            pumpUntilIdle();
        }
        headless = trace(recorder, w);
    }
    resetInput();
    startSdl();
    Windows w;
    w.create();
    SdlUser user(nativeIdOf(w.frame));
    pumpUntilIdle();
    MessageRecorder recorder;
    for (const Step& step : session()) {
        step.desktop(user);
        pumpUntilIdle();
    }
    const std::vector<Seen> desktop = trace(recorder, w);

    EXPECT_EQ(desktop.size(), headless.size());
    for (std::size_t i = 0; i < std::min(desktop.size(), headless.size()); ++i) {
        if (desktop[i] != headless[i]) {
            ADD_FAILURE() << "message " << i << ": the desktop gave " << desktop[i] << ", headless " << headless[i];
            break;
        }
    }
    // The trace holds what the session is about.
    const auto count = [&](UINT message) {
        return std::count_if(desktop.begin(), desktop.end(), [&](const Seen& s) { return s.message == message; });
    };
    EXPECT_EQ(count(WM_LBUTTONDBLCLK), 1);
    EXPECT_EQ(count(WM_MOUSEWHEEL), 4); // the control's, passed on to the frame
    EXPECT_EQ(count(WM_IME_STARTCOMPOSITION), 1);
    EXPECT_EQ(count(WM_IME_ENDCOMPOSITION), 1);
    std::u16string typed;
    for (const Seen& s : desktop) {
        if (s.message == WM_CHAR) {
            typed.push_back(static_cast<char16_t>(s.wParam));
        }
    }
    EXPECT_EQ(typed, u"a!\r\U0001F600\u304B");
    const auto repeat = std::find_if(desktop.begin(), desktop.end(),
        [](const Seen& s) { return s.message == WM_KEYDOWN && s.wParam == VK_LEFT && (s.lParam & 0x40000000) != 0; });
    EXPECT_NE(repeat, desktop.end()) << "the auto-repeated key carries the previous-state bit";
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

TEST(SdlDisplay, ModifiersReleasedElsewhereAreReleasedHere)
{
    startSdl();
    Windows w;
    w.create();
    SdlUser user(nativeIdOf(w.frame));
    user.key(SDLK_LCTRL, true, KMOD_LCTRL);
    pumpUntilIdle();
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    // Ctrl went up while another program had the keyboard: the next key
    // comes without it.
    MessageRecorder recorder;
    user.key(SDLK_b, true);
    user.text("b");
    user.key(SDLK_b, false);
    pumpUntilIdle();
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    const std::vector<UINT> keys = recorder.of(w.control.m_hWnd, { WM_KEYDOWN, WM_KEYUP, WM_CHAR });
    EXPECT_EQ(keys, (std::vector<UINT> { WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP }));
}

TEST(SdlDisplay, WhatIsTypedAfterAClickGoesWhereTheClickPutsTheFocusThoughAllCameInOneTurn)
{
    startSdl();
    Windows w;
    w.create();
    TypingControl name;
    TypingControl password;
    ASSERT_TRUE(name.create(&w.frame, RECT { 300, 300, 340, 320 }, 257, controlStyle | WS_VISIBLE));
    ASSERT_TRUE(password.create(&w.frame, RECT { 300, 340, 340, 360 }, 258, controlStyle | WS_VISIBLE));
    name.SetFocus();
    pumpUntilIdle();
    SdlUser user(nativeIdOf(w.frame));
    user.key(SDLK_a, true);
    user.text("a");
    user.key(SDLK_a, false);
    user.click(SDL_BUTTON_LEFT, 310, 380); // the password box, below the title bar
    user.text("b");
    pumpUntilIdle();
    EXPECT_EQ(name.typed, u"a");
    EXPECT_EQ(password.typed, u"b");
}

TEST(SdlDisplay, AWarpMovesThePointerOnceDespiteTheDesktopsEcho)
{
    startSdl();
    Windows w;
    w.create();
    SdlUser user(nativeIdOf(w.frame));
    MessageRecorder recorder;
    ASSERT_TRUE(SetCursorPos(150, 150));
    pumpUntilIdle();
    // The desktop reports the warp as a move of its own: nothing moved.
    user.move(150, 150);
    pumpUntilIdle();
    EXPECT_EQ(recorder.of(w.control.m_hWnd, { WM_MOUSEMOVE }), (std::vector<UINT> { WM_MOUSEMOVE }));
    POINT at {};
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at.x, 150);
    EXPECT_EQ(at.y, 150);
    EXPECT_EQ(inject::getPointerWarps(), (std::vector<ScreenPoint> { ScreenPoint { 150, 150 } }));
}

TEST(SdlDisplay, TheDesktopsWindowEventsReachTheFrame)
{
    startSdl();
    Windows w;
    w.create();
    SdlUser user(nativeIdOf(w.frame));
    MessageRecorder recorder;

    // An input method composing when the focus leaves: the composition ends.
    user.window(SDL_WINDOWEVENT_FOCUS_GAINED);
    user.editing("k");
    user.window(SDL_WINDOWEVENT_FOCUS_LOST);
    pumpUntilIdle();
    EXPECT_EQ(recorder.of(w.control.m_hWnd, { WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION }),
        (std::vector<UINT> { WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION }));
    EXPECT_FALSE(getApplicationActive());
    user.window(SDL_WINDOWEVENT_FOCUS_GAINED);
    pumpUntilIdle();
    EXPECT_TRUE(getApplicationActive());

    // The focus leaving a box of the program's own, also late, once the box
    // is gone, leaves the program active.
    {
        SDL_Window* box = SDL_CreateWindow("box", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
        ASSERT_NE(box, nullptr) << SDL_GetError();
        SdlUser boxUser(SDL_GetWindowID(box));
        boxUser.window(SDL_WINDOWEVENT_FOCUS_GAINED);
        boxUser.window(SDL_WINDOWEVENT_FOCUS_LOST);
        SDL_DestroyWindow(box);
        pumpUntilIdle();
        EXPECT_TRUE(getApplicationActive());
        boxUser.window(SDL_WINDOWEVENT_FOCUS_LOST);
        pumpUntilIdle();
        EXPECT_TRUE(getApplicationActive());
    }

    // An exposed window has everything drawn again.
    recorder.clear();
    user.window(SDL_WINDOWEVENT_EXPOSED);
    pumpUntilIdle();
    EXPECT_FALSE(recorder.of(w.control.m_hWnd, { WM_ERASEBKGND }).empty());
    EXPECT_FALSE(recorder.of(w.frame.m_hWnd, { WM_ERASEBKGND }).empty());

    // The native close asks the frame to close.
    recorder.clear();
    const HWND frame = w.frame.m_hWnd;
    user.window(SDL_WINDOWEVENT_CLOSE);
    pumpUntilIdle();
    EXPECT_EQ(recorder.of(frame, { WM_CLOSE, WM_DESTROY }), (std::vector<UINT> { WM_CLOSE, WM_DESTROY }));
    EXPECT_FALSE(display::getNativeWindow(frame));
}

TEST(SdlDisplay, APostFromAnotherThreadWakesTheLoop)
{
    startSdl();
    // No window: nothing but the post can end the wait (after 3 s a desktop
    // event would, and fail the test).
    const std::uint32_t ui = win::getCurrentThreadIdentifier();
    const auto started = std::chrono::steady_clock::now();
    std::atomic<bool> received { false };
    std::thread poster([ui, &received] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostThreadMessage(ui, WM_USER + 7, 1, 2);
        for (int i = 0; i < 300 && !received; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!received) {
            SDL_Event e {};
            e.type = SDL_USEREVENT;
            SDL_PushEvent(&e);
        }
    });
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, HWND_THREAD_MESSAGES, 0, 0));
    const auto waited = std::chrono::steady_clock::now() - started;
    received = true;
    poster.join();
    EXPECT_EQ(msg.message, WM_USER + 7u);
    EXPECT_EQ(msg.lParam, 2);
    EXPECT_LT(waited, std::chrono::seconds(2));
}

TEST(SdlDisplay, AVerticalBlankWaitIsAnsweredByAPresent)
{
    startSdl();
    Windows w;
    w.create();
    display::Display* screen = display::getDisplay(0);
    ASSERT_NE(screen, nullptr);
    std::atomic<int> blanks { 0 };
    std::uint64_t last = 0;
    std::thread render([&] {
        for (int i = 0; i < 5; ++i) {
            last = screen->waitForVerticalBlank();
            ++blanks;
        }
    });
    const auto started = std::chrono::steady_clock::now();
    while (blanks < 5 && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
        pumpFor(std::chrono::milliseconds(20));
    }
    render.join();
    EXPECT_EQ(blanks, 5);
    EXPECT_GE(last, 5u);
}

TEST(SdlDisplay, OnlyNewPixelsArePresentedAndOnlyTheirArea)
{
    startSdl();
    Windows w;
    w.create();
    display::Display* screen = display::getDisplay(0);
    ASSERT_NE(screen, nullptr);
    const std::shared_ptr<display::PixelBuffer> framebuffer = screen->getFramebuffer();
    const auto fill = [&](const display::Rect& rect, std::uint32_t colour) {
        std::lock_guard lock(framebuffer->getMutex());
        ASSERT_TRUE(display::fillRect(*framebuffer, rect, colour));
    };
    const auto presents = [&] { return display::getNativeWindow(w.frame.m_hWnd).value().presents; };
    // Vertical blanks awaited by a render thread, the loop pumped meanwhile.
    const auto blanks = [&](int count) {
        std::atomic<int> done { 0 };
        std::thread render([&] {
            for (int i = 0; i < count; ++i) {
                screen->waitForVerticalBlank();
                ++done;
            }
        });
        const auto started = std::chrono::steady_clock::now();
        while (done < count && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
            pumpFor(std::chrono::milliseconds(5));
        }
        render.join();
        EXPECT_EQ(done, count);
    };
    const auto pixelAt = [&](int x, int y) {
        SDL_Renderer* renderer
            = SDL_GetRenderer(SDL_GetWindowFromID(display::getNativeWindow(w.frame.m_hWnd)->nativeId));
        Uint32 pixel = 0;
        SDL_Rect one { x, y, 1, 1 };
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0) << SDL_GetError();
        return pixel & 0xFFFFFFu;
    };

    fill(display::Rect { 300, 300, 340, 330 }, 0xFF112233u);
    blanks(2);
    const std::uint64_t settled = presents();
    EXPECT_GE(settled, 1u);
    EXPECT_EQ(pixelAt(310, 310), 0x112233u);

    // Blanks with nothing drawn, and a picture drawn again the same: no
    // present. A screen that stays the same comes to rest: its blanks
    // come at 5 a second rather than at the refresh rate (60 here).
    const auto started = std::chrono::steady_clock::now();
    blanks(40);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2200));
    fill(display::Rect { 300, 300, 340, 330 }, 0xFF112233u);
    blanks(3);
    pumpFor(std::chrono::milliseconds(250));
    EXPECT_EQ(presents(), settled);

    // New pixels: presented at the next blank, their area and only theirs
    // uploaded (a pixel changed behind the framebuffer's back elsewhere
    // stays as it was shown).
    const Uint32 shownBefore = pixelAt(400, 400);
    {
        std::lock_guard lock(framebuffer->getMutex());
        framebuffer->getRow(400)[4 * 400] ^= 0xFF;
    }
    fill(display::Rect { 300, 300, 340, 330 }, 0xFF445566u);
    blanks(2);
    EXPECT_GT(presents(), settled);
    EXPECT_EQ(pixelAt(310, 310), 0x445566u);
    EXPECT_EQ(pixelAt(400, 400), shownBefore) << "outside the damage";
}

// A box or dialog of the user-interface thread that closes leaves the
// program's windows presented again before it returns: a second box shown
// straight after, with no turn of the loop between, finds them drawn rather
// than what the desktop kept of the first.
TEST(SdlDisplay, TheWindowsUnderAClosedBoxOrDialogArePresentedBeforeItReturns)
{
    startSdl();
    Windows w;
    w.create();
    const auto presents = [&] { return display::getNativeWindow(w.frame.m_hWnd).value().presents; };
    const display::ModalWindowObserver previous
        = display::setModalWindowObserver([](std::uint32_t window) { sdltest::pushKey(window, SDLK_ESCAPE); });
    std::uint64_t before = presents();
    EXPECT_EQ(win::messageBox("The first box.", "ZENTWinVQ", win::mbOk), win::idOk);
    EXPECT_GT(presents(), before);
    before = presents();
    EXPECT_EQ(win::messageBox("The second box.", "ZENTWinVQ", win::mbOkCancel), win::idCancel);
    EXPECT_GT(presents(), before);
    before = presents();
    win::FileDialog dialog(true, "csv", "", 0, "CSV (*.csv)|*.csv||");
    EXPECT_EQ(dialog.doModal(), win::idCancel);
    EXPECT_GT(presents(), before);
    display::setModalWindowObserver(previous);
}

// A box or dialog gives the keyboard back to the program's window as it
// closes, also when neither the keyboard nor the pointer is in a window as
// it opens (a box shown straight after another one closed: Save's question
// after its file box, a refusal after the question). Without a window
// manager nobody else gives it back, and the program took no key after.
TEST(SdlDisplay, ABoxGivesTheKeyboardBackToTheProgramsWindow)
{
    startSdl();
    Windows w;
    w.create();
    const std::uint32_t frame = nativeIdOf(w.frame);
    ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr);
    ASSERT_EQ(SDL_GetMouseFocus(), nullptr);
    std::vector<std::uint32_t> given;
    const display::ModalWindowObserver previousReturn
        = display::setModalFocusReturnObserver([&](std::uint32_t window) { given.push_back(window); });
    const display::ModalWindowObserver previous
        = display::setModalWindowObserver([](std::uint32_t window) { sdltest::pushKey(window, SDLK_ESCAPE); });
    win::FileDialog dialog(false, "csv", "", 0, "CSV (*.csv)|*.csv||");
    EXPECT_EQ(dialog.doModal(), win::idCancel);
    EXPECT_EQ(win::messageBox("The second box.", "ZENTWinVQ", win::mbOkCancel), win::idCancel);
    EXPECT_EQ(given, (std::vector<std::uint32_t> { frame, frame }));
    display::setModalWindowObserver(previous);
    display::setModalFocusReturnObserver(previousReturn);
}

TEST(SdlDisplay, AMessageBoxOfAnotherThreadIsSdlsOwnBox)
{
    startSdl();
    // No desktop to show SDL's box on here: it answers as if closed without
    // a choice, never with the headless box's Yes.
    int answers[3] = {};
    std::thread other([&answers] {
        answers[0] = win::messageBox(
            "Delete the scan?", "ZENTWinVQ", win::mbYesNo | win::mbIconExclamation | win::mbTaskModal);
        answers[1] = win::messageBox("Save?", "ZENTWinVQ", win::mbYesNoCancel | win::mbTaskModal);
        answers[2] = win::messageBox("Done.", "ZENTWinVQ", win::mbOk | win::mbIconInformation);
    });
    other.join();
    EXPECT_EQ(answers[0], win::idNo);
    EXPECT_EQ(answers[1], win::idCancel);
    EXPECT_EQ(answers[2], win::idOk);
}

TEST(SdlDisplay, MessageBoxButtonsFollowTheStyle)
{
    struct Case {
        std::uint32_t flags;
        std::vector<int> answers; // the buttons, left to right
        int enterAnswer;
        int escapeAnswer; // 0: Escape does nothing
        int closedAnswer;
        std::uint32_t icon;
    };
    const Case cases[] = {
        { win::mbOk, { win::idOk }, win::idOk, win::idOk, win::idOk, 0 },
        { win::mbOk | win::mbIconExclamation, { win::idOk }, win::idOk, win::idOk, win::idOk, SDL_MESSAGEBOX_WARNING },
        { win::mbOk | win::mbIconInformation, { win::idOk }, win::idOk, win::idOk, win::idOk,
            SDL_MESSAGEBOX_INFORMATION },
        { win::mbOkCancel, { win::idOk, win::idCancel }, win::idOk, win::idCancel, win::idCancel, 0 },
        { win::mbYesNo | win::mbTaskModal, { win::idYes, win::idNo }, win::idYes, 0, win::idNo, 0 },
        { win::mbYesNoCancel | win::mbIconWarning, { win::idYes, win::idNo, win::idCancel }, win::idYes, win::idCancel,
            win::idCancel, SDL_MESSAGEBOX_WARNING },
    };
    for (const Case& c : cases) {
        const display::sdl::MessageBoxLayout layout = display::sdl::messageBoxLayout(c.flags);
        std::vector<int> answers;
        int enter = 0;
        int escape = 0;
        for (const SDL_MessageBoxButtonData& b : layout.buttons) {
            answers.push_back(b.buttonid);
            if ((b.flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) != 0) {
                enter = b.buttonid;
            }
            if ((b.flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) != 0) {
                escape = b.buttonid;
            }
        }
        EXPECT_EQ(answers, c.answers) << std::hex << c.flags;
        EXPECT_EQ(enter, c.enterAnswer) << std::hex << c.flags;
        EXPECT_EQ(escape, c.escapeAnswer) << std::hex << c.flags;
        EXPECT_EQ(layout.closedAnswer, c.closedAnswer) << std::hex << c.flags;
        EXPECT_EQ(layout.iconFlag, c.icon) << std::hex << c.flags;
    }
}

TEST(SdlDisplay, KeysBecomeVirtualKeys)
{
    struct Case {
        SDL_Keycode symbol;
        SDL_Scancode place;
        std::int32_t virtualKey;
    };
    const Case cases[] = {
        { SDLK_a, SDL_SCANCODE_A, 'A' },
        { SDLK_z, SDL_SCANCODE_Y, 'Z' }, // the layout decides: a German keyboard's Z key
        { SDLK_0, SDL_SCANCODE_0, '0' },
        { SDLK_9, SDL_SCANCODE_9, '9' },
        { SDLK_F1, SDL_SCANCODE_F1, 0x70 },
        { SDLK_F10, SDL_SCANCODE_F10, 0x79 },
        { SDLK_F12, SDL_SCANCODE_F12, 0x7B },
        { SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0x08 },
        { SDLK_TAB, SDL_SCANCODE_TAB, 0x09 },
        { SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D },
        { SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D },
        { SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B },
        { SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20 },
        { SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25 },
        { SDLK_DOWN, SDL_SCANCODE_DOWN, 0x28 },
        { SDLK_HOME, SDL_SCANCODE_HOME, 0x24 },
        { SDLK_END, SDL_SCANCODE_END, 0x23 },
        { SDLK_DELETE, SDL_SCANCODE_DELETE, 0x2E },
        { SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0x10 },
        { SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0x10 },
        { SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0x11 },
        { SDLK_LALT, SDL_SCANCODE_LALT, 0x12 },
        { SDLK_KP_7, SDL_SCANCODE_KP_7, 0x67 },
        { SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0x6B },
        { SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA },
        { SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD },
        { SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0xDE },
        { 0xDF, SDL_SCANCODE_MINUS, 0xBD }, // a layout's own symbol (sharp s): by its place
        { 0xE9, SDL_SCANCODE_2, '2' }, // e acute on the digit row
        { SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(display::sdl::virtualKeyFromSdl(c.symbol, c.place), c.virtualKey) << c.symbol;
    }
}

} // namespace
