// Unit codes: their display names and conversion between units.

#include "ZENTString.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingExceptions.h"

namespace {

constexpr const char16_t* unitNames[49] = {
    u"", u"", u"Hz", u"KHz", u"MHz", u"s", u"pts", u"m", u"mm", u"m/s", // 0-9
    u"dB", u"dB/mm", u"dB/pts", u"", u"", u"", u"", u"", u"", u"mm", // 10-19
    u"%", u"", u"rad", u"deg", u"clks", u"clks", u"", u"", u"", u"", // 20-29
    u"", u"", u"ratio", u"TN-Aperture", u"Elts", u"%", u"", u"", u"mm", u"pts", // 30-39
    u"cmPan", u"in", u"", u"mm2", u"", u"", u"in/us", u"dB/in", u"in", // 40-48
};

} // namespace

ZENTString ZENTVQSetting::getUnitName(std::int32_t unit)
{
    if (unit < 0 || unit > 48) {
        return ZENTString();
    }
    return ZENTString(unitNames[unit]);
}

ZENTVQSetting ZENTVQSetting::convert(std::int32_t targetUnit, bool useTemporary) const
{
    // A setting already in the wanted unit is itself (unit 1 has rules of
    // its own, as the plain number behind unit 42).
    if (targetUnit != 1 && targetUnit == m_unit) {
        return *this;
    }
    // A plain number to a plain number: a copy, for the kinds and types a
    // plain number may have.
    if (m_unit == 1 && targetUnit == 1) {
        const std::int32_t kind = getKind();
        const std::uint32_t type = getType();
        const bool plainType
            = type == typeUnsigned || type == typeLong || type == typeFloat || type == typeDouble || type == typeBool;
        if ((kind >= kindZoomParameters && kind <= kindDefect) || (kind == kindPlain && plainType)) {
            return *this;
        }
        throw new ZENTExceptionVQSettingUnsupportedConversion;
    }
    // No rule converts any other pair of units.
    throw new ZENTExceptionVQSettingUnsupportedConversion;
}
