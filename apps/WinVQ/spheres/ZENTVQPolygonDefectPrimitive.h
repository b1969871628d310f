#pragma once

// The polygon: the measurement shape that outlines an indication of any
// form on a C-scan or T-scan image (kind code 5). n vertices joined into a
// closed outline (V = E = H - 1), followed by the name anchor. It reports
// the enclosed area, or that the outline crosses itself, the perimeter and
// the centre in the image's length unit.
//
// Its count of handles is not fixed: a new polygon has two vertices at
// (0, 0) and the name anchor; values for handles beyond the last grow it
// (new handles at (0, 0)) while the sphere rebuilds it from the settings,
// and the sphere inserts vertices after the last one while the operator
// draws it, so the name anchor stays last. It never shrinks.

#include "ZENTVQEdgeDefectPrimitive.h"

class ZENTVQPolygonDefectPrimitive : public ZENTVQEdgeDefectPrimitive {
public:
    static constexpr std::uint32_t initialHandles = 3;
    // The settings carry value indices 0 to 126 (handles 0 to 31); values
    // beyond them never grow a polygon.
    static constexpr std::uint32_t numberOfStorableValues = 127;

    ZENTVQPolygonDefectPrimitive() = default;
    ~ZENTVQPolygonDefectPrimitive() override;

    std::uint32_t getNumberOfEdges() override { return m_handleCount - 1; }
    // Always true for the last vertex, whose handle is therefore always drawn.
    bool getIsHandleSelected(std::uint32_t handleIndex) override;
    std::uint32_t getInfoAnchorIndex() override { return m_handleCount - 1; }
    // The shoelace area of the reference outline in squared length units, or
    // -1.0 when two of its edges cross.
    double getGeometricArea() override;
    // A value for a handle beyond the last grows the polygon to that handle
    // first; a value index of 127 or more that would grow it throws
    // ZENTExceptionDefectPrimitiveInvalidValueIndex, and a bad fraction
    // ZENTExceptionPoint2MInvalidDecimalPart, before anything changes.
    void setValue(std::uint32_t valueIndex, std::int32_t value) override;
    std::uint32_t getNumberOfVertices() override { return m_handleCount - 1; }
    std::uint32_t getNumberOfHandles() override { return m_handleCount; }
    // "Self-intersecting." for a crossing outline measured geometrically,
    // otherwise "Area: %4.*fsq.%s.".
    ZENTString getMeasurementText() override;
    // Part 0: note, centre, area, perimeter; odd parts: the centre line;
    // other even parts: empty.
    ZENTString getInfoText(std::int32_t part) override;
    std::uint32_t getKind() override { return kindPolygon; }
    void insertHandle(const ZENTPoint2M& point, std::uint32_t xValueIndex, std::uint32_t yValueIndex,
        std::uint32_t* newXValueIndex, std::uint32_t* newYValueIndex) override;

    // Whether a click on this handle continues the outline: the last vertex.
    bool getIsLastVertex(std::uint32_t handleIndex) const { return handleIndex + 2 == m_handleCount; }
    // The reference outline's length in length units; the fractions count
    // unless snapped, as in the area and the labels.
    double getPerimeter();
    // Whether two edges of the reference outline cross strictly inside both.
    bool getIsSelfIntersecting();

private:
    std::uint32_t m_handleCount = initialHandles;
};
