#pragma once

// The platform window of a switch, a reduced control window: a plain child
// window "Test2" of the parent gizmo's window, child and tab stop,
// identifier 3 for every switch. Each left press (with no test for a
// disabled control, and without asking for the focus) inverts the window's
// copy of the state and fires the state signal with it; no mouse event is
// fired. Key downs go only to the function-key dispatch. Moves, releases,
// key ups, characters, double clicks and focus changes get the platform's
// processing only, so the switch is not told of focus changes.
//
// A failed creation throws ZENTExceptionDialMessageHandlerCreateFail.
//
// Owned by its switch; the destructor destroys the window. User-interface
// thread only.

#include "ZENTDialEditBoxWindowMFC.h"
#include "ZENTSwitchMessageHandler.h"

#include "MfcWnd.h"

class ZENTSwitchMessageHandlerMFC : public ZENTDialEditBoxWindowMFC<ZENTSwitchMessageHandler, 3> {
public:
    static constexpr const char16_t* windowText = u"Test2";
    static constexpr outside::mfc::UINT windowIdentifier = 3;

    ~ZENTSwitchMessageHandlerMFC() override;

    void create() override;

    // The window's copy of the switch's state.
    bool getState() const { return m_state; }

protected:
    void OnLButtonDown(outside::mfc::UINT flags, outside::mfc::CPoint point) override;
    void OnKeyDown(outside::mfc::UINT key, outside::mfc::UINT repeatCount, outside::mfc::UINT flags) override;
    void OnSetFocus(outside::mfc::CWnd* oldWnd) override;
    void OnKillFocus(outside::mfc::CWnd* newWnd) override;

private:
    bool m_state = false;
};
