#pragma once

// The Direct3D render object, which the class factory makes for
// "ZENTIndexedTriangleRenderObject3D": block k is a vertex buffer and an
// index buffer of 32-bit indices on the device of the object's adapter,
// both in the default pool (dynamic when the dynamic flag is set). Every
// vertex takes 32 bytes: position and normal as floats, then either the
// diffuse and specular colours (0xAARRGGBB) or u and v as floats. A block
// asked for with capacity 0 still gets a buffer of one record, as the
// device makes no empty buffers; its capacity stays 0.
//
// Writes go straight into the locked buffer memory, one record at a time.
// Destroying the object releases every buffer.

#include "ZENTRenderObject3D.h"

#include "D3D9.h"

#include <cstdint>
#include <vector>

class ZENTIndexedTriangleRenderObjectD3D : public ZENTIndexedTriangleRenderObject3D {
public:
    static constexpr std::uint32_t vertexStride = 32;
    static constexpr std::uint32_t triangleStride = 12;
    static constexpr std::uint32_t colouredFormatCode = 0xD2;
    static constexpr std::uint32_t texturedFormatCode = 0x112;

    using VertexBuffers = std::vector<outside::d3d9::IDirect3DVertexBuffer9*>;
    using IndexBuffers = std::vector<outside::d3d9::IDirect3DIndexBuffer9*>;
    using Counts = std::vector<std::uint32_t>;

    ZENTIndexedTriangleRenderObjectD3D();
    ~ZENTIndexedTriangleRenderObjectD3D() override;

    std::uint32_t addVertexBlock(std::uint32_t capacity) override;
    void selectVertexBlock(std::uint32_t block) override;
    std::uint32_t getVertexCount(std::uint32_t block) const override;
    std::uint32_t getVertexCapacity(std::uint32_t block) const override;
    void resizeVertexBlock(std::uint32_t capacity) override;
    std::uint32_t getNumberOfIndexBlocks() const override;
    bool lockPoints() override;
    void beginVertex() override;
    void setVertexPosition(const Point& position) override;
    void setVertexNormal(const Vector& normal) override;
    void setVertexDiffuse(const ZENTRGBA& colour) override;
    void setVertexSpecular(const ZENTRGBA& colour) override;
    void setVertexTextureCoordinates(const TexturePoint& uv) override;
    void endVertex() override;
    void unlockPoints() override;

    std::uint32_t addIndexBlock(std::uint32_t capacity) override;
    void selectIndexBlock(std::uint32_t block) override;
    std::uint32_t getTriangleCount(std::uint32_t block) const override;
    std::uint32_t getTriangleCapacity(std::uint32_t block) const override;
    void resizeIndexBlock(std::uint32_t capacity) override;
    bool lockIndices() override;
    void beginTriangle() override;
    void setTriangle(const ZENTIndexedTriangle& triangle) override;
    void endTriangle() override;
    void unlockIndices() override;

    std::uint32_t getNumberOfVertexBlocks() const { return static_cast<std::uint32_t>(m_vertexBuffers.size()); }
    std::uint32_t getVertexBlocksAdded() const { return m_vertexBlocksAdded; }

    // The flexible vertex format code of the object's format (0 for a
    // format without one) and the bytes per vertex (32, or 0 likewise).
    std::uint32_t getVertexFormatCode() const;
    std::uint32_t getVertexStride() const;

    VertexBuffers::const_iterator getVertexBuffersBegin() const { return m_vertexBuffers.begin(); }
    VertexBuffers::const_iterator getVertexBuffersEnd() const { return m_vertexBuffers.end(); }
    IndexBuffers::const_iterator getIndexBuffersBegin() const { return m_indexBuffers.begin(); }
    IndexBuffers::const_iterator getIndexBuffersEnd() const { return m_indexBuffers.end(); }
    Counts::const_iterator getVertexCountsBegin() const { return m_vertexCounts.begin(); }
    Counts::const_iterator getVertexCountsEnd() const { return m_vertexCounts.end(); }
    Counts::const_iterator getTriangleCountsBegin() const { return m_triangleCounts.begin(); }
    Counts::const_iterator getTriangleCountsEnd() const { return m_triangleCounts.end(); }

private:
    bool createVertexBuffer(std::uint32_t count, outside::d3d9::IDirect3DVertexBuffer9*& buffer);
    bool createIndexBuffer(std::uint32_t count, outside::d3d9::IDirect3DIndexBuffer9*& buffer);
    // The current vertex record of the object's format, or throws.
    std::uint8_t* currentVertex(std::uint32_t format) const;

    VertexBuffers m_vertexBuffers;
    Counts m_vertexCounts;
    Counts m_vertexCapacities;
    IndexBuffers m_indexBuffers;
    Counts m_triangleCounts;
    Counts m_triangleCapacities;

    outside::d3d9::IDirect3DVertexBuffer9* m_currentVertexBuffer = nullptr;
    std::uint32_t m_currentVertexCapacity = 0;
    outside::d3d9::IDirect3DIndexBuffer9* m_currentIndexBuffer = nullptr;
    std::uint32_t m_currentTriangleCapacity = 0;

    bool m_pointsLocked = false;
    bool m_indicesLocked = false;
    std::uint8_t* m_lockedVertices = nullptr;
    std::uint8_t* m_lockedIndices = nullptr;

    std::uint32_t m_nextVertex = 0;
    std::uint32_t m_nextTriangle = 0;
    std::uint8_t* m_colouredVertex = nullptr;
    std::uint8_t* m_texturedVertex = nullptr;
    std::uint8_t* m_currentTriangle = nullptr;

    std::uint32_t m_vertexBlocksAdded = 0;
};
