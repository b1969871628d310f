#pragma once

// The line: the measurement shape that measures a straight distance on a
// C-scan or T-scan image (kind code 0). Two ends joined by one edge, plus
// the name anchor: handles 0 and 1 are the ends, handle 2 the anchor. It
// reports the length and the signed extents along x and y in the image's
// length unit, measured on the displayed ends, so a rotated line is
// measured as shown. Everything else is the edge base's.

#include "ZENTVQEdgeDefectPrimitive.h"

class ZENTVQLineDefectPrimitive : public ZENTVQEdgeDefectPrimitive {
public:
    static constexpr std::uint32_t numberOfVertices = 2;
    static constexpr std::uint32_t numberOfHandles = 3;
    static constexpr std::uint32_t nameHandle = 2;

    ZENTVQLineDefectPrimitive() = default;
    ~ZENTVQLineDefectPrimitive() override;

    std::uint32_t getNumberOfEdges() override { return 1; }
    std::uint32_t getInfoAnchorIndex() override { return nameHandle; }
    double getGeometricArea() override { return 0.0; }
    std::uint32_t getNumberOfVertices() override { return numberOfVertices; }
    std::uint32_t getNumberOfHandles() override { return numberOfHandles; }
    // "Length: %4.*f%s." with (x decimals + y decimals) / 2 decimals.
    ZENTString getMeasurementText() override;
    // Part 0: note, length, both ends, extents; odd parts: the line with
    // both ends; other even parts: empty.
    ZENTString getInfoText(std::int32_t part) override;
    std::uint32_t getKind() override { return kindLine; }
    // Whether the cell is the line's cell in its column or in its row; on
    // the whole infinite line, so callers ask only within the bounding
    // rectangle. No cell when both ends share a cell.
    bool getIsInside(const ZENTPoint2& cell) override;

    // "dX: %4.*f, dY: %4.*f%s.": the signed extents from the first end to
    // the second.
    ZENTString getExtentText();
};
