/*
 * Implements the windows and the fixture the tests are built on. The windows log what reaches
 * them, such as requests, paints, typed characters and activations, for tests to read back. The
 * fixture sets a known screen and an empty queue, and collects window calls made on the wrong
 * thread until a test takes them or TearDown reports them.
 */
#include "MfcTestWindows.h"

#include "WinDisplayInfo.h"
#include "WinThreadMessages.h"
#include "WinThreads.h"

#include <utility>

namespace mfctest {

BOOL TestFrame::create(const RECT& rect)
{
    return Create(nullptr, u"ZENTWinVQ", frameStyle, rect);
}

BOOL TestFrame::PreTranslateMessage(MSG* msg)
{
    // TRUE marks a message as handled, so the loop does not dispatch it.
    return msg->message == WM_NCPAINT || msg->message == WM_NCMOUSEMOVE || msg->message == WM_NCLBUTTONDOWN
        || msg->message == WM_NCLBUTTONUP;
}

void TestFrame::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params)
{
    params->rgrc[0].top += 8;
    CMDIFrameWnd::OnNcCalcSize(calcValidRects, params);
}

BOOL TestFrame::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void TestFrame::OnPaint()
{
    // Constructing and destroying the CPaintDC validates the window; without it WM_PAINT would
    // keep coming back.
    CPaintDC dc(this);
}

void TestFrame::OnActivateApp(BOOL active, DWORD threadId)
{
    ++(active ? activations : deactivations);
    CMDIFrameWnd::OnActivateApp(active, threadId);
}

BOOL TestChild::create(TestFrame* frame, const RECT& rect)
{
    return Create(nullptr, u"ZENTChildWindow", childWindowStyle, rect, frame);
}

void TestChild::OnPaint()
{
    CPaintDC dc(this);
}

BOOL TestControl::create(CWnd* parent, const RECT& rect, UINT id, DWORD style)
{
    return Create(nullptr, u"Test2", style, rect, parent, id);
}

LRESULT TestControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 1) {
        requests.push_back(lParam);
        // Kept in step with requests: the same index gives the thread that handled that request.
        requestThreads.push_back(outside::win::getCurrentThreadIdentifier());
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT TypingControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        SetFocus();
    } else if (message == WM_CHAR) {
        typed.push_back(static_cast<char16_t>(wParam));
    }
    return TestControl::WindowProc(message, wParam, lParam);
}

void TestControl::OnPaint()
{
    CPaintDC dc(this);
    paints.push_back(dc.m_ps);
}

void MfcTest::SetUp()
{
    outside::win::DisplayDescription screen;
    screen.monitors = { outside::win::MonitorDescription { 1024, 768, 271, 203 } };
    screen.captionHeight = 19;
    screen.borderHeight = 1;
    outside::win::setDisplayDescription(screen);
    setWrongThreadReporter([this](const char* operation) {
        // The report can come from a thread other than the test's, hence the lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wrongThread.emplace_back(operation);
    });
    drainQueue();
    resetInput();
}

void MfcTest::TearDown()
{
    drainQueue();
    resetInput();
    // The reporter captures this fixture, so it must be removed before the fixture is destroyed.
    setWrongThreadReporter(nullptr);
    EXPECT_TRUE(takeWrongThreadCalls().empty()) << "window calls were made on a thread that does not own the window";
    outside::win::setDisplayDescription(outside::win::DisplayDescription {});
}

std::vector<std::string> MfcTest::takeWrongThreadCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Leaves the list empty, so calls a test has taken no longer count in TearDown.
    return std::exchange(m_wrongThread, {});
}

void drainQueue()
{
    outside::win::ThreadMessage m;
    while (outside::win::peekMessage(m, true)) { }
}

} // namespace mfctest
