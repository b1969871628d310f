/*
 * Builds a regular grid of surface points from a triangle mesh that has 2D coordinates, grows that
 * grid outwards, and tests it by shooting rays at its quads. Construction samples each triangle at
 * the grid points it covers in 2D, then flags boundary, cut and interior points in that order,
 * since each step reads the flags of the one before. Extension and construction share one boundary
 * walk, which follows edges from the first boundary edge found. Whatever replaces the grid must
 * change the point rows, the flag rows and both sizes together, and then refresh the quad-area
 * statistics.
 */
#include "GeometryError.h"
#include "ProgressListener.h"
#include "QuadMeshEdge.h"
#include "RectMesh.h"
#include "ThreeDimensionalUtility.h"
#include "TriMeshMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

namespace {

using Point2 = TwoDimensional::Point<double>;
using Vector2 = TwoDimensional::Vector<double>;
using GridIndex = RectMesh::GridIndex;

// Listed counterclockwise, so index + 1 (mod 4) is a quarter turn to the left; extendBoundaryBasic
// relies on this order to get the normal of an edge.
const GridIndex directions[4] = { GridIndex(1, 0), GridIndex(0, 1), GridIndex(-1, 0), GridIndex(0, -1) };

// Signed area of the parallelogram of a and b: positive when b lies counterclockwise from a, so
// (1, 0) and (0, 1) give 1. The inside test, the barycentric weights and the area ratio all depend
// on this sign.
double det(const Vector2& a, const Vector2& b)
{
    return a.getdU() * b.getdV() - a.getdV() * b.getdU();
}

// Segments a0-a1 and b0-b1 cross or touch.
bool getDoSegmentsCross(const Point2& a0, const Point2& a1, const Point2& b0, const Point2& b1)
{
    Vector2 A = a1 - a0, B = b0 - b1;
    const Vector2 C = b0 - a0;
    double d = det(A, B);
    // Swapping A and B flips the sign of all three determinants, so the range test below needs
    // only the case of a positive d.
    if (d < 0) {
        d = -d;
        std::swap(A, B);
    }
    // Cramer's rule without the division: e / d and f / d are the positions of the meeting point
    // along the two segments, each in 0..1 when they meet. For (0,0)-(2,0) and (1,-1)-(1,1), d is
    // 4 after the swap and e = f = 2, so they cross halfway along both.
    const double e = det(C, B), f = det(A, C);
    return 0 <= e && e <= d && 0 <= f && f <= d;
}

GridIndex operator*(int s, const GridIndex& p)
{
    return GridIndex(s * p.getU(), s * p.getV());
}

GridIndex plus(const GridIndex& a, const GridIndex& b)
{
    return GridIndex(a.getU() + b.getU(), a.getV() + b.getV());
}

// Stops a boundary walk on grids whose links would not bring it back.
std::size_t walkCap(std::uint32_t sizeU, std::uint32_t sizeV)
{
    // More than four directed edges for every grid point, so a complete loop fits under the cap: a
    // 1 x 1 grid has 8 directed edges and a cap of 36.
    return 4 * (std::size_t(sizeU) + 2) * (std::size_t(sizeV) + 2);
}

} // namespace

Edge RectMesh::getVertexArbitraryEdge(const GridIndex& ij)
{
    return Edge(this, ij, Edge::PositiveU);
}

// Scans the points row by row and tries four rotations of the edge at each, so the same grid gives
// the same starting edge. Throws when no edge is on a boundary, which callers rely on instead of
// checking the result.
Edge RectMesh::getBoundaryEdge()
{
    for (std::int64_t v = 0; v <= std::int64_t(sizeV); ++v)
        for (std::int64_t u = 0; u <= std::int64_t(sizeU); ++u) {
            Edge e = getVertexArbitraryEdge(GridIndex(int(u), int(v)));
            for (int k = 0; k < 4; ++k) {
                e = e.rot();
                if (e.isBoundary())
                    return e;
            }
        }
    throw GeometryError("No boundary found");
}

// Calls visit for e0 and then for each following boundary edge, until the walk is back at e0,
// finds no boundary edge to continue on, or reaches the cap. Only the loop that contains e0 is
// followed. The next edge is looked up after visit returns, so a visitor that alters the grid
// would alter the walk.
template <class Visit> void RectMesh::walkBoundary(const Edge& e0, Visit visit)
{
    Edge e = e0;
    for (std::size_t step = 0, cap = walkCap(sizeU, sizeV); step < cap; ++step) {
        visit(e);
        // Turn right from the reversed edge: left, straight on, then right.
        e = e.sym();
        // At most four turns are tried; if none meets a boundary edge the walk ends instead of
        // circling the point forever.
        int turns = 0;
        do {
            e = e.oprev();
        } while (!e.isBoundary() && ++turns < 4);
        if (e == e0 || !e.isBoundary())
            return;
    }
}

// Replaces the grid with samples of the mesh, spaced so that a quad's estimated 3D area stays
// within quadAreaLimit. Throws before touching the grid if there are no triangles or no usable
// area ratio.
void RectMesh::construct(const TriMesh::Mesh& mesh, double quadAreaLimit)
{
    using TriMesh::Triangle;
    TriMesh::Mesh::TriangleList list;
    TriMesh::Mesh::TriangleList::iterator first, last;
    mesh.getTriangles(list, first, last);
    const auto nT = std::uint32_t(last - first);

    // The largest ratio of 3D area to signed 2D area sets the step.
    double ratioMax = 0.0;
    for (auto it = first; it != last; ++it) {
        const Triangle* t = *it;
        const auto& v0 = mesh.getVertex(t->getAdjacentVertexIndex(0));
        const auto& v1 = mesh.getVertex(t->getAdjacentVertexIndex(1));
        const auto& v2 = mesh.getVertex(t->getAdjacentVertexIndex(2));
        const Vector n = (v1.getPoint3D() - v0.getPoint3D()).cross(v2.getPoint3D() - v0.getPoint3D());
        // The cross product's length and the determinant are both twice an area, so the factor
        // cancels. A triangle that is clockwise in 2D gives a negative ratio and never raises the
        // maximum.
        const double ratio
            = std::sqrt(n.lSqr()) / det(v1.getPoint2D() - v0.getPoint2D(), v2.getPoint2D() - v0.getPoint2D());
        if (ratio > ratioMax)
            ratioMax = ratio;
    }
    // A triangle with 3D area but none in 2D can make the ratio infinite, which would bring the
    // step down to zero. Passing this check also means that vertex 0, read below, exists.
    if (nT == 0 || !(ratioMax > 0.0) || !std::isfinite(ratioMax))
        throw GeometryError("No boundary found");

    fileName = mesh.getFileName();
    description = fileName;
    const Point2 corner0 = mesh.getVertex(0).getPoint2D();
    double minU = corner0.getU(), minV = corner0.getV(), maxU = minU, maxV = minV;
    for (std::uint32_t i = 1; i < mesh.getNumberOfVertices(); ++i) {
        const Point2& p = mesh.getVertex(i).getPoint2D();
        minU = std::min(minU, p.getU());
        maxU = std::max(maxU, p.getU());
        minV = std::min(minV, p.getV());
        maxV = std::max(maxV, p.getV());
    }
    // A grid square of side h has 2D area h * h and at most h * h * ratioMax on the surface;
    // setting that equal to the limit gives h. With a limit of 1 and a ratio of 4, h is 0.5.
    const double h = std::sqrt(quadAreaLimit / ratioMax);
    // Sizes count quads, not points. The added 1 covers the remainder: a width of 1.3 at h = 0.5
    // gives 3.6, cut to 3 quads, which span 1.5.
    init(Extents(
        std::uint32_t(std::trunc((maxU - minU) / h + 1.0)), std::uint32_t(std::trunc((maxV - minV) / h + 1.0))));

    std::uint32_t done = 0, lastPercent = 0;
    for (auto it = first; it != last; ++it) {
        const Triangle* t = *it;
        Point2 q[3];
        Point p3[3];
        TriMesh::Edge sides[3];
        sides[0] = t->getEdge(0);
        sides[1] = sides[0].rot();
        sides[2] = sides[1].rot();
        for (int k = 0; k < 3; ++k) {
            q[k] = sides[k].vphiorg2();
            p3[k] = sides[k].vphiorg3();
        }
        const double bu = std::min({ q[0].getU(), q[1].getU(), q[2].getU() });
        const double bv = std::min({ q[0].getV(), q[1].getV(), q[2].getV() });
        const double tu = std::max({ q[0].getU(), q[1].getU(), q[2].getU() });
        const double tv = std::max({ q[0].getV(), q[1].getV(), q[2].getV() });
        // The triangle's bounding box is widened to whole grid steps. With h = 0.5 and u from 0.6
        // to 1.3, i0 is 1, the box runs from 0.5 to 1.5 and nu is 3.
        const auto i0 = std::int32_t(std::floor(bu / h)), j0 = std::int32_t(std::floor(bv / h));
        const double loU = i0 * h, loV = j0 * h;
        const double hiU = std::ceil(tu / h) * h, hiV = std::ceil(tv / h) * h;
        // Rounded rather than truncated, because the quotient of two multiples of h can fall just
        // below the whole number and lose a column.
        const auto nu = std::int32_t(round((hiU - loU) / h)) + 1;
        const auto nv = std::int32_t(round((hiV - loV) / h)) + 1;
        const double D = det(q[1] - q[0], q[2] - q[0]);
        for (std::int32_t jj = 0; jj < nv; ++jj)
            for (std::int32_t ii = 0; ii < nu; ++ii) {
                const Point2 X(loU + ii * h, loV + jj * h);
                // Zero counts as inside, so a grid point on an edge shared by two triangles is not
                // missed by both; the later triangle then sets it again.
                bool inside = true;
                for (int k = 0; k < 3 && inside; ++k)
                    inside = det(sides[k].vphi2(), X - sides[k].vphiorg2()) >= 0;
                const GridIndex ij(i0 + ii, j0 + jj);
                if (!inside || !getIsPointInBounds(ij))
                    continue;
                // Barycentric weights from area ratios: l1 belongs to corner 1, l2 to corner 2 and
                // the rest to corner 0. At X = q[1] they are 1 and 0, which gives p3[1].
                const double l1 = det(X - q[0], q[2] - q[0]) / D;
                const double l2 = det(q[1] - q[0], X - q[0]) / D;
                setPoint(ij, Utility::bary(p3[0], p3[1], p3[2], 1.0 - l1 - l2, l1, l2));
            }
        ++done;
        // Runs to 101 after the last triangle.
        const std::uint32_t percent = (done * 100u) / nT + 1u;
        if (progressListener != nullptr && percent != lastPercent) {
            lastPercent = percent;
            progressListener->setPercentage(percent);
        }
    }

    const Edge e0 = getBoundaryEdge();
    walkBoundary(e0, [&](const Edge& e) { setPointFlag(e.dest(), PointFlagBoundary, true); });
    // Each visit marks only the far end of its edge. The starting point would be reached by the
    // last edge of a closed loop, but not if the walk ended early.
    setPointFlag(e0.org(), PointFlagBoundary, true);

    const auto& cuts = mesh.getCutEdgeIndices();
    if (!cuts.first.empty())
        for (const auto* entries : { &cuts.first, &cuts.second })
            for (std::size_t k = 0; k + 1 < entries->size(); ++k) {
                const Point2& a = mesh.getVertex((*entries)[k].index).getPoint2D();
                const Point2& b = mesh.getVertex((*entries)[k + 1].index).getPoint2D();
                const auto loI = std::int32_t(std::floor(std::min(a.getU(), b.getU()) / h));
                const auto loJ = std::int32_t(std::floor(std::min(a.getV(), b.getV()) / h));
                const auto hiI = std::int32_t(std::ceil(std::max(a.getU(), b.getU()) / h));
                const auto hiJ = std::int32_t(std::ceil(std::max(a.getV(), b.getV()) / h));
                // Flags the ends of a grid edge that the cut segment a-b meets, but only ends
                // already flagged as boundary, so the boundary walk has to come first.
                const auto mark = [&](const GridIndex& g0, const GridIndex& g1) {
                    const Point2 x0(g0.getU() * h, g0.getV() * h), x1(g1.getU() * h, g1.getV() * h);
                    if (!getDoSegmentsCross(a, b, x0, x1))
                        return;
                    for (const GridIndex& g : { g0, g1 })
                        if (getIsPointInBounds(g) && getPointFlag(g, PointFlagBoundary))
                            setPointFlag(g, PointFlagCutBoundary, true);
                };
                // Only grid lines strictly inside the segment's box are tested, first the edges
                // along u, then those along v. With h = 1, a segment from (0.5, 0.5) to (2.5, 0.7)
                // has no inner row and the two inner columns 1 and 2, so two edges are tested.
                for (std::int32_t v = loJ + 1; v <= hiJ - 1; ++v)
                    for (std::int32_t u = loI; u <= hiI - 1; ++u)
                        mark(GridIndex(u, v), GridIndex(u + 1, v));
                for (std::int32_t v = loJ; v <= hiJ - 1; ++v)
                    for (std::int32_t u = loI + 1; u <= hiI - 1; ++u)
                        mark(GridIndex(u, v), GridIndex(u, v + 1));
            }

    // Interior means valid and not on the walked boundary, so this must follow the walk.
    for (std::uint32_t v = 0; v <= sizeV; ++v)
        for (std::uint32_t u = 0; u <= sizeU; ++u) {
            const GridIndex ij { int(u), int(v) };
            if (getPointFlag(ij, PointFlagValid) && !getPointFlag(ij, PointFlagBoundary))
                setPointFlag(ij, PointFlagInterior, true);
        }
    updateQuadAreaStatistics();
}

void RectMesh::extendBoundary(
    BoundaryExtensionAlgorithm algorithm, std::uint32_t numberOfRings, std::uint32_t numberOfSmoothingPasses)
{
    if (algorithm != BoundaryExtensionBasic)
        throw GeometryError("Unsupported boundary extension algorithm.");
    if (progressListener != nullptr)
        progressListener->setStatusText("Extending quad-mesh boundary...");
    // Each ring starts from the boundary left by the one before. The percentage is sent before the
    // work: 3 rings report 0, 33 and 66, then 100 at the end. With no rings the division is never
    // reached.
    for (std::uint32_t i = 0; i < numberOfRings; ++i) {
        if (progressListener != nullptr)
            progressListener->setPercentage(std::uint32_t((std::uint64_t(i) * 100u) / numberOfRings));
        extendBoundaryBasic(numberOfSmoothingPasses);
    }
    if (progressListener != nullptr)
        progressListener->setPercentage(100);
}

// Adds one ring of points by extrapolating the surface across its boundary, then smooths the
// straight parts of the new boundary. The arrays gain one row or column on every side, so old
// point (u, v) becomes (u + 1, v + 1).
void RectMesh::extendBoundaryBasic(std::uint32_t numberOfSmoothingPasses)
{
    const Edge e0 = getBoundaryEdge();
    const std::size_t columns = std::size_t(sizeU) + 3, rows = std::size_t(sizeV) + 3;
    // Holds three running sums (x, y, z) per column. Existing points enter with a count of 1 and
    // keep their position in the averaging below.
    std::vector<std::vector<double>> sums(rows, std::vector<double>(3 * columns, 0.0));
    std::vector<std::vector<std::uint8_t>> flags(rows, std::vector<std::uint8_t>(columns, 0));
    std::vector<std::vector<std::uint32_t>> counts(rows, std::vector<std::uint32_t>(columns, 0));
    for (std::size_t v = 0; v <= sizeV; ++v)
        for (std::size_t u = 0; u <= sizeU; ++u) {
            const Point& p = points[v][u];
            double* s = &sums[v + 1][3 * (u + 1)];
            s[0] = p.getX();
            s[1] = p.getY();
            s[2] = p.getZ();
            flags[v + 1][u + 1] = pointFlags[v][u];
            counts[v + 1][u + 1] = pointFlags[v][u] != 0 ? 1 : 0;
        }

    // Predictions go into the separate arrays while the walk reads the old grid, so a new point
    // never serves as an anchor for another in the same ring.
    walkBoundary(e0, [&](const Edge& e) {
        const GridIndex o = e.org();
        int orientation = 0;
        while (orientation < 4 && plus(o, directions[orientation]) != e.dest())
            ++orientation;
        // t runs along the edge and n a quarter turn to its left; the new points lie on the other
        // side, at -n. The mask keeps the index in range if no direction matched.
        const GridIndex t = directions[orientation & 3], n = directions[(orientation + 1) & 3];
        const GridIndex minusN = -1 * n;
        // Candidate c = 2a - b continues the grid line from b through a.
        const GridIndex anchors[4][2] = { { o, plus(o, n) }, { plus(o, t), plus(plus(o, t), n) },
            { plus(o, t), plus(o, n) }, { o, plus(plus(o, t), n) } };
        // Two points straight across from the edge's ends, then two diagonal ones beyond them that
        // help fill corners. For o = (3, 5), t = (1, 0) and n = (0, 1) they are (3, 4), (4, 4),
        // (5, 4) and (2, 4).
        const GridIndex candidates[4] = { plus(o, minusN), plus(plus(o, t), minusN), plus(plus(o, 2 * t), minusN),
            plus(plus(o, -1 * t), minusN) };
        for (int k = 0; k < 4; ++k) {
            const GridIndex& c = candidates[k];
            const GridIndex& a = anchors[k][0];
            const GridIndex& b = anchors[k][1];
            // Existing points are never overwritten, both anchors must hold real points, and
            // nothing is extrapolated outwards from a point on the cut.
            if (getIsPointValid(c) || !getIsPointInBounds(c) || !getIsPointValid(a) || !getIsPointValid(b)
                || getPointFlag(a, PointFlagCutBoundary))
                continue;
            const Point X = Utility::bary(getPoint(a), getPoint(b), 2.0, -1.0);
            const std::size_t cu = std::size_t(c.getU()) + 1, cv = std::size_t(c.getV()) + 1;
            double* s = &sums[cv][3 * cu];
            s[0] += X.getX();
            s[1] += X.getY();
            s[2] += X.getZ();
            if (++counts[cv][cu] == 1)
                flags[cv][cu] = std::uint8_t(1u << PointFlagValid);
        }
    });

    std::vector<std::vector<Point>> grown(rows, std::vector<Point>(columns));
    for (std::size_t v = 0; v < rows; ++v)
        for (std::size_t u = 0; u < columns; ++u) {
            const double* s = &sums[v][3 * u];
            // A point predicted from several edges gets the mean: x values of 1.0 and 1.2 sum to
            // 2.2 and give 1.1. Cells without a prediction divide by 1 instead of 0.
            const double c = counts[v][u] > 1 ? double(counts[v][u]) : 1.0;
            grown[v][u] = Point(s[0] / c, s[1] / c, s[2] / c);
        }
    points = std::move(grown);
    pointFlags = std::move(flags);
    sizeU += 2;
    sizeV += 2;

    for (std::uint32_t pass = 0; pass < numberOfSmoothingPasses; ++pass) {
        // New positions are collected first and applied after the walk, so every midpoint in a
        // pass uses its neighbours' positions from before that pass.
        std::vector<std::pair<GridIndex, Point>> moved;
        walkBoundary(getBoundaryEdge(), [&](const Edge& e) {
            if (!e.onext().onext().sym().isBoundary())
                return;
            // The midpoint of o's neighbours along the straight boundary.
            const GridIndex o = e.org();
            // The mirror image of the edge's far end through o: for o = (3, 5) and a far end of
            // (4, 5) it is (2, 5).
            const GridIndex back = o - (e.dest() - o);
            moved.emplace_back(o, Utility::bary(getPoint(e.dest()), getPoint(back), 0.5, 0.5));
        });
        for (const auto& [ij, p] : moved)
            setPoint(ij, p);
    }
    updateQuadAreaStatistics();
}

// Surrounds the grid with margin rows and columns of points that have no flag set, leaving the
// surface unchanged but shifting its indices. With a margin of 2, a 10 x 10 grid becomes 14 x 14
// and point (0, 0) moves to (2, 2).
void RectMesh::enlargeDomain(std::uint32_t margin)
{
    const std::size_t columns = std::size_t(sizeU) + 1 + 2 * std::size_t(margin);
    const std::size_t rows = std::size_t(sizeV) + 1 + 2 * std::size_t(margin);
    std::vector<std::vector<Point>> grown(rows, std::vector<Point>(columns));
    std::vector<std::vector<std::uint8_t>> flags(rows, std::vector<std::uint8_t>(columns, 0));
    for (std::size_t v = 0; v <= sizeV; ++v)
        for (std::size_t u = 0; u <= sizeU; ++u) {
            grown[v + margin][u + margin] = points[v][u];
            flags[v + margin][u + margin] = pointFlags[v][u];
        }
    points = std::move(grown);
    pointFlags = std::move(flags);
    sizeU += 2 * margin;
    sizeV += 2 * margin;
    updateQuadAreaStatistics();
}

// Steps along the longer axis with an integer error term that decides when to move on the shorter
// one. The line runs from the end with the smaller u, whichever argument that is, and leaves out
// the other end; equal ends give an empty line. From (0, 0) to (4, 2) it yields (0, 0), (1, 1),
// (2, 1), (3, 2).
std::vector<GridIndex> RectMesh::getGridLine(GridIndex p0, GridIndex p1)
{
    std::vector<GridIndex> line;
    if (p0 == p1)
        return line;
    GridIndex s = p0, f = p1;
    if (p1.getU() < p0.getU())
        std::swap(s, f);
    const int du = f.getU() - s.getU();
    const int dv = std::abs(f.getV() - s.getV());
    const int sv = f.getV() >= s.getV() ? 1 : -1;
    int u = s.getU(), v = s.getV();
    // As the ends differ, the axis chosen has a length of at least 1, so each do loop meets its
    // end value exactly.
    if (du <= dv) {
        int err = 2 * du - dv;
        do {
            line.emplace_back(u, v);
            if (err >= 0) {
                u += 1;
                err += 2 * du - 2 * dv;
            } else {
                err += 2 * du;
            }
            v += sv;
        } while (v != f.getV());
    } else {
        int err = 2 * dv - du;
        do {
            line.emplace_back(u, v);
            if (err < 0) {
                err += 2 * dv;
            } else {
                v += sv;
                err += 2 * dv - 2 * du;
            }
            u += 1;
        } while (u != f.getU());
    }
    return line;
}

// Moves a simulated line of elements along random stripes and checks that a ray shot at each
// element's quad hits that quad. The hit counters and failedStripes are added to, not reset, so
// entries already in the list make the result false. It also returns false for unusable input or
// when no usable stripe is drawn.
bool RectMesh::testArrayStripes(std::uint32_t numberOfTests, double elementPitch, std::uint32_t numberOfElements,
    std::uint32_t& numberOfGoodHits, std::uint32_t& numberOfBadHits,
    std::vector<std::pair<GridIndex, GridIndex>>& failedStripes)
{
    // The sizes are divisors of the random draws and the element count divides the offsets, so
    // none may be zero; the negated comparison also rejects a NaN area.
    if (sizeU == 0 || sizeV == 0 || !(minQuadArea > 0.0) || numberOfElements == 0)
        return false;
    // Draws per test before a grid is taken to have no usable stripe.
    constexpr std::uint32_t drawLimit = 100000;
    const double s = std::sqrt(minQuadArea);
    // Length of the element line in quads, taking the side of the smallest quad as the unit. Four
    // elements at pitch 1 with s = 0.5 give 8 + 1 = 9.
    const auto L = std::int32_t(std::trunc(numberOfElements * elementPitch / s)) + 1;
    const auto half = std::int32_t(numberOfElements / 2);
    const auto n = std::int32_t(numberOfElements);
    std::vector<GridIndex> offsets(numberOfElements);

    for (std::uint32_t test = 0; test < numberOfTests; ++test) {
        GridIndex p0, p1;
        std::vector<GridIndex> stripe;
        bool usable = false;
        for (std::uint32_t draw = 0; draw < drawLimit && !usable; ++draw) {
            // The v component is drawn before the u component.
            const int v0 = std::rand() % int(sizeV);
            const int u0 = std::rand() % int(sizeU);
            const int v1 = std::rand() % int(sizeV);
            const int u1 = std::rand() % int(sizeU);
            p0 = GridIndex(u0, v0);
            p1 = GridIndex(u1, v1);
            stripe = getGridLine(p0, p1);
            // Skips equal ends too, whose line is empty; that keeps len at 1 or more in the
            // divisions below.
            if (stripe.size() < 2)
                continue;
            const TwoDimensional::Vector<int> perp = (p1 - p0).perp();
            const auto len
                = std::int32_t(std::sqrt(double(perp.getdU()) * perp.getdU() + double(perp.getdV()) * perp.getdV()));
            for (std::int32_t i = 0; i < n; ++i) {
                // Spreads the elements across the stripe around its centre line; integer division
                // cuts towards zero. With n = 4, L = 9, perp (0, 10) and len 10, the v offsets are
                // -4, -2, 0 and 2.
                const std::int32_t w = (i - half) * L;
                offsets[std::size_t(i)] = GridIndex((w * perp.getdU()) / len / n, (w * perp.getdV()) / len / n);
            }
            // Every element must stay on valid quads along the whole stripe, so that a miss later
            // is not caused by a hole or the edge of the mesh.
            usable = std::all_of(stripe.begin(), stripe.end(), [&](const GridIndex& q) {
                return getIsQuadValid(q) && std::all_of(offsets.begin(), offsets.end(), [&](const GridIndex& o) {
                    return getIsQuadValid(plus(q, o));
                });
            });
        }
        if (!usable)
            return false;

        bool failed = false;
        // Keeps k + 1 inside the stripe for the direction of travel: lengths 2 and 3 give one
        // step, length 5 gives three.
        const std::size_t pairs = stripe.size() > 2 ? stripe.size() - 2 : 1;
        for (std::size_t k = 0; k < pairs; ++k) {
            // One normal, taken on the centre line, serves all elements of this step, so on a
            // curved surface the outer rays need not meet their quads at right angles.
            const Vector nrm = getQuadUnitNormalVector(stripe[k], true);
            const Vector d = getMeanQuadPoint(stripe[k + 1]) - getMeanQuadPoint(stripe[k]);
            const Vector dHat = d / std::sqrt(d.lSqr());
            for (const GridIndex& o : offsets) {
                const GridIndex qi = plus(stripe[k], o);
                // Starts a quarter of the smallest side ahead of the quad's mean point and 10
                // length units out along the normal; the ray then runs back against the normal.
                const Point probe = (getMeanQuadPoint(qi) + (0.25 * s) * dHat) + 10.0 * nrm;
                const QuadIndicesIntersectionStatus status = getIntersection(probe, -nrm);
                if (status.getIsValid() && status.getIndices() == qi) {
                    ++numberOfGoodHits;
                } else {
                    ++numberOfBadHits;
                    failed = true;
                }
            }
        }
        if (failed)
            failedStripes.emplace_back(p0, p1);
    }
    return failedStripes.empty();
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
