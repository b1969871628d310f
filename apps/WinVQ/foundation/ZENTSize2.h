#pragma once

// A signed 2D integer extent or displacement on the pixel grid, with
// integer rotation in steps of 1/8192 of a turn. All arithmetic is 32-bit
// and wraps on overflow; divisions truncate toward zero and a divisor of 0
// is the caller's error. Axis index: odd is dY, even dX.

#include "ZENTObject.h"

class ZENTSize2 : public ZENTObject {
public:
    ZENTSize2() = default;
    ZENTSize2(int dX, int dY)
        : m_dX(dX)
        , m_dY(dY)
    {
    }
    ZENTSize2(const ZENTSize2&) = default;
    ZENTSize2& operator=(const ZENTSize2&) = default;

    int getdX() const { return m_dX; }
    int getdY() const { return m_dY; }
    void setdX(int dX) { m_dX = dX; }
    void setdY(int dY) { m_dY = dY; }
    int getComponent(int axis) const { return (axis & 1) ? m_dY : m_dX; }
    void setComponent(int axis, int value) { ((axis & 1) ? m_dY : m_dX) = value; }
    void set(int dX, int dY)
    {
        m_dX = dX;
        m_dY = dY;
    }
    void set(const ZENTSize2& other) { set(other.m_dX, other.m_dY); }
    void assign(const ZENTSize2& other) { set(other.m_dX, other.m_dY); }

    bool operator==(const ZENTSize2& other) const { return m_dX == other.m_dX && m_dY == other.m_dY; }
    bool operator!=(const ZENTSize2& other) const { return !(*this == other); }
    ZENTSize2 operator+(const ZENTSize2& other) const;
    ZENTSize2 operator-(const ZENTSize2& other) const;
    ZENTSize2 operator*(int k) const;
    ZENTSize2 operator/(int k) const;
    // Arithmetic shifts (rounding toward minus infinity).
    ZENTSize2 operator>>(int n) const;

    ZENTSize2 getHorizontal() const { return ZENTSize2(m_dX, 0); }
    ZENTSize2 getVertical() const { return ZENTSize2(0, m_dY); }
    ZENTSize2 getAbs() const;
    // (dY, -dX) when flag is false, (-dY, dX) when it is true.
    ZENTSize2 getPerpendicular(bool flag) const;
    int dotProduct(const ZENTSize2& other) const;
    int crossProduct(const ZENTSize2& other) const;
    int getManhattanLength() const;
    int getSquaredLength() const;
    // Turned by angle / 8192 of a turn with 13-bit fixed-point sine and
    // cosine: a quarter turn (2048) of (100, 0) is (0, 100).
    ZENTSize2 rotate(int angle) const;

private:
    int m_dX = 0;
    int m_dY = 0;
};

ZENTSize2 operator*(int k, const ZENTSize2& size);
