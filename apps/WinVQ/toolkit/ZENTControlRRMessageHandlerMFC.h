#pragma once

// The platform window of a render-request control (scan view). It follows
// the control-window pattern of the button window, with the full mouse and
// keyboard input the views need, and carries requests from any thread to
// the user-interface thread:
// - postRequest posts message 0x401 with the request as its second
//   parameter and returns at once (any thread); on the user-interface
//   thread the message calls deliverRequest, so the control's handleRequest
//   runs there. A request posted to a destroyed window is lost.
// - All three buttons with double clicks; left and middle presses capture
//   the mouse while the gizmo's capture flag is on; a press of any button
//   takes the focus the gizmo lacks; moves report the held-button mask
//   and ask to hear when the pointer leaves (the control's mouseLeft);
//   the wheel reports signed steps of 120 and a position relative to the
//   control's window. A ZENTException from a left-up or move listener goes
//   to the application as an exception report.
// - Key downs (below 512) fire the translated key with Ctrl and Shift, also
//   for the arrows, Delete, Home and End, after the function-key dispatch;
//   key ups the same with kind up; characters their low byte with the
//   modifiers and repeat bit.
// - The window is shown as soon as it is made; it draws nothing.
//
// Owned by its control. User-interface thread, except postRequest.

#include "ZENTControlRRMessageHandler.h"
#include "ZENTException.h"
#include "ZENTKeyTranslationTable.h"

#include "MfcWnd.h"

#include <cstdint>

class ZENTControlRRMessageHandlerMFC : public outside::mfc::CWnd, public ZENTControlRRMessageHandler {
public:
    static constexpr const char16_t* windowText = u"Test2";
    static constexpr outside::mfc::DWORD windowStyle = 0x40010000; // child, tab stop
    static constexpr std::uint32_t windowIdentifier = 2;
    static constexpr outside::mfc::UINT requestMessage = 0x401;

    ZENTControlRRMessageHandlerMFC();
    ~ZENTControlRRMessageHandlerMFC() override;

    void postRequest(std::uint32_t request) override;

    void setWindowSize(const ZENTSize2& windowSize) override;
    void setLocation(const ZENTPoint2& location) override;
    void setFocus() override;
    // Makes the window at the gizmo's location and window size inside the
    // parent gizmo's window, shows and updates it. Throws
    // ZENTExceptionControlRRMessageHandlerCreateFail when it cannot.
    void create() override;
    void destroy() override;
    void show(bool visible) override;

    static const ZENTKeyTranslationTable& getKeyTable() { return s_keyTable; }

protected:
    outside::mfc::LRESULT WindowProc(
        outside::mfc::UINT message, outside::mfc::WPARAM wParam, outside::mfc::LPARAM lParam) override;
    void OnMouseMove(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnPaint() override;
    void OnSize(outside::mfc::UINT type, int cx, int cy) override;
    outside::mfc::BOOL OnEraseBkgnd(outside::mfc::CDC* dc) override;
    void OnLButtonDown(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnLButtonUp(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnLButtonDblClk(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnRButtonDown(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnRButtonUp(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnRButtonDblClk(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnMButtonDown(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnMButtonUp(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnMButtonDblClk(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    outside::mfc::BOOL OnMouseWheel(outside::mfc::UINT flags, short delta, outside::mfc::CPoint point) override;
    void OnKeyDown(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnKeyUp(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnChar(outside::mfc::UINT character, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnSetFocus(outside::mfc::CWnd* oldWnd) override;
    void OnKillFocus(outside::mfc::CWnd* newWnd) override;

private:
    void fireButton(std::int32_t action, std::uint32_t button, outside::mfc::UINT flags, outside::mfc::CPoint point);
    // A press: focus when the gizmo lacks it, capture when asked, the event.
    void press(std::uint32_t button, bool captures, outside::mfc::UINT flags, outside::mfc::CPoint point);
    void fireKey(std::int32_t kind, outside::mfc::UINT key, outside::mfc::UINT flags);

    static inline ZENTKeyTranslationTable s_keyTable;
};

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionControlRRMessageHandlerCreateFail, ZENTException, "ZENTExceptionControlRRMessageHandlerCreateFail")
