/*
 * Creates a text dial's window on its parent dialog and reports left presses while input is
 * enabled, leaving the focus alone.
 */
#include "ZENTTextDialMessageHandlerMFC.h"

#include "ZENTDialogMessageHandlerMFC.h"
#include "ZENTEditBoxMessageHandlerMFC.h"

using namespace outside::mfc;

ZENTTextDialMessageHandlerMFC::~ZENTTextDialMessageHandlerMFC()
{
    ZENTWindowBindingMFC::destroyFromDestructor(*this);
}

void ZENTTextDialMessageHandlerMFC::create()
{
    // A text dial sits directly on a dialog: no other parent gives it a
    // window.
    const ZENTGizmo* gizmo = getGizmo();
    ZENTGizmo* parent = gizmo == nullptr ? nullptr : gizmo->getParent();
    // The cast gives null for a missing handler as well as for one of another class, so both cases
    // end in the same exception below.
    auto* dialog
        = parent == nullptr ? nullptr : dynamic_cast<ZENTDialogMessageHandlerMFC*>(parent->getMessageHandler());
    if (!createWindowAs(windowText, windowStyle, dialog, windowIdentifier)) {
        throw new ZENTExceptionEditBoxMessageHandlerCreateFail;
    }
}

void ZENTTextDialMessageHandlerMFC::OnLButtonDown(UINT flags, CPoint point)
{
    if (!getInputDisabled()) {
        reportLeftPress(flags, point);
    }
}
