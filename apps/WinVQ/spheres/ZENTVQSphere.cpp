#include "ZENTVQSphere.h"

#include "ZENTVQControlDialog.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"

ZENTVQSphere::ZENTVQSphere()
    : m_systemINIFile(ZENTVQSystemINIFile::getInstance())
{
}

ZENTVQSphere::~ZENTVQSphere()
{
    // A sphere whose teardown did not run still frees what it owns.
    delete m_state;
    for (ZENTObject* object : m_ownedObjects) {
        delete object;
    }
}

void ZENTVQSphere::init()
{
    if (m_mainWindow == nullptr) {
        throw new ZENTExceptionVQSphereMissingMainWindow;
    }
    if (m_instanceSphereIndex == 0) {
        throw new ZENTExceptionVQSphereMissingInstanceSphereIndex;
    }
    if (m_instanceSphereIndex != 1 && m_masterState == nullptr) {
        throw new ZENTExceptionVQSphereMissingMasterState;
    }
}

void ZENTVQSphere::teardown()
{
    removeFromMainWindow(m_controlDialog);
    removeFromMainWindow(m_secondaryDialog);
    delete m_state;
    m_state = nullptr;
    // The negotiator goes with the owned objects; the state left its
    // registry above, so nothing mediates into it any more.
    std::vector<ZENTObject*> owned;
    owned.swap(m_ownedObjects);
    for (ZENTObject* object : owned) {
        delete object;
    }
    m_negotiator = nullptr;
}

void ZENTVQSphere::setState(ZENTVQState* state)
{
    if (state != m_state) {
        delete m_state;
    }
    m_state = state;
}

void ZENTVQSphere::setControlDialog(ZENTVQControlDialog* dialog)
{
    m_controlDialog = dialog;
    addToMainWindow(dialog);
}

void ZENTVQSphere::setSecondaryDialog(ZENTVQControlDialog* dialog)
{
    m_secondaryDialog = dialog;
    addToMainWindow(dialog);
}

void ZENTVQSphere::addToMainWindow(ZENTVQControlDialog* dialog)
{
    if (dialog != nullptr && m_mainWindow != nullptr) {
        m_mainWindow->addChild(dialog);
    }
}

void ZENTVQSphere::removeFromMainWindow(ZENTVQControlDialog*& dialog)
{
    if (dialog == nullptr) {
        return;
    }
    ZENTVQControlDialog* leaving = dialog;
    dialog = nullptr;
    if (m_mainWindow != nullptr) {
        m_mainWindow->removeChild(leaving); // destroys and deletes it
    } else {
        delete leaving;
    }
}
