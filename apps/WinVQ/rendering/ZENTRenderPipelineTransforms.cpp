/*
 * Converts between viewport pixels, world space and an object's model space, and moves the object
 * for panning and zooming. A model point p lies in the world at R p + t; the eye sits on the z
 * axis at eye.z and looks towards smaller z. At distance d in front of it the view is d units high
 * and d * w / h wide, the rule behind the pixel calculations. These use fixed near and far
 * distances of 1 and 4096, whatever setProjection stored. Set the viewport before asking about
 * pixels, because its size is a divisor.
 */
#include "ZENTRenderPipelineTransforms.h"

#include <cmath>

namespace {

// 4096 / 4095: the depth value of the far plane's distance over the near one.
constexpr double depthScale = 1.0002442002442002;

using Vector = ZENTRenderPipelineTransforms::Vector;
using Point = ZENTRenderPipelineTransforms::Point;

Vector normalise(const Vector& v)
{
    return v / std::sqrt(v.lSqr());
}

Vector toVector(const Point& p)
{
    return Vector(p.getX(), p.getY(), p.getZ());
}

Point toPoint(const Vector& v)
{
    return Point(v.getdX(), v.getdY(), v.getdZ());
}

} // namespace

ZENTRenderPipelineTransforms::ZENTRenderPipelineTransforms()
{
    m_rotation.setAsIdentity();
}

ZENTRenderPipelineTransforms::ZENTRenderPipelineTransforms(const ZENTRenderPipelineTransforms& other)
{
    *this = other;
}

ZENTRenderPipelineTransforms::~ZENTRenderPipelineTransforms() = default;

ZENTRenderPipelineTransforms& ZENTRenderPipelineTransforms::operator=(const ZENTRenderPipelineTransforms& other)
{
    m_world = other.m_world;
    m_rotation = other.m_rotation;
    m_view = other.m_view;
    for (int i = 0; i < 4; ++i) {
        m_projection[i] = other.m_projection[i];
        m_viewport[i] = other.m_viewport[i];
    }
    return *this;
}

void ZENTRenderPipelineTransforms::getWorldTransform(WorldTransform& out) const
{
    out = m_world;
}

void ZENTRenderPipelineTransforms::getViewTransform(ViewTransform& out) const
{
    out = m_view;
}

void ZENTRenderPipelineTransforms::getProjection(
    double& width, double& height, double& nearPlane, double& farPlane) const
{
    width = m_projection[0];
    height = m_projection[1];
    nearPlane = m_projection[2];
    farPlane = m_projection[3];
}

void ZENTRenderPipelineTransforms::getViewport(
    double& width, double& height, double& minimumDepth, double& maximumDepth) const
{
    width = m_viewport[0];
    height = m_viewport[1];
    minimumDepth = m_viewport[2];
    maximumDepth = m_viewport[3];
}

void ZENTRenderPipelineTransforms::setWorldTransform(const WorldTransform& world)
{
    m_world = world;
    const Quaternion& q = m_world.rotation;
    // The length is divided out so that the matrix is a pure rotation: (2, 0, 0, 0) has n = 4 and
    // becomes (1, 0, 0, 0). A zero quaternion has no direction and is replaced by the identity.
    const double n = q.geta() * q.geta() + q.getb() * q.getb() + q.getc() * q.getc() + q.getd() * q.getd();
    // "!(n > 0)" also catches a norm that is not a number.
    if (!(n > 0.0))
        m_world.rotation.set(1.0, 0.0, 0.0, 0.0);
    else
        m_world.rotation = q / std::sqrt(n);
    // m_rotation caches the matrix of m_world.rotation, so code that changes the quaternion must
    // refresh it here too. panBy and zoomAt touch only the translation and need no refresh.
    m_world.rotation.getRotation(m_rotation);
}

void ZENTRenderPipelineTransforms::setViewTransform(const ViewTransform& view)
{
    m_view = view;
}

void ZENTRenderPipelineTransforms::setProjection(
    const double& width, const double& height, const double& nearPlane, const double& farPlane)
{
    m_projection[0] = width;
    m_projection[1] = height;
    m_projection[2] = nearPlane;
    m_projection[3] = farPlane;
}

void ZENTRenderPipelineTransforms::setViewport(
    const double& width, const double& height, const double& minimumDepth, const double& maximumDepth)
{
    m_viewport[0] = width;
    m_viewport[1] = height;
    m_viewport[2] = minimumDepth;
    m_viewport[3] = maximumDepth;
}

// Inverts by cofactors over the determinant, which must not be 0. The first-row cofactors serve
// twice: they sum to the determinant and fill the first column of the result. It is computed anew
// on each call.
ZENTRenderPipelineTransforms::LinearMap ZENTRenderPipelineTransforms::getInverseRotation() const
{
    const LinearMap& r = m_rotation;
    auto m = [&r](int i, int j) { return r.get(std::uint32_t(i), std::uint32_t(j)); };
    const double c00 = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
    const double c01 = m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2);
    const double c02 = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
    const double det = m(0, 0) * c00 + m(0, 1) * c01 + m(0, 2) * c02;
    LinearMap inverse;
    inverse.set(0, 0, c00 / det);
    inverse.set(1, 0, c01 / det);
    inverse.set(2, 0, c02 / det);
    inverse.set(0, 1, (m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2)) / det);
    inverse.set(1, 1, (m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0)) / det);
    inverse.set(2, 1, (m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1)) / det);
    inverse.set(0, 2, (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1)) / det);
    inverse.set(1, 2, (m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2)) / det);
    inverse.set(2, 2, (m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)) / det);
    return inverse;
}

ZENTRenderPipelineTransforms::Vector ZENTRenderPipelineTransforms::getWorldPointAt(double sx, double sy, double d) const
{
    const double w = m_viewport[0];
    const double h = m_viewport[1];
    // Screen y grows downwards and world y upwards, hence 1 - 2 sy / h. In an 800 x 600 viewport
    // with d = 10, the top centre pixel (400, 0) gives x = 0 and y = 5, and the right edge (800,
    // 300) gives x = 6.67 and y = 0.
    return Vector((2.0 * sx / w - 1.0) * w * d / (2.0 * h), (1.0 - 2.0 * sy / h) * d / 2.0, m_view.eye.getZ() - d);
}

double ZENTRenderPipelineTransforms::getDepth(const Point& p) const
{
    const Vector world = m_rotation * toVector(p) + m_world.translation;
    const double d = m_view.eye.getZ() - world.getdZ();
    // Distance 1 gives 0, distance 2 already about 0.5 and distance 4096 gives 1, so depth is far
    // from linear. d must not be 0.
    return depthScale * (d - 1.0) / d;
}

void ZENTRenderPipelineTransforms::unprojectToObject(Point& out, double sx, double sy, double depth) const
{
    // Solves getDepth's formula for the distance: depth 0 gives 1 and depth 1 gives 4096. The two
    // must be changed together.
    const double d = 4096.0 / (4096.0 - 4095.0 * depth);
    const Vector world = getWorldPointAt(sx, sy, d);
    // Undoes the world transform in reverse order, translation first and then rotation.
    out = toPoint(getInverseRotation() * (world - m_world.translation));
}

double ZENTRenderPipelineTransforms::getObjectPlaneDepth(double sx, double sy) const
{
    // The pixel's ray from the eye is w(d) = (a d, b d, eye.z - d); its model
    // point has z = r . (w(d) - t) with r the last row of R^-1, which is 0 at
    // d = r . (t - (0, 0, eye.z)) / (r0 a + r1 b - r2).
    const double w = m_viewport[0];
    const double h = m_viewport[1];
    const double a = (2.0 * sx / w - 1.0) * w / (2.0 * h);
    const double b = (1.0 - 2.0 * sy / h) / 2.0;
    const LinearMap inverse = getInverseRotation();
    const double r0 = inverse.get(2, 0);
    const double r1 = inverse.get(2, 1);
    const double r2 = inverse.get(2, 2);
    const Vector& t = m_world.translation;
    const double eyeZ = m_view.eye.getZ();
    // With no rotation, t = 0 and the eye at z = 10, r is (0, 0, 1) and d = -10 / -1 = 10, a depth
    // of about 0.9002. The ray must not run parallel to the object's z = 0 plane, where the
    // divisor is 0.
    const double d = (r0 * t.getdX() + r1 * t.getdY() + r2 * (t.getdZ() - eyeZ)) / (r0 * a + r1 * b - r2);
    // (4096/4095) (1 - 1/d), written over 8190 as one expression.
    return 0.5001221001221001 * (2.0 * d - 2.0) / d;
}

ZENTRenderPipelineTransforms::Point ZENTRenderPipelineTransforms::getObjectPlanePoint(
    Point& out, const ZENTPoint2& screen) const
{
    const double sx = screen.getX();
    const double sy = screen.getY();
    // The distance travels as a depth value and is turned back by unprojectToObject, so the z of
    // the result is 0 only up to rounding.
    unprojectToObject(out, sx, sy, getObjectPlaneDepth(sx, sy));
    return out;
}

void ZENTRenderPipelineTransforms::getPickRay(const ZENTPoint2& screen, Point& origin, Vector& direction) const
{
    const double h = m_viewport[1];
    // k is 0 when the viewport has no height or the matrix cannot be inverted; the divisions below
    // would then fail, so a ray straight down from the eye is returned.
    const double k = depthScale * h * h * m_rotation.det();
    if (k == 0.0) {
        origin = m_view.eye;
        direction = Vector(0.0, 0.0, -1.0);
        return;
    }
    // Depth 0 is distance 1, so the origin lies on the near plane and not at the eye.
    unprojectToObject(origin, screen.getX(), screen.getY(), 0.0);
    direction = normalise(getInverseRotation() * (m_world.translation - Vector(0.0, 0.0, m_view.eye.getZ())));
}

bool ZENTRenderPipelineTransforms::getSpherePoint(
    const ZENTPoint2& screen, const double radius, Point& centre, Point& point) const
{
    centre = Point(0.0, 0.0, 0.0);
    const double sx = screen.getX();
    const double sy = screen.getY();
    const double eyeZ = m_view.eye.getZ();
    const Vector& t = m_world.translation;
    // The ray eye + s dir with dir the world offset of the pixel one unit
    // in front of the eye.
    const Vector eye(0.0, 0.0, eyeZ);
    // dir.z is -1, so s counts world units in front of the eye along z.
    const Vector dir = getWorldPointAt(sx, sy, 1.0) - eye;
    const Vector m = eye - t;
    const double aa = dir.lSqr();
    const double bb = m.dot(dir);
    // A quarter of the usual discriminant, since bb leaves out the factor 2. With the eye at z =
    // 10, t = 0, radius 2 and the centre pixel, aa = 1, bb = -10 and this is 4; s is then 8 and
    // the point (0, 0, 2). A ray that just touches gives 0 and counts as a miss.
    const double discriminant = bb * bb - aa * (m.lSqr() - radius * radius);
    if (discriminant > 0.0) {
        // The nearer root: the larger world z, since dir.z is -1.
        const double s = (-bb - std::sqrt(discriminant)) / aa;
        // m is measured from the sphere's centre, so the point is too; its axes are the world's,
        // as no rotation is undone.
        point = toPoint(m + dir * s);
        return true;
    }
    // On a miss the pixel is taken at the centre's distance and its direction from the centre
    // scaled to the radius, giving a rim point with z = 0.
    const Vector q = getWorldPointAt(sx, sy, eyeZ - t.getdZ());
    point = toPoint(normalise(Vector(q.getdX() - t.getdX(), q.getdY() - t.getdY(), 0.0)) * radius);
    return false;
}

double ZENTRenderPipelineTransforms::getFittingRadius(const double fraction) const
{
    const double w = m_viewport[0];
    const double h = m_viewport[1];
    const double tz = m_world.translation.getdZ();
    const double eyeZ = m_view.eye.getZ();
    // The depth of the object's origin; the next line turns it into -4096 / D, with D the origin's
    // distance from the eye.
    const double zt = depthScale * (1.0 + tz - eyeZ) / (tz - eyeZ);
    const double d = 4095.0 * zt - 4096.0;
    const double x = std::fabs((w - 2.0 * fraction * w) * 2048.0 / d / h);
    const double y = std::fabs((h - 2.0 * fraction * h) * -2048.0 / d / h);
    // The smaller half extent of the view at D, less the margin on both sides. For 800 x 600, D =
    // 10 and fraction 0.1, x is 5.33 and y is 4, so 4 is returned. A fraction of 0.5 leaves 0.
    return x < y ? x : y;
}

void ZENTRenderPipelineTransforms::getScreenFrame(
    const ZENTPoint2& screen, bool modelSpace, Vector& a, Vector& b, Vector& c) const
{
    const double w = m_viewport[0];
    const double h = m_viewport[1];
    const double u = screen.getX();
    const double v = screen.getY();
    if (modelSpace) {
        const LinearMap inverse = getInverseRotation();
        // The reversed viewing ray of the pixel, scaled by 2h: c points back to the eye. a is at
        // right angles to it and has no y part before the rotation is undone.
        c = inverse * normalise(Vector(w - 2.0 * u, 2.0 * v - h, 2.0 * h));
        a = inverse * normalise(Vector(2.0 * h, 0.0, -(w - 2.0 * u)));
    } else {
        c = normalise(Vector(w - 2.0 * u, h - 2.0 * v, 2.0 * h));
        a = normalise(Vector(2.0 * h, 0.0, w - 2.0 * u));
    }
    // For the centre pixel of an unrotated object, c = (0, 0, 1) and a = (1, 0, 0) give b = (0, 1,
    // 0).
    b = c.cross(a);
}

void ZENTRenderPipelineTransforms::panBy(const ZENTPoint2& screen, const double dx, const double dy)
{
    Point p;
    getObjectPlanePoint(p, screen);
    const Vector world = m_rotation * toVector(p) + m_world.translation;
    const double d = m_view.eye.getZ() - world.getdZ();
    const double h = m_viewport[1];
    Vector& t = m_world.translation;
    // A pixel is d / h world units at distance d: with h = 600 and d = 10, a dx of 60 moves the
    // object by 1, so the grabbed point keeps up with the pointer. dy is subtracted because screen
    // y grows downwards.
    t.set(t.getdX() + dx * d / h, t.getdY() - dy * d / h, t.getdZ());
}

void ZENTRenderPipelineTransforms::zoomAt(const ZENTPoint2& screen, const double dz)
{
    Point p;
    getObjectPlanePoint(p, screen);
    const Vector rotated = m_rotation * toVector(p);
    Vector& t = m_world.translation;
    const double eyeZ = m_view.eye.getZ();
    // A point stays on its pixel while x / distance is constant. If before is 10 and dz is 2,
    // after is 8 and a world x of 5 must become 4; taking off the rotated part leaves the new
    // translation. before must not be 0, and dz has to stay below it to keep the point in front of
    // the eye.
    const double before = eyeZ - rotated.getdZ() - t.getdZ();
    const double after = eyeZ - rotated.getdZ() - (t.getdZ() + dz);
    t.set((rotated.getdX() + t.getdX()) * after / before - rotated.getdX(),
        (rotated.getdY() + t.getdY()) * after / before - rotated.getdY(), t.getdZ() + dz);
}
