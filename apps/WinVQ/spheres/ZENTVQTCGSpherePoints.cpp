// The TCG sphere's custom points: adding, removing and deriving them from
// the gradient, and the draggable curve they make on the A-scan view.
// Every change goes through the sphere's own suggester.
#include "ZENTVQTCGSphere.h"

#include "ZENTMutex.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQAScanRenderObjectMouseArbitrator.h"
#include "ZENTVQCustomTCGRenderObjectProximityNode.h"
#include "ZENTVQCustomTCGSettingLineRenderObject.h"
#include "ZENTVQState.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitSamples = 6;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitDecibelsPerSample = 12;
constexpr double gainOfSecondPoint = 6.0;

} // namespace

std::uint32_t ZENTVQTCGSphere::currentSamples(std::int32_t index) const
{
    return current(index).convert(unitSamples, false).getUnsignedLong();
}

void ZENTVQTCGSphere::suggestOrThrow(const ZENTVQSetting& setting)
{
    ZENTVQSetting result;
    if (!suggest(setting, result)) {
        throw new ZENTExceptionVQTCGSphereSuggestFailed;
    }
}

void ZENTVQTCGSphere::suggestIgnoringResult(const ZENTVQSetting& setting)
{
    ZENTVQSetting result;
    suggest(setting, result);
}

void ZENTVQTCGSphere::suggestAgain(std::int32_t index)
{
    ZENTVQSetting setting = current(index);
    setting.setSettingIndex(index);
    suggestOrThrow(setting);
}

void ZENTVQTCGSphere::addCustomPoint()
{
    const std::int32_t instance = getInstanceSphereIndex();
    const std::uint32_t n = current(indexNumberOfPoints).getUnsignedLong();
    // Sixteen points fill the block: there is no slot for a seventeenth.
    if (n >= maximumPoints) {
        return;
    }
    const std::uint32_t m = n + 1;
    // Point 0 is never displaced, and a new point never lands beyond the
    // slot right after the last point in use.
    const std::uint32_t a = std::clamp(current(indexActiveIndex).getUnsignedLong(), 1u, n);

    // Open a gap at a.
    for (std::uint32_t k = n; k-- > a;) {
        ZENTVQSetting depth = current(depthIndex(k));
        depth.setSettingIndex(depthIndex(k + 1));
        suggestOrThrow(depth);
        suggestOrThrow(ZENTVQSetting(instance, deltaGainIndex(k + 1), unitDecibels,
            current(deltaGainIndex(k)).convert(unitDecibels, false).getDouble()));
    }

    // An inner point lies halfway between its neighbours (slot a still holds
    // the depth of the point that moved on); a point after the last one
    // halfway between the last one and the range, which for a single point
    // is half the range.
    const std::uint32_t range = currentSamples(indexRange);
    std::uint32_t depth = range / 2;
    if (a < n) {
        depth = std::uint32_t((std::uint64_t(currentSamples(depthIndex(a))) + currentSamples(depthIndex(a - 1))) / 2);
    } else if (m > 2) {
        depth = std::uint32_t((std::uint64_t(range) + currentSamples(depthIndex(n - 1))) / 2);
    }

    suggestIgnoringResult(ZENTVQSetting(instance, depthIndex(a) + maximumOffset, unitMetres,
        current(indexRange).convert(unitMetres, false).getDouble()));
    suggestOrThrow(ZENTVQSetting(instance, depthIndex(a), unitSamples, depth));
    if (m == 2) {
        suggestIgnoringResult(ZENTVQSetting(instance, deltaGainIndex(a), unitDecibels, gainOfSecondPoint));
    } else if (a == n) {
        // The slot after the last point holds whatever was last stored
        // there: the new last point keeps the level of the one before it.
        suggestOrThrow(ZENTVQSetting(instance, deltaGainIndex(a), unitDecibels,
            current(deltaGainIndex(n - 1)).convert(unitDecibels, false).getDouble()));
    }
    suggestOrThrow(ZENTVQSetting(instance, indexNumberOfPoints, unitPlain, m));
}

void ZENTVQTCGSphere::removeCustomPoint()
{
    const std::int32_t instance = getInstanceSphereIndex();
    const std::uint32_t n = current(indexNumberOfPoints).getUnsignedLong();
    // At least one point stays in use.
    if (n < 2) {
        return;
    }
    const std::uint32_t m = n - 1;
    const std::uint32_t a = current(indexActiveIndex).getUnsignedLong();

    // Close the gap. A depth the rules refuse (it would equal its new
    // neighbour's limit) may lie one sample nearer.
    for (std::uint32_t k = a; k < m; ++k) {
        const std::uint32_t next = currentSamples(depthIndex(k + 1));
        ZENTVQSetting result;
        if (!suggest(ZENTVQSetting(instance, depthIndex(k), unitSamples, next), result)) {
            if (next == 0) {
                throw new ZENTExceptionVQTCGSphereSuggestFailed;
            }
            suggestOrThrow(ZENTVQSetting(instance, depthIndex(k), unitSamples, next - 1));
        }
        suggestOrThrow(ZENTVQSetting(instance, deltaGainIndex(k), unitDecibels,
            current(deltaGainIndex(k + 1)).convert(unitDecibels, false).getDouble()));
    }
    if (a >= m) {
        suggestOrThrow(ZENTVQSetting(instance, indexActiveIndex, unitPlain, m - 1));
    }
    suggestOrThrow(ZENTVQSetting(instance, indexNumberOfPoints, unitPlain, m));
}

void ZENTVQTCGSphere::convertLogToPoints()
{
    const std::int32_t instance = getInstanceSphereIndex();
    const std::uint32_t n = std::min(current(indexNumberOfPoints).getUnsignedLong(), maximumPoints);
    if (n < 2) {
        return;
    }
    const std::uint32_t step = currentSamples(indexRange) / (n - 1);
    const double gradient = current(indexLogGradient).convert(unitDecibelsPerSample, false).getDouble();

    // First every point close to the start, so that the points keep their
    // order while they move out to their places from the last one back.
    for (std::uint32_t k = 0; k < n; ++k) {
        suggestOrThrow(ZENTVQSetting(instance, depthIndex(k), unitSamples, k));
    }
    for (std::uint32_t k = n; k-- > 0;) {
        suggestOrThrow(ZENTVQSetting(instance, depthIndex(k), unitSamples, k * step));
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        suggestOrThrow(ZENTVQSetting(instance, deltaGainIndex(k), unitDecibels, double(k * step) * gradient));
    }
}

void ZENTVQTCGSphere::clearCurve()
{
    if (m_aScanControl == nullptr || m_aScanControl->getRenderObjectMouseArbitrator() == nullptr) {
        return;
    }
    ZENTVQCustomTCGRenderObjectProximityNode* curve
        = m_aScanControl->getRenderObjectMouseArbitrator()->getCustomTCGRenderObject();
    if (curve != nullptr) {
        const ZENTMutexLock held(m_aScanControl->getFirstMutex(), -1);
        curve->removeAllChildren();
    }
}

void ZENTVQTCGSphere::rebuildCustomTCGCurve(ZENTVQAScanControl* view)
{
    const std::uint32_t n = std::min(current(indexNumberOfPoints).getUnsignedLong(), maximumPoints);
    ZENTVQCustomTCGRenderObjectProximityNode* curve = nullptr;
    if (view != nullptr && view->getRenderObjectMouseArbitrator() != nullptr) {
        curve = view->getRenderObjectMouseArbitrator()->getCustomTCGRenderObject();
    }
    if (curve != nullptr) {
        const ZENTMutexLock held(view->getFirstMutex(), -1);
        curve->removeAllChildren();
        for (std::uint32_t k = 0; k + 1 < n; ++k) {
            auto segment = std::make_unique<ZENTVQCustomTCGSettingLineRenderObject>();
            segment->setNegotiator(getNegotiator());
            segment->setSegmentIndex(std::int32_t(k));
            segment->addEndPoints();
            curve->addSegment(segment.release());
        }
    }

    // The segments and the board learn the current values. The curve is
    // placed by the instance's A-scan range and gain when it has them.
    const std::int32_t instance = getInstanceSphereIndex();
    const ZENTVQSetting instanceSettings(instance);
    if (instanceSettings.hasState(indexAScanRange)) {
        suggestOrThrow(ZENTVQSetting(instance, indexRange, unitMetres,
            instanceSettings.getCurrentSetting(indexAScanRange).convert(unitMetres, false).getDouble()));
    } else {
        suggestAgain(indexRange);
    }
    if (instanceSettings.hasState(indexAScanGain)) {
        suggestOrThrow(ZENTVQSetting(instance, indexGain, unitDecibels,
            instanceSettings.getCurrentSetting(indexAScanGain).convert(unitDecibels, false).getDouble()));
    } else {
        suggestAgain(indexGain);
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        suggestAgain(deltaGainIndex(k));
        suggestAgain(depthIndex(k));
    }
    suggestAgain(indexActiveState);
    // An active index past the last point (a settings file may hold one)
    // comes back to the last point.
    suggestOrThrow(ZENTVQSetting(instance, indexActiveIndex, unitPlain,
        std::min(current(indexActiveIndex).getUnsignedLong(), std::max(n, 1u) - 1)));
}
