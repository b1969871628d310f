/*
 * Gives the mesh tests a way into the mesh, input to feed it and a form in which to compare
 * results. A test generates points and faces with tube or grid, turns them into text with objText,
 * loads that through MeshInspector, and compares canonicalTriangles of the mesh with
 * canonicalFaces of the input. TempFolder and errorText serve tests that touch files or expect a
 * GeometryError.
 */
#pragma once

// Access to the triangle mesh's private members for the tests, and small
// meshes to test on.

#include "GeometryError.h"
#include "TriMeshMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

// Forwards to members that ordinary callers cannot reach. It sits in the mesh's own namespace,
// because access is granted to a type by its qualified name; moving or renaming it would cut that
// access.
struct MeshInspector {
    static bool addVertex(Mesh& m, const Point& p) { return m.addVertex(Vertex(p)); }
    static void clean(Mesh& m) { m.clean(); }
    static void clear(Mesh& m) { m.clear(); }
    static bool addFloatingTriangle(Mesh& m, const std::vector<std::uint32_t>& v) { return m.addFloatingTriangle(v); }
    static bool addBoundaryTriangle(Mesh& m, const Edge& e, std::uint32_t v) { return m.addBoundaryTriangle(e, v); }
    static bool loadText(Mesh& m, const std::string& text) { return m.loadText(text); }
    static Vector getVertexNormal(const Mesh& m, std::uint32_t v) { return m.getVertexNormal(v); }
    static bool getExtremeBoundaryVertexIndices(const Mesh& m, std::uint32_t* a, std::uint32_t* b)
    {
        return m.getExtremeBoundaryVertexIndices(a, b);
    }
    static std::string getCutEdgeIndicesFileName(const std::string& stem)
    {
        return Mesh::getCutEdgeIndicesFileName(stem);
    }
    static const std::vector<Triangle*>& vertexTriangles(const Mesh& m, std::uint32_t v)
    {
        // Returns a reference into the mesh, not a copy, so it must not be used after a change to
        // the mesh that could move or drop the list.
        return m.vertexTriangles[v];
    }
    static bool connect(Triangle* t, std::uint32_t i, Triangle* t2, std::uint32_t j) { return t->connect(i, t2, j); }
    static Edge edge(Triangle* t, std::uint32_t i) { return Edge(t, i); }
    static bool getIsVertexAdmissable(const Mesh& m, const Edge& e, std::uint32_t v)
    {
        return m.getIsVertexAdmissable(e, v);
    }
    static std::uint32_t edgeIndex(const Edge& e) { return e.getTriangleEdgeIndex(); }
    static bool getDoesContainEdgeCompliment(const Triangle* t, std::uint32_t a, std::uint32_t b, int& k)
    {
        return t->getDoesContainEdgeCompliment(a, b, k);
    }

    using CandidateLists = Mesh::CandidateLists;
    using CandidateCounts = Mesh::CandidateCounts;
    // The lists and counts are passed by non-const reference, so a call may change them; vertex,
    // value and floating carry the result out.
    static bool getMinrTSqr(const Mesh& m, std::uint32_t a, std::uint32_t b, CandidateLists& lists,
        CandidateCounts& counts, const Vector& w, std::uint32_t& vertex, double& value, bool* floating)
    {
        return m.getMinrTSqr(a, b, lists, counts, w, vertex, value, floating);
    }
};

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh

namespace TriMeshTestSupport {

using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::TriMesh::Edge;
using ZENT::Geometry::ThreeDimensional::TriMesh::Mesh;
using ZENT::Geometry::ThreeDimensional::TriMesh::MeshInspector;
using ZENT::Geometry::ThreeDimensional::TriMesh::Triangle;

// An ".obj" text with the given points and faces (indices from 0).
inline std::string objText(const std::vector<Point>& points, const std::vector<std::vector<std::uint32_t>>& faces)
{
    // std::to_string writes six decimals, so a coordinate such as 0.1234567 comes back from the
    // text as 0.123457. Compare loaded points with a tolerance unless the coordinates are short
    // decimals.
    std::string text = "g Vertices\n";
    for (const Point& p : points)
        text
            += "v " + std::to_string(p.getX()) + " " + std::to_string(p.getY()) + " " + std::to_string(p.getZ()) + "\n";
    text += "\ng Faces\n";
    // Faces are written with indices from 1, as the format counts them, hence the + 1. Three
    // entries are read from a face, so a shorter one is out of range and a fourth is ignored.
    for (const auto& f : faces)
        text
            += "f " + std::to_string(f[0] + 1) + " " + std::to_string(f[1] + 1) + " " + std::to_string(f[2] + 1) + "\n";
    return text;
}

// A tube of radius 1 around the z axis: `rings` rings of `around` vertices
// (ring r at z = r, vertex k at angle 2 pi k / around), triangles facing
// outwards. Vertex index r * around + k.
inline void tube(std::uint32_t around, std::uint32_t rings, std::vector<Point>& points,
    std::vector<std::vector<std::uint32_t>>& faces)
{
    // Points and faces are appended, while the indices count from 0, so points must be empty on
    // entry.
    const double pi = std::acos(-1.0);
    for (std::uint32_t r = 0; r < rings; ++r)
        for (std::uint32_t k = 0; k < around; ++k)
            points.emplace_back(std::cos(2 * pi * k / around), std::sin(2 * pi * k / around), double(r));
    // Written as r + 1 < rings because rings - 1 would wrap to a huge value for zero rings.
    for (std::uint32_t r = 0; r + 1 < rings; ++r)
        for (std::uint32_t k = 0; k < around; ++k) {
            // The modulo closes the seam: with around = 4, r = 0 and k = 3, a is 3 and b is 0, so
            // c is 7, d is 4 and the triangles are (3, 0, 4) and (3, 4, 7).
            const std::uint32_t a = r * around + k, b = r * around + (k + 1) % around;
            const std::uint32_t c = a + around, d = b + around;
            faces.push_back({ a, b, d });
            faces.push_back({ a, d, c });
        }
}

// A flat grid of (nx + 1) x (ny + 1) vertices at z = 0, triangles facing +z.
inline void grid(
    std::uint32_t nx, std::uint32_t ny, std::vector<Point>& points, std::vector<std::vector<std::uint32_t>>& faces)
{
    // As with tube, points must be empty on entry for the face indices to match.
    for (std::uint32_t j = 0; j <= ny; ++j)
        for (std::uint32_t i = 0; i <= nx; ++i)
            points.emplace_back(double(i), double(j), 0.0);
    for (std::uint32_t j = 0; j < ny; ++j)
        for (std::uint32_t i = 0; i < nx; ++i) {
            // A row holds nx + 1 vertices. For nx = 3, cell (1, 0) has a = 1, b = 2, c = 5 and d =
            // 6, split along the diagonal from a to d.
            const std::uint32_t a = j * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
            faces.push_back({ a, b, d });
            faces.push_back({ a, d, c });
        }
}

// The triangles of a mesh as vertex triples, each rotated to start at its
// smallest index (so cyclic order is kept) and sorted.
inline std::vector<std::vector<std::uint32_t>> canonicalTriangles(const Mesh& mesh)
{
    Mesh::TriangleList list;
    Mesh::TriangleList::iterator first, last;
    mesh.getTriangles(list, first, last);
    std::vector<std::vector<std::uint32_t>> out;
    for (auto it = first; it != last; ++it) {
        std::uint32_t v[3];
        (*it)->getVertexIndices(v[0], v[1], v[2]);
        int m = 0;
        for (int i = 1; i < 3; ++i)
            if (v[i] < v[m])
                m = i;
        // Rotating rather than sorting keeps the winding: (4, 1, 2) becomes (1, 2, 4), while the
        // flipped (4, 2, 1) becomes (1, 4, 2) and compares as different.
        out.push_back({ v[m], v[(m + 1) % 3], v[(m + 2) % 3] });
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Brings plain face lists to the same form as canonicalTriangles. The list is taken by value, so
// the caller's faces keep their order.
inline std::vector<std::vector<std::uint32_t>> canonicalFaces(std::vector<std::vector<std::uint32_t>> faces)
{
    for (auto& f : faces)
        std::rotate(f.begin(), std::min_element(f.begin(), f.end()), f.end());
    std::sort(faces.begin(), faces.end());
    return faces;
}

// A temporary folder, removed at the end of the test, with its native and
// drive ("Z:\...") forms.
class TempFolder {
public:
    TempFolder()
    {
        // There is no current test outside a running one, so a TempFolder has to be created inside
        // a test or its fixture set-up, not as a global.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path()
            / ("trimesh_" + std::string(info->test_suite_name()) + "_" + info->name() + "_"
                + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left. Two TempFolders in
        // one test share this path, so the second would wipe the first one's files.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string native(const std::string& name) const { return (path / name).string(); }
    std::string drive(const std::string& name) const
    {
        // For example, /tmp/x/a.obj becomes Z:\tmp\x\a.obj.
        std::string p = "Z:" + (path / name).string();
        std::replace(p.begin(), p.end(), '/', '\\');
        return p;
    }
    void write(const std::string& name, const std::string& text) const
    {
        // The temporary stream closes at the end of this statement, so the text can be read back
        // as soon as write returns. Binary mode keeps line ends as given.
        std::ofstream(path / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path / name, std::ios::binary);
        // A missing file also reads as "", so use exists where the difference matters.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path / name); }

private:
    std::filesystem::path path;
};

// Runs statement and returns the text of the GeometryError it throws ("" if none).
template <class F> std::string errorText(F&& statement)
{
    // Other exception types pass through to the test, which then fails instead of seeing "".
    try {
        statement();
    } catch (const ZENT::Geometry::GeometryError& e) {
        return e.what();
    }
    return "";
}

} // namespace TriMeshTestSupport
