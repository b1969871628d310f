#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateIndexRange.h"

#include <cmath>
#include <limits>

namespace {

bool isIntegerType(std::uint32_t type)
{
    return type == ZENTValue::typeUnsigned || type == ZENTValue::typeUnsignedInt64 || type == ZENTValue::typeLong;
}

} // namespace

double ZENTVQStateParticipantBoundsCheck::numberOf(const ZENTValue& value)
{
    switch (value.getType()) {
    case ZENTValue::typeUnsigned:
        return double(value.getUnsignedLong());
    case ZENTValue::typeUnsignedInt64:
        return double(value.getUnsignedInt64());
    case ZENTValue::typeLong:
        return double(value.getLong());
    case ZENTValue::typeFloat:
        return double(value.getFloat());
    case ZENTValue::typeDouble:
        return value.getDouble();
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

void ZENTVQStateParticipantBoundsCheck::addIndexRange(ZENTVQSettingIndex first, ZENTVQSettingIndex last)
{
    setIndexRange(m_indices, first, last);
}

std::int32_t ZENTVQStateParticipantBoundsCheck::sideInOwnUnit(
    const ZENTVQSetting& proposed, const ZENTVQSetting& minimum, const ZENTVQSetting& maximum, bool useTemporary)
{
    const std::int32_t unit = proposed.getUnit();
    const std::int32_t storedUnit = minimum.getUnit();
    if (unit == storedUnit || !isIntegerType(minimum.getType()) || !ZENTVQSetting::hasConversion(storedUnit, unit)) {
        return 0;
    }
    const double low = numberOf(minimum.convert(unit, useTemporary));
    const double high = numberOf(maximum.convert(unit, useTemporary));
    const double value = numberOf(proposed);
    // Bounds that wrap round in the proposal's unit tell nothing.
    if (!(low <= high)) {
        return 0;
    }
    // A value a rounding error beyond a bound that the stored unit holds as
    // the bound itself lies on it: a length read back in metres from a file
    // written from the most points the card holds.
    const auto heldAs = [&](const ZENTVQSetting& bound) {
        return static_cast<const ZENTValue&>(proposed.convert(storedUnit, useTemporary))
            == static_cast<const ZENTValue&>(bound);
    };
    if (value < low) {
        return heldAs(minimum) ? 0 : -1;
    }
    return value > high && !heldAs(maximum) ? 1 : 0;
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
    if (maximum < value || minimum > value) {
        return false;
    }
    const std::int32_t index = setting.getSettingIndex();
    const ZENTVQSetting stored = setting.getValueSetting(index);
    if (stored.getSettingIndex() != index || stored.getUnit() == setting.getUnit()) {
        return true;
    }
    const std::int32_t instance = setting.getInstanceIndex();
    return sideInOwnUnit(setting, ZENTVQSetting(instance, index, stored.getUnit(), minimum),
               ZENTVQSetting(instance, index, stored.getUnit(), maximum), true)
        == 0;
}
