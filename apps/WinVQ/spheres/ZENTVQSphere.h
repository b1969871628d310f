#pragma once

// The base of every sphere: one mode of the user interface bound to one
// block of settings. It holds the sphere's wiring (main window, instance
// index, master state), its own state (owned from setState on), its
// negotiator, its control dialog and second dialog (children of the main
// window once set, which owns them) and the objects it made through the
// class factory (addOwnedObject; deleted by teardown).
//
// init checks the wiring in this order: a main window
// (ZENTExceptionVQSphereMissingMainWindow), an instance index
// (ZENTExceptionVQSphereMissingInstanceSphereIndex), and, for any instance
// but the application's own (index 1), a master state
// (ZENTExceptionVQSphereMissingMasterState). Each sphere's init runs these
// checks before it builds anything.
//
// User-interface thread only.

#include "ZENTException.h"
#include "ZENTObject.h"

#include <cstdint>
#include <vector>

class ZENTVQControlDialog;
class ZENTVQMainWindow;
class ZENTVQMasterState;
class ZENTVQState;
class ZENTVQStateNegotiator;
class ZENTVQSystemINIFile;

class ZENTVQSphere : public ZENTObject {
public:
    ZENTVQSphere();
    // Does not tear down: each sphere's destructor calls its own teardown.
    ~ZENTVQSphere() override;

    ZENTVQSphere(const ZENTVQSphere&) = delete;
    ZENTVQSphere& operator=(const ZENTVQSphere&) = delete;

    // Wiring, plain stores.
    void setMainWindow(ZENTVQMainWindow* mainWindow) { m_mainWindow = mainWindow; }
    ZENTVQMainWindow* getMainWindow() const { return m_mainWindow; }
    void setInstanceSphereIndex(std::int32_t index) { m_instanceSphereIndex = index; }
    std::int32_t getInstanceSphereIndex() const { return m_instanceSphereIndex; }
    void setMasterState(ZENTVQMasterState* master) { m_masterState = master; }
    ZENTVQMasterState* getMasterState() const { return m_masterState; }
    ZENTVQSystemINIFile* getSystemINIFile() const { return m_systemINIFile; }

    // The checks above.
    virtual void init();
    // Makes the sphere's control dialog and binds it.
    virtual void buildDialogs() = 0;
    // Takes both dialogs off the main window (which deletes them), deletes
    // the state and every owned object. May run more than once.
    virtual void teardown();

    // The sphere's own state, owned from here on (a state set earlier is
    // deleted).
    void setState(ZENTVQState* state);
    ZENTVQState* getState() const { return m_state; }
    ZENTVQSphere* setMediator(ZENTVQStateNegotiator* negotiator)
    {
        m_negotiator = negotiator;
        return this;
    }
    ZENTVQStateNegotiator* getMediator() const { return m_negotiator; }
    ZENTVQStateNegotiator* getNegotiator() const { return m_negotiator; }

    // Keeps an object made through the class factory until teardown.
    template <typename T> T* addOwnedObject(T* object)
    {
        m_ownedObjects.push_back(object);
        return object;
    }
    std::uint32_t getNumberOfOwnedObjects() const { return static_cast<std::uint32_t>(m_ownedObjects.size()); }

    // Stores the dialog and adds it to the main window, which owns it.
    void setControlDialog(ZENTVQControlDialog* dialog);
    ZENTVQControlDialog* getControlDialog() const { return m_controlDialog; }
    void setSecondaryDialog(ZENTVQControlDialog* dialog);
    ZENTVQControlDialog* getSecondaryDialog() const { return m_secondaryDialog; }

private:
    void addToMainWindow(ZENTVQControlDialog* dialog);
    void removeFromMainWindow(ZENTVQControlDialog*& dialog);

    ZENTVQControlDialog* m_controlDialog = nullptr; // the main window's child
    ZENTVQControlDialog* m_secondaryDialog = nullptr; // the main window's child
    ZENTVQState* m_state = nullptr; // owned
    ZENTVQMasterState* m_masterState = nullptr; // not owned
    ZENTVQStateNegotiator* m_negotiator = nullptr; // owned through the owned objects
    ZENTVQMainWindow* m_mainWindow = nullptr; // not owned
    std::int32_t m_instanceSphereIndex = 0;
    ZENTVQSystemINIFile* m_systemINIFile = nullptr; // not owned
    std::vector<ZENTObject*> m_ownedObjects; // owned
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQSphereMissingMainWindow, ZENTException, "ZENTExceptionVQSphereMissingMainWindow")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSphereMissingInstanceSphereIndex, ZENTException, "ZENTExceptionVQSphereMissingInstanceSphereIndex")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQSphereMissingMasterState, ZENTException, "ZENTExceptionVQSphereMissingMasterState")
