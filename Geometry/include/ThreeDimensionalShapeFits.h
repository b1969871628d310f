#pragma once

// Least-squares fits of simple shapes to measured points, for the
// calibration of a part's position and shape with the measuring arm. They are
// static operations of ThreeDimensional::Utility, which inherits them from
// here.
//
// All four are plain gradient descents with a fixed step, tolerance and
// iteration cap, started from a deterministic first guess. They run on the
// calling thread, report nothing while they run and cannot be interrupted; a
// fit on badly conditioned input can take a long time. Not converging is
// reported through the result only; degenerate input (coincident or
// collinear points, a point on the axis or at the centre) is not tested and
// gives infinities or NaNs in the outputs. Points are single precision; the
// fits compute in double except where a result is held in a Point.

#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "ZENTGeometryExport.h"

#include <cstdint>

namespace ZENT::Geometry::ThreeDimensional {

class ZENT_GEOMETRY_API ShapeFits {
public:
    // The rotation and translation carrying the three points from[0..2] onto
    // to[0..2]. The fitted map is x -> R(angles) (x - origin) + origin +
    // translation, with R = Rz(angles.dZ) Ry(angles.dY) Rx(angles.dX) and
    // origin the centroid of from; offset (may be null) is added to the
    // centroid of to. angles, translation and origin must not be null.
    // coarse: step 1e-6 and tolerance 1e-12 on the step length, else 1e-9
    // and 1e-14. Answers whether the last step was below the tolerance.
    static bool getRigidBodyMap(const Point* from, const Point* to, Vector* angles, Vector* translation, Point* origin,
        Vector* offset, bool coarse);

    // Cylinder through n >= 2 points whose normals[i] are the measured
    // surface directions. Writes the foot of points[0] on the axis, the unit
    // axis direction (pointing along points[1] - points[0], not against it)
    // and the mean distance of the points from the axis; deviations (may be
    // null, else n values) receives |radius - distance| per point. Answers
    // whether the last change of the objective was below 1e-11.
    static bool getCylinderFit(const Point* points, const Vector* normals, std::uint32_t n, Point& axisPoint,
        Vector& axisDirection, double& radius, double* deviations);

    // Sphere through n points, started from their centroid and mean
    // distance; centre and radius are updated in place while it iterates.
    // deviations as for the cylinder. Always answers true.
    static bool getSphereFit(const Point* points, std::uint32_t n, Point& centre, double& radius, double* deviations);

    // Elliptic paraboloid w . e3 = (k1 (w . e1)^2 + k2 (w . e2)^2) / 2 with
    // w = p - apex, through n >= 2 points. Starts with apex points[0], the
    // coordinate axes as frame and k1 = k2 = 2 (w . axisHint) / |w|^2 for
    // w = points[1] - points[0] (axisHint serves only that guess). residuals
    // (may be null, else n values) receives |r| per point. Answers whether
    // the apex, frame and curvature changes of the last iteration were all
    // below 1e-24.
    static bool getEllipticParaboloidFit(const Point* points, std::uint32_t n, const Vector& axisHint, Point& apex,
        Vector& e1, Vector& e2, Vector& e3, double& k1, double& k2, double* residuals);
};

} // namespace ZENT::Geometry::ThreeDimensional
