// The platform windows of child windows and dialogs inside the main frame
// on the headless screen: creation, placement (from pixels and from design
// units), the moves and resizes the user cannot make, cursors, the
// resizing of children, painting, focus and keys.
#include "ZENTBindingTestSupport.h"
#include "ZENTTestThrow.h"
#include "ZENTToolkitRecording.h"

#include "ZENTChildWindow.h"

#include "MfcInput.h"
#include "MfcTesting.h"
#include "MfcTypes.h"
#include "MfcWindows.h"
#include "PointerInput.h"

#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQBindingTest;
using namespace WinVQFrameTest;
using namespace WinVQToolkitTest;
using namespace outside::mfc;
namespace headless = outside::display::headless;
using outside::display::MouseButton;

// Opaque blue, clearly apart from the green 0xFF00FF00 the frame paints, so a pixel tells which of
// the two was presented last.
constexpr std::uint32_t blue = 0xFF0000FFu;

// The outer rectangle in the parent window's client coordinates.
RECT rectInParent(const CWnd& window)
{
    // Window rectangles come in screen coordinates; converting them makes the expectations
    // independent of where the frame stands on the screen.
    RECT outer;
    window.GetWindowRect(&outer);
    window.GetParent()->ScreenToClient(&outer);
    return outer;
}

// How far below its outer top edge the frame's client area starts: a
// document child placed in that area lies this much lower in the frame.
int frameClientTop(const CWnd& frame)
{
    // The client origin in screen coordinates minus the outer top edge. With an outer top of 50
    // and a client origin at 76 the answer is 26, the offset between a child's position and its
    // location in these tests.
    RECT outer;
    frame.GetWindowRect(&outer);
    POINT origin { 0, 0 };
    frame.ClientToScreen(&origin);
    return origin.y - outer.top;
}

// Counts the compose requests and the focus changes the window reports.
class CountingChildWindow : public ZENTChildWindow {
public:
    // Keeps a copy of the event before passing it on, so tests can check the flags of a request
    // after it has been carried out.
    void compose(const ZENTPaintEvent& e) override
    {
        m_composed.push_back(e);
        ZENTChildWindow::compose(e);
    }
    void setHasFocus(bool focus) override
    {
        m_focus.push_back(focus);
        ZENTChildWindow::setHasFocus(focus);
    }
    std::vector<ZENTPaintEvent> m_composed;
    std::vector<bool> m_focus;
};

// The dialog's counterpart for focus reports; its test expects the list to stay empty.
class CountingDialog : public ZENTDialog {
public:
    void setHasFocus(bool focus) override
    {
        m_focus.push_back(focus);
        ZENTDialog::setHasFocus(focus);
    }
    std::vector<bool> m_focus;
};

class ZENTChildWindowMessageHandlerMFC : public BindingFixture {
protected:
    // The windows under test are created inside the main frame, so it is opened before every test.
    void SetUp() override
    {
        BindingFixture::SetUp();
        openFrame();
    }

    // Null when the child has no handler or one of another class, which is why the creation test
    // checks the result before using it.
    static ::ZENTChildWindowMessageHandlerMFC* windowOf(ZENTGizmo& child)
    {
        return dynamic_cast<::ZENTChildWindowMessageHandlerMFC*>(child.getMessageHandler());
    }
};

// Follows a child window from hidden creation through a move to hiding. Two coordinate systems
// take part: placement at creation counts from the frame's client area, while the location counts
// from the frame's outer corner and is larger by the frame's top offset.
TEST_F(ZENTChildWindowMessageHandlerMFC, TheWindowIsAHiddenCaptionedDocumentChildOfTheFrame)
{
    ZENTChildWindow child;
    child.setParent(m_frame.get());
    child.setPosition(ZENTPoint2(40, 30));
    child.setWindowSize(ZENTSize2(300, 200));
    child.createMessageHandler();
    ::ZENTChildWindowMessageHandlerMFC* window = windowOf(child);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(IsWindow(window->GetSafeHwnd()));
    EXPECT_EQ(window->GetWindowText(), u"ZENTChildWindow");
    // WS_CHILD with WS_CAPTION and WS_THICKFRAME: a caption and a sizing border, but no
    // WS_VISIBLE.
    EXPECT_EQ(window->GetStyle(), 0x40C40000u);
    EXPECT_EQ(window->GetMDIFrame(), frameOf(*m_frame));
    // In a multiple document frame the children hang under the MDI client window, not under the
    // frame itself.
    EXPECT_EQ(window->GetParent()->GetSafeHwnd(), frameOf(*m_frame)->m_hWndMDIClient);
    EXPECT_FALSE(window->IsWindowVisible());
    // Right and bottom are corner plus size: 40 + 300 and 30 + 200.
    EXPECT_EQ(rectInParent(*window), (RECT { 40, 30, 340, 230 }));
    // The moves and sizes came back to the gizmo; the location is taken
    // from the frame's outer corner, above its client area.
    const int top = frameClientTop(*frameOf(*m_frame));
    // If the offset were 0, location and position would coincide and the checks below could not
    // tell them apart.
    ASSERT_GT(top, 0);
    EXPECT_EQ(child.getLocation(), ZENTPoint2(40, 30 + top));
    EXPECT_EQ(child.getWindowSize(), ZENTSize2(300, 200));
    RECT client;
    window->GetClientRect(&client);
    // The content size is the client area, which the caption and border make smaller than the 300
    // x 200 window.
    EXPECT_EQ(child.getSize(), ZENTSize2(client.right, client.bottom));
    POINT origin { 0, 0 };
    window->ClientToScreen(&origin);
    window->GetParent()->ScreenToClient(&origin);
    // After creation the position no longer holds the (40, 30) that was set: it is now the origin
    // of the window's client area, inside the border and caption.
    EXPECT_EQ(child.getPosition(), ZENTPoint2(origin.x, origin.y));

    child.setIsVisible(true);
    EXPECT_TRUE(window->IsWindowVisible());
    child.setLocation(ZENTPoint2(60, 70));
    // A location counts from the frame's outer corner, so the window's top in the client area is
    // 70 less the offset, and its bottom lies 200 lower.
    EXPECT_EQ(rectInParent(*window), (RECT { 60, 70 - top, 360, 270 - top }));
    EXPECT_EQ(child.getLocation(), ZENTPoint2(60, 70));
    child.setIsVisible(false);
    EXPECT_FALSE(window->IsWindowVisible());
    child.destroy();
}

// Two steps of the search for a frame: with a parent that is no frame the application's main
// window is used, and once that is gone too, creation throws.
TEST_F(ZENTChildWindowMessageHandlerMFC, WithoutAFrameTheMainWindowHoldsItAndWithoutOneCreationFails)
{
    ZENTWindow plain; // a parent whose handler is not the frame's
    ZENTChildWindow child;
    child.setParent(&plain);
    child.setWindowSize(ZENTSize2(100, 100));
    child.createMessageHandler();
    ASSERT_NE(windowOf(child), nullptr);
    EXPECT_EQ(windowOf(child)->GetMDIFrame(), frameOf(*m_frame)) << "the application's main window";
    child.destroy();

    // Removes the last place a frame could come from. The parent is the same as before, so the
    // missing main window alone causes the failure.
    m_thread.m_pMainWnd = nullptr;
    ZENTChildWindow orphan;
    orphan.setParent(&plain);
    EXPECT_ZENT_THROW(orphan.createMessageHandler(), ZENTExceptionChildWindowMessageHandlerCreateFail);
    orphan.destroy();
}

// 65536 design units span the full 1024 x 768 pixels, so x is scaled by 1024 / 65536 and y by 768
// / 65536, and the root's content origin is then taken into account.
TEST_F(ZENTChildWindowMessageHandlerMFC, DesignUnitsPlaceTheWindowPastTheRootsContentOrigin)
{
    // Moves the content origin down by 20 pixels; a zero origin would hide whether it is used at
    // all.
    m_frame->setPosition(ZENTPoint2(0, 20));
    ZENTChildWindow child;
    openInFrame(child, 5, 5, 100, 100);
    ::ZENTChildWindowMessageHandlerMFC* window = windowOf(child);
    const int top = frameClientTop(*frameOf(*m_frame));
    struct Case {
        std::uint32_t x, y, width, height;
        RECT expected;
    };
    // The origin moves the top edge and not the bottom one. In the last case y 6400 becomes 75
    // and, with the 20, 95, while the bottom edge, 19200 units, stays at 225, so the window is 130
    // high and not 150.
    const Case cases[] = {
        { 0, 0, 65536, 65536, RECT { 0, 20, 1024, 768 } },
        { 32768, 0, 32768, 32768, RECT { 512, 20, 1024, 384 } },
        { 6400, 6400, 12800, 12800, RECT { 100, 95, 300, 225 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        window->setRectangleInDesignUnits(c.x, c.y, c.width, c.height);
        EXPECT_EQ(rectInParent(*window), c.expected);
        // The gizmo learns of the new place as well, again counted from the frame's outer corner.
        EXPECT_EQ(child.getLocation(), ZENTPoint2(c.expected.left, c.expected.top + top));
    }

    // A window deeper in the tree cannot be placed so.
    ZENTChildWindow inner;
    // Its parent is a child window and not the root, so the conversion from the root's area does
    // not apply to it.
    inner.setParent(&child);
    inner.setWindowSize(ZENTSize2(50, 50));
    inner.createMessageHandler();
    EXPECT_ZENT_THROW(inner.getMessageHandler()->setRectangleInDesignUnits(0, 0, 100, 100),
        ZENTExceptionGizmoInvalidClientCoordinate);
    inner.destroy();
    child.destroy();
}

// Checks the refusal twice: first by sending the platform's proposal messages directly, then with
// real drags, where the whole chain of hit test, capture and move has to leave the window alone.
TEST_F(ZENTChildWindowMessageHandlerMFC, DraggingTheCaptionOrBorderLeavesTheWindowWhereItIs)
{
    ZENTChildWindow child;
    openInFrame(child, 100, 100, 300, 200);
    ::ZENTChildWindowMessageHandlerMFC* window = windowOf(child);
    pumpUntilIdle();
    const RECT before = rectInParent(*window);
    const int top = frameClientTop(*frameOf(*m_frame));

    // The platform proposes the dragged rectangle; the gizmo's comes back
    // (its location, from the frame's outer corner).
    RECT proposed { 150, 160, 500, 420 };
    // Sent and not posted, so the handler has already overwritten the rectangle when the call
    // returns.
    window->SendMessage(WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed, (RECT { 100, 100 + top, 400, 300 + top }));
    proposed = RECT { 90, 100, 400, 330 };
    // 8 is the bottom-right corner, WMSZ_BOTTOMRIGHT. The proposal also shifts the left edge to
    // 90, and that has to be undone too.
    window->SendMessage(WM_SIZING, 8, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed, (RECT { 100, 100 + top, 400, 300 + top }));

    // The user drags the caption and then the bottom-right border.
    RECT outer;
    window->GetWindowRect(&outer);
    // The first drag grabs the caption 2 pixels below the top edge. The second grabs the last
    // pixel inside the window, because right and bottom are exclusive.
    const std::pair<outside::display::ScreenPoint, outside::display::ScreenPoint> drags[] = {
        { { outer.left + 50, outer.top + 2 }, { outer.left + 150, outer.top + 80 } },
        { { outer.right - 1, outer.bottom - 1 }, { outer.right + 60, outer.bottom + 40 } },
    };
    for (const auto& [from, to] : drags) {
        headless::injectMove(from);
        headless::injectButton(MouseButton::left, true);
        headless::injectMove(to);
        headless::injectButton(MouseButton::left, false);
        // Each drag is finished before the next starts, since its end can change where the next
        // press lands.
        pumpUntilIdle();
    }
    // Compared with the rectangle taken before any message, so a window that moved and came back
    // part of the way would fail.
    EXPECT_EQ(rectInParent(*window), before);
    EXPECT_EQ(child.getLocation(), ZENTPoint2(100, 100 + top));
    EXPECT_EQ(child.getWindowSize(), ZENTSize2(300, 200));
    child.destroy();
}

// Kinds 0 to 10 pick a cursor from a fixed order; anything above leaves the choice to the default
// processing. Two kinds are tried with the real pointer, the others through the message itself.
TEST_F(ZENTChildWindowMessageHandlerMFC, TheCursorKindChoosesTheSystemCursor)
{
    ZENTChildWindow child;
    openInFrame(child, 100, 100, 300, 200);
    ::ZENTChildWindowMessageHandlerMFC* window = windowOf(child);
    pumpUntilIdle();
    RECT client;
    window->GetClientRect(&client);
    window->ClientToScreen(&client);

    // Over the client area: kind 10 the hand, kind 11 the window's own.
    child.setCursor(10);
    headless::injectMove({ client.left + 20, client.top + 20 });
    pumpUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
    child.setCursor(11);
    // One pixel further than before, so that there is a new mouse move and the window is asked for
    // its cursor again.
    headless::injectMove({ client.left + 21, client.top + 20 });
    pumpUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));

    // The position in this table is the cursor kind, so its order is part of what is tested.
    const std::uintptr_t expected[] = { IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZENWSE,
        IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_HAND };
    const WPARAM hwnd = reinterpret_cast<WPARAM>(window->GetSafeHwnd());
    for (std::uint32_t kind = 0; kind < std::size(expected); ++kind) {
        SCOPED_TRACE(kind);
        child.setCursor(kind);
        // Clears the current cursor first; otherwise a handler that did nothing could pass with
        // the cursor left from the previous round.
        SetCursor(nullptr);
        // The low word holds the hit test and the high word the mouse message. TRUE says that the
        // window has chosen the cursor itself and default processing stops.
        EXPECT_EQ(window->SendMessage(WM_SETCURSOR, hwnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, expected[kind]));
    }
    // 11 is the first kind past the table, and the largest value shows that no index is computed
    // from it. FALSE lets default processing go on to the class cursor.
    for (const std::uint32_t kind : { 11u, 12u, 0xFFFFFFFFu }) {
        child.setCursor(kind);
        SetCursor(nullptr);
        EXPECT_EQ(window->SendMessage(WM_SETCURSOR, hwnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), FALSE);
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW)) << "the default processing's arrow";
    }
    child.destroy();
}

// Three children take part: one that follows the window, one that keeps its own size and place,
// and one without a platform window that the resizing has to pass over.
TEST_F(ZENTChildWindowMessageHandlerMFC, AChildThatFillsTheWindowFollowsEveryResize)
{
    ZENTChildWindow child;
    // Switched on before the window opens, so resizing applies from the first size on.
    child.setResizesChildren(true);
    openInFrame(child, 10, 10, 300, 200);
    auto* filling = new TestButton;
    filling->setFillsParent(true);
    child.addChild(filling);
    openButton(*filling, child, 0, 0, 30, 30);
    auto* fixed = new TestButton;
    child.addChild(fixed);
    openButton(*fixed, child, 40, 40, 30, 30);
    // Different from the 30 x 30 it was opened with, so the check below shows that the content
    // size decides and not the window size at opening.
    fixed->setSize(ZENTSize2(25, 20)); // its own content size
    auto* windowless = new TestButton; // no platform window: skipped
    windowless->setFillsParent(true);
    windowless->setParent(&child);
    child.addChild(windowless);

    // Larger, smaller, larger again: a child that only grew would fail at the second size.
    for (const ZENTSize2& size : { ZENTSize2(400, 300), ZENTSize2(250, 150), ZENTSize2(600, 500) }) {
        SCOPED_TRACE(size.getdX());
        child.setWindowSize(size);
        EXPECT_EQ(child.getWindowSize(), size);
        RECT client;
        windowOf(child)->GetClientRect(&client);
        EXPECT_EQ(child.getSize(), ZENTSize2(client.right, client.bottom));
        RECT rect;
        filling->window()->GetWindowRect(&rect);
        // The filling child matches the client area and not the outer window, so it does not reach
        // under the border.
        EXPECT_EQ(rect.right - rect.left, client.right);
        EXPECT_EQ(rect.bottom - rect.top, client.bottom);
        fixed->window()->GetWindowRect(&rect);
        EXPECT_EQ(rect.right - rect.left, 25) << "keeps its own content size";
        EXPECT_EQ(rect.bottom - rect.top, 20);
        EXPECT_EQ(rectInParent(*fixed->window()).left, 40) << "not moved";
    }
    child.destroy();
}

// A non-client paint of a buffered child has to put the existing buffer on the screen and draw the
// title bar over it, without composing the content anew.
TEST_F(ZENTChildWindowMessageHandlerMFC, NonClientPaintPresentsTheBufferAndTitleBarOnTheScreen)
{
    auto* owned = new CountingChildWindow; // the frame's child, which it deletes
    CountingChildWindow& child = *owned;
    child.setParent(m_frame.get());
    m_frame->addChild(owned);
    child.setPosition(ZENTPoint2(100, 100));
    child.setWindowSize(ZENTSize2(300, 200));
    // The content is lower than the window by the title bar's height.
    child.setSize(ZENTSize2(300, 200 - ::ZENTGizmo::getTitleBarHeight()));
    child.create();
    child.createMessageHandler();
    child.setIsVisible(true);
    child.setIsBuffered(true);
    pumpUntilIdle();
    // Paints the frame's colour over the child's area, so any blue seen later must come from the
    // message under test.
    m_frame->paint(ZENTPaintEvent(false, true, false));
    // The buffer is presented at the sum of the two locations, so this is where its pixels have to
    // be looked up.
    const ZENTPoint2 at = child.getLocation() + m_frame->getLocation(); // where it is presented
    ASSERT_EQ(screenPixel(at.getX() + 150, at.getY() + 100), 0xFF00FF00u) << "the frame's colour first";

    child.getBuffer()->clear(blue);
    // Drops the requests made while opening, so that the message below accounts for exactly one.
    child.m_composed.clear();
    // A wParam of 1 means the whole window frame needs painting and not just a region.
    windowOf(child)->SendMessage(WM_NCPAINT, 1, 0);
    ASSERT_EQ(child.m_composed.size(), 1u);
    // No recursion and no clearing: either would replace the blue put directly into the buffer
    // before it reached the screen.
    EXPECT_FALSE(child.m_composed[0].getRecurse());
    EXPECT_TRUE(child.m_composed[0].getPresent());
    EXPECT_FALSE(child.m_composed[0].getClearFirst());
    EXPECT_EQ(screenPixel(at.getX() + 150, at.getY() + 100), blue) << "the buffer";
    // Halfway down the title bar, in the same column as the pixel checked in the buffer.
    const std::uint32_t titleBar = screenPixel(at.getX() + 150, at.getY() + ::ZENTGizmo::getTitleBarHeight() / 2);
    EXPECT_NE(titleBar, blue) << "the title bar over it";
    EXPECT_NE(titleBar, 0xFF00FF00u);

    // The erase of a buffered window composes without presenting.
    child.m_composed.clear();
    // The answer 1 tells the platform that the background is done, so it does not paint over the
    // buffer.
    EXPECT_EQ(windowOf(child)->SendMessage(WM_ERASEBKGND, 0, 0), 1);
    ASSERT_EQ(child.m_composed.size(), 1u);
    EXPECT_FALSE(child.m_composed[0].getPresent());
    // The frame deletes the child here, so the reference must not be used afterwards.
    m_frame->removeChild(owned);
}

// Collects answers that need no test of their own: activation, erasing, the smallest size,
// messages held back before dispatch, focus reports, and the split between ordinary and function
// keys.
TEST_F(ZENTChildWindowMessageHandlerMFC, SmallMessagesAnswerAsTheWindowWants)
{
    CountingChildWindow child;
    RecordingFunctionKeyRecipient recipient;
    m_frame->setFunctionKeyRecipient(&recipient);
    openInFrame(child, 0, 0, 200, 100);
    ::ZENTChildWindowMessageHandlerMFC* window = windowOf(child);
    CallLog keys;
    // Logs into keys, which must stay empty: the key listener is attached so that a key signal
    // would be noticed.
    LoggingKeyListener keyListener(keys, "child");
    child.addKeyListener(&keyListener);

    // The answer 1 lets the caption change to its inactive look.
    EXPECT_EQ(window->SendMessage(WM_NCACTIVATE, FALSE, 0), 1);
    EXPECT_EQ(window->SendMessage(WM_ERASEBKGND, 0, 0), 0) << "not buffered: not erased";
    // Zeroed first, so the 32 x 32 minimum has to come from the window's answer.
    MINMAXINFO info {};
    window->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 32);
    EXPECT_EQ(info.ptMinTrackSize.y, 32);
    const std::pair<UINT, BOOL> held[]
        = { { WM_NCPAINT, TRUE }, { WM_PAINT, FALSE }, { WM_NCLBUTTONDOWN, FALSE }, { WM_KEYDOWN, FALSE } };
    for (const auto& [message, heldBack] : held) {
        MSG msg {};
        msg.hwnd = window->GetSafeHwnd();
        msg.message = message;
        // TRUE keeps a message from being dispatched. Of the four only the non-client paint is
        // held back; painting, caption clicks and keys go on as usual.
        EXPECT_EQ(window->PreTranslateMessage(&msg), heldBack) << message;
    }

    child.getMessageHandler()->setFocus();
    EXPECT_EQ(child.m_focus, std::vector<bool> { true });
    EXPECT_EQ(GetFocus(), window->GetSafeHwnd());
    // The letter A, which is no function key and so reaches neither the listener nor the
    // recipient.
    headless::injectKey(0x41);
    headless::injectKeyDown(0x7B, 2); // F12, then an auto-repeat
    headless::injectKeyUp(0x7B);
    pumpUntilIdle();
    EXPECT_TRUE(keys.empty()) << "no key signals";
    // Both F12 key downs arrive, the auto-repeat marked with KF_REPEAT; the key's release adds no
    // entry.
    EXPECT_EQ(recipient.m_keys, (RecordingFunctionKeyRecipient::Keys { { 0x7B, 1, 0, 0 }, { 0x7B, 1, KF_REPEAT, 4 } }));
    // Taking the focus away has to report false, so the gizmo does not go on believing it has it.
    SetFocus(nullptr);
    EXPECT_EQ(child.m_focus, (std::vector<bool> { true, false }));
    child.destroy();
}

// --- Dialogs -----------------------------------------------------------------

class ZENTDialogMessageHandlerMFC : public BindingFixture {
protected:
    void SetUp() override
    {
        BindingFixture::SetUp();
        openFrame();
    }
    static ::ZENTDialogMessageHandlerMFC* windowOf(ZENTGizmo& dialog)
    {
        return dynamic_cast<::ZENTDialogMessageHandlerMFC*>(dialog.getMessageHandler());
    }
};

// The dialog's counterpart to the child window test. The main differences are that it has no
// caption, that it reports moves but not sizes, and that a placement in design units has no
// effect.
TEST_F(ZENTDialogMessageHandlerMFC, TheWindowIsAHiddenPlainDocumentChildOfTheFrame)
{
    ZENTDialog dialog;
    dialog.setParent(m_frame.get());
    dialog.setPosition(ZENTPoint2(30, 40));
    dialog.setWindowSize(ZENTSize2(200, 100));
    dialog.createMessageHandler();
    ::ZENTDialogMessageHandlerMFC* window = windowOf(dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetWindowText(), u"ZENTDialogWindow");
    // WS_CHILD and one more bit, with none of the caption or sizing border bits the child window
    // has.
    EXPECT_EQ(window->GetStyle(), 0x40010000u);
    EXPECT_EQ(window->GetMDIFrame(), frameOf(*m_frame));
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_EQ(rectInParent(*window), (RECT { 30, 40, 230, 140 }));
    const int top = frameClientTop(*frameOf(*m_frame));
    ASSERT_GT(top, 0);
    EXPECT_EQ(dialog.getLocation(), ZENTPoint2(30, 40 + top)) << "from the frame's outer corner";
    // Without a caption the client area begins at the window's corner, so the position stays the
    // (30, 40) that was set.
    EXPECT_EQ(dialog.getPosition(), ZENTPoint2(30, 40)) << "in the frame's client area";

    dialog.setIsVisible(true);
    EXPECT_TRUE(window->IsWindowVisible());
    dialog.setLocation(ZENTPoint2(50, 60));
    EXPECT_EQ(dialog.getLocation(), ZENTPoint2(50, 60)) << "moves are reported";
    EXPECT_EQ(dialog.getPosition(), ZENTPoint2(50, 60 - top));
    dialog.setWindowSize(ZENTSize2(220, 120));
    // Corner (50, 60 - top) plus the new size 220 x 120.
    const RECT moved { 50, 60 - top, 270, 180 - top };
    EXPECT_EQ(rectInParent(*window), moved);
    // The platform window has grown, but the gizmo still gives the old size. A caller that needs
    // the real one has to ask the window.
    EXPECT_EQ(dialog.getWindowSize(), ZENTSize2(200, 100)) << "sizes are not";
    // The whole design area would be 1024 x 768 pixels, so an effect could not be overlooked.
    window->setRectangleInDesignUnits(0, 0, 65536, 65536);
    EXPECT_EQ(rectInParent(*window), moved) << "design units place nothing";
    dialog.destroy();
    // destroy also drops the handler, so a pointer to the window taken earlier is no longer valid.
    EXPECT_EQ(dialog.getMessageHandler(), nullptr);
}

// The buffer goes to the screen by the locations, what is painted on the
// dialog by the positions: both must land on the dialog's window, whether
// it was placed by its position at creation or moved by its location.
TEST_F(ZENTDialogMessageHandlerMFC, ItsBufferAndItsContentLandOnItsWindow)
{
    auto* owned = new ZENTDialog; // the frame's child, which it deletes
    ZENTDialog& dialog = *owned;
    m_frame->addChild(owned);
    placeIn(dialog, *m_frame, 30, 40, 200, 100);
    dialog.create();
    dialog.createMessageHandler();
    dialog.setIsBuffered(true);
    dialog.setIsVisible(true);
    ::ZENTDialogMessageHandlerMFC* window = windowOf(dialog);
    // The first entry is a marker for staying where creation put the dialog, so both ways of
    // placing it are covered by one loop.
    const ZENTPoint2 placements[] = { ZENTPoint2(0, 0), ZENTPoint2(50, 60), ZENTPoint2(300, 8) };
    for (const ZENTPoint2& placement : placements) {
        if (placement != ZENTPoint2(0, 0)) {
            dialog.setLocation(placement);
        }
        SCOPED_TRACE(placement.getY());
        pumpUntilIdle();
        // Repaints the frame, so blue left over from the previous placement cannot satisfy or
        // spoil the checks below.
        m_frame->paint(ZENTPaintEvent(false, true, false));
        RECT outer;
        window->GetWindowRect(&outer);
        POINT client { 0, 0 };
        window->ClientToScreen(&client);
        // The path of painted content: positions added up the tree have to give the window's
        // client origin on the screen.
        EXPECT_EQ(dialog.getAbsolutePosition(ZENTPoint2(0, 0)), ZENTPoint2(client.x, client.y));
        // The path of the buffer: the sum of the locations has to give the window's outer corner.
        EXPECT_EQ(m_frame->getLocation() + dialog.getLocation(), ZENTPoint2(outer.left, outer.top));

        dialog.getBuffer()->clear(blue);
        dialog.presentBuffer();
        // Two opposite corners inside and one pixel beyond the top and bottom edges: a buffer
        // shifted up or down by a single row would fail. The bottom coordinate is exclusive, so it
        // already names the first row below the window.
        EXPECT_EQ(screenPixel(outer.left, outer.top), blue) << "the buffer's corner on the window's";
        EXPECT_EQ(screenPixel(outer.right - 1, outer.bottom - 1), blue);
        EXPECT_NE(screenPixel(outer.left + 100, outer.top - 1), blue) << "nothing above the window";
        EXPECT_NE(screenPixel(outer.left + 100, outer.bottom), blue) << "nothing below it";
    }
    m_frame->removeChild(owned); // destroys and deletes it
}

// As with child windows, a plain parent and no main window leave no frame to be found, but the
// exception is the dialog's own.
TEST_F(ZENTDialogMessageHandlerMFC, CreationFailsWithoutAFrame)
{
    m_thread.m_pMainWnd = nullptr;
    ZENTWindow plain;
    ZENTDialog dialog;
    dialog.setParent(&plain);
    EXPECT_ZENT_THROW(dialog.createMessageHandler(), ZENTExceptionDialogMessageHandlerCreateFail);
    dialog.destroy();
}

TEST_F(ZENTDialogMessageHandlerMFC, ADialogNeverTakesTheFocusNorClosesAndFiresNoFocusSignal)
{
    CountingDialog dialog;
    openDialog(dialog, 10, 10, 200, 100);
    ::ZENTDialogMessageHandlerMFC* window = windowOf(dialog);
    // Starts from no focus at all, so the null expected below shows that the dialog's setFocus did
    // nothing.
    SetFocus(nullptr);
    dialog.getMessageHandler()->setFocus();
    EXPECT_EQ(GetFocus(), nullptr);
    // Even when the platform gives it the focus, the gizmo hears nothing.
    SetFocus(window->GetSafeHwnd());
    // Gives the focus and takes it away again, so both a gain and a loss would have been recorded.
    SetFocus(nullptr);
    EXPECT_TRUE(dialog.m_focus.empty());
    EXPECT_FALSE(dialog.getHasFocus());

    // The close message is swallowed: the window still exists afterwards and goes on answering.
    window->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window->GetSafeHwnd()));
    EXPECT_EQ(window->SendMessage(WM_NCACTIVATE, FALSE, 0), 1);
    EXPECT_EQ(window->SendMessage(WM_ERASEBKGND, 0, 0), 0);
    MSG msg {};
    msg.hwnd = window->GetSafeHwnd();
    msg.message = WM_NCPAINT;
    // Unlike the child window, a dialog lets the non-client paint through, as it has no title bar
    // to present.
    EXPECT_FALSE(window->PreTranslateMessage(&msg));
    dialog.destroy();
}

TEST_F(ZENTDialogMessageHandlerMFC, FunctionKeysGoToTheRecipientWithTheirModifiers)
{
    ZENTDialog dialog;
    RecordingFunctionKeyRecipient recipient;
    m_frame->setFunctionKeyRecipient(&recipient);
    openDialog(dialog, 10, 10, 200, 100);
    // Set through the platform, because the dialog's own setFocus leaves the focus where it is.
    SetFocus(windowOf(dialog)->GetSafeHwnd());
    headless::injectKeyDown(static_cast<std::int32_t>(VK_SHIFT));
    // Pumped before the function key, so that Shift counts as held when F1 arrives.
    pumpUntilIdle();
    headless::injectKey(0x70); // F1
    headless::injectKey(0x41);
    pumpUntilIdle();
    headless::injectKeyUp(static_cast<std::int32_t>(VK_SHIFT));
    pumpUntilIdle();
    // One entry: the letter A and Shift itself are not passed on. The last field is 2 with Shift
    // held, where a plain first F12 on a child window gives 0.
    EXPECT_EQ(recipient.m_keys, (RecordingFunctionKeyRecipient::Keys { { 0x70, 1, 0, 2 } }));
    dialog.destroy();
}

} // namespace

} // namespace WINVQ_TEST_FILE
