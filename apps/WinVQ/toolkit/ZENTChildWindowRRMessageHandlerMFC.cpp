/*
 * Answers a window's paint message by walking the gizmo tree below it and drawing the
 * render-request controls it finds.
 */
#include "ZENTChildWindowRRMessageHandlerMFC.h"

#include "ZENTControlRR.h"

#include "MfcWindows.h"

using namespace outside::mfc;

int ZENTChildWindowRRMessageHandlerMFC::paintRenderRequestControls(ZENTGizmo& gizmo)
{
    int painted = 0;
    for (std::uint32_t i = 0; i < gizmo.getNumberOfChildren(); ++i) {
        ZENTGizmo* child = gizmo.getChild(i);
        if (child == nullptr) {
            continue;
        }
        auto* control = dynamic_cast<ZENTControlRR*>(child);
        if (control == nullptr) {
            // Plain gizmos are only searched for controls further down. A render-request control
            // is not searched; its children are painted through its own paintChildren.
            painted += paintRenderRequestControls(*child);
            continue;
        }
        // Taken before the state is tested and held to the end of this pass, so the test and the
        // drawing fall under one lock.
        const ZENTControlRR::Lock lock(control);
        if (control->getIsFrozen() || !control->getIsVisible() || !control->getIsShown()) {
            continue;
        }
        // The render thread's steps for one control.
        const ZENTPaintEvent e(false, true, false);
        control->paintChildren(e);
        control->draw(ZENTDrawContext());
        control->paintOverlay(e);
        control->present();
        ++painted;
    }
    return painted;
}

void ZENTChildWindowRRMessageHandlerMFC::OnPaint()
{
    // Validates the update region even when there is no gizmo or no control to draw.
    const CPaintDC dc(this);
    if (ZENTGizmo* gizmo = getGizmo()) {
        paintRenderRequestControls(*gizmo);
    }
}
