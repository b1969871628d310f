/*
 * Extends the edge shape to a closed outline whose number of handles varies and is kept in
 * m_handleCount. That count must match the base's arrays, because the vertices, edges and anchor
 * index are derived from it, so it is raised only after the base has grown them. Area, perimeter
 * and the crossing test read the reference points, the centre reads the displayed ones, and the
 * info text joins the results.
 */
#include "ZENTVQPolygonDefectPrimitive.h"

#include "ZENTVQShapeMeasures.h"

#include <cmath>

ZENTVQPolygonDefectPrimitive::~ZENTVQPolygonDefectPrimitive() = default;

bool ZENTVQPolygonDefectPrimitive::getIsHandleSelected(std::uint32_t handleIndex)
{
    // The base is called first so that it also runs for the last vertex; testing that vertex first
    // would skip the call.
    const bool flag = ZENTVQEdgeDefectPrimitive::getIsHandleSelected(handleIndex);
    return getIsLastVertex(handleIndex) || flag;
}

// Four values make up a handle, so index 14 belongs to handle 3: a polygon of 3 handles grows to
// 4, and its former anchor, handle 2, becomes the last vertex. Handles that already exist skip the
// 127 limit, so an outline made longer by insertHandle can still be edited.
void ZENTVQPolygonDefectPrimitive::setValue(std::uint32_t valueIndex, std::int32_t value)
{
    const std::uint32_t handle = valueIndex / 4;
    if (handle + 1 > m_handleCount) {
        if (valueIndex >= numberOfStorableValues) {
            throw new ZENTExceptionDefectPrimitiveInvalidValueIndex;
        }
        // Checked before the resize, so a bad fraction does not leave extra handles behind.
        ZENTVQShapeMeasures::checkComponent(valueIndex, value, fractionBits);
        resizeHandles(handle + 1);
        m_handleCount = handle + 1;
    }
    ZENTVQEdgeDefectPrimitive::setValue(valueIndex, value);
}

void ZENTVQPolygonDefectPrimitive::insertHandle(const ZENTPoint2M& point, std::uint32_t xValueIndex,
    std::uint32_t yValueIndex, std::uint32_t* newXValueIndex, std::uint32_t* newYValueIndex)
{
    ZENTVQEdgeDefectPrimitive::insertHandle(point, xValueIndex, yValueIndex, newXValueIndex, newYValueIndex);
    ++m_handleCount;
}

bool ZENTVQPolygonDefectPrimitive::getIsSelfIntersecting()
{
    requireArrays();
    const ZENTPoint2M* r = getReferencePoints();
    const std::uint32_t vertices = getNumberOfVertices();
    const std::uint32_t edges = getNumberOfEdges();
    for (std::uint32_t i = 0; i < edges; ++i) {
        // The pairs include an edge with itself and with its neighbours, so the result relies on
        // intersectSegments not counting shared end points as crossings.
        for (std::uint32_t j = 0; j < edges; ++j) {
            if (ZENTPoint2::intersectSegments(
                    r[i], r[(i + 1) % vertices], r[j], r[(j + 1) % vertices], nullptr, nullptr)) {
                return true;
            }
        }
    }
    return false;
}

// Parts of a crossing outline could cancel in the signed sum, so -1.0 is returned instead. At
// pitch 1 the vertices (0, 0), (4, 0), (4, 3) contribute 0, 6 and 0, giving 6; the opposite order
// gives -6, hence fabs.
double ZENTVQPolygonDefectPrimitive::getGeometricArea()
{
    if (getIsSelfIntersecting()) {
        return -1.0;
    }
    const ZENTPoint2M* r = getReferencePoints();
    const std::uint32_t vertices = getNumberOfVertices();
    const bool snapped = getIsSnapped();
    const auto xOf = [&](const ZENTPoint2M& p) {
        // At pitch 0.5, x 10 with fraction 128 is 5.25, or 5 when snapped.
        return p.getX() * getXPitch() + (snapped ? 0.0 : p.getFractionX() * getXPitch() / 256);
    };
    const auto yOf = [&](const ZENTPoint2M& p) {
        return p.getY() * getYPitch() + (snapped ? 0.0 : p.getFractionY() * getYPitch() / 256);
    };
    double sum = 0.0;
    for (std::uint32_t i = 0; i < vertices; ++i) {
        const ZENTPoint2M& a = r[i];
        const ZENTPoint2M& b = r[(i + 1) % vertices];
        sum += (xOf(a) * yOf(b) - xOf(b) * yOf(a)) * 0.5;
    }
    return std::fabs(sum);
}

double ZENTVQPolygonDefectPrimitive::getPerimeter()
{
    requireArrays();
    const ZENTPoint2M* r = getReferencePoints();
    const std::uint32_t vertices = getNumberOfVertices();
    double perimeter = 0.0;
    // The modulo adds the closing edge from the last vertex back to the first.
    for (std::uint32_t i = 0; i < vertices; ++i) {
        const ZENTPoint2M& a = r[i];
        const ZENTPoint2M& b = r[(i + 1) % vertices];
        // The vertices as their labels show them: with their fractions
        // unless snapped, like the area.
        double ax = 0.0;
        double ay = 0.0;
        double bx = 0.0;
        double by = 0.0;
        ZENTVQShapeMeasures::getPosition(*this, a, ax, ay);
        ZENTVQShapeMeasures::getPosition(*this, b, bx, by);
        perimeter += std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
    }
    return perimeter;
}

ZENTString ZENTVQPolygonDefectPrimitive::getMeasurementText()
{
    // The exact comparison works because getGeometricArea returns -1.0 as a literal marker, while
    // the areas it computes are absolute values.
    if (getArea() == -1.0) {
        return ZENTString(u"Self-intersecting.");
    }
    return ZENTVQShapeMeasures::getAreaText(*this);
}

ZENTString ZENTVQPolygonDefectPrimitive::getInfoText(std::int32_t part)
{
    if (part != 0 && part % 2 == 0) {
        return ZENTString();
    }
    // The mean of the vertices where their labels put them.
    const ZENTPoint2M* p = getPoints();
    const std::uint32_t vertices = getNumberOfVertices();
    double sumX = 0.0;
    double sumY = 0.0;
    for (std::uint32_t i = 0; i < vertices; ++i) {
        double x = 0.0;
        double y = 0.0;
        ZENTVQShapeMeasures::getPosition(*this, p[i], x, y);
        sumX += x;
        sumY += y;
    }
    ZENTString centreLine;
    centreLine.format(u"%s: %4.*f, %4.*f%s\n", getEvaluationText(u"Centre"), getXDecimals(), sumX / vertices,
        getYDecimals(), sumY / vertices, getUnitName());
    if (part != 0) {
        return centreLine;
    }
    // A length, in plain length units.
    const std::uint32_t precision = static_cast<std::uint32_t>(getXDecimals() + getYDecimals()) / 2;
    ZENTString perimeter;
    perimeter.format(u"Perimeter: %4.*f%s.", static_cast<int>(precision), getPerimeter(), getUnitName());
    return getEvaluationText(u"Note") + getName() + ZENTString(u"\n") + centreLine + getMeasurementText()
        + ZENTString(u"\n") + perimeter;
}
