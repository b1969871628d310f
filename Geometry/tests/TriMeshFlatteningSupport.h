#pragma once

// Access to the flattening's private steps, a recording progress listener and
// small meshes with known shapes for the flattening tests.

#include "ProgressListener.h"
#include "TriMeshTestSupport.h"

#include <string>
#include <vector>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

struct MeshFlatteningInspector {
    static void promoteInterior(Mesh& m, bool pin, std::uint32_t& interior, std::uint32_t& boundary)
    {
        m.promoteInterior(pin, interior, boundary);
    }
    static bool unroll(Mesh& m, std::uint32_t nb, TwoDimensional::Point<double>* out)
    {
        return m.getDevelopableBoundaryConformalMap(nb, out);
    }
    static double round(double x) { return Mesh::round(x); }
    static bool transformMinBBArea2D(Mesh& m) { return m.transformMinBBArea2D(); }
    static bool transformPCA2D(Mesh& m) { return m.transformPCA2D(); }
    static void setCutEdgeIndices(Mesh& m, const Mesh::CutEdgeIndices& cuts) { m.cutEdgeIndices = cuts; }
};

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh

namespace TriMeshFlatteningSupport {

using namespace TriMeshTestSupport;
using Point2 = ZENT::Geometry::TwoDimensional::Point<double>;
using ZENT::Geometry::ThreeDimensional::TriMesh::MeshFlatteningInspector;

// Records everything a long operation reports.
class RecordingListener : public ZENT::ProgressListener {
public:
    void setStatusText(const char* text) override { texts.emplace_back(text); }
    void setPercentage(std::uint32_t percent) override
    {
        percentages.push_back(percent);
        percentageTextIndex.push_back(texts.size());
    }
    void setNamedValue(const char* label, double) override { labels.emplace_back(label); }
    void setIterationCount(std::uint32_t) override { }

    // The percentages sent after status text `index` and before the next one.
    std::vector<std::uint32_t> percentagesAfterText(std::size_t index) const
    {
        std::vector<std::uint32_t> out;
        for (std::size_t i = 0; i < percentages.size(); ++i)
            if (percentageTextIndex[i] == index + 1)
                out.push_back(percentages[i]);
        return out;
    }

    std::vector<std::string> texts;
    std::vector<std::uint32_t> percentages;
    std::vector<std::size_t> percentageTextIndex;
    std::vector<std::string> labels;
};

// A mesh loaded from points and faces (indices from 0).
inline void load(Mesh& mesh, const std::vector<Point>& points, const std::vector<std::vector<std::uint32_t>>& faces)
{
    MeshInspector::loadText(mesh, objText(points, faces));
    ASSERT_EQ(mesh.getNumberOfVertices(), points.size());
}

// A fan of triangles from vertex 0 to the ring 1 .. k (closed), the ring's
// points given.
inline void closedFan(Mesh& mesh, const Point& centre, const std::vector<Point>& ring)
{
    std::vector<Point> points { centre };
    points.insert(points.end(), ring.begin(), ring.end());
    std::vector<std::vector<std::uint32_t>> faces;
    const auto k = std::uint32_t(ring.size());
    for (std::uint32_t i = 0; i < k; ++i)
        faces.push_back({ 0, 1 + i, 1 + (i + 1) % k });
    load(mesh, points, faces);
}

// The largest difference between a triangle's angles in 3D and in its
// flattened copy, over all triangles; flipped 2D triangles count as pi.
inline double maxAngleError(const Mesh& mesh)
{
    Mesh::TriangleList list;
    Mesh::TriangleList::iterator first, last;
    mesh.getTriangles(list, first, last);
    double worst = 0.0;
    for (auto it = first; it != last; ++it) {
        std::uint32_t v[3];
        (*it)->getVertexIndices(v[0], v[1], v[2]);
        for (int corner = 0; corner < 3; ++corner) {
            const std::uint32_t o = v[corner], p = v[(corner + 1) % 3], q = v[(corner + 2) % 3];
            const Vector e1 = mesh.getVertex(p).getPoint3D() - mesh.getVertex(o).getPoint3D();
            const Vector e2 = mesh.getVertex(q).getPoint3D() - mesh.getVertex(o).getPoint3D();
            const double angle3 = std::atan2(std::sqrt(e1.cross(e2).lSqr()), e1.dot(e2));
            const auto f1 = mesh.getVertex(p).getPoint2D() - mesh.getVertex(o).getPoint2D();
            const auto f2 = mesh.getVertex(q).getPoint2D() - mesh.getVertex(o).getPoint2D();
            const double det = f1.det(f2);
            if (det <= 0.0)
                return std::acos(-1.0);
            const double angle2 = std::atan2(det, f1.dot(f2));
            worst = std::max(worst, std::fabs(angle2 - angle3));
        }
    }
    return worst;
}

} // namespace TriMeshFlatteningSupport
