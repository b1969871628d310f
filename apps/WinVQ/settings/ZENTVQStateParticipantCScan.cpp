#include "ZENTVQStateParticipantCScan.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQSettingExceptions.h"
#include "ZENTVQState.h"
#include "ZENTVQStateIndexRange.h"
#include "ZENTVQStateRules.h"
#include "ZENTVQValue.h"

#include <cstdint>

namespace {

using ZENTVQStateRules::getIsGateActive;
using ZENTVQStateRules::levelNotice;
using ZENTVQStateRules::log;

constexpr std::int32_t gatesActiveIndex = 2593; // Gates.ActiveIndex
constexpr std::int32_t cScanState = 2965; // CScan.CScanState
constexpr std::int32_t length = 2971;
constexpr std::int32_t pitchU = 2973;
constexpr std::int32_t maxPeakOverwrite = 2976;
constexpr std::int32_t maxPeakGateIndex = 2977;
constexpr std::int32_t armPosition = 2979;
constexpr std::int32_t probePosition = 2980;
constexpr std::int32_t partPosition = 2981;
constexpr std::int32_t device = 2993; // CScan.Device
constexpr std::int32_t loadFromIni = 2994; // CScan.LdIni
constexpr std::int32_t armLoading = 2995; // CScan.HsLdArm
constexpr std::int32_t scanCurrentView = 3007;
constexpr std::int32_t colourMapView = 3008;
constexpr std::int32_t suggestAllInProgress = 9938;

// View i (0 to 3) owns five settings from 9939 + 5 i: metric, gate index,
// relative amplitude gate index, relative time-of-flight gate index,
// dimension.
constexpr std::int32_t firstViewIndex = 9939;
constexpr std::int32_t viewCount = 4;
constexpr std::int32_t viewSettingCount = 5;
constexpr std::int32_t gateField = 1;
constexpr std::int32_t relativeAmpField = 2;
constexpr std::int32_t relativeTofField = 3;

constexpr std::int32_t finishedScan = 7;

constexpr std::int32_t plain = 1;
constexpr std::int32_t millimetres = 8;
constexpr std::int32_t metres = 7;
constexpr std::int32_t uPitches = 26;

} // namespace

ZENTVQStateParticipantCScan::ZENTVQStateParticipantCScan()
{
    setIndexRange(m_indices, ZENTVQCScanState::block.first, ZENTVQCScanState::block.last);
}

bool ZENTVQStateParticipantCScan::participate(const ZENTVQSetting& setting)
{
    if (m_state == nullptr) {
        throw new ZENTExceptionVQStateParticapantCScanMissingState;
    }
    // Without a gates sphere no C-scan rule applies. Asked without an
    // exception: each one is logged, and this runs for every setting.
    if (!setting.hasState(gatesActiveIndex)) {
        return true;
    }
    const int view = checkViewGates(setting);
    if (view >= 0) {
        return view == 1;
    }
    return checkBySetting(setting);
}

int ZENTVQStateParticipantCScan::checkViewGates(const ZENTVQSetting& setting) const
{
    const std::int32_t offset = setting.getSettingIndex() - firstViewIndex;
    if (offset < 0 || offset >= viewCount * viewSettingCount) {
        return -1;
    }
    const std::int32_t field = offset % viewSettingCount;
    const std::uint32_t gate = setting.getUnsignedLong();
    if (field == gateField) {
        return getIsGateActive(setting, gate) ? -1 : 0;
    }
    if (field == relativeAmpField || field == relativeTofField) {
        if (gate == ZENTVQStateRules::noGate) {
            return 1;
        }
        return getIsGateActive(setting, gate) ? -1 : 0;
    }
    return -1;
}

bool ZENTVQStateParticipantCScan::checkBySetting(const ZENTVQSetting& setting)
{
    const std::int32_t instance = setting.getInstanceIndex();
    const bool suggestingAll = m_state->getSetting(suggestAllInProgress).getBool();
    switch (setting.getSettingIndex()) {
    case scanCurrentView:
        if (suggestingAll || m_state->getIsTemporary(colourMapView)) {
            return true;
        }
        return proposeViewPartner(setting, colourMapView, setting.getUnsignedLong() + 1);
    case colourMapView:
        if (suggestingAll || m_state->getIsTemporary(scanCurrentView) || setting.getUnsignedLong() < 1) {
            return true;
        }
        return proposeViewPartner(setting, scanCurrentView, setting.getUnsignedLong() - 1);
    case cScanState:
        if (setting.getLong() != finishedScan) {
            return true;
        }
        return proposeViewPartner(setting, colourMapView, m_state->getSetting(scanCurrentView).getUnsignedLong() + 1);
    case loadFromIni:
        if (setting.getBool()) {
            return true;
        }
        return propose(
            ZENTVQSetting(instance, device, plain, std::int32_t(m_state->getSetting(armLoading).getBool() ? 1 : 0)));
    case pitchU:
        return proposeLengthForPitch(setting);
    case armPosition:
    case partPosition:
    case probePosition:
        return checkCalibrationPosition(setting);
    case maxPeakOverwrite:
        return !setting.getBool() || getIsGateActive(setting, m_state->getSetting(maxPeakGateIndex).getUnsignedLong());
    case maxPeakGateIndex:
        if (m_state->getSetting(maxPeakOverwrite).getBool() && !getIsGateActive(setting, setting.getUnsignedLong())) {
            // Whether the overwrite could be switched off does not matter.
            propose(ZENTVQSetting(instance, maxPeakOverwrite, plain, false));
        }
        return true;
    default:
        return true;
    }
}

bool ZENTVQStateParticipantCScan::proposeLengthForPitch(const ZENTVQSetting& setting)
{
    // The scan length stays the same distance: in metres, it is put back
    // into pitches of the pitch being proposed. Where that distance is
    // fewer B-scans than the length may hold, or more, the nearest length
    // that may be held is taken, so that a pitch is never refused for the
    // length's sake (a coarser pitch over a short scan keeps the minimum
    // number of B-scans, a longer distance).
    const ZENTVQSetting distance = m_state->getSetting(length).convert(millimetres, false).convert(metres, false);
    const std::uint32_t count = distance.convert(uPitches, true).getUnsignedLong();
    ZENTVQValue bound;
    m_state->getMinimum(bound, length, true);
    const std::uint32_t fewest = bound.getUnsignedLong();
    m_state->getMaximum(bound, length, true);
    const std::uint32_t most = bound.getUnsignedLong();
    const std::uint32_t kept = count < fewest ? fewest : (count > most ? most : count);
    return propose(ZENTVQSetting(setting.getInstanceIndex(), length, uPitches, kept));
}

bool ZENTVQStateParticipantCScan::proposeViewPartner(
    const ZENTVQSetting& setting, std::int32_t partner, std::uint32_t value)
{
    return propose(ZENTVQSetting(setting.getInstanceIndex(), partner, plain, value));
}

bool ZENTVQStateParticipantCScan::checkCalibrationPosition(const ZENTVQSetting& setting)
{
    const ZENTVQConfigIniFile configuration;
    if (!m_state->getSetting(loadFromIni).getBool()
        || configuration.getPositionCaptureDevice() != ZENTVQConfigIniFile::arm) {
        return true;
    }
    const std::uint32_t value = setting.convert(plain, false).getUnsignedLong();
    // The arm and part positions: 0 always, else below the number of
    // calibrated positions of the other one's stored position.
    const std::int32_t index = setting.getSettingIndex();
    if (index == armPosition || index == partPosition) {
        const bool arm = index == armPosition;
        const std::uint32_t other
            = m_state->getSetting(arm ? partPosition : armPosition).convert(plain, false).getUnsignedLong();
        const std::uint32_t count = arm ? configuration.countPartLocalToArmGlobalFirst(other)
                                        : configuration.getNumberOfPartTransforms(other);
        if (value < count || value == 0) {
            return true;
        }
        log(levelNotice,
            u"ParticipantCScan blocked attempt to set ZENTVQSICScan%sPosition to value %d. Must be and < num. cal. "
            u"positions %d\n",
            arm ? u"Arm" : u"Part", value, count);
        return false;
    }
    // The probe position, 0 included, lies below the number of probe
    // transforms.
    if (value < configuration.getNumberOfArmLocalTipTransforms()) {
        return true;
    }
    log(levelNotice, u"ParticipantCScan blocked attempt to set ZENTVQSICScanProbePosition to value %d.", value);
    return false;
}
