#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateRules.h"

namespace {

// The suggestion clamped to bound, in the stored unit, and its notice.
void clamp(const ZENTVQSetting& suggested, const ZENTVQSetting& converted, std::int32_t storedUnit,
    const ZENTValue& bound, const char16_t* format, ZENTVQSetting& adjusted)
{
    adjusted = ZENTVQSetting(suggested.getInstanceIndex(), suggested.getSettingIndex(), storedUnit, bound);
    ZENTVQStateRules::log(ZENTVQStateRules::levelNotice, format, ZENTVQStateRules::fullName(suggested),
        ZENTVQStateRules::valueText(converted), ZENTVQStateRules::valueText(adjusted));
}

} // namespace

bool ZENTVQStateArbitratorBoundsCheck::arbitrate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted)
{
    const std::int32_t index = suggested.getSettingIndex();
    // A minimum or maximum index maps to its value, and an undefined index
    // stores index 0: neither is clamped.
    const ZENTVQSetting stored = suggested.getValueSetting(index);
    if (stored.getSettingIndex() != index || suggested.getType() == ZENTValue::typeBool) {
        return false;
    }
    const ZENTVQSetting converted = suggested.convert(stored.getUnit(), false);
    // Bounds proposed earlier in the same mediation count.
    ZENTValue minimum;
    ZENTValue maximum;
    suggested.getMinimum(minimum, true);
    suggested.getMaximum(maximum, true);
    if (maximum < converted) {
        clamp(suggested, converted, stored.getUnit(), maximum,
            u"ArbitratorBoundsCheck aribtrated %s suggested value %s to max of %s\n", adjusted);
        return true;
    }
    if (minimum > converted) {
        clamp(suggested, converted, stored.getUnit(), minimum,
            u"ArbitratorBoundsCheck aribtrated %s suggested value %s to min of %s\n", adjusted);
        return true;
    }
    return false;
}
