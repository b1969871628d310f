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

    std::uint32_t getNumberOfVertexBlocks() const { return static_cast<std::uint32_t>(m_vertices.buffers.size()); }
    std::uint32_t getVertexBlocksAdded() const { return m_vertexBlocksAdded; }

    // The flexible vertex format code of the object's format (0 for a
    // format without one) and the bytes per vertex (32, or 0 likewise).
    std::uint32_t getVertexFormatCode() const;
    std::uint32_t getVertexStride() const;

    VertexBuffers::const_iterator getVertexBuffersBegin() const { return m_vertices.buffers.begin(); }
    VertexBuffers::const_iterator getVertexBuffersEnd() const { return m_vertices.buffers.end(); }
    IndexBuffers::const_iterator getIndexBuffersBegin() const { return m_triangles.buffers.begin(); }
    IndexBuffers::const_iterator getIndexBuffersEnd() const { return m_triangles.buffers.end(); }
    Counts::const_iterator getVertexCountsBegin() const { return m_vertices.counts.begin(); }
    Counts::const_iterator getVertexCountsEnd() const { return m_vertices.counts.end(); }
    Counts::const_iterator getTriangleCountsBegin() const { return m_triangles.counts.begin(); }
    Counts::const_iterator getTriangleCountsEnd() const { return m_triangles.counts.end(); }

private:
    // One side of the blocks (vertices or triangles): the parallel lists of
    // buffers, counts and capacities, the current block, its lock and the
    // next record to write. The two sides work alike.
    template <typename Buffer> struct BlockSide {
        std::vector<Buffer*> buffers;
        Counts counts;
        Counts capacities;
        Buffer* current = nullptr;
        std::uint32_t currentCapacity = 0;
        bool locked = false;
        std::uint8_t* memory = nullptr;
        std::uint32_t next = 0;

        ~BlockSide();
        std::uint32_t count(std::uint32_t block) const { return block < counts.size() ? counts[block] : 0; }
        std::uint32_t capacity(std::uint32_t block) const { return block < capacities.size() ? capacities[block] : 0; }
        std::uint32_t add(Buffer* buffer, std::uint32_t capacity);
        // False for a block number that does not exist.
        bool select(std::uint32_t block);
        // Puts the new buffer in the current block's place, empty.
        void replaceCurrent(Buffer* buffer, std::uint32_t capacity);
        // False when there is no current block; null memory when refused.
        bool lock();
        // The record at the next position, or null past the capacity.
        std::uint8_t* record(std::uint32_t stride) const;
        void unlock();
    };

    bool createVertexBuffer(std::uint32_t count, outside::d3d9::IDirect3DVertexBuffer9*& buffer);
    bool createIndexBuffer(std::uint32_t count, outside::d3d9::IDirect3DIndexBuffer9*& buffer);
    // The current vertex record of the object's format, or throws.
    std::uint8_t* currentVertex(std::uint32_t format) const;

    BlockSide<outside::d3d9::IDirect3DVertexBuffer9> m_vertices;
    BlockSide<outside::d3d9::IDirect3DIndexBuffer9> m_triangles;
    std::uint8_t* m_colouredVertex = nullptr;
    std::uint8_t* m_texturedVertex = nullptr;
    std::uint8_t* m_currentTriangle = nullptr;
    std::uint32_t m_vertexBlocksAdded = 0;
};
