/*
 * Checks which messages windows receive, and in what order, when they are placed, shown, hidden,
 * moved, renamed or invalidated. The fixture builds a frame, a document child and a control, then
 * pumps until nothing is pending, so a MessageRecorder made later sees just the step under test.
 * Changes leave paints pending; the message loop delivers them afterwards, or UpdateWindow does so
 * directly. The recorded lists are then compared window by window.
 */
#include "MfcTestWindows.h"

namespace {

using namespace mfctest;

// Serves both as the filter for MessageRecorder::of and as the expected result, so comparing the
// two asserts one of each message in exactly this order.
const std::vector<UINT> paintMessages { WM_NCPAINT, WM_ERASEBKGND, WM_PAINT };

// A shown frame with a hidden document child and a hidden control in it,
// every pending paint done.
class MfcPaintCycle : public MfcTest {
protected:
    void SetUp() override
    {
        // The base goes first: it sets the caption and border heights that the expected sizes
        // depend on, and empties the queue before the windows are made.
        MfcTest::SetUp();
        ASSERT_TRUE(frame.create());
        ASSERT_TRUE(child.create(&frame, RECT { 0, 0, 200, 150 }));
        ASSERT_TRUE(control.create(&child, RECT { 5, 5, 55, 25 }));
        frame.ShowWindow(SW_SHOWNORMAL);
        pumpUntilIdle();
    }

    TestFrame frame;
    TestChild child;
    TestControl control;
};

TEST_F(MfcPaintCycle, PlacingAndShowingDeliverTheGeometryThenNonClientPaintEraseAndPaint)
{
    MessageRecorder recorder;
    ASSERT_TRUE(child.SetWindowPos(nullptr, 10, 20, 300, 200, SWP_NOZORDER | SWP_SHOWWINDOW));
    EXPECT_EQ(recorder.of(child.m_hWnd),
        (std::vector<UINT> { WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE }));
    // The title bar takes 20 pixels, 19 of caption and 1 of border: the client origin drops from
    // 20 to 40 and the height shrinks from 200 to 180.
    for (const Received& r : recorder.all()) {
        if (r.window == child.m_hWnd && r.message == WM_MOVE) {
            EXPECT_EQ(r.lParam, MAKELPARAM(10, 40)); // the client origin in the parent's client area
        }
        if (r.window == child.m_hWnd && r.message == WM_SIZE) {
            EXPECT_EQ(r.lParam, MAKELPARAM(300, 180));
        }
    }
    // The paint comes from the loop.
    pumpUntilIdle();
    EXPECT_EQ(recorder.of(child.m_hWnd, paintMessages), paintMessages);
    EXPECT_TRUE(recorder.of(control.m_hWnd).empty()); // hidden: nothing

    recorder.clear();
    control.ShowWindow(SW_SHOW);
    EXPECT_EQ(
        recorder.of(control.m_hWnd), (std::vector<UINT> { WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED }));
    pumpUntilIdle();
    EXPECT_EQ(recorder.of(control.m_hWnd),
        (std::vector<UINT> {
            WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCPAINT, WM_ERASEBKGND, WM_PAINT }));
    EXPECT_TRUE(recorder.of(child.m_hWnd).empty()); // showing a child leaves its parent alone
}

TEST_F(MfcPaintCycle, ThePaintWaitsForPostedMessages)
{
    child.ShowWindow(SW_SHOW);
    ASSERT_TRUE(child.PostMessage(WM_USER + 1, 0, 0));
    MSG msg;
    // The child's paint was pending before the post, yet the posted message is taken first:
    // WM_PAINT comes once no posted message waits.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    EXPECT_EQ(msg.hwnd, child.m_hWnd);
    // Taken but not painted: it stays until the window is validated.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    // Reaches TestChild::OnPaint, whose CPaintDC validates the window; that is why the next
    // PeekMessage finds nothing.
    DispatchMessage(&msg);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MfcPaintCycle, ParentsPaintBeforeChildrenAndHiddenWindowsNotAtAll)
{
    control.ShowWindow(SW_SHOW);
    pumpUntilIdle(); // the control's parent is still hidden: nothing to paint
    MessageRecorder recorder;
    child.ShowWindow(SW_SHOW);
    pumpUntilIdle();
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : recorder.all()) {
        if (r.message == WM_NCPAINT || r.message == WM_ERASEBKGND || r.message == WM_PAINT) {
            order.emplace_back(r.window, r.message);
        }
    }
    EXPECT_EQ(order,
        (std::vector<std::pair<HWND, UINT>> { { child.m_hWnd, WM_NCPAINT }, { child.m_hWnd, WM_ERASEBKGND },
            { child.m_hWnd, WM_PAINT }, { control.m_hWnd, WM_NCPAINT }, { control.m_hWnd, WM_ERASEBKGND },
            { control.m_hWnd, WM_PAINT } }));
}

TEST_F(MfcPaintCycle, UpdateWindowPaintsAtOnce)
{
    child.ShowWindow(SW_SHOW);
    control.ShowWindow(SW_SHOW);
    pumpUntilIdle();
    MessageRecorder recorder;
    // Marks the client area invalid without sending anything. The frame around it stays valid, so
    // the UpdateWindow below sends an erase and a paint but no WM_NCPAINT.
    control.Invalidate();
    EXPECT_TRUE(recorder.of(control.m_hWnd).empty());
    control.UpdateWindow();
    EXPECT_EQ(recorder.of(control.m_hWnd), (std::vector<UINT> { WM_ERASEBKGND, WM_PAINT }));
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // With nothing pending it sends nothing.
    control.UpdateWindow();
    EXPECT_EQ(recorder.of(control.m_hWnd).size(), 2u);
}

TEST_F(MfcPaintCycle, HidingOrMovingAWindowRepaintsWhatItUncovers)
{
    TestControl upper;
    // The two share the area from (30, 10) to (55, 25) of the parent, which the control has to
    // repaint once this window is hidden.
    ASSERT_TRUE(upper.create(&child, RECT { 30, 10, 80, 40 }, 257)); // overlaps the control, above it
    child.ShowWindow(SW_SHOW);
    control.ShowWindow(SW_SHOW);
    upper.ShowWindow(SW_SHOW);
    pumpUntilIdle();

    MessageRecorder recorder;
    upper.ShowWindow(SW_HIDE);
    pumpUntilIdle();
    EXPECT_EQ(recorder.of(child.m_hWnd, paintMessages), (std::vector<UINT> { WM_ERASEBKGND, WM_PAINT }));
    EXPECT_EQ(recorder.of(control.m_hWnd, paintMessages), paintMessages);
    EXPECT_TRUE(recorder.of(upper.m_hWnd, paintMessages).empty());

    recorder.clear();
    // SWP_NOSIZE makes the two zeros meaningless, so the control stays 50 x 20 (55 - 5 by 25 - 5).
    // It is repainted whole, and rcPaint gives that in the control's own client coordinates, not
    // the parent's.
    control.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    pumpUntilIdle();
    EXPECT_EQ(recorder.of(child.m_hWnd, paintMessages), (std::vector<UINT> { WM_ERASEBKGND, WM_PAINT }));
    EXPECT_EQ(recorder.of(control.m_hWnd, paintMessages), paintMessages);
    ASSERT_FALSE(control.paints.empty());
    EXPECT_EQ(control.paints.back().rcPaint, (RECT { 0, 0, 50, 20 }));
}

TEST_F(MfcPaintCycle, MovingWithoutRepaintingPaintsNothing)
{
    child.ShowWindow(SW_SHOW);
    control.ShowWindow(SW_SHOW);
    pumpUntilIdle();
    MessageRecorder recorder;
    // The width goes from 50 to 40, so the size messages still come. FALSE keeps both the control
    // and the part of the parent it uncovers from being invalidated, which leaves the pump with
    // zero messages to handle.
    control.MoveWindow(RECT { 1, 2, 41, 22 }, FALSE);
    EXPECT_EQ(pumpUntilIdle(), 0u);
    EXPECT_EQ(recorder.of(control.m_hWnd),
        (std::vector<UINT> { WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE }));
    EXPECT_TRUE(recorder.of(child.m_hWnd).empty());
}

TEST_F(MfcPaintCycle, ANewCaptionTextRepaintsTheTitleBarOnly)
{
    child.ShowWindow(SW_SHOW);
    control.ShowWindow(SW_SHOW);
    pumpUntilIdle();
    MessageRecorder recorder;
    child.SetWindowText(u"Scan");
    // controlStyle lacks the caption bits that childWindowStyle has, so the new text is stored but
    // there is no title bar to repaint.
    control.SetWindowText(u"Test"); // no caption
    pumpUntilIdle();
    EXPECT_EQ(child.GetWindowText(), u"Scan");
    EXPECT_EQ(control.GetWindowText(), u"Test");
    EXPECT_EQ(recorder.of(child.m_hWnd), (std::vector<UINT> { WM_SETTEXT, WM_NCPAINT }));
    EXPECT_EQ(recorder.of(control.m_hWnd), (std::vector<UINT> { WM_SETTEXT }));
}

TEST_F(MfcPaintCycle, InvalidatingEverythingRepaintsEveryVisibleWindowFramesIncluded)
{
    child.ShowWindow(SW_SHOW);
    pumpUntilIdle();
    MessageRecorder recorder;
    EXPECT_TRUE(InvalidateRect(nullptr, nullptr, TRUE));
    pumpUntilIdle();
    EXPECT_EQ(recorder.of(frame.m_hWnd, paintMessages), paintMessages);
    EXPECT_EQ(recorder.of(frame.m_hWndMDIClient, paintMessages), paintMessages);
    EXPECT_EQ(recorder.of(child.m_hWnd, paintMessages), paintMessages);
    EXPECT_TRUE(recorder.of(control.m_hWnd).empty());
}

TEST_F(MfcPaintCycle, APaintCarriesTheInvalidPartAndWhetherTheEraseWasRefused)
{
    // TestControl answers the erase with TRUE; refusing it here leaves the background unerased,
    // which the paint then reports through fErase.
    class Refusing : public TestControl {
    protected:
        BOOL OnEraseBkgnd(CDC*) override { return FALSE; }
    } refusing;
    child.ShowWindow(SW_SHOW);
    ASSERT_TRUE(refusing.create(&child, RECT { 0, 0, 100, 50 }, 300, controlStyle | WS_VISIBLE));
    pumpUntilIdle();
    ASSERT_EQ(refusing.paints.size(), 1u);
    EXPECT_TRUE(refusing.paints[0].fErase);

    const RECT a { 10, 10, 20, 20 };
    const RECT b { 30, 5, 40, 15 };
    refusing.InvalidateRect(&a, FALSE);
    refusing.InvalidateRect(&b, FALSE);
    pumpUntilIdle();
    ASSERT_EQ(refusing.paints.size(), 2u);
    // Two invalid rectangles merge into one bounding box and one paint: left and top are the
    // smaller of each pair (10 and 5), right and bottom the larger (40 and 20).
    EXPECT_EQ(refusing.paints[1].rcPaint, (RECT { 10, 5, 40, 20 }));

    // Validated before the loop came to it: no paint.
    refusing.Invalidate();
    refusing.ValidateRect(nullptr);
    EXPECT_EQ(pumpUntilIdle(), 0u);
    EXPECT_EQ(refusing.paints.size(), 2u);
}

} // namespace
