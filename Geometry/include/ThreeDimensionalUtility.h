#pragma once

// Static operations on 3D points: triangle measures, weighted sums, the
// strict above-plane test, angle helpers and the affine map through four
// point pairs. All arguments are read only.

#include "ThreeDimensionalAffineMap.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalShapeFits.h"
#include "ThreeDimensionalVector.h"
#include "ZENTGeometryExport.h"

namespace ZENT::Geometry::ThreeDimensional {

// The shape fits are part of the same static toolbox.
class ZENT_GEOMETRY_API Utility : public ShapeFits {
public:
    // With n = (p1 - p0) x (p2 - p1):
    // 0.25 |n|^2, the squared area.
    static double ATSqr(const Point& p0, const Point& p1, const Point& p2);
    // n itself: the normal scaled by twice the area (right-hand rule).
    static Vector twoATN(const Point& p0, const Point& p1, const Point& p2);
    // |n|: twice the area.
    static double twoAT(const Point& p0, const Point& p1, const Point& p2);
    // One quarter of the squared circumradius (not the squared radius).
    static double rTSqr(const Point& p0, const Point& p1, const Point& p2);
    // sqrt(rTSqr): half the circumradius.
    static double rT(const Point& p0, const Point& p1, const Point& p2);
    // The inradius.
    static double riT(const Point& p0, const Point& p1, const Point& p2);

    // Weighted sums in double; the weights are used as given.
    static Point bary(const Point& p0, const Point& p1, const Point& p2, double w0, double w1, double w2);
    static Point bary(const Point& p0, const Point& p1, double w0, double w1);
    // (p - q) . n > 0, strictly (a point on the plane is not above).
    static bool isAbove(const Point& p, const Point& q, const Vector& n);

    static double twopi();
    static double degToRad(double deg);
    static double radToDeg(double rad);
    // The affine map carrying src[0..3] onto dst[0..3]; src must span 3D
    // (a degenerate src is not tested and gives inf or NaN).
    static AffineMap getAffineMap(const Point* src, const Point* dst);
};

} // namespace ZENT::Geometry::ThreeDimensional
