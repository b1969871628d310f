// The shared settings sphere's file transfer: choosing and loading settings
// files into its instance.
#include "ZENTVQSharedSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTWaitCursor.h"

#include <cstdint>

namespace {

constexpr std::uint32_t scanTypes
    = ZENTVQFileSelector::typeCScan | ZENTVQFileSelector::typeABCScan | ZENTVQFileSelector::typeTScan;
// What a merge takes from a settings file: probe, TCG, colour map and
// gates.
constexpr std::uint32_t mergeTypes = ZENTVQFileSelector::typeProbe | ZENTVQFileSelector::typeTCG
    | ZENTVQFileSelector::typeColourMap | ZENTVQFileSelector::typeGate;

// Hides the main window while a file dialog runs over it, and shows and
// repaints it again on every way out.
class MainWindowHidden {
public:
    explicit MainWindowHidden(ZENTVQMainWindow* window)
        : m_window(window)
    {
        if (m_window != nullptr) {
            m_window->setIsShown(false);
        }
    }
    ~MainWindowHidden()
    {
        if (m_window != nullptr) {
            m_window->setIsShown(true);
            m_window->repaint(ZENTPaintEvent(true, true, false));
        }
    }
    MainWindowHidden(const MainWindowHidden&) = delete;
    MainWindowHidden& operator=(const MainWindowHidden&) = delete;

private:
    ZENTVQMainWindow* m_window;
};

} // namespace

void ZENTVQSharedSphere::importFile(bool merge, bool flag)
{
    ZENTVQControlRR::Lock renderLock;
    std::uint32_t types = ZENTVQFileSelector::typeSettings;
    if (merge) {
        // Into the sets of a T-scan only a colour map can be merged.
        ZENTVQUniversalDataStore* store
            = m_instanceSphere != nullptr ? m_instanceSphere->getUniversalDataStore() : nullptr;
        types = store != nullptr && store->getNumberOfGenericDataStores() != 0 ? ZENTVQFileSelector::typeColourMap
                                                                               : mergeTypes;
    }
    ZENTSmartPointer2<ZENTVQFileSelector> selector(createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
    selector->setDialogType(ZENTFileSelector::dialogTypeLoad);
    selector->setFileTypes(types);
    selector->setDefaultDirectoryType(ZENTVQFileSelector::directorySettingsFile);
    {
        MainWindowHidden hidden(getMainWindow());
        selector->init();
        selector->run();
    }
    if (selector->getIsOK()) {
        loadFile(selector->getPathName(), types, merge, flag);
    }
}

void ZENTVQSharedSphere::loadFile(const ZENTString& path, std::uint32_t types, bool merge, bool flag)
{
    if (m_instanceSphere == nullptr) {
        return;
    }
    ZENTWaitCursor waitCursor;
    if ((types & scanTypes) != 0) {
        m_instanceSphere->setFileName(path);
    }
    ZENTVQStoreManager manager;
    ZENTVQGenericDataStore* generic = m_instanceSphere->getGenericDataStore();
    ZENTVQUniversalDataStore* universal = m_instanceSphere->getUniversalDataStore();
    manager.setGenericDataStore(generic);
    manager.setUniversalDataStore(universal);
    try {
        m_instanceSphere->importSettingsFile(&manager, types, path, merge, flag);
    } catch (ZENTException* e) {
        // The import has told the operator what went wrong.
        delete e;
    }
    // Stores the import made for an instance that had none are not the
    // instance's, and the manager does not free them.
    if (generic == nullptr && manager.hasGenericDataStore()) {
        delete manager.getGenericDataStore();
    }
    if (universal == nullptr && manager.hasUniversalDataStore()) {
        delete manager.getUniversalDataStore();
    }
}
