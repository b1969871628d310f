// Fuzz target of the triangle-mesh ".obj" reader: the text goes straight to
// the parsing step of Mesh::load (no file, no side file). The reader must
// either build a mesh or throw its error, never crash or hang.

#include "TriMeshMesh.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

struct MeshInspector {
    static void loadText(Mesh& mesh, std::string_view text) { mesh.loadText(text); }
};

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool silenced = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)silenced;
    using ZENT::Geometry::ThreeDimensional::TriMesh::Mesh;
    using ZENT::Geometry::ThreeDimensional::TriMesh::MeshInspector;
    Mesh mesh;
    try {
        MeshInspector::loadText(mesh, std::string_view(reinterpret_cast<const char*>(data), size));
        // Walk what was built, as a saving caller would.
        Mesh::TriangleList list;
        Mesh::TriangleList::iterator first, last;
        mesh.getTriangles(list, first, last);
    } catch (const std::exception&) {
        // A refused file: the error is the expected outcome.
    }
    return 0;
}
