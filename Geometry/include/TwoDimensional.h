#pragma once

// Two-dimensional value templates of the (u, v) parameter plane: grid indices
// of quad meshes, image indices and flattened-surface coordinates.
//
// Point, Vector and BoundingBoxAA are header-only class templates used with
// int, std::uint32_t (which wraps modulo 2^32) and double. Arithmetic follows
// the component type. Index access wraps modulo 2 (even index = u, odd = v).
// Equality is exact. Plain values: one thread per object.

#include <cstdint>
#include <utility>

namespace ZENT::Geometry::TwoDimensional {

template <class T> class Vector;
template <class T> class BoundingBoxAA;

// A position (u, v).
template <class T> class Point {
public:
    Point() = default;
    Point(T u, T v)
        : u(u)
        , v(v)
    {
    }
    Point(const Point&) = default;
    virtual ~Point() = default;

    T getU() const { return u; }
    T getV() const { return v; }
    T get(std::uint32_t i) const { return (i % 2 == 0) ? u : v; }

    void set(T newU, T newV)
    {
        u = newU;
        v = newV;
    }
    void set(const Point& o) { set(o.u, o.v); }
    void set(const std::pair<T, T>& uv) { set(uv.first, uv.second); }
    void setU(T x) { u = x; }
    void setV(T x) { v = x; }
    void seti(std::uint32_t i, T x) { (i % 2 == 0 ? u : v) = x; }

    // Componentwise minimum (maximum) kept in this point.
    void setMin(const Point& o)
    {
        if (o.u < u)
            u = o.u;
        if (o.v < v)
            v = o.v;
    }
    void setMax(const Point& o)
    {
        if (o.u > u)
            u = o.u;
        if (o.v > v)
            v = o.v;
    }

    T dSqr(const Point& o) const { return sqr(u - o.u) + sqr(v - o.v); }

    // The box at this point with zero extent (which contains no point).
    BoundingBoxAA<T> getBoundingBox() const;

    Point operator+(const Vector<T>& d) const { return Point(u + d.getdU(), v + d.getdV()); }
    Point operator-(const Vector<T>& d) const { return Point(u - d.getdU(), v - d.getdV()); }
    Vector<T> operator-(const Point& o) const { return Vector<T>(u - o.u, v - o.v); }
    Point& operator+=(const Vector<T>& d)
    {
        u += d.getdU();
        v += d.getdV();
        return *this;
    }
    Point& operator-=(const Vector<T>& d)
    {
        u -= d.getdU();
        v -= d.getdV();
        return *this;
    }
    Point& operator=(const Point&) = default;
    bool operator==(const Point& o) const { return u == o.u && v == o.v; }
    bool operator!=(const Point& o) const { return !(*this == o); }

private:
    static T sqr(T x) { return x * x; }

    T u {};
    T v {};
};

// A displacement (dU, dV).
template <class T> class Vector {
public:
    Vector() = default;
    Vector(T dU, T dV)
        : dU(dU)
        , dV(dV)
    {
    }
    Vector(const Vector&) = default;
    virtual ~Vector() = default;

    T getdU() const { return dU; }
    T getdV() const { return dV; }
    T get(std::uint32_t i) const { return (i % 2 == 0) ? dU : dV; }

    void set(T newdU, T newdV)
    {
        dU = newdU;
        dV = newdV;
    }
    void set(const Vector& o) { set(o.dU, o.dV); }
    void setdU(T x) { dU = x; }
    void setdV(T x) { dV = x; }
    void seti(std::uint32_t i, T x) { (i % 2 == 0 ? dU : dV) = x; }

    T dot(const Vector& o) const { return dU * o.dU + dV * o.dV; }
    // Positive when o lies counter-clockwise of this vector.
    T det(const Vector& o) const { return dU * o.dV - dV * o.dU; }
    T lSqr() const { return sqr(dU) + sqr(dV); }
    // This vector turned a quarter turn counter-clockwise.
    Vector perp() const { return Vector(T(0) - dV, dU); }
    bool getIsNull() const { return dU == T(0) && dV == T(0); }

    Vector operator*(const T& s) const { return Vector(dU * s, dV * s); }
    Vector operator/(const T& s) const { return Vector(dU / s, dV / s); }
    Vector operator+(const Vector& o) const { return Vector(dU + o.dU, dV + o.dV); }
    Vector operator-(const Vector& o) const { return Vector(dU - o.dU, dV - o.dV); }
    Vector& operator+=(const Vector& o)
    {
        dU += o.dU;
        dV += o.dV;
        return *this;
    }
    Vector& operator-=(const Vector& o)
    {
        dU -= o.dU;
        dV -= o.dV;
        return *this;
    }
    Vector& operator/=(const T& s)
    {
        dU /= s;
        dV /= s;
        return *this;
    }
    Vector& operator=(const Vector&) = default;
    bool operator==(const Vector& o) const { return dU == o.dU && dV == o.dV; }
    bool operator!=(const Vector& o) const { return !(*this == o); }

private:
    static T sqr(T x) { return x * x; }

    T dU {};
    T dV {};
};

// Axis-aligned box [p, p + d): the lower corner is inside, the upper corner
// p1 = p + d is not (unlike the closed 3D box).
template <class T> class BoundingBoxAA {
public:
    BoundingBoxAA() = default;
    BoundingBoxAA(const Point<T>& p, const Vector<T>& d)
        : p(p)
        , d(d)
    {
    }
    BoundingBoxAA(const BoundingBoxAA&) = default;
    virtual ~BoundingBoxAA() = default;

    const Point<T>& getp() const { return p; }
    const Vector<T>& getd() const { return d; }
    Point<T> getp1() const { return p + d; }

    void set(const Point<T>& newP, const Vector<T>& newD)
    {
        p = newP;
        d = newD;
    }
    void setp(const Point<T>& newP) { p = newP; }

    // Grows this box to cover o. An empty box is not special: it still
    // contributes its corner.
    void expand(const BoundingBoxAA& o)
    {
        Point<T> m = getp1();
        m.setMax(o.getp1());
        p.setMin(o.p);
        d = m - p;
    }

    bool isInside(const Point<T>& q) const
    {
        const Point<T> p1 = getp1();
        return p.getU() <= q.getU() && q.getU() < p1.getU() && p.getV() <= q.getV() && q.getV() < p1.getV();
    }

    const BoundingBoxAA& operator=(const BoundingBoxAA& o)
    {
        p = o.p;
        d = o.d;
        return *this;
    }

private:
    Point<T> p;
    Vector<T> d;
};

template <class T> BoundingBoxAA<T> Point<T>::getBoundingBox() const
{
    return BoundingBoxAA<T>(*this, Vector<T>());
}

} // namespace ZENT::Geometry::TwoDimensional
