/*
 * Hangs a single gain line under the arbitrator as its first render child and answers hit tests,
 * child lookup and drawing through it. init has to run after the view and the mutex are set; until
 * then getGainLine gives null, so the line is never near, nothing is drawn and getChildNode
 * throws. The locks act in getProximity alone.
 */
#include "ZENTVQAScanLeftBorderRenderObjectMouseArbitrator.h"

#include "ZENTVQGainSettingLineRenderObject.h"

namespace {

constexpr std::uint32_t locked = 0xFFFFFFFFu;

} // namespace

void ZENTVQAScanLeftBorderRenderObjectMouseArbitrator::init()
{
    if (getAScanControl() == nullptr) {
        throw new ZENTExceptionAScanLeftBorderRenderObjectMouseArbitratorMissingAScanControl;
    }
    checkHasMutex();
    auto* line = new ZENTVQGainSettingLineRenderObject;
    // The line gets the same mutex that the base class's render holds while it calls
    // renderOverlays.
    line->setObjectsMutex(getMutex());
    addChild(line);
}

ZENTVQGainSettingLineRenderObject* ZENTVQAScanLeftBorderRenderObjectMouseArbitrator::getGainLine() const
{
    return getChildCount() > 0 ? dynamic_cast<ZENTVQGainSettingLineRenderObject*>(getChild(0)) : nullptr;
}

std::uint32_t ZENTVQAScanLeftBorderRenderObjectMouseArbitrator::getProximity(
    const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    ZENTVQGainSettingLineRenderObject* line = getGainLine();
    return getIsGainLocked() || line == nullptr ? locked : line->getProximity(point, mapping);
}

ZENTGeometricObjectProximityNode* ZENTVQAScanLeftBorderRenderObjectMouseArbitrator::getChildNode(std::uint32_t index)
{
    ZENTVQGainSettingLineRenderObject* line = getGainLine();
    if (index != 0 || line == nullptr) {
        throw new ZENTGeometricObjectProximityNodeInvalidChildNodeIndex;
    }
    return line;
}

void ZENTVQAScanLeftBorderRenderObjectMouseArbitrator::renderOverlays(
    ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    if (ZENTVQGainSettingLineRenderObject* line = getGainLine()) {
        line->render(renderer, mapping);
    }
}
