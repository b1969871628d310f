/*
 * Keeps an axis-aligned ellipse as three handle points in m_handles and moves, measures, hit-tests
 * and draws it from them. Changes to points and values are written there first and then announced
 * with markChanged. Geometry is worked out from the points on each call, so no derived radius or
 * area can go stale. Lengths, area and the inside test take radii in 1/256 of a cell from
 * getRadiusInSteps, while outline distance, outline cells and perimeter take the offset's integer
 * parts. The handle array must be allocated before any of this is used.
 */
#include "ZENTVQEllipseDefectPrimitive.h"

#include "ZENTBasicMaths.h"
#include "ZENTIntegerArithmetic.h"
#include "ZENTRenderer.h"
#include "ZENTVQShapeMeasures.h"

#include <cmath>
#include <limits>

namespace {

using Wide = __int128;

// Refers to the integer part of the point itself, not a copy, so the result lives only as long as
// the handle does.
const ZENTPoint2& cellOf(const ZENTPoint2M& point)
{
    return point;
}

// Clamps from above only, so callers must pass a value that is not negative. A distance of 70000
// cells squares to 4900000000, which does not fit 32 bits and becomes 4294967295 instead of
// wrapping to a small number.
std::uint32_t saturated(Wide value)
{
    constexpr std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
    return value > Wide(most) ? most : static_cast<std::uint32_t>(value);
}

// A fixed-point component in 1/256 of a cell.
std::int64_t inSteps(std::int32_t integer, std::int32_t fraction)
{
    // The fraction counts upwards for negative integers too: -3 with fraction 64 is -704 steps, or
    // -2.75 cells.
    return std::int64_t(integer) * 256 + fraction;
}

} // namespace

ZENTVQEllipseDefectPrimitive::~ZENTVQEllipseDefectPrimitive()
{
    // Virtual dispatch in a destructor stops at this class, and the qualified name says so: an
    // override of freePoints in a derived class is not run from here.
    ZENTVQEllipseDefectPrimitive::freePoints();
}

// Storage.

void ZENTVQEllipseDefectPrimitive::allocatePoints()
{
    m_handles.allocate();
}

void ZENTVQEllipseDefectPrimitive::freePoints()
{
    m_handles.release();
}

ZENTPoint2M& ZENTVQEllipseDefectPrimitive::getRotationHandle()
{
    // The reference is writable, and a change made through it does not pass markChanged as
    // setHandlePoint does.
    return getHandle(centreHandle);
}

ZENTPoint2M* ZENTVQEllipseDefectPrimitive::getInfoAnchorPoint()
{
    return &getHandle(nameHandle);
}

// Handles and values.

void ZENTVQEllipseDefectPrimitive::setHandlePoint(std::uint32_t handleIndex, const ZENTPoint2M& point)
{
    // A bad index throws here, before the shape is marked as changed.
    getHandle(handleIndex) = point;
    markChanged();
}

bool ZENTVQEllipseDefectPrimitive::getIsHandleSelected(std::uint32_t handleIndex)
{
    return m_handles.getIsSelected(handleIndex);
}

void ZENTVQEllipseDefectPrimitive::setValue(std::uint32_t valueIndex, std::int32_t value)
{
    m_handles.setValue(valueIndex, value);
    markChanged();
}

std::int32_t ZENTVQEllipseDefectPrimitive::getValue(std::uint32_t valueIndex)
{
    return m_handles.getValue(valueIndex);
}

void ZENTVQEllipseDefectPrimitive::setValueSettingIndex(std::uint32_t valueIndex, ZENTVQSettingIndex settingIndex)
{
    m_handles.setSettingIndex(valueIndex, settingIndex);
}

ZENTVQSettingIndex ZENTVQEllipseDefectPrimitive::getValueSettingIndex(std::uint32_t valueIndex)
{
    return m_handles.getSettingIndex(valueIndex);
}

void ZENTVQEllipseDefectPrimitive::setIsHandleSelected(std::uint32_t valueIndex, bool selected)
{
    if (m_handles.setIsSelected(valueIndex, selected)) {
        markChanged();
    }
}

void ZENTVQEllipseDefectPrimitive::setAreAllHandlesSelected(bool selected)
{
    if (m_handles.setAreAllSelected(selected)) {
        markChanged();
    }
}

void ZENTVQEllipseDefectPrimitive::moveBy(const ZENTSize2M& offset)
{
    m_handles.moveBy(offset);
    markChanged();
}

// Geometry.

ZENTSize2M ZENTVQEllipseDefectPrimitive::getRadiusOffset()
{
    return getHandle(cornerHandle) - getHandle(centreHandle);
}

std::int64_t ZENTVQEllipseDefectPrimitive::getRadiusInSteps(bool alongX)
{
    // From the two points as their labels place them: while snapped the
    // cells of both, so that the radius is the difference of the labels.
    const ZENTPoint2M& centre = getHandle(centreHandle);
    const ZENTPoint2M& corner = getHandle(cornerHandle);
    if (getIsSnapped()) {
        // Widening comes before the subtraction, so far apart cells cannot overflow. With x at 10
        // + 200/256 for the centre and 14 + 50/256 for the corner, the snapped radius is 4 * 256 =
        // 1024 steps, the unsnapped one 874.
        return std::llabs(
            (std::int64_t(alongX ? corner.getX() : corner.getY()) - (alongX ? centre.getX() : centre.getY())) * 256);
    }
    const ZENTSize2M r = corner - centre;
    // The sign is dropped only after integer and fraction are joined. An offset of -874 steps is
    // held as -4 and 150; taking the magnitude of -4 alone would give 1174 instead of 874.
    return std::llabs(alongX ? inSteps(r.getdX(), r.getFractionWidth()) : inSteps(r.getdY(), r.getFractionHeight()));
}

double ZENTVQEllipseDefectPrimitive::getXRadius()
{
    // Steps become cells, then length: 640 steps are 2.5 cells, which at a pitch of 0.5 make 1.25.
    return double(getRadiusInSteps(true)) / 256 * getXPitch();
}

double ZENTVQEllipseDefectPrimitive::getYRadius()
{
    return double(getRadiusInSteps(false)) / 256 * getYPitch();
}

double ZENTVQEllipseDefectPrimitive::getGeometricArea()
{
    return M_PI * getXRadius() * getYRadius();
}

ZENTPoint2 ZENTVQEllipseDefectPrimitive::getCentre()
{
    return cellOf(getHandle(centreHandle));
}

ZENTRect2 ZENTVQEllipseDefectPrimitive::getBoundingRect()
{
    const ZENTSize2M r = getRadiusOffset();
    const ZENTPoint2M& centre = getHandle(centreHandle);
    const std::int64_t rx = std::llabs(inSteps(r.getdX(), r.getFractionWidth()));
    const std::int64_t ry = std::llabs(inSteps(r.getdY(), r.getFractionHeight()));
    // Integer parts of fixed-point values are floors: arithmetic shifts.
    const std::int64_t left = (inSteps(centre.getX(), centre.getFractionX()) - rx) >> 8;
    const std::int64_t top = (inSteps(centre.getY(), centre.getFractionY()) - ry) >> 8;
    // The floors of the left edge and of the width each lose less than one cell, so the added 2
    // keeps the far edge beyond centre plus radius. With the centre at 10.0 and a radius of 640
    // steps, the span 7.5 to 12.5 gives left 7 and width 7.
    return ZENTRect2(ZENTPoint2(static_cast<int>(left), static_cast<int>(top)),
        ZENTSize2(static_cast<int>(((2 * rx) >> 8) + 2), static_cast<int>(((2 * ry) >> 8) + 2)));
}

bool ZENTVQEllipseDefectPrimitive::getIsInside(const ZENTPoint2& cell)
{
    // The cell's middle against the ellipse as drawn and labelled, in 1/256
    // of a cell: the centre and the radii with their fractions unless
    // snapped (then the cells, as the labels, width and height take them).
    const bool snapped = getIsSnapped();
    const auto steps = [snapped](std::int32_t integer, std::int32_t fraction) {
        return snapped ? std::int64_t(integer) * 256 : inSteps(integer, fraction);
    };
    const std::int64_t a = getRadiusInSteps(true);
    const std::int64_t b = getRadiusInSteps(false);
    // Without this exit a zero a would let any cell with dx 0 pass the exact test, and the long
    // double branch would divide by zero.
    if (a == 0 || b == 0) {
        return false;
    }
    const ZENTPoint2M& centre = getHandle(centreHandle);
    // The 128 moves from the cell's edge to its middle. With the centre at 10.0 and a radius of
    // 512 steps, cell 11 gives dx 384 and is inside, cell 12 gives 640 and is outside.
    const std::int64_t dx = std::int64_t(cell.getX()) * 256 + 128 - steps(centre.getX(), centre.getFractionX());
    const std::int64_t dy = std::int64_t(cell.getY()) * 256 + 128 - steps(centre.getY(), centre.getFractionY());
    // With all four magnitudes below 2^31 each product stays below 2^124 and their sum below
    // 2^125, which fits the signed 128-bit type.
    constexpr std::int64_t exact = std::int64_t(1) << 31;
    if (a < exact && b < exact && std::llabs(dx) < exact && std::llabs(dy) < exact) {
        // The ellipse equation multiplied out by a and b squared, so nothing is divided or
        // rounded; a middle exactly on the outline counts as inside.
        return Wide(dx) * dx * b * b + Wide(dy) * dy * a * a <= Wide(a) * a * b * b;
    }
    // Beyond any image: far enough from the edge for long doubles.
    const long double x = static_cast<long double>(dx) / a;
    const long double y = static_cast<long double>(dy) / b;
    return x * x + y * y <= 1.0L;
}

std::uint32_t ZENTVQEllipseDefectPrimitive::findNearestHandle(
    const ZENTPoint2& cell, std::uint32_t* xValueIndex, std::uint32_t* yValueIndex)
{
    // Distances run between whole cells, so fractions never decide and handles in one cell tie.
    // Either index pointer may be null and is then skipped.
    const std::uint32_t toCorner = squaredDistance(cell, cellOf(getHandle(cornerHandle)));
    const std::uint32_t toName = squaredDistance(cell, cellOf(getHandle(nameHandle)));
    const bool cornerWins = toCorner <= toName;
    const std::uint32_t handle = cornerWins ? cornerHandle : nameHandle;
    if (xValueIndex != nullptr) {
        *xValueIndex = 4 * handle;
    }
    if (yValueIndex != nullptr) {
        *yValueIndex = 4 * handle + 2;
    }
    return cornerWins ? toCorner : toName;
}

std::uint32_t ZENTVQEllipseDefectPrimitive::getSquaredDistance(const ZENTPoint2& cell)
{
    std::uint32_t best = squaredDistance(cell, cellOf(getHandle(centreHandle)));
    best = std::min(best, squaredDistance(cell, cellOf(getHandle(cornerHandle))));
    best = std::min(best, squaredDistance(cell, cellOf(getHandle(nameHandle))));

    // The distance to the outline along the ray from the centre through the
    // cell: rho (1 - ab / sqrt(N)), with 1 - ab / sqrt(N) in fixed point.
    const ZENTSize2M r = getRadiusOffset();
    const Wide a = std::llabs(std::int64_t(r.getdX()));
    const Wide b = std::llabs(std::int64_t(r.getdY()));
    const ZENTPoint2& centre = cellOf(getHandle(centreHandle));
    const Wide dx = std::int64_t(cell.getX()) - centre.getX();
    const Wide dy = std::int64_t(cell.getY()) - centre.getY();
    const Wide x2 = dx * dx;
    const Wide y2 = dy * dy;
    // The ray meets the outline at the fraction ab / sqrt(n) of the way from the centre to the
    // cell.
    const Wide n = b * b * x2 + a * a * y2;
    Wide outline = 0;
    if (n == 0) {
        // At the centre there is no ray to follow, and the outline is nearest along the shorter
        // radius: radii 5 and 3 give 9. The branch also keeps s below from being zero.
        outline = a < b ? a * a : b * b;
    } else {
        const Wide rho = static_cast<Wide>(std::sqrt(static_cast<double>(x2 + y2)));
        const Wide s = static_cast<Wide>(std::sqrt(static_cast<double>(n)));
        const int shift = n < (Wide(1) << 31) ? 15 : 30;
        // With both radii 10 and a cell 15 to the right, n is 22500, s 150 and k 32768 - 21845 =
        // 10923, so d is 5 and the result 25. Inside the outline k is negative, and squaring d
        // removes the sign.
        const Wide k = (Wide(1) << shift) - (a * b * (Wide(1) << shift)) / s;
        const Wide d = (rho * k) >> shift;
        outline = d * d;
    }
    return std::min(best, saturated(outline));
}

void ZENTVQEllipseDefectPrimitive::getOutlineCells(std::vector<ZENTPoint2>& cells)
{
    const ZENTSize2M r = getRadiusOffset();
    // The corner may lie on any side of the centre, so the radii are passed as magnitudes.
    traceEllipse(cellOf(getHandle(centreHandle)),
        ZENTSize2(ZENTIntegerArithmetic::absolute(r.getdX()), ZENTIntegerArithmetic::absolute(r.getdY())), cells);
}

std::int32_t ZENTVQEllipseDefectPrimitive::getPerimeterInCells()
{
    const ZENTSize2M r = getRadiusOffset();
    const double a = std::fabs(double(r.getdX()));
    const double b = std::fabs(double(r.getdY()));
    // Two radii of 10 give 4 * (60 - 40) = 80.
    return ZENTIntegerArithmetic::truncate(4 * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b))));
}

// Texts and drawing.

ZENTString ZENTVQEllipseDefectPrimitive::getMeasurementText()
{
    return ZENTVQShapeMeasures::getAreaText(*this);
}

ZENTString ZENTVQEllipseDefectPrimitive::getCentreLine()
{
    return getEvaluationText(u"Centre") + ZENTString(u": ") + getPointText(centreHandle) + ZENTString(u"\n");
}

ZENTString ZENTVQEllipseDefectPrimitive::getInfoText(std::int32_t part)
{
    // Comparing the remainder with 0 keeps negative odd parts, whose remainder is -1, among those
    // that get the centre line.
    if (part != 0 && part % 2 == 0) {
        return ZENTString();
    }
    const ZENTString centreLine = getCentreLine();
    if (part != 0) {
        return centreLine;
    }
    ZENTString size;
    // Width and height are full diameters, hence the doubling; each decimals value fills the star
    // in its number format.
    size.format(u"%s: %4.*f%s. %s: %4.*f%s.", getEvaluationText(u"Width"), getXDecimals(), 2 * getXRadius(),
        getUnitName(), getEvaluationText(u"Height"), getYDecimals(), 2 * getYRadius(), getUnitName());
    return getEvaluationText(u"Note") + getName() + ZENTString(u"\n") + centreLine + size + ZENTString(u"\n")
        + getMeasurementText();
}

void ZENTVQEllipseDefectPrimitive::drawOutline(
    ZENTRenderer& renderer, const ZENTPoint2* screenPoints, const ZENTRect2& clip)
{
    // The screen points must follow the handle order. The radii are measured between them, so the
    // outline takes whatever scale the caller gave the points.
    const ZENTPoint2& centre = screenPoints[centreHandle];
    const ZENTPoint2& corner = screenPoints[cornerHandle];
    const ZENTSize2 radii(ZENTIntegerArithmetic::absolute(corner.getX() - centre.getX()),
        ZENTIntegerArithmetic::absolute(corner.getY() - centre.getY()));
    renderer.drawEllipse(centre, radii, getShapeColour(), &clip);
}
