// The C-scan sphere's scan state machine: entering each state of a live
// scan, the Go button's text and the memory and disk warnings given while
// a scan is prepared.
//
// States: 0 idle, 1 preparing, 2 waiting for the views, 3 starting, 4
// scanning, 5 paused, 6 stopping, 7 finished. The instance takes a scan
// from 1 to 2 (or back to 0) and from 7 to 0; the views report Ready in 2
// and 6, which takes the scan on to 3 and 7; 3 goes on to 4 at once.
#include "ZENTVQCScanSphere.h"

#include "ZENTBeeper.h"
#include "ZENTCScanDataSource.h"
#include "ZENTClassFactory.h"
#include "ZENTINIFile.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQSettingNumbers.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTWaitCursor.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr std::uint64_t bytesPerMegabyte = 1048576;
constexpr std::uint32_t lowHz = 300;
constexpr std::uint32_t highHz = 450;
constexpr std::uint32_t beepMs = 200;

std::uint32_t clampTo32Bits(std::uint64_t value)
{
    return std::uint32_t(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

void ZENTVQCScanSphere::changeScanState(const ZENTVQSetting& committed)
{
    const std::int32_t state = std::int32_t(committed.getAsLong());
    if (state == m_scanState) {
        return;
    }
    // Refused before anything changes, so the machine never stays in a
    // state the instance was not told of.
    if (state < stateIdle || state > stateFinished) {
        throw new ZENTExceptionVQCScanSphereBadState;
    }
    ZENTVQControlRR::Lock renderLock;
    ZENTSysLogSingleton::getInstance()->log(6, u"Changing C Scan state from %d to %d\n", m_scanState, state);
    m_scanState = state;
    enterScanState(state, committed.getInstanceIndex());
    if (m_instanceNotices != nullptr) {
        m_instanceNotices->scanStateChanged(state);
    }
}

void ZENTVQCScanSphere::enterScanState(std::int32_t state, std::int32_t instance)
{
    switch (state) {
    case stateIdle:
        setGoButtonText(getLanguageText("CScanDialog", "Go"));
        if (m_instanceNotices != nullptr) {
            m_instanceNotices->updateViewButtons(1);
        }
        proposeSetting(ZENTVQSetting(instance, indexStateButton, unitMessage, false));
        m_readyCount = 0;
        m_waitCursor.reset();
        if (getCommitted(getDrawingEnabledSettingIndex()).getBool()) {
            proposeValue(getDrawingEnabledSettingIndex(), unitPlain, false);
        }
        break;
    case statePreparing: {
        if (m_instanceNotices != nullptr) {
            m_instanceNotices->requestScanView();
            m_instanceNotices->updateViewButtons(0);
        }
        checkMemoryForScan();
        checkDiskSpaceForScan();
        m_waitCursor.reset(createFromClassFactory<ZENTWaitCursor>(globalClassFactory));
        setGoButtonText(getLanguageText("CScanDialog", "Wait"));
        // The shapes of the last scan go without a question.
        const bool confirm = getConfirmDeleteAll();
        setConfirmDeleteAll(false);
        proposeValue(getDeleteAllPrimitivesSettingIndex(), unitMessage, true);
        proposeValue(getDeleteAllPrimitivesSettingIndex(), unitMessage, false);
        setConfirmDeleteAll(confirm);
        if (getCommitted(indexDevice).getAsLong() == 0) {
            ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
            const std::int32_t fit
                = info->getNumberOfDisplays() == 1 ? getFitViewYSettingIndex() : getFitViewXYSecSettingIndex();
            proposeValue(fit, unitMessage, true);
        }
        break;
    }
    case stateWaitingForViews:
        // Only shown views report Ready: without one the scan would wait
        // for ever.
        if (getNumberOfShownViews() == 0) {
            postSetting(ZENTVQSetting(instance, indexCScanState, unitPlain, stateStarting));
        }
        break;
    case stateStarting:
        setGoButtonText(getLanguageText("CScanDialog", "Stop"));
        proposeSetting(ZENTVQSetting(instance, indexStateButton, unitMessage, false));
        m_readyCount = 0;
        m_waitCursor.reset();
        beep(lowHz, highHz);
        postSetting(ZENTVQSetting(instance, indexCScanState, unitPlain, stateScanning));
        break;
    case stateScanning:
    case statePaused:
        titleWindowsForPause(state == statePaused);
        break;
    case stateStopping:
        m_waitCursor.reset(createFromClassFactory<ZENTWaitCursor>(globalClassFactory));
        setGoButtonText(getLanguageText("CScanDialog", "Wait"));
        beep(highHz, lowHz);
        if (getNumberOfShownViews() == 0) {
            postSetting(ZENTVQSetting(instance, indexCScanState, unitPlain, stateFinished));
        }
        break;
    case stateFinished:
        if (ZENTVQSetting(instance).hasState(indexColourMapAutoReset)
            && ZENTVQSetting(instance).getCurrentSetting(indexColourMapAutoReset).getBool()) {
            for (std::uint32_t i = 0; i < numberOfViews; ++i) {
                if (m_views[i] != nullptr && !m_views[i]->getIsFrozen()) {
                    m_views[i]->autoRange();
                }
            }
        }
        break;
    default:
        break;
    }
}

void ZENTVQCScanSphere::titleWindowsForPause(bool paused)
{
    ZENTString title = m_dataSource != nullptr ? m_dataSource->getName() : ZENTString();
    if (paused) {
        title += ZENTString(" [");
        title += m_pausedTitleSuffix;
        title += ZENTString("]");
    }
    setChildWindowTitles(title);
}

void ZENTVQCScanSphere::beep(std::uint32_t firstHz, std::uint32_t secondHz)
{
    if (!getInstanceBool(indexBeepAlways)) {
        return;
    }
    ZENTSmartPointer2<ZENTBeeper> beeper(createFromClassFactory<ZENTBeeper>(globalClassFactory));
    beeper->beep(firstHz, beepMs);
    beeper->beep(secondHz, beepMs);
}

void ZENTVQCScanSphere::setGoButtonText(const ZENTString& text)
{
    // Only a page that shows the Go button takes the text (the Orient
    // page has none); the page made next takes it from the scan state.
    if (ZENTVQControlDialog* dialog = getControlDialog();
        dialog != nullptr && dialog->findSuggester(indexStateButton) != nullptr) {
        setControlValue(indexStateButton, text);
    }
    // The recipients take the text during the first proposal; the stored
    // value ends as no text.
    proposeValue(indexGoButtonString, unitPlain, &text);
    proposeValue(indexGoButtonString, unitPlain, static_cast<const ZENTString*>(nullptr));
}

std::uint64_t ZENTVQCScanSphere::getRequiredScanMegabytes()
{
    const std::uint64_t height = m_dataSource != nullptr ? m_dataSource->getNumberOfAScansPerBScan() : 0;
    const std::uint64_t lines = std::uint64_t(std::max(0.0, getInstanceValueIn(indexLength, unitLines)));
    const std::uint32_t range = std::uint32_t(std::max(0.0, getInstanceValueIn(indexRange, unitRangeSamples)));
    const std::uint32_t bytesPerAScan = range * 2;
    return height * lines * bytesPerAScan / bytesPerMegabyte;
}

void ZENTVQCScanSphere::checkMemoryForScan()
{
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const ZENTString section("CScan");
    const ZENTString key("DoMemoryCheck");
    if (!ini->getIsKeyPresent(section, key)) {
        ZENTSysLogSingleton::getInstance()->log(
            6, u"ZENTVQCScanSphere::checkMemoryForScan [CScan] DoMemoryCheck is missing: no memory check\n");
        return;
    }
    ZENTString value;
    ini->getString(section, key, value);
    // Exactly "true": other spellings leave the check off.
    if (std::u16string(value.getWideString(), value.getLength()) != u"true") {
        return;
    }
    if (getInstanceBool(indexDitchAScanData)) {
        return;
    }
    const std::uint64_t required = getRequiredScanMegabytes();
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        info->getMemoryStatus(totalBytes, availableBytes);
    }
    const std::uint64_t total = totalBytes / bytesPerMegabyte;
    if (required + memoryMarginMB <= total) {
        return;
    }
    ZENTString text = getLanguageText("MessageBox", "InsufficientMemoryToCompleteScanLine0");
    text += ZENTString("\n\n");
    ZENTString line;
    line.format(getLanguageText("MessageBox", "InsufficientMemoryToCompleteScanLine1").getWideString(),
        clampTo32Bits(required), std::uint32_t(memoryMarginMB), clampTo32Bits(total));
    text += line;
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleExclamation, text);
}

void ZENTVQCScanSphere::checkDiskSpaceForScan()
{
    if (getInstanceBool(indexDitchAScanData)) {
        return;
    }
    const std::uint64_t required = getRequiredScanMegabytes();
    ZENTString folder;
    {
        ZENTSmartPointer2<ZENTVQFileSelector> selector(createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
        folder = selector->getDefaultScanDirectory();
    }
    std::uint64_t freeBytes = 0;
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        freeBytes = info->getDiskFreeSpace(folder);
    }
    // A volume that cannot be asked (nor drive C: in its place) tells nothing
    // of its room: a warning before every scan would say what is not known,
    // so only the log says which folder it was. A full volume (0) warns.
    if (freeBytes == ZENTSystemInfo::diskFreeSpaceUnknown) {
        ZENTSysLogSingleton::getInstance()->log(
            4, u"ZENTVQCScanSphere::checkDiskSpaceForScan no free space known for %s\n", folder);
        return;
    }
    const std::uint64_t free = freeBytes / bytesPerMegabyte;
    if (required + diskMarginMB <= free) {
        return;
    }
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleExclamation, getLanguageText("MessageBox", "InsufficientDiskSpaceToCompleteScan"));
}

bool ZENTVQCScanSphere::getInstanceBool(std::int32_t index) const
{
    const ZENTVQSetting instance(getInstanceSphereIndex());
    return instance.hasState(index) && instance.getCurrentSetting(index).getBool();
}

double ZENTVQCScanSphere::getInstanceValueIn(std::int32_t index, std::int32_t unit) const
{
    const ZENTVQSetting instance(getInstanceSphereIndex());
    if (!instance.hasState(index)) {
        return 0.0;
    }
    const ZENTVQSetting setting = instance.getCurrentSetting(index);
    // Plain counts are read as they stand.
    return zentSettingAsDouble(unit == unitPlain ? setting : setting.convert(unit, false));
}

ZENTString ZENTVQCScanSphere::getLanguageText(const char* group, const char* key) const
{
    return ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString(group), ZENTString(key));
}

void ZENTVQCScanSphere::postSetting(const ZENTVQSetting& setting)
{
    ZENTVQSettingPoster poster;
    poster.post(setting);
}
