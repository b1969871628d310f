/*
 * Provides the segments of a curve, each with two numbered end points, and lets them be picked
 * only while an accepted setting marks them editable. createEndPoint copies the segment's index,
 * mutex and negotiator to each point, so these should be set before the points are made.
 * getProximity and findNearestChild both obey m_isEditable, and all segments share one colour
 * table.
 */
#include "ZENTVQCustomTCGSettingLineRenderObject.h"

#include "ZENTGaussianColourLUT.h"
#include "ZENTSmartPointer.h"
#include "ZENTVQCustomTCGSettingPointRenderObject.h"

#include <algorithm>
#include <memory>

namespace {

// Made with the first segment, kept until the program ends.
ZENTSmartPointer<ZENTGaussianColourLUT> segmentColourTable;

constexpr std::uint32_t neverNear = 0xFFFFFFFFu;

} // namespace

ZENTVQCustomTCGSettingLineRenderObject::ZENTVQCustomTCGSettingLineRenderObject()
{
    setIsYFlipped(true);
    // Only the first segment makes the table. Destroying a segment gives back no reference, so the
    // table outlives them all.
    if (segmentColourTable.get() == nullptr) {
        segmentColourTable.smartPointerSet(createLineColourTable(tableColour));
        segmentColourTable.smartPointerAddReference();
    }
}

ZENTVQCustomTCGSettingLineRenderObject::~ZENTVQCustomTCGSettingLineRenderObject() = default;

ZENTGaussianColourLUT* ZENTVQCustomTCGSettingLineRenderObject::getLineColourTable()
{
    return segmentColourTable.get();
}

ZENTColourLUT* ZENTVQCustomTCGSettingLineRenderObject::getColourLUT()
{
    return segmentColourTable.get();
}

ZENTPointRenderObjectProximityNode* ZENTVQCustomTCGSettingLineRenderObject::createEndPoint()
{
    auto point = std::make_unique<ZENTVQCustomTCGSettingPointRenderObject>();
    // Segment 0 numbers its points 0 and 1, segment 1 numbers them 1 and 2: neighbours each have
    // their own object for the curve point they share. The counter wraps at 2, ready for another
    // pair.
    point->setPointIndex(m_segmentIndex + m_endPointCounter);
    point->setObjectsMutex(getObjectsMutex());
    if (getNegotiator() != nullptr) {
        point->setNegotiator(getNegotiator());
    }
    m_endPointCounter = (m_endPointCounter + 1) % 2;
    return point.release();
}

std::uint32_t ZENTVQCustomTCGSettingLineRenderObject::getProximity(
    const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    if (!m_isEditable) {
        return neverNear;
    }
    auto* first = dynamic_cast<ZENTVQCustomTCGSettingPointRenderObject*>(getEndPoint(0));
    if (first != nullptr && first->getPointIndex() == 0) {
        // The segment that starts at point 0 is measured by its end points alone, not along its
        // line. It reports one less than the nearer point, so 7 becomes 6, while 0 stays 0 because
        // the unsigned subtraction would wrap to the farthest value.
        const std::uint32_t nearest
            = std::min(getChildNode(0)->getProximity(point, mapping), getChildNode(1)->getProximity(point, mapping));
        return nearest == 0 ? 0 : nearest - 1;
    }
    return ZENTLineRenderObjectProximityNode::getProximity(point, mapping);
}

void ZENTVQCustomTCGSettingLineRenderObject::findNearestChild(const ZENTPoint2& point, const ZENTRenderMapping& mapping,
    std::uint32_t& index, std::uint32_t& minimum, std::uint32_t& maximum)
{
    // All three outputs are filled even when nothing can be picked; index 0 then comes with the
    // farthest distances.
    if (!m_isEditable) {
        index = 0;
        minimum = neverNear;
        maximum = neverNear;
        return;
    }
    ZENTLineRenderObjectProximityNode::findNearestChild(point, mapping, index, minimum, maximum);
}

void ZENTVQCustomTCGSettingLineRenderObject::settingAccepted(const ZENTVQSetting& setting)
{
    if (setting.getSettingIndex() == activeStateSetting) {
        // Only the value 1 allows editing; any other accepted value turns it off again.
        m_isEditable = setting.getAsLong() == 1;
    }
}

void ZENTVQCustomTCGSettingLineRenderObject::setObjectsMutexWithPoints(ZENTMutex* mutex)
{
    setObjectsMutex(mutex);
    for (std::uint32_t i = 0; i < getChildCount(); ++i) {
        // The mutex setter is reached through the setting-map base, and children without that base
        // are skipped.
        if (auto* point = dynamic_cast<ZENTVQRenderPrimitiveValueSettingMap*>(getChild(i))) {
            point->setObjectsMutex(mutex);
        }
    }
}
