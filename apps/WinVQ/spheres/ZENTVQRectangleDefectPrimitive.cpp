/*
 * Keeps four corners rectangular while one is dragged, and derives the sides, area and centre from
 * them. The reference points hold the unrotated rectangle and the displayed points the rotated
 * one; at a nonzero angle a corner edit goes through the references, and the displayed corners are
 * rebuilt from them. The sides come from the references and the centre from the displayed corners,
 * and both feed the info text and getDimensions.
 */
#include "ZENTVQRectangleDefectPrimitive.h"

#include "ZENTVQShapeMeasures.h"

#include <cmath>

namespace {

const ZENTPoint2& cellOf(const ZENTPoint2M& point)
{
    return point;
}

} // namespace

using ZENTVQShapeMeasures::getLength;

ZENTVQRectangleDefectPrimitive::~ZENTVQRectangleDefectPrimitive() = default;

// Corner 2 at (xb, yb) hands its x to corner 1 and its y to corner 3; corner 1 at (xb, ya) hands
// its y to corner 0 and its x to corner 2. The opposite corner is not written, which keeps it
// fixed during a drag.
void ZENTVQRectangleDefectPrimitive::propagateCorner(std::uint32_t cornerIndex, bool reference)
{
    requireArrays();
    // Lets setHandlePoint pass the name handle, index 4, which has no neighbours to adjust.
    if (cornerIndex >= numberOfVertices) {
        return;
    }
    ZENTPoint2M* corners = reference ? getReferencePoints() : getPoints();
    const ZENTPoint2M& from = corners[cornerIndex];
    ZENTPoint2M& before = corners[(cornerIndex + 3) % 4];
    ZENTPoint2M& after = corners[(cornerIndex + 1) % 4];
    const auto takeX
        = [&from](ZENTPoint2M& to) { to.set(from.getX(), from.getFractionX(), to.getY(), to.getFractionY()); };
    const auto takeY
        = [&from](ZENTPoint2M& to) { to.set(to.getX(), to.getFractionX(), from.getY(), from.getFractionY()); };
    if (cornerIndex % 2 == 0) {
        takeX(before);
        takeY(after);
    } else {
        takeY(before);
        takeX(after);
    }
}

void ZENTVQRectangleDefectPrimitive::setHandlePoint(std::uint32_t handleIndex, const ZENTPoint2M& point)
{
    requireHandleIndex(handleIndex);
    ZENTPoint2M* displayed = getPoints();
    ZENTPoint2M* references = getReferencePoints();
    if (getRotationAngle() == 0) {
        displayed[handleIndex] = point;
        references[handleIndex] = point;
        propagateCorner(handleIndex, false);
        propagateCorner(handleIndex, true);
    } else if (handleIndex == nameHandle) {
        displayed[handleIndex] = point;
    } else {
        // The opposite corner stays put while this one is dragged: the
        // centre of the drag's first step holds for the whole drag.
        const ZENTPoint2M& opposite = references[(handleIndex + 2) % 4];
        // Recomputing the centre at each step would move it with the dragged corner, and rotating
        // about it would then shift the opposite corner on screen.
        if (cellOf(opposite) != cellOf(m_rectangleDragKey)) {
            m_rectangleDragKey = opposite;
            m_rectangleDragCentre = getReferenceCentre();
        }
        // The sides are parallel to the axes only in the unrotated frame, so the point is turned
        // back before its coordinates are shared with the neighbours.
        references[handleIndex] = unrotatedAbout(m_rectangleDragCentre, point);
        propagateCorner(handleIndex, true);
        for (std::uint32_t k = 0; k < numberOfVertices; ++k) {
            displayed[k] = rotatedAbout(m_rectangleDragCentre, references[k]);
        }
    }
    markChanged();
}

// Corners 0 and 2 are diagonal, so their x difference is the width. Dragging corner 0 from x 4 to
// x 12, past corner 2 at x 10, flips the sign of the difference, hence fabs.
double ZENTVQRectangleDefectPrimitive::getWidth()
{
    requireArrays();
    const ZENTPoint2M* r = getReferencePoints();
    const bool snapped = getIsSnapped();
    return std::fabs(getLength(r[2].getX(), r[2].getFractionX(), getXPitch(), snapped)
        - getLength(r[0].getX(), r[0].getFractionX(), getXPitch(), snapped));
}

double ZENTVQRectangleDefectPrimitive::getHeight()
{
    requireArrays();
    const ZENTPoint2M* r = getReferencePoints();
    const bool snapped = getIsSnapped();
    return std::fabs(getLength(r[2].getY(), r[2].getFractionY(), getYPitch(), snapped)
        - getLength(r[0].getY(), r[0].getFractionY(), getYPitch(), snapped));
}

double ZENTVQRectangleDefectPrimitive::getGeometricArea()
{
    return getWidth() * getHeight();
}

ZENTString ZENTVQRectangleDefectPrimitive::getMeasurementText()
{
    return ZENTVQShapeMeasures::getAreaText(*this);
}

// The middle of a diagonal is the rectangle's centre at any rotation, so two opposite corners
// suffice: positions (2, 3) and (8, 7) give (5, 5).
void ZENTVQRectangleDefectPrimitive::getCentrePosition(double& x, double& y)
{
    requireArrays();
    const ZENTPoint2M* p = getPoints();
    double x0 = 0.0;
    double y0 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    ZENTVQShapeMeasures::getPosition(*this, p[0], x0, y0);
    ZENTVQShapeMeasures::getPosition(*this, p[2], x2, y2);
    x = (x0 + x2) / 2;
    y = (y0 + y2) / 2;
}

ZENTString ZENTVQRectangleDefectPrimitive::getInfoText(std::int32_t part)
{
    if (part != 0 && part % 2 == 0) {
        return ZENTString();
    }
    double x = 0.0;
    double y = 0.0;
    getCentrePosition(x, y);
    ZENTString centre;
    centre.format(u": %4.*f, %4.*f%s", getXDecimals(), x, getYDecimals(), y, getUnitName());
    const ZENTString centreLine = getEvaluationText(u"Centre") + centre + ZENTString(u"\n");
    if (part != 0) {
        return centreLine;
    }
    ZENTString size;
    size.format(u"%s: %4.*f. %s: %4.*f%s", getEvaluationText(u"Width"), getXDecimals(), getWidth(),
        getEvaluationText(u"Height"), getYDecimals(), getHeight(), getUnitName());
    return getEvaluationText(u"Note") + getName() + ZENTString(u"\n") + centreLine + size + ZENTString(u"\n")
        + getMeasurementText();
}

void ZENTVQRectangleDefectPrimitive::getDimensions(double dimensions[numberOfDimensions])
{
    const double width = getWidth();
    const double height = getHeight();
    // Sides of 3 and 7 give 7, then 3, whichever of them is the width.
    dimensions[longerSide] = width > height ? width : height;
    dimensions[shorterSide] = width > height ? height : width;
    dimensions[area] = getGeometricArea();
    getCentrePosition(dimensions[centreX], dimensions[centreY]);
}
