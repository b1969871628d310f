#pragma once

// The abstract base of the measurement shapes made of vertices joined by
// straight edges: the line, the rectangle and the polygon. Edge i joins
// vertex i and vertex (i + 1) mod V; the handles are the V vertices
// followed by the name anchor.
//
// The handles are kept twice: the displayed points P, which the views draw
// and which may be rotated, and the reference points R, the same shape
// unrotated, from which the settings' values are read. A rotation sets each
// displayed vertex to c + (R[i] - c) turned by the accumulated angle (c the
// fixed-point mean of the reference vertices), always from R and the total
// angle, so that a rotation and its inverse give R back exactly. While the
// angle is 0 every move changes P and R alike. The name anchor never turns.
//
// Hit testing, the inside test, the outline cells, the perimeter in cells
// and the integer centre use the integer cells of the displayed points;
// distances are computed wide and saturate at 0xFFFFFFFF.
//
// The arrays are absent from construction until allocatePoints; operations
// that need them throw ZENTExceptionDefectPrimitiveInvalidPointIndex until
// then. Threads: as the base (used under the sphere's shape mutex).

#include "ZENTVQDefectPrimitive.h"

#include <memory>
#include <vector>

ZENT_DECLARE_EXCEPTION(ZENTExceptionDefectPrimitiveNotDuringRotationOperation, ZENTException,
    "ZENTExceptionDefectPrimitiveNotDuringRotationOperation")

class ZENTVQEdgeDefectPrimitive : public ZENTVQDefectPrimitive {
public:
    // Angles count 1/8192 of a turn.
    static constexpr std::int32_t fullTurn = 8192;

    ZENTVQEdgeDefectPrimitive();
    ~ZENTVQEdgeDefectPrimitive() override;

    // One soft line per edge, thickness 2, in the selected colour while
    // every vertex is selected.
    void drawOutline(ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip) override;
    ZENTPoint2M* getReferencePoints() override
    {
        return m_referencePoints.empty() ? nullptr : m_referencePoints.data();
    }
    ZENTPoint2M* getPoints() override { return m_points.empty() ? nullptr : m_points.data(); }
    bool getIsRotating() override { return m_isRotating; }
    // Throws ZENTExceptionDefectPrimitiveNotDuringRotationOperation while
    // no rotation is going on.
    ZENTPoint2M& getRotationHandle() override;
    bool getIsHandleSelected(std::uint32_t handleIndex) override;
    ZENTPoint2M* getInfoAnchorPoint() override;

    // H points (0, 0) twice, H clear flags and 4H setting indices 0, for the
    // current H.
    void allocatePoints() override;
    void freePoints() override;

    // A handle index outside 0 to H - 1 throws
    // ZENTExceptionDefectPrimitiveInvalidPointIndex before anything changes.
    // A vertex of a rotated shape is placed where the point is shown, about
    // a centre frozen for the drag; the name anchor of a rotated shape moves
    // on the screen only.
    void setHandlePoint(std::uint32_t handleIndex, const ZENTPoint2M& point) override;
    // Value indices outside 0 to 4H - 1 throw
    // ZENTExceptionDefectPrimitiveInvalidValueIndex and change nothing; a
    // fraction outside 0 to 255 throws ZENTExceptionPoint2MInvalidDecimalPart
    // and changes nothing. setValue writes the displayed point and, while
    // the shape is unrotated, the reference point; getValue reads the
    // reference point.
    void setValue(std::uint32_t valueIndex, std::int32_t value) override;
    void setValueSettingIndex(std::uint32_t valueIndex, ZENTVQSettingIndex settingIndex) override;
    ZENTVQSettingIndex getValueSettingIndex(std::uint32_t valueIndex) override;
    std::int32_t getValue(std::uint32_t valueIndex) override;
    std::uint32_t getNumberOfValues() override { return 4 * getNumberOfHandles(); }
    // Moves every handle on the screen by the offset; the reference shape
    // follows the displayed one without drifting.
    void moveBy(const ZENTSize2M& offset) override;
    void setRotationHandle(const ZENTPoint2M& point) override { m_rotationHandle = point; }
    // Adds to the angle (kept in 0 to 8191) and turns the displayed
    // vertices about the reference centre; sets the rotating flag.
    void rotateBy(std::int32_t angle) override;
    void setIsRotating(bool rotating) override { m_isRotating = rotating; }
    // The flag of handle valueIndex / 4; a value index outside 0 to 4H - 1
    // throws ZENTExceptionDefectPrimitiveInvalidValueIndex.
    void setIsHandleSelected(std::uint32_t valueIndex, bool selected) override;
    void setAreAllHandlesSelected(bool selected) override;

    // The handle whose cell is nearest; equal distances keep the lower
    // index. The out indices are 4h and 4h + 2.
    std::uint32_t findNearestHandle(
        const ZENTPoint2& cell, std::uint32_t* xValueIndex, std::uint32_t* yValueIndex) override;
    // The squared distance to the nearest edge, or to the name anchor when
    // that is nearer.
    std::uint32_t getSquaredDistance(const ZENTPoint2& cell) override;
    // Whether the cell's centre is inside the closed outline of the
    // displayed vertices, with their fractions unless snapped (even-odd
    // rule; a centre on an edge counts as inside). Never for a single edge.
    bool getIsInside(const ZENTPoint2& cell) override;
    // The integer mean of the displayed vertices' cells.
    ZENTPoint2 getCentre() override;
    std::int32_t getRotationAngle() override { return m_rotationAngle; }
    // Empties the vector and appends each edge's cells, without the end
    // with the larger x (a vertical edge: its second end).
    void getOutlineCells(std::vector<ZENTPoint2>& cells) override;
    // The edges' lengths between the vertices' cells, truncated.
    std::int32_t getPerimeterInCells() override;

    // Inserts a handle at the position directly after handle xValueIndex /
    // 4, selected; both out indices must be given and receive the new
    // handle's 4n and 4n + 2. Only a shape whose handle count can grow (the
    // polygon) adds it to its count.
    virtual void insertHandle(const ZENTPoint2M& point, std::uint32_t xValueIndex, std::uint32_t yValueIndex,
        std::uint32_t* newXValueIndex, std::uint32_t* newYValueIndex);

    // The fixed-point mean of the reference vertices.
    ZENTPoint2M getReferenceCentre();

protected:
    // Re-creates the arrays for newCount handles, keeping the present ones;
    // new handles are (0, 0), clear, with setting indices 0. A count below
    // the present one keeps the arrays as they are.
    void resizeHandles(std::uint32_t newCount);
    // Throws ZENTExceptionDefectPrimitiveInvalidPointIndex while the arrays
    // are absent or hold fewer than H handles.
    void requireArrays();
    // The checks of the value operations; return handle valueIndex / 4.
    std::uint32_t requireValueIndex(std::uint32_t valueIndex);
    void requireHandleIndex(std::uint32_t handleIndex);
    // c + (reference - c) turned by the shape's angle.
    ZENTPoint2M rotatedAbout(const ZENTPoint2M& centre, const ZENTPoint2M& reference) const;
    // The reference point that, turned about c by the shape's angle, is
    // shown at the point.
    ZENTPoint2M unrotatedAbout(const ZENTPoint2M& centre, const ZENTPoint2M& point) const;

private:
    // New arrays of count handles: the present ones in order, with the
    // point (selected) at index `inserted` when that is below count, and
    // fresh handles behind them.
    void replaceHandles(std::uint32_t count, std::uint32_t inserted, const ZENTPoint2M& point);

    ZENTPoint2M m_dragKeyPoint { fractionBits };
    ZENTPoint2M m_dragCentre { fractionBits };
    std::vector<ZENTPoint2M> m_points; // empty while the arrays are absent
    std::vector<ZENTPoint2M> m_referencePoints;
    std::unique_ptr<bool[]> m_handleSelected;
    std::int32_t m_rotationAngle = 0;
    ZENTPoint2M m_rotationHandle { fractionBits };
    bool m_isRotating = false;
    std::unique_ptr<ZENTVQSettingIndex[]> m_valueSettingIndices;
};
