/*
 * Flattens an open triangle mesh into the plane while keeping its angles as nearly as it can.
 * conformalMap has promoteInterior renumber the vertices so that those whose 2D points are known
 * beforehand come last, then builds one sparse system for the others and solves it. The known
 * points are either two pinned boundary vertices or a whole boundary loop, laid out by a
 * least-squares solve of its own. Rows of the main system are vertex indices in the new numbering,
 * so nothing may renumber the mesh between promoteInterior and the writing of the 2D points.
 */
#include "LinearAlgebraSparseMatrix.h"
#include "LinearAlgebraUtility.h"
#include "LinearAlgebraVector.h"
#include "ProgressListener.h"
#include "TriMeshMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

namespace {

using Point2 = TwoDimensional::Point<double>;
using LinearAlgebra::SparseMatrix;
using Vector3 = ThreeDimensional::Vector;

// The corner search keeps this many of the sharpest boundary turns.
constexpr std::size_t cornerCandidateCount = 16384;
// cos 80 degrees: a boundary that turns by more than 80 degrees has a corner.
constexpr double cornerCosineLimit = 0.17364817766693036;

} // namespace

// Halves go up towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
double Mesh::round(double x)
{
    return x - std::floor(x) >= 0.5 ? std::ceil(x) : std::floor(x);
}

// A fan walked with onext has to begin at the boundary edge, or the triangles before the start
// would be missed. Around an interior vertex the fan closes on itself, so any edge will do.
Edge Mesh::getFanStartEdge(std::uint32_t v) const
{
    const Edge boundary = getOutgoingBoundaryEdge(v);
    return boundary.getTriangle() != nullptr ? boundary : getVertexArbitraryEdge(v);
}

// Calls visit with the edge that leaves v in each triangle of the fan. The walk ends when it runs
// off the mesh or returns to its start, and the step cap ends it if the links do neither. A vertex
// without triangles gets no call.
template <class Visit> void Mesh::forEachFanEdge(std::uint32_t v, Visit visit) const
{
    const Edge start = getFanStartEdge(v);
    Edge e = start;
    for (std::size_t step = 0, cap = walkStepCap(); e.getTriangle() != nullptr && step < cap; ++step) {
        visit(e);
        e = e.onext();
        if (e == start)
            break;
    }
}

// Renumbers the vertices: interior first, then the boundary loops, with the loop of most vertices
// last. Corner indices, vertex triangle lists and cut edge entries are carried along, but an index
// the caller saved earlier no longer holds. numberOfBoundary counts the last loop only; vertices
// of other loops lie between it and the interior and are in neither count.
void Mesh::promoteInterior(bool pinTwoCorners, std::uint32_t& numberOfInterior, std::uint32_t& numberOfBoundary)
{
    const std::uint32_t n = getNumberOfVertices();
    std::vector<bool> visited(n, false);
    std::vector<std::uint32_t> interior;
    std::vector<std::vector<std::uint32_t>> loops;
    for (std::uint32_t v = 0; v < n; ++v) {
        if (visited[v])
            continue;
        if (!getIsBoundaryVertex(v)) {
            visited[v] = true;
            interior.push_back(v);
            continue;
        }
        std::vector<std::uint32_t> loop = getBoundaryLoop(v);
        // A walk cut short never loses v itself, so every vertex gets a number.
        if (loop.empty() || loop.front() != v)
            loop.insert(loop.begin(), v);
        std::vector<std::uint32_t> fresh;
        // A vertex where two loops meet stays with the loop found first. This makes the final
        // order a permutation, which the moves further down rely on, since each old slot may be
        // emptied only once.
        for (std::uint32_t w : loop)
            if (!visited[w]) {
                visited[w] = true;
                fresh.push_back(w);
            }
        loops.push_back(std::move(fresh));
    }

    // Loops are compared by number of vertices, not by length, and on a tie the earlier one wins.
    std::size_t outer = 0;
    for (std::size_t i = 1; i < loops.size(); ++i)
        if (loops[i].size() > loops[outer].size())
            outer = i;
    if (!loops.empty() && outer != loops.size() - 1)
        std::swap(loops[outer], loops.back());
    numberOfInterior = std::uint32_t(interior.size());
    numberOfBoundary = loops.empty() ? 0 : std::uint32_t(loops.back().size());

    // This breaks the walking order of the loop. With two pins only the last two places matter,
    // but getDevelopableBoundaryConformalMap needs neighbours side by side, so without pins the
    // loop stays as it was walked.
    if (pinTwoCorners && numberOfBoundary > 0)
        moveCornersToEnd(loops.back());

    // oldToNew[old index] = new index.
    std::vector<std::uint32_t> order = interior;
    for (const auto& loop : loops)
        order.insert(order.end(), loop.begin(), loop.end());
    // The inverse of order: {2, 0, 1} there gives {1, 2, 0} here.
    std::vector<std::uint32_t> oldToNew(n);
    for (std::uint32_t i = 0; i < n; ++i)
        oldToNew[order[i]] = i;

    for (const auto& t : triangleStore)
        for (std::uint32_t& index : t->vertexIndices)
            if (index < n)
                index = oldToNew[index];
    std::vector<Vertex> newVertices(n);
    std::vector<TriangleList> newTriangles(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        newVertices[i] = vertices[order[i]];
        newTriangles[i] = std::move(vertexTriangles[order[i]]);
    }
    vertices = std::move(newVertices);
    vertexTriangles = std::move(newTriangles);
    for (auto* list : { &cutEdgeIndices.first, &cutEdgeIndices.second })
        for (CutEdgeIndex& entry : *list)
            if (entry.index < n)
                entry.index = oldToNew[entry.index];
}

// Puts the two corners that lie farthest apart into the last two places of the loop, where
// conformalMap takes its pinned vertices from. The loop must not be empty, because positions are
// taken modulo its size.
void Mesh::moveCornersToEnd(std::vector<std::uint32_t>& loop) const
{
    const std::size_t nb = loop.size();
    const auto point = [&](std::size_t position) -> const Point& { return vertices[loop[position % nb]].getPoint3D(); };

    // The sharpest turns, ascending by cosine; a new value goes before equal ones.
    std::vector<std::pair<double, std::size_t>> sharpest(std::min(cornerCandidateCount, nb + 1), { DBL_MAX, 0 });
    for (std::size_t p = 0; p < nb; ++p) {
        const Vector3 ab = point(p + 1) - point(p);
        const Vector3 bc = point(p + 2) - point(p + 1);
        // Cosine of the turn at position p + 1: 1 is straight on, 0 a right-angled corner, -1 a
        // full reversal. A side of length zero makes it NaN, which the negated test below also
        // skips.
        const double cosine = ab.dot(bc) / std::sqrt(ab.lSqr() * bc.lSqr());
        if (!(cosine < sharpest.back().first))
            continue;
        // The value is already known to be below the last entry, so when no earlier entry stops
        // the search, the place just before the last one is right.
        const auto at = std::find_if(
            sharpest.begin(), sharpest.end() - 1, [cosine](const auto& entry) { return entry.first >= cosine; });
        sharpest.insert(at, { cosine, (p + 1) % nb });
        sharpest.pop_back();
    }
    std::size_t candidates = 0;
    while (candidates < sharpest.size() && sharpest[candidates].first < cornerCosineLimit)
        ++candidates;

    // These stand when no two candidates lie apart. A regular hexagon turns by 60 degrees, cosine
    // 0.5, so it has no candidates and gets positions 0 and 2.
    std::size_t a = 0, b = 2 % nb;
    double farthest = 0.0;
    for (std::size_t outer = 0; outer < candidates; ++outer)
        for (std::size_t inner = 0; inner < candidates; ++inner) {
            const double d = point(sharpest[outer].second).dSqr(point(sharpest[inner].second));
            if (d > farthest) {
                farthest = d;
                a = sharpest[inner].second;
                b = sharpest[outer].second;
            }
        }
    if (nb < 2)
        return;
    // The first swap can move the vertex that b refers to. With nb = 5, a = 1 and b = 3 it ends up
    // at position 1, so the second swap has to fetch it from a.
    std::swap(loop[a], loop[nb - 2]);
    std::swap(loop[b == nb - 2 ? a : b], loop[nb - 1]);
}

// Sums the triangle angles at v in radians: 2 pi at a flat interior vertex, pi on a straight
// boundary. Using atan2 of cross and dot product keeps precision near 0 and pi, where acos would
// lose it.
double Mesh::getAngleSum(std::uint32_t v) const
{
    double sum = 0.0;
    forEachFanEdge(v, [&](const Edge& e) {
        const Vector3 e1 = e.vphidest3() - e.vphiorg3();
        const Vector3 e2 = e.rot().vphidest3() - e.vphiorg3();
        sum += std::atan2(std::sqrt(e1.cross(e2).lSqr()), e1.dot(e2));
    });
    return sum;
}

// Lays out the last nb vertices, which must be one boundary loop in walking order with nb at least
// 1, and writes nb points to boundary. Each free vertex is tied to its two neighbours on either
// side by the shape they take when unrolled, while the pinned pair sets place, size and direction.
// That makes 4 equations for 2 unknowns per vertex, hence least squares. The points are written
// even when the solver reports failure.
bool Mesh::getDevelopableBoundaryConformalMap(std::uint32_t nb, Point2* boundary)
{
    const std::uint32_t n = getNumberOfVertices();
    const std::uint32_t first = n - nb;
    // Positions may run past either end of the loop; adding nb before the second remainder turns
    // -1 into nb - 1.
    const auto vertexAt = [&](std::int64_t position) { return first + std::uint32_t(((position % nb) + nb) % nb); };
    // Two neighbouring positions are held, 128 back from the loop's end; on
    // a shorter loop the positions wrap around the loop instead of leaving it.
    const std::uint32_t pinned0 = std::uint32_t(((std::int64_t(nb) - 128) % nb + nb) % nb);
    // With nb = 200 the pair is 72 and 73. With nb = 10, -118 % 10 is -8, which wraps to 2, so the
    // pair is 2 and 3.
    const std::uint32_t pinned1 = (pinned0 + 1) % nb;
    const Point2 pinnedPoint0(0.5, 1.0), pinnedPoint1(1.0, 0.5);
    if (nb < 3) {
        boundary[pinned0] = pinnedPoint0;
        if (nb == 2)
            boundary[pinned1] = pinnedPoint1;
        return true;
    }
    const std::uint32_t q = nb - 2;
    // Free positions are numbered 0 to q - 1. The all-ones value marks a pinned position, which
    // has no column in the matrix.
    std::vector<std::uint32_t> freeNumber(nb, 0xFFFFFFFFu);
    for (std::uint32_t p = 0, t = 0; p < nb; ++p)
        if (p != pinned0 && p != pinned1)
            freeNumber[p] = t++;
    const auto pinnedAt = [&](std::uint32_t p) { return p == pinned0 ? pinnedPoint0 : pinnedPoint1; };

    SparseMatrix M(4 * q, 2 * q, 8, SparseMatrix::canonicalZero);
    LinearAlgebra::Vector b(4 * q);
    LinearAlgebra::Vector x(2 * q);
    const auto edgeLength = [&](std::int64_t position) {
        const Edge e = getOutgoingBoundaryEdge(vertexAt(position));
        return e.getTriangle() != nullptr ? std::sqrt(e.vphi3().lSqr()) : 0.0;
    };

    for (std::uint32_t s = 0; s < nb; ++s) {
        if (freeNumber[s] == 0xFFFFFFFFu)
            continue;
        const std::uint32_t t = freeNumber[s];
        // Unfold positions s - 2 ... s + 2 into a plane, keeping edge
        // lengths and the flat angle sums at the three middle vertices.
        Point2 L[5];
        double xu = 1.0, xv = 0.0, yu = 0.0, yv = 1.0;
        double theta = std::numbers::pi;
        double length = edgeLength(std::int64_t(s) - 2);
        for (int f = 1; f <= 4; ++f) {
            // theta is measured from the way back, so pi goes straight on. After a step along (1,
            // 0) the frame is x = (1, 0), y = (0, -1), and theta = pi / 2 then gives the direction
            // (0, 1), a left turn.
            const double du = -length * (std::cos(theta) * xu + std::sin(theta) * yu);
            const double dv = -length * (std::cos(theta) * xv + std::sin(theta) * yv);
            L[f] = Point2(L[f - 1].getU() + du, L[f - 1].getV() + dv);
            if (f < 4) {
                const std::int64_t position = std::int64_t(s) - 2 + f;
                theta = getAngleSum(vertexAt(position));
                length = edgeLength(position);
                const double dl = std::sqrt(du * du + dv * dv);
                xu = du / dl;
                xv = dv / dl;
                yu = xv;
                yv = -xu;
            }
        }
        const auto perp = [](const TwoDimensional::Vector<double>& w) {
            return TwoDimensional::Vector<double>(-w.getdV(), w.getdU());
        };
        // L2 - l1 in the frame of the step l1 - l2: A along it, B across.
        const auto coefficients = [&](const Point2& l1, const Point2& l2, double& A, double& B) {
            // A and B stay the same when the figure is turned or scaled, so they carry over to the
            // layout. For even spacing on a line, with L[2] = 0, l1 = 1 and l2 = 2, d is -1, A is
            // 1 and B is 0, which asks for P = 2 Pa - Pb.
            const auto d = l1 - l2;
            const double dd = d.dot(d);
            A = (L[2] - l1).dot(d) / dd;
            B = (L[2] - l1).dot(perp(d)) / dd;
        };
        double A[2], B[2];
        coefficients(L[3], L[4], A[0], B[0]);
        coefficients(L[1], L[0], A[1], B[1]);
        for (int side = 0; side < 2; ++side) {
            const int direction = side == 0 ? 1 : -1;
            const std::uint32_t row = 4 * t + 2 * std::uint32_t(side);
            const std::uint32_t pa = std::uint32_t((std::int64_t(s) + direction + nb) % nb);
            const std::uint32_t pb = std::uint32_t((std::int64_t(s) + 2 * direction + 2 * std::int64_t(nb)) % nb);
            // -P + (A + 1) Pa - A Pb + B perp(Pa - Pb) = 0, for u then v.
            M.acc(row, 2 * t, -1.0);
            M.acc(row + 1, 2 * t + 1, -1.0);
            const auto add = [&](std::uint32_t position, double w, double wPerp) {
                // u row: w Pu - wPerp Pv; v row: w Pv + wPerp Pu.
                if (freeNumber[position] != 0xFFFFFFFFu) {
                    const std::uint32_t c = 2 * freeNumber[position];
                    M.acc(row, c, w);
                    M.acc(row, c + 1, -wPerp);
                    M.acc(row + 1, c + 1, w);
                    M.acc(row + 1, c, wPerp);
                } else {
                    // A pinned neighbour is a known number, so its terms cross to the right-hand
                    // side with their sign turned.
                    const Point2 known = pinnedAt(position);
                    b.acc(row, -(w * known.getU() - wPerp * known.getV()));
                    b.acc(row + 1, -(w * known.getV() + wPerp * known.getU()));
                }
            };
            add(pa, A[side] + 1.0, B[side]);
            add(pb, -A[side], -B[side]);
        }
    }

    // M has twice as many rows as columns, so the normal equations are solved instead; their
    // solution has the smallest squared residual.
    const SparseMatrix Mt = M.transpose();
    const bool solved = LinearAlgebra::Utility::solve(Mt * M, x, Mt * b, nullptr, progressListener, progressTerminator);
    for (std::uint32_t p = 0; p < nb; ++p)
        boundary[p] = freeNumber[p] != 0xFFFFFFFFu ? Point2(x.get(2 * freeNumber[p]), x.get(2 * freeNumber[p] + 1))
                                                   : pinnedAt(p);
    return solved;
}

// Flattening needs every vertex in a triangle and at least one on the boundary. The attached test
// comes first because getIsBoundaryVertex also says true for a vertex without triangles.
bool Mesh::getCanBeFlattened() const
{
    if (vertices.empty())
        return false;
    bool boundary = false;
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        if (!getIsVertexAttached(v))
            return false;
        boundary = boundary || getIsBoundaryVertex(v);
    }
    return boundary;
}

// Returns false when the mesh cannot be flattened or one of the solves fails; past the first check
// the vertices are renumbered in either case. solution receives u of vertex i at 2i and v at 2i +
// 1, in the new numbering. With startFromVector it must already hold 2m values in that layout.
bool Mesh::conformalMap(bool pinTwoCorners, LinearAlgebra::Vector* solution, bool startFromVector)
{
    if (!getCanBeFlattened())
        return false;
    const std::uint32_t n = getNumberOfVertices();
    setStatus("Promoting interior...");
    std::uint32_t numberOfInterior = 0, nb = 0;
    promoteInterior(pinTwoCorners, numberOfInterior, nb);

    // Vertices 0 to m - 1 are unknown, and m to n - 1 have their points in F. For 100 vertices
    // with 30 on the last loop, m is 98 with two pins and 70 without. Vertices on other loops are
    // unknowns in the second case.
    const std::uint32_t m = pinTwoCorners ? n - std::min<std::uint32_t>(2, n) : n - nb;
    SparseMatrix L(2 * m, 2 * m, 8, SparseMatrix::canonicalZero);
    LinearAlgebra::Vector x(2 * m);
    LinearAlgebra::Vector r(2 * m);
    if (solution != nullptr && startFromVector)
        x = *solution;
    std::vector<Point2> F(n - m);
    bool boundarySolved = true;
    // Two fixed points settle position, size and direction, which angles alone leave open.
    if (pinTwoCorners) {
        if (F.size() > 0)
            F[0] = Point2(0.5, 1.0);
        if (F.size() > 1)
            F[1] = Point2(1.0, 0.5);
    } else {
        setStatus("Least-squares developable boundary unwrapping...");
        boundarySolved = getDevelopableBoundaryConformalMap(nb, F.data());
    }
    const std::string text = "Constructing order " + std::to_string(2 * m) + " Laplace-Beltrami matrix...";
    setStatus(text.c_str());

    std::uint32_t lastPercent = 0;
    for (std::uint32_t i = 0; i < m; ++i) {
        const bool boundaryVertex = getIsBoundaryVertex(i);
        forEachFanEdge(i, [&](const Edge& e) {
            const Edge next = e.rot();
            const std::uint32_t j = e.dest();
            const std::uint32_t k = next.dest();
            const Point& Pi = vertices[i].getPoint3D();
            const Point& Pj = vertices[j].getPoint3D();
            const Point& Pk = vertices[k].getPoint3D();
            const Vector3 V1 = Pk - Pj, V2 = Pi - Pk, V3 = Pj - Pi;
            const double D = std::sqrt(V2.cross(V3).lSqr());
            // D is twice the triangle's area, which makes wj and wk the cotangents of the angles
            // at j and k. Each neighbour is weighted by the angle opposite its edge, so j takes wk
            // and k takes wj. A right angle at i with equal legs gives wj = wk = 1, so 1 on the
            // diagonal and -0.5 per neighbour.
            const double wj = -V3.dot(V1) / D;
            const double wk = -V1.dot(V2) / D;
            for (std::uint32_t c = 0; c < 2; ++c) {
                L.acc(2 * i + c, 2 * i + c, (wj + wk) / 2.0);
                if (j < m)
                    L.acc(2 * i + c, 2 * j + c, -wk / 2.0);
                else
                    r.acc(2 * i + c, (wk / 2.0) * (c == 0 ? F[j - m].getU() : F[j - m].getV()));
                if (k < m)
                    L.acc(2 * i + c, 2 * k + c, -wj / 2.0);
                else
                    r.acc(2 * i + c, (wj / 2.0) * (c == 0 ? F[k - m].getU() : F[k - m].getV()));
            }
            if (!boundaryVertex)
                return;
            // The signed-area term; inner edges of the fan cancel out.
            if (j < m) {
                // Only these terms link u with v in this system. Mapping i = (0, 0), j = (1, 0), k
                // = (0, 1) onto itself shows the balance: the u row gets -0.5 from the u of j and
                // 0.5 from the v of k, together 0.
                L.acc(2 * i, 2 * j + 1, -0.5);
                L.acc(2 * i + 1, 2 * j, 0.5);
            } else {
                r.acc(2 * i, F[j - m].getV() / 2.0);
                r.acc(2 * i + 1, -F[j - m].getU() / 2.0);
            }
            if (k < m) {
                L.acc(2 * i, 2 * k + 1, 0.5);
                L.acc(2 * i + 1, 2 * k, -0.5);
            } else {
                r.acc(2 * i, -F[k - m].getV() / 2.0);
                r.acc(2 * i + 1, F[k - m].getU() / 2.0);
            }
        });
        setProgress(i, m, lastPercent);
    }

    const bool solved = LinearAlgebra::Utility::solve(L, x, r, nullptr, progressListener, progressTerminator);
    if (solution != nullptr)
        *solution = x;
    // An unconverged system leaves the 2D points as they were: the caller
    // learns of it from the answer and may go on from the solution vector.
    if (!solved || !boundarySolved)
        return false;
    for (std::uint32_t i = 0; i < m; ++i)
        vertices[i].setPoint2D(Point2(x.get(2 * i), x.get(2 * i + 1)));
    for (std::uint32_t i = 0; i < n - m; ++i)
        vertices[m + i].setPoint2D(F[i]);
    // A turn and a shift leave the angles alone, so the pattern can still be laid into a small box
    // here.
    transformMinBBArea2D();
    return true;
}

// Adds a six-sided cone to whatever the mesh already holds, with its apex at the origin and its
// rim at radius 1 and height 1, then flattens the mesh with two pins. False means that an expected
// edge was not found or that conformalMap failed.
bool Mesh::conformalMapTest()
{
    const std::uint32_t apex = getNumberOfVertices();
    addVertex(Vertex(Point(0.0, 0.0, 0.0)));
    for (int i = 0; i < 6; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 6.0;
        addVertex(Vertex(Point(std::cos(a), std::sin(a), 1.0)));
    }
    addFloatingTriangle({ apex, apex + 1, apex + 2 });
    // Continue the fan around the apex from the side that ends there.
    for (std::uint32_t rim : { 3u, 4u, 5u, 6u, 1u }) {
        // Rim 3 builds on the side from rim 2 to the apex. Rim 1 comes last and builds on the side
        // from rim 6, which gives the sixth triangle.
        Edge e;
        if (!getDoesEdgeExist(apex + (rim == 1u ? 6u : rim - 1u), apex, &e))
            return false;
        addBoundaryTriangle(e, apex + rim);
    }
    return conformalMap(true, nullptr, false);
}

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
