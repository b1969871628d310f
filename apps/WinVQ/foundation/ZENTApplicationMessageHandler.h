#pragma once

// The portable side of the platform application object, made through the
// class factory ("ZENTApplicationMessageHandler") by the application's
// constructor. The platform twin owns the user-interface thread's message
// loop: it delivers the application messages other threads post, runs the
// idle action and pumps messages for long operations.
//
// The application and the main-window gizmo are not owned. Every operation
// runs on the user-interface thread.

#include "ZENTClassKey.h"
#include "ZENTObject.h"

class ZENTApplication;
class ZENTApplicationMessage;
class ZENTGizmo;

class ZENTApplicationMessageHandler : public ZENTObject {
public:
    void setApplication(ZENTApplication* application) { m_application = application; }
    ZENTApplication* getApplication() const { return m_application; }
    ZENTGizmo* getMainWindow() const { return m_mainWindow; }

    // Ends the message loop (posts the quit message).
    virtual void quit() = 0;
    // Hands a kind-3 message to the application, which takes it. Throws
    // ZENTExceptionInvalidThreadMessage when no application is attached
    // (the message then stays the caller's).
    virtual void handleApplicationMessage(ZENTApplicationMessage* message);
    virtual void setMainWindow(ZENTGizmo* gizmo) { m_mainWindow = gizmo; }
    // Handles every waiting message, then runs the idle work; false when
    // the quit message came (it is left waiting for the outer loop).
    virtual bool pumpMessages() = 0;

private:
    ZENTApplication* m_application = nullptr;
    ZENTGizmo* m_mainWindow = nullptr;
};
ZENT_CLASS_KEY(ZENTApplicationMessageHandler)
