// The instance sphere's teardown and destruction, and its default settings
// files. The teardown runs from the destructor and always completes: a
// default save that fails and a board that cannot be stopped are reported
// and passed over, so that the spheres, stores and windows are freed all
// the same.
#include "ZENTVQInstanceSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTControlRR.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTGenericAcquisitionBoard.h"
#include "ZENTGenericAcquisitionBoardEnumerator.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTMemoryManager.h"
#include "ZENTMessageBox.h"
#include "ZENTParentWindowMessageHandler.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTTimer.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTVQWizardShapeCreateState.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTWaitCursor.h"

namespace {

// The kinds in the order the teardown deletes them.
constexpr std::uint32_t deletionOrder[] = { ZENTVQInstanceSphere::kindTScan, ZENTVQInstanceSphere::kindWizard,
    ZENTVQInstanceSphere::kind3D, ZENTVQInstanceSphere::kindColourMap, ZENTVQInstanceSphere::kindCScan,
    ZENTVQInstanceSphere::kindEvaluation, ZENTVQInstanceSphere::kindBScan, ZENTVQInstanceSphere::kindAScan,
    ZENTVQInstanceSphere::kindGates, ZENTVQInstanceSphere::kindTCG, ZENTVQInstanceSphere::kindShared };

const char* const defaultSettingsFiles[] = { "cscandef.vq2", "tscandef.vq2", "def.cmapvq2", "colourmapdef.cmap.tif" };

// Logs a failure the teardown passes over, and frees it.
void reportContained(ZENTException* e, const char16_t* step)
{
    try {
        ZENTSysLogSingleton::getInstance()->log(
            ZENTSysLogSingleton::levelError, u"ZENTVQInstanceSphere::teardown: %s failed: %s\n", step, e->getText());
    } catch (ZENTException* logFailure) {
        delete logFailure;
    }
    delete e;
}

} // namespace

ZENTVQInstanceSphere::~ZENTVQInstanceSphere()
{
    try {
        ZENTVQInstanceSphere::teardown();
    } catch (ZENTException* e) {
        reportContained(e, u"the teardown");
    } catch (...) {
    }
    delete m_masterState;
    m_masterState = nullptr;
    delete m_dialogEntries;
    m_dialogEntries = nullptr;
    delete m_wizardCreateState;
    m_wizardCreateState = nullptr;
    delete m_wizardSelectState;
    m_wizardSelectState = nullptr;
}

bool ZENTVQInstanceSphere::isDefaultSettingsFile(const ZENTString& path)
{
    ZENTString name = path;
    const std::int32_t slash = path.reverseFind(u'\\');
    if (slash >= 0) {
        name = path.mid(std::uint32_t(slash + 1), path.getLength() - std::uint32_t(slash + 1));
    }
    for (const char* file : defaultSettingsFiles) {
        if (name == ZENTString(file)) {
            return true;
        }
    }
    return false;
}

ZENTString ZENTVQInstanceSphere::getFileVersionLine()
{
    const ZENTVQSetting application(1);
    ZENTString line;
    line.format(u"[M] Vortaq 2 %02d.%02d.%02d",
        int(application.getCurrentSetting(ZENTVQStoreManager::versionMajorSetting).getUnsignedLong()),
        int(application.getCurrentSetting(ZENTVQStoreManager::versionBranchSetting).getUnsignedLong()),
        int(application.getCurrentSetting(ZENTVQStoreManager::versionMinorSetting).getUnsignedLong()));
    return line;
}

void ZENTVQInstanceSphere::saveSettingsFile(
    const ZENTString& path, std::uint32_t contents, bool resetConfigIni, const ZENTCMapData* colourMap)
{
    // What the spheres hold now, gathered in a master state of the file's
    // own, so that the instance's stays as it is.
    ZENTSmartPointer2<ZENTVQMasterState> master(createMasterState());
    // Blocks no sphere holds (the C-scan block of a T-scan instance) keep
    // what the instance loaded into its own master.
    if (m_masterState != nullptr) {
        master->copyValuesFrom(*m_masterState);
    }
    copyAllSettingsTo(*master, -1, -1, -1, -1);
    constexpr std::uint32_t scanContents = ZENTVQIFDSerialiserFactory::FileContentCScan
        | ZENTVQIFDSerialiserFactory::FileContentABCScan | ZENTVQIFDSerialiserFactory::FileContentTScan;
    if ((contents & scanContents) != 0) {
        // A scan is written with the settings it was taken with.
        copyScanSettingsTo(*master);
    } else if (resetConfigIni && m_liveSettings != nullptr) {
        // The defaults are the live set-up, also while a scan is shown.
        liveSetUpNow(nullptr).copyTo(*master);
    }
    if (resetConfigIni) {
        // A default file never makes the next instance reload a
        // configuration INI file.
        static const ZENTString noFile;
        master->getStoredSetting(indexSharedLdIni).setBool(false);
        master->getStoredSetting(indexSharedConfigIniFile).setText(&noFile);
    }
    writeFile(path, contents, *master, m_genericDataStore, m_universalDataStore, colourMap);
    if ((contents & scanContents) != 0) {
        markDataSaved();
    }
}

void ZENTVQInstanceSphere::writeFile(const ZENTString& path, std::uint32_t contents, ZENTVQMasterState& master,
    ZENTVQGenericDataStore* genericStore, ZENTVQUniversalDataStore* universalStore, const ZENTCMapData* colourMap)
{
    // Writing converts some values to the file's units, which reads their
    // context (pitches, velocities) from the instance's registered states;
    // behind the spheres' states, the file's master answers for the blocks
    // no sphere holds.
    const ZENTVQSetting registry(getInstanceSphereIndex());
    registry.registerState(&master);
    struct Unregister {
        const ZENTVQSetting& registry;
        ZENTVQMasterState* state;
        ~Unregister()
        {
            try {
                registry.unregisterState(state);
            } catch (ZENTException* e) {
                delete e;
            }
        }
    } unregister { registry, &master };
    ZENTVQStoreManager manager;
    manager.setMasterState(&master);
    manager.setVersionText(getFileVersionLine());
    if (colourMap != nullptr) {
        // The library's map, lent for the save.
        manager.setArbitraryColourMapData(const_cast<ZENTCMapData*>(colourMap));
    }
    manager.setGenericDataStore(genericStore);
    manager.setUniversalDataStore(universalStore);
    manager.setInstanceSpecifier(getInstanceSphereIndex());
    ZENTVQIFDSerialiserFactory factory;
    factory.setNegotiatorSequence(&m_negotiators);
    factory.setMasterState(&master);
    factory.setStoreManager(&manager);
    factory.setFileContentFlags(contents);
    factory.resetIteration();
    ZENTFileTiffTagStream stream;
    stream.setFileName(path);
    try {
        ZENTIFDSerialiser::save(stream, factory, 0);
    } catch (...) {
        // The stores stay their owners'.
        manager.setGenericDataStore(nullptr);
        manager.setUniversalDataStore(nullptr);
        throw;
    }
    manager.setGenericDataStore(nullptr);
    manager.setUniversalDataStore(nullptr);
}

void ZENTVQInstanceSphere::saveColourMapsOnRequest(const ZENTString& folder)
{
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    if (library == nullptr || !library->getIsChanged()) {
        return;
    }
    std::uint32_t answer = ZENTMessageBox::answerNo;
    {
        ZENTVQControlRR::Lock renderLock;
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        answer = box->show(ZENTMessageBox::styleYesNo,
            getSystemINIFile()->getTextString(ZENTString("MessageBox"), ZENTString("DoYouWantToSaveCMaps")));
    }
    if (answer == ZENTMessageBox::answerYes) {
        saveSettingsFile(
            folder + ZENTString("\\colourmapdef.cmap.tif"), ZENTVQIFDSerialiserFactory::FileContentColourMap, false);
    }
}

void ZENTVQInstanceSphere::saveDefaultSettingsFiles()
{
    if (m_masterState == nullptr || m_mode < 1 || m_mode > 4) {
        return;
    }
    ZENTWaitCursor waitCursor;
    ZENTSmartPointer2<ZENTTimer> timer(createFromClassFactory<ZENTTimer>(globalClassFactory));
    timer->reset();
    ZENTVQControlRR::Lock renderLock;
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const ZENTString folder = info->getDataFolder();
    if (m_mode == 3 || m_mode == 4) {
        // The T-scan set-up, with the gates when the instance has them.
        const std::uint32_t contents = ZENTVQSetting(getInstanceSphereIndex()).hasState(indexFirstGatesSetting)
            ? ZENTVQIFDSerialiserFactory::FileContentTScanDefaultsWithGates
            : ZENTVQIFDSerialiserFactory::FileContentTScanDefaults;
        saveSettingsFile(folder + ZENTString("\\tscandef.vq2"), contents, true);
    } else {
        saveSettingsFile(folder + ZENTString("\\cscandef.vq2"), ZENTVQIFDSerialiserFactory::FileContentSettings, true);
    }
    saveColourMapsOnRequest(folder);
    ZENTSysLogSingleton::getInstance()->log(7, u"Save settings time: %d\n", timer->getElapsed());
}

void ZENTVQInstanceSphere::saveDefaultsContained()
{
    if (m_noDefaultSave || m_mode == 2) {
        return;
    }
    try {
        saveDefaultSettingsFiles();
    } catch (ZENTException* e) {
        reportContained(e, u"saving the default settings");
    }
}

void ZENTVQInstanceSphere::stopBoardContained()
{
    if (m_mode != 1 || m_boardEnumerator == nullptr) {
        return;
    }
    try {
        // A missing key counts as neither value: the board keeps running.
        ZENTVQSystemINIFile* ini = getSystemINIFile();
        const ZENTString section("CScan");
        const ZENTString key("PowerDIUnit");
        const bool stops = ini->getIsKeyPresent(section, key)
            && (ini->getIsValueEqual(section, key, ZENTString("online"))
                || ini->getIsValueEqual(section, key, ZENTString("sphere")));
        if (stops && m_boardEnumerator->getNumberOfBoards() != 0) {
            m_boardEnumerator->getBoard(0)->setDIBoardState(false);
        }
        if (m_boardEnumerator->getNumberOfBoards() != 0) {
            m_boardEnumerator->getBoard(0)->setWaterPumpState(false);
        }
    } catch (ZENTException* e) {
        reportContained(e, u"stopping the board");
    }
}

void ZENTVQInstanceSphere::deleteSpheres()
{
    for (std::uint32_t kind : deletionOrder) {
        std::vector<ZENTVQSphere*>& list = m_spheres[kind];
        for (ZENTVQSphere*& sphere : list) {
            delete sphere;
            sphere = nullptr;
        }
        list.clear();
        m_sphereCounts[kind] = 0;
    }
    m_selectedKind = -1;
    m_selectedIndex = -1;
}

void ZENTVQInstanceSphere::purgeMemoryManagerContained(ZENTMemoryManager* manager)
{
    if (manager == nullptr) {
        return;
    }
    try {
        manager->purge();
    } catch (ZENTException* e) {
        reportContained(e, u"purging the raw-scan pools");
    }
}

void ZENTVQInstanceSphere::deleteDataStores()
{
    bool genericIsUniversals = false;
    if (m_universalDataStore != nullptr && m_genericDataStore != nullptr) {
        const ZENTGenericDataStore* generic = m_genericDataStore;
        for (std::uint32_t i = 0; i < m_universalDataStore->getNumberOfGenericDataStores(); ++i) {
            if (m_universalDataStore->getGenericDataStore(i) == generic) {
                genericIsUniversals = true;
                break;
            }
        }
    }
    if (!genericIsUniversals && m_genericDataStore != nullptr) {
        if (m_dataSource == static_cast<ZENTGenericDataSource*>(m_genericDataStore)) {
            m_dataSource = nullptr;
        }
        // The board's memory manager, when a scan lent the store its rows:
        // its raw-scan pools are purged once the rows are back.
        ZENTMemoryManager* manager = m_genericDataStore->getMemoryManager();
        delete m_genericDataStore;
        m_genericDataStore = nullptr;
        purgeMemoryManagerContained(manager);
    }
    m_genericDataStore = nullptr;
    delete m_universalDataStore;
    m_universalDataStore = nullptr;
}

void ZENTVQInstanceSphere::teardown()
{
    if (m_tornDown) {
        return;
    }
    m_tornDown = true;
    saveDefaultsContained();
    // Locked again only when init left it unlocked: an init that failed
    // left it as it found it.
    if (m_arbitratorUnlocked) {
        m_arbitratorUnlocked = false;
        ZENTControlRR::lockArbitrator(true);
    }
    stopBoardContained();
    delete m_secondDisplayWindow;
    m_secondDisplayWindow = nullptr;
    ZENTVQSystemInfo::setLayoutNumber(0);
    ZENTVQSystemInfo::setLayoutName(ZENTString(""));
    deleteSpheres();
    m_spheres[kindInstance].clear();
    m_sphereCounts[kindInstance] = 0;
    deleteDataStores();
    ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
    if (ZENTVQMainWindow* window = getMainWindow(); window != nullptr && m_initStarted) {
        window->setBackgroundSkins(false);
        window->setTitle(m_savedMainWindowTitle);
    }
    ZENTVQSphere::teardown();
}
