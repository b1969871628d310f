/*
 * Decides whether a proposed TCG setting may stand, judging it against the stored point count and
 * the neighbouring depths. Each setting enters through participate, which hands it to judge and
 * turns a thrown ZENTException into a refusal. On a curve of several points, the depths in use go
 * on to checkDepth, while a changed sampling frequency first has onSampleFrequencyChange suggest
 * all the depths again. setState must come before the first setting, or judge throws and the
 * setting is refused.
 */
#include "ZENTVQStateParticipantTCG.h"
#include "ZENTVQState.h"
#include "ZENTVQStateIndexRange.h"
#include "ZENTVQStateRules.h"
#include "ZENTVQTCGState.h"
#include "ZENTVQValue.h"

#include <cstdint>

namespace {

using ZENTVQStateRules::levelNotice;
using ZENTVQStateRules::log;

constexpr std::int32_t sampleFrequency = 23950; // TCG.SampleFrequency
constexpr std::int32_t suggestAllInProgress = 23949;
constexpr std::int32_t customAddPoint = 23957;
constexpr std::int32_t customRemovePoint = 23958;
constexpr std::int32_t customActiveIndex = 23961;
constexpr std::int32_t customNumberOfPoints = 23962;
// Point i's depth is 23963 + 2 i, its gain change the index after.
constexpr std::int32_t firstDepth = 23963;
constexpr std::uint32_t pointCount = 16;

// The sample points of the TCG range; point i lies at most at
// rangePoints - pointCount + i.
constexpr std::uint32_t rangePoints = 32000;

constexpr std::int32_t points = 6;
constexpr std::int32_t metres = 7;

// Point 2 gives 23963 + 4 = 23967, with its gain change at 23968.
constexpr std::int32_t depthIndex(std::uint32_t point)
{
    return firstDepth + 2 * std::int32_t(point);
}

} // namespace

ZENTVQStateParticipantTCG::ZENTVQStateParticipantTCG()
{
    setIndexRange(m_indices, ZENTVQTCGState::block.first, ZENTVQTCGState::block.last);
}

bool ZENTVQStateParticipantTCG::participate(const ZENTVQSetting& setting)
{
    try {
        return judge(setting);
    } catch (ZENTException* e) {
        // Exceptions are thrown as pointers, so the handler owns e and has to delete it.
        delete e;
        return false;
    }
}

bool ZENTVQStateParticipantTCG::judge(const ZENTVQSetting& setting)
{
    if (m_state == nullptr) {
        throw new ZENTExceptionVQStateParticapantTCGMissingState;
    }
    const std::uint32_t count = m_state->getSetting(customNumberOfPoints).getUnsignedLong();
    const std::int32_t index = setting.getSettingIndex();
    // The count is the one before the addition: 15 still lets a sixteenth point in, 16 refuses.
    if (index == customAddPoint && count >= pointCount) {
        log(levelNotice, u"ZENTVQSITCGCustomAddPoint ZENTVQSITCGCustomNumberOfPoints too big\n");
        return false;
    }
    if (index == customRemovePoint && count < 2) {
        log(levelNotice, u"ZENTVQStateParticipantTCG - Attempt to remove point when number of points < 2\n");
        return false;
    }
    // The active index counts from zero, so with 4 points 3 passes and 4 is refused.
    if (index == customActiveIndex && setting.getUnsignedLong() > count - 1) {
        log(levelNotice, u"ZENTVQStateParticipantTCG - ActiveIndex of %d > number of points of %d\n",
            setting.getUnsignedLong(), count - 1);
        return false;
    }
    if (index == sampleFrequency && !onSampleFrequencyChange(setting)) {
        return false;
    }
    // Stands after the frequency step so that a curve with one point still has its depths
    // rescaled.
    if (count - 1 == 0) {
        return true;
    }
    for (std::uint32_t point = 0; point < count && point < pointCount; ++point) {
        if (depthIndex(point) == index) {
            return checkDepth(setting, point, count);
        }
    }
    return true;
}

// judge calls this only with a count of at least 2 and a point below both count and 16, so count -
// 1 cannot wrap here.
bool ZENTVQStateParticipantTCG::checkDepth(const ZENTVQSetting& setting, std::uint32_t point, std::uint32_t count)
{
    if (m_state->getSetting(suggestAllInProgress).getBool()) {
        return true;
    }
    const std::uint32_t samples = setting.convert(points, false).getUnsignedLong();
    if (point == 0 && samples != 0) {
        log(levelNotice, u"ZENTVQStateParticipantTCG Failed: point zero does not have depth of zero\n");
        return false;
    }
    // Point 3 may reach 32000 - 16 + 3 = 31987, which leaves a sample point for each of the 12
    // deeper points, up to 31999.
    if (samples > rangePoints - pointCount + point) {
        log(levelNotice, u"ZENTVQStateParticipantTCG: hit the start or end of the possible TCG range\n");
        return false;
    }
    double previous = 0.0;
    if (point > 0) {
        if (m_state->getSetting(depthIndex(point)).getUnit() != metres) {
            throw new ZENTExceptionVQStateParticipantTCGDepthBaseUnitMustBeMetres;
        }
        previous = currentDepth(point - 1);
    }
    const double depth = setting.convert(metres, false).getDouble();
    if (point > 0 && depth < previous) {
        log(levelNotice,
            u"ZENTVQStateParticipantTCG - point %d depth  of %f metres less than point %d depth of %f metres\n", point,
            depth, point - 1, previous);
        return false;
    }
    // The last point in use has no deeper neighbour to respect; depths stored past count are not
    // compared.
    if (point < count - 1) {
        const double next = currentDepth(point + 1);
        if (depth > next) {
            log(levelNotice,
                u"ZENTVQStateParticipantTCG - point %d depth  of %f M greater than point %d depth of %f M\n", point,
                depth, point + 1, next);
            return false;
        }
    }
    return true;
}

double ZENTVQStateParticipantTCG::currentDepth(std::uint32_t point) const
{
    ZENTVQValue value;
    // A value proposed in the running chain of mediations comes before the stored one, so a
    // rescaled depth is compared with neighbours already moved.
    m_state->getValue(value, depthIndex(point), true);
    return value.getDouble();
}

bool ZENTVQStateParticipantTCG::onSampleFrequencyChange(const ZENTVQSetting& setting)
{
    if (!m_changer.noteSampleFrequency(setting)) {
        return true;
    }
    // Deeper points move first when the depths grow in points (a higher
    // frequency), shallower ones first when they shrink.
    const bool ascending = m_changer.getIsDecrease();
    // With points 1 and 2 at 15 and 20 and depths doubling, moving 15 to 30 first would overtake
    // 20 and be refused; moving 20 to 40 first keeps the order.
    for (std::uint32_t k = 0; k < pointCount; ++k) {
        const std::uint32_t point = ascending ? k : pointCount - 1 - k;
        const ZENTVQSetting depth = m_changer.rescaleToPoints(m_state->getSetting(depthIndex(point)));
        ZENTVQSetting accepted;
        if (!suggest(depth, accepted)) {
            throw new ZENTExceptionVQStateParticipantTCGSuggestFailed;
        }
    }
    return true;
}
