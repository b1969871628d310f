#include "ZENTVQStateArbitratorShared.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateParticipantShared.h"
#include "ZENTVQStateRules.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::int32_t aperture = 788; // Shared.Aperture
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitApertureCode = 33;

// A setting's index and the shared setting it copies.
struct PeriodTerm {
    std::int32_t index;
    std::int32_t sharedIndex;
};

constexpr PeriodTerm periodTerms[] = {
    { 173, 173 }, { 175, 175 }, { 177, 177 }, // Shared.Range, Delay, RepetitionRate
    { 2434, 173 }, { 2436, 175 }, { 2438, 177 }, // AScan.Range, Delay, RepetitionRate
    { 2482, 173 }, // BScan.Range
};

} // namespace

bool ZENTVQStateArbitratorShared::arbitrate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted)
{
    return arbitrateAperture(suggested, adjusted) || arbitratePeriod(suggested, adjusted);
}

bool ZENTVQStateArbitratorShared::arbitrateAperture(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted)
{
    if (suggested.getSettingIndex() != aperture || suggested.getUnit() != unitMillimetres) {
        return false;
    }
    const ZENTVQSetting expressed = suggested.convert(unitApertureCode, false).convert(unitMillimetres, false);
    // A width that is not a number never comes back equal either.
    if (expressed.getDouble() == suggested.getDouble()) {
        return false;
    }
    adjusted = expressed;
    return true;
}

bool ZENTVQStateArbitratorShared::arbitratePeriod(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted)
{
    const std::int32_t index = suggested.getSettingIndex();
    const PeriodTerm* term = std::find_if(
        std::begin(periodTerms), std::end(periodTerms), [index](const PeriodTerm& t) { return t.index == index; });
    if (term == std::end(periodTerms) || suggested.getType() == ZENTValue::typeBool) {
        return false;
    }
    const std::optional<ZENTVQSetting> most
        = ZENTVQStateParticipantShared::getMostInPeriod(suggested, term->sharedIndex);
    if (!most) {
        return false;
    }
    // In the stored unit of the suggestion's own index.
    const ZENTVQSetting stored = suggested.getValueSetting(index);
    const std::int32_t instance = suggested.getInstanceIndex();
    ZENTValue minimum;
    ZENTValue maximum;
    suggested.getMinimum(minimum, true);
    suggested.getMaximum(maximum, true);
    // Where the maximum is the nearer limit the bounds check takes the
    // value to it, which the period holds.
    const ZENTValue limit = most->convert(stored.getUnit(), false);
    if (!(limit < maximum) || limit < minimum) {
        return false;
    }
    // Compared in the suggestion's own unit, which holds what its stored
    // unit may not (a delay of a kilometre in points).
    const ZENTVQSetting limitSetting(instance, index, stored.getUnit(), limit);
    const double limitThere
        = ZENTVQStateParticipantBoundsCheck::numberOf(limitSetting.convert(suggested.getUnit(), false));
    if (!(ZENTVQStateParticipantBoundsCheck::numberOf(suggested) > limitThere)) {
        return false;
    }
    adjusted = limitSetting;
    ZENTVQStateRules::log(ZENTVQStateRules::levelNotice,
        u"ArbitratorShared arbitrated %s suggested value %s to the most one repetition period holds, %s\n",
        ZENTVQStateRules::fullName(suggested), ZENTVQStateRules::valueText(suggested),
        ZENTVQStateRules::valueText(adjusted));
    return true;
}
