#pragma once

// The platform window of a button selector: a plain child window that can
// only sit directly on a dialog's window, and is no tab stop itself (its
// option buttons are). It differs from the button window in that:
//
// - mouse moves fire the mouse-move signal with the held buttons' mask
//   (1 left, 2 middle, 4 right) and the modifiers; left presses fire
//   without taking the focus; neither is filtered for disabled selectors;
// - key downs and ups fire the low byte of the virtual-key code, sign-
//   extended, with no modifiers (no key table), and the window repaints at
//   once; key downs then go to the function-key dispatch;
// - left releases and characters fire nothing.
//
// Owned by its selector; the destructor destroys the window.
// User-interface thread only.

#include "ZENTException.h"
#include "ZENTRadioButtonsMessageHandler.h"

#include "MfcWnd.h"

#include <cstdint>

class ZENTRadioButtonsMessageHandlerMFC : public outside::mfc::CWnd, public ZENTRadioButtonsMessageHandler {
public:
    static constexpr const char16_t* windowText = u"Test";
    static constexpr outside::mfc::DWORD windowStyle = 0x40000000; // child only; hidden
    static constexpr outside::mfc::UINT windowIdentifier = 1;

    ZENTRadioButtonsMessageHandlerMFC() = default;
    ~ZENTRadioButtonsMessageHandlerMFC() override;

    void setWindowSize(const ZENTSize2& windowSize) override;
    void setLocation(const ZENTPoint2& location) override;
    void setFocus() override;
    // Makes the hidden window inside the parent gizmo's dialog window.
    // Throws ZENTExceptionRadioButtonsMessageHandlerCreateFail when the
    // parent is not a dialog with a window, or the window cannot be made.
    void create() override;
    void destroy() override;
    void show(bool visible) override;

protected:
    void OnMouseMove(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnPaint() override;
    void OnSize(outside::mfc::UINT type, int cx, int cy) override;
    outside::mfc::BOOL OnEraseBkgnd(outside::mfc::CDC* dc) override;
    void OnLButtonDown(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnKeyDown(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnKeyUp(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnSetFocus(outside::mfc::CWnd* oldWnd) override;
    void OnKillFocus(outside::mfc::CWnd* newWnd) override;

private:
    void fireMouse(std::int32_t action, std::uint32_t buttons, outside::mfc::UINT flags, outside::mfc::CPoint point);
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionRadioButtonsMessageHandlerCreateFail, ZENTException,
    "ZENTExceptionRadioButtonsMessageHandlerCreateFail")
