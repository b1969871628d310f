#pragma once

// Frame windows. A frame is a top-level window: it stands for one native
// window on a screen. A multiple-document frame makes, when it is created,
// a borderless client window (the MDI client) that always fills its client
// area; its document children (CMDIChildWnd) are children of that client
// window, so their parent's outer and client rectangles coincide with the
// frame's client area.
//
// Unlike the platform's own frames, a frame does not delete itself when its
// window is destroyed: its owner deletes it.

#include "MfcExport.h"
#include "MfcWnd.h"

namespace outside::mfc {

class OUTSIDE_MFC_API CFrameWnd : public CWnd {
public:
    // A top-level window with the rectangle in screen coordinates; the
    // parent, when given, only owns it.
    BOOL Create(const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect,
        CWnd* parent = nullptr, const char16_t* menuName = nullptr, DWORD exStyle = 0, void* context = nullptr);
};

class OUTSIDE_MFC_API CMDIFrameWnd : public CFrameWnd {
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    HWND m_hWndMDIClient = nullptr;

protected:
    // Makes the MDI client; -1 when that fails.
    int OnCreate(CREATESTRUCT* createStruct) override;
    BOOL CreateClient(CREATESTRUCT* createStruct);

private:
    CWnd* m_mdiClient = nullptr; // owned
};

class OUTSIDE_MFC_API CMDIChildWnd : public CFrameWnd {
public:
    // A document child of the frame's MDI client (of the main window's when
    // no frame is given), the rectangle in the client's coordinates. Fails
    // when there is no such frame or it has no MDI client.
    BOOL Create(const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect,
        CMDIFrameWnd* parent = nullptr, void* context = nullptr);
    CMDIFrameWnd* GetMDIFrame() const { return m_frame; }

private:
    CMDIFrameWnd* m_frame = nullptr;
};

} // namespace outside::mfc
