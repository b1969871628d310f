// The C-scan sphere's reactions to the committed settings of its block:
// the scan state and the Go, Pause and Ready protocol, the element pitch
// and the arm's pitch coupling, the position device, configuration files
// in use, the active view, the cursors, the mirroring of the stored scans,
// the normalisation statistics, printing, the shape colours, gate
// deactivation, the wait cursor and the per-view settings.
#include "ZENTVQCScanSphere.h"

#include "ZENTCScan.h"
#include "ZENTCScanDataSource.h"
#include "ZENTCScanParameter.h"
#include "ZENTClassFactory.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTMessageBox.h"
#include "ZENTPrinterEvent.h"
#include "ZENTSleeper.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQNormalisationParameters.h"
#include "ZENTVQSettingNumbers.h"
#include "ZENTWaitCursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Class-wide, so one cursor serves every sphere: the WaitCursorState case in accept deletes the
// old one before making another. It is separate from the per-sphere m_waitCursor.
ZENTWaitCursor* ZENTVQCScanSphere::s_waitCursor = nullptr;

namespace {

// The main window is hidden while a modal box or a print runs, under the
// render lock.
class HiddenMainWindow {
public:
    explicit HiddenMainWindow(ZENTVQMainWindow* window)
        : m_window(window)
    {
        if (m_window != nullptr) {
            m_window->setIsVisible(false);
        }
    }
    // Runs on each way out of the scope, an exception included, so a failing box or print cannot
    // leave the main window hidden. It sets the window visible without asking whether it was
    // visible before.
    ~HiddenMainWindow()
    {
        if (m_window != nullptr) {
            m_window->setIsVisible(true);
        }
    }
    // A copy would show the window again as soon as the first of the two objects died.
    HiddenMainWindow(const HiddenMainWindow&) = delete;
    HiddenMainWindow& operator=(const HiddenMainWindow&) = delete;

private:
    ZENTVQMainWindow* m_window;
};

constexpr std::int32_t perViewFirst = ZENTVQCScanSphere::indexFirstViewGroup;
// 9939 + 4 * 5 - 1 = 9958, the last value index of the block. The groups of the four views start
// at 9939, 9944, 9949 and 9954.
constexpr std::int32_t perViewLast = perViewFirst + 4 * ZENTVQCScanSphere::viewGroupSize - 1;
constexpr std::int32_t dimensionInGroup = 4;
constexpr std::uint32_t noReference = 8;
constexpr std::int32_t liveCScanMode = 1;
constexpr std::int32_t armDevice = 1;
constexpr std::int32_t armStreamedMode = 2;

} // namespace

// An instance that does not implement the scan-state notices leaves a recipient set earlier
// through setInstanceNotices in place.
void ZENTVQCScanSphere::setInstanceSphere(ZENTVQInstanceSphere* instance)
{
    m_instanceSphere = instance;
    if (auto* notices = dynamic_cast<ZENTVQCScanSphereInstanceNotices*>(instance)) {
        m_instanceNotices = notices;
    }
}

// The base class handles the setting first, then the switch runs the sphere's own reaction, and
// last come the per-view settings, which have no case of their own. Many reactions propose further
// settings, so the guards in the cases and handlers are what keeps two coupled settings from
// proposing each other for ever.
void ZENTVQCScanSphere::accept(const ZENTVQSetting& setting)
{
    try {
        ZENTVQImageScanSphere::accept(setting);
        const std::int32_t index = setting.getSettingIndex();
        // Read once before the switch: the button and Ready handlers decide on this value even
        // after their own proposals have moved the state on.
        const std::int32_t stateBefore = std::int32_t(getCommitted(indexCScanState).getAsLong());
        switch (index) {
        case indexCScanState: {
            // Must come first: a value outside 0 to 7 throws here, before the Pause button is
            // touched.
            changeScanState(setting);
            const bool paused = std::int32_t(setting.getAsLong()) == statePaused;
            // Proposed only on a difference, because a commit of PauseButton proposes CScanState
            // in turn. With state 5 and the button still false, true is proposed; when state 5
            // comes round again the button already agrees and the exchange ends.
            if (getCommitted(indexPauseButton).getBool() != paused) {
                proposeValue(indexPauseButton, unitMessage, paused);
            }
            if (paused) {
                syncSettingsWithScanSize(1);
            }
            break;
        }
        case indexStateButton:
            onStateButton(setting, stateBefore);
            break;
        // Pressing proposes state 5 and switches the water pump off, releasing proposes state 4
        // and switches it on. The pump belongs to another block of the instance, so its setting is
        // posted instead of proposed here.
        case indexPauseButton: {
            const bool pause = setting.getBool();
            proposeValue(indexCScanState, unitPlain, pause ? statePaused : stateScanning);
            postSetting(ZENTVQSetting(setting.getInstanceIndex(), indexWaterPump, unitPlain, !pause));
            break;
        }
        case indexReady:
            onReady(stateBefore);
            break;
        case indexApplicationState:
            onApplicationState(std::int32_t(setting.getAsLong()));
            break;
        // With device 0 the V pitch follows the element pitch, handed over in metres; with another
        // device the V pitch is left alone.
        case indexElementPitch:
            if (getCommitted(indexDevice).getAsLong() == 0) {
                proposeOrThrow(ZENTVQSetting(getInstanceSphereIndex(), getPitchVSettingIndex(), unitMetres,
                                   zentSettingAsDouble(setting.convert(unitMetres, false))),
                    "ZENTVQCScanSphere::accept propose ZENTVQSICScanPitchV failed");
            }
            break;
        // Once an arm configuration is loaded, the V pitch is made equal to the committed U pitch.
        // A refusal throws.
        case indexHasLoadedArm:
            if (setting.getBool()) {
                proposeOrThrow(ZENTVQSetting(getInstanceSphereIndex(), getPitchVSettingIndex(), unitMetres,
                                   getCommittedIn(getPitchUSettingIndex(), unitMetres)),
                    "ZENTVQCScanSphere::accept propose ZENTVQSICScanPitchV failed");
            }
            break;
        case indexDevice:
            onDevice(std::int32_t(setting.getAsLong()));
            break;
        case indexLoadIni:
            onLoadIni(setting.getBool());
            break;
        case indexLoad:
            chooseAndLoadConfigIniFile();
            break;
        case indexConfigIniFile:
            if (getCommitted(indexLoadIni).getBool()) {
                ZENTString name;
                setting.toString(name, 0);
                doLoadConfigIniFile(name);
            }
            break;
        case indexColourMapView: {
            const std::uint32_t view = std::uint32_t(setting.getAsLong());
            // The setting counts views from 1. The unsigned subtraction turns 0 into 4294967295,
            // so one comparison refuses 0 as well as 5 and above.
            if (view - 1 < numberOfViews) {
                selectView(view);
            }
            break;
        }
        case indexBScanIndex: {
            const std::int32_t line = std::int32_t(setting.convert(unitBScanIndex, false).getAsLong());
            for (std::uint32_t i = 0; i < numberOfViews; ++i) {
                if (m_views[i] != nullptr) {
                    m_views[i]->setCursorBScanIndex(line);
                }
            }
            break;
        }
        case indexAScanIndex: {
            const std::int32_t element = std::int32_t(setting.getAsLong());
            for (std::uint32_t i = 0; i < numberOfViews; ++i) {
                if (m_views[i] != nullptr) {
                    m_views[i]->setCursorAScanIndex(element);
                }
            }
            break;
        }
        // The committed value is not passed on: switching a flip on and switching it off each
        // mirror the stored scans once.
        case indexFlipU:
        case indexFlipV:
        case indexRotate180:
            onFlip(index);
            break;
        case indexNormalisationParameters:
            onNormalisationParameters(setting);
            break;
        case indexPrint:
        case indexPrintAll:
            onPrint(false);
            break;
        case indexPrintToFile:
            onPrint(true);
            break;
        case indexToolTipColourIndex:
        case indexCrossHairColourIndex:
        case indexLabelColourIndex:
            onColourIndex(index, setting.getUnsignedLong());
            break;
        case indexDeactGateIndex:
            onDeactivateGate(setting.getUnsignedLong());
            break;
        // The pointer is cleared between delete and creation, so if making the new cursor throws,
        // the next commit does not delete the old one a second time.
        case indexWaitCursorState:
            delete s_waitCursor;
            s_waitCursor = nullptr;
            if (setting.getBool()) {
                s_waitCursor = createFromClassFactory<ZENTWaitCursor>(globalClassFactory);
            }
            break;
        default:
            break;
        }
        // Every per-view setting but the dimension renames its window and
        // lets the colour-map view follow.
        if (index >= perViewFirst && index <= perViewLast
            && (index - perViewFirst) % viewGroupSize != dimensionInGroup) {
            // For index 9946 the offset is 7: 7 % 5 = 2 is the amplitude reference, not the
            // dimension, and 7 / 5 = 1 names view 1.
            updateViewWindowName(std::uint32_t(index - perViewFirst) / viewGroupSize);
            proposeValue(indexColourMapView, unitPlain, getStoredUnsigned(indexColourMapView));
        }
    } catch (ZENTException* e) {
        ZENTGenericErrorMessageBox report(e);
        // Passes on the same exception pointer, so the object must not be deleted here.
        throw;
    }
}

// Only a press counts. From idle it starts a scan, from scanning or paused it asks for a stop, and
// in the other states it does nothing. Ignoring false also lets this method reset the button
// itself without starting another round.
void ZENTVQCScanSphere::onStateButton(const ZENTVQSetting& setting, std::int32_t stateBefore)
{
    if (!setting.getBool()) {
        return;
    }
    if (stateBefore == stateIdle) {
        // A start the instance does not allow (no live set-up, or the
        // operator keeps an unsaved scan) or the state refuses leaves the
        // view and the button as they are.
        if ((m_instanceNotices != nullptr && !m_instanceNotices->getMayStartScan())
            || !proposeValue(indexCScanState, unitPlain, statePreparing)) {
            proposeValue(indexStateButton, unitMessage, false);
            return;
        }
        proposeValue(indexFlipU, unitMessage, false);
        proposeValue(indexFlipV, unitMessage, false);
        proposeValue(indexRotate180, unitMessage, false);
        return;
    }
    if (stateBefore != stateScanning && stateBefore != statePaused) {
        return;
    }
    // A paused scan is first set running again and given 1000 ms, during which the calling thread
    // waits. The question comes after that, so answering No leaves the scan in state 4, not
    // paused.
    if (stateBefore == statePaused) {
        proposeValue(indexCScanState, unitPlain, stateScanning);
        ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
        sleeper->sleep(resumeBeforeStopMs);
    }
    if (s_queryOnScanStop) {
        std::uint32_t answer = ZENTMessageBox::answerOther;
        {
            // Declared before the lock, so the window is hidden before the lock is taken and shown
            // again after it is released. The enclosing block ends both before the answer is acted
            // on.
            HiddenMainWindow hidden(getMainWindow());
            ZENTVQControlRR::Lock renderLock;
            ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
            answer = box->show(ZENTMessageBox::styleYesNo, getLanguageText("MessageBox", "QueryStopScan"));
        }
        // The answer starts as answerOther and only an explicit Yes goes on, so closing the box in
        // some other way keeps the scan running.
        if (answer != ZENTMessageBox::answerYes) {
            return;
        }
    }
    // The stop is only requested here; this method does not itself propose the stopping state.
    proposeValue(indexButtonRequestsAbort, unitMessage, true);
}

void ZENTVQCScanSphere::onReady(std::int32_t stateBefore)
{
    ++m_readyCount;
    moveOnWhenViewsAreReady(stateBefore);
}

// With four views shown in state 2, the first three reports return early and the fourth posts
// state 3 and clears the count. In state 6 the same count posts state 7.
void ZENTVQCScanSphere::moveOnWhenViewsAreReady(std::int32_t state)
{
    const std::uint32_t shown = getNumberOfShownViews();
    // More reports than shown views: a layout with fewer views was chosen
    // after some had reported. Counting on for an equal number would wait
    // for ever.
    if (shown == 0 || m_readyCount < shown) {
        return;
    }
    const std::int32_t instance = getInstanceSphereIndex();
    if (state == stateStopping) {
        postSetting(ZENTVQSetting(instance, indexCScanState, unitPlain, stateFinished));
    } else if (state == stateWaitingForViews) {
        postSetting(ZENTVQSetting(instance, indexCScanState, unitPlain, stateStarting));
    }
    // Also cleared when the state is neither 2 nor 6, so a full round of reports arriving then
    // does not count towards the next wait.
    m_readyCount = 0;
}

ZENTVQSphere* ZENTVQCScanSphere::setNumberOfShownViews(std::uint32_t shownViews)
{
    // Must be read before the base class call, which takes over the new number.
    const std::uint32_t before = getNumberOfShownViews();
    ZENTVQSphere* sphere = ZENTVQImageScanSphere::setNumberOfShownViews(shownViews);
    // Outside states 2 and 6 no reports are awaited, and an unchanged number cannot complete the
    // count.
    if (shownViews == before || (m_scanState != stateWaitingForViews && m_scanState != stateStopping)) {
        return sphere;
    }
    if (shownViews == 0) {
        // As on entering the state: no view is left to report.
        const std::int32_t next = m_scanState == stateStopping ? stateFinished : stateStarting;
        postSetting(ZENTVQSetting(getInstanceSphereIndex(), indexCScanState, unitPlain, next));
        m_readyCount = 0;
        return sphere;
    }
    // Example: in state 2 with four views shown, two have reported. Choosing a layout of two makes
    // the count 2 of 2, and state 3 is posted without a further report.
    moveOnWhenViewsAreReady(m_scanState);
    return sphere;
}

// Value 0 takes the scan height from the number of array elements and ends drawing, value 1 takes
// it from the data source. Value 2 acts only while a scan is being prepared. Other values change
// nothing.
void ZENTVQCScanSphere::onApplicationState(std::int32_t value)
{
    switch (value) {
    case 0:
        syncSettingsWithScanSize(0);
        if (getCommitted(getDrawingEnabledSettingIndex()).getBool()) {
            proposeValue(getDrawingEnabledSettingIndex(), unitPlain, false);
        }
        break;
    case 1:
        syncSettingsWithScanSize(1);
        break;
    case 2:
        if (getCommitted(indexCScanState).getAsLong() == statePreparing) {
            // Static, so the offset is reset for the defect primitives of every sphere, not just
            // this one.
            ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(0, 0));
            syncSettingsWithScanSize(0);
        }
        break;
    default:
        break;
    }
}

void ZENTVQCScanSphere::onDevice(std::int32_t device)
{
    const ZENTVQSetting instance(getInstanceSphereIndex());
    // The instance may lack the block that holds its mode, so hasState is asked before the value
    // is read; without it the instance counts as not live.
    const bool live = instance.hasState(indexInstanceMode)
        && instance.getCurrentSetting(indexInstanceMode).getAsLong() == liveCScanMode;
    if (live) {
        // Connects only on the change to the arm: committing device 1 twice in a row starts it
        // once. The tests below run in order, so the machine mode is set only after a successful
        // connection.
        if (device == armDevice && m_lastDevice != armDevice) {
            ZENTVQ3DPositionDevice* arm = ZENTVQFaroArm3DPositionDeviceSingleton().getInstance();
            // A failure to start is thrown, so that whoever chose the arm
            // learns of it.
            if (arm == nullptr || !arm->connect(nullptr) || !arm->setMachineMode(armStreamedMode)) {
                // The throw skips the assignment at the end, so the device is recorded here.
                // Committing the arm again then does not retry; another device has to be committed
                // in between.
                m_lastDevice = device;
                throw new ZENTException("ZENTVQCScanSphere::accept the measuring arm failed to start");
            }
        } else if (device != armDevice) {
            // Without the arm each view's dimension goes back to 0, for view 1 at 9939 + 5 + 4 =
            // 9948. Dimensions already 0 are not proposed again.
            for (std::uint32_t v = 0; v < numberOfViews; ++v) {
                const std::int32_t dimension = indexFirstViewGroup + viewGroupSize * std::int32_t(v) + dimensionInGroup;
                if (getStoredUnsigned(dimension) != 0) {
                    proposeValue(dimension, unitPlain, std::uint32_t(0));
                }
            }
        }
    }
    m_lastDevice = device;
}

// The work is done when LoadIni goes back to false, at the end of a load; setting it to true needs
// nothing here.
void ZENTVQCScanSphere::onLoadIni(bool loaded)
{
    if (loaded) {
        return;
    }
    proposeOrThrow(ZENTVQSetting(getInstanceSphereIndex(), indexFirstTransducerLine, unitPlain, std::uint32_t(0)),
        "propose failed");
    if (m_persistentConfigurationText.getLength() != 0) {
        // Cleared before the proposal, so PersistArm hands out the cleared text, and the next
        // false of LoadIni finds length 0 and skips this step.
        m_persistentConfigurationText = ZENTString();
        proposeOrThrow(ZENTVQSetting(getInstanceSphereIndex(), indexPersistArm, unitPlain,
                           static_cast<const ZENTString*>(&m_persistentConfigurationText)),
            "Propose ZENTVQSICScanConfigIniFilePersistantString failed");
    }
}

void ZENTVQCScanSphere::onFlip(std::int32_t index)
{
    ZENTVQGenericDataStore* store = m_instanceSphere != nullptr ? m_instanceSphere->getGenericDataStore() : nullptr;
    if (store == nullptr) {
        return;
    }
    // The render thread copies the stored scans into the views at every
    // pass but draws only when asked: the lock keeps it out while the scans
    // turn, and its release asks every view to draw the new orientation.
    ZENTVQControlRR::Lock renderLock;
    if (index == indexFlipU) {
        store->mirrorU();
    } else if (index == indexFlipV) {
        store->mirrorV();
    } else {
        // Half a turn equals mirroring along both axes, in either order.
        store->mirrorU();
        store->mirrorV();
    }
}

void ZENTVQCScanSphere::onPrint(bool toFile)
{
    // Print and PrintAll both arrive here; it is this switch, not the setting that was committed,
    // that decides between one view and all.
    const bool printAll = getCommitted(indexPrintAllSwitch).getBool();
    const bool aspect = getCommitted(indexPrintAspectRatio).getBool();
    {
        HiddenMainWindow hidden(getMainWindow());
        ZENTVQControlRR::Lock renderLock;
        // The first entry of the view order is the active view, and it also carries out a print of
        // all views. If it is null nothing is printed, and the window is still shown again.
        if (ZENTVQCScanControl* view = m_views.getAt(std::uint32_t(m_viewOrder.getAt(0)))) {
            view->print(ZENTPrinterEvent(!printAll, aspect, !toFile, toFile, ZENTString()));
        }
    }
}

void ZENTVQCScanSphere::onColourIndex(std::int32_t index, std::uint32_t colour)
{
    // The label colour also applies to the defect shapes, which are told once, whether or not the
    // views exist.
    if (index == indexLabelColourIndex) {
        setDefectColourIndex(colour);
    }
    for (std::uint32_t i = 0; i < numberOfViews; ++i) {
        ZENTVQCScanControl* view = m_views[i];
        if (view == nullptr) {
            continue;
        }
        if (index == indexToolTipColourIndex) {
            view->setToolTipColourIndex(colour);
        } else if (index == indexCrossHairColourIndex) {
            view->setCrossHairColourIndex(colour);
        } else {
            view->setLabelColourIndex(colour);
        }
    }
}

bool ZENTVQCScanSphere::findViewUsingGate(std::uint32_t gate, std::uint32_t& view, std::int32_t& kind)
{
    for (std::uint32_t v = 0; v < numberOfViews; ++v) {
        const std::int32_t first = indexFirstViewGroup + viewGroupSize * std::int32_t(v);
        // Gate, amplitude reference, time-of-flight reference.
        const std::int32_t places[] = { first + 1, first + 2, first + 3 };
        for (std::int32_t k = 0; k < 3; ++k) {
            // Lower views win, and within a view the gate itself comes before its references. For
            // view 2 the places are 9950, 9951 and 9952, and a view using the gate twice is
            // reported with the earlier kind.
            if (getStoredUnsigned(places[k]) == gate) {
                view = v;
                kind = k;
                return true;
            }
        }
    }
    view = std::uint32_t(-1);
    kind = -1;
    return false;
}

// Replaces one use per pass until none is found. Example: gate 2 is view 1's gate and
// time-of-flight reference. The first pass sets 9945 to 1 if gate one is active, otherwise 0; the
// second sets 9947 to 0. An amplitude reference becomes 8.
void ZENTVQCScanSphere::onDeactivateGate(std::uint32_t gate)
{
    if (gate == noGate) {
        return;
    }
    std::uint32_t view = 0;
    std::int32_t kind = 0;
    while (findViewUsingGate(gate, view, kind)) {
        const std::int32_t first = indexFirstViewGroup + viewGroupSize * std::int32_t(view);
        std::uint32_t replacement = 0;
        if (kind == 0) {
            replacement = getInstanceBool(indexGateOneActive) ? 1u : 0u;
        } else if (kind == 1) {
            replacement = noReference;
        }
        // A replacement that does not hold would find the same view again.
        if (!proposeValue(first + 1 + kind, unitPlain, replacement) || getStoredUnsigned(first + 1 + kind) == gate) {
            break;
        }
    }
    // Back to naming no gate, so that the same gate can be requested again; the commit of this
    // value returns at the top of the method.
    proposeValue(indexDeactGateIndex, unitPlain, noGate);
}

void ZENTVQCScanSphere::onNormalisationParameters(const ZENTVQSetting& setting)
{
    ZENTVQNormalisationParameters* record = setting.getKind9();
    // A record without an amplitude array is left untouched. One that has it must have room for
    // the deviations too, because both are written for each row.
    if (record == nullptr || record->amplitudes == nullptr) {
        return;
    }
    computeNormalisationStatistics(*record);
}

void ZENTVQCScanSphere::computeNormalisationStatistics(ZENTVQNormalisationParameters& record)
{
    // Set first, so every early return leaves a record that reads as empty.
    record.count = 0;
    if (m_dataSource == nullptr) {
        return;
    }
    ZENTCScan scan(1, 1, ZENTCScanParameter(1, 0, 0, 0));
    const std::uint32_t client = m_dataSource->addClient();
    try {
        // The scan starts at 1 x 1; its real size is read only after this call. The client must be
        // removed on both ways out, hence the catch that removes it and throws on.
        m_dataSource->getCScan(client, ZENTCScanParameter(1, 0, 0, 0), &scan, 1, nullptr, nullptr);
    } catch (ZENTException*) {
        m_dataSource->removeClient(client);
        throw;
    }
    m_dataSource->removeClient(client);

    const std::uint32_t nU = scan.getNumberOfUSamples();
    // The record holds maximumBeams rows; a scan of more lines fills those.
    const std::uint32_t nV = std::min(scan.getNumberOfVSamples(), ZENTVQNormalisationParameters::maximumBeams);
    // The last column is left out, so a single column gives nothing.
    if (nU < 2) {
        return;
    }
    bool anyValid = false;
    for (std::uint32_t v = 0; v < nV; ++v) {
        // Sums in 64 bits; empty cells are markers, not samples.
        std::int64_t sum = 1;
        std::uint32_t valid = 0;
        for (std::uint32_t u = 0; u + 1 < nU; ++u) {
            const std::int32_t sample = scan.getSample(u, v);
            if (sample >= firstEmptySample) {
                continue;
            }
            sum += sample;
            ++valid;
        }
        double deviation = 0.0;
        if (valid > 0) {
            anyValid = true;
            // Percent of 2048. Two samples of 1024 give sum 2049, as it starts at 1, so the mean
            // is 2049 * 100 / 4096 = 50.02 and the deviation about 0.02. A row of empty cells
            // skips this and gets amplitude 1 and deviation 0.
            const double mean = double(sum) * 100.0 / (double(valid) * 2048.0);
            double variance = 0.0;
            for (std::uint32_t u = 0; u + 1 < nU; ++u) {
                const std::int32_t sample = scan.getSample(u, v);
                if (sample >= firstEmptySample) {
                    continue;
                }
                const double d = double(sample) * 100.0 / 2048.0 - mean;
                variance += d * d;
            }
            deviation = std::sqrt(variance / double(valid));
        }
        // The 64-bit sum is limited, not cut off: 3000000000 is stored as 2147483647 instead of
        // wrapping to a negative number.
        record.amplitudes[v] = std::int32_t(std::clamp<std::int64_t>(
            sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        record.deviations[v] = deviation;
    }
    // One valid sample anywhere makes all nV rows count, including rows without any. If there is
    // none the count is 0, although the arrays have been written.
    record.count = anyValid ? nV : 0;
}

// Turns a refused proposal into an exception, which accept shows and throws on. Use it where going
// on with a refused value would leave coupled settings out of step; plain proposeValue lets a
// refusal pass.
void ZENTVQCScanSphere::proposeOrThrow(const ZENTVQSetting& setting, const char* failure)
{
    if (!proposeSetting(setting)) {
        throw new ZENTException(failure);
    }
}
