#pragma once

// Windows shaped like the program's window classes, a recorder of the
// messages windows receive, and a fixture that gives each test a
// 1024 x 768 screen with a 20-pixel title bar and an empty queue.

#include "MfcApp.h"
#include "MfcFrame.h"
#include "MfcTesting.h"
#include "MfcWindows.h"
#include "MfcWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace mfctest {

using namespace outside::mfc;

inline constexpr DWORD frameStyle = 0x00010000;
inline constexpr DWORD childWindowStyle = 0x40C40000;
inline constexpr DWORD controlStyle = 0x40010000;

using Received = MessageRecorder::Received;

// The main frame's behaviour: the client area starts 8 pixels lower, the
// queued non-client paint and mouse messages of every window inside it are
// held back, painting draws nothing.
class TestFrame : public CMDIFrameWnd {
public:
    BOOL create(const RECT& rect = RECT { 0, 0, 1024, 768 });
    BOOL PreTranslateMessage(MSG* msg) override;
    int activations = 0;
    int deactivations = 0;

protected:
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnNcPaint() override { }
    void OnActivateApp(BOOL active, DWORD threadId) override;
};

// A document child window with a caption.
class TestChild : public CMDIChildWnd {
public:
    BOOL create(TestFrame* frame, const RECT& rect);

protected:
    void OnPaint() override;
};

// A control: paints nothing, answers the erase, counts its requests.
class TestControl : public CWnd {
public:
    BOOL create(CWnd* parent, const RECT& rect, UINT id = 256, DWORD style = controlStyle);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::vector<LPARAM> requests; // the second parameters of message 0x401
    std::vector<std::uint32_t> requestThreads;
    std::vector<PAINTSTRUCT> paints;

protected:
    BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
    void OnPaint() override;
};

// A control that takes the focus when clicked, as an edit box does, and
// keeps the characters it is given.
class TypingControl : public TestControl {
public:
    std::u16string typed;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A screen of 1024 x 768 pixels (title bar 19 + 1), an empty queue before
// and after, and window calls on the wrong thread recorded: a test fails
// with any it has not taken.
class MfcTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::vector<std::string> takeWrongThreadCalls();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_wrongThread;
};

// The same, with a frame and one control window in it.
template <class Window = TestControl> class MfcFramedTest : public MfcTest {
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        ASSERT_TRUE(frame.create());
        ASSERT_TRUE(control.create(&frame, RECT { 0, 0, 10, 10 }));
    }

    TestFrame frame;
    Window control;
};

// Empties the calling thread's queue, the quit flag included.
void drainQueue();

} // namespace mfctest
