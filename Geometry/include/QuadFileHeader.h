#pragma once

#include "ZENTGeometryExport.h"

#include <cstdint>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

// The header of a quad-mesh file as held in memory while reading one.
// On disk (little-endian, no padding): "ZENTQuad", version, a 128-byte text,
// sizeU, sizeV, the mean, minimum and maximum quad areas (doubles) and, from
// version 1 on, the coordinate data type: 172 bytes in version 0, 176 after.
// Plain value; filled by RectMesh::readFileHeader.
class ZENT_GEOMETRY_API QuadFileHeader {
public:
    // Coordinate data types of a version-1 body.
    enum CoordinateDataType : std::uint32_t {
        CoordinateFloat = 0,
        CoordinateDouble = 1,
        CoordinateInt32 = 2,
        CoordinateNone = 3 // no valid type: a header not yet read
    };
    static constexpr std::uint32_t magicSize = 8;
    static constexpr std::uint32_t textSize = 128;
    static constexpr std::uint32_t version0Size = 172;
    static constexpr std::uint32_t version1Size = 176;

    QuadFileHeader();

    // At most textSize - 1 characters, zero-terminated.
    char text[textSize];
    std::uint32_t sizeU = 0;
    std::uint32_t sizeV = 0;
    // Set only by reading.
    std::uint32_t version = 0;
    double meanQuadArea = 0.0;
    double minQuadArea = 0.0;
    double maxQuadArea = 0.0;
    std::uint32_t coordinateDataType = CoordinateNone;
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
