#pragma once

// The platform window of a text dial: a plain child window "Test" (not a
// tab stop, identifier 1) that can only sit directly on a dialog's window.
// Left presses fire without asking for the focus (dropped, as moves are,
// for a disabled text dial or one inside a disabled control); characters
// fire nothing. Otherwise as ZENTTextDialWindowMFC.
//
// A text dial whose parent is not a dialog with a window gets no window:
// create throws ZENTExceptionEditBoxMessageHandlerCreateFail.
//
// Owned by its text dial; the destructor destroys the window.
// User-interface thread only.

#include "ZENTTextDialMessageHandler.h"
#include "ZENTTextDialWindowMFC.h"

#include "MfcWnd.h"

class ZENTTextDialMessageHandlerMFC : public ZENTTextDialWindowMFC<ZENTTextDialMessageHandler, 1> {
public:
    static constexpr outside::mfc::DWORD windowStyle = 0x40000000; // child only; hidden
    static constexpr outside::mfc::UINT windowIdentifier = 1;

    ~ZENTTextDialMessageHandlerMFC() override;

    void create() override;

protected:
    void OnLButtonDown(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
};
