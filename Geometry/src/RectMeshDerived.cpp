// Meshes made from a mesh (flattened, cut to a box, sub-sampled, normalised),
// the in-place transforms (affine map, mirror, reversal of a grid axis) and
// the quad-area statistics.

#include "RectMesh.h"

#include "GeometryError.h"
#include "ThreeDimensionalAffineMap.h"
#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalUtility.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

namespace {
const Point origin;

bool fitsGridIndex(std::int64_t x)
{
    return x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max();
}
} // namespace

double RectMesh::getQuadArea(const GridIndex& ij) const
{
    const Point p00 = getPoint(ij);
    const Point p10 = getPoint(ij + TwoDimensional::Vector<int>(1, 0));
    const Point p01 = getPoint(ij + TwoDimensional::Vector<int>(0, 1));
    const Point p11 = getPoint(ij + TwoDimensional::Vector<int>(1, 1));
    // Cut along the diagonal p10-p01.
    return 0.5 * Utility::twoAT(p00, p10, p01) + 0.5 * Utility::twoAT(p01, p10, p11);
}

void RectMesh::getMaxMeanMinQuadSize(double* max, double* mean, double* min) const
{
    double smallest = 1e11;
    double largest = 0.0;
    double sum = 0.0;
    std::uint64_t count = 0;
    for (std::int64_t v = 0; v < std::int64_t(sizeV); ++v) {
        for (std::int64_t u = 0; u < std::int64_t(sizeU); ++u) {
            const GridIndex ij { int(u), int(v) };
            if (!getIsQuadValidHere(ij))
                continue;
            const double a = getQuadArea(ij);
            if (smallest > a)
                smallest = a;
            if (largest < a)
                largest = a;
            sum += a;
            ++count;
        }
    }
    *max = largest;
    *mean = count > 0 ? sum / double(count) : 0.0;
    *min = smallest;
}

void RectMesh::updateQuadAreaStatistics()
{
    getMaxMeanMinQuadSize(&maxQuadArea, &meanQuadArea, &minQuadArea);
}

void RectMesh::getQuadAreaDistribution(
    double minArea, double maxArea, std::uint32_t binCount, std::uint32_t* bins, std::uint32_t* total) const
{
    std::fill(bins, bins + binCount, 0u);
    *total = 0;
    if (binCount == 0)
        return;
    for (std::int64_t v = 0; v < std::int64_t(sizeV); ++v) {
        for (std::int64_t u = 0; u < std::int64_t(sizeU); ++u) {
            const GridIndex ij { int(u), int(v) };
            if (!getIsQuadValidHere(ij))
                continue;
            std::uint32_t index = 0;
            if (maxArea != minArea) {
                const double q = (double(binCount) * (getQuadArea(ij) - minArea)) / (maxArea - minArea);
                // Compared as doubles first: a NaN or a huge quotient must
                // not reach the integer conversion.
                if (q >= double(binCount))
                    index = binCount - 1;
                else if (q > 0.0)
                    index = std::uint32_t(q);
            }
            ++bins[index];
            ++*total;
        }
    }
}

void RectMesh::copyPointTo(const GridIndex& from, RectMesh& out, const GridIndex& to) const
{
    if (!getPointValidity(from))
        return;
    out.setPoint(to, getPoint(from));
    out.setPointFlags(to, getPointFlags(from));
}

void RectMesh::mapValidPointsTo(RectMesh& out, const std::function<Point(const GridIndex&)>& map) const
{
    out.init(getExtents());
    for (std::int64_t v = 0; v <= std::int64_t(sizeV); ++v) {
        for (std::int64_t u = 0; u <= std::int64_t(sizeU); ++u) {
            const GridIndex ij { int(u), int(v) };
            if (!getPointValidity(ij))
                continue;
            out.setPoint(ij, map(ij));
            out.setPointFlags(ij, getPointFlags(ij));
        }
    }
    out.updateQuadAreaStatistics();
}

void RectMesh::getFlattened(RectMesh& out) const
{
    if (&out == this)
        return;
    const double step = std::sqrt(meanQuadArea);
    mapValidPointsTo(
        out, [&](const GridIndex& ij) { return Point(double(ij.getU()) * step, double(ij.getV()) * step, 0.0); });
}

void RectMesh::getRestrictedToAABB(const TwoDimensional::BoundingBoxAA<int>& box, RectMesh& out) const
{
    if (&out == this)
        return;
    const TwoDimensional::Point<int>& p = box.getp();
    // A negative size would turn into a grid of billions of points.
    const std::uint32_t dU = std::uint32_t(std::max(box.getd().getdU(), 0));
    const std::uint32_t dV = std::uint32_t(std::max(box.getd().getdV(), 0));
    out.init(Extents(dU, dV));
    for (std::int64_t v = 0; v <= std::int64_t(dV); ++v) {
        for (std::int64_t u = 0; u <= std::int64_t(dU); ++u) {
            const std::int64_t su = u + p.getU();
            const std::int64_t sv = v + p.getV();
            if (fitsGridIndex(su) && fitsGridIndex(sv))
                copyPointTo(GridIndex(int(su), int(sv)), out, GridIndex(int(u), int(v)));
        }
    }
    out.updateQuadAreaStatistics();
}

void RectMesh::getRestrictedToAABB(const BoundingBoxAA& box, RectMesh& out) const
{
    if (&out == this)
        return;
    TwoDimensional::BoundingBoxAA<int> window;
    bool first = true;
    for (std::int64_t v = 0; v <= std::int64_t(sizeV) && !points.empty(); ++v) {
        for (std::int64_t u = 0; u <= std::int64_t(sizeU); ++u) {
            const GridIndex ij { int(u), int(v) };
            if (!getPointValidity(ij) || !box.getIsInside(getPoint(ij)))
                continue;
            const TwoDimensional::BoundingBoxAA<int> unit(ij, TwoDimensional::Vector<int>(1, 1));
            if (first) {
                window = unit;
                first = false;
            } else {
                window.expand(unit);
            }
        }
    }
    const TwoDimensional::Vector<int>& d = window.getd();
    out.init(Extents(std::uint32_t(d.getdU()) + 2u, std::uint32_t(d.getdV()) + 2u));
    const TwoDimensional::Vector<int> shift
        = TwoDimensional::Vector<int>(1, 1) - (window.getp() - TwoDimensional::Point<int>());
    for (std::int64_t v = 0; v <= std::int64_t(sizeV) && !points.empty(); ++v) {
        for (std::int64_t u = 0; u <= std::int64_t(sizeU); ++u) {
            const GridIndex ij { int(u), int(v) };
            if (getPointValidity(ij) && box.getIsInside(getPoint(ij)))
                copyPointTo(ij, out, ij + shift);
        }
    }
    out.updateQuadAreaStatistics();
}

void RectMesh::getSubSampled(ResampleDataType type, std::uint32_t n, RectMesh& out) const
{
    if (&out == this)
        return;
    std::uint64_t f = 1;
    if (type == ResampleToMaxQuads) {
        // In 64 bits: the quad count of a large grid does not fit 32.
        std::uint64_t c = std::uint64_t(sizeU) * std::uint64_t(sizeV);
        while (c > n) {
            c /= 4;
            f *= 2;
        }
    } else if (type == ResampleByFactor) {
        // A factor of 0 would divide by zero: it keeps every point.
        f = n == 0 ? 1 : n;
    }
    const std::uint32_t outU = std::uint32_t(sizeU / f);
    const std::uint32_t outV = std::uint32_t(sizeV / f);
    out.init(Extents(outU, outV));
    for (std::uint64_t v = 0; v <= outV; ++v)
        for (std::uint64_t u = 0; u <= outU; ++u)
            copyPointTo(GridIndex(int(u * f), int(v * f)), out, GridIndex(int(u), int(v)));
    out.updateQuadAreaStatistics();
    out.fileName = fileName;
}

void RectMesh::getNormalised(double size, RectMesh& out) const
{
    if (&out == this)
        return;
    const BoundingBoxAA box = getBoundingBoxAA();
    const Vector& d = box.getd();
    const double m = std::max({ d.getdX(), d.getdY(), d.getdZ() });
    // A grid without extent (one point, or none valid) is only centred.
    const double k = (m > 0.0 && std::isfinite(m)) ? size / m : 1.0;
    const Point centre = box.getp() + 0.5 * d;
    mapValidPointsTo(out, [&](const GridIndex& ij) { return origin + k * (getPoint(ij) - centre); });
    out.fileName = fileName;
}

void RectMesh::getNormalised(double scale, const Vector& offset, RectMesh& out) const
{
    if (&out == this)
        return;
    mapValidPointsTo(out, [&](const GridIndex& ij) {
        const Point shifted = getPoint(ij) + offset;
        return origin + scale * (shifted - origin);
    });
}

void RectMesh::transform(const Point& rotationOrigin, const AffineMap& map)
{
    for (std::int64_t v = 0; v <= std::int64_t(sizeV) && !points.empty(); ++v) {
        for (std::int64_t u = 0; u <= std::int64_t(sizeU); ++u) {
            const GridIndex ij { int(u), int(v) };
            if (getPointValidity(ij))
                setPoint(ij, rotationOrigin + map(getPoint(ij) - rotationOrigin));
        }
    }
}

void RectMesh::mirror(CanonicalPlane plane, const Point& mirrorOrigin, CanonicalAxis axis)
{
    LinearMap reflection;
    reflection.setAsIdentity();
    switch (plane) {
    case CanonicalPlaneYZ:
        reflection.set(0, 0, -1.0);
        break;
    case CanonicalPlaneXZ:
        reflection.set(1, 1, -1.0);
        break;
    case CanonicalPlaneXY:
        reflection.set(2, 2, -1.0);
        break;
    default:
        break;
    }
    transform(mirrorOrigin, AffineMap(reflection, Vector()));
    flipWinding(axis);
}

void RectMesh::flipWinding(CanonicalAxis axis)
{
    if (axis != CanonicalAxisU && axis != CanonicalAxisV)
        throw GeometryError("Invalid scan flip axis");
    if (points.empty())
        return;
    const bool alongU = axis == CanonicalAxisU;
    const std::int64_t lines = alongU ? std::int64_t(sizeV) : std::int64_t(sizeU);
    const std::int64_t length = alongU ? std::int64_t(sizeU) : std::int64_t(sizeV);
    std::vector<Point> linePoints(std::size_t(length + 1));
    std::vector<char> lineFlags(std::size_t(length + 1));
    for (std::int64_t line = 0; line <= lines; ++line) {
        const auto at
            = [&](std::int64_t k) { return alongU ? GridIndex(int(k), int(line)) : GridIndex(int(line), int(k)); };
        for (std::int64_t k = 0; k <= length; ++k) {
            linePoints[std::size_t(k)] = getPoint(at(k));
            lineFlags[std::size_t(k)] = getPointFlags(at(k));
        }
        for (std::int64_t k = 0; k <= length; ++k) {
            setPoint(at(length - k), linePoints[std::size_t(k)]);
            setPointFlags(at(length - k), lineFlags[std::size_t(k)]);
        }
    }
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
