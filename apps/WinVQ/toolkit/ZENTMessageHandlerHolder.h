#pragma once

// The message handler that a window, dialog or control owns, and the one
// way they make it (createMessageHandler): the handler is made through the
// class factory by its portable name, attached to the gizmo, kept (the
// handler held before is deleted) and created, which makes its platform
// window.
//
// The holder deletes a handler it still holds when it goes, so that an
// owner deleted without destroy leaks no platform window. User-interface
// thread.

#include "ZENTClassFactory.h"
#include "ZENTGizmoMessageHandler.h"

#include <memory>

class ZENTMessageHandlerHolder {
public:
    ZENTMessageHandlerHolder() = default;
    ~ZENTMessageHandlerHolder() { delete m_handler; }
    ZENTMessageHandlerHolder(const ZENTMessageHandlerHolder&) = delete;
    ZENTMessageHandlerHolder& operator=(const ZENTMessageHandlerHolder&) = delete;

    ZENTGizmoMessageHandler* get() const { return m_handler; }

    // Keeps the handler and deletes the one held before (keeping the held
    // handler again changes nothing).
    void set(ZENTGizmoMessageHandler* handler)
    {
        ZENTGizmoMessageHandler* previous = m_handler;
        m_handler = handler;
        if (previous != handler) {
            delete previous;
        }
    }

    // Deletes the handler, and with it the platform window, and clears the
    // pointer.
    void reset() { set(nullptr); }

    // Makes, attaches, keeps and creates a handler of type H for the
    // gizmo. prepare sees the attached handler before it is kept and
    // created. Class-factory failures throw before anything is kept; a
    // failing create leaves the new handler kept.
    template <typename H, typename Prepare> H* make(ZENTGizmo* gizmo, Prepare prepare)
    {
        std::unique_ptr<H> handler(createFromClassFactory<H>(globalClassFactory));
        handler->attach(gizmo);
        prepare(*handler);
        H* kept = handler.release();
        set(kept);
        kept->create();
        return kept;
    }

    template <typename H> H* make(ZENTGizmo* gizmo)
    {
        return make<H>(gizmo, [](H&) {});
    }

private:
    ZENTGizmoMessageHandler* m_handler = nullptr; // owned
};
