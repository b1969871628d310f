/*
 * Judges proposals for the A-scan block and refuses one only when the A-scan index reaches the
 * number of array elements in use. The constructor lists the whole block, so participate is also
 * asked about settings it has no rule for and lets them pass. Application state 1 is tested first
 * and lifts the rule.
 */
#include "ZENTVQStateParticipantAScan.h"
#include "ZENTVQAScanState.h"
#include "ZENTVQStateIndexRange.h"
#include "ZENTVQStateRules.h"

namespace {

constexpr std::int32_t sharedApplicationState = 171; // Shared.ApplicationState
constexpr std::int32_t sharedNumberArrayElements = 41; // Shared.NumberArrayElements
constexpr std::int32_t aScanIndex = 2443; // AScan.AScanIndex

} // namespace

ZENTVQStateParticipantAScan::ZENTVQStateParticipantAScan()
{
    setIndexRange(m_indices, ZENTVQAScanState::block.first, ZENTVQAScanState::block.last);
}

bool ZENTVQStateParticipantAScan::participate(const ZENTVQSetting& setting)
{
    if (setting.getCurrentSetting(sharedApplicationState).getLong() == 1) {
        return true;
    }
    if (setting.getSettingIndex() != aScanIndex) {
        return true;
    }
    const std::uint32_t index = setting.convert(1, false).getUnsignedLong();
    // The copy keeps the proposal's instance, so the element count is read from that same
    // instance.
    ZENTVQSetting elements = setting;
    elements.setSettingIndex(sharedNumberArrayElements);
    ZENTValue inUse;
    elements.getValue(inUse, true);
    const std::uint32_t count = inUse.getUnsignedLong();
    if (index >= count) {
        ZENTVQStateRules::log(ZENTVQStateRules::levelNotice,
            u"ZENTVQStateParticipantAScan rejected ZENTVQSIAScanIndex of %d - greater than active elements of %d\n",
            setting.getUnsignedLong(), count);
        return false;
    }
    return true;
}
