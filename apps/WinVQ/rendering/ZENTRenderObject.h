#pragma once

// A node of 2-D primitives in the fixed logical space of the views'
// overlays (4096 x 4096 units, positions 0 to 4095 on each axis). It draws
// itself and then its children through a 2-D renderer, mapping logical
// points to pixels with a ZENTRenderMapping.
//
// Ownership: the object owns its children (added with addChild) and deletes
// them through their virtual destructors when it is destroyed or when
// removeAllChildren is called.
//
// The offset is read only by point objects, which add it to their point
// wherever it is drawn or hit-tested; setOffsetRecursively is how an overlay
// moves all its points together.
//
// Threads: not locked; the owner of the tree (a view) guards it with its
// own mutex, under which it both draws the tree and hit-tests it.

#include "ZENTException.h"
#include "ZENTPoint2.h"
#include "ZENTRenderMapping.h"
#include "ZENTSequence.h"
#include "ZENTSize2.h"

#include <cstdint>

class ZENTColourLUT;
class ZENTRenderer;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionRenderObjectInvalidChildIndex, ZENTException, "ZENTExceptionRenderObjectInvalidChildIndex")

class ZENTRenderObject {
public:
    // The size of the logical space on each axis.
    static constexpr std::int32_t coordinateSpaceExtent = 4096;

    ZENTRenderObject();
    virtual ~ZENTRenderObject();
    ZENTRenderObject(const ZENTRenderObject&) = delete;
    ZENTRenderObject& operator=(const ZENTRenderObject&) = delete;

    // draw, then renderChildren when there are children.
    virtual void render(ZENTRenderer* renderer, const ZENTRenderMapping& mapping);
    // render of each child from index 0 up.
    virtual void renderChildren(ZENTRenderer* renderer, const ZENTRenderMapping& mapping);
    // Draws the object alone; nothing here.
    virtual void draw(ZENTRenderer* renderer, const ZENTRenderMapping& mapping);
    virtual std::uint32_t getChildCount() const { return m_childCount; }
    // The table that shades the lines the object draws; null draws plain
    // one-pixel lines. Not owned by the caller.
    virtual ZENTColourLUT* getColourLUT() { return nullptr; }

    // Takes ownership of child and appends it.
    void addChild(ZENTRenderObject* child);
    // Throws ZENTExceptionRenderObjectInvalidChildIndex unless index is
    // below the child count.
    ZENTRenderObject* getChild(std::uint32_t index) const;
    // Deletes every child; the count becomes 0.
    void removeAllChildren();

    // 0xAARRGGBB; opaque green at construction.
    std::uint32_t getColour() const { return m_colour; }
    void setColour(std::uint32_t colour) { m_colour = colour; }
    bool getIsYFlipped() const { return m_isYFlipped; }
    void setIsYFlipped(bool flipped) { m_isYFlipped = flipped; }
    // The flag of the object and of its direct children (one level).
    void setIsYFlippedWithChildren(bool flipped);

    // In logical units.
    ZENTSize2 getOffset() const { return m_offset; }
    void setOffset(const ZENTSize2& offset) { m_offset = offset; }
    // The offset of the object and of every descendant.
    void setOffsetRecursively(const ZENTSize2& offset);

    static ZENTSize2 getCoordinateSpaceSize() { return ZENTSize2(coordinateSpaceExtent, coordinateSpaceExtent); }

    // The mapping's arithmetic is signed 32-bit, multiplication before a
    // division that truncates toward zero; a division by a zero extent
    // gives 0 (a mapping nobody has set yet maps everything onto its
    // destination corner instead of failing).

    // The pixel of a logical point, per axis: destination corner +
    // destination size x (p - source corner) / source size.
    static ZENTPoint2 mapPoint(const ZENTPoint2& point, const ZENTRenderMapping& mapping);
    // The point mirrored vertically in the flip area; mirroring twice gives
    // the point back.
    static ZENTPoint2 flipPointVertically(const ZENTPoint2& point, const ZENTRenderMapping& mapping);
    // A pixel extent in logical units: extent x 4096 / destination size.
    static ZENTSize2 mapSizeToCoordinateSpace(const ZENTSize2& size, const ZENTRenderMapping& mapping);
    // As mapPoint, with divisor in place of the source size.
    static ZENTPoint2 mapPointScaledBy(
        const ZENTPoint2& point, const ZENTRenderMapping& mapping, const ZENTSize2& divisor);

protected:
    // The pointer as this object compares it with its mapped geometry: the
    // hit-test point arrives mirrored, so an object that is drawn unmirrored
    // mirrors it back.
    ZENTPoint2 getPointerInObjectSpace(const ZENTPoint2& pointer, const ZENTRenderMapping& mapping) const;
    // Where the handle of a logical position is drawn: mapped, and mirrored
    // when the object is.
    ZENTPoint2 mapHandle(const ZENTPoint2& position, const ZENTRenderMapping& mapping) const;
    // The handle circle around a position, in the object's colour.
    void drawHandle(ZENTRenderer* renderer, const ZENTPoint2& position, const ZENTRenderMapping& mapping) const;

private:
    ZENTSequence<ZENTRenderObject*> m_children; // owned; one empty slot at first, doubled when full
    std::uint32_t m_childCount = 0;
    std::uint32_t m_colour = 0xFF00FF00u;
    bool m_isYFlipped = false;
    ZENTSize2 m_offset;
};

// 32-bit value * numerator / denominator as the mappings compute it.
std::int32_t zentScaleBy(std::int32_t value, std::int32_t numerator, std::int32_t denominator);
