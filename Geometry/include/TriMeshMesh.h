#pragma once

// The triangle mesh: vertices (3D point, flattened 2D point, normal) and
// triangles that know their neighbours. There is no list of triangles to
// walk: whole-mesh operations walk the triangles around the vertices, each
// vertex keeping the triangles it is reached through (vertexTriangles).
//
// Built from a point cloud (construct), read from and written to ".obj" files
// with a "_cut_indices.txt" side file (load, save), cut open along a plane
// (makeCut). Vertex indices, counts and edge indices are unsigned 32-bit.
//
// Ownership: the mesh owns its triangles (released by clear and by the
// destructor; a mesh is not copyable); Vertex and Edge values own nothing.
// The progress listener and terminator are borrowed. Threads: one thread at a
// time; listeners are called synchronously on that thread.

#include "PointCloud.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "TriMeshEdge.h"
#include "TriMeshMap.h"
#include "TriMeshRecords.h"
#include "TriMeshTriangle.h"
#include "TriMeshVertex.h"
#include "ZENTGeometryExport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZENT {
class ProgressListener;
class ProgressTerminator;
} // namespace ZENT

namespace ZENT::LinearAlgebra {
class Vector;
} // namespace ZENT::LinearAlgebra

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

class ZENT_GEOMETRY_API Mesh {
public:
    using TriangleList = std::vector<Triangle*>;
    using CutEdgeIndices = std::pair<std::vector<CutEdgeIndex>, std::vector<CutEdgeIndex>>;

    Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    virtual ~Mesh();

    std::uint32_t getNumberOfVertices() const { return static_cast<std::uint32_t>(vertices.size()); }
    // Vertex i modulo the count; the mesh must hold a vertex.
    const Vertex& getVertex(std::uint32_t i) const { return vertices[i % vertices.size()]; }
    Vertex& getVertex(std::uint32_t i) { return vertices[i % vertices.size()]; }

    // No triangle yet (the index is taken modulo the count).
    bool getIsVertexFloating(std::uint32_t v) const;
    // Belongs to a triangle; false for an index at or beyond the count.
    bool getIsVertexAttached(std::uint32_t v) const;
    // Some side leaving v has no neighbour; floating vertices count.
    bool getIsBoundaryVertex(std::uint32_t v) const;
    // The side leaving v of v's first triangle; (null, invalid) when floating.
    Edge getVertexArbitraryEdge(std::uint32_t v) const;
    // Some triangle has the directed side a -> b; edge (unless null) gets it.
    bool getDoesEdgeExist(std::uint32_t a, std::uint32_t b, Edge* edge) const;
    // Every triangle reached around the vertices, each once in [first, last);
    // the order inside the range is unspecified.
    void getTriangles(TriangleList& list, TriangleList::iterator& first, TriangleList::iterator& last) const;

    const std::string& getFileName() const { return fileName; }
    const CutEdgeIndices& getCutEdgeIndices() const { return cutEdgeIndices; }
    void setProgressListener(ProgressListener* listener) { progressListener = listener; }
    void setProgressTerminator(ProgressTerminator* terminator) { progressTerminator = terminator; }

    // Replaces vertices and triangles by a surface grown over the cloud (at
    // least 65 points, each with 64 others at other positions; smaller
    // clouds are triangulated as far as their neighbours allow). The seed
    // triangle faces +z. Throws GeometryError("Cannot add floating triangle")
    // when no seed triangle can be formed.
    void construct(const PointCloud::Cloud& cloud);

    // Writes the mesh as ".obj" (3D points unless flat; 2D points as "vt"
    // lines, or as "v u v 0.0" lines when flat; faces) and its cut pairs to
    // <folder>\<stem>_cut_indices.txt. Throws GeometryError on failure.
    void save(const std::string& fileName, bool with2D, bool flat) const;
    // Replaces vertices and triangles by the file's, drops unused vertices,
    // computes normals and appends the side file's cut pairs. Throws
    // GeometryError with the reason on malformed or unreadable input.
    FileContents load(const std::string& fileName);

    // Cuts a tube-like mesh open along a path of edges near the plane spanned
    // by the two axes (coordinate numbers 0 to 2), starting at the extreme
    // boundary vertex along axis. False, with the cut lists emptied and nothing
    // else changed, when there is no boundary or no path can be found.
    bool makeCut(CutMetric metric, std::uint32_t axis, std::uint32_t secondAxis);
    // The 3D points of four corners of the largest boundary loop, in loop
    // order a, c, b, e (b diagonally opposite a). The mesh needs a boundary.
    void getCorners(Point* corners) const;

    // Flattens the surface by a least-squares conformal map: every vertex
    // gets a 2D point so that the triangles keep their angles as well as
    // possible, then the flat shape is turned to its smallest bounding box
    // and shifted to start at (0, 0). Held fixed are two corners of the
    // outer boundary (pinTwoCorners) or the whole outer boundary, unrolled
    // first with its edge lengths and flat angle sums kept.
    //
    // Renumbers the vertices: interior ones first, then the boundary loops,
    // the largest (outer) loop last and, with pinTwoCorners, the two pinned
    // corners at the very end; cut lists follow the new numbers.
    //
    // solution (may be null) receives the 2m unknowns of the conformal
    // system (m free vertices) afterwards; with startFromVector the solver
    // starts from its values (it must then hold 2m values, or the solver's
    // dimension exception is thrown as a heap pointer after the renumbering).
    //
    // Answers false, leaving every 2D point as it was, when a linear solve
    // did not converge (solution still receives the last iterate, so a call
    // with startFromVector can go on from it) or when the mesh cannot be
    // flattened: no vertex, a vertex without a triangle, or no boundary.
    // Triangles must have non-zero areas (not checked).
    bool conformalMap(bool pinTwoCorners, LinearAlgebra::Vector* solution, bool startFromVector);
    // Adds a cone of seven vertices (apex (0, 0, 0), a hexagonal rim of
    // radius 1 at height 1) as six triangles and flattens the whole mesh with
    // two pinned corners; answers what conformalMap answers.
    bool conformalMapTest();

private:
    friend struct MeshInspector;
    friend struct MeshFlatteningInspector;

    using CandidateLists = std::vector<std::vector<std::uint32_t>>;
    using CandidateCounts = std::vector<std::uint32_t>;

    bool addVertex(const Vertex& vertex);
    void clear();
    void clean();

    // Triangulation and file reading.
    bool addFloatingTriangle(const std::vector<std::uint32_t>& vertexIndices);
    bool addBoundaryTriangle(const Edge& e, std::uint32_t v);
    bool getMinrTSqr(std::uint32_t a, std::uint32_t b, CandidateLists& lists, CandidateCounts& counts, const Vector& w,
        std::uint32_t& vertex, double& value, bool* floating) const;
    static void removeEdgeFromIndices(std::uint32_t a, std::uint32_t b, CandidateLists& lists, CandidateCounts& counts);
    // The triangle (org(edge), v, dest(edge)) faces the way edge's triangle does.
    bool getIsVertexAdmissable(const Edge& edge, std::uint32_t v) const;

    // Files.
    static std::string getCutEdgeIndicesFileName(const std::string& stem);
    void saveCutEdgeIndices(const std::string& path, const CutEdgeIndices& pairs) const;
    void loadCutEdgeIndices(const std::string& path, CutEdgeIndices& pairs) const;
    // Steps 2 to 6 of load on the file's text: returns whether every vertex
    // got a 2D point.
    bool loadText(std::string_view text);
    void rebuildFromFaces(std::vector<std::uint32_t>& faces);

    // Cuts, corners and normals.
    bool getExtremeBoundaryVertexIndices(std::uint32_t* start, std::uint32_t* end) const;
    void calculateVertexNormals();
    Vector getVertexNormal(std::uint32_t v) const;

    // Flattening (the conformal map and its placement in the plane).
    void promoteInterior(bool pinTwoCorners, std::uint32_t& numberOfInterior, std::uint32_t& numberOfBoundary);
    // Moves the two boundary corners farthest apart among those where the
    // loop turns by more than 80 degrees to the loop's last two places.
    void moveCornersToEnd(std::vector<std::uint32_t>& loop) const;
    // Fills boundary[0 .. nb - 1] with the outer loop (the last nb vertices)
    // unrolled into the plane; false when its solve did not converge.
    bool getDevelopableBoundaryConformalMap(std::uint32_t nb, TwoDimensional::Point<double>* boundary);
    // The sum of the 3D angles of v's triangles at v.
    double getAngleSum(std::uint32_t v) const;
    bool getCanBeFlattened() const;
    // The edge a walk around v starts at: its outgoing boundary edge, else
    // its arbitrary edge.
    Edge getFanStartEdge(std::uint32_t v) const;
    // Calls visit(e) for each edge leaving v, counter-clockwise from
    // getFanStartEdge, once per triangle around v.
    template <class Visit> void forEachFanEdge(std::uint32_t v, Visit visit) const;
    // Halves go up, also for negative x.
    static double round(double x);
    // Turns the 2D points to the smallest axis-aligned box (longer side along
    // u), then shifts them to start at (0, 0). Needs a vertex; answers true.
    bool transformMinBBArea2D();
    // Turns the 2D points to the principal axes of the first boundary loop,
    // then shifts them; false (nothing changed) without a boundary.
    bool transformPCA2D();
    // p -> (p . e1, p . e2) for every vertex's 2D point.
    void rotate2D(double e1u, double e1v, double e2u, double e2v);
    void shift2DToOrigin();

    // Helpers.
    Triangle* newTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void releaseTriangle(Triangle* t);
    // Bounds every walk around a vertex or along a boundary, so that damaged
    // links cannot make one run forever.
    std::size_t walkStepCap() const { return 3 * triangleStore.size() + vertices.size() + 3; }
    // The side leaving v with no neighbour across it; (null, invalid) if none.
    Edge getOutgoingBoundaryEdge(std::uint32_t v) const;
    // The vertices of the boundary loop through the attached boundary vertex
    // v, in walk order from v.
    std::vector<std::uint32_t> getBoundaryLoop(std::uint32_t v) const;
    void setStatus(const char* text) const;
    void setProgress(std::uint64_t k, std::uint64_t n, std::uint32_t& last) const;

    std::vector<TriangleList> vertexTriangles;
    std::vector<Vertex> vertices;
    std::string fileName;
    CutEdgeIndices cutEdgeIndices;
    ProgressListener* progressListener = nullptr;
    ProgressTerminator* progressTerminator = nullptr;
    std::vector<std::unique_ptr<Triangle>> triangleStore;
};

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
