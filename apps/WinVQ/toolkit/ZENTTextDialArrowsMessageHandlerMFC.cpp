/*
 * Gives the arrow dial's window its creation, teardown and input handling. A left press passes the
 * disabled test, the platform's processing and the focus request before it is fired as a mouse
 * event; characters are reported with no such test.
 */
#include "ZENTTextDialArrowsMessageHandlerMFC.h"

#include "ZENTEditBoxMessageHandlerMFC.h"

using namespace outside::mfc;

ZENTTextDialArrowsMessageHandlerMFC::~ZENTTextDialArrowsMessageHandlerMFC()
{
    ZENTWindowBindingMFC::destroyFromDestructor(*this);
}

void ZENTTextDialArrowsMessageHandlerMFC::create()
{
    if (!createWindow()) {
        throw new ZENTExceptionEditBoxMessageHandlerCreateFail;
    }
}

void ZENTTextDialArrowsMessageHandlerMFC::OnLButtonDown(UINT flags, CPoint point)
{
    if (getInputDisabled()) {
        return;
    }
    // As a button's window: the press takes the focus unless the control
    // has it.
    const ZENTGizmo* gizmo = getGizmo();
    // Read before the platform's processing and SetFocus, so it tells who had the focus when the
    // press arrived.
    const bool focused = gizmo != nullptr && gizmo->getHasFocus();
    CWnd::OnLButtonDown(flags, point);
    if (!focused) {
        CWnd::SetFocus();
    }
    fireMouse(getMouseButtonSignal(), ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, flags, point);
}

void ZENTTextDialArrowsMessageHandlerMFC::OnChar(UINT character, UINT repeatCount, UINT flags)
{
    reportCharacter(character, repeatCount, flags);
}

void ZENTTextDialArrowsMessageHandlerMFC::OnKillFocus(CWnd* newWnd)
{
    ZENTTextDialWindowMFC::OnKillFocus(newWnd);
    // Paints a pending invalid area now instead of waiting for the next paint message.
    UpdateWindow();
}
