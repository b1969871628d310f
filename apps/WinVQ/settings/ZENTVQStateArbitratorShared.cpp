#include "ZENTVQStateArbitratorShared.h"

namespace {

constexpr std::int32_t aperture = 788; // Shared.Aperture
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitApertureCode = 33;

} // namespace

bool ZENTVQStateArbitratorShared::arbitrate(const ZENTVQSetting& suggested, ZENTVQSetting& adjusted)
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
