/*
 * Does the rectangle's arithmetic in two ways. Containment, intersection and extension add the
 * signed size to the corner and compare plain x and y edges. The turned tests build on one another
 * instead: getEdge turns a corner through rotateAboutCentre, overlaps crosses such edges, and
 * getIsPartlyInside sums distances to them. Turned results are cut back to integers, so they can
 * be slightly off.
 */
#include "ZENTRect2.h"

#include "ZENTIntegerArithmetic.h"

#include <algorithm>
#include <cmath>

namespace A = ZENTIntegerArithmetic;

namespace {

// The angle sums of the edges use this value of pi.
constexpr double halfPi = 3.14159265 / 2;

struct Range {
    int lo;
    int hi;
};

// Sorts the two edges so that a negative extent works in the containment tests: start 10 with
// extent -4 gives 6 to 10.
Range range(int start, int extent)
{
    const int end = A::add(start, extent);
    return { std::min(start, end), std::max(start, end) };
}

} // namespace

// Differs from the copy constructor, which takes the angle too. Assigning the result of
// getIntersection to a turned rectangle therefore leaves it turned.
ZENTRect2& ZENTRect2::operator=(const ZENTRect2& other)
{
    m_point = other.m_point;
    m_size = other.m_size;
    return *this;
}

void ZENTRect2::setPoint(const ZENTPoint2& point, bool keepSize)
{
    if (!keepSize) {
        // With size (10, 10) and new corner (3, 4) the size becomes (7, 6).
        m_size.set(A::subtract(m_size.getdX(), point.getX()), A::subtract(m_size.getdY(), point.getY()));
    }
    m_point = point;
}

void ZENTRect2::set(const ZENTPoint2& point, const ZENTSize2& size)
{
    setPoint(point, true);
    setSize(size);
}

void ZENTRect2::set(const ZENTPoint2& point, const ZENTSize2& size, const double& angle)
{
    set(point, size);
    setAngle(angle);
}

void ZENTRect2::setFromCorners(const ZENTPoint2& p1, const ZENTPoint2& p2)
{
    m_point = p1;
    // The added 1 counts both end pixels: x from 2 to 5 gives dX 4.
    m_size = (p2 - p1) + ZENTSize2(1, 1);
}

ZENTPoint2 ZENTRect2::getCentre() const
{
    return ZENTPoint2(
        A::add(m_point.getX(), A::divide(m_size.getdX(), 2)), A::add(m_point.getY(), A::divide(m_size.getdY(), 2)));
}

void ZENTRect2::getBoundingBox(ZENT::Geometry::TwoDimensional::BoundingBoxAA<int>& box) const
{
    using namespace ZENT::Geometry::TwoDimensional;
    box.set(Point<int>(m_point.getX(), m_point.getY()), Vector<int>(m_size.getdX(), m_size.getdY()));
}

bool ZENTRect2::getIsInside(const ZENTPoint2& p, bool strict) const
{
    const Range rx = range(m_point.getX(), m_size.getdX());
    const Range ry = range(m_point.getY(), m_size.getdY());
    if (strict) {
        return rx.lo < p.getX() && p.getX() < rx.hi && ry.lo < p.getY() && p.getY() < ry.hi;
    }
    // The high edge is excluded, so rectangles that abut share no pixel. For 0 to 3 this accepts
    // 0, 1 and 2, while the strict form accepts 1 and 2.
    return rx.lo <= p.getX() && p.getX() < rx.hi && ry.lo <= p.getY() && p.getY() < ry.hi;
}

bool ZENTRect2::getIsInside(const ZENTRect2& other) const
{
    const Range rx = range(m_point.getX(), m_size.getdX());
    const Range ry = range(m_point.getY(), m_size.getdY());
    const Range ox = range(other.m_point.getX(), other.m_size.getdX());
    const Range oy = range(other.m_point.getY(), other.m_size.getdY());
    // Shared edges count as inside, so two equal rectangles each contain the other.
    return ox.lo <= rx.lo && rx.hi <= ox.hi && oy.lo <= ry.lo && ry.hi <= oy.hi;
}

ZENTRect2 ZENTRect2::getIntersection(const ZENTRect2& other) const
{
    const ZENTPoint2 corner(
        std::max(m_point.getX(), other.m_point.getX()), std::max(m_point.getY(), other.m_point.getY()));
    // Takes corner plus size as the far edge without sorting, so it relies on sizes that are not
    // negative. Spans 0 to 10 and 20 to 30 give corner 20, far edge 10 and size -10.
    const int farX = std::min(A::add(m_point.getX(), getdX()), A::add(other.m_point.getX(), other.getdX()));
    const int farY = std::min(A::add(m_point.getY(), getdY()), A::add(other.m_point.getY(), other.getdY()));
    return ZENTRect2(corner, ZENTPoint2(farX, farY) - corner);
}

void ZENTRect2::extendToInclude(const ZENTPoint2& p)
{
    const ZENTPoint2 corner(std::min(m_point.getX(), p.getX()), std::min(m_point.getY(), p.getY()));
    // The point becomes the far edge itself, with no 1 added as in setFromCorners: x 0, dX 10 and
    // a point at 12 give dX 12.
    const int farX = std::max(A::add(m_point.getX(), getdX()), p.getX());
    const int farY = std::max(A::add(m_point.getY(), getdY()), p.getY());
    m_point = corner;
    m_size = ZENTPoint2(farX, farY) - corner;
}

void ZENTRect2::extendToInclude(const ZENTRect2& other)
{
    extendToInclude(other.m_point);
    extendToInclude(other.m_point + other.m_size);
}

bool ZENTRect2::overlaps(const ZENTRect2& other) const
{
    for (unsigned long i = 0; i < 4; ++i) {
        const ZENTLine2 otherEdge = other.getEdge(i);
        for (unsigned long j = 0; j < 4; ++j) {
            if (getEdge(j).getIntersection(otherEdge, nullptr)) {
                return true;
            }
        }
    }
    // Reached when no edges cross, as when one rectangle lies wholly within the other. Containment
    // has to be asked both ways, and it ignores the angles.
    return other.getIsInside(*this) || getIsInside(other);
}

ZENTLine2 ZENTRect2::getEdge(unsigned long index) const
{
    const unsigned long k = index % 4;
    const int x = m_point.getX();
    const int y = m_point.getY();
    const int x1 = A::add(x, getdX());
    const int y1 = A::add(y, getdY());
    const ZENTPoint2 corners[4] = { ZENTPoint2(x, y), ZENTPoint2(x1, y), ZENTPoint2(x1, y1), ZENTPoint2(x, y1) };
    // Even edges run along dX and odd ones along dY, each a quarter turn further on. Unturned, 10
    // by 4 gives extents (10, 0), (0, 4), (-10, 0) and (0, -4).
    const double length = (k % 2 == 0) ? getdX() : getdY();
    const double angle = m_angle + double(k) * halfPi;
    return ZENTLine2(rotateAboutCentre(corners[k]),
        ZENTSize2(A::truncate(length * std::cos(angle)), A::truncate(length * std::sin(angle))));
}

ZENTPoint2 ZENTRect2::rotateAboutCentre(const ZENTPoint2& p) const
{
    const ZENTPoint2 c = getCentre();
    const double cosA = std::cos(m_angle);
    const double sinA = std::sin(m_angle);
    // Converting to double before subtracting keeps a large difference from overflowing int.
    const double dx = double(p.getX()) - c.getX();
    const double dy = double(p.getY()) - c.getY();
    return ZENTPoint2(A::truncate(cosA * dx + c.getX() - sinA * dy), A::truncate(sinA * dx + c.getY() + cosA * dy));
}

double ZENTRect2::getDistanceToLine(const ZENTPoint2& p, const ZENTLine2& line) const
{
    const ZENTPoint2 s = line.getStart();
    const ZENTPoint2 e = s + line.getExtent();
    // Vertical and horizontal lines are handled first because the slope, or its negative
    // reciprocal below, would divide by zero.
    if (s.getX() == e.getX()) {
        return std::fabs(double(p.getX()) - s.getX());
    }
    if (s.getY() == e.getY()) {
        return std::fabs(double(p.getY()) - s.getY());
    }
    const double m = (double(e.getY()) - s.getY()) / (double(e.getX()) - s.getX());
    const double b = s.getY() - s.getX() * m;
    const double m2 = -1 / m;
    const double b2 = p.getY() - p.getX() * m2;
    // Where the line meets its perpendicular through p. It is cut to whole units, so the distance
    // is approximate.
    const ZENTPoint2 foot(A::truncate((b2 - b) / (m - m2)), A::truncate((b * m2 - b2 * m) / (m2 - m)));
    return std::sqrt(double(p.dSqr(foot)));
}

// From a point inside a rectangle, the distances to its four edge lines add up to width plus
// height; each unit outside adds two. The 2% margin absorbs the truncation, and also admits points
// just outside: for 100 by 50 the accepted sums are 147 to 153, so a point one unit beyond an edge
// (152) still passes.
bool ZENTRect2::getIsPartlyInside(const ZENTRect2& other) const
{
    const int x = m_point.getX();
    const int y = m_point.getY();
    const int x1 = A::add(x, getdX());
    const int y1 = A::add(y, getdY());
    const ZENTPoint2 tests[5]
        = { ZENTPoint2(x, y), ZENTPoint2(x1, y), ZENTPoint2(x1, y1), ZENTPoint2(x, y1), getCentre() };
    const double perimeterHalf = double(other.getdX()) + other.getdY();
    const double lo = (1 - 0.02) * perimeterHalf;
    const double hi = (1 + 0.02) * perimeterHalf;
    for (const ZENTPoint2& p : tests) {
        double sum = 0.0;
        for (unsigned long k = 0; k < 4; ++k) {
            sum += getDistanceToLine(p, other.getEdge(k));
        }
        if (lo <= sum && sum <= hi) {
            return true;
        }
    }
    return false;
}
