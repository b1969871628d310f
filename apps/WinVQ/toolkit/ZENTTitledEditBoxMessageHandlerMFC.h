#pragma once

// The platform window of a titled edit box: a plain child window "Test" of
// the parent gizmo's window (not a tab stop, identifier 1). Differences
// from the button window (see ZENTButtonMessageHandlerMFC):
// - no test for a disabled control: moves fire mouse-move events with the
//   held buttons and left presses fire (without asking for the focus) even
//   when it is disabled; left releases and double clicks fire nothing;
// - key downs fire the low byte of the virtual-key code sign-extended, with
//   the modifiers, untranslated; key ups fire their low byte and repaint the
//   window at once; characters fire with kind 2 and their low byte
//   sign-extended.
//
// A failed creation throws ZENTExceptionEditBoxMessageHandlerCreateFail.
//
// Owned by its control; the destructor destroys the window. User-interface
// thread only.

#include "ZENTDialEditBoxWindowMFC.h"
#include "ZENTTitledEditBoxMessageHandler.h"

#include "MfcWnd.h"

class ZENTTitledEditBoxMessageHandlerMFC : public ZENTDialEditBoxWindowMFC<ZENTTitledEditBoxMessageHandler, 1> {
public:
    static constexpr outside::mfc::DWORD windowStyle = 0x40000000; // child only; hidden
    static constexpr outside::mfc::UINT windowIdentifier = 1;

    ~ZENTTitledEditBoxMessageHandlerMFC() override;

    void create() override;

protected:
    void OnMouseMove(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnLButtonDown(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnKeyDown(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnKeyUp(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnChar(outside::mfc::UINT character, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
};
