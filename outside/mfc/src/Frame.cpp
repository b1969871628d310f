/*
 * Creates MDI frames and their child windows. While a frame handles WM_CREATE it makes a client
 * window over its client area, and MDI children are created inside that client, so the frame has
 * to exist before them. Registering the client as fillChild lets setWindowPos resize it with the
 * frame.
 */
#include "MfcFrame.h"

#include "MfcApp.h"
#include "MfcWindows.h"
#include "WindowManager.h"

namespace outside::mfc {
namespace {

// The MDI client's child identifier, as the platform numbers its first pane.
constexpr UINT mdiClientId = 0xE900;

} // namespace

BOOL CFrameWnd::Create(const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect,
    CWnd* parent, const char16_t* menuName, DWORD exStyle, void* context)
{
    (void)menuName;
    (void)parent;
    // Dropping WS_CHILD and passing no parent makes the frame top-level whatever the caller asked
    // for.
    return CreateEx(exStyle, className, windowName, style & ~WS_CHILD, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, nullptr, 0, context);
}

CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd()
{
    delete m_mdiClient;
}

int CMDIFrameWnd::OnCreate(CREATESTRUCT* createStruct)
{
    // An answer of -1 makes the creation of the frame fail.
    return CreateClient(createStruct) ? 0 : -1;
}

BOOL CMDIFrameWnd::CreateClient(CREATESTRUCT* createStruct)
{
    (void)createStruct;
    if (m_hWndMDIClient != nullptr && IsWindow(m_hWndMDIClient)) {
        return TRUE;
    }
    RECT client;
    GetClientRect(&client);
    // An object left from an earlier creation of this frame is replaced, not reused.
    delete m_mdiClient;
    m_mdiClient = new CWnd;
    if (!m_mdiClient->CreateEx(0, u"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.right,
            client.bottom, m_hWnd, mdiClientId)) {
        return FALSE;
    }
    m_hWndMDIClient = m_mdiClient->m_hWnd;
    if (detail::WindowEntry* entry = detail::findWindow(m_hWnd)) {
        entry->fillChild = m_hWndMDIClient;
    }
    return TRUE;
}

BOOL CMDIChildWnd::Create(const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect,
    CMDIFrameWnd* parent, void* context)
{
    // dynamic_cast gives null for a missing main window or one of another class, so creation then
    // fails below.
    CMDIFrameWnd* frame = parent != nullptr ? parent : dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (frame == nullptr || frame->m_hWndMDIClient == nullptr) {
        return FALSE;
    }
    m_frame = frame;
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, frame->m_hWndMDIClient, 0, context);
}

} // namespace outside::mfc
