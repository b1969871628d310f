#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateIndexRange.h"

void ZENTVQStateParticipantBoundsCheck::addIndexRange(ZENTVQSettingIndex first, ZENTVQSettingIndex last)
{
    setIndexRange(m_indices, first, last);
}

bool ZENTVQStateParticipantBoundsCheck::participate(const ZENTVQSetting& setting)
{
    if (setting.getType() == ZENTValue::typeBool) {
        return true;
    }
    // For a value index, the proposal in the stored unit and the bounds as
    // they stand; for a minimum or maximum index, the triple's value and the
    // proposed bound.
    ZENTValue value;
    ZENTValue maximum;
    ZENTValue minimum;
    setting.getValue(value, true);
    setting.getMaximum(maximum, true);
    setting.getMinimum(minimum, true);
    if (maximum < value) {
        return false;
    }
    return !(minimum > value);
}
