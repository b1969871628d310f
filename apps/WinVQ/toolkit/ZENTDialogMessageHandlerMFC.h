#pragma once

// The platform window of a dialog (ZENTDialog): a document child of the
// main frame that the window system neither draws, moves, resizes, closes
// nor focuses. It reports its moves to the gizmo, makes a buffered dialog
// compose on a background erase, and hands its function keys on; its size
// messages, focus messages and close requests do nothing.
//
// Owned by its dialog; the destructor destroys the window, and the window
// never deletes the object. User-interface thread only.

#include "ZENTDialogMessageHandler.h"
#include "ZENTException.h"

#include "MfcFrame.h"

class ZENTDialogMessageHandlerMFC : public outside::mfc::CMDIChildWnd, public ZENTDialogMessageHandler {
public:
    static constexpr const char16_t* windowText = u"ZENTDialogWindow";
    static constexpr outside::mfc::DWORD windowStyle = 0x40010000; // child; hidden

    ZENTDialogMessageHandlerMFC() = default;
    ~ZENTDialogMessageHandlerMFC() override;

    void setWindowSize(const ZENTSize2& windowSize) override;
    // Places the window's outer corner at the location relative to the
    // parent window's outer corner.
    void setLocation(const ZENTPoint2& location) override;
    // A dialog never takes the focus.
    void setFocus() override;
    // Makes the hidden window at the gizmo's position and window size in
    // the frame of the parent gizmo (the application's main window when the
    // parent's handler is not a frame). Throws
    // ZENTExceptionDialogMessageHandlerCreateFail when that fails.
    void create() override;
    void destroy() override;
    void show(bool visible) override;
    void raise() override;

    outside::mfc::BOOL PreTranslateMessage(outside::mfc::MSG* msg) override;

protected:
    int OnCreate(outside::mfc::CREATESTRUCT* createStruct) override;
    void OnPaint() override;
    void OnNcPaint() override;
    outside::mfc::BOOL OnNcActivate(outside::mfc::BOOL active) override;
    void OnSize(outside::mfc::UINT type, int cx, int cy) override;
    outside::mfc::BOOL OnEraseBkgnd(outside::mfc::CDC* dc) override;
    void OnKeyDown(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnClose() override;
    void OnSetFocus(outside::mfc::CWnd* oldWnd) override;
    void OnKillFocus(outside::mfc::CWnd* newWnd) override;
    void OnMove(int x, int y) override;
};

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionDialogMessageHandlerCreateFail, ZENTException, "ZENTExceptionDialogMessageHandlerCreateFail")
