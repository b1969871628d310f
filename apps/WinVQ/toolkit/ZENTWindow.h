#pragma once

// A gizmo with a platform window: the base of the top-level frame
// (ZENTParentWindow) and of the windows inside it (ZENTChildWindow). It owns
// the message handler that carries the window from createMessageHandler
// until destroy.
//
// The owner calls create and then createMessageHandler. A plain window asks
// the class factory for "ZENTGizmoMessageHandler", a handler without a
// platform window; the derived windows ask for their own handlers.
//
// User-interface thread only.

#include "ZENTGizmo.h"
#include "ZENTMessageHandlerHolder.h"

class ZENTWindow : public ZENTGizmo {
public:
    ZENTWindow() = default;
    // Does not call destroy: the owner destroys the window first. A handler
    // still held is deleted all the same.
    ~ZENTWindow() override = default;

    ZENTGizmoMessageHandler* getMessageHandler() override { return m_messageHandler.get(); }
    // Deletes the current handler and keeps this one.
    void setMessageHandler(ZENTGizmoMessageHandler* handler) { m_messageHandler.set(handler); }

    // Deletes the handler (and so the platform window), then the children
    // and surfaces.
    void destroy() override;
    void createMessageHandler() override;

protected:
    // createMessageHandler's sequence for handler type H (see
    // ZENTMessageHandlerHolder::make).
    template <typename H, typename Prepare> H* makeMessageHandler(Prepare prepare)
    {
        return m_messageHandler.make<H>(this, prepare);
    }
    template <typename H> H* makeMessageHandler() { return m_messageHandler.make<H>(this); }

    // For the destructors of windows that destroy themselves: destroy, with
    // any exception written to the system log and deleted.
    void destroyFromDestructor() noexcept;

private:
    ZENTMessageHandlerHolder m_messageHandler;
};
