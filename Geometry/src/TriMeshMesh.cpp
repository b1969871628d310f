/*
 * Stores the vertices and triangles of the mesh and answers questions about neighbours by walking
 * from edge to edge around a vertex. vertices and vertexTriangles run in parallel, and a vertex
 * without triangles has a list with a single nullptr, so front and back can be read without
 * testing for an empty list. triangleStore owns the triangles, while the lists hold bare pointers
 * that must go before a triangle is freed. The walks are bounded by walkStepCap, so links that
 * never close cannot hang them.
 */
#include "TriMeshMesh.h"

#include "ProgressListener.h"

#include <algorithm>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

Mesh::Mesh() = default;

Mesh::~Mesh() = default;

bool Mesh::addVertex(const Vertex& vertex)
{
    vertices.push_back(vertex);
    vertexTriangles.push_back(TriangleList { nullptr });
    return true;
}

void Mesh::clear()
{
    vertices.clear();
    vertexTriangles.clear();
    triangleStore.clear();
}

// Starts the triangle without neighbours and does not enter it in the vertex lists, so both are
// left to the caller. The pointer stays valid while the store grows, because the store holds
// unique_ptrs.
Triangle* Mesh::newTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const std::uint32_t indices[3] = { a, b, c };
    Triangle* const none[3] = { nullptr, nullptr, nullptr };
    const std::uint32_t noSides[3]
        = { Triangle::invalidEdgeIndex, Triangle::invalidEdgeIndex, Triangle::invalidEdgeIndex };
    triangleStore.push_back(std::unique_ptr<Triangle>(new Triangle(this, indices, none, noSides)));
    return triangleStore.back().get();
}

// Neighbours and vertex lists let go of t before the store frees it; on return the pointer is
// dangling. All vertex lists are searched, so the cost grows with the mesh. A list left empty gets
// its nullptr back.
void Mesh::releaseTriangle(Triangle* t)
{
    for (std::uint32_t i = 0; i < 3; ++i)
        if (t->adjacentTriangles[i] != nullptr)
            t->getEdge(i).makeBoundary();
    for (TriangleList& list : vertexTriangles) {
        list.erase(std::remove(list.begin(), list.end(), t), list.end());
        if (list.empty())
            list.push_back(nullptr);
    }
    const auto it
        = std::find_if(triangleStore.begin(), triangleStore.end(), [t](const auto& p) { return p.get() == t; });
    if (it != triangleStore.end())
        triangleStore.erase(it);
}

bool Mesh::getIsVertexFloating(std::uint32_t v) const
{
    return vertexTriangles[v % vertexTriangles.size()].back() == nullptr;
}

// Tests the front of the list where getIsVertexFloating tests the back, so a list with a triangle
// first and nullptr last passes both. An index out of range gives false here instead of wrapping
// round.
bool Mesh::getIsVertexAttached(std::uint32_t v) const
{
    return v < vertexTriangles.size() && vertexTriangles[v].front() != nullptr;
}

Edge Mesh::getVertexArbitraryEdge(std::uint32_t v) const
{
    v %= static_cast<std::uint32_t>(vertexTriangles.size());
    const Triangle* t = vertexTriangles[v].front();
    Edge e;
    if (t == nullptr || !t->getEdgeFromVertexIndex(v, e))
        return Edge();
    return e;
}

// Running off the mesh means boundary, and coming back to the first edge means interior. A vertex
// without triangles, or a walk that uses up the cap, also counts as boundary.
bool Mesh::getIsBoundaryVertex(std::uint32_t v) const
{
    const Edge e0 = getVertexArbitraryEdge(v);
    if (e0.getTriangle() == nullptr)
        return true;
    Edge e = e0;
    for (std::size_t step = 0, cap = walkStepCap(); step < cap; ++step) {
        e = e.onext();
        if (e.getTriangle() == nullptr)
            return true;
        if (e == e0)
            return false;
    }
    return true;
}

// Turns with oprev, against the direction of the fan walks, so that onext from the edge found
// sweeps the whole fan. The answer is an empty Edge for an interior vertex or one without
// triangles.
Edge Mesh::getOutgoingBoundaryEdge(std::uint32_t v) const
{
    const Edge start = getVertexArbitraryEdge(v);
    Edge e = start;
    for (std::size_t step = 0, cap = walkStepCap(); e.getTriangle() != nullptr && step < cap; ++step) {
        if (e.isBoundary())
            return e;
        e = e.oprev();
        // Back at the start: the triangles close around v (an interior vertex).
        if (e == start)
            break;
    }
    return Edge();
}

// Edges have a direction: for a lone triangle with sides 0 to 1, 1 to 2 and 2 to 0, asking for (2,
// 0) gives true and (0, 2) gives false. Each triangle in the list starts a walk, so separate fans
// meeting at a are searched too. edge may be null and is written only on success.
bool Mesh::getDoesEdgeExist(std::uint32_t a, std::uint32_t b, Edge* edge) const
{
    if (a >= vertexTriangles.size() || getIsVertexFloating(a))
        return false;
    const bool boundary = getIsBoundaryVertex(a);
    const std::size_t cap = walkStepCap();
    for (const Triangle* t : vertexTriangles[a]) {
        Edge start;
        if (t == nullptr || !t->getEdgeFromVertexIndex(a, start))
            continue;
        if (boundary)
            for (std::size_t step = 0; step < cap && start.oprev().getTriangle() != nullptr; ++step)
                start = start.oprev();
        Edge e = start;
        for (std::size_t step = 0; step < cap; ++step) {
            if (e.dest() == b) {
                if (edge != nullptr)
                    *edge = e;
                return true;
            }
            e = e.onext();
            if (e.getTriangle() == nullptr || e == start)
                break;
        }
    }
    return false;
}

// The walks meet a triangle again from its other corners, so the list is sorted and made unique.
// Only first to last is the result; entries behind last are leftovers. The order follows addresses
// and can differ between runs.
void Mesh::getTriangles(TriangleList& list, TriangleList::iterator& first, TriangleList::iterator& last) const
{
    list.clear();
    const std::size_t cap = walkStepCap();
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        Edge start = getVertexArbitraryEdge(v);
        if (start.getTriangle() == nullptr)
            continue;
        if (getIsBoundaryVertex(v))
            for (std::size_t step = 0; step < cap && !start.isBoundary(); ++step)
                start = start.oprev();
        Edge e = start;
        for (std::size_t step = 0; step < cap; ++step) {
            list.push_back(e.getTriangle());
            e = e.onext();
            if (e.getTriangle() == nullptr || e == start)
                break;
        }
    }
    std::sort(list.begin(), list.end());
    first = list.begin();
    last = std::unique(list.begin(), list.end());
}

// Drops vertices without triangles and closes the gaps in their old order: attached, unattached,
// attached gets the new indices 0, removed, 1.
void Mesh::clean()
{
    constexpr std::uint32_t removed = 0xFFFFFFFFu;
    std::vector<std::uint32_t> newIndex(vertices.size(), removed);
    std::uint32_t kept = 0;
    for (std::uint32_t v = 0; v < vertices.size(); ++v)
        if (getIsVertexAttached(v))
            newIndex[v] = kept++;
    if (kept == vertices.size())
        return;
    // Every triangle the mesh owns (a superset of those getTriangles reaches),
    // so that no triangle is left holding an old number.
    for (const auto& t : triangleStore)
        for (std::uint32_t& index : t->vertexIndices)
            if (index < newIndex.size() && newIndex[index] != removed)
                index = newIndex[index];
    std::vector<Vertex> keptVertices;
    std::vector<TriangleList> keptTriangles;
    keptVertices.reserve(kept);
    keptTriangles.reserve(kept);
    for (std::uint32_t v = 0; v < vertices.size(); ++v)
        if (newIndex[v] != removed) {
            keptVertices.push_back(vertices[v]);
            keptTriangles.push_back(std::move(vertexTriangles[v]));
        }
    vertices = std::move(keptVertices);
    vertexTriangles = std::move(keptTriangles);
}

void Mesh::setStatus(const char* text) const
{
    if (progressListener != nullptr)
        progressListener->setStatusText(text);
}

// Reports only when the whole percentage changes. For k below n it stays within 1 to 100: n = 4
// gives 1, 26, 51, 76. Callers keep last between calls and start it at 0, which is never reached,
// so the first call reports.
void Mesh::setProgress(std::uint64_t k, std::uint64_t n, std::uint32_t& last) const
{
    if (progressListener == nullptr || n == 0)
        return;
    const auto percent = static_cast<std::uint32_t>(1 + (100 * k) / n);
    if (percent != last) {
        last = percent;
        progressListener->setPercentage(percent);
    }
}

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
