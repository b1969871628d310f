// Triangulation of a point cloud by growing a surface from a seed triangle,
// and the two primitives that add triangles (also used by the file reader).

#include "GeometryError.h"
#include "ThreeDimensionalUtility.h"
#include "TriMeshMesh.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

namespace {

constexpr std::uint32_t neighbourhoodSize = 64;
// Finite, so the infinite measure of a collinear triple cannot win the comparison.
constexpr double initialBest = 1e300;

using FrontEntry = Map<Map<Map<Edge, bool>, int>, double>;
// Smallest measure on top.
using Front = std::priority_queue<FrontEntry, std::vector<FrontEntry>, std::greater<FrontEntry>>;

bool samePosition(const Point& a, const Point& b)
{
    return a.getX() == b.getX() && a.getY() == b.getY() && a.getZ() == b.getZ();
}

// Replaces the "floating" null entry of a vertex's list by t.
void attach(std::vector<Triangle*>& list, Triangle* t)
{
    // A single null entry marks a vertex that no triangle uses yet. In a list already in use t
    // goes to the front, where readers of front() find it.
    if (list.size() == 1 && list.front() == nullptr)
        list.front() = t;
    else
        list.insert(list.begin(), t);
}

} // namespace

// Adds a triangle joined to no other. Returns true without adding anything if a corner is already
// in use, so a caller that needs the triangle must check afterwards, as construct does with
// getIsVertexFloating.
bool Mesh::addFloatingTriangle(const std::vector<std::uint32_t>& vertexIndices)
{
    if (vertexIndices.size() != 3)
        return false;
    const std::uint32_t a = vertexIndices[0], b = vertexIndices[1], c = vertexIndices[2];
    // A triangle with a repeated or missing vertex would break every walk.
    if (a == b || b == c || a == c || a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
        return false;
    if (!getIsVertexFloating(a) || !getIsVertexFloating(b) || !getIsVertexFloating(c))
        return true;
    Triangle* t = newTriangle(a, b, c);
    for (std::uint32_t v : vertexIndices)
        attach(vertexTriangles[v], t);
    return true;
}

// Adds a triangle between the boundary edge e and vertex v. A floating v needs one link, to the
// triangle of e; a v already in the surface can also close the other two sides, which are matched
// against the triangles listed at the corners.
bool Mesh::addBoundaryTriangle(const Edge& e, std::uint32_t v)
{
    if (e.getTriangle() == nullptr || !e.isBoundary() || v >= vertices.size())
        return false;
    const std::uint32_t o = e.org(), d = e.dest();
    if (v == o || v == d)
        return false;

    if (getIsVertexFloating(v)) {
        // Side i of a triangle runs from corner i + 1 to corner i + 2, modulo 3. Side 2 of (d, o,
        // v) is therefore d -> o, the reverse of e, as neighbours run along a shared side in
        // opposite directions.
        Triangle* t = newTriangle(d, o, v);
        attach(vertexTriangles[v], t);
        if (t->connect(2, e.getTriangle(), e.getTriangleEdgeIndex()))
            return true;
        releaseTriangle(t);
        return false;
    }

    Triangle* t = newTriangle(o, v, d);
    // With the corners ordered (o, v, d), the side d -> o has index 1.
    if (!e.getTriangle()->connect(e.getTriangleEdgeIndex(), t, 1)) {
        releaseTriangle(t);
        return false;
    }
    const std::uint32_t corners[3] = { o, v, d };
    // Sides 2 and 0 are o -> v and v -> d. A neighbour holds such a side reversed, so the search
    // below asks for the complement.
    for (std::uint32_t side : { 2u, 0u }) {
        const std::uint32_t from = t->vertexIndices[(side + 1) % 3];
        const std::uint32_t to = t->vertexIndices[(side + 2) % 3];
        for (std::uint32_t corner : corners) {
            TriangleList& list = vertexTriangles[corner];
            bool linked = false;
            // The list may grow below (t appended), so walk it by index.
            for (std::size_t i = 0; i < list.size(); ++i) {
                Triangle* other = list[i];
                Edge unused;
                if (other == nullptr || !other->getEdgeFromVertexIndex(corner, unused)) {
                    releaseTriangle(t);
                    return false;
                }
                int k = -1;
                other->getDoesContainEdgeCompliment(from, to, k);
                if (k < 0)
                    continue;
                if (!other->connect(std::uint32_t(k), t, side)) {
                    releaseTriangle(t);
                    return false;
                }
                linked = true;
            }
            // Reached through a triangle not linked to those listed (once).
            if (!linked && std::find(list.begin(), list.end(), t) == list.end())
                list.push_back(t);
        }
    }
    return true;
}

// The first counts[a] entries of lists[a] are the live candidates, so the count must follow each
// erase. Erasing in place keeps them sorted nearest first. The list of b is left alone.
void Mesh::removeEdgeFromIndices(std::uint32_t a, std::uint32_t b, CandidateLists& lists, CandidateCounts& counts)
{
    std::vector<std::uint32_t>& list = lists[a];
    const auto end = list.begin() + counts[a];
    const auto it = std::find(list.begin(), end, b);
    if (it != end) {
        list.erase(it);
        --counts[a];
    }
}

// Tests that triangle (p, dest, org) would face within 90 degrees of the one behind edge. With org
// (0, 0, 0), dest (1, 0, 0) and third corner (0, 1, 0), p = (0, -1, 0) passes, while p = (0, 1,
// 0), folded back over the triangle, fails.
bool Mesh::getIsVertexAdmissable(const Edge& edge, std::uint32_t v) const
{
    const Point& third = getVertex(edge.rot().dest()).getPoint3D();
    const Point& org = getVertex(edge.org()).getPoint3D();
    const Point& dest = getVertex(edge.dest()).getPoint3D();
    const Point& p = getVertex(v).getPoint3D();
    return Utility::twoATN(third, org, dest).dot(Utility::twoATN(p, dest, org)) > 0.0;
}

// Picks from the candidates of a the vertex c that gives triangle (a, b, c) the smallest rTSqr
// while its normal has a positive component along w. On failure it returns false and leaves the
// outputs and lists unchanged; floating may be null.
bool Mesh::getMinrTSqr(std::uint32_t a, std::uint32_t b, CandidateLists& lists, CandidateCounts& counts,
    const Vector& w, std::uint32_t& vertex, double& value, bool* floating) const
{
    const std::size_t cap = walkStepCap();
    // The vertex x for which x -> around is a boundary side, found by turning
    // counter-clockwise about around until the boundary.
    const auto precedingOnBoundary = [&](std::uint32_t around, std::uint32_t& x) {
        Edge e = getVertexArbitraryEdge(around);
        if (e.getTriangle() == nullptr)
            return false;
        const Edge start = e;
        for (std::size_t step = 0; step < cap; ++step) {
            // When no triangle follows, the third side of the current one, which ends at around,
            // is the boundary side wanted. A closed fan comes back to start instead.
            const Edge next = e.onext();
            if (next.getTriangle() == nullptr) {
                x = e.rot().dest();
                return true;
            }
            if (next == start)
                return false;
            e = next;
        }
        return false;
    };

    const Point& pa = getVertex(a).getPoint3D();
    const Point& pb = getVertex(b).getPoint3D();
    double best = initialBest;
    bool found = false;
    std::uint32_t chosen = 0;
    for (std::uint32_t i = 0; i < counts[a]; ++i) {
        const std::uint32_t c = lists[a][i];
        if (!getIsVertexFloating(c)) {
            // A vertex inside the surface has no free side left for another triangle.
            if (!getIsBoundaryVertex(c))
                continue;
            std::uint32_t x = 0;
            const bool first = precedingOnBoundary(b, x) && x == c;
            const bool second = !first && precedingOnBoundary(a, x) && x == b;
            if (!first && !second)
                continue;
        }
        const Point& pc = getVertex(c).getPoint3D();
        const double measure = Utility::rTSqr(pa, pb, pc);
        const double turn = w.dot(Utility::twoATN(pa, pb, pc));
        // On equal measures the candidate nearer to a stays, as the list is sorted. Coincident
        // corners, such as c equal to b, give NaN and fail the comparison.
        if (measure < best && turn > 0.0) {
            best = measure;
            chosen = c;
            found = true;
        }
    }
    if (!found)
        return false;
    if (floating != nullptr)
        *floating = getIsVertexFloating(chosen);
    // Takes the used pairs out, so a later search from a does not propose b and one from b does
    // not propose the chosen vertex.
    removeEdgeFromIndices(a, b, lists, counts);
    removeEdgeFromIndices(b, chosen, lists, counts);
    vertex = chosen;
    value = best;
    return true;
}

void Mesh::construct(const PointCloud::Cloud& cloud)
{
    const std::uint32_t n = cloud.getNumberOfPoints();
    vertices.clear();
    vertexTriangles.clear();
    triangleStore.clear();
    for (std::uint32_t i = 0; i < n; ++i)
        if (!addVertex(Vertex(cloud.getPoint(i))))
            throw GeometryError("Cannot add vertices");

    // The nearest other positions of every vertex, nearest first.
    CandidateLists lists(n);
    CandidateCounts counts(n, 0);
    std::vector<Map<std::uint32_t, double>> order;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Point& pi = vertices[i].getPoint3D();
        order.clear();
        // Coincident points stay out of each other's lists; their zero distance would otherwise
        // win the seed edge and give a triangle without area.
        for (std::uint32_t j = 0; j < n; ++j)
            if (!samePosition(pi, vertices[j].getPoint3D()))
                order.emplace_back(j, pi.dSqr(vertices[j].getPoint3D()));
        const std::size_t keep = std::min<std::size_t>(neighbourhoodSize, order.size());
        // Just the kept entries are sorted; those beyond them stay in no particular order and are
        // not used.
        std::partial_sort(order.begin(), order.begin() + keep, order.end(),
            [](const auto& x, const auto& y) { return x.gett() < y.gett(); });
        for (std::size_t m = 0; m < keep; ++m)
            lists[i].push_back(order[m].gets());
        counts[i] = static_cast<std::uint32_t>(keep);
    }

    // Seed edge: the closest pair, the lowest first index on ties.
    bool haveSeed = false;
    std::uint32_t si = 0, sj = 0;
    double closest = std::numeric_limits<double>::infinity();
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t m = 0; m < counts[i]; ++m) {
            const double dd = vertices[i].getPoint3D().dSqr(vertices[lists[i][m]].getPoint3D());
            if (dd < closest) {
                closest = dd;
                si = i;
                sj = lists[i][m];
                haveSeed = true;
            }
        }
    std::uint32_t sc = 0;
    double value = 0.0;
    // The direction (0, 0, 1) demands a seed normal with a positive z component, which sets the
    // side the surface faces. Fewer than three distinct positions yield no such triangle and end
    // in the exception.
    if (!haveSeed || !getMinrTSqr(si, sj, lists, counts, Vector(0.0, 0.0, 1.0), sc, value, nullptr)
        || !addFloatingTriangle({ si, sj, sc }) || getIsVertexFloating(si))
        throw GeometryError("Cannot add floating triangle");
    std::uint32_t attached = 3;

    Front front;
    {
        Edge e;
        vertexTriangles[sc].front()->getEdgeFromVertexIndex(sc, e);
        for (int side = 0; side < 3; ++side, e = e.rot()) {
            // Normal of the seed triangle. Passing dest before org reverses the side, so the
            // neighbour keeps the same orientation, and the corner already across the edge is
            // rejected for its opposite normal.
            const Vector w = e.vphi3().cross(e.rot().vphi3());
            std::uint32_t v = 0;
            if (getMinrTSqr(e.dest(), e.org(), lists, counts, w, v, value, nullptr))
                front.push(FrontEntry(Map<Map<Edge, bool>, int>(Map<Edge, bool>(e, true), int(v)), value));
        }
    }

    // Every search removes at least one candidate, so the front is fed at most
    // once per candidate; the cap only guards against damaged links.
    std::size_t budget = std::size_t(n) * neighbourhoodSize * 2 + 16;
    // Ends once all vertices are attached, even with entries left in the front, so open sides can
    // remain.
    while (attached < n && budget-- > 0) {
        bool found = false;
        FrontEntry entry;
        while (!front.empty()) {
            entry = front.top();
            front.pop();
            const Edge& e = entry.gets().gets().gets();
            const auto v = std::uint32_t(entry.gets().gett());
            // Queued entries are not updated as the surface changes, so each is checked when
            // popped and dropped if stale. The three directed sides of the new triangle must not
            // exist yet, as one direction of a side belongs to one triangle.
            if (e.isBoundary() && !getDoesEdgeExist(e.dest(), e.org(), nullptr)
                && !getDoesEdgeExist(e.org(), v, nullptr) && !getDoesEdgeExist(v, e.dest(), nullptr)
                && getIsBoundaryVertex(e.org()) && getIsBoundaryVertex(e.dest()) && getIsBoundaryVertex(v)) {
                found = true;
                break;
            }
        }
        if (!found)
            break; // the front ran empty: points no search reaches stay floating
        const Edge e = entry.gets().gets().gets();
        const auto v = std::uint32_t(entry.gets().gett());
        // Read before the triangle is added, since adding it ends the floating state of v and the
        // attached count would miss it.
        const bool wasFloating = getIsVertexFloating(v);
        if (!addBoundaryTriangle(e, v))
            break;
        const Vector w = e.vphi3().cross(e.rot().vphi3());
        // sym gives the shared side within the new triangle, and the two rot steps visit its other
        // sides. One that met a neighbour is no longer boundary and needs no search.
        Edge s = e.sym();
        for (int i = 0; i < 2; ++i) {
            s = s.rot();
            if (!s.isBoundary())
                continue;
            std::uint32_t c = 0;
            bool floating = false;
            if (getMinrTSqr(s.dest(), s.org(), lists, counts, w, c, value, &floating))
                front.push(FrontEntry(Map<Map<Edge, bool>, int>(Map<Edge, bool>(s, floating), int(c)), value));
        }
        if (wasFloating)
            ++attached;
    }
}

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
