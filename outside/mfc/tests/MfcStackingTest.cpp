// The z-order of sibling windows as GetWindow walks it: the newest on top,
// a raised window first, a window sent to the bottom last.
#include "MfcTestWindows.h"

#include <vector>

namespace {

using namespace mfctest;

class MfcStacking : public MfcTest { };

// The frame's controls from the topmost down.
std::vector<HWND> zOrder(HWND parent)
{
    std::vector<HWND> order;
    for (HWND h = GetWindow(parent, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        order.push_back(h);
    }
    return order;
}

TEST_F(MfcStacking, GetWindowWalksTheSiblingsFromTheTopmostAndFollowsRaising)
{
    TestFrame frame;
    ASSERT_TRUE(frame.create());
    TestControl first;
    TestControl second;
    TestControl third;
    ASSERT_TRUE(first.create(&frame, RECT { 0, 0, 10, 10 }, 1));
    ASSERT_TRUE(second.create(&frame, RECT { 0, 0, 10, 10 }, 2));
    ASSERT_TRUE(third.create(&frame, RECT { 0, 0, 10, 10 }, 3));
    // The MDI client was made with the frame, under the newer controls.
    const HWND client = frame.m_hWndMDIClient;
    EXPECT_EQ(zOrder(frame.m_hWnd), (std::vector<HWND> { third.m_hWnd, second.m_hWnd, first.m_hWnd, client }));

    first.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(zOrder(frame.m_hWnd), (std::vector<HWND> { first.m_hWnd, third.m_hWnd, second.m_hWnd, client }));
    third.SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(first.m_hWnd, GW_HWNDFIRST), first.m_hWnd);
    EXPECT_EQ(GetWindow(first.m_hWnd, GW_HWNDLAST), third.m_hWnd);
    EXPECT_EQ(GetWindow(second.m_hWnd, GW_HWNDPREV), first.m_hWnd);
    EXPECT_EQ(GetWindow(first.m_hWnd, GW_HWNDPREV), nullptr);
    EXPECT_EQ(GetWindow(third.m_hWnd, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(first.m_hWnd, GW_CHILD), nullptr); // no children of its own

    const HWND gone = second.m_hWnd;
    second.DestroyWindow();
    EXPECT_EQ(GetWindow(gone, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(zOrder(frame.m_hWnd), (std::vector<HWND> { first.m_hWnd, client, third.m_hWnd }));
    frame.DestroyWindow();
}

} // namespace
