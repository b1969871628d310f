/*
 * Turns and shifts the flattened 2D points as one rigid pattern and leaves the 3D points alone.
 * One way tries many angles and takes the box of smallest area, the other derives its axes from
 * the spread of a boundary loop. Both end with rotate2D and then shift2DToOrigin, in that order,
 * since a turn would move the box off the origin again.
 */
#include "ProgressListener.h"
#include "TriMeshMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

namespace {

using Point2 = TwoDimensional::Point<double>;

// The new coordinates are the dot products with the axes e1 and e2, so turning the axes by an
// angle turns the points by the same angle the other way. With axes at 90 degrees, e1 = (0, 1) and
// e2 = (-1, 0), the point (0, 1) becomes (1, 0).
Point2 rotated(const Point2& p, double e1u, double e1v, double e2u, double e2v)
{
    return Point2(p.getU() * e1u + p.getV() * e1v, p.getU() * e2u + p.getV() * e2v);
}

} // namespace

void Mesh::rotate2D(double e1u, double e1v, double e2u, double e2v)
{
    for (Vertex& vertex : vertices)
        vertex.setPoint2D(rotated(vertex.getPoint2D(), e1u, e1v, e2u, e2v));
}

// Afterwards the smallest u and the smallest v are both 0, though they may belong to different
// vertices.
void Mesh::shift2DToOrigin()
{
    if (vertices.empty())
        return;
    double minU = vertices.front().getPoint2D().getU();
    double minV = vertices.front().getPoint2D().getV();
    for (const Vertex& vertex : vertices) {
        minU = std::min(minU, vertex.getPoint2D().getU());
        minV = std::min(minV, vertex.getPoint2D().getV());
    }
    for (Vertex& vertex : vertices) {
        const Point2& p = vertex.getPoint2D();
        vertex.setPoint2D(Point2(p.getU() - minU, p.getV() - minV));
    }
}

// A quarter turn is enough to search, because after it the same boxes return with width and height
// exchanged. The 4096 steps are about 0.022 degrees apart, and each one visits every vertex.
bool Mesh::transformMinBBArea2D()
{
    constexpr std::uint32_t steps = 4096;
    const double quarterTurn = std::numbers::pi / 2.0;
    double bestArea = 1e21;
    std::uint32_t bestStep = 0;
    std::uint32_t lastPercent = 0;
    setStatus("Starting C-scan orientation calculation...");
    for (std::uint32_t k = 0; k < steps; ++k) {
        const double a = k * quarterTurn / steps;
        const double c = std::cos(a), s = std::sin(a);
        // The box of the turned points, without touching the mesh.
        double minU = 0.0, maxU = 0.0, minV = 0.0, maxV = 0.0;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const Point2 p = rotated(vertices[i].getPoint2D(), c, s, -s, c);
            if (i == 0 || p.getU() < minU)
                minU = p.getU();
            if (i == 0 || p.getU() > maxU)
                maxU = p.getU();
            if (i == 0 || p.getV() < minV)
                minV = p.getV();
            if (i == 0 || p.getV() > maxV)
                maxV = p.getV();
        }
        const double width = maxU - minU, height = maxV - minV;
        const double area = std::fabs(width * height);
        // Step 0 is accepted whatever its area, so a pattern larger than the starting value still
        // gets a real result. On equal areas the earlier angle stays.
        if (area < bestArea || k == 0) {
            bestArea = area;
            // A further quarter turn puts the longer side along u.
            bestStep = std::fabs(height) < std::fabs(width) ? k : k + steps;
        }
        setProgress(k, steps, lastPercent);
    }
    // If step 0 wins with width 2 and height 5, bestStep is 4096 and the angle 90 degrees, so the
    // box ends up 5 wide and 2 high.
    const double a = bestStep * quarterTurn / steps;
    const double c = std::cos(a), s = std::sin(a);
    rotate2D(c, s, -s, c);
    shift2DToOrigin();
    return true;
}

// Measures only the loop of the first boundary vertex found, so interior points have no influence
// on the turn, which is still applied to all vertices. Without a boundary vertex it returns false
// and changes nothing.
bool Mesh::transformPCA2D()
{
    std::uint32_t b0 = 0;
    while (b0 < vertices.size() && !getIsBoundaryVertex(b0))
        ++b0;
    if (b0 == vertices.size())
        return false;
    // The fallback to b0 keeps the count at 1 or more, so the divisions by it below are defined.
    std::vector<std::uint32_t> loop = getBoundaryLoop(b0);
    if (loop.empty())
        loop.push_back(b0);

    const double count = double(loop.size());
    double meanU = 0.0, meanV = 0.0;
    for (std::uint32_t v : loop) {
        meanU += vertices[v].getPoint2D().getU();
        meanV += vertices[v].getPoint2D().getV();
    }
    meanU /= count;
    meanV /= count;
    // Mean squared distances from the centre along u and v, and the mean product of the two.
    // Taking the mean out first makes them independent of where the pattern lies.
    double cuu = 0.0, cuv = 0.0, cvv = 0.0;
    for (std::uint32_t v : loop) {
        const double du = vertices[v].getPoint2D().getU() - meanU;
        const double dv = vertices[v].getPoint2D().getV() - meanV;
        cuu += du * du;
        cuv += du * dv;
        cvv += dv * dv;
    }
    cuu /= count;
    cuv /= count;
    cvv /= count;

    // One Jacobi rotation diagonalises the 2 x 2 spread matrix.
    double c = 1.0, s = 0.0;
    if (cuv != 0.0) {
        const double theta = (cvv - cuu) / (2.0 * cuv);
        const double t = theta > 0.0 ? 1.0 / (theta + std::sqrt(theta * theta + 1.0))
                                     : -1.0 / (-theta + std::sqrt(theta * theta + 1.0));
        c = 1.0 / std::sqrt(t * t + 1.0);
        s = t * c;
    }
    double e1u = c, e1v = s, e2u = -s, e2v = c;
    const double lambda1 = (cuu * c + cuv * s) / c;
    const double lambda2 = (cvv * c - cuv * s) / c;
    if (lambda1 < lambda2) {
        e1u = -s;
        e1v = c;
        e2u = -e1v;
        e2v = e1u;
    }
    // Either choice of axes above has determinant 1, so the pattern is turned and not mirrored.
    rotate2D(e1u, e1v, e2u, e2v);
    shift2DToOrigin();
    return true;
}

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
