// Input reaching windows: mouse routing and parameters, double clicks, the
// wheel, keys and their characters, focus, cursors, input-method
// composition, metrics and monitors.
#include "MfcTestWindows.h"

#include "MfcInput.h"
#include "PointerInput.h"
#include "WindowGeometry.h"

#include "WinDisplayInfo.h"
#include "WinKeyState.h"
#include "WinWaitCursor.h"

#include <thread>
#include <utility>

namespace {

using namespace mfctest;
using outside::display::MouseButton;
using outside::display::PointerShape;
using outside::display::ScreenPoint;
namespace inject = outside::display::headless;

// A control that shows its own cursor and records what the input method
// tells it while a composition message is handled.
class InputControl : public TestControl {
public:
    std::optional<HCURSOR> cursor; // answers the set-cursor itself when set
    // Both lists grow by one for each WM_IME_COMPOSITION, so entries with the same index belong to
    // the same message.
    std::vector<std::u16string> compositionTexts;
    std::vector<std::u16string> resultTexts;

protected:
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override
    {
        // Answering TRUE without calling the base keeps the default handling from choosing a
        // cursor of its own. An optional that holds a null cursor still counts as set, and hides
        // the pointer.
        if (cursor) {
            SetCursor(*cursor);
            return TRUE;
        }
        return CWnd::OnSetCursor(wnd, hitTest, message);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Places the composition window while the start is handled. The answer 1 is returned
        // without calling the base, so the default handling does not see this message.
        if (message == WM_IME_STARTCOMPOSITION) {
            HIMC context = ImmGetContext(m_hWnd);
            COMPOSITIONFORM form;
            form.dwStyle = CFS_POINT;
            form.ptCurrentPos = POINT { 40, 10 };
            form.rcArea = RECT { 10, 10, 100, 100 };
            ImmSetCompositionWindow(context, &form);
            ImmReleaseContext(m_hWnd, context);
            return 1;
        }
        // Unlike the start, this message is still passed to the base after its strings are noted.
        // The strings are read here because they belong to the message being handled.
        if (message == WM_IME_COMPOSITION) {
            HIMC context = ImmGetContext(m_hWnd);
            compositionTexts.push_back(ImmGetCompositionString(context, GCS_COMPSTR));
            resultTexts.push_back(ImmGetCompositionString(context, GCS_RESULTSTR));
            ImmReleaseContext(m_hWnd, context);
        }
        return TestControl::WindowProc(message, wParam, lParam);
    }
};

// The frame's client area starts at screen y 28 (its 20-pixel title bar,
// then the frame's own 8 pixels); the control lies at (100, 100) to
// (200, 150) inside it, so at (100, 128) on the screen.
class InputTest : public MfcFramedTest<InputControl> {
protected:
    void SetUp() override
    {
        MfcFramedTest::SetUp();
        frame.ShowWindow(SW_SHOW);
        control.ShowWindow(SW_SHOW);
        control.MoveWindow(100, 100, 100, 50);
        // Handles what showing and moving the windows has queued before the recorder exists, so a
        // test starts with an empty record.
        pumpUntilIdle();
        recorder = std::make_unique<MessageRecorder>();
    }
    void TearDown() override
    {
        // The recorder goes first, while the windows it listened to still exist; the base class
        // then takes the fixture down.
        recorder.reset();
        MfcFramedTest::TearDown();
    }

    // Keeps the whole record of each matching message, in order of arrival, for tests that look at
    // wParam and lParam. Where the message numbers alone matter, the tests use the recorder's own
    // filter.
    std::vector<Received> received(HWND window, const std::vector<UINT>& only)
    {
        std::vector<Received> picked;
        for (const Received& r : recorder->all()) {
            if (r.window == window && std::find(only.begin(), only.end(), r.message) != only.end()) {
                picked.push_back(r);
            }
        }
        return picked;
    }

    std::unique_ptr<MessageRecorder> recorder;
};

// These four add nothing to the fixture; they sort the tests into suites by subject.
class MfcInput : public InputTest { };
class MfcFocus : public InputTest { };
class MfcCursor : public InputTest { };
class MfcComposition : public InputTest { };

// Used as a filter, so the order in these lists does not matter. A test that compares against a
// whole list also proves that no other message of the kind arrived.
const std::vector<UINT> buttonMessages = { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP,
    WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK };
const std::vector<UINT> keyMessages = { WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR };

TEST_F(MfcInput, TheDeepestVisibleWindowGetsTheMouseInClientCoordinatesWithTheHeldButtonsAndKeys)
{
    // The control's client area starts at 100, 128 on the screen, so the point 150, 148 is 50, 20
    // inside it.
    inject::injectMove({ 150, 148 });
    inject::injectKeyDown(VK_SHIFT);
    inject::injectButton(MouseButton::left, true);
    pumpUntilIdle();
    const auto got = received(control.m_hWnd, { WM_MOUSEMOVE, WM_LBUTTONDOWN });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, UINT { WM_MOUSEMOVE });
    // Shift and the button went down after the move but before anything was pumped. The 0 shows
    // that the move carries the state of the moment it was injected, not of the moment it is
    // handled.
    EXPECT_EQ(got[0].wParam, 0u);
    EXPECT_EQ(got[0].lParam, MAKELPARAM(50, 20));
    EXPECT_EQ(got[1].message, UINT { WM_LBUTTONDOWN });
    EXPECT_EQ(got[1].wParam, WPARAM { MK_LBUTTON | MK_SHIFT });
    // Released before the second half, so that nothing held carries over into the next move or the
    // next test.
    inject::injectButton(MouseButton::left, false);
    inject::injectKeyUp(VK_SHIFT);

    // Hidden, the control no longer takes the mouse: the window behind it does.
    control.ShowWindow(SW_HIDE);
    // Also drops what hiding the control has just sent.
    recorder->clear();
    inject::injectMove({ 151, 148 });
    pumpUntilIdle();
    EXPECT_TRUE(received(control.m_hWnd, { WM_MOUSEMOVE }).empty());
    EXPECT_EQ(WindowFromPoint(POINT { 151, 148 }), frame.m_hWndMDIClient);
}

TEST_F(MfcInput, TheButtonsStateFollowsThePointerOutsideEveryWindow)
{
    inject::injectMove({ 150, 148 });
    inject::injectButton(MouseButton::left, true);
    // Checked before any pumping: the state changes with the injection, not when the window
    // handles the message. A negative value means the key's high bit is set, that is, it is down.
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
    inject::injectMove({ 2000, 2000 }); // off every window
    inject::injectButton(MouseButton::left, false);
    EXPECT_EQ(GetKeyState(VK_LBUTTON), 0);
    EXPECT_EQ(WindowFromPoint(POINT { 2000, 2000 }), nullptr);
    pumpUntilIdle();
    // The release happened off every window and nothing held the capture, so the control hears of
    // the press alone.
    EXPECT_EQ(recorder->of(control.m_hWnd, buttonMessages), std::vector<UINT> { WM_LBUTTONDOWN });
}

TEST_F(MfcInput, TheCaptureWindowGetsTheMouseEverywhereWithSignedCoordinates)
{
    // SetCapture returns the previous holder, and there was none.
    EXPECT_EQ(control.SetCapture(), nullptr);
    EXPECT_EQ(GetCapture(), control.m_hWnd);
    inject::injectMove({ 10, 40 }); // left of and above the control
    pumpUntilIdle();
    auto got = received(control.m_hWnd, { WM_MOUSEMOVE });
    ASSERT_EQ(got.size(), 1u);
    // 10 - 100 and 40 - 128. The words of lParam have to be read as signed; taken as unsigned, the
    // -90 would be 65446.
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), -90);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), -88);
    EXPECT_TRUE(received(control.m_hWnd, { WM_SETCURSOR }).empty()) << "no cursor is asked for under capture";

    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // Already recorded without pumping, because releasing the capture sends the message directly.
    EXPECT_EQ(recorder->of(control.m_hWnd, { WM_CAPTURECHANGED }), std::vector<UINT> { WM_CAPTURECHANGED });
    recorder->clear();
    inject::injectMove({ 11, 40 });
    pumpUntilIdle();
    EXPECT_TRUE(received(control.m_hWnd, { WM_MOUSEMOVE }).empty());
}

TEST_F(MfcInput, ATrackedWindowHearsOnceThatThePointerLeftItBeforeTheWindowItWentTo)
{
    inject::injectMove({ 150, 148 });
    pumpUntilIdle();
    TRACKMOUSEEVENT track;
    // The request is good for one leaving only, which the second half of this test relies on.
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = control.m_hWnd;
    ASSERT_TRUE(TrackMouseEvent(&track));
    inject::injectMove({ 151, 148 }); // still over it
    pumpUntilIdle();
    EXPECT_TRUE(received(control.m_hWnd, { WM_MOUSELEAVE }).empty());

    recorder->clear();
    // Two moves, so that a second WM_MOUSELEAVE would show. The expected three messages are one
    // leave and two moves over the window behind.
    inject::injectMove({ 50, 148 }); // onto the window behind it
    inject::injectMove({ 51, 148 });
    pumpUntilIdle();
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : recorder->all()) {
        if (r.message == WM_MOUSELEAVE || r.message == WM_MOUSEMOVE) {
            order.emplace_back(r.window, r.message);
        }
    }
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], std::make_pair(control.m_hWnd, UINT { WM_MOUSELEAVE }));
    EXPECT_EQ(order[1], std::make_pair(frame.m_hWndMDIClient, UINT { WM_MOUSEMOVE }));

    // Asked again, off every window, the pointer leaves it too; untracked,
    // nothing is said; a wrong record size is refused.
    inject::injectMove({ 150, 148 });
    pumpUntilIdle();
    ASSERT_TRUE(TrackMouseEvent(&track));
    recorder->clear();
    // Three moves from one request: off every window, back onto the control, and off it again. The
    // first uses the request up, so the second leaving goes unannounced.
    inject::injectMove({ 2000, 2000 });
    inject::injectMove({ 150, 148 });
    inject::injectMove({ 50, 148 });
    pumpUntilIdle();
    EXPECT_EQ(recorder->of(control.m_hWnd, { WM_MOUSELEAVE }), std::vector<UINT> { WM_MOUSELEAVE });
    // The earlier calls succeeded without setting the size, so the structure fills it in by itself
    // and it has to be spoilt on purpose here.
    track.cbSize = 0;
    EXPECT_FALSE(TrackMouseEvent(&track));
}

TEST_F(MfcInput, ADoubleClickIsDownUpDoubleClickUpForEveryButtonAndOnlyCloseTogether)
{
    const struct {
        MouseButton button;
        UINT down;
    } buttons[] = { { MouseButton::left, WM_LBUTTONDOWN }, { MouseButton::right, WM_RBUTTONDOWN },
        { MouseButton::middle, WM_MBUTTONDOWN } };
    inject::injectMove({ 150, 148 });
    // The messages of one button are numbered in a row: down, up, double click. So down + 1 is the
    // release and down + 2 the double click for whichever button is tested.
    for (const auto& b : buttons) {
        recorder->clear();
        inject::injectClick(b.button, 3);
        pumpUntilIdle();
        EXPECT_EQ(recorder->of(control.m_hWnd, buttonMessages),
            (std::vector<UINT> { b.down, b.down + 1, b.down + 2, b.down + 1, b.down, b.down + 1 }))
            << "a third click starts again";
    }
    // Moved further than the double-click rectangle between the clicks.
    recorder->clear();
    inject::injectClick(MouseButton::left);
    // Three pixels to the side. The rectangle is 4 pixels wide around the first click, so it
    // reaches 2 pixels each way and the second click falls outside.
    inject::injectMove({ 153, 148 });
    inject::injectClick(MouseButton::left);
    pumpUntilIdle();
    EXPECT_EQ(recorder->of(control.m_hWnd, buttonMessages),
        (std::vector<UINT> { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP }));
}

TEST_F(MfcInput, TheSecondClickOfADoubleClickMustComeWithinHalfASecond)
{
    inject::injectMove({ 150, 148 });
    inject::injectClick(MouseButton::left);
    // sleep_for waits at least as long as asked, so a slow machine can only make the gap longer
    // and the test cannot fail through timing.
    std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 50));
    inject::injectClick(MouseButton::left);
    pumpUntilIdle();
    EXPECT_EQ(recorder->of(control.m_hWnd, buttonMessages),
        (std::vector<UINT> { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP }));
}

TEST_F(MfcInput, AWheelNotchGives120WithScreenCoordinates)
{
    inject::injectMove({ 150, 148 });
    inject::injectWheel(1);
    // Two notches in one injection arrive as one message with twice the distance, not as two
    // messages.
    inject::injectWheel(-2);
    pumpUntilIdle();
    const auto got = received(control.m_hWnd, { WM_MOUSEWHEEL });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(static_cast<short>(HIWORD(got[0].wParam)), 120);
    // Screen coordinates, unlike the other mouse messages in the client area; those would give 50,
    // 20 for this point.
    EXPECT_EQ(got[0].lParam, MAKELPARAM(150, 148));
    EXPECT_EQ(static_cast<short>(HIWORD(got[1].wParam)), -240);
}

TEST_F(MfcInput, ATitleBarGetsNonClientMessagesInScreenCoordinates)
{
    CFrameWnd titled;
    // The window starts at y 200 and its title bar takes 20 pixels, so the client area begins at
    // 300, 220. This plain frame has no further 8 pixels such as the fixture's frame has.
    ASSERT_TRUE(titled.Create(nullptr, u"titled", WS_CAPTION | WS_VISIBLE, RECT { 300, 200, 500, 400 }));
    pumpUntilIdle();
    recorder->clear();
    inject::injectMove({ 350, 210 }); // in the 20-pixel title bar
    inject::injectMove({ 350, 230 }); // in the client area
    pumpUntilIdle();
    const auto got = received(titled.m_hWnd, { WM_NCMOUSEMOVE, WM_MOUSEMOVE, WM_SETCURSOR });
    // Two messages for each of the two moves: the question for the cursor comes first, then the
    // move itself.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].message, UINT { WM_SETCURSOR });
    // The low word tells which part of the window was hit, the high word which mouse message
    // caused the question. That one stays WM_MOUSEMOVE even over the title bar.
    EXPECT_EQ(got[0].lParam, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
    EXPECT_EQ(got[1].message, UINT { WM_NCMOUSEMOVE });
    EXPECT_EQ(got[1].wParam, WPARAM { HTCAPTION });
    EXPECT_EQ(got[1].lParam, MAKELPARAM(350, 210));
    EXPECT_EQ(got[2].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(got[3].message, UINT { WM_MOUSEMOVE });
    // 350 - 300 and 230 - 220: client coordinates again, while the title bar's message above kept
    // the screen point.
    EXPECT_EQ(got[3].lParam, MAKELPARAM(50, 10));
}

TEST_F(MfcInput, SetCursorPosMovesThePointerAndTheWindowsSeeTheMove)
{
    EXPECT_TRUE(SetCursorPos(150, 148));
    POINT at;
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at, (POINT { 150, 148 }));
    // The pointer of the platform was really moved, and exactly once.
    EXPECT_EQ(inject::getPointerWarps(), (std::vector<ScreenPoint> { ScreenPoint { 150, 148 } }));
    pumpUntilIdle();
    const auto got = received(control.m_hWnd, { WM_MOUSEMOVE });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].lParam, MAKELPARAM(50, 20));

    POINT origin { 0, 0 };
    ASSERT_TRUE(ClientToScreen(control.m_hWnd, &origin));
    EXPECT_EQ(origin, (POINT { 100, 128 }));
}

TEST_F(MfcInput, AHeldKeyRepeatsWithThePreviousStateBitEachFollowedByItsCharacter)
{
    control.SetFocus();
    recorder->clear();
    // Three downs without a release between them, as a held key gives. Each is followed by its
    // character and one release ends the run: 3 * 2 + 1 = 7 messages.
    inject::injectKeyDown('A', 3);
    inject::injectKeyUp('A');
    pumpUntilIdle();
    const auto got = received(control.m_hWnd, keyMessages);
    ASSERT_EQ(got.size(), 7u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[2 * i].message, UINT { WM_KEYDOWN });
        EXPECT_EQ(got[2 * i].wParam, WPARAM { 'A' });
        EXPECT_EQ(LOWORD(got[2 * i].lParam), 1u) << "repeat count";
        // The bit says that the key was down before this message, so the first press lacks it and
        // the two repeats have it.
        EXPECT_EQ(HIWORD(got[2 * i].lParam) & KF_REPEAT, i == 0 ? 0u : KF_REPEAT);
        EXPECT_EQ(got[2 * i + 1].message, UINT { WM_CHAR });
        EXPECT_EQ(got[2 * i + 1].wParam, WPARAM { 'a' });
    }
    EXPECT_EQ(got[6].message, UINT { WM_KEYUP });
    // The release carries both bits, since the key was down before it. The comparison takes in the
    // whole high word, so no other bit may be set.
    EXPECT_EQ(HIWORD(got[6].lParam), KF_REPEAT | KF_UP);
}

TEST_F(MfcInput, KeysTypeTheCharactersOfAUsLayoutControlCharactersIncluded)
{
    const struct {
        std::vector<UINT> held;
        UINT key;
        // Empty for a key that types nothing; the test then expects no WM_CHAR at all.
        std::optional<UINT> typed;
    } cases[] = {
        { {}, VK_BACK, 8 },
        { {}, VK_TAB, 9 },
        { {}, VK_RETURN, 13 },
        { {}, VK_ESCAPE, 27 },
        { {}, VK_SPACE, ' ' },
        { {}, '7', '7' },
        { { VK_SHIFT }, '1', '!' },
        { { VK_SHIFT }, 'Q', 'Q' },
        { { VK_CONTROL }, 'C', 3 },
        { {}, 0x65, '5' }, // keypad
        { { VK_SHIFT }, 0xBF, '?' },
        { {}, VK_LEFT, std::nullopt },
        { {}, VK_DELETE, std::nullopt },
        { {}, VK_F1, std::nullopt },
    };
    control.SetFocus();
    for (const auto& c : cases) {
        for (UINT h : c.held) {
            inject::injectKeyDown(static_cast<std::int32_t>(h));
        }
        recorder->clear();
        inject::injectKey(static_cast<std::int32_t>(c.key));
        pumpUntilIdle();
        // Let go before the next case, which would otherwise type with Shift or Ctrl still down.
        for (UINT h : c.held) {
            inject::injectKeyUp(static_cast<std::int32_t>(h));
        }
        pumpUntilIdle();
        // The held keys send key messages of their own, so the test looks at the characters alone.
        const auto chars = received(control.m_hWnd, { WM_CHAR });
        if (c.typed) {
            ASSERT_EQ(chars.size(), 1u) << c.key;
            EXPECT_EQ(chars[0].wParam, WPARAM { *c.typed }) << c.key;
        } else {
            EXPECT_TRUE(chars.empty()) << c.key;
        }
    }
}

TEST_F(MfcInput, AltGivesTheSystemKeysButF10IsAnOrdinaryKey)
{
    control.SetFocus();
    recorder->clear();
    inject::injectKeyDown(VK_MENU);
    inject::injectKey('F');
    inject::injectKeyUp(VK_MENU);
    pumpUntilIdle();
    // Alt down, F down with its character, F up, Alt up. The release of F is still a system key
    // because Alt goes up after it.
    EXPECT_EQ(recorder->of(control.m_hWnd, keyMessages),
        (std::vector<UINT> { WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP }));
    // Index 1 is the press of F; index 0 is that of Alt itself.
    EXPECT_NE(HIWORD(received(control.m_hWnd, { WM_SYSKEYDOWN })[1].lParam) & KF_ALTDOWN, 0u);

    for (UINT key = VK_F1; key <= VK_F12; ++key) {
        recorder->clear();
        inject::injectKey(static_cast<std::int32_t>(key));
        pumpUntilIdle();
        // Comparing with the full key list also shows that the function keys type no character.
        // F10 is in the loop because Windows itself sends it as a system key.
        EXPECT_EQ(recorder->of(control.m_hWnd, keyMessages), (std::vector<UINT> { WM_KEYDOWN, WM_KEYUP })) << key;
    }
}

TEST_F(MfcInput, VkKeyScanAnswersForAUsLayout)
{
    // The low byte is the key and the high byte what must be held with it: 1 for Shift, 2 for
    // Ctrl. So 'A' is 0x41 with Shift, 0x141, and character 3 is the C key with Ctrl, 0x243. A
    // character that the layout cannot type gives -1.
    const std::pair<char16_t, std::int16_t> cases[] = {
        { u'A', 0x141 },
        { u'a', 0x41 },
        { u'1', 0x31 },
        { u'!', 0x131 },
        { u'*', 0x138 }, // on the main keys before the keypad
        { u'?', 0x1BF },
        { 8, 0x08 },
        { 13, 0x0D },
        { 27, 0x1B },
        { 3, 0x243 }, // Ctrl and C
        { u'\u00E9', -1 },
        { 0, -1 },
    };
    for (const auto& [c, expected] : cases) {
        EXPECT_EQ(VkKeyScan(c), expected) << static_cast<int>(c);
    }
}

TEST_F(MfcInput, AKeyHeldThroughInjectionIsThePlatformsKeyState)
{
    inject::injectKeyDown(VK_CONTROL);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    // The same key asked for through the other interface, to show that both read one state.
    EXPECT_NE(outside::win::getAsyncKeyState(outside::win::vkControl) & outside::win::keyDownBit, 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    inject::injectKeyUp(VK_CONTROL);
    EXPECT_EQ(outside::win::getKeyState(outside::win::vkControl), 0);
    // Takes the two queued key messages out, so that they are not left for whatever runs next.
    pumpUntilIdle();
}

TEST_F(MfcInput, TypedTextArrivesAsUtf16CharactersAtTheFocusWindow)
{
    control.SetFocus();
    recorder->clear();
    inject::injectText("\xC3\xA9\xF0\x9F\x98\x80");
    pumpUntilIdle();
    const auto got = received(control.m_hWnd, { WM_CHAR });
    // The two-byte UTF-8 sequence becomes one UTF-16 unit and the four-byte sequence a surrogate
    // pair, each half in a WM_CHAR of its own.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].wParam, 0xE9u);
    EXPECT_EQ(got[1].wParam, 0xD83Du);
    EXPECT_EQ(got[2].wParam, 0xDE00u);
}

TEST_F(MfcInput, SystemMetricsComeFromTheDisplayDescriptionAndFollowIt)
{
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER), 20);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);

    outside::win::DisplayDescription changed;
    changed.monitors = { outside::win::MonitorDescription { 800, 600, 211, 158 },
        outside::win::MonitorDescription { 1280, 1024, 338, 270 } };
    changed.taskBarHeight = 30;
    outside::win::setDisplayDescription(changed);
    // 23 instead of 20: the new description leaves the caption height at its default, which
    // differs from what the fixture uses.
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER), 23);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    // The monitors lie side by side from left to right, so the widths add up: 800 + 1280.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2080);

    // The monitor nearest a point, with its work area.
    MONITORINFO info;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT { 900, 100 }, MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(info.rcMonitor, (RECT { 800, 0, 2080, 1024 }));
    // The second monitor loses nothing to the task bar, which lies on the first one only.
    EXPECT_EQ(info.rcWork, info.rcMonitor);
    // On neither monitor. The first is 50 pixels away sideways and about 100 downwards, the second
    // 850 sideways, so the first is nearest.
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT { -50, 700 }, MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(info.rcMonitor, (RECT { 0, 0, 800, 600 }));
    // 600 - 30, the task bar at the bottom.
    EXPECT_EQ(info.rcWork, (RECT { 0, 0, 800, 570 })) << "without the task bar";
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_EQ(MonitorFromPoint(POINT { -50, 700 }, MONITOR_DEFAULTTONULL), nullptr);
}

TEST_F(MfcInput, TheDisplayLayerLearnsWhereClientAreasLieOnWhichScreen)
{
    using outside::display::getWindowPlacement;
    using outside::display::Rect;
    const auto placed = getWindowPlacement(control.m_hWnd);
    ASSERT_TRUE(placed.has_value());
    // The client area is relative to its own display. The control's top is 28 + 100 = 128 and its
    // bottom 128 + 50 = 178.
    EXPECT_EQ(placed->display, 0u);
    EXPECT_EQ(placed->client.left, 100);
    EXPECT_EQ(placed->client.top, 128);
    EXPECT_EQ(placed->client.right, 200);
    EXPECT_EQ(placed->client.bottom, 178);
    frame.MoveWindow(0, 100, 1024, 668); // what is inside the frame moves with it
    // The control was not moved itself. Moving the frame down by 100 has to publish the places of
    // the windows inside it as well: 128 + 100.
    EXPECT_EQ(getWindowPlacement(control.m_hWnd)->client.top, 228);

    outside::win::DisplayDescription two;
    two.monitors = { outside::win::MonitorDescription { 1024, 768, 271, 203 },
        outside::win::MonitorDescription { 1280, 1024, 338, 270 } };
    // Keeps the title bar at 20 pixels, on which the top of 70 below rests.
    two.captionHeight = 19;
    outside::win::setDisplayDescription(two);
    CFrameWnd second;
    // The second screen starts at x 1024, so 1124 is 100 pixels into it. The client area starts
    // below the title bar at 50 + 20 = 70.
    ASSERT_TRUE(second.Create(nullptr, u"second", WS_CAPTION, RECT { 1124, 50, 1424, 350 }));
    auto onSecond = getWindowPlacement(second.m_hWnd);
    ASSERT_TRUE(onSecond.has_value());
    EXPECT_EQ(onSecond->display, 1u);
    EXPECT_EQ(onSecond->client.left, 100);
    EXPECT_EQ(onSecond->client.top, 70);
    // Moved back onto the first screen.
    second.MoveWindow(10, 50, 300, 300);
    onSecond = getWindowPlacement(second.m_hWnd);
    ASSERT_TRUE(onSecond.has_value());
    EXPECT_EQ(onSecond->display, 0u);
    EXPECT_EQ(onSecond->client.left, 10);

    // Kept because destroying the window clears the member, and the placement has to be asked for
    // by the old handle.
    const HWND gone = second.m_hWnd;
    second.DestroyWindow();
    EXPECT_FALSE(getWindowPlacement(gone).has_value());
    pumpUntilIdle();
}

TEST_F(MfcFocus, SetFocusSendsKillFocusToTheOldWindowThenSetFocusToTheNew)
{
    InputControl other;
    ASSERT_TRUE(other.create(&frame, RECT { 300, 300, 320, 320 }, 257, controlStyle | WS_VISIBLE));
    control.SetFocus();
    recorder->clear();
    EXPECT_EQ(other.SetFocus(), &control);
    EXPECT_EQ(GetFocus(), other.m_hWnd);
    // Read without pumping: the focus messages are sent during SetFocus, not queued.
    const auto got = recorder->all();
    std::vector<Received> focus;
    std::copy_if(got.begin(), got.end(), std::back_inserter(focus),
        [](const Received& r) { return r.message == WM_KILLFOCUS || r.message == WM_SETFOCUS; });
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0].window, control.m_hWnd);
    EXPECT_EQ(focus[0].message, UINT { WM_KILLFOCUS });
    // Each message names the other window: the old one learns who takes the focus, the new one who
    // had it.
    EXPECT_EQ(focus[0].wParam, reinterpret_cast<WPARAM>(other.m_hWnd));
    EXPECT_EQ(focus[1].window, other.m_hWnd);
    EXPECT_EQ(focus[1].message, UINT { WM_SETFOCUS });
    EXPECT_EQ(focus[1].wParam, reinterpret_cast<WPARAM>(control.m_hWnd));

    // Keys go to the focus window; when it has gone, to the active frame.
    other.DestroyWindow();
    // Destroying the focus window leaves the focus empty instead of passing it to another window,
    // yet the keys below still find the frame.
    EXPECT_EQ(GetFocus(), nullptr);
    recorder->clear();
    inject::injectKey('B');
    pumpUntilIdle();
    EXPECT_EQ(recorder->of(frame.m_hWnd, keyMessages), (std::vector<UINT> { WM_KEYDOWN, WM_CHAR, WM_KEYUP }));
}

TEST_F(MfcFocus, WhatIsTypedAfterAClickGoesWhereTheClickPutsTheFocusThoughTheProgramTookNeitherYet)
{
    TypingControl name;
    TypingControl password;
    ASSERT_TRUE(name.create(&frame, RECT { 300, 300, 340, 320 }, 257, controlStyle | WS_VISIBLE));
    ASSERT_TRUE(password.create(&frame, RECT { 300, 340, 340, 360 }, 258, controlStyle | WS_VISIBLE));
    name.SetFocus();
    // The typing outruns the program: everything is queued before it takes any.
    inject::injectKey('A');
    inject::injectText("b");
    // The box is at y 340 in the frame's client area, which starts at screen y 28, so on the
    // screen it covers 368 to 388 and the point lies inside.
    inject::injectMove({ 310, 375 }); // over the password box
    inject::injectClick(MouseButton::left);
    inject::injectKey('C');
    inject::injectText("d");
    pumpUntilIdle();
    // Nothing was pumped between the injections, so the first keys must not follow the focus to
    // the second box, although it has moved by the time the run is over.
    EXPECT_EQ(name.typed, u"ab");
    EXPECT_EQ(password.typed, u"cd");
    EXPECT_EQ(GetFocus(), password.m_hWnd);
}

TEST_F(MfcFocus, AnActivatedFrameTakesTheFocusAndTheNativeFocusDrivesTheApplicationsActivation)
{
    TestFrame second;
    ASSERT_TRUE(second.create(RECT { 100, 100, 400, 400 }));
    second.ShowWindow(SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), second.m_hWnd);
    EXPECT_EQ(GetFocus(), second.m_hWnd);

    // The platform takes the focus from the whole program; the checks follow without pumping, so
    // the change takes effect at once.
    inject::injectFocus(false);
    EXPECT_FALSE(getApplicationActive());
    EXPECT_EQ(second.deactivations, 1);
    inject::injectFocus(true);
    EXPECT_TRUE(getApplicationActive());
    // Still 1 although the frame became active when it was shown: the counter follows the
    // application's activation, not that of the window.
    EXPECT_EQ(second.activations, 1);
    EXPECT_EQ(GetFocus(), second.m_hWnd);
}

TEST_F(MfcCursor, SystemCursorsShowTheirShapesAndANullCursorHidesUntilRestored)
{
    const std::pair<std::uintptr_t, PointerShape> kinds[]
        = { { IDC_ARROW, PointerShape::arrow }, { IDC_IBEAM, PointerShape::iBeam }, { IDC_WAIT, PointerShape::wait },
              { IDC_CROSS, PointerShape::cross }, { IDC_UPARROW, PointerShape::upArrow },
              { IDC_SIZENWSE, PointerShape::sizeNwse }, { IDC_SIZENESW, PointerShape::sizeNesw },
              { IDC_SIZEWE, PointerShape::sizeWe }, { IDC_SIZENS, PointerShape::sizeNs },
              { IDC_SIZEALL, PointerShape::sizeAll }, { IDC_HAND, PointerShape::hand } };
    for (const auto& [id, shape] : kinds) {
        ASSERT_NE(LoadCursor(nullptr, id), nullptr) << id;
        SetCursor(LoadCursor(nullptr, id));
        EXPECT_EQ(outside::display::getPointerShape(), shape) << id;
    }
    // An identifier that names no system cursor gives null, not a fallback arrow.
    EXPECT_EQ(LoadCursor(nullptr, 1), nullptr);

    const HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    SetCursor(cross);
    const HCURSOR saved = SetCursor(nullptr);
    EXPECT_EQ(saved, cross);
    EXPECT_EQ(outside::display::getPointerShape(), std::nullopt);
    // SetCursor returns the cursor it replaces, and that was the null one, so null is no sign of
    // failure here.
    EXPECT_EQ(SetCursor(saved), nullptr);
    const auto history = inject::getPointerShapeHistory();
    // Guards the index below, which would wrap round with fewer than two entries. The last two
    // must be the hiding and then the restored cross.
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2], std::nullopt);
    EXPECT_EQ(history.back(), PointerShape::cross);
}

TEST_F(MfcCursor, EveryMoveAsksTheWindowUnderThePointerForItsCursor)
{
    control.cursor = LoadCursor(nullptr, IDC_IBEAM);
    inject::injectMove({ 150, 148 });
    inject::injectMove({ 151, 148 });
    pumpUntilIdle();
    const auto asked = received(control.m_hWnd, { WM_SETCURSOR });
    // One question for each move, even though both points lie in the same window and the shape
    // does not change.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].wParam, reinterpret_cast<WPARAM>(control.m_hWnd));
    EXPECT_EQ(asked[0].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(outside::display::getPointerShape(), PointerShape::iBeam);

    // The window behind has no cursor of its own to offer, so the default handling brings the
    // arrow back.
    inject::injectMove({ 500, 500 }); // off the control: the class cursor
    pumpUntilIdle();
    EXPECT_EQ(outside::display::getPointerShape(), PointerShape::arrow);
}

TEST_F(MfcCursor, AnOpenWaitCursorOverridesTheWindowsCursor)
{
    control.cursor = LoadCursor(nullptr, IDC_IBEAM);
    outside::win::beginWaitCursor();
    inject::injectMove({ 150, 148 });
    pumpUntilIdle();
    EXPECT_EQ(outside::display::getPointerShape(), PointerShape::wait);
    // The window is not even asked while the wait cursor is open, so its handler cannot replace
    // the shape.
    EXPECT_TRUE(received(control.m_hWnd, { WM_SETCURSOR }).empty());
    outside::win::endWaitCursor();
    // Once the wait cursor is closed, the next move asks the window again and its own shape
    // returns.
    inject::injectMove({ 151, 148 });
    pumpUntilIdle();
    EXPECT_EQ(outside::display::getPointerShape(), PointerShape::iBeam);
}

TEST_F(MfcComposition, ACompositionArrivesAsStartChangesResultCharactersAndEnd)
{
    control.SetFocus();
    recorder->clear();
    // The result is written as two literals because a hex escape takes in as many hex digits as
    // follow: an 'a' directly after \x8B would become part of it.
    inject::injectComposition({ "k" },
        "\xE3\x81\x8B"
        "a");
    pumpUntilIdle();
    const auto got
        = received(control.m_hWnd, { WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_CHAR });
    // Start, one change for "k", one for the result, two characters, end.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].message, UINT { WM_IME_STARTCOMPOSITION });
    EXPECT_EQ(got[1].message, UINT { WM_IME_COMPOSITION });
    EXPECT_EQ(got[1].lParam & GCS_RESULTSTR, 0);
    EXPECT_EQ(got[2].message, UINT { WM_IME_COMPOSITION });
    EXPECT_EQ(got[2].lParam & GCS_RESULTSTR, GCS_RESULTSTR);
    EXPECT_EQ(got[3].message, UINT { WM_CHAR });
    EXPECT_EQ(got[3].wParam, 0x304Bu);
    EXPECT_EQ(got[4].wParam, WPARAM { 'a' });
    EXPECT_EQ(got[5].message, UINT { WM_IME_ENDCOMPOSITION });

    // The first message has a composition text and no result, the second the reverse: by the time
    // the result is there, the text being composed is empty.
    EXPECT_EQ(control.compositionTexts, (std::vector<std::u16string> { u"k", u"" }));
    EXPECT_EQ(control.resultTexts, (std::vector<std::u16string> { u"", u"\u304Ba" }));
    // Set while the start was handled, and still to be read after the composition has ended.
    const std::optional<COMPOSITIONFORM> form = getCompositionWindow(control.m_hWnd);
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->dwStyle, CFS_POINT);
    EXPECT_EQ(form->ptCurrentPos, (POINT { 40, 10 }));
    EXPECT_EQ(form->rcArea, (RECT { 10, 10, 100, 100 }));
}

TEST_F(MfcComposition, ACompositionWithoutAResultStillEndsAndTypesNothing)
{
    control.SetFocus();
    recorder->clear();
    inject::injectComposition({ "k", "ka" }, "");
    pumpUntilIdle();
    // Two changes for the two steps and a third that closes them without a result. The filter
    // includes WM_CHAR, so the list also proves that nothing was typed.
    EXPECT_EQ(
        recorder->of(control.m_hWnd, { WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_CHAR }),
        (std::vector<UINT> { WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
            WM_IME_ENDCOMPOSITION }));
}

// Takes the focus away from the control when a composition starts in it.
class FocusThief : public InputControl {
public:
    CWnd* thief = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_IME_STARTCOMPOSITION && thief != nullptr) {
            // Cleared before SetFocus runs, so the focus is taken once only and a later
            // composition, or a message sent during the call, finds nothing left to do.
            std::exchange(thief, nullptr)->SetFocus();
            return 1;
        }
        return InputControl::WindowProc(message, wParam, lParam);
    }
};

TEST_F(MfcComposition, MovingTheFocusEndsACompositionInItsWindowAndDropsTheRest)
{
    FocusThief stolen;
    ASSERT_TRUE(stolen.create(&frame, RECT { 300, 300, 320, 320 }, 257, controlStyle | WS_VISIBLE));
    stolen.thief = &control;
    stolen.SetFocus();
    recorder->clear();
    inject::injectComposition({ "k" }, "x");
    pumpUntilIdle();
    const std::vector<UINT> composition
        = { WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_CHAR };
    // The end comes right after the start: the step "k" and the result "x" are dropped, and the
    // next check shows that the control that took the focus does not get them either.
    EXPECT_EQ(recorder->of(stolen.m_hWnd, composition),
        (std::vector<UINT> { WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION }));
    EXPECT_TRUE(recorder->of(control.m_hWnd, composition).empty());

    // A later composition is whole again.
    recorder->clear();
    // No steps, only a result, so a single WM_IME_COMPOSITION is expected. It goes to the control,
    // which has held the focus since it was taken above.
    inject::injectComposition({}, "y");
    pumpUntilIdle();
    EXPECT_EQ(recorder->of(control.m_hWnd, composition),
        (std::vector<UINT> { WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_CHAR, WM_IME_ENDCOMPOSITION }));
}

} // namespace
