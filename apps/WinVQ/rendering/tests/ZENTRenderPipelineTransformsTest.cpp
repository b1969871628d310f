/*
 * These tests hold the render pipeline's transforms against a second, hand-written version of the
 * same mathematics. A model point is turned and shifted into the world, divided by its distance
 * from the eye, and mapped to a pixel and a depth; project() does this from the transforms'
 * getters and the tests compare its answer with what the class returns. The inverse routes, from a
 * pixel back to a model plane, a sphere, a pick ray or a frame, are checked by projecting their
 * result forward again. Most tests start either from the default state or from turnedModel(),
 * whose rotation and shift expose a step that is left out or applied in the wrong order.
 */
#include "ZENTRenderPipelineTransforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using T = ZENTRenderPipelineTransforms;
using Point = T::Point;
using Vector = T::Vector;
using Quaternion = T::Quaternion;

// Where the screen model puts a model point: (column, row, depth value).
struct Screen {
    double x;
    double y;
    double depth;
};

// The formulas read only the z of the eye, so they hold for an eye on the z axis looking towards
// negative z. World, view and viewport are fetched anew on each call, so the result follows a pan
// or zoom made just before.
Screen project(const T& transforms, const Point& p)
{
    T::WorldTransform world;
    transforms.getWorldTransform(world);
    T::ViewTransform view;
    transforms.getViewTransform(view);
    double w = 0;
    double h = 0;
    double minimum = 0;
    double maximum = 0;
    transforms.getViewport(w, h, minimum, maximum);
    const Vector wp = transforms.getRotation() * Vector(p.getX(), p.getY(), p.getZ()) + world.translation;
    // Distance in front of the eye. It is a divisor below, so points must not lie in the eye's own
    // plane; the default eye at z = 16 gives the world origin d = 16.
    const double d = view.eye.getZ() - wp.getdZ();
    // The view is 1 unit high at distance 1, hence d units high at distance d and d x w / h wide.
    // With a 1024 x 768 viewport and d = 16, a world x of 32/3 gives xn = 1, the right edge.
    const double xn = 2.0 * h * wp.getdX() / (w * d);
    const double yn = 2.0 * wp.getdY() / d;
    // Rows count downwards while world y points up, so yn changes sign and xn does not. The depth
    // is 0 at the near distance 1 and 1 at the far distance 4096.
    return { (xn + 1.0) * w / 2.0, (1.0 - yn) * h / 2.0, (4096.0 / 4095.0) * (1.0 - 1.0 / d) };
}

// A turned and shifted model: 30 degrees about a tilted axis, moved off the
// view axis and away from the eye.
T turnedModel()
{
    T transforms;
    T::WorldTransform world;
    // A rotation quaternion is built from half the angle, here 15 degrees in radians.
    const double half = 0.5 * 30.0 * 3.141592653589793 / 180.0;
    // 1 + 4 + 0.25 = 5.25 is the squared length, so the division makes the axis a unit vector and
    // the quaternion one as well.
    const Vector axis = Vector(1.0, 2.0, 0.5) / std::sqrt(5.25);
    world.rotation = Quaternion(std::cos(half), axis * std::sin(half));
    world.translation = Vector(0.7, -0.4, -3.0);
    transforms.setWorldTransform(world);
    return transforms;
}

// A tolerance of 0 asks for exact equality; callers use it where the value should be set rather
// than computed.
void expectNear(const Point& p, double x, double y, double z, double tolerance, const char* what)
{
    EXPECT_NEAR(p.getX(), x, tolerance) << what;
    EXPECT_NEAR(p.getY(), y, tolerance) << what;
    EXPECT_NEAR(p.getZ(), z, tolerance) << what;
}

} // namespace

// The origin lies 16 in front of the eye, so its depth is 4096/4095 x (1 - 1/16), and with xn = yn
// = 0 it falls on the centre (512, 384). Unprojecting that pixel at that depth has to lead back to
// the origin.
TEST(ZENTRenderPipelineTransforms, DefaultStateFramesTheOriginAtTheViewportCentre)
{
    const T transforms;
    EXPECT_DOUBLE_EQ(transforms.getDepth(Point(0, 0, 0)), (4096.0 / 4095.0) * 15.0 / 16.0);
    const Screen s = project(transforms, Point(0, 0, 0));
    EXPECT_DOUBLE_EQ(s.x, 512.0);
    EXPECT_DOUBLE_EQ(s.y, 384.0);
    Point back;
    transforms.unprojectToObject(back, 512.0, 384.0, transforms.getDepth(Point(0, 0, 0)));
    expectNear(back, 0, 0, 0, 1e-12, "unprojected centre");

    double width = 0;
    double height = 0;
    double nearPlane = 0;
    double farPlane = 0;
    transforms.getProjection(width, height, nearPlane, farPlane);
    // The projection is 1 high and 1024 / 768 wide, which keeps pixels square.
    EXPECT_DOUBLE_EQ(width, 1.3333333333333333);
    EXPECT_EQ(height, 1.0);
    EXPECT_EQ(nearPlane, 1.0);
    EXPECT_EQ(farPlane, 4096.0);
}

// Each point goes forward through project() and back through unprojectToObject(), so an error
// common to the class's own two directions would still show.
TEST(ZENTRenderPipelineTransforms, UnprojectionInvertsTheScreenModel)
{
    const T transforms = turnedModel();
    for (const Point& p : { Point(0, 0, 0), Point(1.5, -2.0, 0.25), Point(-3.0, 1.0, 2.0) }) {
        const Screen s = project(transforms, p);
        EXPECT_NEAR(transforms.getDepth(p), s.depth, 1e-12);
        Point back;
        transforms.unprojectToObject(back, s.x, s.y, s.depth);
        // The tolerance is much wider than for the depth. Depth changes by about 1 / d² per unit
        // of distance, so at d = 19 an error in depth grows about 361 times on the way back.
        expectNear(back, p.getX(), p.getY(), p.getZ(), 1e-5, "round trip");
    }
}

// A quaternion without a usable length, all zeroes or holding a NaN, is stored as the identity;
// others are divided by their length, as (1, 1, 1, 1) with length 2 becomes four halves.
TEST(ZENTRenderPipelineTransforms, WorldRotationIsNormalised)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Quaternion given;
        Quaternion stored;
    } cases[] = {
        { Quaternion(0, 0, 0, 0), Quaternion(1, 0, 0, 0) },
        { Quaternion(2, 0, 0, 0), Quaternion(1, 0, 0, 0) },
        { Quaternion(nan, 0, 0, 0), Quaternion(1, 0, 0, 0) },
        { Quaternion(0, 3, 0, 0), Quaternion(0, 1, 0, 0) },
        { Quaternion(1, 1, 1, 1), Quaternion(0.5, 0.5, 0.5, 0.5) },
    };
    for (const auto& c : cases) {
        T transforms;
        T::WorldTransform world;
        world.rotation = c.given;
        world.translation = Vector(1, 2, 3);
        transforms.setWorldTransform(world);
        T::WorldTransform stored;
        transforms.getWorldTransform(stored);
        for (std::uint32_t i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(stored.rotation.get(i), c.stored.get(i)) << c.given.get(0) << " " << c.given.get(1);
        EXPECT_EQ(stored.translation.getdZ(), 3.0);
        // R is the rotation of the stored quaternion.
        const Vector x = transforms.getRotation() * Vector(1, 0, 0);
        // Turning the vector with the quaternion itself is a second route to the matrix's result,
        // so a transposed matrix would show in the (0.5, 0.5, 0.5, 0.5) case.
        const Vector expected = Vector(1, 0, 0).rot(c.stored);
        EXPECT_NEAR(x.getdX(), expected.getdX(), 1e-12);
        EXPECT_NEAR(x.getdY(), expected.getdY(), 1e-12);
        EXPECT_NEAR(x.getdZ(), expected.getdZ(), 1e-12);
    }
}

// The plane meant is z = 0 of the model, which is tilted in the world once the model is turned.
// The point has to satisfy both conditions, lying in that plane and projecting back to the pixel.
TEST(ZENTRenderPipelineTransforms, ObjectPlanePointLiesUnderItsPixelInTheModelPlane)
{
    const T centred;
    Point out;
    const Point returned = centred.getObjectPlanePoint(out, ZENTPoint2(512, 384));
    expectNear(out, 0, 0, 0, 1e-6, "default centre");
    expectNear(returned, 0, 0, 0, 1e-6, "returned");

    const T transforms = turnedModel();
    for (const ZENTPoint2& pixel : { ZENTPoint2(300, 200), ZENTPoint2(700, 600), ZENTPoint2(512, 384) }) {
        Point p;
        transforms.getObjectPlanePoint(p, pixel);
        EXPECT_NEAR(p.getZ(), 0.0, 1e-5);
        const Screen s = project(transforms, p);
        EXPECT_NEAR(s.x, pixel.getX(), 1e-3);
        EXPECT_NEAR(s.y, pixel.getY(), 1e-3);
        // The depth-only query must agree with the depth of the point found for the same pixel.
        EXPECT_NEAR(transforms.getObjectPlaneDepth(pixel.getX(), pixel.getY()), s.depth, 1e-7);
    }
}

TEST(ZENTRenderPipelineTransforms, SpherePointOnTheRayOrInTheScreenPlane)
{
    const T transforms;
    // Starts away from the origin so that the expected zeroes show the call wrote the centre.
    Point centre(9, 9, 9);
    Point point;
    EXPECT_TRUE(transforms.getSpherePoint(ZENTPoint2(512, 384), 5.0, centre, point));
    expectNear(centre, 0, 0, 0, 0, "centre");
    // The ray runs down the z axis from 16 and meets the sphere at z = 5 and z = -5; the hit
    // nearer the eye is the one wanted.
    expectNear(point, 0, 0, 5, 1e-6, "hit at the centre");

    // Off-centre: on the sphere, on the pixel's ray, facing the eye.
    EXPECT_TRUE(transforms.getSpherePoint(ZENTPoint2(560, 330), 5.0, centre, point));
    const Vector v(point.getX(), point.getY(), point.getZ());
    EXPECT_NEAR(std::sqrt(v.lSqr()), 5.0, 1e-5);
    EXPECT_GT(point.getZ(), 0.0);
    const Screen s = project(transforms, point);
    EXPECT_NEAR(s.x, 560.0, 1e-3);
    EXPECT_NEAR(s.y, 330.0, 1e-3);

    // A miss: a point of the radius's length in the z = 0 plane, towards the
    // pixel (up and to the left of the centre).
    EXPECT_FALSE(transforms.getSpherePoint(ZENTPoint2(0, 0), 1.0, centre, point));
    EXPECT_EQ(point.getZ(), 0.0f);
    EXPECT_NEAR(std::hypot(point.getX(), point.getY()), 1.0, 1e-6);
    // The pixel is 512 left of and 384 above the centre, a distance of 640, which gives the
    // direction (-0.8, 0.6).
    EXPECT_NEAR(point.getX(), -0.8, 1e-6);
    EXPECT_NEAR(point.getY(), 0.6, 1e-6);
}

// The three values fit 16 x (0.5 - argument): 8 for 0, 4 for 0.25 and exactly 0 for 0.5.
TEST(ZENTRenderPipelineTransforms, FittingRadiusIsTheHalfViewAtTheDepthOfTheModel)
{
    const T transforms;
    EXPECT_EQ(transforms.getFittingRadius(0.5), 0.0);
    // At distance 16 the screen spans 16 units high and 16 x 4/3 wide: the
    // smaller half is 8, and the world point (0, 8, 0) is on row 0.
    EXPECT_NEAR(transforms.getFittingRadius(0.0), 8.0, 1e-9);
    EXPECT_NEAR(project(transforms, Point(0, 8, 0)).y, 0.0, 1e-9);
    EXPECT_NEAR(transforms.getFittingRadius(0.25), 4.0, 1e-9);
}

TEST(ZENTRenderPipelineTransforms, ScreenFrames)
{
    const T transforms = turnedModel();
    // In model space: c from the pixel towards the eye, a across it, both
    // taken back through R, b = c x a.
    for (const ZENTPoint2& pixel : { ZENTPoint2(512, 384), ZENTPoint2(100, 700) }) {
        Vector a;
        Vector b;
        Vector c;
        // With true the frame comes in model space, with false in world axes; the two are checked
        // separately because their y runs differently.
        transforms.getScreenFrame(pixel, true, a, b, c);
        EXPECT_NEAR(a.lSqr(), 1.0, 1e-12);
        EXPECT_NEAR(b.lSqr(), 1.0, 1e-12);
        EXPECT_NEAR(c.lSqr(), 1.0, 1e-12);
        EXPECT_NEAR(a.dot(c), 0.0, 1e-12);
        // c points from the pixel's near-plane point back at the eye.
        Point origin;
        Vector direction;
        transforms.getPickRay(pixel, origin, direction);
        Point far;
        // Depth 0.5 lies at a distance of about 2 from the eye and the ray's origin at 1, so the
        // difference of the two points towards the eye.
        transforms.unprojectToObject(far, pixel.getX(), pixel.getY(), 0.5);
        const Vector back = origin - far;
        EXPECT_NEAR(back.dot(c) / std::sqrt(back.lSqr()), 1.0, 1e-5);
    }
    // In world axes the frame is written with the screen's own y: at
    // (u, v) c = (W - 2u, H - 2v, 2H) and a = (2H, 0, W - 2u), normalised.
    Vector a;
    Vector b;
    Vector c;
    transforms.getScreenFrame(ZENTPoint2(512, 384), false, a, b, c);
    EXPECT_NEAR(c.getdZ(), 1.0, 1e-12);
    EXPECT_NEAR(a.getdX(), 1.0, 1e-12);
    EXPECT_NEAR(b.getdY(), 1.0, 1e-12);
    // W - 2u = 800, H - 2v = 600 and 2H = 1536. The pixel is above the centre and c still gets a
    // positive y.
    transforms.getScreenFrame(ZENTPoint2(112, 84), false, a, b, c);
    const double h = 768.0;
    const Vector expectedC
        = Vector(1024.0 - 224.0, h - 168.0, 2.0 * h) / std::sqrt(800.0 * 800.0 + 600.0 * 600.0 + 1536.0 * 1536.0);
    EXPECT_NEAR(c.getdX(), expectedC.getdX(), 1e-12);
    EXPECT_NEAR(c.getdY(), expectedC.getdY(), 1e-12);
    EXPECT_NEAR(a.getdZ(), 800.0 / std::sqrt(1536.0 * 1536.0 + 800.0 * 800.0), 1e-12);
    const Vector cross = c.cross(a);
    // a has no y part, so this x is simply c's y times a's z.
    EXPECT_NEAR(b.getdX(), cross.getdX(), 1e-12);
}

TEST(ZENTRenderPipelineTransforms, PanMovesThePointUnderTheCursorWithIt)
{
    T transforms = turnedModel();
    T::WorldTransform before;
    transforms.getWorldTransform(before);
    // A pan and a zoom by nothing must leave the translation as it was, even at a pixel off the
    // centre.
    transforms.panBy(ZENTPoint2(400, 300), 0.0, 0.0);
    transforms.zoomAt(ZENTPoint2(400, 300), 0.0);
    T::WorldTransform unchanged;
    transforms.getWorldTransform(unchanged);
    EXPECT_DOUBLE_EQ(unchanged.translation.getdX(), before.translation.getdX());
    EXPECT_DOUBLE_EQ(unchanged.translation.getdY(), before.translation.getdY());
    EXPECT_DOUBLE_EQ(unchanged.translation.getdZ(), before.translation.getdZ());

    Point grabbed;
    transforms.getObjectPlanePoint(grabbed, ZENTPoint2(400, 300));
    // Rows grow downwards, so (25, -40) carries the point from (400, 300) right and up to (425,
    // 260).
    transforms.panBy(ZENTPoint2(400, 300), 25.0, -40.0);
    const Screen s = project(transforms, grabbed);
    EXPECT_NEAR(s.x, 425.0, 1e-3);
    EXPECT_NEAR(s.y, 260.0, 1e-3);
    T::WorldTransform after;
    transforms.getWorldTransform(after);
    // Panning stays parallel to the screen: the distance and the rotation are not touched, hence
    // the exact comparison.
    EXPECT_EQ(after.translation.getdZ(), before.translation.getdZ());
    EXPECT_EQ(after.rotation.geta(), before.rotation.geta());
}

TEST(ZENTRenderPipelineTransforms, ZoomKeepsThePointUnderTheCursorInPlace)
{
    T transforms = turnedModel();
    Point grabbed;
    transforms.getObjectPlanePoint(grabbed, ZENTPoint2(650, 250));
    T::WorldTransform before;
    transforms.getWorldTransform(before);
    // The model moves from z = -3 to -5.5, which alone would draw the point towards the centre;
    // zoomAt() has to shift x and y as well to hold it at the pixel.
    transforms.zoomAt(ZENTPoint2(650, 250), -2.5);
    T::WorldTransform after;
    transforms.getWorldTransform(after);
    EXPECT_DOUBLE_EQ(after.translation.getdZ(), before.translation.getdZ() - 2.5);
    const Screen s = project(transforms, grabbed);
    EXPECT_NEAR(s.x, 650.0, 1e-3);
    EXPECT_NEAR(s.y, 250.0, 1e-3);
}

// The origin depends on the pixel, but the direction does not pass along the pixel's own ray: it
// is the line from the eye to the model's origin, given in model space.
TEST(ZENTRenderPipelineTransforms, PickRayStartsOnTheNearPlaneUnderThePixel)
{
    const T transforms = turnedModel();
    Point origin;
    Vector direction;
    transforms.getPickRay(ZENTPoint2(600, 200), origin, direction);
    const Screen s = project(transforms, origin);
    EXPECT_NEAR(s.x, 600.0, 1e-2);
    EXPECT_NEAR(s.y, 200.0, 1e-2);
    EXPECT_NEAR(s.depth, 0.0, 1e-6);
    EXPECT_NEAR(direction.lSqr(), 1.0, 1e-12);
    // In the world the direction runs from the eye to the model's origin.
    T::WorldTransform world;
    transforms.getWorldTransform(world);
    const Vector toOrigin = world.translation - Vector(0, 0, 16);
    // R takes the direction from model space back to the world, where it can be compared with the
    // line from the eye.
    const Vector worldDirection = transforms.getRotation() * direction;
    EXPECT_NEAR(worldDirection.dot(toOrigin) / std::sqrt(toOrigin.lSqr()), 1.0, 1e-12);

    T flat;
    // A viewport of height 0 has no pixel to map. The ray then starts at the eye and points
    // straight down the z axis.
    flat.setViewport(1024.0, 0.0, 0.0, 1.0);
    flat.getPickRay(ZENTPoint2(10, 10), origin, direction);
    expectNear(origin, 0, 0, 16, 0, "eye");
    EXPECT_EQ(direction.getdX(), 0.0);
    EXPECT_EQ(direction.getdY(), 0.0);
    EXPECT_EQ(direction.getdZ(), -1.0);
}

TEST(ZENTRenderPipelineTransforms, CopiesCarryTheWholeChain)
{
    T transforms = turnedModel();
    transforms.setViewport(800.0, 600.0, 0.0, 1.0);
    T::ViewTransform view;
    view.eye = Point(0, 0, 20);
    transforms.setViewTransform(view);
    const T copy(transforms);
    // Built with the default state first, so the assignment has to replace values that differ from
    // the source's.
    T assigned;
    assigned = transforms;
    for (const T* t : { static_cast<const T*>(&copy), static_cast<const T*>(&assigned) }) {
        const Point p(1, 2, 3);
        // Depth depends on the world transform and the eye, so equality here covers both; the
        // viewport does not enter it and is read separately below.
        EXPECT_EQ(t->getDepth(p), transforms.getDepth(p));
        double w = 0;
        double h = 0;
        double minimum = 0;
        double maximum = 0;
        t->getViewport(w, h, minimum, maximum);
        EXPECT_EQ(w, 800.0);
        EXPECT_EQ(h, 600.0);
    }
}
