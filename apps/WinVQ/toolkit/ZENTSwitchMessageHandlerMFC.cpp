/*
 * Turns left presses on a switch's window into state signals. m_state starts false, so the first
 * press fires true, the second false, and so on.
 */
#include "ZENTSwitchMessageHandlerMFC.h"

#include "ZENTButtonMessageHandlerMFC.h"

using namespace outside::mfc;

ZENTSwitchMessageHandlerMFC::~ZENTSwitchMessageHandlerMFC()
{
    // Destroyed here, while the overrides of this class can still be reached.
    ZENTWindowBindingMFC::destroyFromDestructor(*this);
}

void ZENTSwitchMessageHandlerMFC::create()
{
    if (!createWindowAs(windowText, windowStyle, ZENTWindowBindingMFC::parentWindowOf(getGizmo()), windowIdentifier)) {
        throw new ZENTExceptionDialMessageHandlerCreateFail;
    }
}

void ZENTSwitchMessageHandlerMFC::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd::OnLButtonDown(flags, point);
    // Flipped before firing, so the signal and getState agree while listeners run.
    m_state = !m_state;
    getStateSignal().fire(m_state);
}

void ZENTSwitchMessageHandlerMFC::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    dispatchFunctionKey(key, repeatCount, flags, ZENTWindowBindingMFC::keyModifiers(flags));
}

void ZENTSwitchMessageHandlerMFC::OnSetFocus(CWnd* oldWnd)
{
    CWnd::OnSetFocus(oldWnd);
}

void ZENTSwitchMessageHandlerMFC::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
}
