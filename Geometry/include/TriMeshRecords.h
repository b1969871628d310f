#pragma once

// Small records of the triangle mesh: a cut-pair entry, what a loaded file
// held, and where a cut starts.

#include "ZENTGeometryExport.h"

#include <cstdint>

namespace ZENT::Geometry::ThreeDimensional::TriMesh {

// One entry of a cut list: a vertex index.
struct CutEdgeIndex {
    std::uint32_t index = 0;
};

inline bool operator==(const CutEdgeIndex& a, const CutEdgeIndex& b)
{
    return a.index == b.index;
}

// What Mesh::load found in a file.
class ZENT_GEOMETRY_API FileContents {
public:
    FileContents() = default;
    FileContents(bool contains3D, bool contains2D)
        : contains3D(contains3D)
        , contains2D(contains2D)
    {
    }
    FileContents(const FileContents&) = default;
    FileContents& operator=(const FileContents&) = default;
    virtual ~FileContents() = default;

    bool getDoesContain3D() const { return contains3D; }
    bool getDoesContain2D() const { return contains2D; }

private:
    bool contains3D = false;
    bool contains2D = false;
};

// Where Mesh::makeCut starts: at the boundary vertex with the smallest
// (cutAtMinimum) or largest (other values) coordinate along its axis.
enum CutMetric : std::uint32_t { cutAtMinimum = 0, cutAtMaximum = 1 };

} // namespace ZENT::Geometry::ThreeDimensional::TriMesh
