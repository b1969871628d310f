#include "ZENTGeometricObjectProximityMouseArbitrator.h"

#include "ZENTMouseEvent.h"
#include "ZENTMutex.h"
#include "ZENTRenderObject.h"
#include "ZENTVQControlRR.h"

namespace {

// The render lock, then the view's mutex without a time-out; released in
// reverse order when the scope ends.
class ArbitratedObjectsLock {
public:
    explicit ArbitratedObjectsLock(ZENTMutex* mutex)
        : m_mutexLock(mutex, -1)
    {
    }

private:
    ZENTVQControlRR::Lock m_renderLock;
    ZENTMutexLock m_mutexLock;
};

void copyMapping(std::array<ZENTRenderMapping, ZENTGeometricObjectProximityMouseArbitrator::numberOfAdapters>& pair,
    const ZENTRenderMapping& mapping, std::uint32_t adapter)
{
    if (adapter >= pair.size()) {
        throw new ZENTExceptionObjectProximityMouseArbitratorInvalidAdapter;
    }
    pair[adapter] = mapping;
}

} // namespace

void ZENTGeometricObjectProximityMouseArbitrator::checkHasMutex() const
{
    if (m_mutex == nullptr) {
        throw new ZENTExceptionObjectProximityMouseArbitratorNoMutex;
    }
}

void ZENTGeometricObjectProximityMouseArbitrator::setDrawMapping(
    const ZENTRenderMapping& mapping, std::uint32_t adapter)
{
    copyMapping(m_drawMappings, mapping, adapter);
}

void ZENTGeometricObjectProximityMouseArbitrator::setAreaMapping(
    const ZENTRenderMapping& mapping, std::uint32_t adapter)
{
    copyMapping(m_areaMappings, mapping, adapter);
}

ZENTPoint2 ZENTGeometricObjectProximityMouseArbitrator::getTreePoint(const ZENTMouseEvent& e)
{
    const ZENTPoint2 position = e.getPosition();
    return getIsInputYFlipped() ? ZENTRenderObject::flipPointVertically(position, m_drawMappings[0]) : position;
}

bool ZENTGeometricObjectProximityMouseArbitrator::getIsInArea(const ZENTPoint2& point) const
{
    return m_areaMappings[0].destination.getIsInside(point, false);
}

void ZENTGeometricObjectProximityMouseArbitrator::resetStates()
{
    checkHasMutex();
    const ArbitratedObjectsLock lock(m_mutex);
    setPickStateRecursively(stateNone);
    setHighlightStateRecursively(stateNone);
}

void ZENTGeometricObjectProximityMouseArbitrator::mouseButton(const ZENTMouseEvent& e)
{
    const ZENTPoint2 point = getTreePoint(e);
    if (!getIsInArea(point)) {
        resetStates();
        m_isPicked = false;
        return;
    }
    if (e.getButtons() != ZENTMouseEvent::buttonLeft || e.getAction() != ZENTMouseEvent::actionButtonDown) {
        return;
    }
    checkHasMutex();
    const ArbitratedObjectsLock lock(m_mutex);
    m_isPicked = pick(point, m_drawMappings[0]);
    m_lastPoint = point;
}

void ZENTGeometricObjectProximityMouseArbitrator::mouseMoved(const ZENTMouseEvent& e)
{
    const ZENTPoint2 point = getTreePoint(e);
    if (!getIsInArea(point)) {
        resetStates();
        m_isHighlighted = false;
        return;
    }
    const std::uint32_t buttons = e.getButtons();
    if (buttons != ZENTMouseEvent::buttonLeft && buttons != 0) {
        return;
    }
    checkHasMutex();
    const ArbitratedObjectsLock lock(m_mutex);
    if (buttons == ZENTMouseEvent::buttonLeft) {
        drag(point - m_lastPoint, m_drawMappings[0]);
    } else {
        m_isHighlighted = highlight(point, m_drawMappings[0]);
    }
    m_lastPoint = point;
}

void ZENTGeometricObjectProximityMouseArbitrator::mouseWheel(const ZENTMouseEvent&) { }
