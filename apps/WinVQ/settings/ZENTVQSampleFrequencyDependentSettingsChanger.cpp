/*
 * Keeps a length the same in the material while the sampling frequency that counts its sample
 * points changes. noteSampleFrequency compares each frequency with the remembered one and records
 * the direction of a change; rescaleToPoints takes one setting through millimetres, clamps it and
 * returns it in points.
 */
#include "ZENTVQSampleFrequencyDependentSettingsChanger.h"
#include "ZENTVQState.h"
#include "ZENTVQStateRules.h"
#include "ZENTVQValue.h"

#include <cstdint>

namespace {

constexpr std::int32_t megahertz = 4;
constexpr std::int32_t points = 6;
constexpr std::int32_t millimetres = 8;

} // namespace

bool ZENTVQSampleFrequencyDependentSettingsChanger::noteSampleFrequency(ZENTVQSetting setting)
{
    const double frequency = setting.convert(megahertz, false).getDouble();
    if (frequency == m_lastFrequencyMHz) {
        return false;
    }
    if (m_lastFrequencyMHz == 0.0) {
        m_lastFrequencyMHz = frequency;
        return false;
    }
    // The direction has to be taken before the remembered frequency is overwritten.
    m_decreased = frequency < m_lastFrequencyMHz;
    m_lastFrequencyMHz = frequency;
    return true;
}

ZENTVQSetting ZENTVQSampleFrequencyDependentSettingsChanger::rescaleToPoints(ZENTVQSetting setting)
{
    // Read at the stored sampling frequency, while the limit and the final conversion use the
    // pending one. With the same flag throughout, the point count would come back unchanged.
    double length = setting.convert(millimetres, false).getDouble();
    const std::int32_t index = setting.getSettingIndex();
    const ZENTVQState* state = setting.findState(index);
    ZENTVQValue bound;
    state->getMaximum(bound, index, true);
    const ZENTVQSetting maximumSetting(
        setting.getInstanceIndex(), index, state->getMaximumSetting(index).getUnit(), bound);
    const double maximum = maximumSetting.convert(millimetres, true).getDouble();
    if (length > maximum) {
        length = maximum;
        ZENTVQStateRules::log(ZENTVQStateRules::levelNotice,
            u"ZENTVQSampleFrequencyDependentSettingsChanger clamped setting %s to %f\n",
            ZENTVQStateRules::fullName(setting), maximum);
    }
    return ZENTVQSetting(setting.getInstanceIndex(), index, millimetres, length).convert(points, true);
}
