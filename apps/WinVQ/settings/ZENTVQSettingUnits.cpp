// Unit codes: their display names and their metric and imperial
// counterparts (conversion between units is in ZENTVQSettingConvert.cpp).

#include "ZENTString.h"
#include "ZENTVQSetting.h"

namespace {

constexpr const char16_t* unitNames[49] = {
    u"", u"", u"Hz", u"KHz", u"MHz", u"s", u"pts", u"m", u"mm", u"m/s", // 0-9
    u"dB", u"dB/mm", u"dB/pts", u"", u"", u"", u"", u"", u"", u"mm", // 10-19
    u"%", u"", u"rad", u"deg", u"clks", u"clks", u"", u"", u"", u"", // 20-29
    u"", u"", u"ratio", u"TN-Aperture", u"Elts", u"%", u"", u"", u"mm", u"pts", // 30-39
    u"cmPan", u"in", u"", u"mm2", u"", u"", u"in/us", u"dB/in", u"in", // 40-48
};

// Each row pairs a metric unit with the imperial unit that shows the same
// quantity. Searched in order, so inches shown metric are millimetres, never
// metres.
struct Counterpart {
    std::int32_t metric;
    std::int32_t imperial;
};

constexpr Counterpart counterparts[] = {
    { 8, 41 }, // mm, in
    { 7, 41 }, // m, in
    { 11, 47 }, // dB/mm, dB/in
    { 9, 46 }, // m/s, in/us
    { 19, 48 }, // water path mm, water path in
};

constexpr std::int32_t metricDomain = 0;
constexpr std::int32_t imperialDomain = 1;

} // namespace

ZENTString ZENTVQSetting::getUnitName(std::int32_t unit)
{
    if (unit < 0 || unit > 48) {
        return ZENTString();
    }
    return ZENTString(unitNames[unit]);
}

std::int32_t ZENTVQSetting::getCounterpartUnit(std::int32_t domain, std::int32_t unit)
{
    for (const Counterpart& row : counterparts) {
        if (unit == row.metric && domain == imperialDomain) {
            return row.imperial;
        }
        if (unit == row.imperial && domain == metricDomain) {
            return row.metric;
        }
    }
    return unit;
}
