/*
 * Extends a curve to the right edge of the drawn area and hands shared values down to its
 * segments. addSegment and setObjectsMutex together give each segment the curve's current mutex,
 * whichever is called first. setHorizontalOffset shifts segments and points alike, and draw adds
 * only the closing line, starting at the last segment's second point.
 */
#include "ZENTVQCustomTCGRenderObject.h"

#include "ZENTPointRenderObject.h"
#include "ZENTRenderer.h"
#include "ZENTVQCustomTCGSettingLineRenderObject.h"

ZENTVQCustomTCGRenderObject::ZENTVQCustomTCGRenderObject()
{
    setIsYFlipped(true);
}

ZENTVQCustomTCGRenderObject::~ZENTVQCustomTCGRenderObject() = default;

ZENTVQCustomTCGSettingLineRenderObject& ZENTVQCustomTCGRenderObject::getSegment(std::uint32_t index) const
{
    auto* segment = dynamic_cast<ZENTVQCustomTCGSettingLineRenderObject*>(getChild(index));
    if (segment == nullptr) {
        throw new ZENTExceptionRenderObjectInvalidChildIndex;
    }
    return *segment;
}

void ZENTVQCustomTCGRenderObject::addSegment(ZENTVQCustomTCGSettingLineRenderObject* segment)
{
    // Set before addChild, so a segment in the child list already has the curve's mutex.
    segment->setObjectsMutexWithPoints(m_objectsMutex);
    addChild(segment);
}

void ZENTVQCustomTCGRenderObject::setObjectsMutex(ZENTMutex* mutex)
{
    m_objectsMutex = mutex;
    for (std::uint32_t i = 0; i < getChildCount(); ++i) {
        getSegment(i).setObjectsMutexWithPoints(mutex);
    }
}

void ZENTVQCustomTCGRenderObject::setHorizontalOffset(std::uint32_t a, std::uint32_t b)
{
    if (b == 0) {
        return;
    }
    // Multiplying before dividing keeps the fraction: a = 1 and b = 4 give 1024. The unsigned
    // product wraps at 2^32, so a must stay below 1048576.
    const ZENTSize2 offset(std::int32_t(std::uint32_t(coordinateSpaceExtent) * a / b), 0);
    for (std::uint32_t i = 0; i < getChildCount(); ++i) {
        ZENTVQCustomTCGSettingLineRenderObject& segment = getSegment(i);
        segment.setOffset(offset);
        for (std::uint32_t k = 0; k < segment.getChildCount(); ++k) {
            // Points hold an offset of their own and are moved along, or they would part from
            // their line.
            segment.getChild(k)->setOffset(offset);
        }
    }
}

void ZENTVQCustomTCGRenderObject::draw(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    if (getChildCount() == 0) {
        return;
    }
    ZENTVQCustomTCGSettingLineRenderObject& first = getSegment(0);
    const ZENTVQCustomTCGSettingLineRenderObject& last = getSegment(getChildCount() - 1);
    // End point 1 is read below, so the last segment needs both its points.
    if (last.getChildCount() < 2) {
        return;
    }
    ZENTPoint2 from = mapPoint(last.getEndPoint(1)->getPosition(), mapping);
    if (getIsYFlipped()) {
        from = flipPointVertically(from, mapping);
    }
    // Taking y from the start point makes the line horizontal.
    const ZENTPoint2 to(mapping.destination.getPoint().getX() + mapping.destination.getSize().getdX(), from.getY());
    renderer->drawLine(
        from, to, first.getColour(), first.getColourLUT(), nullptr, ZENTLineRenderObject::halfWidth, nullptr);
}
