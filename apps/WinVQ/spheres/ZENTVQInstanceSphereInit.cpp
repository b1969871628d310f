// The instance sphere's initialisation: the edition, the second display,
// the master state, the instance mode, the wizard, the instance state and
// its negotiator, the dialogs, the initial spheres, the instance's mirrors,
// the loading of the default settings files and of the named file, the
// data stores and the first view.
#include "ZENTVQInstanceSphere.h"

#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTClassFactory.h"
#include "ZENTControlRR.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTDeferredMessageBox.h"
#include "ZENTFile.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTGenericAcquisitionBoard.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTMessageBox.h"
#include "ZENTParentWindowMessageHandler.h"
#include "ZENTSleeper.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceDialog.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQInstanceTabDialog.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQQuenlarFileFormatCODEC.h"
#include "ZENTVQState.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateParticipantInstance.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTVQWizardShapeCreateState.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTVQWizardUtilities.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

namespace {

// How long renderPause() keeps the arbitrator unlocked. init() pauses twice, so about 200 ms of
// every start-up goes here.
constexpr std::uint32_t renderPauseMs = 100;
// showFirstView() sets this number of passes for a live set-up (mode 1); modes 2, 3 and 4 get
// loadedRenderPasses instead.
constexpr std::uint32_t liveRenderPasses = 32;
constexpr std::uint32_t loadedRenderPasses = 512;
constexpr std::uint32_t defaultViewButton = 3;
constexpr std::uint32_t viewButtonWithoutBScans = 5;
constexpr std::uint32_t firstTScanView = 19;
constexpr std::int32_t unitLength = 7;
constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t unitElements = 34;
constexpr std::uint32_t rectificationFull = 2;
// Bound of the gate loop in loadWaveform(). Each gate's settings lie settingsPerGate apart, so
// gate 2's active flag is at indexFirstGateIsActive + 2 * settingsPerGate.
constexpr std::int32_t gates = 8;

// The instance block's mirrors of the wizard and 3D spheres: own index,
// partner index.
struct MirrorPair {
    std::int32_t own;
    std::int32_t partner;
};
// The pairs are written out because the distance between partners is not constant: 69991 to 70169
// is 178, but 69997 to 70165 is 168. The shape-creation table varies in the same way, so no index
// can be derived from its neighbour.
constexpr MirrorPair wizardMirrors[]
    = { { 69991, 70169 }, { 69992, 70170 }, { 69993, 70171 }, { 69997, 70165 }, { 69998, 70176 } };
constexpr MirrorPair shapeCreationMirrors[]
    = { { 69994, 70332 }, { 69995, 70333 }, { 69996, 70334 }, { 69999, 70336 }, { 70000, 70328 } };

std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// Joins the folder and the name without adding a separator, so callers must begin the name with a
// backslash, as in "\\tscandef.vq2".
ZENTString inDataFolder(const char* name)
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    ZENTString path = info->getDataFolder();
    path += ZENTString(name);
    return path;
}

// A default file a first run cannot have yet is no fault: it is looked for
// first, so that only one that is there and unreadable reports an error.
bool isThere(const ZENTString& path)
{
    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    return file->exists(path);
}

} // namespace

// Unlocks the arbitrator for the length of one sleep and then locks it again. It returns with the
// arbitrator locked, so a caller outside init() would need a matching unlock such as the one at
// the end of init().
void ZENTVQInstanceSphere::renderPause()
{
    ZENTControlRR::lockArbitrator(false);
    {
        ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
        sleeper->sleep(renderPauseMs);
    }
    ZENTControlRR::lockArbitrator(true);
}

bool ZENTVQInstanceSphere::readBool(const char* section, const char* key)
{
    // The result stays false if getBool() returns without setting it. getBool() may also throw,
    // and nothing is caught here: init() guards its own late call for that reason.
    bool value = false;
    getSystemINIFile()->getBool(ZENTString(section), ZENTString(key), value);
    return value;
}

// Maps the SystemType text to a number: "VQ3D" gives 1, "Tinvel" gives 2 and any other text gives
// 0. The wizard utilities are told only whether it is 1, so editions 0 and 2 look the same to
// them.
void ZENTVQInstanceSphere::decideEdition()
{
    ZENTString type;
    getSystemINIFile()->getString(ZENTString("System"), ZENTString("SystemType"), type);
    int edition = 0;
    if (type == ZENTString("VQ3D")) {
        edition = 1;
    } else if (type == ZENTString("Tinvel")) {
        edition = 2;
    }
    ZENTVQSystemInfo::setSystemType(edition);
    ZENTVQWizardUtilities::setIsVQ3D(edition == 1);
}

void ZENTVQInstanceSphere::makeSecondDisplayWindow()
{
    const bool secondary2D = readBool("Graphics", "EnableSec2DRendering");
    const bool secondary3D = readBool("Graphics", "EnableSec3DRendering");
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    // Exactly two displays are required, so a machine with three gets no second window even when a
    // rendering option is on. Either option is enough on its own.
    if (info->getNumberOfDisplays() != 2 || !(secondary2D || secondary3D)) {
        return;
    }
    // The unique_ptr deletes the window if create() throws; the member receives the pointer only
    // once creation has succeeded.
    std::unique_ptr<ZENTParentWindowMessageHandler> window(
        createFromClassFactory<ZENTParentWindowMessageHandler>(globalClassFactory));
    window->setIsSecondary(true);
    window->create();
    m_secondDisplayWindow = window.release();
}

// Returns a new, initialised master state that the caller must take over. The instance index and
// the version are set before its init() runs.
ZENTVQMasterState* ZENTVQInstanceSphere::createMasterState() const
{
    std::unique_ptr<ZENTVQMasterState> master(createFromClassFactory<ZENTVQMasterState>(globalClassFactory));
    master->setInstanceSphereIndex(getInstanceSphereIndex());
    // The version numbers are read through context 1, not through this instance's own index.
    const ZENTVQSetting application(1);
    master->setVersion(application.getCurrentSetting(ZENTVQStoreManager::versionMajorSetting).getAsLong(),
        application.getCurrentSetting(ZENTVQStoreManager::versionBranchSetting).getAsLong(),
        application.getCurrentSetting(ZENTVQStoreManager::versionMinorSetting).getAsLong());
    master->init();
    return master.release();
}

// The pointer is kept in m_masterState as well as handed to setMasterState(), because
// makeInstanceState() later passes the member on to the instance state. This must therefore run
// first.
void ZENTVQInstanceSphere::makeMasterState()
{
    m_masterState = createMasterState();
    setMasterState(m_masterState);
}

// Chooses the mode on which the rest of the start-up depends. A file name takes precedence over a
// data source: C-scan and waveform names give 2, T-scan names give 3; without a name, a data
// source gives 1 and nothing at all gives 4. A name that matches no pattern leaves m_mode as it
// was, and init() then refuses a mode outside 1 to 4.
void ZENTVQInstanceSphere::decideMode()
{
    if (m_fileName.getLength() != 0) {
        // The defect flag is separate from the mode: "part.defect.cscan.x" sets the flag and, as
        // it also contains ".cscan.", still becomes mode 2 below.
        ZENTVQSystemInfo::setIsDefectFile(
            m_fileName.contains(ZENTString(".defect.abcscan.")) || m_fileName.contains(ZENTString(".defect.cscan.")));
        // Both C-scan patterns are needed: ".abcscan." does not contain ".cscan.", because the
        // letter before "cscan" is a b and not a dot.
        if (m_fileName.contains(ZENTString(".abcscan.")) || m_fileName.contains(ZENTString(".cscan."))
            || m_fileName.contains(ZENTString(".wfm"))) {
            m_mode = 2;
        } else if (m_fileName.contains(ZENTString(".tscan."))) {
            m_mode = 3;
            m_universalDataStore = createFromClassFactory<ZENTVQUniversalDataStore>(globalClassFactory);
            // Named before its views are made: their titles and Save's
            // proposal are the file's name.
            m_universalDataStore->setName(m_fileName.getFileNameStem());
        }
    } else if (m_dataSource != nullptr) {
        m_mode = 1;
        // A data source that is not an acquisition board is accepted too; it just is not told the
        // instance index.
        if (auto* board = dynamic_cast<ZENTGenericAcquisitionBoard*>(m_dataSource)) {
            board->setInstanceIndex(getInstanceSphereIndex());
        }
        m_genericDataStore = createFromClassFactory<ZENTVQGenericDataStore>(globalClassFactory);
        m_genericDataStore->setInstanceSpecifier(getInstanceSphereIndex());
    } else {
        m_mode = 4;
        m_universalDataStore = createFromClassFactory<ZENTVQUniversalDataStore>(globalClassFactory);
    }
    ZENTVQSystemInfo::setInstanceKind(m_mode);
}

// Must follow decideMode(), since modes 3 and 4 never get a wizard. Shape creation depends on the
// wizard, so m_shapeCreationAvailable is never true alone; buildInitialSpheres() and
// mirrorInstanceSettings() rely on these two flags.
void ZENTVQInstanceSphere::decideWizard()
{
    const bool available = readBool("Wizard", "IsAvailable");
    const bool shapeCreation = readBool("Wizard", "IsShapeCreateAvailable");
    const bool withArm = readBool("CScan", "ArmEnable");
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const std::string folder = toStd(info->getProgramFolder());
    m_wizardAvailable
        = available && ZENTVQWizardUtilities::getDoesWizardDirectoryExist(folder) && m_mode != 3 && m_mode != 4;
    m_shapeCreationAvailable = m_wizardAvailable && shapeCreation;
    if (m_wizardAvailable) {
        m_wizardSelectState = new ZENTVQWizardShapeSelectState();
        bool initialised = true;
        if (m_shapeCreationAvailable) {
            initialised = m_wizardSelectState->init(folder);
            m_wizardCreateState = new ZENTVQWizardShapeCreateState(withArm);
            // init() stands to the left of && so that the create state is initialised even when
            // the select state has failed; a failure of either one makes the result false.
            initialised = m_wizardCreateState->init(folder) && initialised;
        }
        // A failed wizard does not stop the start-up. Both flags and both states are withdrawn
        // together, so no wizard or 3D sphere is requested later and no mirror to one is
        // attempted. Deleting a create state that is still null does nothing.
        if (!initialised) {
            m_wizardAvailable = false;
            m_shapeCreationAvailable = false;
            delete m_wizardCreateState;
            m_wizardCreateState = nullptr;
            delete m_wizardSelectState;
            m_wizardSelectState = nullptr;
            new ZENTDeferredMessageBox<ZENTVQControlRR::Lock>(ZENTMessageBox::styleWarning,
                getSystemINIFile()->getTextString(ZENTString("MessageBox"), ZENTString("InvalidWizardDirectory")));
        }
    }
    // Published only here, after a failed initialisation may have cleared the flag.
    ZENTVQSystemInfo::setIsWizardAvailable(m_wizardAvailable);
}

// The state receives its index, mode and master state before its init(). It is attached with
// setState() first, and makeNegotiator() and buildDialogs() fetch it again through getState(), so
// they must come later.
void ZENTVQInstanceSphere::makeInstanceState()
{
    auto* state = createFromClassFactory<ZENTVQInstanceState>(globalClassFactory);
    setState(state);
    state->setInstanceSphereIndex(getInstanceSphereIndex());
    state->setMode(m_mode);
    state->setMasterState(m_masterState);
    state->init();
}

// Connects the parties that decide on settings: the instance state makes suggestions and is also
// the ante-recipient, while this sphere both proposes and receives. The negotiator is limited to
// the instance state's block of indices. It has to exist before buildDialogs(), which registers
// the dialog with it.
void ZENTVQInstanceSphere::makeNegotiator()
{
    auto* state = dynamic_cast<ZENTVQInstanceState*>(getState());
    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(getInstanceSphereIndex());
    negotiator->checkReady();
    negotiator->setRange(ZENTVQInstanceState::block.first, ZENTVQInstanceState::block.last);
    setMediator(negotiator);
    negotiator->addSuggester(state);
    negotiator->addProposer(static_cast<ZENTVQStateProposer*>(this));
    // The cast yields null both when there is no data source and when the source does not
    // implement the participant interface; in either case the negotiator simply has one
    // participant fewer.
    if (auto* participant = dynamic_cast<ZENTVQStateParticipant*>(m_dataSource)) {
        negotiator->addParticipant(participant);
    }
    negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
    negotiator->setAnteRecipient(state);

    auto* participant = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantInstance>(globalClassFactory));
    participant->setInstanceSphere(this);
    negotiator->addParticipant(participant);
}

// Creates the control dialog and the tab dialog for the main window. Parent, state and, for the
// control dialog, the mode are set before create(). Each is held by a unique_ptr until create()
// has returned, and only then handed to the sphere.
void ZENTVQInstanceSphere::buildDialogs()
{
    std::unique_ptr<ZENTVQInstanceDialog> dialog(createFromClassFactory<ZENTVQInstanceDialog>(globalClassFactory));
    dialog->setParent(getMainWindow());
    dialog->setState(getState());
    getNegotiator()->addProposer(static_cast<ZENTVQStateProposer*>(dialog.get()));
    dialog->setMode(std::uint32_t(m_mode));
    dialog->create();
    ZENTVQInstanceDialog* made = dialog.release();
    setControlDialog(made);
    made->setIsShown(true);
    made->setIsVisible(true);
    made->repaint(ZENTPaintEvent(false, true, false));

    std::unique_ptr<ZENTVQInstanceTabDialog> tabs(createFromClassFactory<ZENTVQInstanceTabDialog>(globalClassFactory));
    tabs->setParent(getMainWindow());
    tabs->setState(getState());
    tabs->create();
    ZENTVQInstanceTabDialog* madeTabs = tabs.release();
    setSecondaryDialog(madeTabs);
    // Stays hidden for now; init() shows it once the initial spheres are built and mirrored, so
    // that it does not appear half filled.
    madeTabs->setIsVisible(false);
}

// Does not construct spheres itself: it proposes the add message of each kind, in table order.
// Modes 1 and 2 send eight messages, or up to ten with the wizard and 3D kinds; modes 3 and 4 send
// four. Any other mode sends none.
void ZENTVQInstanceSphere::buildInitialSpheres(std::int32_t mode)
{
    static constexpr std::uint32_t cScanKinds[]
        = { kindShared, kindAScan, kindTCG, kindGates, kindBScan, kindEvaluation, kindCScan, kindColourMap };
    static constexpr std::uint32_t tScanKinds[] = { kindShared, kindColourMap, kindEvaluation, kindTScan };
    if (mode == 1 || mode == 2) {
        for (std::uint32_t kind : cScanKinds) {
            proposeMessage(sphereKinds[kind].addSetting, true);
        }
        if (m_wizardAvailable) {
            proposeMessage(sphereKinds[kindWizard].addSetting, true);
            if (m_shapeCreationAvailable) {
                proposeMessage(sphereKinds[kind3D].addSetting, true);
            }
        }
    } else if (mode == 3 || mode == 4) {
        for (std::uint32_t kind : tScanKinds) {
            proposeMessage(sphereKinds[kind].addSetting, true);
        }
    }
    arrangeSphereTabs();
    m_initialSpheresRequested = true;
}

// Ties settings of the instance to the first sphere of a kind, so the spheres must already have
// been requested by buildInitialSpheres(). The online state is mirrored only for a live set-up,
// and the wizard and 3D pairs only where those spheres were requested.
void ZENTVQInstanceSphere::mirrorInstanceSettings()
{
    if (m_mode == 1) {
        mirrorWithFirstOf(*this, indexOnlineStateMirror, kindShared, indexSharedOnlineState);
    }
    mirrorWithFirstOf(*this, indexApplicationStateMirror, kindShared, indexSharedApplicationState);
    if (m_wizardAvailable) {
        for (const MirrorPair& pair : wizardMirrors) {
            mirrorWithFirstOf(*this, pair.own, kindWizard, pair.partner);
        }
    }
    if (m_shapeCreationAvailable) {
        for (const MirrorPair& pair : shapeCreationMirrors) {
            mirrorWithFirstOf(*this, pair.own, kind3D, pair.partner);
        }
    }
}

// File errors are swallowed and leave the manager usable for the next import. Any other
// ZENTException is passed on after the manager has been deleted.
void ZENTVQInstanceSphere::importSettingsFileIgnoringFileErrors(
    ZENTVQStoreManager*& manager, std::uint32_t mask, const ZENTString& name)
{
    try {
        importSettingsFile(manager, mask, name, true, false);
    } catch (ZENTExceptionFileError* e) {
        delete e; // a missing default file is not an error
    } catch (ZENTException*) {
        delete manager;
        // The caller's pointer is taken by reference and nulled, so that the catch-all in init()
        // deletes a null pointer and not the same manager twice.
        manager = nullptr;
        throw;
    }
}

// Without a named file, this loads the default settings and then the colour maps; with one, only
// the colour maps. The current format is tried first, and the older file is used when the current
// one is absent or raises a file error.
void ZENTVQInstanceSphere::loadDefaultSettingsFiles(ZENTVQStoreManager*& manager, std::uint32_t mask, bool fileGiven)
{
    if (!fileGiven) {
        // A new set-up works with the default settings, found or not.
        m_settingsFileName = ZENTString(m_mode == 4 ? "tscandef" : "cscandef");
        const ZENTString defaults = inDataFolder(m_mode == 4 ? "\\tscandef.vq2" : "\\cscandef.vq2");
        if (isThere(defaults)) {
            importSettingsFileIgnoringFileErrors(manager, mask, defaults);
        }
        // The import takes the manager by reference, so it may come back null; there is then
        // nothing to load the colour maps into.
        if (manager == nullptr) {
            return;
        }
    }
    // The colour map the views use, when a colour-map sphere holds it.
    const ZENTVQSetting context(getInstanceSphereIndex());
    // The palette index is read before the maps are imported and turned into a name only
    // afterwards, so the name comes from the library as it stands after loading.
    const bool hasPalette = context.hasState(indexPaletteIndex);
    const std::uint32_t palette
        = hasPalette ? std::uint32_t(context.getCurrentSetting(indexPaletteIndex).getAsLong()) : 0;
    const ZENTString colourMaps = inDataFolder("\\colourmapdef.cmap.tif");
    const ZENTString oldColourMaps = inDataFolder("\\def.cmapvq2");
    bool useOldColourMaps = !isThere(colourMaps);
    if (!useOldColourMaps) {
        try {
            importSettingsFile(manager, mask, colourMaps, true, false);
        } catch (ZENTExceptionFileError* e) {
            delete e;
            useOldColourMaps = true;
        } catch (ZENTException*) {
            delete manager;
            manager = nullptr;
            throw;
        }
    }
    if (useOldColourMaps && isThere(oldColourMaps)) {
        importSettingsFileIgnoringFileErrors(manager, mask, oldColourMaps);
    }
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    // Cleared after the imports, so that loading the default maps does not itself count as a
    // change to the library.
    library->setIsChanged(false);
    // The bound keeps the lookup within the library: with 12 maps, indices 0 to 11 pass and 12 is
    // skipped. A negative setting such as -1 became 4294967295 in the unsigned conversion and is
    // skipped as well.
    if (hasPalette && context.hasState(indexPaletteName) && palette < library->getNumberOfColourMaps()) {
        ZENTVQSetting name(
            getInstanceSphereIndex(), indexPaletteName, unitPlain, ZENTVQValue(&library->getColourMapName(palette)));
        m_poster.post(name);
    }
}

// Reads the waveform into the manager's generic store, then brings the shared settings, the
// C-scans and the scan length into line with what was read. An unreadable file is reported in a
// box and the method returns normally, so, unlike a failed import in loadNamedFile(), it does not
// end the start-up.
void ZENTVQInstanceSphere::loadWaveform(ZENTVQStoreManager& manager)
{
    ZENTVQGenericDataStore* store = manager.getGenericDataStore();
    ZENTSmartPointer2<ZENTVQQuenlarFileFormatCODEC> codec(
        createFromClassFactory<ZENTVQQuenlarFileFormatCODEC>(globalClassFactory));
    if (!codec->load(*store, m_fileName)) {
        ZENTVQMainWindow* window = getMainWindow();
        // The main window is hidden while the box is up, then shown and repainted.
        window->setIsVisible(false);
        ZENTString text;
        text.format(u"The waveform file could not be read:\n\n%s", m_fileName);
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        box->show(ZENTMessageBox::styleExclamation, text);
        window->setIsVisible(true);
        window->repaint(ZENTPaintEvent(false, true, false));
        return;
    }
    ZENTVQSphere* shared = getSphere(kindShared, 0);
    const std::int32_t instance = getInstanceSphereIndex();
    const std::uint32_t bScans = store->getBScanCount();
    const std::uint32_t aScans = store->getAScansPerBScan();
    if (shared != nullptr && shared->getState() != nullptr) {
        ZENTVQState& state = *shared->getState();
        // The sample range and the element count come from the loaded store, so they replace
        // whatever the settings held before.
        state.setSetting(ZENTVQSetting(instance, indexSharedRange, unitSamples, store->getNumberOfSamplesPerAScan()));
        state.setSetting(ZENTVQSetting(instance, indexSharedNumberArrayElements, unitElements, aScans));
    }
    const ZENTVQSetting context(instance);
    for (std::int32_t g = 0; g < gates; ++g) {
        const std::int32_t isActive = indexFirstGateIsActive + settingsPerGate * g;
        // Inactive gates, and gates whose setting does not exist, are passed over; their C-scans
        // stay untouched.
        if (!context.hasState(isActive) || !context.getCurrentSetting(isActive).getBool()) {
            continue;
        }
        for (std::int32_t metric = 0; metric < 2; ++metric) {
            ZENTCScan* cScan = nullptr;
            store->getCScanForWriting(ZENTCScanParameter(g, metric, 0, 0), &cScan);
            if (cScan == nullptr) {
                continue;
            }
            if (g == 0) {
                cScan->setNumberOfUSamples(bScans);
                cScan->setNumberOfVSamples(aScans);
            }
            cScan->clear();
        }
    }
    if (shared != nullptr && shared->getState() != nullptr) {
        shared->getState()->setSetting(ZENTVQSetting(instance, indexSharedRectification, unitPlain, rectificationFull));
    }
    if (context.hasState(indexCScanPitchU)) {
        // The pitch is converted to unitLength before multiplying, since the length is posted in
        // that unit: a pitch of 0.5 with 200 B-scans gives a length of 100.
        const double pitch = context.getCurrentSetting(indexCScanPitchU).convert(unitLength, false).getDouble();
        m_poster.post(ZENTVQSetting(instance, indexCScanLength, unitLength, pitch * double(bScans)));
    }
    if (shared != nullptr && shared->getState() != nullptr) {
        // Suggestions are asked for only after range, element count and rectification are all set,
        // so that they can take account of the new values.
        shared->getState()->suggestAll();
    }
    // Posted last, when the C-scans have been cleared and the settings they depend on have been
    // set or posted.
    m_poster.post(ZENTVQSetting(instance, indexGatesSoftwareGateNow, unitMessage, true));
}

// Loads the file the instance was opened with. Waveforms go to loadWaveform(); everything else
// goes through the import, where any ZENTException or bad_alloc ends as one
// ZENTExceptionVQInstanceSphereLoadFailed. By then the data store, the manager and the members
// pointing at them have been cleared.
void ZENTVQInstanceSphere::loadNamedFile(ZENTVQStoreManager*& manager)
{
    if (m_fileName.contains(ZENTString(".wfm"))) {
        loadWaveform(*manager);
        return;
    }
    // Reset before the import, because the failure branch reads it to decide whether the operator
    // has already been told.
    m_loadFailureReported = false;
    bool failed = true;
    bool outOfMemory = false;
    try {
        importSettingsFile(manager, importMask, m_fileName, true, false);
        failed = false;
    } catch (ZENTException* e) {
        // The exception must be examined before it is deleted on the next line.
        outOfMemory = getIsOutOfMemory(e);
        delete e;
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (failed) {
        // The store is deleted through the manager, which holds whichever one the import left
        // there. The manager's pointer and the sphere's member are both nulled, so neither refers
        // to freed memory.
        if (manager->hasUniversalDataStore()) {
            delete manager->getUniversalDataStore();
            manager->setUniversalDataStore(nullptr);
            if (m_universalDataStore != nullptr) {
                m_universalDataStore = nullptr; // it was the one just deleted
            }
        } else if (manager->hasGenericDataStore()) {
            delete manager->getGenericDataStore();
            manager->setGenericDataStore(nullptr);
            m_genericDataStore = nullptr;
        }
        // One box for one failure: the import has told the operator of
        // what its reader met; anything else is told here.
        if (!m_loadFailureReported) {
            ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
            box->show(ZENTMessageBox::styleExclamation, getLoadFailureText(m_fileName, outOfMemory));
        }
        m_unsavedData = false;
        delete manager;
        // Nulled through the reference because init() deletes the manager again when the exception
        // below reaches it.
        manager = nullptr;
        throw new ZENTExceptionVQInstanceSphereLoadFailed;
    }
    if (m_fileName.contains(ZENTString(".abcscan.")) && manager->hasGenericDataStore()) {
        manager->getGenericDataStore()->markMissingAScans();
    }
    if ((m_fileName.contains(ZENTString(".abcscan.")) || m_fileName.contains(ZENTString(".cscan.")))
        && manager->hasGenericDataStore()) {
        manager->getGenericDataStore()->setName(m_fileName.getFileNameStem());
    }
}

// The defaults come first, so that the named file has the last word on anything both contain. The
// default import may leave no manager, in which case the named file is not attempted.
void ZENTVQInstanceSphere::loadFiles(ZENTVQStoreManager*& manager)
{
    if (m_fileName.getLength() == 0) {
        loadDefaultSettingsFiles(manager, importMask, false);
        return;
    }
    loadDefaultSettingsFiles(manager, importMask, true);
    if (manager != nullptr) {
        loadNamedFile(manager);
    }
}

// Copies the store pointers back from the manager, since an import may have replaced the stores
// that decideMode() made. Modes 1 to 3 throw if the store they need is missing; mode 4 keeps the
// universal store it already has.
void ZENTVQInstanceSphere::takeDataStores(ZENTVQStoreManager& manager)
{
    if (m_mode == 3) {
        if (!manager.hasUniversalDataStore()) {
            throw new ZENTExceptionVQInstanceSphereMissingTScanData;
        }
        m_universalDataStore = manager.getUniversalDataStore();
    } else if (m_mode == 1 || m_mode == 2) {
        m_universalDataStore = nullptr;
        if (!manager.hasGenericDataStore()) {
            throw new ZENTExceptionVQInstanceSphereMissingCScanData;
        }
        setGenericDataStore(manager.getGenericDataStore());
        // With no data source, the loaded store itself becomes the source. With one, as in a live
        // set-up, the store is allocated to take the data instead.
        if (m_dataSource == nullptr) {
            setDataSource(m_genericDataStore);
        } else {
            m_genericDataStore->allocate();
        }
    }
}

void ZENTVQInstanceSphere::showFirstView()
{
    const std::int32_t instance = getInstanceSphereIndex();
    // Mirrors the C-scan sphere's state into the instance. It does nothing if that sphere or its
    // negotiator does not exist, so the view can still be selected afterwards.
    auto mirrorCScanState = [this] {
        ZENTVQSphere* cScan = getSphere(kindCScan, 0);
        if (cScan == nullptr || cScan->getNegotiator() == nullptr) {
            return;
        }
        ZENTVQSphere::MirrorPartners partners(1);
        partners[0] = cScan->getNegotiator();
        ZENTSequence<std::int32_t> indices(1);
        indices[0] = indexCScanState;
        getNegotiator()->addMirror(indexCScanStateMirror, 1, partners, indices);
    };
    switch (m_mode) {
    case 1:
        ZENTControlRRArbitrator::setNumberOfPasses(liveRenderPasses);
        if (m_removeSelfChecksDialog) {
            m_removeSelfChecksDialog();
        }
        mirrorCScanState();
        proposeMessage(sphereKinds[kindCScan].selectSetting, true);
        break;
    case 2:
        ZENTControlRRArbitrator::setNumberOfPasses(loadedRenderPasses);
        mirrorCScanState();
        proposeMessage(sphereKinds[kindCScan].selectSetting, true);
        break;
    case 3:
        ZENTControlRRArbitrator::setNumberOfPasses(loadedRenderPasses);
        proposeSetting(ZENTVQSetting(instance, indexView, unitPlain, firstTScanView));
        if (ZENTVQSphere* tScan = getSphere(kindTScan, 0);
            tScan != nullptr && m_sphereHooks[kindTScan].initForLoadedScan) {
            m_sphereHooks[kindTScan].initForLoadedScan(*tScan);
        }
        if (ZENTVQSphere* shared = getSphere(kindShared, 0);
            shared != nullptr && shared->getNegotiator() != nullptr && m_universalDataStore != nullptr) {
            const std::uint32_t current
                = ZENTVQSetting(instance).getCurrentSetting(indexSharedAScanIndex).getUnsignedLong();
            // A negative height is clamped to 0 before the unsigned conversion, which would
            // otherwise turn it into a huge index. The index is then only ever raised: with a
            // height of 40, a current index of 0 becomes 40, while 60 stays 60.
            const std::uint32_t height = std::uint32_t(std::max(0, m_universalDataStore->getTScanSize().getdY()));
            ZENTVQSetting result;
            shared->getNegotiator()->negotiate(
                ZENTVQSetting(instance, indexSharedAScanIndex, unitPlain, std::max(current, height)), result);
        }
        break;
    case 4:
        ZENTControlRRArbitrator::setNumberOfPasses(loadedRenderPasses);
        proposeSetting(ZENTVQSetting(instance, indexView, unitPlain, firstTScanView));
        break;
    default:
        throw new ZENTExceptionVQInstanceSphereUnsupportedInstanceMode;
    }
}

// Runs the whole start-up in a fixed order: edition and master state, then the base
// initialisation, mode and wizard, then state, negotiator, dialogs, spheres and mirrors, and
// finally files, data stores and first view. Each step uses what earlier ones left in members.
// Errors that cannot be overcome leave as thrown exception pointers, before m_arbitratorUnlocked
// is set.
void ZENTVQInstanceSphere::init()
{
    m_initStarted = true;
    renderPause();
    // Without a main window the base's checks below report it.
    if (getMainWindow() != nullptr) {
        getMainWindow()->setBackgroundSkins(true);
    }
    decideEdition();
    makeSecondDisplayWindow();
    if (getMainWindow() != nullptr) {
        m_savedMainWindowTitle = getMainWindow()->getTitle();
    }
    // Index 0 means that no index was assigned. It is checked before makeMasterState(), which
    // passes the index on.
    if (getInstanceSphereIndex() == 0) {
        throw new ZENTExceptionVQInstanceSphereMissingSpecifier;
    }
    makeMasterState();
    renderPause();
    ZENTVQSphere::init();
    // The lists are emptied after the base initialisation, and this sphere is then entered as the
    // only one of its kind, before any other sphere can be requested.
    for (std::uint32_t kind = 0; kind < numberOfKindLists; ++kind) {
        m_spheres[kind].clear();
        m_sphereCounts[kind] = 0;
    }
    m_spheres[kindInstance].push_back(this);
    m_sphereCounts[kindInstance] = 1;
    decideMode();
    decideWizard();
    if (m_mode == 1 || m_mode == 2) {
        ZENTVQSystemInfo::setLayoutName(ZENTString("Layout"));
    } else if (m_mode == 3 || m_mode == 4) {
        ZENTVQSystemInfo::setLayoutName(ZENTString("TScanLayout"));
    } else {
        // A file of no known kind: its settings block cannot even be made
        // (the instance state knows no mode 0), so nothing is loaded.
        throw new ZENTExceptionVQInstanceSphereUnsupportedInstanceMode;
    }
    // The manager starts with the stores decideMode() made, either of which may be null. It serves
    // only for loading and is deleted before the first view is shown.
    auto* manager = new ZENTVQStoreManager;
    manager->setGenericDataStore(m_genericDataStore);
    manager->setUniversalDataStore(m_universalDataStore);
    manager->setInstanceSpecifier(getInstanceSphereIndex());
    try {
        // Checked inside the try block, so that the manager is freed when this throws.
        if (m_mode == 1 && m_boardEnumerator == nullptr) {
            throw new ZENTExceptionVQInstanceSphereMissingBoardEnumerator;
        }
        makeInstanceState();
        makeNegotiator();
        buildDialogs();
        bindControlDialog(getControlDialog(), getNegotiator());
        bindControlDialog(getSecondaryDialog(), getNegotiator());

        // A copy is held across buildInitialSpheres() so that loadFiles() sees the name as it was
        // given, whatever the proposed messages do to m_fileName.
        const ZENTString fileName = m_fileName;
        buildInitialSpheres(m_mode);
        m_fileName = fileName;
        m_initialised = true;
        mirrorInstanceSettings();
        getSecondaryDialog()->setIsShown(true);
        getSecondaryDialog()->setIsVisible(true);

        loadFiles(manager);
        if (manager != nullptr) {
            takeDataStores(*manager);
        }
    } catch (...) {
        // Does nothing if a loader has already deleted the manager, because the loaders null this
        // same pointer.
        delete manager;
        throw;
    }
    delete manager;

    showFirstView();
    // Only a board delivers data of its own: a live set-up starts online.
    proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexOnlineStateMirror, unitPlain,
        m_dataSource != nullptr && m_dataSource->getIsLive()));
    proposeMessage(indexScheduleReGate, false);
    // Cropping is optional, so a ZENTException while reading it falls back to false and does not
    // abandon a finished start-up.
    try {
        m_autoCrop = readBool("CScan", "AutoCropImage");
    } catch (ZENTException* e) {
        delete e;
        m_autoCrop = false;
    }
    if (m_mode == 1 || m_mode == 2) {
        // Only a loaded C-scan whose store has no B-scans gets button 5; a live set-up gets button
        // 3 even while its store is still empty.
        const bool noBScans = m_genericDataStore != nullptr && m_genericDataStore->getBScanCount() == 0;
        proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexViewBtn, unitPlain,
            m_mode == 2 && noBScans ? viewButtonWithoutBScans : defaultViewButton));
    }
    // The shapes as the file (or the defaults) brought them: what Close
    // compares with.
    keepShapesAsSaved();
    // Releases the lock that the second renderPause() left in place, now that everything is built;
    // the flag records that this was reached.
    ZENTControlRR::lockArbitrator(false);
    m_arbitratorUnlocked = true;
}
