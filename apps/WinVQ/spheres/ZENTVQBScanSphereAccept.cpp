// The B-scan sphere's reactions to committed settings, and the limits that
// follow the array or the scan.
#include "ZENTVQBScanSphere.h"

#include "ZENTSysLogSingleton.h"
#include "ZENTVQBScanControl.h"

namespace {

// Turns committed settings into follow-up proposals: accept passes a setting to the colour-mapped
// base, then picks a reaction by its index. The window name and the marked A-scan are changed
// directly; the other reactions propose new values, which may be refused. A change of application
// state leads through syncSettingsWithScanSize, which reads the array or scan size from other
// blocks, to doStateChange and setABIndexMax, which bring values and limits into line. An instance
// may lack the C-scan, T-scan or gate blocks, so hasState is asked before their settings are used.
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitFraction = 7;
constexpr std::int32_t unitZoom = 17;
constexpr std::int32_t unitScanHeight = 27;
constexpr std::int32_t unitScanLength = 26;
constexpr std::int32_t unitSpan = 29;
constexpr std::int32_t unitArrayElements = 34;
constexpr std::int32_t unitBScanIndex = 44;
constexpr std::int32_t unitPan = 45;

// Settings of other blocks that the sphere reads.
constexpr std::int32_t sharedNumberArrayElements = 41;
constexpr std::int32_t sharedCScanHeight = 24;
constexpr std::int32_t cScanState = 2965;
constexpr std::int32_t cScanLength = 2971;
constexpr std::int32_t cScanPitchV = 2991;
constexpr std::int32_t cScanZoom = 3003;
constexpr std::int32_t cScanPanV = 3005;
constexpr std::int32_t tScanViewIndex = 24091;
constexpr std::int32_t tScanSpanU = 24093;
constexpr std::int32_t tScanPitchV = 24096;
constexpr std::int32_t firstGateIsActive = 2613;
constexpr std::int32_t settingsPerGate = 13;

// 2486 + 76 = 2562, the setting that holds the maximum of pan U.
constexpr std::int32_t panUMaximum = ZENTVQBScanSphere::indexPanU + ZENTVQBScanSphere::maximumOffset;

// Converts to the caller's unit first, so that a count and the value it is compared with are in
// the same unit.
std::uint32_t currentIn(const ZENTVQSetting& instance, std::int32_t index, std::int32_t unit)
{
    return instance.getCurrentSetting(index).convert(unit, false).getUnsignedLong();
}

} // namespace

bool ZENTVQBScanSphere::proposeValue(const ZENTVQSetting& setting)
{
    return propose(setting);
}

std::int32_t ZENTVQBScanSphere::getViewMode() const
{
    return ZENTVQSetting(getInstanceSphereIndex()).getCurrentSetting(indexViewMode).getAsLong();
}

// The base runs first, so colour-map settings get their reaction although the switch has no case
// for them. The results of proposeValue are dropped here, so a refused follow-up goes unreported.
void ZENTVQBScanSphere::accept(const ZENTVQSetting& setting)
{
    ZENTVQColourMappedScanSphere::accept(setting);
    const std::int32_t instance = setting.getInstanceIndex();
    const ZENTVQSetting here(instance);
    switch (setting.getSettingIndex()) {
    case indexOnlineState:
        // Only going online resets the view mode to 0; going offline leaves it as it is.
        if (setting.getBool()) {
            proposeValue(ZENTVQSetting(instance, indexViewMode, unitPlain, std::uint32_t(0)));
        }
        break;
    case indexApplicationState:
        applicationStateChanged(setting);
        break;
    case indexRange:
        // The upper limit of pan U follows the range, converted to the unit that limit is proposed
        // in.
        proposeValue(
            ZENTVQSetting(instance, panUMaximum, unitFraction, setting.convert(unitFraction, false).getDouble()));
        break;
    case indexNormalise:
        showWindowName(setting.getBool());
        break;
    case indexCScanPanVMirror:
        // The C-scan's pan is followed only in view mode 1; in other modes the B-scan keeps its
        // own pan V.
        if (getViewMode() == 1 && here.hasState(cScanPitchV)) {
            proposeValue(
                ZENTVQSetting(instance, indexPanV, unitPan, setting.convert(unitPan, false).getUnsignedLong()));
        }
        break;
    case indexCScanZoomMirror:
        if (getViewMode() == 1 && here.hasState(cScanZoom)) {
            proposeValue(
                ZENTVQSetting(instance, indexZoom, unitZoom, setting.convert(unitZoom, false).getUnsignedInt64()));
        }
        break;
    case indexViewMode:
        // Entering mode 1 copies the C-scan's present pan and zoom at once, since the two mirror
        // cases above act only when a mirror setting is next committed. Pan and zoom are tested
        // separately, so one can be taken over without the other. Leaving mode 1 restores nothing.
        if (setting.getAsLong() == 1) {
            if (here.hasState(cScanPitchV)) {
                proposeValue(ZENTVQSetting(instance, indexPanV, unitPan, currentIn(here, cScanPanV, unitPan)));
            }
            if (here.hasState(cScanZoom)) {
                const std::uint64_t zoom
                    = here.getCurrentSetting(cScanZoom).convert(unitZoom, false).getUnsignedInt64();
                proposeValue(ZENTVQSetting(instance, indexZoom, unitZoom, zoom));
            }
        }
        break;
    case indexAScanIndex:
        if (m_view != nullptr) {
            m_view->setMarkedAScanIndex(setting.getAsLong());
        }
        break;
    case indexLockToTriggerGateIndex:
        lockGateChanged(setting);
        break;
    default:
        break;
    }
}

void ZENTVQBScanSphere::applicationStateChanged(const ZENTVQSetting& setting)
{
    const std::int32_t instance = setting.getInstanceIndex();
    const ZENTVQSetting here(instance);
    // A T-scan set-up lays out its B-scan itself.
    if (here.hasState(tScanViewIndex)) {
        return;
    }
    // State 0 takes the limits from the array elements, state 1 from the scan height. State 2
    // brings the view back to mode 0 and returns to the element limits only if the C-scan's own
    // state is 1. Other values change nothing.
    switch (setting.getAsLong()) {
    case 0:
        syncSettingsWithScanSize(0);
        break;
    case 1:
        syncSettingsWithScanSize(1);
        break;
    case 2:
        if (getViewMode() != 0) {
            proposeValue(ZENTVQSetting(instance, indexViewMode, unitPlain, std::uint32_t(0)));
        }
        if (here.hasState(cScanState) && here.getCurrentSetting(cScanState).getAsLong() == 1) {
            syncSettingsWithScanSize(0);
        }
        break;
    default:
        break;
    }
}

void ZENTVQBScanSphere::lockGateChanged(const ZENTVQSetting& setting)
{
    const std::int32_t instance = setting.getInstanceIndex();
    const ZENTVQSetting here(instance);
    if (!here.getCurrentSetting(indexLockToTrigger).getBool() || !here.hasState(firstGateIsActive)) {
        return;
    }
    const std::int32_t gate = setting.getAsLong();
    // Gates lie 13 settings apart, so gate 2 is looked up at 2613 + 13 * 2 = 2639. If the chosen
    // gate is inactive, the trigger lock is proposed off.
    if (!here.getCurrentSetting(firstGateIsActive + settingsPerGate * gate).getBool()) {
        proposeValue(ZENTVQSetting(instance, indexLockToTrigger, unitPlain, false));
    }
}

void ZENTVQBScanSphere::syncSettingsWithScanSize(std::int32_t elementOrScanHeight)
{
    const ZENTVQSetting here(getInstanceSphereIndex());
    const bool hasCScan = here.hasState(cScanPitchV);
    const bool hasTScan = here.hasState(tScanPitchV);
    std::uint32_t height = 0;
    if (elementOrScanHeight == 0) {
        height = currentIn(here, sharedNumberArrayElements, unitArrayElements);
    } else if (elementOrScanHeight == 1) {
        if (!hasCScan && !hasTScan) {
            return;
        }
        height = currentIn(here, sharedCScanHeight, unitScanHeight);
    } else {
        // Thrown as a pointer, so a handler has to catch ZENTException*.
        throw new ZENTException("ZENTVQBScanSphere::syncSettingsWithScanSize invalid elementOrScanHeight");
    }
    // The C-scan length wins when both blocks exist. With neither, the width stays 0 and the
    // maximum of the B-scan index wraps to 4294967295.
    std::uint32_t width = 0;
    if (hasCScan) {
        width = currentIn(here, cScanLength, unitScanLength);
    } else if (hasTScan) {
        width = currentIn(here, tScanSpanU, unitSpan);
    }
    doStateChange(height, indexPanV);
    setABIndexMax(height, indexAScanIndex, unitPlain);
    setABIndexMax(width, indexBScanIndex, unitBScanIndex);
}

void ZENTVQBScanSphere::doStateChange(std::uint32_t count, std::int32_t index)
{
    const std::int32_t instance = getInstanceSphereIndex();
    const auto proposeOrLog = [this, instance](std::int32_t at, std::uint32_t value) {
        if (!proposeValue(ZENTVQSetting(instance, at, unitPan, value))) {
            ZENTSysLogSingleton::getInstance()->log(6, u"ZENTVQBScanSphere::doStateChange propose failed\n");
        }
    };
    // The value is reset before the maximum drops, so that it already lies within the new limits.
    // With a count of 64 and pan V at 70, pan V goes to 0, its minimum (2525) to 0 and its maximum
    // (2563) to 63. A value equal to the count is reset too, as the highest allowed is count - 1.
    if (count <= currentIn(ZENTVQSetting(instance), index, unitPan)) {
        proposeOrLog(index, 0);
    }
    proposeOrLog(index + minimumOffset, 0);
    proposeOrLog(index + maximumOffset, count - 1u); // wraps for a count of 0
}

void ZENTVQBScanSphere::setABIndexMax(std::uint32_t count, std::int32_t index, std::int32_t unit)
{
    const std::int32_t instance = getInstanceSphereIndex();
    // The reset is proposed only when the value exceeds the count, because && stops before it
    // otherwise. With a count of 100 and a value of 150, the value goes to 1 and the maximum to
    // 99. A refused reset is logged and the maximum is still proposed.
    if (count < currentIn(ZENTVQSetting(instance), index, unit)
        && !proposeValue(ZENTVQSetting(instance, index, unit, std::uint32_t(1)))) {
        ZENTSysLogSingleton::getInstance()->log(6, u"ZENTVQBScanSphere::setABIndexMax propose base index failed\n");
    }
    if (!proposeValue(ZENTVQSetting(instance, index + maximumOffset, unit, count - 1u))) {
        ZENTSysLogSingleton::getInstance()->log(6, u"ZENTVQBScanSphere::setABIndexMax propose max failed\n");
    }
}
