#pragma once

// A panel of controls inside the program's frame: transparent (so colour-
// keyed on black) and without a title bar. Its platform window is made
// through the class factory as "ZENTDialogMessageHandler".
//
// It owns its message handler from createMessageHandler until destroy. The
// destructor does not destroy: the owner destroys the dialog first (a
// handler still held is deleted all the same). User-interface thread only.

#include "ZENTGizmo.h"
#include "ZENTMessageHandlerHolder.h"

class ZENTDialog : public ZENTGizmo {
public:
    ZENTDialog();
    ~ZENTDialog() override = default;

    ZENTGizmoMessageHandler* getMessageHandler() override { return m_messageHandler.get(); }
    // Deletes the current handler and keeps this one.
    void setMessageHandler(ZENTGizmoMessageHandler* handler) { m_messageHandler.set(handler); }

    // Deletes the handler (and so the platform window), then the children
    // and surfaces.
    void destroy() override;
    void createMessageHandler() override;

private:
    ZENTMessageHandlerHolder m_messageHandler;
};
