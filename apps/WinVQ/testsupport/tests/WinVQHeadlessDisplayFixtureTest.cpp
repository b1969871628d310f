/*
 * Exercises the headless display through both the program's system information and real window
 * classes. The tests switch monitors, create and paint windows, call a window from a second thread
 * and inject keys, then compare what the two sides report. Window messages are recorded by the
 * fixture, so a test clears the record before the step it wants to look at.
 */
#include "WinVQHeadlessDisplayTest.h"

#include "ZENTClassFactory.h"
#include "ZENTSize2.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"

#include "MfcFrame.h"
#include "MfcInput.h"
#include "MfcWindows.h"

#include "PointerInput.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace outside::mfc;

class WinVQHeadlessDisplay : public WinVQHeadlessDisplayTest { };

// The main frame's manner: the client area 8 pixels below the top edge.
class Frame : public CMDIFrameWnd {
protected:
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override
    {
        // Lowering the proposed rectangle before the base call makes the base take its title bar
        // off what is left, so the 8 pixels add to the 20 of the title bar.
        params->rgrc[0].top += 8;
        CMDIFrameWnd::OnNcCalcSize(calcValidRects, params);
    }
};

TEST_F(WinVQHeadlessDisplay, TheProgramSeesOneMonitorOf1024By768At32BitsOrTwo)
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    EXPECT_EQ(info->getNumberOfDisplays(), 1);
    EXPECT_EQ(info->getMonitorSize(0).getdX(), 1024);
    EXPECT_EQ(info->getMonitorSize(0).getdY(), 768);
    EXPECT_EQ(info->getColourDepth(), 32);
    EXPECT_EQ(info->getTitleBarHeight(), 20);

    // The same info object is asked again, so its answers have to follow the screen and not be
    // remembered from the first calls.
    useTwoMonitors();
    EXPECT_EQ(info->getNumberOfDisplays(), 2);
    EXPECT_EQ(info->getMonitorSize(1).getdX(), 1280);
    EXPECT_EQ(info->getMonitorSize(1).getdY(), 1024);
}

TEST_F(WinVQHeadlessDisplay, WindowsOnTheScreenGetTheirGeometryAndPaintMessagesRecorded)
{
    Frame frame;
    ASSERT_TRUE(frame.Create(nullptr, u"ZENTWinVQ", 0x00010000, RECT { 0, 0, 1024, 768 }));
    CMDIChildWnd child;
    ASSERT_TRUE(child.Create(nullptr, u"ZENTChildWindow", 0x40C40000, RECT { 0, 0, 1024, 760 }, &frame));
    CWnd control;
    ASSERT_TRUE(control.Create(nullptr, u"Test2", 0x40010000, RECT { 10, 10, 60, 30 }, &child, 256));
    frame.ShowWindow(SW_SHOWNORMAL);
    control.ShowWindow(SW_SHOW);
    // Drops what creating and showing the windows recorded, leaving the messages of the next step
    // to compare.
    messages().clear();

    // The zeros for position and size are ignored because of the no-move and no-size flags; the
    // call just shows the child. Painting follows once the queue is pumped.
    child.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    EXPECT_GT(pumpUntilIdle(), 0u);
    EXPECT_EQ(messages().of(child.m_hWnd, { WM_WINDOWPOSCHANGED, WM_NCPAINT, WM_ERASEBKGND, WM_PAINT }),
        (std::vector<UINT> { WM_WINDOWPOSCHANGED, WM_NCPAINT, WM_ERASEBKGND, WM_PAINT }));
    EXPECT_EQ(messages().of(control.m_hWnd, { WM_NCPAINT, WM_ERASEBKGND, WM_PAINT }),
        (std::vector<UINT> { WM_NCPAINT, WM_ERASEBKGND, WM_PAINT }));
    RECT r;
    control.GetWindowRect(&r);
    // The frame's title bar (20) and its own 8, then the child's title bar (20).
    EXPECT_EQ(r, (RECT { 10, 58, 60, 78 }));
}

TEST_F(WinVQHeadlessDisplay, AWindowCallFromAnotherThreadIsCaught)
{
    Frame frame;
    ASSERT_TRUE(frame.Create(nullptr, u"ZENTWinVQ", 0x00010000, RECT { 0, 0, 1024, 768 }));
    // The call is refused with 0 and its name is noted. Joining first makes sure the note is there
    // to read and that the thread is done with frame.
    std::thread([&frame] { EXPECT_EQ(frame.SetTimer(1, 10), 0u); }).join();
    EXPECT_EQ(takeWrongThreadCalls(), (std::vector<std::string> { "SetTimer" }));
}

TEST_F(WinVQHeadlessDisplay, AKeyHeldThroughInjectionIsSeenByTheSystemInformationAndTheMetricsFollowTheScreen)
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    outside::display::headless::injectKeyDown(0x10); // Shift
    EXPECT_TRUE(info->getIsModifierKeyDown(ZENTSystemInfo::keyShift));
    EXPECT_FALSE(info->getIsModifierKeyDown(ZENTSystemInfo::keyCtrl));
    outside::display::headless::injectKeyUp(0x10);
    EXPECT_FALSE(info->getIsModifierKeyDown(ZENTSystemInfo::keyShift));

    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER), 20);
    useTwoMonitors();
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    // Compares with the metrics instead of a fixed 20, so the two sources must agree after the
    // change of screen.
    EXPECT_EQ(info->getTitleBarHeight(), GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER));
}

} // namespace
