// The T-scan sphere's C-scan sets: adding sets from scan files (read,
// checked, resampled onto the T-scan's cells, placed, grouped, composed and
// their settings kept), removing the current set, the composite's creation
// and size, and the maxima that follow the T-scan's span.
#include "ZENTVQTScanSphere.h"

#include "ZENTCScan.h"
#include "ZENTClassFactory.h"
#include "ZENTDummyBuffer.h"
#include "ZENTFile.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTGizmo.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTMessageBox.h"
#include "ZENTMutex.h"
#include "ZENTRaisedFlag.h"
#include "ZENTRenderSurface.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTScan.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQHiddenGizmoScope.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTScanAScanState.h"
#include "ZENTVQTScanBScanState.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQTScanGatesState.h"
#include "ZENTVQTScanMissingOrCorruptDataMessageBox.h"
#include "ZENTVQTScanSharedState.h"
#include "ZENTVQUniversalDataStore.h"
#include "ZENTWaitCursor.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

// Settings of the block.
constexpr std::int32_t indexIncrementU = 24097;
constexpr std::int32_t indexIncrementV = 24098;
constexpr std::int32_t indexFocusGateIndex = 24099;
constexpr std::int32_t indexPanU = 24103;
constexpr std::int32_t indexPanV = 24104;
constexpr std::int32_t indexFocusCScanSet = 24106;
constexpr std::int32_t indexLoadCScanSet = 24107;
constexpr std::int32_t indexNumberOfCScanSets = 24116;
constexpr std::int32_t indexSecondFocusCScanSet = 24328;
// The file's options 379 to 570 map one to one onto the settings from here: 379 goes to 24132 and
// 570 to 24323.
constexpr std::int32_t indexFirstTScanColourOption = 24132;
// A block value's maximum.
constexpr std::int32_t maximumOffset = 29282;

// Settings of the file's master state.
constexpr std::int32_t fileElementPitchAbsolute = 10; // Shared, metres
constexpr std::int32_t fileCScanHeight = 24; // Shared, unit 27
constexpr std::int32_t fileElementPitchRatio = 31; // Shared, unit 32
constexpr std::int32_t fileFirstColourOption = 379; // Shared 379-570
constexpr std::int32_t fileLastColourOption = 570;
constexpr std::int32_t fileFirstClearedOption = 571; // Shared 571-762
constexpr std::int32_t fileLastClearedOption = 762;
constexpr std::int32_t filePitchU = 2973; // C-scan
constexpr std::int32_t fileHasArm = 2995; // C-scan HsLdArm

constexpr std::int32_t unitRadians = 22;
constexpr std::int32_t unitCScanHeight = 27;
constexpr std::int32_t unitElementRatio = 32;
// C-scans and ABC-scans, with their settings.
constexpr std::uint32_t setFileReadMask = 0x23;
constexpr unsigned reserveMegabytes = 100;
// The most samples (A-scan rows x samples) a set holding B-scans may keep.
constexpr std::uint64_t maximumSetSamples = 1024ull * 1024 * 1024;

// Holds one of the view's mutexes (none without a view) for a scope.
class OptionalMutexLock {
public:
    // The lock is built only for a real mutex, so callers can pass null when there is no T-scan
    // control.
    explicit OptionalMutexLock(ZENTMutex* mutex)
    {
        if (mutex != nullptr) {
            m_lock.emplace(mutex, -1);
        }
    }

private:
    std::optional<ZENTMutexLock> m_lock;
};

// The main window hidden for a scope (none: nothing).
class HiddenMainWindow {
public:
    explicit HiddenMainWindow(ZENTGizmo* window)
        : m_window(window)
    {
        if (m_window != nullptr) {
            m_window->setIsShown(false);
        }
    }
    // Runs on an exception too, so a file selector that throws does not leave the main window
    // hidden.
    ~HiddenMainWindow()
    {
        if (m_window != nullptr) {
            m_window->setIsShown(true);
        }
    }
    HiddenMainWindow(const HiddenMainWindow&) = delete;
    HiddenMainWindow& operator=(const HiddenMainWindow&) = delete;

private:
    ZENTGizmo* m_window;
};

// Each set owns a block of settingsPerSet consecutive settings; the set...Offset constants are
// added to this base. removeCScanSet() relies on the blocks having the same layout when it moves
// them down.
std::int32_t setBase(std::uint32_t set)
{
    return ZENTVQTScanSphere::firstSetSetting + ZENTVQTScanSphere::settingsPerSet * std::int32_t(set);
}

// A length as a positive finite number, or 0 when it is not one.
double usable(double value)
{
    // Zero, negative, infinite and NaN values all come out as 0, so a caller needs just one
    // comparison before it divides by a pitch.
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

ZENTString messageBoxText(const char* key)
{
    ZENTINIFile& ini = *ZENTVQSystemINIFile::getInstance();
    return ini.getString(ini.getTextSectionIndex(ZENTString("MessageBox")), ZENTString(key));
}

void showBox(std::uint32_t style, const ZENTString& text)
{
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(style, text);
}

// A file whose scan cannot become a set: refused like a corrupt file.
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQTScanSphereUnusableCScanSet, ZENTException, "ZENTExceptionVQTScanSphereUnusableCScanSet")

} // namespace

// The new set's extent on the T-scan's cells.
struct ZENTVQTScanSphere::SetExtent {
    // Filled by getSetExtent(), which lets through only 1 to maximumSetExtent cells each way.
    std::uint32_t u = 0;
    std::uint32_t v = 0;
};

// Loads nothing itself: it proposes the load setting as a message, then gives the dialog its unit
// domain again.
void ZENTVQTScanSphere::addCScanSet()
{
    proposeValue(indexLoadCScanSet, unitMessage, true);
    if (ZENTVQControlDialog* dialog = getControlDialog()) {
        // -1 means that no unit domain is waiting to be applied, and the current one is used.
        const std::int32_t deferred = ZENTVQSetting::getDeferredUnitDomain();
        dialog->setUnitDomain(std::uint32_t(deferred != -1 ? deferred : ZENTVQSetting::getUnitDomain()));
    }
}

// Wraps loadCScanSetFiles(): removes a half-built store, tells the user what went wrong and leaves
// m_setBeingAdded false for the next load.
void ZENTVQTScanSphere::loadCScanSets()
{
    bool ok = true;
    m_outOfMemoryOnLoad = false;
    // The render lock is taken where the sets change, not here: the main
    // window hidden for the file selector and the boxes waits for a render
    // pass when the screen's image is kept.
    try {
        // Constructing the reserve can itself run out of memory, which only the outer handler
        // catches. It lives in the outer try block so that it is given back before the clean-up
        // and the message below.
        ZENTDummyBuffer reserve(reserveMegabytes);
        try {
            loadCScanSetFiles();
        } catch (ZENTExceptionGenericDataStoreOutOfMemory* e) {
            delete e;
            ok = false;
            m_outOfMemoryOnLoad = true;
        } catch (ZENTException* e) {
            ZENTSysLogSingleton::getInstance()->log(
                3, u"ZENTVQTScanSphere::loadCScanSets: the load failed: %s\n", e->getText());
            delete e;
            ok = false;
        }
        // The reserve goes (and its wait passes) before any message.
    } catch (ZENTExceptionGenericDataStoreOutOfMemory* e) {
        delete e;
        ok = false;
        m_outOfMemoryOnLoad = true;
    }
    if (!ok) {
        // Still set when memory ran out while a set was being built; other failures are cleaned up
        // file by file. The locks of loadCScanSetFiles() were released as the exception passed, so
        // the render lock is taken again.
        if (m_setBeingAdded && m_universalDataStore != nullptr) {
            ZENTVQControlRR::Lock renderLock;
            m_universalDataStore->removeLastGenericDataStore();
        }
        const ZENTString text = m_outOfMemoryOnLoad
            ? messageBoxText("TScanOutOfMemoryOnFileLoad")
            : ZENTString("An unspecified error occurred while performing this operation. Please try a different file.");
        ZENTVQHiddenGizmoScope hidden(getMainWindow());
        showBox(ZENTMessageBox::styleExclamation, text);
    }
    m_setBeingAdded = false;
}

// Lets the user choose files, then adds them one by one under the render lock. The counts of added
// and failed files decide whether a notice follows.
void ZENTVQTScanSphere::loadCScanSetFiles()
{
    checkDataStore();
    m_pressedSet = noPressedSet;
    // Cleared before the selector opens, so a cancelled load leaves both counts at 0.
    m_lastLoadAdded = 0;
    m_lastLoadFailed = 0;

    ZENTSmartPointer2<ZENTVQFileSelector> selector(createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
    selector->setDialogType(ZENTFileSelector::dialogTypeLoad);
    selector->setFileTypes(ZENTVQFileSelector::typeCScan | ZENTVQFileSelector::typeABCScan);
    selector->setAllowMultipleSelection(true);
    selector->setDefaultDirectoryType(ZENTVQFileSelector::directoryScan);
    {
        // Chosen before the render lock is taken: hiding the main window
        // waits for a render pass when the screen's image is kept.
        HiddenMainWindow hidden(getMainWindow());
        selector->init();
        selector->run();
    }
    if (!selector->getIsOK()) {
        return;
    }
    {
        ZENTVQControlRR::Lock renderLock;
        ZENTMutex* second = m_tScanControl != nullptr ? m_tScanControl->getSecondMutex() : nullptr;
        OptionalMutexLock firstHold(second);
        OptionalMutexLock secondHold(second);
        ZENTWaitCursor waitCursor;
        if (ZENTVQMainWindow* window = getMainWindow()) {
            window->repaint(ZENTPaintEvent(true, true, false));
        }
        ZENTString path;
        while (selector->getNextPathName(path)) {
            // Every file counts on its own: one that fails leaves the sets
            // added before and after it. Running out of memory ends the load.
            bool added = false;
            try {
                // False means a refusal the user has already been told about, before any store was
                // made. Other refusals are thrown, and only those can leave a store to remove.
                added = addSetFromFile(path);
            } catch (ZENTExceptionGenericDataStoreOutOfMemory*) {
                // m_setBeingAdded stays as it is and the exception is not deleted: loadCScanSets()
                // uses the first to remove the unfinished store and does the deleting itself.
                throw;
            } catch (ZENTException* e) {
                ZENTSysLogSingleton::getInstance()->log(
                    3, u"ZENTVQTScanSphere::loadCScanSetFiles: %s not added: %s\n", path, e->getText());
                delete e;
                // Set only once buildSetStore() has its store. Without this test a file refused
                // earlier would cost the user the last good set.
                if (m_setBeingAdded) {
                    m_universalDataStore->removeLastGenericDataStore();
                }
            }
            m_setBeingAdded = false;
            ++(added ? m_lastLoadAdded : m_lastLoadFailed);
            m_unsavedChanges = m_unsavedChanges || added;
        }
    }
    m_setBeingAdded = false;
    // One notice for the whole load, shown after the render lock and the mutexes are released.
    if (m_lastLoadFailed != 0) {
        ZENTVQTScanMissingOrCorruptDataMessageBox notice;
    }
}

// The file is read into a local master state and a temporary store, its size is checked, and only
// then does buildSetStore() allocate. The new set's index is the number of stores on entry, so no
// store may be added or removed in between by anything else.
bool ZENTVQTScanSphere::addSetFromFile(const ZENTString& path)
{
    m_setBeingAdded = false;
    {
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        if (!file->exists(path)) {
            showBox(ZENTMessageBox::styleExclamation, messageBoxText("InvalidFileName"));
            return false;
        }
    }
    const std::uint32_t set = m_universalDataStore->getNumberOfGenericDataStores();
    // Indexes start at 0, so an index equal to maximumSets is already one too many.
    if (set >= maximumSets) {
        throw new ZENTExceptionVQTScanSphereInvalidCScanSetIndex;
    }
    proposeValue(indexFocusCScanSet, unitPlain, set);

    ZENTVQStoreManager manager;
    ZENTVQIFDSerialiserFactory factory;
    ZENTFileTiffTagStream stream;
    ZENTVQMasterState fileState;
    fileState.setInstanceSphereIndex(getInstanceSphereIndex());
    fileState.init();
    // One mark per setting, indexed by the setting's own number, which is why firstIndex is part
    // of the size. The manager holds the array during the read; createSetStates() later turns the
    // marks into the flags of each sub-state.
    std::vector<std::uint8_t> present(
        std::size_t(ZENTVQMasterState::firstIndex) + ZENTVQSetting::NameStore::entryCount, 0);
    manager.setMasterState(&fileState);
    manager.setSettingsInterfaceParameter(present.data());
    factory.setMasterState(&fileState);
    factory.setStoreManager(&manager);
    factory.setFileContentFlags(setFileReadMask);
    stream.setFileName(path);
    const bool read = ZENTIFDSerialiser::load(stream, factory, setFileReadMask);
    manager.setSettingsInterfaceParameter(nullptr);
    // The store the reader made is ours to delete, whatever happens next.
    std::unique_ptr<ZENTVQGenericDataStore> fileStore(
        manager.hasGenericDataStore() ? manager.getGenericDataStore() : nullptr);
    // Tested after fileStore has taken ownership, so a store made by a read that failed halfway is
    // freed as well.
    if (!read) {
        throw new ZENTExceptionVQTScanSphereUnusableCScanSet;
    }
    if (fileStore == nullptr) {
        // Made only to give the error box its content and not thrown, so it has to be deleted
        // here.
        ZENTExceptionVQTScanSphereFileDoesNotContainCScan* e = new ZENTExceptionVQTScanSphereFileDoesNotContainCScan;
        {
            ZENTGenericErrorMessageBox report(e);
        }
        delete e;
        return false;
    }
    // These options count as absent from the file. Their flags then stay false in the kept states,
    // and copyFlaggedToMaster() leaves the master's own values alone.
    for (std::int32_t i = fileFirstClearedOption; i <= fileLastClearedOption; ++i) {
        present[std::size_t(i)] = 0;
    }
    fileStore->completeBScans();

    SetExtent extent;
    if (!getSetExtent(fileState, fileStore->getExpectedCScanNumberOfBScans(), fileStore->getNumberOfAScansPerBScan(),
            getCommittedIn(indexPitchU, unitMetres), getCommittedIn(indexPitchV, unitMetres), extent.u, extent.v)) {
        throw new ZENTExceptionVQTScanSphereUnusableCScanSet;
    }
    const std::uint64_t cells = std::uint64_t(extent.u) * extent.v;
    // Only sets with B-scans hold samples for each cell. 1000 x 1000 cells with 1000 samples pass;
    // with 2000 samples they make 2,000,000,000, above the limit of 1,073,741,824. The 64-bit
    // product keeps such a size from wrapping to a small one.
    if (fileStore->getBScanCount() != 0 && cells * fileStore->getNumberOfSamplesPerAScan() > maximumSetSamples) {
        throw new ZENTExceptionVQTScanSphereUnusableCScanSet;
    }

    // Has to come before buildSetStore(): createComposite() requests the size and resets the data
    // store only while it holds no sets.
    if (set == 0) {
        createComposite();
        m_pitchControlsDisabled = true;
        m_groupsBuilt = true;
    }
    placeNewSet(set, extent);
    buildSetStore(set, *fileStore, extent, fileState, path);
    // The resampled copy is complete, so the file's data is freed before the rest is set up.
    fileStore.reset();

    setFocusSet(set);
    makeSingleSetGroup(set, false);
    setGroupExpanded(m_numberOfGroups - 1, false);
    refreshFocusGateList();

    auto* target = static_cast<ZENTVQGenericDataStore*>(m_universalDataStore->getGenericDataStore(set));
    // Resampling changed the number of rows, so the file's own height no longer fits. The target's
    // height replaces it and is marked present even if the file had none.
    fileState.setSetting(
        ZENTVQSetting(getInstanceSphereIndex(), fileCScanHeight, unitCScanHeight, target->getNumberOfAScansPerBScan()));
    present[std::size_t(fileCScanHeight)] = 1;
    createSetStates(fileState, present.data(), set);

    // Only the first set determines the view's settings. Later sets keep theirs in their record
    // until they are published.
    if (m_universalDataStore->getNumberOfGenericDataStores() == 1) {
        // With more than two C-scans the focus goes to the lowest gate from 1 to 7 that has a
        // T-scan. This needs the list refreshed above: with gates 0 and 3 offered, gate 3 is
        // proposed as position 1.
        if (target->getNumberOfCScans() > 2) {
            for (std::int32_t gate = 1; gate < 8; ++gate) {
                // The setting is the gate's place in the offered list.
                const std::uint32_t position = getOfferedGatePosition(std::uint32_t(gate));
                if (m_universalDataStore->hasTScan(ZENTCScanParameter(gate, 0, 0, 0)) && position != noIndex) {
                    proposeValue(indexFocusGateIndex, unitPlain, position);
                    break;
                }
            }
        }
        publishSetStates(0);
        for (std::int32_t i = fileFirstColourOption; i <= fileLastColourOption; ++i) {
            const ZENTVQSetting& value = fileState.getSetting(i);
            proposeSetting(ZENTVQSetting(getInstanceSphereIndex(),
                indexFirstTScanColourOption + (i - fileFirstColourOption), value.getUnit(), value));
        }
    }
    growSetFlags(set);
    // The set's gates have not been applied yet; the mark makes the next regateAllSets() publish
    // them along with its other states.
    m_setNeedsRegate[set] = true;
    proposeValue(indexNumberOfCScanSets, unitPlain, getCommittedUnsigned(indexNumberOfCScanSets) + 1);
    return true;
}

// Turns the file's extent into whole T-scan cells, cutting off any fraction: 300 B-scans at 1 mm
// on 2 mm cells give 150, and 3 give 1. On failure u and v are left untouched.
bool ZENTVQTScanSphere::getSetExtent(const ZENTVQState& fileState, std::uint32_t fileU, std::uint32_t fileV,
    double tScanPitchU, double tScanPitchV, std::uint32_t& u, std::uint32_t& v)
{
    // A file can ask for any size: pitches and extents are checked before
    // anything is allocated.
    const double pitchU = usable(fileState.getSetting(filePitchU).convert(unitMetres, false).getDouble());
    double pitchV = pitchU;
    // With the arm setting on, V has the same pitch as U. Otherwise it is the element pitch times
    // the ratio: a ratio of 2 at 0.6 mm gives 1.2 mm.
    if (!fileState.getSetting(fileHasArm).getBool()) {
        pitchV = usable(
            double(fileState.getSetting(fileElementPitchRatio).convert(unitElementRatio, false).getUnsignedLong())
            * fileState.getSetting(fileElementPitchAbsolute).convert(unitMetres, false).getDouble());
    }
    tScanPitchU = usable(tScanPitchU);
    tScanPitchV = usable(tScanPitchV);
    if (tScanPitchU == 0.0 || tScanPitchV == 0.0 || pitchU == 0.0 || pitchV == 0.0) {
        return false;
    }
    const double cellsU = std::trunc(double(fileU) * pitchU / tScanPitchU);
    const double cellsV = std::trunc(double(fileV) * pitchV / tScanPitchV);
    // Written as a negation so that NaN fails too. The limits are tested while the values are
    // still doubles, because converting one that does not fit into 32 bits is undefined. The area
    // has its own limit, as two permitted sides can still make too many cells.
    if (!(cellsU >= 1.0 && cellsV >= 1.0 && cellsU <= double(maximumSetExtent) && cellsV <= double(maximumSetExtent))
        || cellsU * cellsV > double(maximumSetCells)) {
        return false;
    }
    u = std::uint32_t(cellsU);
    v = std::uint32_t(cellsV);
    return true;
}

// Proposes the new set's position and angle. The first set goes to the origin unturned; a later
// one continues from the set before it.
void ZENTVQTScanSphere::placeNewSet(std::uint32_t set, const SetExtent& extent)
{
    const std::int32_t base = setBase(set);
    double posU = 0.0;
    double posV = 0.0;
    double angle = 0.0;
    if (set != 0) {
        const std::int32_t last = setBase(set - 1);
        // One increment on from the previous set: a set at 20 mm with an increment of 5 mm puts
        // the new one at 25 mm.
        posU = getCommittedIn(last + setPositionUOffset, unitMillimetres)
            + getCommittedIn(indexIncrementU, unitMillimetres);
        posV = getCommittedIn(last + setPositionVOffset, unitMillimetres)
            + getCommittedIn(indexIncrementV, unitMillimetres);
        angle = getCommittedIn(last + setThetaOffset, unitRadians);
        const std::int64_t canvasU = getCommitted(indexSpanU).convert(unitCellsU, false).getUnsignedLong();
        const std::int64_t canvasV = getCommitted(indexSpanV).convert(unitCellsV, false).getUnsignedLong();
        const double pitchU = getCommittedIn(indexPitchU, unitMillimetres);
        const double pitchV = getCommittedIn(indexPitchV, unitMillimetres);
        const ZENTPoint2 cell(int(std::trunc(posU / pitchU)), int(std::trunc(posV / pitchV)));
        const int wU = int(extent.u);
        const int wV = int(extent.v);
        const std::array<ZENTPoint2, 4> corners
            = { cell, cell + ZENTSize2(wU, 0), cell + ZENTSize2(wU, wV), cell + ZENTSize2(0, wV) };
        // The set turns about its centre setting, which is an offset from the set's own corner and
        // so is added to cell.
        const ZENTPoint2 pivot = cell
            + ZENTSize2(
                std::int32_t(getCommitted(base + setCentreUOffset).convert(unitCellsU, false).getUnsignedLong()),
                std::int32_t(getCommitted(base + setCentreVOffset).convert(unitCellsV, false).getUnsignedLong()));
        const int turn = int(getCommitted(base + setThetaOffset).convert(unitTurnEighths, false).getUnsignedLong());
        bool onCanvas = false;
        // One turned corner inside the canvas is enough to keep the position. The upper bounds are
        // exclusive: on a canvas 400 cells wide, 399 is inside and 400 is not.
        for (const ZENTPoint2& corner : corners) {
            const ZENTPoint2 turned = pivot + (corner - pivot).rotate(turn);
            onCanvas = onCanvas
                || (turned.getX() >= 0 && turned.getX() < canvasU && turned.getY() >= 0 && turned.getY() < canvasV);
        }
        if (!onCanvas) {
            // Falls back to a stagger from the origin, so that sets placed this way do not cover
            // each other exactly: set 3 goes to 30 mm and 15 mm. The angle taken from the previous
            // set is kept.
            posU = 10.0 * double(set);
            posV = 5.0 * double(set);
        }
    }
    proposeValue(base + setPositionUOffset, unitMillimetres, posU);
    proposeValue(base + setPositionVOffset, unitMillimetres, posV);
    proposeValue(base + setThetaOffset, unitRadians, angle);
}

// Creates the set's store, resamples the file into it, and brings the C-scans of the set and the
// T-scans of the composite to the same number.
void ZENTVQTScanSphere::buildSetStore(std::uint32_t set, ZENTVQGenericDataStore& fileStore, const SetExtent& extent,
    ZENTVQMasterState& fileState, const ZENTString& path)
{
    ZENTGenericDataStore* made = nullptr;
    m_universalDataStore->getGenericDataStoreForWriting(set, &made);
    auto* target = dynamic_cast<ZENTVQGenericDataStore*>(made);
    if (target == nullptr) {
        throw new ZENTExceptionVQTScanSphereInvalidCScanSetIndex;
    }
    // From here the store exists, and an exception must lead to its removal. The load functions
    // look at this flag to decide that.
    m_setBeingAdded = true;
    target->setNumberOfBScans(fileStore.getBScanCount() != 0 ? extent.u : 0);
    target->setDataExtentU(extent.u);
    target->setNumberOfAScansPerBScan(extent.v);
    target->setDataExtentV(extent.v);
    target->setNumberOfSamplesPerAScan(fileStore.getNumberOfSamplesPerAScan());
    target->setNumberOfCScans(fileStore.getNumberOfCScans());
    target->setInstanceSpecifier(getInstanceSphereIndex());
    // Comes after all the counts and extents, which determine how much is needed, and before
    // resampleInto(), which writes into the result.
    target->allocate();
    fileStore.resampleInto(*target, true);
    target->setName(path.getFileNameStem());

    // The C-scans of gates the file does not use hold nothing.
    bool active[8] = {};
    std::int32_t lastActive = -1;
    getActiveGates(fileState, active, lastActive);
    // Visits the gaps below the highest active gate: with gates 0 and 3 active, gates 1 and 2 are
    // cleared. With no active gate lastActive is -1 and nothing is touched.
    for (std::int32_t gate = 0; gate < lastActive; ++gate) {
        if (active[gate]) {
            continue;
        }
        for (std::int32_t metric = 0; metric < 2; ++metric) {
            const ZENTCScanParameter parameter(gate, metric, 0, 0);
            if (target->hasCScan(parameter)) {
                ZENTCScan* scan = nullptr;
                target->getCScanForWriting(parameter, &scan);
                scan->clear();
            }
        }
    }

    // One T-scan for every C-scan of the sets.
    const std::uint32_t tScans = m_universalDataStore->getNumberOfTScans();
    const std::uint32_t cScans = target->getNumberOfCScans();
    // Covers just the indexes that one side has and the other lacks, and does nothing when the
    // counts agree. With 2 T-scans and 4 C-scans it handles 2 and 3.
    for (std::uint32_t k = std::min(tScans, cScans); k < std::max(tScans, cScans); ++k) {
        ZENTCScan* scan = nullptr;
        target->getCScanForWritingByIndex(k, &scan);
        ZENTTScan* tScan = nullptr;
        m_universalDataStore->getTScanForWritingByIndex(k, &tScan);
        // The composite has more T-scans than this file has C-scans: the set gets an empty C-scan
        // with the T-scan's parameter, so that an index means the same in both.
        if (k >= cScans) {
            scan->setCScanParameter(tScan->getCScanParameter());
            scan->clear();
            continue;
        }
        // The set brings a C-scan the composite has no T-scan for. The new T-scan takes its
        // parameter and number of fraction bits, then starts out empty.
        tScan->setCScanParameter(scan->getCScanParameter());
        tScan->setNumberOfFractionBits(scan->getNumberOfFractionBits());
        tScan->clear();
    }

    const std::int32_t base = setBase(set);
    // The span comes from whole cells, not from the file's size: 150 cells of 2 mm make 0.3 m. It
    // can therefore be slightly smaller than the scan in the file.
    proposeValue(base + setSpanUOffset, unitMetres, double(extent.u) * getCommittedIn(indexPitchU, unitMetres));
    proposeValue(base + setSpanVOffset, unitMetres, double(extent.v) * getCommittedIn(indexPitchV, unitMetres));
}

// Doubles each array until the index fits, so size 4 becomes 8 for set 4. The minimum of 1 matters
// because doubling an empty array would loop for ever. The size of these arrays is therefore not
// the number of sets.
void ZENTVQTScanSphere::growSetFlags(std::uint32_t set)
{
    while (m_setNeedsRegate.getSize() <= set) {
        m_setNeedsRegate.setSize(std::max(1u, m_setNeedsRegate.getSize() * 2));
    }
    while (m_setHasStates.getSize() <= set) {
        m_setHasStates.setSize(std::max(1u, m_setHasStates.getSize() * 2));
    }
    while (m_setStates.getSize() <= set) {
        m_setStates.setSize(std::max(1u, m_setStates.getSize() * 2));
    }
}

// Last is included, and out is counted from first: the mark of setting first lands in out[0]. Out
// must have room for last - first + 1 flags.
void ZENTVQTScanSphere::copyPresenceFlags(
    const std::uint8_t* present, std::uint32_t first, std::uint32_t last, bool* out)
{
    for (std::uint32_t i = first; i <= last; ++i) {
        out[i - first] = present[i] != 0;
    }
}

// Keeps the file's settings as four sub-states with their presence flags, owned by the set's
// record. fileState lives only as long as the load of one file, which is why the values are copied
// out of it.
void ZENTVQTScanSphere::createSetStates(ZENTVQMasterState& fileState, const std::uint8_t* present, std::uint32_t set)
{
    growSetFlags(set);
    ZENTTSSStatePointers& record = m_setStates[set];
    // Whatever the entry held before is let go first, since the assignments below overwrite its
    // pointers.
    record.release();
    auto makeState = [&](auto* made, std::uint32_t subState) {
        // Held by a smart pointer until everything has succeeded, so an exception from init() or
        // from allocating the flags does not leak the state.
        std::unique_ptr<std::remove_pointer_t<decltype(made)>> state(made);
        state->setInstanceSphereIndex(getInstanceSphereIndex());
        state->setMasterState(&fileState);
        state->init();
        state->copyValuesFrom(fileState);
        state->unregisterFromInstance();
        const std::uint32_t count = ZENTTSSStatePointers::getNumberOfValues(subState);
        auto flags = std::make_unique<bool[]>(count);
        const auto first = std::uint32_t(state->getFirst());
        copyPresenceFlags(present, first, first + count - 1, flags.get());
        return std::make_pair(state.release(), flags.release());
    };
    // The number passed must be the one getSubState() uses, 0 A-scan, 1 B-scan, 2 gates, 3 shared,
    // because it determines the length of the flag array.
    std::tie(record.sharedState, record.sharedPresent)
        = makeState(createFromClassFactory<ZENTVQTScanSharedState>(globalClassFactory), 3);
    std::tie(record.aScanState, record.aScanPresent)
        = makeState(createFromClassFactory<ZENTVQTScanAScanState>(globalClassFactory), 0);
    std::tie(record.bScanState, record.bScanPresent)
        = makeState(createFromClassFactory<ZENTVQTScanBScanState>(globalClassFactory), 1);
    std::tie(record.gatesState, record.gatesPresent)
        = makeState(createFromClassFactory<ZENTVQTScanGatesState>(globalClassFactory), 2);
    // Set last, after all four states exist. restoreSetStates(), regateAllSets() and
    // onGateModeActive() rely on it before they use the record.
    m_setHasStates[set] = true;
}

// Removes m_currentSet, then closes the gap it leaves in the settings blocks, the groups and the
// arrays kept per set. All of them are indexed by set number, so a new one kept per set must be
// moved here too.
void ZENTVQTScanSphere::removeCScanSet()
{
    checkDataStore();
    if (m_universalDataStore->getNumberOfGenericDataStores() == 0) {
        return;
    }
    if (m_expandedGroup != noIndex) {
        setGroupExpanded(m_expandedGroup, false);
    }
    ZENTVQControlRR::Lock renderLock;
    ZENTMutex* second = m_tScanControl != nullptr ? m_tScanControl->getSecondMutex() : nullptr;
    OptionalMutexLock firstHold(second);
    OptionalMutexLock secondHold(second);
    const std::uint32_t removed = m_currentSet;
    if (removed >= m_universalDataStore->getNumberOfGenericDataStores()) {
        throw new ZENTExceptionVQTScanSphereInvalidCScanSetIndex;
    }
    // The number of stores before the removal is one past the last index, so the second focus
    // names no set.
    proposeValue(indexSecondFocusCScanSet, unitPlain, m_universalDataStore->getNumberOfGenericDataStores());
    m_lastSampleSet = noIndex;
    m_universalDataStore->removeGenericDataStore(removed);
    m_unsavedChanges = true;
    m_pressedSet = noPressedSet;
    const std::uint32_t sets = m_universalDataStore->getNumberOfGenericDataStores();
    if (sets == 0) {
        m_pitchControlsDisabled = false;
    }
    {
        ZENTRaisedFlag removing(m_removingSet);
        // Moves each later block down by one. Going upwards matters, because block k + 1 must be
        // read before it is overwritten. Removing set 1 of 4 copies block 2 to 1 and block 3 to 2.
        for (std::uint32_t k = removed; k < sets; ++k) {
            for (std::int32_t j = 0; j < settingsPerSet; ++j) {
                const ZENTVQSetting next = getCommitted(setBase(k + 1) + j);
                proposeSetting(ZENTVQSetting(getInstanceSphereIndex(), setBase(k) + j, next.getUnit(), next));
            }
        }
        // The block behind the last remaining set goes back to a default place. With 3 sets left,
        // block 3 gets 15 mm and 3 mm with no turn.
        const std::int32_t freed = setBase(sets);
        proposeValue(freed + setThetaOffset, unitRadians, 0.0);
        proposeValue(freed + setCentreUOffset, unitMetres, 0.0);
        proposeValue(freed + setCentreVOffset, unitMetres, 0.0);
        proposeValue(freed + setPositionUOffset, unitMetres, 0.005 * double(sets));
        proposeValue(freed + setPositionVOffset, unitMetres, 0.001 * double(sets));
    }
    proposeValue(indexFocusCScanSet, unitPlain, 0u);
    const std::uint32_t count = getCommittedUnsigned(indexNumberOfCScanSets);
    // A count already at 0 stays there; subtracting would wrap to a huge number.
    proposeValue(indexNumberOfCScanSets, unitPlain, count != 0 ? count - 1 : 0u);
    proposeValue(indexHoverCScanSet, unitPlain, noIndex);
    m_pressedSet = noPressedSet;

    removeSetFromGroup(removed);
    renumberAfterSetRemoved(removed);
    compactGroups();

    // The three arrays lose the same entry, so that index k still means store k in each. An array
    // may be shorter than the set's index, hence the size tests.
    if (removed < m_setNeedsRegate.getSize()) {
        m_setNeedsRegate.removeAt(removed);
    }
    if (removed < m_setHasStates.getSize()) {
        m_setHasStates.removeAt(removed);
    }
    if (removed < m_setStates.getSize()) {
        // The sub-states are released before the entry goes, while the record can still be
        // reached.
        m_setStates[removed].release();
        m_setStates.removeAt(removed);
    }
    if (sets == 0) {
        proposeValue(indexFocusGateIndex, unitPlain, 0u);
    }
    refreshFocusGateList();
}

// Sizes the composite from the committed spans and empties what the T-scan control shows. The
// render lock is taken first, then the control's first and second mutex; keep that order when
// adding locks.
void ZENTVQTScanSphere::createComposite()
{
    checkDataStore();
    const ZENTVQSetting spanU = getCommitted(indexSpanU);
    const ZENTVQSetting spanV = getCommitted(indexSpanV);
    ZENTVQControlRR::Lock renderLock;
    {
        OptionalMutexLock first(m_tScanControl != nullptr ? m_tScanControl->getFirstMutex() : nullptr);
        OptionalMutexLock second(m_tScanControl != nullptr ? m_tScanControl->getSecondMutex() : nullptr);
        const std::uint32_t u = spanU.convert(unitCellsU, false).getUnsignedLong();
        const std::uint32_t v = spanV.convert(unitCellsV, false).getUnsignedLong();
        if (m_universalDataStore->getNumberOfGenericDataStores() == 0) {
            m_universalDataStore->setRequestedTScanWidth(u);
            m_universalDataStore->setRequestedTScanHeight(v);
            m_universalDataStore->reset();
        } else {
            // The sets stay; the composite takes the size and is composed
            // from them again.
            m_universalDataStore->setTScanSize(u, v);
        }
        if (m_tScanControl != nullptr) {
            m_tScanControl->clearDataSources();
            if (ZENTRenderSurface* surface = m_tScanControl->getRenderSurface()) {
                surface->clear();
            }
        }
    }
    refreshFocusGateList();
}

// Handles one changed span: only the matching side is computed and the other keeps its present
// size. The increment and pan maxima are updated even if the composite is left alone, as they
// depend on the spans too.
void ZENTVQTScanSphere::resizeComposite(const ZENTVQSetting& setting)
{
    checkDataStore();
    if (m_universalDataStore->getNumberOfTScans() != 0) {
        OptionalMutexLock second(m_tScanControl != nullptr ? m_tScanControl->getSecondMutex() : nullptr);
        const ZENTSize2 size = m_universalDataStore->getTScanSize();
        const double span = setting.convert(unitMetres, false).getDouble();
        const bool alongU = setting.getSettingIndex() == indexSpanU;
        // An unusable pitch becomes 0 cells, which the range test below rejects, so there is no
        // division by zero. A span of 0.1005 m at 1 mm gives 100 cells.
        const double pitch = usable(getCommittedIn(alongU ? indexPitchU : indexPitchV, unitMetres));
        const double cells = pitch > 0.0 ? std::trunc(span / pitch) : 0.0;
        // A span the cells cannot hold leaves the composite as it is.
        if (cells >= 1.0 && cells <= double(maximumSetExtent)) {
            if (alongU) {
                m_universalDataStore->setTScanSize(std::uint32_t(cells), std::uint32_t(size.getdY()));
            } else {
                m_universalDataStore->setTScanSize(std::uint32_t(size.getdX()), std::uint32_t(cells));
            }
        }
    }
    updateIncrementMaxima();
    updatePanMaxima();
}

// Makes the set the one removeCScanSet() acts on and collapses an expanded group. It does not
// propose the focus set setting; addSetFromFile() does that separately.
void ZENTVQTScanSphere::setFocusSet(std::uint32_t set)
{
    m_currentSet = set;
    if (m_expandedGroup != noIndex) {
        setGroupExpanded(m_expandedGroup, false);
    }
}

namespace {

// The maximum of a block value proposed, then its widget told.
void proposeMaximum(ZENTVQTScanSphere& sphere, ZENTVQControlDialog& dialog, std::int32_t index, double metres)
{
    // A value's maximum is a setting of its own, maximumOffset higher: the increment 24097 has its
    // maximum at 53379. It is proposed before the widget refreshes, so that the new limit is there
    // to be read.
    sphere.proposeSetting(ZENTVQSetting(
        sphere.getInstanceSphereIndex(), index + maximumOffset, ZENTVQImageScanSphere::unitMetres, metres));
    if (ZENTVQStateGUISuggester* widget = dialog.findSuggester(index)) {
        widget->refreshRange();
    }
}

} // namespace

// An increment may be at most half the span in its direction: a span of 0.3 m allows 0.15 m.
// Without a dialog no maximum is proposed.
void ZENTVQTScanSphere::updateIncrementMaxima()
{
    ZENTVQControlDialog* dialog = getControlDialog();
    if (dialog == nullptr) {
        return;
    }
    proposeMaximum(*this, *dialog, indexIncrementU, getCommittedIn(indexSpanU, unitMetres) / 2.0);
    proposeMaximum(*this, *dialog, indexIncrementV, getCommittedIn(indexSpanV, unitMetres) / 2.0);
}

// Panning may cover the whole span, where an increment is limited to half of it.
void ZENTVQTScanSphere::updatePanMaxima()
{
    ZENTVQControlDialog* dialog = getControlDialog();
    if (dialog == nullptr) {
        return;
    }
    proposeMaximum(*this, *dialog, indexPanU, getCommittedIn(indexSpanU, unitMetres));
    proposeMaximum(*this, *dialog, indexPanV, getCommittedIn(indexSpanV, unitMetres));
}

std::uint32_t ZENTVQTScanSphere::getCommittedUnsigned(std::int32_t index) const
{
    return getCommitted(index).getUnsignedLong();
}
