/*
 * Vetoes B-scan pans, view modes and trigger locks that do not fit the other settings of the
 * instance. The constructor lists the four indices to be asked about, and participate sends each
 * to its own check. The checks read B-scan settings through m_state, which setState must supply
 * first, and reach other blocks through the proposed setting.
 */
#include "ZENTVQStateParticipantBScan.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQState.h"
#include "ZENTVQStateParticipantExceptions.h"
#include "ZENTVQStateRules.h"

namespace {

constexpr std::int32_t bScanApplicationState = 2480; // BScan.ApplicationState
constexpr std::int32_t bScanRange = 2482; // BScan.Range
constexpr std::int32_t panU = 2486; // BScan.PanU
constexpr std::int32_t panV = 2487; // BScan.PanV
constexpr std::int32_t viewMode = 2494; // BScan.BScanViewMode
constexpr std::int32_t lockToTrigger = 2507; // BScan.LockToTrigger
constexpr std::int32_t lockToTriggerGateIndex = 2508; // BScan.LockToTriggerGateIndex
constexpr std::int32_t sharedCScanHeight = 24; // Shared.CScanHeight

constexpr std::int32_t unitPoints = 6;
constexpr std::int32_t unitHeightGrid = 27;
constexpr std::int32_t unitPanGrid = 45;

} // namespace

ZENTVQStateParticipantBScan::ZENTVQStateParticipantBScan()
    : m_indices(4u)
{
    // An index belongs both here and in the switch of participate: one missing here is not asked
    // about, and one missing there passes by default.
    m_indices[0] = panU;
    m_indices[1] = panV;
    m_indices[2] = lockToTrigger;
    m_indices[3] = viewMode;
}

bool ZENTVQStateParticipantBScan::participate(const ZENTVQSetting& setting)
{
    if (m_state == nullptr) {
        throw new ZENTExceptionVQStateParticapantBScanMissingState;
    }
    switch (setting.getSettingIndex()) {
    case panU:
        return checkPanU(setting);
    case panV:
        return checkPanV(setting);
    case viewMode:
        return checkViewMode(setting);
    case lockToTrigger:
        return checkLockToTrigger(setting);
    default:
        return true;
    }
}

bool ZENTVQStateParticipantBScan::checkPanU(const ZENTVQSetting& setting) const
{
    // Both sides are in points and unsigned. With a range of 100 points a pan of 99 passes and 100
    // is refused; a range of 0 refuses even a pan of 0.
    const std::uint32_t u = setting.convert(unitPoints, false).getUnsignedLong();
    const std::uint32_t range = m_state->getSetting(bScanRange).convert(unitPoints, false).getUnsignedLong();
    if (u >= range) {
        ZENTVQStateRules::log(ZENTVQStateRules::levelNotice,
            u"ParticipantBScan rejected pan U of %d because BScanRange is %d\n", u, range);
        return false;
    }
    return true;
}

bool ZENTVQStateParticipantBScan::checkPanV(const ZENTVQSetting& setting) const
{
    const std::uint32_t v = setting.convert(unitPanGrid, false).getUnsignedLong();
    // The height is a shared setting, so it is read through the proposed setting rather than
    // m_state, and each side is converted with its own grid unit before the two counts are
    // compared.
    const std::uint32_t height
        = setting.getCurrentSetting(sharedCScanHeight).convert(unitHeightGrid, false).getUnsignedLong();
    if (v >= height) {
        ZENTVQStateRules::log(ZENTVQStateRules::levelNotice,
            u"ParticipantBScan rejected pan V of %d because C Scan Height is %d\n", v, height);
        return false;
    }
    return true;
}

bool ZENTVQStateParticipantBScan::checkViewMode(const ZENTVQSetting& setting) const
{
    if (setting.getUnsignedLong() != 1) {
        return true;
    }
    return m_state->getSetting(bScanApplicationState).getLong() == 1 && setting.hasState(ZENTVQCScanState::block.first);
}

bool ZENTVQStateParticipantBScan::checkLockToTrigger(const ZENTVQSetting& setting) const
{
    if (!setting.getBool()) {
        return true;
    }
    const std::uint32_t gate = m_state->getSetting(lockToTriggerGateIndex).getUnsignedLong();
    // Tested before the gate is judged: without a gates state there is nothing to check it
    // against, and the lock passes.
    if (!setting.hasState(ZENTVQGatesState::block.first)) {
        return true;
    }
    return ZENTVQStateRules::getIsGateActive(setting, gate);
}
