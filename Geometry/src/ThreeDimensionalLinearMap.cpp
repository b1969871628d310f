/*
 * Implements 3x3 matrix algebra on m[row][column], acting on column vectors, so in a product the
 * right factor applies first. Rotations and their derivatives by angle are assembled from
 * single-axis matrices, with angles in radians. Element and column access ignores indices beyond
 * 2, while an invalid rotation axis or derivative index throws GeometryError. The rotation setters
 * assign the finished result last, so a throw leaves the matrix as it was.
 */
#include "ThreeDimensionalLinearMap.h"

#include "GeometryError.h"
#include "ThreeDimensionalQuaternion.h"

#include <cmath>

namespace ZENT::Geometry::ThreeDimensional {

// The columns are the images of the unit vectors: (1, 0, 0) maps to c0.
LinearMap::LinearMap(const Vector& c0, const Vector& c1, const Vector& c2)
{
    setColumn(0, c0);
    setColumn(1, c1);
    setColumn(2, c2);
}

LinearMap::LinearMap(const RotationAxis* axes, const Vector& angles)
{
    setRotation(axes, angles);
}

LinearMap::LinearMap(const Quaternion& q)
{
    q.getRotation(*this);
}

LinearMap::~LinearMap() = default;

double LinearMap::get(std::uint32_t i, std::uint32_t j) const
{
    // Reading outside the matrix yields 0, matching set() and inc(), which drop such writes.
    return (i < 3 && j < 3) ? m[i][j] : 0.0;
}

void LinearMap::set(std::uint32_t i, std::uint32_t j, double v)
{
    if (i < 3 && j < 3)
        m[i][j] = v;
}

void LinearMap::inc(std::uint32_t i, std::uint32_t j, double v)
{
    if (i < 3 && j < 3)
        m[i][j] += v;
}

void LinearMap::set(const LinearMap& o)
{
    *this = o;
}

void LinearMap::setColumn(std::uint32_t j, const Vector& v)
{
    if (j >= 3)
        return;
    for (std::uint32_t i = 0; i < 3; ++i)
        m[i][j] = v.get(i);
}

Vector LinearMap::getColumn(std::uint32_t j) const
{
    if (j >= 3)
        return Vector();
    return Vector(m[0][j], m[1][j], m[2][j]);
}

void LinearMap::setAsIdentity()
{
    *this = LinearMap();
    // Only the diagonal is written here; the zeros elsewhere come from the default-constructed
    // matrix.
    m[0][0] = m[1][1] = m[2][2] = 1.0;
}

// Builds the right-handed rotation about one axis, or its element-wise derivative by the angle:
// cos becomes -sin, sin becomes cos, and the constant 1 on the axis becomes 0. The derivative is
// therefore not itself a rotation; about Z at angle 0 it maps (1, 0, 0) to (0, 1, 0) and (0, 0, 1)
// to zero.
LinearMap LinearMap::axisRotation(RotationAxis axis, double angle, bool derivative)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    LinearMap r;
    auto rows = [&r](double a00, double a01, double a02, double a10, double a11, double a12, double a20, double a21,
                    double a22) {
        const double v[3][3] = { { a00, a01, a02 }, { a10, a11, a12 }, { a20, a21, a22 } };
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = v[i][j];
    };
    switch (axis) {
    case XAxis:
        if (derivative)
            rows(0, 0, 0, 0, -s, -c, 0, c, -s);
        else
            rows(1, 0, 0, 0, c, -s, 0, s, c);
        break;
    case YAxis:
        if (derivative)
            rows(-s, 0, c, 0, 0, 0, -c, 0, -s);
        else
            rows(c, 0, s, 0, 1, 0, -s, 0, c);
        break;
    case ZAxis:
        if (derivative)
            rows(-s, -c, 0, c, -s, 0, 0, 0, 0);
        else
            rows(c, -s, 0, s, c, 0, 0, 0, 1);
        break;
    default:
        // Reached through the single-axis setters, which do not call checkAxes() first.
        throw GeometryError("Invalid rotation axis.");
    }
    return r;
}

// Expects three readable entries and rejects a bad one before any matrix is built.
void LinearMap::checkAxes(const RotationAxis* axes)
{
    for (int k = 0; k < 3; ++k)
        if (axes[k] != XAxis && axes[k] != YAxis && axes[k] != ZAxis)
            throw GeometryError("Invalid rotation axis.");
}

void LinearMap::setRotation(RotationAxis axis, double angle)
{
    *this = axisRotation(axis, angle, false);
}

// Turns about axes[0] first and axes[2] last, each about the fixed coordinate axes, and the order
// matters. With axes X, Y, Z and angles of 90, 90 and 0 degrees, (0, 1, 0) goes to (0, 0, 1) and
// then to (1, 0, 0); with Y before X it would end at (0, 0, 1).
void LinearMap::setRotation(const RotationAxis* axes, const Vector& angles)
{
    checkAxes(axes);
    const LinearMap r0 = axisRotation(axes[0], angles.getdX(), false);
    const LinearMap r1 = axisRotation(axes[1], angles.getdY(), false);
    const LinearMap r2 = axisRotation(axes[2], angles.getdZ(), false);
    *this = r2 * r1 * r0;
}

void LinearMap::setRotationDerivative(RotationAxis axis, double angle)
{
    *this = axisRotation(axis, angle, true);
}

// Partial derivative of the three-axis rotation by angle k. That angle occurs in factor k alone,
// so by the product rule only this factor is differentiated, even if the same axis appears twice.
// The factor order must match setRotation().
void LinearMap::setRotationDerivative(std::uint32_t k, const RotationAxis* axes, const Vector& angles)
{
    if (k > 2)
        throw GeometryError("Invalid derivative axis.");
    checkAxes(axes);
    const LinearMap r0 = axisRotation(axes[0], angles.getdX(), k == 0);
    const LinearMap r1 = axisRotation(axes[1], angles.getdY(), k == 1);
    const LinearMap r2 = axisRotation(axes[2], angles.getdZ(), k == 2);
    *this = r2 * r1 * r0;
}

LinearMap LinearMap::operator*(const LinearMap& o) const
{
    LinearMap r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

LinearMap LinearMap::operator-(const LinearMap& o) const
{
    LinearMap r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][j] - o.m[i][j];
    return r;
}

Vector LinearMap::operator*(const Vector& v) const
{
    const double x = v.getdX();
    const double y = v.getdY();
    const double z = v.getdZ();
    return Vector(m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
        m[2][0] * x + m[2][1] * y + m[2][2] * z);
}

Vector LinearMap::operator()(const Vector& v) const
{
    return *this * v;
}

double LinearMap::det() const
{
    return m[0][0] * m[1][1] * m[2][2] - m[0][0] * m[1][2] * m[2][1] - m[1][0] * m[0][1] * m[2][2]
        + m[1][0] * m[0][2] * m[2][1] + m[2][0] * m[0][1] * m[1][2] - m[2][0] * m[0][2] * m[1][1];
}

double LinearMap::trace() const
{
    return m[0][0] + m[1][1] + m[2][2];
}

LinearMap LinearMap::transpose() const
{
    LinearMap r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

// Divides the transposed cofactors by the determinant, which must not be 0. The transposition
// shows in the indices: r.m[0][1] holds the cofactor of m[1][0]. For a diagonal of 2, 4, 5 the
// determinant is 40 and r.m[0][0] is 20 / 40 = 0.5. For a pure rotation transpose() gives the same
// result without dividing.
LinearMap LinearMap::inverse() const
{
    const double dt = det();
    LinearMap r;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / dt;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / dt;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / dt;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / dt;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / dt;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / dt;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / dt;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / dt;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / dt;
    return r;
}

} // namespace ZENT::Geometry::ThreeDimensional
