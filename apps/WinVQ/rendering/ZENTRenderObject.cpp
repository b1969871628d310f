/*
 * Draws a node and then its children, and converts between logical units, view pixels and the
 * pointer's mirrored pixels. render hands the same mapping down the tree, so a parent's place does
 * not shift its children. mapHandle and getPointerInObjectSpace share flipPointVertically, so a
 * handle is found where it is drawn. m_children may have more slots than children, which is why
 * the loops stop at m_childCount.
 */
#include "ZENTRenderObject.h"

#include "ZENTIntegerArithmetic.h"
#include "ZENTRenderer.h"

namespace {

// The radius of the circle that marks a highlighted handle, in pixels.
constexpr std::int32_t handleRadius = 5;

} // namespace

std::int32_t zentScaleBy(std::int32_t value, std::int32_t numerator, std::int32_t denominator)
{
    if (denominator == 0) {
        return 0;
    }
    // Multiplying first keeps the fraction: 1000 * 800 / 4096 gives 195, while 1000 / 4096 would
    // already be 0. The product has to fit in 32 bits.
    return ZENTIntegerArithmetic::divide(ZENTIntegerArithmetic::multiply(value, numerator), denominator);
}

ZENTRenderObject::ZENTRenderObject() = default;

ZENTRenderObject::~ZENTRenderObject()
{
    removeAllChildren();
}

void ZENTRenderObject::render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    draw(renderer, mapping);
    // This asks the virtual count, but renderChildren loops over m_childCount: an override
    // returning 0 stops the children from being drawn, while another number does not change how
    // many are.
    if (getChildCount() != 0) {
        renderChildren(renderer, mapping);
    }
}

void ZENTRenderObject::renderChildren(ZENTRenderer* renderer, const ZENTRenderMapping& mapping)
{
    for (std::uint32_t i = 0; i < m_childCount; ++i) {
        m_children[i]->render(renderer, mapping);
    }
}

void ZENTRenderObject::draw(ZENTRenderer*, const ZENTRenderMapping&) { }

void ZENTRenderObject::addChild(ZENTRenderObject* child)
{
    if (m_childCount == m_children.getSize()) {
        m_children.setSize(ZENTSequence<ZENTRenderObject*>::doubleSize);
    }
    // The child must be non-null and belong to no other node, since render calls it unchecked and
    // removeAllChildren deletes it.
    m_children[m_childCount] = child;
    ++m_childCount;
}

ZENTRenderObject* ZENTRenderObject::getChild(std::uint32_t index) const
{
    if (index >= m_childCount) {
        // Thrown as a pointer, so a handler must catch a pointer and delete it.
        throw new ZENTExceptionRenderObjectInvalidChildIndex;
    }
    return m_children.getAt(index);
}

void ZENTRenderObject::removeAllChildren()
{
    for (std::uint32_t i = 0; i < m_childCount; ++i) {
        delete m_children[i];
        m_children[i] = nullptr;
    }
    m_childCount = 0;
}

void ZENTRenderObject::setIsYFlippedWithChildren(bool flipped)
{
    m_isYFlipped = flipped;
    for (std::uint32_t i = 0; i < m_childCount; ++i) {
        m_children[i]->setIsYFlipped(flipped);
    }
}

void ZENTRenderObject::setOffsetRecursively(const ZENTSize2& offset)
{
    m_offset = offset;
    for (std::uint32_t i = 0; i < m_childCount; ++i) {
        m_children[i]->setOffsetRecursively(offset);
    }
}

ZENTPoint2 ZENTRenderObject::mapPoint(const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    return mapPointScaledBy(point, mapping, mapping.source.getSize());
}

ZENTPoint2 ZENTRenderObject::mapPointScaledBy(
    const ZENTPoint2& point, const ZENTRenderMapping& mapping, const ZENTSize2& divisor)
{
    using namespace ZENTIntegerArithmetic;
    ZENTPoint2 result;
    for (int axis = 0; axis < 2; ++axis) {
        const std::int32_t fromSource
            = subtract(point.getComponent(axis), mapping.source.getPoint().getComponent(axis));
        // With source corner 0, divisor 4096, destination corner 10 and size 800, a coordinate of
        // 1024 scales to 200 and lands on pixel 210.
        const std::int32_t scaled
            = zentScaleBy(fromSource, mapping.destination.getSize().getComponent(axis), divisor.getComponent(axis));
        result.setComponent(axis, add(mapping.destination.getPoint().getComponent(axis), scaled));
    }
    return result;
}

ZENTPoint2 ZENTRenderObject::flipPointVertically(const ZENTPoint2& point, const ZENTRenderMapping& mapping)
{
    using namespace ZENTIntegerArithmetic;
    const std::int32_t top = mapping.flipArea.getPoint().getY();
    // The last row inside the area, hence the 1 taken off: with top 20 and height 100 it is 119,
    // so y = 20 becomes 119 and 119 becomes 20.
    const std::int32_t bottom = subtract(add(top, mapping.flipArea.getSize().getdY()), 1);
    return ZENTPoint2(point.getX(), subtract(bottom, subtract(point.getY(), top)));
}

ZENTSize2 ZENTRenderObject::mapSizeToCoordinateSpace(const ZENTSize2& size, const ZENTRenderMapping& mapping)
{
    // On a destination 800 pixels wide, 5 pixels give 5 * 4096 / 800 = 25 units, the fraction
    // dropped.
    return ZENTSize2(zentScaleBy(size.getdX(), coordinateSpaceExtent, mapping.destination.getSize().getdX()),
        zentScaleBy(size.getdY(), coordinateSpaceExtent, mapping.destination.getSize().getdY()));
}

ZENTPoint2 ZENTRenderObject::getPointerInObjectSpace(const ZENTPoint2& pointer, const ZENTRenderMapping& mapping) const
{
    return m_isYFlipped ? pointer : flipPointVertically(pointer, mapping);
}

ZENTPoint2 ZENTRenderObject::mapHandle(const ZENTPoint2& position, const ZENTRenderMapping& mapping) const
{
    const ZENTPoint2 mapped = mapPoint(position, mapping);
    return m_isYFlipped ? flipPointVertically(mapped, mapping) : mapped;
}

void ZENTRenderObject::drawHandle(
    ZENTRenderer* renderer, const ZENTPoint2& position, const ZENTRenderMapping& mapping) const
{
    // Only the position is mapped; the radius stays in pixels, so the circle keeps its size when
    // the view is scaled.
    renderer->drawEllipse(mapHandle(position, mapping), ZENTSize2(handleRadius, handleRadius), m_colour, nullptr);
}
