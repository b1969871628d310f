// The instance's part of a live scan: the data store of a scan prepared,
// and at its end the scan named, cropped, re-gated, taken offline and
// saved automatically as ABC-scan and C-scan TIFF files and a BMP picture
// in the default scan folder.
#include "ZENTVQInstanceSphere.h"

#include "ZENTBeeper.h"
#include "ZENTButtonSelector.h"
#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTGenericAcquisitionBoard.h"
#include "ZENTGenericDataSourceListener.h"
#include "ZENTMessageBox.h"
#include "ZENTPrinterEvent.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQGatesSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSoftwareGating.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQUserINIFile.h"
#include "ZENTWaitCursor.h"

namespace {

// Shared block.
constexpr std::int32_t indexDitchAScanData = 23;
constexpr std::int32_t indexDevice = 33;
constexpr std::int32_t indexNormalisationScan = 36;
constexpr std::int32_t indexCropOnStop = 37;
constexpr std::int32_t indexBeepAlways = 789;
constexpr std::int32_t indexAutoSave = 790;
// Gates block.
constexpr std::int32_t indexVWGActive = 2596;
constexpr std::int32_t indexEnableAutoSwGate = 2598;
// The instance's mirror of Freeze.
constexpr std::int32_t indexFreezeMirror = 69984;
constexpr std::int32_t unitPoints = 6;
// Bound of the loop in makeScanStore that looks for active gates. With two C-scans for an active
// gate, a scan gets at most 16.
constexpr std::uint32_t numberOfGates = 8;

// onScanStateChanged acts on 1 and 7. State 2 is the one prepareScan posts itself, and 0 is posted
// when a scan is over or could not be started.
constexpr std::int32_t statePreparing = 1;
constexpr std::int32_t stateWaitingForViews = 2;
constexpr std::int32_t stateFinished = 7;

constexpr const char* lackOfMemoryText = "The scan was aborted due to a lack of memory.";
// The probe of the default-folder check; removed again at once.
constexpr const char* probeSuffix = ".probe.tmp";

// Built on first use, so it does not depend on the order in which static objects of other
// translation units are constructed.
const ZENTString& userDefaultsSection()
{
    static const ZENTString section("WinVQUserDefaults");
    return section;
}

// Asks a new selector on each call, so a default folder changed between two calls is picked up by
// the second. Callers add the backslash before the file name themselves.
ZENTString scanFolder()
{
    ZENTSmartPointer2<ZENTVQFileSelector> selector(createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
    return selector->getDefaultScanDirectory();
}

// The plain box, which leaves the main window as it is; showScanSaveMessage wraps it where the
// window has to be hidden meanwhile.
void showBox(std::uint32_t style, const ZENTString& text)
{
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(style, text);
}

} // namespace

// The listener is owned here, the board is not. The board is told to forget the listener before it
// is deleted, but only if it still holds this one: a listener set by someone else since then
// stays. The board is called here, so it must still exist at this point.
ZENTVQInstanceSphere::ScanListener::~ScanListener()
{
    if (board != nullptr && listener != nullptr && board->getListener() == listener) {
        board->setListener(nullptr);
    }
    delete listener;
}

// Other states pass without action, among them the waiting state that prepareScan posts, so that
// posting does not start a second preparation.
void ZENTVQInstanceSphere::onScanStateChanged(std::int32_t state)
{
    if (state == statePreparing) {
        prepareScan();
    } else if (state == stateFinished) {
        finishScan();
    }
}

// The fallback stands in when the instance has no state for the index, so each caller chooses what
// absence means: auto-save is then off, while the beep and the automatic re-gate count as on.
bool ZENTVQInstanceSphere::readSetting(std::int32_t index, bool fallback) const
{
    const ZENTVQSetting instance(getInstanceSphereIndex());
    return instance.hasState(index) ? instance.getCurrentSetting(index).getBool() : fallback;
}

// Returns null when the gates' setting has no state in this instance, so callers must test the
// result before they use it.
ZENTVQSoftwareGating* ZENTVQInstanceSphere::findSoftwareGating() const
{
    const ZENTVQSetting instance(getInstanceSphereIndex());
    if (!instance.hasState(ZENTVQGatesSphere::indexSoftwareGating)) {
        return nullptr;
    }
    return ZENTVQGatesSphere::getSoftwareGating(instance);
}

void ZENTVQInstanceSphere::prepareScan()
{
    const std::int32_t instance = getInstanceSphereIndex();
    // A re-gate still waiting belongs to the previous scan, whose store makeScanStore is about to
    // delete, so it is cancelled first.
    if (ZENTVQSoftwareGating* gating = findSoftwareGating()) {
        gating->cancelRegate();
    }
    // A frozen display is released for the new scan. The change is logged with the macro player as
    // well as proposed, so the log shows it before it takes effect.
    if (getState() != nullptr && getState()->getSetting(indexFreezeMirror).getBool()) {
        const ZENTVQSetting unfreeze(instance, indexFreezeMirror, unitPlain, false);
        ZENTVQMacroPlayerSingleton::getInstance()->logSetting(unfreeze);
        proposeSetting(unfreeze);
    }
    ZENTVQControlRR::Lock renderLock;
    // Set before the source is checked, so the early return below has to take it back to false.
    proposeSetting(ZENTVQSetting(instance, indexOnlineStateMirror, unitPlain, true));
    // Only the board delivers a scan; a board that is not there (or not
    // the source) cannot.
    if (m_dataSource == nullptr || !m_dataSource->getIsLive()) {
        m_poster.post(ZENTVQSetting(instance, indexCScanStateMirror, unitPlain, std::int32_t(0)));
        proposeSetting(ZENTVQSetting(instance, indexOnlineStateMirror, unitPlain, false));
        return;
    }
    // An existing store is replaced by one sized for this scan; an instance without a store gets
    // none here and still goes on to the waiting state. The settings are taken second because
    // takeScanSettings attaches them to the current store, and makeScanStore would delete them
    // along with the old one.
    if (m_genericDataStore != nullptr) {
        makeScanStore();
        // The card holds the settings the scan is taken with.
        takeScanSettings();
    }
    // Posted, so that the machine finishes this change before it sees the
    // next.
    m_poster.post(ZENTVQSetting(instance, indexCScanStateMirror, unitPlain, stateWaitingForViews));
}

// Needs a non-null m_dataSource, which prepareScan has checked. The order matters: the sinks are
// cut first, then the old store is withdrawn and deleted, and only a fully sized new store is
// connected to the board.
void ZENTVQInstanceSphere::makeScanStore()
{
    const std::int32_t instance = getInstanceSphereIndex();
    // The board's listener must not write into the store that goes.
    if (m_scanListener.listener != nullptr) {
        m_scanListener.listener->setAScanDataSink(nullptr);
        m_scanListener.listener->setBScanDataSink(nullptr);
        m_scanListener.listener->setCScanDataSink(nullptr);
    }
    // Every sphere that took the old store lets it go before it is deleted.
    ZENTVQGenericDataStore* old = m_genericDataStore;
    setGenericDataStore(nullptr);
    delete old;

    ZENTGenericDataSource* board = m_dataSource;
    const std::uint32_t aScansPerBScan = board->getNumberOfAScansPerBScan();
    const std::uint32_t bScans = board->getBScanCount();
    const ZENTVQSetting settings(instance);
    std::uint32_t cScans = 0;
    // Gate g has its active flag at indexFirstGateIsActive + g * settingsPerGate. Gates without a
    // state or switched off add nothing: with three active gates cScans ends at 6, with none it
    // stays 0.
    for (std::uint32_t g = 0; g < numberOfGates; ++g) {
        const std::int32_t index = indexFirstGateIsActive + settingsPerGate * std::int32_t(g);
        if (settings.hasState(index) && settings.getCurrentSetting(index).getBool()) {
            cScans += 2; // amplitude and time of flight
        }
    }

    auto* store = createFromClassFactory<ZENTVQGenericDataStore>(globalClassFactory);
    // Assigned directly and not through setGenericDataStore, so the spheres are not handed the
    // store while it is being filled; finishScan does that at the end of the scan.
    m_genericDataStore = store;
    store->setInstanceSpecifier(instance);
    std::uint32_t samples = 0;
    std::uint32_t aScans = 0;
    // Without B-scans the samples and A-scans stay 0 as well, while the extents and the C-scan
    // count below are still set from the board.
    if (bScans != 0) {
        samples = settings.getCurrentSetting(indexSharedRange).convert(unitPoints, false).getUnsignedLong();
        aScans = aScansPerBScan;
    }
    // A live source that is not an acquisition board has no memory manager to lend, and the store
    // is then given null.
    auto* acquisition = dynamic_cast<ZENTGenericAcquisitionBoard*>(board);
    store->setMemoryManager(acquisition != nullptr ? &acquisition->getMemoryManager() : nullptr);
    store->setNumberOfSamplesPerAScan(samples);
    store->setNumberOfAScansPerBScan(aScans);
    store->setNumberOfBScans(bScans);
    store->setNumberOfCScans(cScans);
    // U runs along the B-scans and V along the A-scans of one B-scan: 200 B-scans of 128 A-scans
    // give an extent of 200 by 128. updateDefectOrigin crops in the same two directions.
    store->setDataExtentU(bScans);
    store->setDataExtentV(aScansPerBScan);
    // The counts and extents above have to be in place before this call, as it takes no sizes of
    // its own.
    store->allocate();
    if (!readSetting(indexDitchAScanData, false)) {
        store->resizeBScans(bScans);
    }

    // Made for the first scan and reused for later ones; ScanListener's destructor deletes it.
    if (m_scanListener.listener == nullptr) {
        m_scanListener.listener = createFromClassFactory<ZENTGenericDataSourceListener>(globalClassFactory);
    }
    // After a change of source the former board must let go of the listener, or two boards would
    // feed the same store. One that has taken another listener meanwhile is left alone.
    if (m_scanListener.board != nullptr && m_scanListener.board != board
        && m_scanListener.board->getListener() == m_scanListener.listener) {
        m_scanListener.board->setListener(nullptr);
    }
    // Recorded so that the destructor and the next call know which board to detach from.
    m_scanListener.board = board;
    board->setListener(m_scanListener.listener);
    m_scanListener.listener->setAScanDataSink(store);
    m_scanListener.listener->setBScanDataSink(store);
    m_scanListener.listener->setCScanDataSink(store);
}

// The order carries the work: the scan is named and cropped, then re-gated, and only then saved,
// so the files hold the cropped and re-gated data under the final name.
void ZENTVQInstanceSphere::finishScan()
{
    const std::int32_t instance = getInstanceSphereIndex();
    ZENTVQControlRR::Lock renderLock;
    if (ZENTVQCScanControl::getIsLowMemoryStopPosted()) {
        showScanSaveMessage(ZENTMessageBox::styleExclamation, ZENTString(lackOfMemoryText));
    }
    if (m_genericDataStore != nullptr) {
        setNextScanName();
    }
    // The spheres receive the store here; during the scan only the member pointed to it.
    setGenericDataStore(m_genericDataStore);
    // Any of three cases crops: the crop setting itself, automatic cropping with device value 0,
    // or the master state's flag together with a normalisation scan. readValue gives -1 for a
    // device setting without a state, so a missing one is not taken for device 0.
    const bool crop = readSetting(indexCropOnStop, false) || (m_autoCrop && readValue(indexDevice) == 0)
        || (m_masterState != nullptr && m_masterState->getStoredSetting(indexSharedLdIni).getBool()
            && readSetting(indexNormalisationScan, false));
    // Comes before the re-gate so that the gates are computed on the cells that remain. When no
    // data extent is found the scan keeps its full size, and finishing goes on.
    if (crop) {
        updateDefectOrigin();
    }
    ZENTVQSoftwareGating* gating = findSoftwareGating();
    if (gating != nullptr && readSetting(indexEnableAutoSwGate, true)) {
        gating->recomputeWithWaitCursor(true);
        // Any re-gate still pending is completed now, because the automatic save below writes the
        // C-scans.
        gating->finishPendingRegate();
    }
    // Set before the automatic save, which clears it after both TIFF files are written. It stays
    // set if auto-save is off or a write throws.
    m_unsavedData = true;
    proposeSetting(ZENTVQSetting(instance, indexOnlineStateMirror, unitPlain, false));
    if (readSetting(indexAutoSave, false)) {
        autoSaveScan();
        if (readSetting(indexBeepAlways, true)) {
            ZENTSmartPointer2<ZENTBeeper> beeper(createFromClassFactory<ZENTBeeper>(globalClassFactory));
            for (const std::uint32_t hz : { 300u, 450u, 600u }) {
                beeper->beep(hz, 100);
            }
        }
    }
    m_poster.post(ZENTVQSetting(instance, indexCScanStateMirror, unitPlain, std::int32_t(0)));
    // With this setting false or absent, no re-gate is left waiting after the scan has ended.
    if (gating != nullptr && !readSetting(indexVWGActive, false)) {
        gating->cancelRegate();
    }
}

// Returns -1 for a setting without a state, which lets callers tell it from a real 0.
std::int32_t ZENTVQInstanceSphere::readValue(std::int32_t index) const
{
    const ZENTVQSetting instance(getInstanceSphereIndex());
    return instance.hasState(index) ? std::int32_t(instance.getCurrentSetting(index).getAsLong()) : -1;
}

void ZENTVQInstanceSphere::showScanSaveMessage(std::uint32_t style, const ZENTString& text)
{
    // The box stands alone on the screen; the window comes back whole.
    ZENTVQMainWindow* window = getMainWindow();
    if (window != nullptr) {
        window->setIsShown(false);
    }
    showBox(style, text);
    if (window != nullptr) {
        window->setIsShown(true);
        window->repaint(ZENTPaintEvent(true, true, false));
    }
}

// The exceptions are thrown as pointers, so each handler deletes what it caught. The file error is
// caught first because it needs its own text; other ZENTExceptions go to the internal error box.
// finishScan therefore continues after a failed save.
void ZENTVQInstanceSphere::autoSaveScan()
{
    try {
        writeScanFiles();
    } catch (ZENTExceptionFileError* e) {
        ZENTString text;
        // A full disk gets the INI file's text followed by a blank line and the path in quotes;
        // other file errors show their own text.
        if (e->getCode() == std::int32_t(ZENTFile::errorFull)) {
            text = getSystemINIFile()->getTextString(ZENTString("MessageBox"), ZENTString("DiskFull"));
            text += ZENTString("\n\n'");
            text += e->getPath();
            text += ZENTString("'");
        } else {
            text = ZENTString(e->getText());
        }
        delete e;
        ZENTVQControlRR::Lock renderLock;
        showBox(ZENTMessageBox::styleExclamation, text);
    } catch (ZENTException* e) {
        e->showInternalErrorBox();
        delete e;
    }
}

void ZENTVQInstanceSphere::writeScanFiles()
{
    if (getMainWindow() != nullptr) {
        getMainWindow()->setIsShown(true);
    }
    ZENTWaitCursor wait;
    if (m_genericDataStore == nullptr) {
        return;
    }
    // Must run before the first path is built, since it may switch the default folder to one that
    // can be written.
    checkDefaultScanDirectory();
    const ZENTString& name = m_genericDataStore->getName();
    // The folder is read again for each file: the check may have replaced
    // it.
    if (m_genericDataStore->getBScanCount() != 0) {
        saveSettingsFile(scanFolder() + ZENTString("\\") + name + ZENTString(".abcscan.tif"),
            ZENTVQIFDSerialiserFactory::FileContentABCScan, false);
    }
    // A scan named scan001 gives scan001.cscan.tif, beside scan001.abcscan.tif if it has B-scans
    // and scan001.bmp if a picture is configured. setNextScanName tests these same three suffixes
    // for a free name.
    saveSettingsFile(scanFolder() + ZENTString("\\") + name + ZENTString(".cscan.tif"),
        ZENTVQIFDSerialiserFactory::FileContentCScan, false);
    // Cleared before the picture is made: the TIFF files hold the scan, so a failed picture does
    // not mark it unsaved again.
    m_unsavedData = false;
    saveScanImage(ZENTString("AutoSaveImage"), scanFolder() + ZENTString("\\") + name + ZENTString(".bmp"));
}

// Tests the folder by creating a file in it, which also catches a folder that exists but refuses
// writing. If that fails, the user's documents folder becomes the default, is stored in the user
// INI file, and the operator is told both paths.
void ZENTVQInstanceSphere::checkDefaultScanDirectory()
{
    const ZENTString folder = scanFolder();
    const ZENTString name = m_genericDataStore != nullptr ? m_genericDataStore->getName() : ZENTString("scan");
    // A probe of its own name, removed again: a save that fails later
    // leaves no empty scan file behind to block the name.
    const ZENTString probe = folder + ZENTString("\\") + name + ZENTString(probeSuffix);
    {
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        if (file->tryOpen(probe, ZENTFileMode(true, false)) == ZENTFile::errorNone) {
            // Closed before it is removed, as Windows normally refuses to delete a file that is
            // still open.
            file->close();
            file->remove(probe);
            return;
        }
    }
    ZENTVQSystemINIFile* ini = getSystemINIFile();
    ZENTString text = ini->getTextString(ZENTString("MessageBox"), ZENTString("MissingDefaultDirectoryLine1"));
    text += folder;
    ZENTString newFolder;
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        newFolder = info->getDocumentsFolder();
    }
    ZENTINIFile* userINI = getUserINIFile();
    userINI->setString(userDefaultsSection(), ZENTString("DefaultScanDirectory"), newFolder);
    userINI->save();
    text += ini->getTextString(ZENTString("MessageBox"), ZENTString("MissingDefaultDirectoryLine2"));
    text += newFolder;
    text += ZENTString(".");
    showBox(ZENTMessageBox::styleInformation, text);
}

namespace {

// The picture's setting: "full", "basic", or anything else for none.
ZENTString scanImageKind(ZENTVQSystemINIFile& ini, const ZENTString& key)
{
    const ZENTString section("CScan");
    ZENTString value;
    // A missing key leaves the value empty, which the callers treat as no picture.
    if (ini.getIsKeyPresent(section, key)) {
        ini.getString(section, key, value);
    }
    return value;
}

// The view draws from the recorded scan's C-scans for as long as it lives,
// then from the source it had.
class ViewShowing {
public:
    ViewShowing(ZENTVQCScanControl& view, ZENTCScanDataSource* source)
        : m_view(view)
        , m_shown(view.getDataSource())
    {
        // A null source, or the one already shown, leaves the view untouched, and the destructor
        // then has nothing to restore.
        m_replaced = source != nullptr && source != m_shown;
        if (m_replaced) {
            m_view.setDataSource(source);
        }
    }
    ~ViewShowing()
    {
        if (m_replaced) {
            m_view.setDataSource(m_shown);
        }
    }
    // A copy would restore the view's source a second time, possibly while the original is still
    // in use.
    ViewShowing(const ViewShowing&) = delete;
    ViewShowing& operator=(const ViewShowing&) = delete;

private:
    ZENTVQCScanControl& m_view;
    ZENTCScanDataSource* m_shown;
    bool m_replaced = false;
};

} // namespace

// Tests the same view and the same two values as saveScanImage, so the two must be changed
// together.
bool ZENTVQInstanceSphere::getSavesScanImage(const ZENTString& key)
{
    auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(getSphere(kindCScan, 0));
    if (cScan == nullptr || cScan->getCScanControl() == nullptr) {
        return false;
    }
    const ZENTString kind = scanImageKind(*getSystemINIFile(), key);
    return kind == ZENTString("full") || kind == ZENTString("basic");
}

void ZENTVQInstanceSphere::saveScanImage(const ZENTString& key, const ZENTString& path)
{
    auto* cScan = dynamic_cast<ZENTVQCScanSphere*>(getSphere(kindCScan, 0));
    ZENTVQCScanControl* view = cScan != nullptr ? cScan->getCScanControl() : nullptr;
    if (view == nullptr) {
        return;
    }
    const ZENTString value = scanImageKind(*getSystemINIFile(), key);
    if (value != ZENTString("full") && value != ZENTString("basic")) {
        return;
    }
    // Online the view shows the live card: the picture is the recorded
    // scan's all the same.
    ZENTCScanDataSource* recorded = nullptr;
    if (m_genericDataStore != nullptr && m_dataSource != nullptr && m_dataSource->getIsLive()
        && m_genericDataStore->getNumberOfCScans() != 0) {
        recorded = m_genericDataStore;
    }
    ZENTVQControlRR::Lock renderLock;
    // Declared after the render lock and so destroyed before it: the view has its former source
    // back by the time drawing is allowed again.
    ViewShowing showing(*view, recorded);
    try {
        // "full" goes through the view's print path with the file as its target, "basic" through
        // saveImage.
        if (value == ZENTString("full")) {
            view->print(ZENTPrinterEvent(true, true, false, true, path));
        } else {
            view->saveImage(path, false, false);
        }
    } catch (ZENTExceptionRenderSurfaceCreateFail* e) {
        // The scan is written before its picture: it stays saved, and the
        // operator reads that only the picture is missing.
        ZENTString text;
        text.format(getSystemINIFile()
                        ->getTextString(ZENTString("MessageBox"), ZENTString("ScanPictureNotMade"))
                        .getWideString(),
            path);
        ZENTSysLogSingleton::getInstance()->log(4, u"%s (%s)\n", text, ZENTString(e->getText()));
        delete e;
        showScanSaveMessage(ZENTMessageBox::styleExclamation, text);
    }
}

bool ZENTVQInstanceSphere::getMayStartScan()
{
    // A loaded scan or a T-scan has no board of its own to scan with: going
    // online would put the board's set-up and a new scan in place of the
    // file.
    if (m_mode != ZENTVQInstanceSphereFace::modeLiveCScan) {
        return false;
    }
    // Without an application sphere there is nobody to ask, and the scan may start.
    return m_appSphere == nullptr || m_appSphere->confirmNewScan(*this);
}

// Proposes view 3 only when the C-scan sphere exists and shows no view; a layout that already
// shows one is kept.
void ZENTVQInstanceSphere::requestScanView()
{
    ZENTVQSphere* cScan = getSphere(kindCScan, 0);
    if (cScan != nullptr && cScan->getNumberOfShownViews() == 0) {
        proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), indexView, unitPlain, std::uint32_t(3)));
    }
}

// An enable of 0 restricts the buttons; any other value makes them all available again. Option i
// is taken as layout i, so the button order must match the layout numbering.
void ZENTVQInstanceSphere::updateViewButtons(std::int32_t enable)
{
    ZENTVQControlDialog* dialog = getControlDialog();
    auto* buttons
        = dialog != nullptr ? dynamic_cast<ZENTButtonSelector*>(dialog->findSuggester(indexViewBtn)) : nullptr;
    if (buttons == nullptr) {
        return;
    }
    // While a scan runs, only the layouts that show a C-scan view can be
    // chosen.
    ZENTVQSphere* cScan = getSphere(kindCScan, 0);
    for (std::uint32_t i = 0; i < buttons->getNumberOfOptions(); ++i) {
        bool disabled = false;
        if (enable == 0) {
            ZENTString section;
            ZENTString key;
            getWindowLayoutSectionAndKey(i, section, key);
            // Without a C-scan sphere no layout can show its view, so every option is disabled
            // while the restriction holds.
            disabled = cScan == nullptr || cScan->countLayoutViews(section, key + cScan->getKeySubString()) == 0;
        }
        if (auto* button = dynamic_cast<ZENTControl*>(buttons->getChild(i))) {
            button->setIsDisabled(disabled);
        }
    }
    buttons->repaint(ZENTPaintEvent(true, true, false));
}
