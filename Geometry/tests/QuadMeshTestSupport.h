#pragma once

// Meshes for the quad-mesh tests: a flat unit grid, and a mesh that records
// which grid points a search reads.

#include "RectMesh.h"
#include "TransformedRectMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace QuadMeshTestSupport {

using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;
using ZENT::Geometry::ThreeDimensional::QuadMesh::TransformedRectMesh;
using GridIndex = RectMesh::GridIndex;
using Extents = RectMesh::Extents;

// init() is for derived meshes; the tests build their grids through it.
class GridMesh : public RectMesh {
public:
    using RectMesh::init;
};

// P(u, v) = (u, v, z) for every grid point.
inline void fillFlat(RectMesh& mesh, std::uint32_t sizeU, std::uint32_t sizeV, double z = 0.0)
{
    for (std::uint32_t v = 0; v <= sizeV; ++v)
        for (std::uint32_t u = 0; u <= sizeU; ++u)
            mesh.setPoint(GridIndex(int(u), int(v)), Point(u, v, z));
}

inline GridMesh flatGrid(std::uint32_t sizeU, std::uint32_t sizeV, double z = 0.0)
{
    GridMesh mesh;
    mesh.init(Extents(sizeU, sizeV));
    fillFlat(mesh, sizeU, sizeV, z);
    return mesh;
}

// Records every grid point read through getPoint.
class RecordingMesh : public TransformedRectMesh {
public:
    RecordingMesh(std::uint32_t sizeU, std::uint32_t sizeV)
    {
        init(Extents(sizeU, sizeV));
        fillFlat(*this, sizeU, sizeV);
    }
    Point getPoint(const GridIndex& ij) const override
    {
        reads.push_back(ij);
        return RectMesh::getPoint(ij);
    }
    mutable std::vector<GridIndex> reads;
};

// A quad-mesh file built field by field, little-endian.
class QuadsBytes {
public:
    QuadsBytes& raw(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    QuadsBytes& u8(std::uint8_t x)
    {
        bytes.push_back(char(x));
        return *this;
    }
    QuadsBytes& u32(std::uint32_t x)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((x >> (8 * i)) & 0xFF));
        return *this;
    }
    QuadsBytes& f32(float x)
    {
        std::uint32_t b;
        std::memcpy(&b, &x, 4);
        return u32(b);
    }
    QuadsBytes& f64(double x)
    {
        std::uint64_t b;
        std::memcpy(&b, &x, 8);
        u32(std::uint32_t(b));
        return u32(std::uint32_t(b >> 32));
    }
    // Magic, version, text, sizes, areas (1, 0.5, 2) and, from version 1
    // on, the coordinate type.
    QuadsBytes& header(std::uint32_t version, std::uint32_t sizeU, std::uint32_t sizeV, std::uint32_t type = 0,
        const std::string& text = "")
    {
        raw("ZENTQuad").u32(version);
        std::string field = text;
        field.resize(128, '\0');
        raw(field).u32(sizeU).u32(sizeV).f64(1.0).f64(0.5).f64(2.0);
        if (version > 0)
            u32(type);
        return *this;
    }
    std::vector<char> bytes;
};

// Point ij is valid and at (x, y, z) as stored in single precision, within
// tol.
inline void expectPoint(const RectMesh& mesh, GridIndex ij, double x, double y, double z, double tol = 0.0)
{
    ASSERT_TRUE(mesh.getIsPointValid(ij)) << ij.getU() << "," << ij.getV();
    const Point p = mesh.getPoint(ij);
    EXPECT_NEAR(p.getX(), double(float(x)), tol);
    EXPECT_NEAR(p.getY(), double(float(y)), tol);
    EXPECT_NEAR(p.getZ(), double(float(z)), tol);
}

// A fresh folder per test, removed afterwards. drive() gives a file's name
// in the program's drive form (Z:\...), native() its Linux path.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quadmesh-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            folder = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool isValid() const { return !folder.empty(); }
    std::string native(const std::string& name) const { return (folder / name).string(); }
    std::string drive(const std::string& name) const
    {
        std::string path = "Z:" + native(name);
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    std::vector<char> read(const std::string& name) const
    {
        std::ifstream in(native(name), std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void write(const std::string& name, const std::vector<char>& bytes) const
    {
        std::ofstream out(native(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

private:
    std::filesystem::path folder;
};

} // namespace QuadMeshTestSupport
