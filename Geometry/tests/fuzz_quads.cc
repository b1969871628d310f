// Feeds arbitrary bytes to the quad-mesh file reader: it must either load
// them or throw one of its errors, never crash, read past the data or
// allocate more than the data can describe.

#include "RectMesh.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    RectMesh mesh;
    try {
        mesh.loadFromStream(in);
    } catch (const std::exception&) {
        return 0;
    }
    // Touch what was loaded: every valid point of every quad.
    const RectMesh::Extents extents = mesh.getExtents();
    volatile float sink = 0.0f;
    for (std::uint32_t v = 0; v < extents.getdV(); ++v)
        for (std::uint32_t u = 0; u < extents.getdU(); ++u)
            if (mesh.getIsQuadValid(RectMesh::GridIndex(int(u), int(v))))
                sink = sink + mesh.getPoint(RectMesh::GridIndex(int(u), int(v))).getX();
    return 0;
}
