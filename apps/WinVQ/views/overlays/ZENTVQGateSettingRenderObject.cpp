/*
 * Draws and picks a gate's bar between a start and an end handle, and leaves placing and most
 * proposing to those handles. The bar supplies what they share: gate index, drag control, objects'
 * mutex and negotiator are passed on in createEndPoint, and later changes of the control and the
 * mutex go through setters that also reach existing handles. The shading comes from one set of
 * tables for all bars, made with the first bar and looked up by gate index.
 */
#include "ZENTVQGateSettingRenderObject.h"

#include "ZENTGaussianColourLUT.h"
#include "ZENTSmartPointer.h"
#include "ZENTVQGateDragControl.h"
#include "ZENTVQGateSettingPointRenderObject.h"
#include "ZENTVQGatesSettings.h"

#include <memory>

namespace {

// The shading of the bars: one table per gate around its colour.
struct GateColourTables {
    std::array<std::unique_ptr<ZENTGaussianColourLUT>, ZENTVQGateSettingRenderObject::numberOfGates> tables;
};

// Filled with the first bar and never released before the program ends.
ZENTSmartPointer<GateColourTables> gateColourTables;

void makeGateColourTables()
{
    if (gateColourTables.get() != nullptr) {
        return;
    }
    // Filled completely before it is published: if making one gate's table throws, the shared
    // pointer stays null and the next bar starts afresh.
    auto made = std::make_unique<GateColourTables>();
    for (std::int32_t gate = 0; gate < ZENTVQGateSettingRenderObject::numberOfGates; ++gate) {
        made->tables[std::size_t(gate)].reset(ZENTVQRenderPrimitiveValueSettingMap::createLineColourTable(
            ZENTVQGateSettingRenderObject::gateColours[std::size_t(gate)]));
    }
    gateColourTables.smartPointerSet(made.release());
    gateColourTables.smartPointerAddReference();
}

} // namespace

ZENTVQGateSettingRenderObject::ZENTVQGateSettingRenderObject()
    : m_dragControl(std::make_shared<ZENTVQGateDragControl>())
{
    makeGateColourTables();
    setIsYFlipped(true);
}

ZENTVQGateSettingRenderObject::~ZENTVQGateSettingRenderObject() = default;

// Null before the first bar is made or for a gate outside 0 to numberOfGates - 1.
ZENTGaussianColourLUT* ZENTVQGateSettingRenderObject::getGateColourTable(std::int32_t gate)
{
    if (gateColourTables.get() == nullptr || gate < 0 || gate >= numberOfGates) {
        return nullptr;
    }
    return gateColourTables->tables[std::size_t(gate)].get();
}

ZENTColourLUT* ZENTVQGateSettingRenderObject::getColourLUT()
{
    return getGateColourTable(m_gateIndex);
}

ZENTVQGateSettingPointRenderObject& ZENTVQGateSettingRenderObject::getHandle(std::uint32_t index) const
{
    auto* handle = dynamic_cast<ZENTVQGateSettingPointRenderObject*>(getChild(index));
    if (handle == nullptr) {
        // Thrown as a pointer, so whoever catches it must delete it, as getIsNegativePolarity
        // does.
        throw new ZENTExceptionRenderObjectInvalidChildIndex;
    }
    return *handle;
}

void ZENTVQGateSettingRenderObject::render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    if (getChildCount() < 2) {
        return;
    }
    // The end must lie strictly to the right of the start: with the start at 500, an end at 500 or
    // 300 draws nothing. This can happen because the two handles are placed from separate
    // settings.
    if (getEndPoint(1)->getPosition().getX() > getEndPoint(0)->getPosition().getX()) {
        ZENTLineRenderObjectProximityNode::render(renderer, mapping);
    }
}

ZENTPointRenderObjectProximityNode* ZENTVQGateSettingRenderObject::createEndPoint()
{
    auto handle = std::make_unique<ZENTVQGateSettingPointRenderObject>();
    // The first handle made is the start, the next one the end. This relies on the first being
    // added as a child before the second is requested.
    handle->setIsStart(getChildCount() == 0);
    handle->setGateIndex(m_gateIndex);
    handle->setDragControl(m_dragControl);
    handle->setObjectsMutex(getObjectsMutex());
    if (getNegotiator() != nullptr) {
        handle->setNegotiator(getNegotiator());
    }
    // The caller takes ownership; until here the unique_ptr frees the handle if a step above
    // throws.
    return handle.release();
}

bool ZENTVQGateSettingRenderObject::pick(const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    const bool picked = ZENTLineRenderObjectProximityNode::pick(point, mapping);
    // Proposed whether or not the pick succeeded, and after it, so the result returned is the line
    // node's own.
    proposeValue(activeIndexSetting, 1, ZENTValue(std::uint32_t(m_gateIndex)));
    return picked;
}

// Nothing to do here: the handles follow the gate's settings themselves, and the polarity is read
// when asked for.
void ZENTVQGateSettingRenderObject::settingAccepted(const ZENTVQSetting&) { }

bool ZENTVQGateSettingRenderObject::getIsNegativePolarity()
{
    if (getNegotiator() == nullptr) {
        return false;
    }
    try {
        const std::int32_t index
            = ZENTVQGatesSettings::gateSettingIndex(m_gateIndex, ZENTVQGatesSettings::GateSetting::polarity);
        return readSetting(index, 1).getAsLong() == negativePolarity;
    } catch (ZENTException* e) {
        // Drawn as a positive gate while its polarity cannot be read.
        delete e;
        return false;
    }
}

void ZENTVQGateSettingRenderObject::setDragControl(std::shared_ptr<ZENTVQGateDragControl> control)
{
    if (!control) {
        return;
    }
    // Copied, not moved, because the loop still hands it out. Both handles need the same control,
    // or the end handle would not see the flag the start handle holds.
    m_dragControl = control;
    for (std::uint32_t i = 0; i < getChildCount(); ++i) {
        if (auto* handle = dynamic_cast<ZENTVQGateSettingPointRenderObject*>(getChild(i))) {
            handle->setDragControl(control);
        }
    }
}

// Covers only the handles present now; those made later take the mutex in createEndPoint.
void ZENTVQGateSettingRenderObject::setObjectsMutexWithHandles(ZENTMutex* mutex)
{
    setObjectsMutex(mutex);
    for (std::uint32_t i = 0; i < getChildCount(); ++i) {
        if (auto* handle = dynamic_cast<ZENTVQGateSettingPointRenderObject*>(getChild(i))) {
            handle->setObjectsMutex(mutex);
        }
    }
}
