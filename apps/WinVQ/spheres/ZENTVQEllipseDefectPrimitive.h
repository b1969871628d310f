#pragma once

// The ellipse: an axis-aligned ellipse laid over an indication on a C-scan
// or T-scan image (kind code 3). Handle 0 is the centre, handle 1 the
// radius corner, whose offset from the centre gives the two radii, handle 2
// the name handle. It reports the centre, width, height and area. The
// circle derives from it.
//
// The cell-based operations (inside test, distances, outline cells,
// perimeter) use the cell radii a and b, the magnitudes of the integer
// parts of the corner's offset r (whose integer part is its floor), with
// the integer cells of the handles; lengths and areas use r with its
// fractions unless snapped.
//
// The arrays are absent from construction until allocatePoints; operations
// that need them throw ZENTExceptionDefectPrimitiveInvalidPointIndex until
// then. Displayed and reference points are one array: it never rotates.
// Threads: as the base (used under the sphere's shape mutex).

#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQShapeHandles.h"

#include <vector>

class ZENTVQEllipseDefectPrimitive : public ZENTVQDefectPrimitive {
public:
    static constexpr std::uint32_t numberOfVertices = 2;
    static constexpr std::uint32_t numberOfHandles = 3;
    static constexpr std::uint32_t numberOfValues = 12;
    static constexpr std::uint32_t centreHandle = 0;
    static constexpr std::uint32_t cornerHandle = 1;
    static constexpr std::uint32_t nameHandle = 2;

    ZENTVQEllipseDefectPrimitive() = default;
    ~ZENTVQEllipseDefectPrimitive() override;

    // The renderer's one-pixel ellipse through the corner's screen offset.
    void drawOutline(ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip) override;
    ZENTPoint2M* getReferencePoints() override { return m_handles.getPoints(); }
    ZENTPoint2M* getPoints() override { return m_handles.getPoints(); }
    std::uint32_t getNumberOfEdges() override { return 1; }
    bool getIsRotating() override { return false; }
    // The centre.
    ZENTPoint2M& getRotationHandle() override;
    bool getIsHandleSelected(std::uint32_t handleIndex) override;
    ZENTPoint2M* getInfoAnchorPoint() override;
    std::uint32_t getInfoAnchorIndex() override { return nameHandle; }
    // Pi Rx Ry in squared length units.
    double getGeometricArea() override;

    // Three points (0, 0) with 8 fraction bits, three clear flags, twelve
    // setting indices 0.
    void allocatePoints() override;
    void freePoints() override;

    // A handle index above 2 throws
    // ZENTExceptionDefectPrimitiveInvalidPointIndex, a value index above 11
    // ZENTExceptionDefectPrimitiveInvalidValueIndex, a fraction outside 0 to
    // 255 ZENTExceptionPoint2MInvalidDecimalPart; none changes anything.
    void setHandlePoint(std::uint32_t handleIndex, const ZENTPoint2M& point) override;
    void setValue(std::uint32_t valueIndex, std::int32_t value) override;
    void setValueSettingIndex(std::uint32_t valueIndex, ZENTVQSettingIndex settingIndex) override;
    // All three handles move.
    void moveBy(const ZENTSize2M& offset) override;
    void setRotationHandle(const ZENTPoint2M&) override { }
    void rotateBy(std::int32_t) override { }
    void setIsRotating(bool) override { }
    std::uint32_t getNumberOfVertices() override { return numberOfVertices; }
    std::uint32_t getNumberOfHandles() override { return numberOfHandles; }
    ZENTVQSettingIndex getValueSettingIndex(std::uint32_t valueIndex) override;
    std::int32_t getValue(std::uint32_t valueIndex) override;
    std::uint32_t getNumberOfValues() override { return numberOfValues; }
    // Marks the shape changed only when a flag changes.
    void setIsHandleSelected(std::uint32_t valueIndex, bool selected) override;
    void setAreAllHandlesSelected(bool selected) override;

    // The corner or the name handle, the corner on a tie (value indices 4
    // and 6, or 8 and 10); the centre is never offered, the whole shape
    // moves with it.
    std::uint32_t findNearestHandle(
        const ZENTPoint2& cell, std::uint32_t* xValueIndex, std::uint32_t* yValueIndex) override;
    // The least of the squared distances to the three handles and to the
    // outline along the ray from the centre.
    std::uint32_t getSquaredDistance(const ZENTPoint2& cell) override;
    // "Area: %4.*fsq.%s.".
    ZENTString getMeasurementText() override;
    // Part 0: note, centre, width and height, area; odd parts: the centre
    // line; other even parts: empty.
    ZENTString getInfoText(std::int32_t part) override;
    std::uint32_t getKind() override { return kindEllipse; }
    // Whether the cell's middle lies inside the ellipse, its centre and
    // radii with their fractions unless snapped. Never while a radius is 0.
    bool getIsInside(const ZENTPoint2& cell) override;
    // From the centre less the radius offset's magnitude, fractions
    // included, to the centre plus it, with a cell to spare each side.
    ZENTRect2 getBoundingRect() override;
    ZENTPoint2 getCentre() override;
    std::int32_t getRotationAngle() override { return 0; }
    // Appends the traced outline; the vector is not emptied first.
    void getOutlineCells(std::vector<ZENTPoint2>& cells) override;
    // 4 (3(a + b) - sqrt((3a + b)(a + 3b))), truncated.
    std::int32_t getPerimeterInCells() override;

    // The corner less the centre, in fixed point.
    ZENTSize2M getRadiusOffset();
    // The radii in length units: the difference of the corner and the
    // centre with their fractions, or of their cells while snapped.
    double getXRadius();
    double getYRadius();
    // The same radius along x or y in 1/256 of a cell, made positive.
    std::int64_t getRadiusInSteps(bool alongX);

protected:
    // Handle h; a bad index, or the arrays absent, throws
    // ZENTExceptionDefectPrimitiveInvalidPointIndex.
    ZENTPoint2M& getHandle(std::uint32_t handleIndex) { return m_handles.getHandle(handleIndex); }
    // "<Centre>: <centre point text>\n".
    ZENTString getCentreLine();

private:
    ZENTVQShapeHandles m_handles { numberOfHandles, ZENTVQShapeHandles::ValueIndexError::valueIndex };
};
