/*
 * Turns the ellipse into a circle by constraining where its corner handle can go, and words its
 * report around the diameter. A drop is converted from cells to lengths with the two pitches,
 * reduced to one radius, and converted back to cells per axis. Other handles are left to the
 * ellipse.
 */
#include "ZENTVQCircleDefectPrimitive.h"

#include "ZENTIntegerArithmetic.h"

#include <algorithm>
#include <cmath>

ZENTVQCircleDefectPrimitive::~ZENTVQCircleDefectPrimitive() = default;

void ZENTVQCircleDefectPrimitive::setHandlePoint(std::uint32_t handleIndex, const ZENTPoint2M& point)
{
    if (handleIndex != cornerHandle) {
        ZENTVQEllipseDefectPrimitive::setHandlePoint(handleIndex, point);
        return;
    }
    const ZENTPoint2M& centre = getHandle(centreHandle);
    const ZENTSize2M d = point - centre;
    // The fractions count here whatever the snap flag.
    const double lx = (d.getdX() + d.getFractionWidth() / 256.0) * getXPitch();
    const double ly = (d.getdY() + d.getFractionHeight() / 256.0) * getYPitch();
    // The maximum is taken before the sign is dropped, so offsets of -30 and 10 give a radius of
    // 10, not 30.
    const double radius = std::fabs(std::max(lx, ly));
    const auto split = [](double cells, int& integer, int& fraction) {
        integer = ZENTIntegerArithmetic::truncate(cells);
        // The rest is stored in 256ths of a cell: 2.75 cells become 2 and 192.
        fraction = static_cast<int>(std::floor((cells - integer) * 256));
    };
    int ix = 0, fx = 0, iy = 0, fy = 0;
    split(radius / getXPitch(), ix, fx);
    split(radius / getYPitch(), iy, fy);
    getHandle(cornerHandle) = centre + ZENTSize2M(ix, fx, iy, fy, fractionBits);
    markChanged();
}

ZENTString ZENTVQCircleDefectPrimitive::getInfoText(std::int32_t part)
{
    if (part != 0 && part % 2 == 0) {
        return ZENTString();
    }
    const ZENTString centreLine = getCentreLine();
    if (part != 0) {
        return centreLine;
    }
    // The geometric mean of both diameters, which also suits restored unequal radii: 4 and 1 give
    // the root of 8 x 2, that is 4.
    const double diameter = std::sqrt((2 * getXRadius()) * (2 * getYRadius()));
    ZENTString diameterLine;
    diameterLine.format(u"%s: %4.*f%s.", getEvaluationText(u"Diameter"), getXDecimals(), diameter, getUnitName());
    return getEvaluationText(u"Note") + getName() + ZENTString(u"\n") + centreLine + getMeasurementText()
        + ZENTString(u"\n") + diameterLine;
}
