#pragma once

// The rectangle: the measurement shape that boxes an indication on a C-scan
// or T-scan image (kind code 1), and the shape into which defect detection
// turns the minimum-area rectangle of a region. Four corners, which always
// form a rectangle in the shape's own unrotated frame, plus the name anchor
// (handle 4). In the reference points corner 0 is (xa, ya), 1 (xb, ya), 2
// (xb, yb) and 3 (xa, yb); shared coordinates include their fractions.
//
// Dragging a corner resizes the rectangle with the opposite corner fixed,
// also while it is rotated. Width, height and area are read from the
// reference corners, so they are the rectangle's own sides whatever its
// rotation. Moving, rotating and values are the edge base's.

#include "ZENTVQEdgeDefectPrimitive.h"

class ZENTVQRectangleDefectPrimitive : public ZENTVQEdgeDefectPrimitive {
public:
    static constexpr std::uint32_t numberOfVertices = 4;
    static constexpr std::uint32_t numberOfHandles = 5;
    static constexpr std::uint32_t nameHandle = 4;

    // The elements getDimensions fills.
    enum Dimension : std::uint32_t {
        longerSide = 0,
        shorterSide = 1,
        area = 2,
        centreX = 3,
        centreY = 4,
        numberOfDimensions = 5
    };

    ZENTVQRectangleDefectPrimitive() = default;
    ~ZENTVQRectangleDefectPrimitive() override;

    std::uint32_t getNumberOfEdges() override { return 4; }
    std::uint32_t getInfoAnchorIndex() override { return nameHandle; }
    // Width times height, in squared length units.
    double getGeometricArea() override;
    // A handle index outside 0 to 4 throws
    // ZENTExceptionDefectPrimitiveInvalidPointIndex before anything changes.
    void setHandlePoint(std::uint32_t handleIndex, const ZENTPoint2M& point) override;
    std::uint32_t getNumberOfVertices() override { return numberOfVertices; }
    std::uint32_t getNumberOfHandles() override { return numberOfHandles; }
    // "Area: %4.*fsq.%s." from the base's area, with (x decimals + y
    // decimals) / 2 decimals.
    ZENTString getMeasurementText() override;
    // Part 0: note, centre, width and height, area; odd parts: the centre
    // line; other even parts: empty.
    ZENTString getInfoText(std::int32_t part) override;
    std::uint32_t getKind() override { return kindRectangle; }

    // Copies corner i's coordinates to its two neighbours, in the reference
    // points or in the displayed ones: for an even i corner i + 3 takes its
    // x and corner i + 1 its y, for an odd i the other way round. An index
    // of 4 or more changes nothing.
    void propagateCorner(std::uint32_t cornerIndex, bool reference);
    // Longer side, shorter side, geometric area, and the centre
    // (getCentrePosition), in length units.
    void getDimensions(double dimensions[numberOfDimensions]);
    // The middle of the displayed corners 0 and 2 where the corner labels
    // put them (ZENTVQShapeMeasures::getPosition), in length units: the
    // centre that Info shows and the defect list writes.
    void getCentrePosition(double& x, double& y);

    // The sides in length units, from the reference corners 0 and 2; the
    // fractions count unless snapped.
    double getWidth();
    double getHeight();

private:
    ZENTPoint2M m_rectangleDragKey { fractionBits };
    ZENTPoint2M m_rectangleDragCentre { fractionBits };
};
