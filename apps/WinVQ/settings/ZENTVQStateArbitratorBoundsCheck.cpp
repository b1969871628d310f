#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateRules.h"

namespace {

// The suggestion clamped to bound, in the stored unit, and its notice
// telling the suggested value as told.
void clamp(const ZENTVQSetting& suggested, const ZENTVQSetting& told, std::int32_t storedUnit, const ZENTValue& bound,
    const char16_t* format, ZENTVQSetting& adjusted)
{
    adjusted = ZENTVQSetting(suggested.getInstanceIndex(), suggested.getSettingIndex(), storedUnit, bound);
    ZENTVQStateRules::log(ZENTVQStateRules::levelNotice, format, ZENTVQStateRules::fullName(suggested),
        ZENTVQStateRules::valueText(told), ZENTVQStateRules::valueText(adjusted));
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
    // A suggestion its stored unit cannot hold (a negative length in
    // points) lies on the side its own unit shows, and is told in it.
    const std::int32_t instance = suggested.getInstanceIndex();
    const std::int32_t side = ZENTVQStateParticipantBoundsCheck::sideInOwnUnit(suggested,
        ZENTVQSetting(instance, index, stored.getUnit(), minimum),
        ZENTVQSetting(instance, index, stored.getUnit(), maximum), false);
    const ZENTVQSetting& told = side == 0 ? converted : suggested;
    if (side > 0 || (side == 0 && maximum < converted)) {
        clamp(suggested, told, stored.getUnit(), maximum,
            u"ArbitratorBoundsCheck aribtrated %s suggested value %s to max of %s\n", adjusted);
        return true;
    }
    if (side < 0 || minimum > converted) {
        clamp(suggested, told, stored.getUnit(), minimum,
            u"ArbitratorBoundsCheck aribtrated %s suggested value %s to min of %s\n", adjusted);
        return true;
    }
    return false;
}
