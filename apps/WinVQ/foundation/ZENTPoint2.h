#pragma once

// A 2D integer position on the pixel grid. All arithmetic is 32-bit and
// wraps on overflow. Axis index: odd is y, even x. Converts from the
// geometry library's (u, v) point.

#include "ZENTSize2.h"

#include "TwoDimensional.h"

class ZENTPoint2 {
public:
    ZENTPoint2() = default;
    ZENTPoint2(int x, int y)
        : m_x(x)
        , m_y(y)
    {
    }
    ZENTPoint2(const ZENT::Geometry::TwoDimensional::Point<int>& p)
        : m_x(p.getU())
        , m_y(p.getV())
    {
    }

    int getX() const { return m_x; }
    int getY() const { return m_y; }
    void setX(int x) { m_x = x; }
    void setY(int y) { m_y = y; }
    int getComponent(int axis) const { return (axis & 1) ? m_y : m_x; }
    void setComponent(int axis, int value) { ((axis & 1) ? m_y : m_x) = value; }
    void set(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    void assign(const ZENTPoint2& other) { set(other.m_x, other.m_y); }

    bool operator==(const ZENTPoint2& other) const { return m_x == other.m_x && m_y == other.m_y; }
    bool operator!=(const ZENTPoint2& other) const { return !(*this == other); }
    ZENTSize2 operator-(const ZENTPoint2& other) const;
    ZENTPoint2 operator+(const ZENTSize2& size) const;
    ZENTPoint2 operator-(const ZENTSize2& size) const;
    ZENTPoint2 operator+(const ZENTPoint2& other) const;
    ZENTPoint2& operator+=(const ZENTSize2& size);
    ZENTPoint2& operator-=(const ZENTSize2& size);
    ZENTPoint2& operator+=(const ZENTPoint2& other);

    // Squared distance, 32-bit.
    int dSqr(const ZENTPoint2& other) const;
    // Each coordinate times its factor, truncated toward zero.
    void scale(double sx, double sy);

    // Whether the segments p0-p1 and p2-p3 cross strictly (touching ends,
    // collinear overlaps and parallels do not count). On a crossing,
    // scaledPoint (if given) receives the crossing times the denominator and
    // denominator (if given) the denominator; otherwise neither is touched.
    static bool intersectSegments(const ZENTPoint2& p0, const ZENTPoint2& p1, const ZENTPoint2& p2,
        const ZENTPoint2& p3, ZENTPoint2* scaledPoint, int* denominator);

private:
    int m_x = 0;
    int m_y = 0;
};
