#pragma once

// Something that listens to a gizmo's keys besides the gizmo itself:
// connected to the key signals of the gizmo's message handler
// (ZENTGizmoMessageHandler::addKeyListener), it hears each key before the
// gizmo does. Composite controls use it to see their children's keys.
//
// The handler's signals own the slots, not the listener, which must outlive
// the handler. User-interface thread.

class ZENTKeyEvent;

class ZENTGizmoKeyListener {
public:
    virtual ~ZENTGizmoKeyListener() = default;
    virtual void keyDown(const ZENTKeyEvent& e) = 0;
    virtual void keyUp(const ZENTKeyEvent& e) = 0;
    virtual void character(const ZENTKeyEvent& e) = 0;
};
