// The control window pattern on the button's window: the portable handler
// classes and the key table, then the window's mouse, key, focus and paint
// messages on the headless screen, its placement and its identifiers.
#include "ZENTBindingTestSupport.h"
#include "ZENTTestThrow.h"
#include "ZENTToolkitRecording.h"

#include "ZENTChildWindow.h"

#include "ZENTClassFactory.h"
#include "ZENTGizmoKeyListener.h"
#include "ZENTSmartPointer2.h"

#include "MfcInput.h"
#include "MfcTesting.h"
#include "MfcTypes.h"
#include "MfcWindows.h"
#include "PointerInput.h"

#include <memory>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQBindingTest;
using namespace WinVQFrameTest;
using namespace outside::mfc;
namespace headless = outside::display::headless;
using outside::display::MouseButton;
using outside::display::ScreenPoint;
using namespace WinVQToolkitTest;

// Serves two tests: a key the translation table has no code for, and the one function key the
// recipient should be told about.
constexpr UINT keyF5 = 0x74;

// Counts the compose requests the window's messages make.
class ComposingButton : public TestButton {
public:
    // Counts and then passes the request on, so the button composes as it otherwise would.
    void compose(const ZENTPaintEvent& e) override
    {
        ++m_composed;
        TestButton::compose(e);
    }
    void draw(const ZENTDrawContext&) override { ++m_drawn; }
    int m_composed = 0;
    int m_drawn = 0;
};

// --- The portable classes and the key table ---------------------------------

class ZENTControlMessageHandler : public BindingFixture { };

TEST_F(ZENTControlMessageHandler, TheButtonNameGivesTheButtonWindowAControlHandler)
{
    ZENTSmartPointer2<ZENTButtonMessageHandler> handler(
        createFromClassFactory<ZENTButtonMessageHandler>(globalClassFactory));
    ASSERT_NE(handler.get(), nullptr);
    EXPECT_NE(dynamic_cast<ZENTButtonMessageHandlerMFC*>(handler.get()), nullptr);
    // The leading "::" is needed because this fixture has the handler class's name. The button
    // handler's name still means the global class here; further down, after its own fixture is
    // declared, it needs the "::" too.
    EXPECT_NE(dynamic_cast<::ZENTControlMessageHandler*>(handler.get()), nullptr);
    EXPECT_NE(dynamic_cast<CWnd*>(handler.get()), nullptr);
}

TEST_F(ZENTControlMessageHandler, TheKeyTableHoldsWhatEachKeyAndShiftStateTypes)
{
    // Constructing the object is enough to build the static table; no platform window is created
    // for it.
    const ZENTButtonMessageHandlerMFC window; // the first window builds it
    const ZENTKeyTranslationTable& table = ZENTButtonMessageHandlerMFC::getKeyTable();
    ASSERT_TRUE(table.getIsBuilt());
    struct Case {
        std::uint32_t index;
        unsigned char character;
    };
    // The index is the key code, plus 0x100 when Shift is held: 0x41 gives 'a' and 0x141 gives
    // 'A'. The entry 255 means no character, and it is also the answer for an index past the end
    // such as 0x241.
    const Case cases[] = {
        { 0x041, 'a' }, { 0x141, 'A' }, { 0x031, '1' }, { 0x131, '!' }, { 0x020, ' ' }, { 0x00D, 13 }, { 0x0BE, '.' },
        { VK_LEFT, 255 }, // no character: the arrows are translated apart
        { VK_F1, 255 }, { 0x241, 255 }, // beyond the table
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.getCharacter(c.index), c.character) << std::hex << c.index;
    }
}

TEST_F(ZENTControlMessageHandler, KeyDownsTranslateThroughTheTableOrTheNamedKeys)
{
    ZENTKeyTranslationTable table;
    table.build();
    struct Case {
        std::uint32_t key;
        std::uint32_t modifiers;
        bool fires;
        std::uint16_t code;
        std::uint32_t firedModifiers;
    };
    // Modifiers are bits: 1 for Ctrl, 2 for Shift, 4 for auto-repeat. A key with a character keeps
    // them, a named key such as VK_LEFT reports 0. The Shift bit does not choose the table half:
    // 0x41 with 2 stays 'a'. Codes from 512 up give nothing and are not cut down to their low
    // byte, as 0x10041 shows.
    const Case cases[] = {
        { 0x41, 2, true, 'a', 2 },
        { 0x41, 5, true, 'a', 5 },
        { VK_END, 3, true, 0x86, 0 },
        { VK_HOME, 1, true, 0x85, 0 },
        { VK_LEFT, 1, true, 0x80, 0 },
        { VK_UP, 0, true, 0x81, 0 },
        { VK_RIGHT, 2, true, 0x82, 0 },
        { VK_DOWN, 4, true, 0x83, 0 },
        { VK_DELETE, 1, true, 0x84, 0 },
        { keyF5, 0, false, 0, 0 },
        { 0x141, 1, true, 'A', 1 }, // any code below 512 is looked up
        { 512, 0, false, 0, 0 },
        { 0x10041, 0, false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto translated = table.translateKeyDown(c.key, c.modifiers);
        // An assertion that stops the test, because the lines below dereference the optional
        // whenever a code is expected.
        ASSERT_EQ(translated.has_value(), c.fires);
        if (c.fires) {
            EXPECT_EQ(translated->code, c.code);
            EXPECT_EQ(translated->modifiers, c.firedModifiers);
        }
    }
    // Bit 7 of the low byte fills the upper byte: 0xE9 becomes 0xFFE9. Higher input bits are
    // dropped first, so 0x17F counts as 0x7F and stays positive; 0x80 is the smallest value that
    // is extended.
    EXPECT_EQ(ZENTKeyTranslationTable::signExtendLowByte(0xE9), 0xFFE9);
    EXPECT_EQ(ZENTKeyTranslationTable::signExtendLowByte(0x17F), 0x007F);
    EXPECT_EQ(ZENTKeyTranslationTable::signExtendLowByte(0x80), 0xFF80);
}

// --- The button window -------------------------------------------------------

class ZENTButtonMessageHandlerMFC : public BindingFixture {
protected:
    void SetUp() override
    {
        // The base sets up the screen, then the frame has to exist before the dialog, which is
        // placed in it.
        BindingFixture::SetUp();
        openFrame();
        openDialog(m_dialog, 100, 50, 400, 300);
    }
    void TearDown() override
    {
        // The dialog is a member and would otherwise be destructed only after TearDown. Its window
        // has to go while the base fixture is still set up.
        m_dialog.destroy();
        BindingFixture::TearDown();
    }

    // A shown button on the dialog with the keyboard focus, heard by the
    // listener.
    void openFocusedButton(TestButton& button, RecordingKeyListener& heard)
    {
        openButton(button, m_dialog, 0, 0, 60, 24);
        button.addKeyListener(&heard);
        // The listener is attached before the focus is set, and the queue is emptied afterwards,
        // so that the keys a test injects go to a button that already has the focus.
        button.getMessageHandler()->setFocus();
        pumpUntilIdle();
    }

    // The screen point at (x, y) of the button's client area.
    static ScreenPoint onScreen(TestButton& button, int x, int y)
    {
        // ClientToScreen converts the point in place, which is why a copy is made from x and y.
        POINT p { x, y };
        button.window()->ClientToScreen(&p);
        return { p.x, p.y };
    }

    ZENTDialog m_dialog;
};

TEST_F(ZENTButtonMessageHandlerMFC, TheWindowIsAHiddenChildOfTheParentsWindowUntilShown)
{
    TestButton button;
    button.setParent(&m_dialog);
    button.setLocation(ZENTPoint2(10, 20));
    button.setWindowSize(ZENTSize2(60, 30));
    button.createMessageHandler();
    ::ZENTButtonMessageHandlerMFC* window = button.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(IsWindow(window->GetSafeHwnd()));
    EXPECT_EQ(window->GetWindowText(), u"Test2");
    EXPECT_EQ(window->GetStyle(), 0x40010000u);
    EXPECT_EQ(window->GetParent(), dynamic_cast<CWnd*>(m_dialog.getMessageHandler()));
    // Creating the handler creates the window but does not show it; visibility follows
    // setIsVisible alone, in both directions.
    EXPECT_FALSE(window->IsWindowVisible());
    RECT outer;
    window->GetWindowRect(&outer);
    POINT dialogOrigin { 0, 0 };
    window->GetParent()->ClientToScreen(&dialogOrigin);
    // The corner is the dialog's client origin plus the location (10, 20), and the 60 by 30 size
    // puts the far corner at 70 and 50.
    EXPECT_EQ(outer, (RECT { dialogOrigin.x + 10, dialogOrigin.y + 20, dialogOrigin.x + 70, dialogOrigin.y + 50 }));

    button.setIsVisible(true);
    EXPECT_TRUE(window->IsWindowVisible());
    button.setIsVisible(false);
    EXPECT_FALSE(window->IsWindowVisible());

    button.setWindowSize(ZENTSize2(80, 40));
    window->GetWindowRect(&outer);
    EXPECT_EQ(outer.left, dialogOrigin.x + 10) << "resized in place";
    EXPECT_EQ(outer.right - outer.left, 80);
    EXPECT_EQ(outer.bottom - outer.top, 40);

    button.destroy();
    // After destroy() the handler is detached from the gizmo, so the window pointer taken above
    // must not be used any more.
    EXPECT_EQ(button.getMessageHandler(), nullptr);
}

TEST_F(ZENTButtonMessageHandlerMFC, ALocationCountsFromTheParentWindowsOuterCorner)
{
    // A child window has a caption and a border: its client area lies
    // inside its outer rectangle.
    ZENTChildWindow child;
    child.setParent(m_frame.get());
    child.setPosition(ZENTPoint2(200, 100));
    child.setWindowSize(ZENTSize2(300, 200));
    child.setSize(ZENTSize2(300, 200));
    child.createMessageHandler();
    child.setIsVisible(true);
    auto* childWindow = dynamic_cast<CWnd*>(child.getMessageHandler());
    ASSERT_NE(childWindow, nullptr);
    RECT childOuter;
    childWindow->GetWindowRect(&childOuter);
    RECT childClient;
    childWindow->GetClientRect(&childClient);
    // Converts both corners to screen coordinates in place, so the client rectangle can be
    // compared with the outer one.
    childWindow->ClientToScreen(&childClient);
    // If the two tops were equal, counting from the client area and from the outer corner would
    // give the same place and the test could not tell them apart.
    ASSERT_NE(childClient.top, childOuter.top) << "the test needs a frame around the client area";

    TestButton button;
    openButton(button, child, 0, 0, 40, 20);
    // The button was opened at (0, 0) and is moved only now, so what is checked is the move of an
    // existing window. The platform places a child from its parent's client area, so the caption
    // and border have to be allowed for to land 15 and 35 from the outer corner.
    button.setLocation(ZENTPoint2(15, 35));
    RECT outer;
    button.window()->GetWindowRect(&outer);
    EXPECT_EQ(outer.left, childOuter.left + 15);
    EXPECT_EQ(outer.top, childOuter.top + 35);
    EXPECT_EQ(outer.right - outer.left, 40) << "the size stays";
    // The button goes before the child window that holds it.
    button.destroy();
    child.destroy();
}

TEST_F(ZENTButtonMessageHandlerMFC, ADoubleClickGivesDownUpDownUpAndThePressTakesTheFocus)
{
    TestButton button;
    openButton(button, m_dialog, 20, 30, 60, 24);
    RecordingMouseListener heard;
    button.addMouseListener(&heard);
    pumpUntilIdle();
    ASSERT_FALSE(button.getHasFocus());

    // The click carries no position of its own; it lands where the pointer was moved, and (7, 9)
    // is what the events must report.
    headless::injectMove(onScreen(button, 7, 9));
    headless::injectClick(MouseButton::left, 2);
    pumpUntilIdle();

    const std::int32_t expected[] = { ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::actionButtonUp,
        ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::actionButtonUp };
    // The platform announces the second press of a double click with a message of its own. The
    // button has to report it as a plain press, giving four events and not three.
    ASSERT_EQ(heard.m_buttons.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const ZENTMouseEvent& e = heard.m_buttons[i];
        EXPECT_EQ(e.getAction(), expected[i]);
        EXPECT_EQ(e.getButtons(), ZENTMouseEvent::buttonLeft);
        EXPECT_EQ(e.getModifiers(), 0u);
        EXPECT_EQ(e.getPosition(), ZENTPoint2(7, 9));
        EXPECT_EQ(e.getWheelSteps(), 0);
        EXPECT_FALSE(e.getRepeat());
        EXPECT_EQ(e.getGizmo(), &button);
    }
    EXPECT_TRUE(button.getHasFocus());
    EXPECT_EQ(GetFocus(), button.window()->GetSafeHwnd());
    EXPECT_TRUE(heard.m_wheels.empty());

    // Losing the focus is told too.
    SetFocus(nullptr);
    // SetFocus delivers the loss of focus before it returns, so no pumping is needed.
    EXPECT_FALSE(button.getHasFocus());
    button.destroy();
}

TEST_F(ZENTButtonMessageHandlerMFC, MouseModifiersAndTheLeftButtonMaskAreTranslated)
{
    TestButton button;
    openButton(button, m_dialog, 0, 0, 60, 24);
    RecordingMouseListener heard;
    button.addMouseListener(&heard);
    struct Case {
        UINT message;
        WPARAM keyState;
        std::int32_t action;
        std::uint32_t modifiers;
    };
    // Ctrl counts 1 and Shift 2, so both together give 3. Other mouse buttons in the key state
    // change nothing: the double click with Shift and the middle button gives 2, and the release
    // with the right button held gives 0.
    const Case cases[] = {
        { WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL | MK_SHIFT, ZENTMouseEvent::actionButtonDown, 3 },
        { WM_LBUTTONUP, MK_CONTROL, ZENTMouseEvent::actionButtonUp, 1 },
        { WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT | MK_MBUTTON, ZENTMouseEvent::actionButtonDown, 2 },
        { WM_LBUTTONUP, MK_RBUTTON, ZENTMouseEvent::actionButtonUp, 0 },
    };
    for (const Case& c : cases) {
        // Sent straight to the window and not injected, so the key state in the message is exactly
        // the one in the table.
        button.window()->SendMessage(c.message, c.keyState, MAKELPARAM(3, 4));
    }
    // Other buttons, moves and the wheel fire nothing.
    button.window()->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4));
    button.window()->SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(3, 4));
    button.window()->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // Four events for four cases also proves that the right and middle presses and the move were
    // not reported.
    ASSERT_EQ(heard.m_buttons.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard.m_buttons[i].getAction(), cases[i].action);
        EXPECT_EQ(heard.m_buttons[i].getButtons(), ZENTMouseEvent::buttonLeft);
        EXPECT_EQ(heard.m_buttons[i].getModifiers(), cases[i].modifiers);
    }
    button.destroy();
}

TEST_F(ZENTButtonMessageHandlerMFC, APressOnADisabledButtonNeitherTakesTheFocusNorFires)
{
    struct Case {
        bool selfDisabled;
        bool parentLocked;
    };
    // The button refuses input for its own disabled state as well as for a lock on its parent;
    // each case sets exactly one of the two, so the traced flag tells them apart.
    const Case cases[] = { { true, false }, { false, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selfDisabled);
        TestButton outer;
        openButton(outer, m_dialog, 0, 0, 200, 100);
        TestButton button;
        openButton(button, outer, 20, 20, 60, 24);
        button.setIsDisabled(c.selfDisabled);
        outer.setIsLocked(c.parentLocked);
        RecordingMouseListener heard;
        button.addMouseListener(&heard);
        pumpUntilIdle();
        // Clears the focus first, so that the null focus checked after the click shows that the
        // press did not take it.
        SetFocus(nullptr);

        headless::injectMove(onScreen(button, 5, 5));
        headless::injectClick(MouseButton::left, 1);
        pumpUntilIdle();
        EXPECT_TRUE(heard.m_buttons.empty());
        EXPECT_FALSE(button.getHasFocus());
        EXPECT_EQ(GetFocus(), nullptr);

        // Enabled again, the same press fires and focuses.
        button.setIsDisabled(false);
        outer.setIsLocked(false);
        // The pointer is still over the button, so no second move is needed.
        headless::injectClick(MouseButton::left, 1);
        pumpUntilIdle();
        // Only the new press and release: the refused click was dropped, not kept until the button
        // was enabled.
        EXPECT_EQ(heard.m_buttons.size(), 2u);
        EXPECT_TRUE(button.getHasFocus());
        button.destroy();
        outer.destroy();
    }
}

TEST_F(ZENTButtonMessageHandlerMFC, ShiftAGivesKeyDownLowercaseAWithShiftAndCharacterUppercaseA)
{
    TestButton button;
    RecordingKeyListener heard;
    openFocusedButton(button, heard);

    // The key state is read when a message is handled.
    headless::injectKeyDown(static_cast<std::int32_t>(VK_SHIFT));
    // Shift has to be handled before the letter is injected, and the letter before Shift is
    // released, hence a pump after each step.
    pumpUntilIdle();
    headless::injectKey(0x41);
    pumpUntilIdle();
    headless::injectKeyUp(static_cast<std::int32_t>(VK_SHIFT));
    pumpUntilIdle();

    using Heard = RecordingKeyListener::Heard;
    // The key down looks up the bare key code and reports Shift as modifier 2, so the code is 'a'.
    // The character event carries what was typed, 'A', with no modifiers.
    EXPECT_EQ(heard.only('d'), (std::vector<Heard> { { 'd', ZENTKeyEvent::kindDown, 'a', 2 } }))
        << "Shift itself types nothing and has no code";
    EXPECT_EQ(heard.only('c'), (std::vector<Heard> { { 'c', ZENTKeyEvent::kindDown, 'A', 0 } }));
    // Key ups report the raw key code and not a character: 0x41 for the letter, and 0x10 for
    // Shift, although Shift gave no key-down event.
    EXPECT_EQ(heard.only('u'),
        (std::vector<Heard> { { 'u', ZENTKeyEvent::kindUp, 0x41, 0 }, { 'u', ZENTKeyEvent::kindUp, 0x10, 0 } }));
    button.destroy();
}

TEST_F(ZENTButtonMessageHandlerMFC, KeysWithoutCharactersReportNoModifiersAndRepeatsAreMarked)
{
    TestButton button;
    RecordingFunctionKeyRecipient recipient;
    m_frame->setFunctionKeyRecipient(&recipient);
    RecordingKeyListener heard;
    openFocusedButton(button, heard);

    headless::injectKeyDown(static_cast<std::int32_t>(VK_CONTROL));
    pumpUntilIdle();
    headless::injectKey(static_cast<std::int32_t>(VK_LEFT));
    headless::injectKey(static_cast<std::int32_t>(VK_DELETE));
    // Pressed under Ctrl like the two keys before it, but it has a character and so keeps the
    // modifier 1, where the arrow and Delete report 0.
    headless::injectKey(0x42); // B
    pumpUntilIdle();
    headless::injectKeyUp(static_cast<std::int32_t>(VK_CONTROL));
    pumpUntilIdle();
    // The count of 2 sends a second key down without a release between; that one is marked with
    // modifier 4.
    headless::injectKeyDown(0x43, 2); // C, then one auto-repeat
    headless::injectKeyUp(0x43);
    headless::injectKey(static_cast<std::int32_t>(keyF5));
    pumpUntilIdle();

    using Heard = RecordingKeyListener::Heard;
    EXPECT_EQ(heard.only('d'),
        (std::vector<Heard> {
            { 'd', 0, 0x80, 0 }, { 'd', 0, 0x84, 0 }, { 'd', 0, 'b', 1 }, { 'd', 0, 'c', 0 }, { 'd', 0, 'c', 4 } }));
    // Every key down reached the function-key dispatch; only F5 is one.
    ASSERT_EQ(recipient.m_keys.size(), 1u);
    EXPECT_EQ(recipient.m_keys[0].key, keyF5);
    button.destroy();
}

TEST_F(ZENTButtonMessageHandlerMFC, CharactersAboveSevenBitsArriveSignExtended)
{
    TestButton button;
    RecordingKeyListener heard;
    openFocusedButton(button, heard);

    // The two bytes are the UTF-8 form of the character 0xE9. Its bit 7 is set, so it arrives as
    // 0xFFE9, while 'z' stays as it is.
    headless::injectText("\xC3\xA9z"); // é, z
    // A key up goes through the same sign extension. It is sent directly while the text is
    // injected, but only() separates the events by kind, so their order relative to each other
    // does not matter.
    button.window()->SendMessage(WM_KEYUP, 0xE9, 0);
    pumpUntilIdle();

    using Heard = RecordingKeyListener::Heard;
    EXPECT_EQ(heard.only('c'), (std::vector<Heard> { { 'c', 0, 0xFFE9, 0 }, { 'c', 0, 'z', 0 } }));
    EXPECT_EQ(heard.only('u'), (std::vector<Heard> { { 'u', 1, 0xFFE9, 0 } }));
    button.destroy();
}

TEST_F(ZENTButtonMessageHandlerMFC, PaintDrawsNothingAndABufferedButtonsEraseComposes)
{
    ComposingButton button;
    openButton(button, m_dialog, 0, 0, 60, 24);
    button.create();
    pumpUntilIdle();
    ::ZENTButtonMessageHandlerMFC* window = button.window();

    // Marks the whole client area as needing paint, so that the paint message below has something
    // to validate.
    window->Invalidate(TRUE);
    window->SendMessage(WM_PAINT, 0, 0);
    EXPECT_EQ(button.m_drawn, 0);
    EXPECT_EQ(button.m_composed, 0);
    MSG msg;
    // A window with an invalid area keeps getting paint messages. That none is waiting shows the
    // handler validated the area even though it drew nothing.
    EXPECT_FALSE(PeekMessage(&msg, window->GetSafeHwnd(), WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "validated";

    EXPECT_EQ(window->SendMessage(WM_ERASEBKGND, 0, 0), 0) << "not buffered: not erased";
    EXPECT_EQ(button.m_composed, 0);
    button.setIsBuffered(true);
    // The result 1 tells the platform that the background is done. Setting the buffered flag is
    // the only change since the erase above that returned 0 and composed nothing.
    EXPECT_EQ(window->SendMessage(WM_ERASEBKGND, 0, 0), 1) << "buffered: composed and erased";
    EXPECT_EQ(button.m_composed, 1);
    EXPECT_EQ(button.m_drawn, 0);
    button.destroy();
}

TEST_F(ZENTButtonMessageHandlerMFC, IdentifiersCountFrom256AndAFailedCreationUsesNone)
{
    ::ZENTButtonMessageHandlerMFC::resetIdentifiers();
    // The counter is static and shared by the button windows, so it was reset above to be
    // independent of the tests that ran before.
    TestButton first;
    openButton(first, m_dialog, 0, 0, 10, 10);
    TestButton orphan; // its parent has no platform window
    TestButton windowless;
    orphan.setParent(&windowless);
    // The parent gizmo has no handler of its own, so there is no platform window to create the
    // child in.
    EXPECT_ZENT_THROW(orphan.createMessageHandler(), ZENTExceptionDialMessageHandlerCreateFail);
    ASSERT_NE(orphan.window(), nullptr) << "the handler stays attached without a window";
    EXPECT_EQ(orphan.window()->GetSafeHwnd(), nullptr);
    // The handler was linked to its gizmo before the window creation failed, and the link stays.
    EXPECT_EQ(orphan.window()->getGizmo(), &orphan);
    TestButton second;
    openButton(second, m_dialog, 20, 0, 10, 10);

    EXPECT_EQ(first.window()->GetDlgCtrlID(), 256);
    // The failed creation lies between the two buttons. Had it used up a number, this would be
    // 258.
    EXPECT_EQ(second.window()->GetDlgCtrlID(), 257);
    EXPECT_EQ(::ZENTButtonMessageHandlerMFC::getNextIdentifier(), 258u);
    orphan.destroy();
    first.destroy();
    second.destroy();
}

} // namespace

} // namespace WINVQ_TEST_FILE
