#pragma once

// The platform window of a button (and the pattern of every control
// window): a plain child window of the parent gizmo's window that turns
// mouse, key, focus and paint messages into the events of its handler's
// signals. It draws nothing itself; the control draws through the renderer.
//
// - Left-button presses (double clicks count as presses) and releases fire
//   mouse-button events with the left button; a press takes the keyboard
//   focus unless the gizmo has it. A disabled control, or one inside a
//   disabled control, drops its mouse messages before anything happens.
// - A key down fires the character of the unshifted key (from the class's
//   key table) with Ctrl, Shift and auto-repeat modifiers, or the
//   toolkit's code of an arrow, Delete, Home or End with no modifiers; every
//   key down then goes to the function-key dispatch. Key ups and characters
//   fire their low byte sign-extended.
// - Focus changes fire the focus signal after the platform's processing.
//
// Each window made gets the next button-window identifier (from 256); a
// failed creation uses none.
//
// Owned by its button; the destructor destroys the window. User-interface
// thread only.

#include "ZENTButtonMessageHandler.h"
#include "ZENTException.h"
#include "ZENTKeyTranslationTable.h"

#include "MfcWnd.h"

#include <cstdint>

class ZENTButtonMessageHandlerMFC : public outside::mfc::CWnd, public ZENTButtonMessageHandler {
public:
    static constexpr const char16_t* windowText = u"Test2";
    static constexpr outside::mfc::DWORD windowStyle = 0x40010000; // child, tab stop; hidden
    static constexpr std::uint32_t firstIdentifier = 256;

    // Builds the class's key table when this is the first button window.
    ZENTButtonMessageHandlerMFC();
    ~ZENTButtonMessageHandlerMFC() override;

    void setWindowSize(const ZENTSize2& windowSize) override;
    // Places the window's outer corner at the location relative to the
    // parent window's outer corner.
    void setLocation(const ZENTPoint2& location) override;
    void setFocus() override;
    // Makes the hidden window at the gizmo's location and window size inside
    // the parent gizmo's window. Throws ZENTExceptionDialMessageHandlerCreateFail
    // when it cannot be made (for one, when the parent has no window).
    void create() override;
    void destroy() override;
    void show(bool visible) override;

    // Nothing is pre-translated.
    outside::mfc::BOOL PreTranslateMessage(outside::mfc::MSG* msg) override;

    static const ZENTKeyTranslationTable& getKeyTable() { return s_keyTable; }
    // The identifier the next button window gets.
    static std::uint32_t getNextIdentifier() { return s_nextIdentifier; }
    // Starts the identifiers again at 256 (tests).
    static void resetIdentifiers() { s_nextIdentifier = firstIdentifier; }

protected:
    void OnMouseMove(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnPaint() override;
    void OnSize(outside::mfc::UINT type, int cx, int cy) override;
    outside::mfc::BOOL OnEraseBkgnd(outside::mfc::CDC* dc) override;
    void OnLButtonDown(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnLButtonDblClk(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnLButtonUp(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnKeyDown(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnKeyUp(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnChar(outside::mfc::UINT character, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnSetFocus(outside::mfc::CWnd* oldWnd) override;
    void OnKillFocus(outside::mfc::CWnd* newWnd) override;

private:
    // True when the control or a control around it is disabled.
    bool getInputDisabled() const;
    void fireMouseButton(std::int32_t action, outside::mfc::UINT flags, outside::mfc::CPoint point);

    static inline ZENTKeyTranslationTable s_keyTable;
    static inline std::uint32_t s_nextIdentifier = firstIdentifier;
};

// The control windows' creation failure (the button's, the dial's and the
// switch's windows share it).
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionDialMessageHandlerCreateFail, ZENTException, "ZENTExceptionDialMessageHandlerCreateFail")
