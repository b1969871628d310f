/*
 * Keeps the gate bars of a view consistent as a group. Bars come in through addGate, which gives
 * them the shared drag control and the current mutex; setObjectsMutex later replaces that mutex on
 * the bars already present. Before a drawing, setGateOffsets matches bars to triggered gates by
 * gate index, not by child position, and renderChildren then settles each bar's mirroring just
 * before rendering it.
 */
#include "ZENTVQGatesRenderObject.h"

#include "ZENTIntegerArithmetic.h"
#include "ZENTVQGateDragControl.h"
#include "ZENTVQGateSettingPointRenderObject.h"
#include "ZENTVQGateSettingRenderObject.h"

namespace {

// A position in samples as a logical offset along the view.
std::int32_t offsetOf(std::int32_t position, std::int32_t origin, std::int32_t scale)
{
    using namespace ZENTIntegerArithmetic;
    // Multiplying before dividing keeps the fraction: position 300, origin 100 and scale 800 give
    // 4096 x 200 / 800 = 1024, where 200 / 800 first would be 0 in integers.
    return divide(multiply(ZENTRenderObject::coordinateSpaceExtent, subtract(position, origin)), scale);
}

} // namespace

ZENTVQGatesRenderObject::ZENTVQGatesRenderObject()
    : m_dragControl(std::make_shared<ZENTVQGateDragControl>())
{
    setIsYFlipped(true);
}

ZENTVQGatesRenderObject::~ZENTVQGatesRenderObject() = default;

ZENTVQGateSettingRenderObject& ZENTVQGatesRenderObject::getGate(std::uint32_t index) const
{
    auto* bar = dynamic_cast<ZENTVQGateSettingRenderObject*>(getChild(index));
    if (bar == nullptr) {
        // A null child and a child of another type both end here. The exception is thrown as a
        // pointer, so a handler must catch a pointer.
        throw new ZENTExceptionRenderObjectInvalidChildIndex;
    }
    return *bar;
}

void ZENTVQGatesRenderObject::addGate(ZENTVQGateSettingRenderObject* bar)
{
    bar->setDragControl(m_dragControl);
    bar->setObjectsMutexWithHandles(m_objectsMutex);
    addChild(bar);
}

void ZENTVQGatesRenderObject::setObjectsMutex(ZENTMutex* mutex)
{
    m_objectsMutex = mutex;
    for (std::uint32_t i = 0; i < getChildCount(); ++i) {
        getGate(i).setObjectsMutexWithHandles(mutex);
    }
}

void ZENTVQGatesRenderObject::renderChildren(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    for (std::uint32_t i = 0; i < getChildCount(); ++i) {
        ZENTVQGateSettingRenderObject& bar = getGate(i);
        // A bar's only descendants are its handles.
        bar.setIsYFlippedWithChildren(!bar.getIsNegativePolarity());
        bar.render(renderer, mapping);
    }
}

void ZENTVQGatesRenderObject::setGateOffsets(const std::int32_t* indices, const std::int32_t* starts,
    const std::int32_t* ends, std::uint32_t count, std::int32_t scale, std::int32_t origin)
{
    if (scale == 0) {
        return;
    }
    for (std::uint32_t i = 0; i < getChildCount(); ++i) {
        ZENTVQGateSettingRenderObject& bar = getGate(i);
        std::uint32_t j = 0;
        while (j < count && indices[j] != bar.getGateIndex()) {
            ++j;
        }
        // The bar keeps the offset of an earlier call; it is not reset to zero.
        if (j == count) {
            continue;
        }
        const ZENTSize2 startOffset(offsetOf(starts[j], origin, scale), 0);
        bar.setOffset(startOffset);
        if (bar.getChildCount() > 0) {
            bar.getHandle(0).setOffset(startOffset);
        }
        if (bar.getChildCount() > 1) {
            // An end of 0 gives the end handle the start's offset, so the bar moves without
            // changing length.
            bar.getHandle(1).setOffset(ends[j] == 0 ? startOffset : ZENTSize2(offsetOf(ends[j], origin, scale), 0));
        }
    }
}
