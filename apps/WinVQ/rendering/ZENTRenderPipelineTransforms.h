#pragma once

// The camera and transform chain of the 3-D views: the model's world
// transform (a rotation q with its matrix R, then a translation t: a model
// point p lies at R p + t in the world), the camera (eye, look-at point, up
// vector), the perspective projection and the viewport.
//
// The renderer turns it into its matrices when a 3-D drawing begins; the
// 3-D C-scan view changes it from the mouse through the closed-form
// operations below (straight-line arithmetic, no allocation). These assume
// the default view direction (eye on the z axis looking at the origin, up
// along y) with near 1, far 4096, height 1 and width W/H, and read only R,
// t, eye.z and the viewport size:
//   d  = eye.z - (R p + t).z             distance in front of the eye
//   z  = (4096/4095) (1 - 1/d)           depth value
//   sx = (2H w.x / (W d) + 1) W/2        screen column
//   sy = (1 - 2 w.y / d) H/2             screen row, growing downwards
//
// A value: copied by assignment and into meshes. No lock of its own; one
// thread at a time (the user-interface thread).

#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalQuaternion.h"
#include "ThreeDimensionalVector.h"
#include "ZENTPoint2.h"

class ZENTRenderPipelineTransforms {
public:
    using Point = ZENT::Geometry::ThreeDimensional::Point;
    using Vector = ZENT::Geometry::ThreeDimensional::Vector;
    using Quaternion = ZENT::Geometry::ThreeDimensional::Quaternion;
    using LinearMap = ZENT::Geometry::ThreeDimensional::LinearMap;

    struct WorldTransform {
        Vector translation { 0.0, 0.0, 0.0 };
        Quaternion rotation { 1.0, 0.0, 0.0, 0.0 };
    };

    struct ViewTransform {
        Point eye { 0.0, 0.0, 16.0 };
        Point lookAt { 0.0, 0.0, 0.0 };
        Vector up { 0.0, 1.0, 0.0 };
    };

    ZENTRenderPipelineTransforms();
    ZENTRenderPipelineTransforms(const ZENTRenderPipelineTransforms& other);
    virtual ~ZENTRenderPipelineTransforms();
    ZENTRenderPipelineTransforms& operator=(const ZENTRenderPipelineTransforms& other);

    virtual void getWorldTransform(WorldTransform& out) const;
    virtual void getViewTransform(ViewTransform& out) const;
    // width, height, near, far: the view volume at the near plane.
    virtual void getProjection(double& width, double& height, double& nearPlane, double& farPlane) const;
    // width, height (pixels), minimum and maximum depth.
    virtual void getViewport(double& width, double& height, double& minimumDepth, double& maximumDepth) const;

    // Stores t and q, then normalises q (a zero or non-number norm makes
    // it the identity) and recomputes R.
    virtual void setWorldTransform(const WorldTransform& world);
    virtual void setViewTransform(const ViewTransform& view);
    virtual void setProjection(
        const double& width, const double& height, const double& nearPlane, const double& farPlane);
    virtual void setViewport(
        const double& width, const double& height, const double& minimumDepth, const double& maximumDepth);

    // The ray through a pixel in model coordinates: from the near plane,
    // towards where the model origin lies from the eye (the same direction
    // for every pixel). A degenerate chain (zero viewport height or a
    // singular R) gives the eye and (0, 0, -1).
    virtual void getPickRay(const ZENTPoint2& screen, Point& origin, Vector& direction) const;
    // The depth value of a model point.
    virtual double getDepth(const Point& p) const;
    // The point of the model plane z = 0 under a pixel; also written to out.
    virtual Point getObjectPlanePoint(Point& out, const ZENTPoint2& screen) const;
    // Where the ray from the eye through the pixel meets the sphere of the
    // given radius about t (the nearer point, relative to t in world axes):
    // true. A miss gives false and a point of that length in the z = 0
    // plane towards the pixel. centre is set to (0, 0, 0).
    virtual bool getSpherePoint(const ZENTPoint2& screen, const double radius, Point& centre, Point& point) const;
    // The smaller distance from the view axis, at the depth of t, of screen
    // column fraction x W and screen row fraction x H.
    virtual double getFittingRadius(const double fraction) const;
    // A frame at a pixel, b = c x a. In model axes (modelSpace set): c the
    // unit vector from the pixel towards the eye and a the unit vector across
    // it in the screen's xz plane, both taken back through R. In world axes,
    // as the views use it: c = (W - 2u, H - 2v, 2H) and a = (2H, 0, W - 2u),
    // each normalised (orthogonal only on the centre column).
    virtual void getScreenFrame(const ZENTPoint2& screen, bool modelSpace, Vector& a, Vector& b, Vector& c) const;
    // Moves the model by a drag of (dx, dy) pixels at the depth of the
    // model-plane point under the pixel; rotation and t.z stay.
    virtual void panBy(const ZENTPoint2& screen, const double dx, const double dy);
    // Moves the model by dz in depth, keeping the model-plane point under
    // the pixel where it is on the screen.
    virtual void zoomAt(const ZENTPoint2& screen, const double dz);

    // The depth value where the ray through (sx, sy) meets the model plane.
    double getObjectPlaneDepth(double sx, double sy) const;
    // The model point of pixel (sx, sy) at depth value depth.
    void unprojectToObject(Point& out, double sx, double sy, double depth) const;

    const LinearMap& getRotation() const { return m_rotation; }

private:
    // R^-1 by cofactors over the determinant (the transpose for a rotation).
    LinearMap getInverseRotation() const;
    // The world point of pixel (sx, sy) at distance d in front of the eye.
    Vector getWorldPointAt(double sx, double sy, double d) const;

    WorldTransform m_world;
    LinearMap m_rotation;
    ViewTransform m_view;
    double m_projection[4] = { 1.3333333333333333, 1.0, 1.0, 4096.0 };
    double m_viewport[4] = { 1024.0, 768.0, 0.0, 1.0 };
};
