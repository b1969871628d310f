#pragma once

// The platform window of a child window whose content render-request
// controls draw. It is the child window's platform window in every respect
// (a hidden document child of the main frame, placed and sized by its
// gizmo, frame and title bar drawn by the gizmo) except its client paint:
// instead of leaving the area to the next pass of the render thread, it
// hands the paint to the render-request controls inside the window. Each
// one that is shown and not frozen goes through the render thread's paint
// steps under the render lock and queues its surface in the screen batch,
// which the render thread's next flush puts on the screen; a frozen control
// is not drawn, as on the render thread.
//
// Owned by its child window; the destructor destroys the window.
// User-interface thread only.

#include "ZENTChildWindowMessageHandlerMFC.h"
#include "ZENTChildWindowRRMessageHandler.h"

class ZENTGizmo;

class ZENTChildWindowRRMessageHandlerMFC : public ZENTChildWindowMessageHandlerMFC,
                                           public ZENTChildWindowRRMessageHandler {
public:
    ZENTChildWindowRRMessageHandlerMFC() = default;
    ~ZENTChildWindowRRMessageHandlerMFC() override = default;

    ZENTChildWindowMessageHandler& getChildWindowMessageHandler() override { return *this; }

    // The render-request controls under the gizmo that a paint draws: shown,
    // visible and not frozen, in the gizmo tree's order. Returns how many
    // were drawn.
    static int paintRenderRequestControls(ZENTGizmo& gizmo);

protected:
    void OnPaint() override;
};
