#include "ZENTControl.h"

#include "ZENTRenderSurface.h"

ZENTControl::ZENTControl()
{
    setIsTabStop(true);
}

void ZENTControl::setIsDisabled(ZENTControl* control, bool disabled)
{
    if (control != nullptr) {
        control->setIsDisabled(disabled);
    }
}

bool ZENTControl::getIsAncestorDisabled() const
{
    for (ZENTGizmo* ancestor = getParent(); ancestor != nullptr; ancestor = ancestor->getParent()) {
        const auto* control = dynamic_cast<const ZENTControl*>(ancestor);
        if (control == nullptr) {
            return false;
        }
        if (control->getIsDisabled()) {
            return true;
        }
    }
    return false;
}

void ZENTControl::destroy()
{
    m_messageHandler.reset();
    ZENTGizmo::destroy();
}

void ZENTControl::paintOverlay(const ZENTPaintEvent& e)
{
    if (getIsDisabled() || getIsAncestorDisabled()) {
        if (ZENTRenderSurface* surface = getRenderSurface()) {
            surface->hatch(disabledHatchColour);
        }
    }
    ZENTGizmo::paintOverlay(e);
    // Render-request views draw their own overlay and never come here.
    if (getOutermostTabStop() == this && (getHasFocus() || getHasFocusWithin())) {
        drawFocusFrame();
    }
}

bool ZENTControl::getCanTakeFocus()
{
    return ZENTGizmo::getCanTakeFocus() && !getIsDisabled() && !getIsAncestorDisabled();
}
