#pragma once

// The platform window of a text dial with arrows: a plain child window
// "Test" of the parent gizmo's window, child and tab stop, numbered by a
// counter of its own from 0. Left presses are a button window's (see
// ZENTButtonMessageHandlerMFC: they take the focus unless the control has
// it, and a disabled control drops them); characters fire with kind 2 and
// their low byte sign-extended; the loss of the focus repaints the window
// at once. Otherwise as ZENTTextDialWindowMFC.
//
// A failed creation throws ZENTExceptionEditBoxMessageHandlerCreateFail and
// uses no identifier.
//
// Owned by its control; the destructor destroys the window. User-interface
// thread only.

#include "ZENTTextDialArrowsMessageHandler.h"
#include "ZENTTextDialWindowMFC.h"

#include "MfcWnd.h"

class ZENTTextDialArrowsMessageHandlerMFC : public ZENTTextDialWindowMFC<ZENTTextDialArrowsMessageHandler, 0> {
public:
    ~ZENTTextDialArrowsMessageHandlerMFC() override;

    void create() override;

protected:
    void OnLButtonDown(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnChar(outside::mfc::UINT character, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnKillFocus(outside::mfc::CWnd* newWnd) override;
};
