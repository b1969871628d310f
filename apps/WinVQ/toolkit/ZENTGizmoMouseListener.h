#pragma once

// Something that listens to a gizmo's mouse besides the gizmo itself:
// connected to the mouse signals of the gizmo's message handler
// (ZENTGizmoMessageHandler::addMouseListener), it hears each event before
// the gizmo does.
//
// The handler's signals own the slots, not the listener, which must outlive
// the handler. User-interface thread.

class ZENTMouseEvent;

class ZENTGizmoMouseListener {
public:
    virtual ~ZENTGizmoMouseListener() = default;
    virtual void mouseButton(const ZENTMouseEvent& e) = 0;
    virtual void mouseMoved(const ZENTMouseEvent& e) = 0;
    virtual void mouseWheel(const ZENTMouseEvent& e) = 0;
};
