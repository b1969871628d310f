#pragma once

// The point shape: marks one cell of a C-scan or T-scan image and carries a
// note (the evaluation tool "FreeText", kind code 4). One vertex, drawn as
// a small X, and one extra handle, the name handle, at which the name box
// is drawn; the operator drags either. No area, no length, no rotation.
//
// The arrays are absent from construction until allocatePoints; operations
// that need them throw ZENTExceptionDefectPrimitiveInvalidPointIndex until
// then. Displayed and reference points are the same array. Threads: as the
// base (used under the sphere's shape mutex).

#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQShapeHandles.h"

class ZENTVQPointDefectPrimitive : public ZENTVQDefectPrimitive {
public:
    static constexpr std::uint32_t numberOfVertices = 1;
    static constexpr std::uint32_t numberOfHandles = 2;
    static constexpr std::uint32_t numberOfValues = 8;
    static constexpr std::uint32_t nameHandle = 1;

    ZENTVQPointDefectPrimitive() = default;
    ~ZENTVQPointDefectPrimitive() override;

    // An X of two soft lines through the vertex, selected colour while the
    // vertex is selected.
    void drawOutline(ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip) override;
    ZENTPoint2M* getReferencePoints() override { return m_handles.getPoints(); }
    ZENTPoint2M* getPoints() override { return m_handles.getPoints(); }
    std::uint32_t getNumberOfEdges() override { return 0; }
    bool getIsRotating() override { return m_isRotating; }
    // The vertex.
    ZENTPoint2M& getRotationHandle() override;
    bool getIsHandleSelected(std::uint32_t handleIndex) override;
    ZENTPoint2M* getInfoAnchorPoint() override;
    std::uint32_t getInfoAnchorIndex() override { return nameHandle; }
    double getGeometricArea() override { return 0.0; }

    // Two points (0, 0) with 8 fraction bits, two clear flags, eight
    // setting indices 0.
    void allocatePoints() override;
    void freePoints() override;

    // A handle index above 1 or a value index above 7 throws
    // ZENTExceptionDefectPrimitiveInvalidPointIndex and changes nothing; so
    // does a fraction outside 0 to 255 (ZENTExceptionPoint2MInvalidDecimalPart).
    void setHandlePoint(std::uint32_t handleIndex, const ZENTPoint2M& point) override;
    void setValue(std::uint32_t valueIndex, std::int32_t value) override;
    void setValueSettingIndex(std::uint32_t valueIndex, ZENTVQSettingIndex settingIndex) override;
    // Both handles move.
    void moveBy(const ZENTSize2M& offset) override;
    void setRotationHandle(const ZENTPoint2M&) override { }
    void rotateBy(std::int32_t) override { }
    void setIsRotating(bool rotating) override { m_isRotating = rotating; }
    std::uint32_t getNumberOfVertices() override { return numberOfVertices; }
    std::uint32_t getNumberOfHandles() override { return numberOfHandles; }
    ZENTVQSettingIndex getValueSettingIndex(std::uint32_t valueIndex) override;
    std::int32_t getValue(std::uint32_t valueIndex) override;
    std::uint32_t getNumberOfValues() override { return numberOfValues; }
    // Marks the shape changed only when a flag changes.
    void setIsHandleSelected(std::uint32_t valueIndex, bool selected) override;
    void setAreAllHandlesSelected(bool selected) override;

    // The nearer handle by cell; a tie goes to the vertex (value indices 0
    // and 2; the name handle gives 4 and 6).
    std::uint32_t findNearestHandle(
        const ZENTPoint2& cell, std::uint32_t* xValueIndex, std::uint32_t* yValueIndex) override;
    std::uint32_t getSquaredDistance(const ZENTPoint2& cell) override;
    ZENTString getMeasurementText() override { return ZENTString(); }
    // Part 0: the note line and the point line; odd: the point line; other
    // even parts: empty.
    ZENTString getInfoText(std::int32_t part) override;
    std::uint32_t getKind() override { return kindPoint; }
    // The vertex's cell only.
    bool getIsInside(const ZENTPoint2& cell) override;
    ZENTPoint2 getCentre() override;
    std::int32_t getRotationAngle() override { return 0; }
    void getOutlineCells(std::vector<ZENTPoint2>& cells) override;
    std::int32_t getPerimeterInCells() override { return 1; }

private:
    ZENTVQShapeHandles m_handles { numberOfHandles, ZENTVQShapeHandles::ValueIndexError::pointIndex };
    bool m_isRotating = false;
};
