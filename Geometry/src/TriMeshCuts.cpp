// Cutting a mesh open along a plane, the corners of its outer boundary, and
// vertex normals.

#include "TriMeshMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

namespace {

// Cosine of 80 degrees: boundary turns with a smaller cosine, that is sharper ones, are the
// candidates for corners.
constexpr double cos80 = 0.17364817766693036;
constexpr std::size_t cornerCandidates = 1024;

double distance(const Point& a, const Point& b)
{
    return std::sqrt((a - b).lSqr());
}

// The turn at B of the path A -> B -> C, as a cosine.
double turnCosine(const Point& a, const Point& b, const Point& c)
{
    const Vector ab = b - a;
    const Vector bc = c - b;
    // The result is 1 for straight on, 0 for a right angle and -1 for a full reversal. Two equal
    // neighbouring points give 0/0, a NaN, which the comparison in getCorners skips.
    return ab.dot(bc) / std::sqrt(ab.lSqr() * bc.lSqr());
}

} // namespace

// Walks the boundary from v and returns its vertices in order, without repeating v at the end. The
// result is empty when v has no outgoing boundary side.
std::vector<std::uint32_t> Mesh::getBoundaryLoop(std::uint32_t v) const
{
    std::vector<std::uint32_t> loop;
    const std::size_t cap = walkStepCap();
    Edge e = getOutgoingBoundaryEdge(v);
    while (e.getTriangle() != nullptr && loop.size() <= vertices.size()) {
        loop.push_back(e.org());
        // rot gives an edge leaving the next vertex of the loop; turn it
        // clockwise onto that vertex's outgoing boundary side.
        Edge next = e.rot();
        // oprev crosses a side that has a neighbour here, so next keeps a triangle and org can be
        // read below. The cap ends the turn at a vertex whose fan has no boundary side.
        for (std::size_t step = 0; step < cap && !next.isBoundary(); ++step)
            next = next.oprev();
        if (!next.isBoundary() || next.org() == v)
            break;
        e = next;
    }
    return loop;
}

// First finds a path of sides from an extreme boundary vertex to the boundary again, then splits
// the mesh along it. Until the last return false the vertices and triangles are untouched, so a
// refused cut leaves the mesh as it was, but with cutEdgeIndices empty.
bool Mesh::makeCut(CutMetric metric, std::uint32_t axis, std::uint32_t secondAxis)
{
    cutEdgeIndices.first.clear();
    cutEdgeIndices.second.clear();

    const bool atMinimum = metric == cutAtMinimum;
    bool found = false;
    std::uint32_t start = 0;
    double best = atMinimum ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        // A vertex without triangles has no side to cut along.
        if (!getIsVertexAttached(v) || !getIsBoundaryVertex(v))
            continue;
        const double x = vertices[v].getPoint3D().get(axis);
        if (atMinimum ? x < best : x > best) {
            best = x;
            start = v;
            found = true;
        }
    }
    if (!found)
        return false;

    const Vector a(axis % 3, 1.0);
    // The sign points the walk into the mesh from either end. With axis 0, second axis 1 and a
    // surface normal of +y, the minimum gives n = -z and a forward direction d of +x; the maximum
    // gives +z and -x. Axes equal modulo 3 make n zero, so no step counts as forward and the cut
    // is refused.
    const Vector b = Vector(secondAxis % 3, 1.0) * (metric == cutAtMaximum ? 1.0 : -1.0);
    const Vector n = a.cross(b);
    const Point p0 = vertices[start].getPoint3D();
    Edge startEdge = getOutgoingBoundaryEdge(start);
    if (startEdge.getTriangle() == nullptr)
        return false;
    Vector surfaceNormal = startEdge.N();

    // The path: from the start, always the forward neighbour nearest to the
    // cutting plane, until the boundary is reached again. A vertex lying on
    // the plane is the best possible step, not a failure.
    std::vector<Edge> path;
    std::unordered_set<std::uint32_t> onPath { start };
    const std::size_t cap = walkStepCap();
    std::uint32_t current = start;
    do {
        // The first fan is open, so it must be entered at its outgoing boundary side for onext to
        // sweep it; inside the mesh the fan closes and may be entered anywhere.
        const Edge first = path.empty() ? startEdge : getVertexArbitraryEdge(current);
        const Vector d = n.cross(surfaceNormal);
        double nearest = std::numeric_limits<double>::max();
        Edge chosen;
        Edge e = first;
        for (std::size_t step = 0; step < cap; ++step) {
            const double offset = (e.vphidest3() - p0).dot(n);
            // Squaring treats both sides of the plane alike; the dot product rejects neighbours
            // that do not lie forward.
            if (offset * offset < nearest && e.vphi3().dot(d) > 0.0) {
                nearest = offset * offset;
                chosen = e;
            }
            e = e.onext();
            if (e.getTriangle() == nullptr || e == first)
                break;
        }
        // No way forward, a step along the boundary, or a vertex met twice:
        // this mesh cannot be cut here.
        if (chosen.getTriangle() == nullptr || chosen.isBoundary() || !onPath.insert(chosen.dest()).second)
            return false;
        // The normal of the triangle just reached bends the forward direction along a curved
        // surface.
        surfaceNormal = chosen.N();
        path.push_back(chosen);
        current = chosen.dest();
    } while (!getIsBoundaryVertex(current) && path.size() <= vertices.size());
    if (!getIsBoundaryVertex(current))
        return false;

    // Re-attaches one side of the path to duplicates of its vertices.
    const auto relabel = [&](Edge from, bool clockwise, std::uint32_t o, std::uint32_t d) {
        // The walk follows triangle links and side numbers, not vertex numbers, so renaming
        // corners on the way does not disturb it. It stops at a side without a neighbour, which is
        // why the path side is made a boundary first.
        Edge e = from;
        for (std::size_t step = 0; step < cap && e.getTriangle() != nullptr; ++step) {
            Triangle* t = e.getTriangle();
            for (std::uint32_t& index : t->vertexIndices)
                if (index == o)
                    index = d;
            e = clockwise ? e.oprev() : e.onext();
            if (e == from)
                break;
        }
    };
    // o's list loses the triangles that now hold d instead, and starts with
    // the triangle that stayed on its side.
    const auto resetList = [&](std::uint32_t o, Triangle* stayed) {
        TriangleList& list = vertexTriangles[o];
        std::erase_if(list, [&](Triangle* t) {
            return t == nullptr || t == stayed
                || std::find(std::begin(t->vertexIndices), std::end(t->vertexIndices), o) == std::end(t->vertexIndices);
        });
        list.insert(list.begin(), stayed);
    };

    Triangle* lastAcross = nullptr;
    for (const Edge& e : path) {
        // Read before makeBoundary, because sym finds nothing once the link is gone.
        Triangle* across = e.sym().getTriangle();
        const std::uint32_t o = e.org();
        e.makeBoundary();
        addVertex(Vertex(vertices[o].getPoint3D()));
        const auto d = static_cast<std::uint32_t>(vertices.size() - 1);
        // Turning away from the cut, this covers the fan of o up to the previous path side, which
        // is already cut, or up to the outer boundary at the start vertex.
        relabel(e, false, o, d);
        vertexTriangles[d].front() = e.getTriangle();
        resetList(o, across);
        // The first list keeps the old vertex, the second its duplicate at the same place. A path
        // of 3 sides in a mesh of 100 vertices gives 4 pairs, with duplicates 100 to 103.
        cutEdgeIndices.first.push_back(CutEdgeIndex { o });
        cutEdgeIndices.second.push_back(CutEdgeIndex { d });
        lastAcross = across;
    }
    const Edge& lastEdge = path.back();
    const std::uint32_t t = lastEdge.dest();
    addVertex(Vertex(vertices[t].getPoint3D()));
    const auto d = static_cast<std::uint32_t>(vertices.size() - 1);
    // No path side leaves the end vertex, so its fan is entered by the next side of the same
    // triangle and walked the other way round, again away from the cut.
    relabel(lastEdge.rot(), true, t, d);
    vertexTriangles[d].front() = lastEdge.getTriangle();
    resetList(t, lastAcross);
    cutEdgeIndices.first.push_back(CutEdgeIndex { t });
    cutEdgeIndices.second.push_back(CutEdgeIndex { d });
    return true;
}

// Takes the sharp turns of the outer boundary, the farthest pair among them, and then two more by
// distance. The array needs room for four points and stays unwritten when there is no boundary.
void Mesh::getCorners(Point* corners) const
{
    // The largest boundary loop is the outer boundary.
    std::vector<std::uint32_t> outer;
    std::vector<bool> seen(vertices.size(), false);
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        if (seen[v] || !getIsVertexAttached(v) || !getIsBoundaryVertex(v))
            continue;
        std::vector<std::uint32_t> loop = getBoundaryLoop(v);
        for (std::uint32_t w : loop)
            seen[w] = true;
        if (loop.size() > outer.size())
            outer = std::move(loop);
    }
    if (outer.empty())
        return;
    const std::size_t nb = outer.size();
    const auto point
        = [&](std::size_t position) -> const Point& { return vertices[outer[position % nb]].getPoint3D(); };

    // The sharpest turns, ascending by cosine.
    struct Turn {
        double cosine;
        std::size_t position;
    };
    // The placeholder cosine is above any real one, so true turns push the placeholders out while
    // the list keeps its length.
    std::vector<Turn> turns(cornerCandidates, Turn { 131072.0, 0 });
    for (std::size_t p = 0; p < nb; ++p) {
        const double c = turnCosine(point(p), point(p + 1), point(p + 2));
        if (!(c < turns.back().cosine))
            continue;
        const auto at = std::find_if(turns.begin(), turns.end() - 1, [c](const Turn& t) { return t.cosine >= c; });
        turns.insert(at, Turn { c, (p + 1) % nb });
        turns.pop_back();
    }
    std::size_t candidates = 0;
    // The list ascends, so the count ends at the first turn of 80 degrees or less: a right angle
    // (0) counts, a 45 degree turn (0.707) does not.
    while (candidates < turns.size() && turns[candidates].cosine < cos80)
        ++candidates;

    // These positions stand when there are too few sharp turns; the modulo keeps them in range for
    // loops of fewer than four vertices.
    std::size_t a = 0, b = 2 % nb, c = 1 % nb, e = 3 % nb;
    double farthest = 0.0;
    for (std::size_t i = 0; i < candidates; ++i)
        for (std::size_t j = 0; j < candidates; ++j) {
            const double dd = (point(turns[i].position) - point(turns[j].position)).lSqr();
            if (dd > farthest) {
                farthest = dd;
                a = turns[j].position;
                b = turns[i].position;
            }
        }
    double largest = 0.0;
    for (std::size_t i = 0; i < candidates; ++i) {
        const Point& q = point(turns[i].position);
        const double sum = distance(q, point(a)) + distance(q, point(b));
        if (sum > largest) {
            largest = sum;
            c = turns[i].position;
        }
    }
    largest = 0.0;
    for (std::size_t i = 0; i < candidates; ++i) {
        const Point& q = point(turns[i].position);
        // On a unit square with a and b opposite, the fourth corner scores 1 + 1 + 1.414 = 3.414,
        // while c scores 2 and a or b 2.414, so the sum picks the corner not yet taken.
        const double sum = distance(q, point(a)) + distance(q, point(c)) + distance(q, point(b));
        if (sum > largest) {
            largest = sum;
            e = turns[i].position;
        }
    }
    corners[0] = point(a);
    corners[1] = point(c);
    corners[2] = point(b);
    corners[3] = point(e);
}

// Finds the longest stretch of boundary between two turns of more than 5 degrees. The results are
// positions in the loop that starts at the lowest-numbered attached boundary vertex, not vertex
// numbers, and other loops are not looked at. On false neither output is written.
bool Mesh::getExtremeBoundaryVertexIndices(std::uint32_t* start, std::uint32_t* end) const
{
    std::uint32_t first = 0;
    bool found = false;
    for (std::uint32_t v = 0; v < vertices.size() && !found; ++v)
        if (getIsVertexAttached(v) && getIsBoundaryVertex(v)) {
            first = v;
            found = true;
        }
    if (!found)
        return false;
    const std::vector<std::uint32_t> loop = getBoundaryLoop(first);
    const std::size_t l = loop.size();
    const double cos5 = std::cos(0.08726646259971647);
    std::vector<std::uint32_t> cornerPositions;
    for (std::size_t q = 0; q < l; ++q) {
        const Point& pa = vertices[loop[(q + l - 1) % l]].getPoint3D();
        const Point& pb = vertices[loop[q]].getPoint3D();
        const Point& pc = vertices[loop[(q + 1) % l]].getPoint3D();
        const Vector ab = pb - pa, bc = pc - pb;
        if (ab.dot(bc) / (std::sqrt(ab.lSqr()) * std::sqrt(bc.lSqr())) < cos5)
            cornerPositions.push_back(static_cast<std::uint32_t>(q));
    }
    // Runs between consecutive corners, the last one wrapping past position 0
    // to the first corner; without corners the whole loop is one run.
    std::uint32_t bestStart = cornerPositions.empty() ? 0 : cornerPositions.front();
    std::uint32_t bestEnd = bestStart;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < cornerPositions.size(); ++i) {
        const std::uint32_t from = cornerPositions[i];
        const std::uint32_t to = cornerPositions[(i + 1) % cornerPositions.size()];
        // With 10 vertices and corners at 2 and 5, the runs are 3 and 2 + 10 - 5 = 7, so the
        // result is 5 to 2. A single corner gives the full length of the loop.
        const std::size_t length = to > from ? to - from : to + l - from;
        if (length > longest) {
            longest = length;
            bestStart = from;
            bestEnd = to;
        }
    }
    *start = bestStart;
    *end = bestEnd;
    return true;
}

void Mesh::calculateVertexNormals()
{
    for (std::uint32_t v = 0; v < vertices.size(); ++v)
        vertices[v].setNormal3D(getVertexNormal(v));
}

Vector Mesh::getVertexNormal(std::uint32_t v) const
{
    const std::size_t cap = walkStepCap();
    const bool boundary = getIsBoundaryVertex(v);
    const Edge start = boundary ? getOutgoingBoundaryEdge(v) : getVertexArbitraryEdge(v);
    if (start.getTriangle() == nullptr)
        return Vector();

    // s: the gradient of the fan's area with respect to the vertex position;
    // faceSum: the fan's area-weighted face normal.
    Vector s;
    Vector faceSum;
    // Total length of the summands, the scale against which s counts as zero whatever the size of
    // the mesh.
    double contributions = 0.0;
    const auto add = [&](const Vector& half) {
        s += half;
        contributions += std::sqrt(half.lSqr());
    };
    // The two boundary sides close the outline of an open fan, so that a flat one sums to zero
    // just as a flat closed fan does. Without them the sum would lie in the plane of the fan.
    if (boundary)
        add(start.perp3() * 0.5);
    std::uint32_t triangles = 0;
    Edge e = start, lastWithTriangle = start;
    bool open = false;
    for (std::size_t step = 0; step < cap; ++step) {
        add(e.rot().perp3() * 0.5);
        faceSum += e.vphi3().cross(e.rot().vphi3());
        ++triangles;
        lastWithTriangle = e;
        e = e.onext();
        if (e.getTriangle() == nullptr) {
            open = true;
            break;
        }
        if (e == start)
            break;
    }
    if (open)
        add(lastWithTriangle.rot().rot().perp3() * 0.5);

    Vector candidate;
    if (triangles == 1) {
        candidate = start.N();
    } else if (std::sqrt(s.lSqr()) > 1e-6 * contributions) {
        candidate = s / std::sqrt(s.lSqr());
    } else {
        // A flat fan has no area gradient to speak of (what is left is
        // rounding): its mean face normal is the normal.
        candidate = faceSum / std::sqrt(faceSum.lSqr());
    }

    std::uint32_t agreeing = 0;
    e = start;
    for (std::size_t step = 0; step < triangles; ++step) {
        if (e.N().dot(candidate) > 0.0)
            ++agreeing;
        e = e.onext();
        if (e.getTriangle() == nullptr || e == start)
            break;
    }
    // The area gradient points out of a bump but down into a pit, so its sign is checked against
    // the faces: in a pit with upward faces none agrees and the vector is turned. One disagreeing
    // face is enough.
    return agreeing < triangles ? candidate * -1.0 : candidate;
}

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
