/*
 * Checks how windows are created, placed, painted and destroyed as one tree of frame, MDI client,
 * children and controls. Positions are compared as screen rectangles: screenRect gives the outer
 * edge and clientOnScreen the client area, so the gap between the two shows the height of the
 * title bar. Tests of message traffic start their MessageRecorder after the setup windows exist,
 * which keeps the creation messages of those out of the result. Window objects mostly live on the
 * stack with parents declared first, so children are destructed before the parent they sit in.
 */
#include "MfcTestWindows.h"

namespace {

using namespace mfctest;

class MfcWindowTree : public MfcTest { };

RECT screenRect(const CWnd& wnd)
{
    RECT r;
    wnd.GetWindowRect(&r);
    return r;
}

RECT clientOnScreen(const CWnd& wnd)
{
    RECT r;
    wnd.GetClientRect(&r);
    // The client rectangle starts at 0, 0, so mapping both corners moves it to its place on the
    // screen and keeps its size.
    wnd.ClientToScreen(&r);
    return r;
}

TEST_F(MfcWindowTree, AFrameAChildWindowAndAControlFormOneTreeWithConsistentRectangles)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    EXPECT_EQ(frame.GetWindowText(), u"ZENTWinVQ");
    EXPECT_EQ(frame.GetParent(), nullptr);
    EXPECT_EQ(screenRect(frame), (RECT { 0, 0, 1024, 768 }));
    // An overlapped top-level window has a title bar (19 + 1 pixels) whatever
    // style it asked for, and the frame's non-client calculation put the
    // client area 8 pixels lower still.
    EXPECT_EQ(frame.GetStyle() & (WS_CAPTION | WS_CLIPSIBLINGS), WS_CAPTION | WS_CLIPSIBLINGS);
    EXPECT_EQ(clientOnScreen(frame), (RECT { 0, 28, 1024, 768 }));

    TestChild child;
    ASSERT_TRUE(child.create(&frame, RECT { 10, 20, 210, 170 }));
    EXPECT_EQ(child.GetMDIFrame(), &frame);
    // The child's parent is the MDI client, which fills the frame's client area.
    CWnd* client = child.GetParent();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->m_hWnd, frame.m_hWndMDIClient);
    EXPECT_EQ(client->GetParent(), &frame);
    EXPECT_EQ(screenRect(*client), clientOnScreen(frame));
    EXPECT_EQ(child.GetTopLevelParent(), &frame);
    EXPECT_EQ(child.GetStyle() & WS_CHILD, WS_CHILD);

    // The requested rectangle counts from the MDI client's corner at 0, 28, so the top is 20 + 28
    // = 48 and the bottom 170 + 28 = 198.
    EXPECT_EQ(screenRect(child), (RECT { 10, 48, 210, 198 }));
    // A caption of 19 + 1 pixels and no side borders.
    EXPECT_EQ(clientOnScreen(child), (RECT { 10, 68, 210, 198 }));

    TestControl control;
    ASSERT_TRUE(control.create(&child, RECT { 5, 5, 55, 25 }, 256));
    EXPECT_EQ(control.GetDlgCtrlID(), 256);
    EXPECT_EQ(control.GetParent(), &child);
    // Relative to the child's client area at 10, 68, below its caption: 10 + 5 = 15 and 68 + 5 =
    // 73, with the size of 50 by 20 kept.
    EXPECT_EQ(screenRect(control), (RECT { 15, 73, 65, 93 }));

    // Placing the control at a point p given relative to its parent's outer
    // corner: W outer, C client of the parent on screen.
    const RECT w = screenRect(child);
    const RECT c = clientOnScreen(child);
    const POINT p { 30, 45 };
    // SetWindowPos counts from the parent's client area, so the distance from outer corner to
    // client corner comes off first. Here that is 0 across and 20 down, which turns p into 30, 25.
    control.SetWindowPos(nullptr, p.x - (c.left - w.left), p.y - (c.top - w.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(screenRect(control).left - w.left, p.x);
    EXPECT_EQ(screenRect(control).top - w.top, p.y);

    POINT point { 0, 0 };
    control.ClientToScreen(&point);
    // The control has no border or caption, so its client origin is its outer corner: 10 + 30 = 40
    // and 48 + 45 = 93.
    EXPECT_EQ(point, (POINT { 40, 93 }));
    control.ScreenToClient(&point);
    EXPECT_EQ(point, (POINT { 0, 0 }));
    // The handle must lead back to this very object, not to another CWnd wrapped around the same
    // window.
    EXPECT_EQ(CWnd::FromHandle(control.m_hWnd), &control);
}

TEST_F(MfcWindowTree, AnOverlappedTopLevelWindowAlwaysGetsATitleBarAndClipsItsSiblings)
{
    struct Case {
        const char* what;
        DWORD style;
        bool child;
        bool titled; // WS_CAPTION in its style and a title bar of 19 + 1 pixels
        bool clipsSiblings;
    };
    // A style with neither WS_POPUP nor WS_CHILD means overlapped. Only those rows gain both a
    // caption and sibling clipping unasked; a pop-up that asks for a caption gets the title bar
    // without the clipping.
    const Case cases[] = {
        { "overlapped, no style at all", 0, false, true, true },
        { "overlapped with a maximise box", WS_MAXIMIZEBOX, false, true, true },
        { "pop-up", WS_POPUP, false, false, false },
        { "pop-up asking for a caption", WS_POPUP | WS_CAPTION, false, true, false },
        { "child", WS_CHILD, true, false, false },
    };
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP, 0, 0, 800, 600, nullptr, 0));
    for (const Case& c : cases) {
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, nullptr, u"window", c.style, 100, 50, 300, 200,
            c.child ? parent.m_hWnd : nullptr, 0))
            << c.what;
        // WS_CAPTION is made of two bits, one of which is WS_BORDER, so the whole mask is
        // compared; a test for non-zero would also accept a plain border.
        EXPECT_EQ((window.GetStyle() & WS_CAPTION) == WS_CAPTION, c.titled) << c.what;
        EXPECT_EQ((window.GetStyle() & WS_CLIPSIBLINGS) != 0, c.clipsSiblings) << c.what;
        EXPECT_EQ(screenRect(window), (RECT { 100, 50, 400, 250 })) << c.what;
        EXPECT_EQ(clientOnScreen(window), (RECT { 100, c.titled ? 70 : 50, 400, 250 })) << c.what;
        // The rows above the client area answer as the title bar.
        EXPECT_EQ(window.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(200, 55)), LRESULT { c.titled ? HTCAPTION : HTCLIENT })
            << c.what;
        window.DestroyWindow();
    }
    parent.DestroyWindow();
}

TEST_F(MfcWindowTree, AChildWithoutAParentFailsToCreateWithoutAnException)
{
    TestControl control;
    // Starts as TRUE so that the check below passes only if create really returned FALSE.
    BOOL created = TRUE;
    EXPECT_NO_THROW(created = control.create(nullptr, RECT { 0, 0, 10, 10 }));
    EXPECT_FALSE(created);
    EXPECT_EQ(control.m_hWnd, nullptr);

    // Nor without a window behind the parent object.
    TestControl noWindow;
    EXPECT_FALSE(control.create(&noWindow, RECT { 0, 0, 10, 10 }));

    // A document child needs a frame: none given and no main window.
    TestChild child;
    EXPECT_NO_THROW(created = child.create(nullptr, RECT { 0, 0, 10, 10 }));
    EXPECT_FALSE(created);
    EXPECT_EQ(child.m_hWnd, nullptr);
}

TEST_F(MfcWindowTree, ADocumentChildWithoutAFrameTakesTheMainWindow)
{
    CWinApp app;
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    app.m_pMainWnd = &frame;
    TestChild child;
    ASSERT_TRUE(child.create(nullptr, RECT { 0, 0, 100, 100 }));
    EXPECT_EQ(child.GetMDIFrame(), &frame);
    EXPECT_EQ(child.GetParent()->m_hWnd, frame.m_hWndMDIClient);
    // The child goes and the main window pointer is cleared while the frame is still alive. The
    // app object is declared first and destructed last, so it would otherwise hold a pointer to a
    // dead frame.
    child.DestroyWindow();
    app.m_pMainWnd = nullptr;
}

// Returning -1 from the WM_CREATE handler is how an MFC window calls off its own creation.
class RefusingControl : public TestControl {
protected:
    int OnCreate(CREATESTRUCT*) override { return -1; }
};

TEST_F(MfcWindowTree, ACreationHandlerThatRefusesFailsTheCreation)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    MessageRecorder recorder;
    RefusingControl control;
    EXPECT_FALSE(control.create(&frame, RECT { 0, 0, 10, 10 }));
    EXPECT_EQ(control.m_hWnd, nullptr);
    // The object has lost its handle by now, so the recorded messages are the one place left to
    // learn it. They show that a window did exist for a while and is gone again.
    const std::vector<Received> received = recorder.all();
    ASSERT_FALSE(received.empty());
    EXPECT_FALSE(IsWindow(received.front().window));
}

TEST_F(MfcWindowTree, CreationReportsTheNewWindowsSizeAndPlace)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    MessageRecorder recorder;
    TestControl control;
    ASSERT_TRUE(control.create(&frame, RECT { 5, 6, 55, 26 }));
    EXPECT_EQ(
        recorder.of(control.m_hWnd), (std::vector<UINT> { WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE }));
    for (const Received& r : recorder.all()) {
        if (r.window == control.m_hWnd && r.message == WM_SIZE) {
            // The low word is the width, 55 - 5 = 50, and the high word the height, 26 - 6 = 20.
            EXPECT_EQ(r.lParam, MAKELPARAM(50, 20));
        }
        if (r.window == control.m_hWnd && r.message == WM_MOVE) {
            // The place is given within the parent's client area; on the screen the control would
            // be at 5, 34.
            EXPECT_EQ(r.lParam, MAKELPARAM(5, 6));
        }
    }
    EXPECT_FALSE(control.IsWindowVisible()); // not visible until shown
}

// Counts PostNcDestroy calls in a counter owned by the test, which several controls can share. The
// pointer is followed without a check, so it has to be set before the window is created.
class CountingControl : public TestControl {
public:
    int* postNcDestroys = nullptr;

protected:
    void PostNcDestroy() override { ++*postNcDestroys; }
};

TEST_F(MfcWindowTree, DestructionTellsParentsFirstThenFinishesChildrenFirstAndKeepsTheObjects)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    int postNcDestroys = 0;
    CountingControl outer;
    outer.postNcDestroys = &postNcDestroys;
    ASSERT_TRUE(outer.create(&frame, RECT { 0, 0, 100, 100 }));
    CountingControl inner;
    inner.postNcDestroys = &postNcDestroys;
    ASSERT_TRUE(inner.create(&outer, RECT { 0, 0, 10, 10 }));
    // Destruction resets m_hWnd, so the handles are copied beforehand to recognise the messages
    // and to look the windows up afterwards.
    const HWND outerHandle = outer.m_hWnd;
    const HWND innerHandle = inner.m_hWnd;

    MessageRecorder recorder;
    ASSERT_TRUE(outer.DestroyWindow());
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : recorder.all()) {
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) {
            order.emplace_back(r.window, r.message);
        }
    }
    // Destruction makes two passes: WM_DESTROY goes down from parent to child, then WM_NCDESTROY
    // comes back up, so a parent still has its window while its children finish.
    EXPECT_EQ(order,
        (std::vector<std::pair<HWND, UINT>> { { outerHandle, WM_DESTROY }, { innerHandle, WM_DESTROY },
            { innerHandle, WM_NCDESTROY }, { outerHandle, WM_NCDESTROY } }));
    EXPECT_EQ(postNcDestroys, 2);
    EXPECT_EQ(outer.m_hWnd, nullptr);
    EXPECT_EQ(inner.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(outerHandle));
    EXPECT_EQ(CWnd::FromHandle(innerHandle), nullptr);
    EXPECT_FALSE(outer.DestroyWindow()); // nothing left to destroy
}

TEST_F(MfcWindowTree, TheMdiClientFollowsTheFramesClientArea)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    ASSERT_TRUE(frame.SetWindowPos(nullptr, 100, 50, 800, 600, SWP_NOZORDER));
    CWnd* client = CWnd::FromHandle(frame.m_hWndMDIClient);
    ASSERT_NE(client, nullptr);
    // The frame's top strip of 28 pixels moves along with it: 50 + 28 = 78. The other edges are
    // the frame's own, 100 + 800 = 900 and 50 + 600 = 650.
    EXPECT_EQ(screenRect(*client), (RECT { 100, 78, 900, 650 }));
    EXPECT_EQ(clientOnScreen(frame), screenRect(*client));
}

TEST_F(MfcWindowTree, DeletingAnObjectTakesItsWindowAlong)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    HWND handle = nullptr;
    HWND innerHandle = nullptr;
    // Held outside the block so that this object outlives its parent's and can be asked for its
    // handle after the parent's destructor has run.
    auto inner = std::make_unique<TestControl>();
    {
        TestControl control;
        ASSERT_TRUE(control.create(&frame, RECT { 0, 0, 10, 10 }));
        ASSERT_TRUE(inner->create(&control, RECT { 0, 0, 5, 5 }));
        ASSERT_TRUE(control.SetTimer(1, 10));
        handle = control.m_hWnd;
        innerHandle = inner->m_hWnd;
    }
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(IsWindow(innerHandle));
    EXPECT_EQ(inner->m_hWnd, nullptr);
    // Pumping for 30 ms gives a surviving 10 ms timer time enough to fire.
    EXPECT_EQ(pumpFor(std::chrono::milliseconds(30)), 0u); // its timer went too
}

TEST_F(MfcWindowTree, NewWindowsComeOnTopAndZOrderCanChange)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    TestControl first;
    TestControl second;
    // Both controls fill the same rectangle, so the z-order alone decides which one is seen.
    ASSERT_TRUE(first.create(&frame, RECT { 0, 0, 10, 10 }, 1));
    ASSERT_TRUE(second.create(&frame, RECT { 0, 0, 10, 10 }, 2));
    MessageRecorder recorder;
    first.ShowWindow(SW_SHOW);
    second.ShowWindow(SW_SHOW);
    frame.ShowWindow(SW_SHOW);
    pumpUntilIdle();
    // Painting goes from the bottom up: the first control lies under the second.
    EXPECT_EQ(recorder.of(first.m_hWnd, { WM_PAINT }).size(), 1u);
    std::vector<HWND> painted;
    for (const Received& r : recorder.all()) {
        if (r.message == WM_PAINT && (r.window == first.m_hWnd || r.window == second.m_hWnd)) {
            painted.push_back(r.window);
        }
    }
    EXPECT_EQ(painted, (std::vector<HWND> { first.m_hWnd, second.m_hWnd }));

    // Raising the first over the second repaints it: it was partly covered.
    recorder.clear();
    // With SWP_NOMOVE and SWP_NOSIZE the zeros are ignored and just the z-order changes. The
    // second control gets covered, not uncovered, so it has nothing to repaint.
    first.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    pumpUntilIdle();
    EXPECT_EQ(recorder.of(first.m_hWnd, { WM_PAINT }).size(), 1u);
    EXPECT_TRUE(recorder.of(second.m_hWnd, { WM_PAINT }).empty());
    frame.DestroyWindow();
}

} // namespace
