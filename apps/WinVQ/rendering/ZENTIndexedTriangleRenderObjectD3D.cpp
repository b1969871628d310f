// ZENTIndexedTriangleRenderObjectD3D: blocks of Direct3D vertex and index
// buffers written through lock, write, unlock.
#include "ZENTIndexedTriangleRenderObjectD3D.h"

#include "ZENTRendererD3D.h"

#include <algorithm>
#include <cstring>

namespace d3d = outside::d3d9;

namespace {

// Bytes of `count` records of `stride` bytes, at least one record (the
// device makes no empty buffer); 0 when it cannot be a buffer's length.
d3d::UINT bufferLength(std::uint32_t count, std::uint32_t stride)
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(std::max<std::uint32_t>(count, 1)) * stride;
    return bytes > d3d::maxBufferBytes ? 0 : static_cast<d3d::UINT>(bytes);
}

void writeFloats(std::uint8_t* at, float a, float b, float c)
{
    const float values[3] = { a, b, c };
    std::memcpy(at, values, sizeof values);
}

void writeWord(std::uint8_t* at, std::uint32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

template <typename T> void releaseAll(std::vector<T*>& buffers)
{
    for (T* buffer : buffers) {
        if (buffer != nullptr) {
            buffer->Release();
        }
    }
    buffers.clear();
}

// Where the buffer sits in the block list (the list's size when it does not).
template <typename T> std::size_t blockOf(const std::vector<T*>& buffers, const T* buffer)
{
    return static_cast<std::size_t>(std::find(buffers.begin(), buffers.end(), buffer) - buffers.begin());
}

std::uint32_t valueOf(const std::vector<std::uint32_t>& values, std::uint32_t block)
{
    return block < values.size() ? values[block] : 0;
}

// The whole buffer locked, or null when it refused.
template <typename T> std::uint8_t* lockWhole(T* buffer)
{
    void* data = nullptr;
    if (d3d::FAILED(buffer->Lock(0, 0, &data, 0)) || data == nullptr) {
        return nullptr;
    }
    return static_cast<std::uint8_t*>(data);
}

} // namespace

ZENTIndexedTriangleRenderObjectD3D::ZENTIndexedTriangleRenderObjectD3D() = default;

ZENTIndexedTriangleRenderObjectD3D::~ZENTIndexedTriangleRenderObjectD3D()
{
    if (m_pointsLocked && m_currentVertexBuffer != nullptr) {
        m_currentVertexBuffer->Unlock();
    }
    if (m_indicesLocked && m_currentIndexBuffer != nullptr) {
        m_currentIndexBuffer->Unlock();
    }
    releaseAll(m_vertexBuffers);
    releaseAll(m_indexBuffers);
}

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::getVertexFormatCode() const
{
    switch (getVertexFormat()) {
    case formatColoured:
        return colouredFormatCode;
    case formatTextured:
        return texturedFormatCode;
    default:
        return 0;
    }
}

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::getVertexStride() const
{
    return getVertexFormatCode() != 0 ? vertexStride : 0;
}

bool ZENTIndexedTriangleRenderObjectD3D::createVertexBuffer(std::uint32_t count, d3d::IDirect3DVertexBuffer9*& buffer)
{
    d3d::IDirect3DDevice9* device = ZENTRendererD3D::getDevice(getAdapterIndex());
    buffer = nullptr;
    const d3d::UINT length = bufferLength(count, vertexStride);
    if (length == 0) {
        return false;
    }
    const d3d::DWORD usage = getIsDynamic() != 0 ? d3d::D3DUSAGE_DYNAMIC : 0;
    return d3d::SUCCEEDED(
        device->CreateVertexBuffer(length, usage, getVertexFormatCode(), d3d::D3DPOOL_DEFAULT, &buffer, nullptr));
}

bool ZENTIndexedTriangleRenderObjectD3D::createIndexBuffer(std::uint32_t count, d3d::IDirect3DIndexBuffer9*& buffer)
{
    d3d::IDirect3DDevice9* device = ZENTRendererD3D::getDevice(getAdapterIndex());
    buffer = nullptr;
    const d3d::UINT length = bufferLength(count, triangleStride);
    if (length == 0) {
        return false;
    }
    const d3d::DWORD usage = getIsDynamic() != 0 ? d3d::D3DUSAGE_DYNAMIC : 0;
    return d3d::SUCCEEDED(
        device->CreateIndexBuffer(length, usage, d3d::D3DFMT_INDEX32, d3d::D3DPOOL_DEFAULT, &buffer, nullptr));
}

// ---- vertices ----

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::addVertexBlock(std::uint32_t capacity)
{
    d3d::IDirect3DVertexBuffer9* buffer = nullptr;
    if (!createVertexBuffer(capacity, buffer)) {
        throw new ZENTExceptionRenderObject3DLockPointsFail;
    }
    m_vertexBuffers.push_back(buffer);
    m_vertexCounts.push_back(0);
    m_vertexCapacities.push_back(capacity);
    m_currentVertexBuffer = buffer;
    m_currentVertexCapacity = capacity;
    ++m_vertexBlocksAdded;
    return static_cast<std::uint32_t>(m_vertexBuffers.size() - 1);
}

void ZENTIndexedTriangleRenderObjectD3D::selectVertexBlock(std::uint32_t block)
{
    if (block >= m_vertexBuffers.size()) {
        throw new ZENTExceptionRenderObject3DInvalidVertexBlock;
    }
    m_currentVertexBuffer = m_vertexBuffers[block];
    m_currentVertexCapacity = m_vertexCapacities[block];
}

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::getVertexCount(std::uint32_t block) const
{
    return valueOf(m_vertexCounts, block);
}

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::getVertexCapacity(std::uint32_t block) const
{
    return valueOf(m_vertexCapacities, block);
}

void ZENTIndexedTriangleRenderObjectD3D::resizeVertexBlock(std::uint32_t capacity)
{
    // A locked buffer is not replaced under the writer's hands.
    if (m_currentVertexBuffer == nullptr || m_pointsLocked) {
        throw new ZENTExceptionRenderObject3DLockPointsFail;
    }
    d3d::IDirect3DVertexBuffer9* buffer = nullptr;
    if (!createVertexBuffer(capacity, buffer)) {
        throw new ZENTExceptionRenderObject3DLockPointsFail;
    }
    const std::size_t block = blockOf(m_vertexBuffers, m_currentVertexBuffer);
    if (block < m_vertexBuffers.size()) {
        m_vertexBuffers[block] = buffer;
        m_vertexCounts[block] = 0;
        m_vertexCapacities[block] = capacity;
    }
    m_currentVertexBuffer->Release();
    m_currentVertexBuffer = buffer;
    m_currentVertexCapacity = capacity;
}

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::getNumberOfIndexBlocks() const
{
    return static_cast<std::uint32_t>(m_indexBuffers.size());
}

bool ZENTIndexedTriangleRenderObjectD3D::lockPoints()
{
    if (m_currentVertexBuffer == nullptr) {
        return false;
    }
    if (m_pointsLocked) {
        // Locked already: writing goes on where it stands.
        return true;
    }
    std::uint8_t* memory = lockWhole(m_currentVertexBuffer);
    if (memory == nullptr) {
        throw new ZENTExceptionRenderObject3DLockPointsFail;
    }
    m_lockedVertices = memory;
    m_pointsLocked = true;
    m_nextVertex = 0;
    return true;
}

void ZENTIndexedTriangleRenderObjectD3D::beginVertex()
{
    if (!m_pointsLocked) {
        throw new ZENTExceptionRenderObject3DPointsNotLocked;
    }
    if (m_nextVertex >= m_currentVertexCapacity) {
        throw new ZENTExceptionRenderObject3DVertexOverflow;
    }
    std::uint8_t* record = m_lockedVertices + static_cast<std::size_t>(vertexStride) * m_nextVertex;
    m_colouredVertex = getVertexFormat() == formatColoured ? record : nullptr;
    m_texturedVertex = getVertexFormat() == formatTextured ? record : nullptr;
}

std::uint8_t* ZENTIndexedTriangleRenderObjectD3D::currentVertex(std::uint32_t format) const
{
    std::uint8_t* record = nullptr;
    if (format == formatColoured) {
        record = m_colouredVertex;
    } else if (format == formatTextured) {
        record = m_texturedVertex;
    }
    if (record == nullptr) {
        throw new ZENTExceptionRenderObject3DVertexNotLocked;
    }
    return record;
}

void ZENTIndexedTriangleRenderObjectD3D::setVertexPosition(const Point& position)
{
    writeFloats(currentVertex(getVertexFormat()), position.getX(), position.getY(), position.getZ());
}

void ZENTIndexedTriangleRenderObjectD3D::setVertexNormal(const Vector& normal)
{
    writeFloats(currentVertex(getVertexFormat()) + 12, static_cast<float>(normal.getdX()),
        static_cast<float>(normal.getdY()), static_cast<float>(normal.getdZ()));
}

void ZENTIndexedTriangleRenderObjectD3D::setVertexDiffuse(const ZENTRGBA& colour)
{
    std::uint8_t* record = currentVertex(getVertexFormat());
    if (getVertexFormat() == formatColoured) {
        writeWord(record + 24, colour.toD3DColour());
    }
}

void ZENTIndexedTriangleRenderObjectD3D::setVertexSpecular(const ZENTRGBA& colour)
{
    std::uint8_t* record = currentVertex(getVertexFormat());
    if (getVertexFormat() == formatColoured) {
        writeWord(record + 28, colour.toD3DColour());
    }
}

void ZENTIndexedTriangleRenderObjectD3D::setVertexTextureCoordinates(const TexturePoint& uv)
{
    std::uint8_t* record = currentVertex(getVertexFormat());
    if (getVertexFormat() == formatTextured) {
        const float values[2] = { static_cast<float>(uv.getU()), static_cast<float>(uv.getV()) };
        std::memcpy(record + 24, values, sizeof values);
    }
}

void ZENTIndexedTriangleRenderObjectD3D::endVertex()
{
    m_colouredVertex = nullptr;
    m_texturedVertex = nullptr;
    ++m_nextVertex;
}

void ZENTIndexedTriangleRenderObjectD3D::unlockPoints()
{
    if (!m_pointsLocked) {
        return;
    }
    m_currentVertexBuffer->Unlock();
    const std::size_t block = blockOf(m_vertexBuffers, m_currentVertexBuffer);
    if (block < m_vertexCounts.size()) {
        // A vertex begun and not ended is not counted.
        m_vertexCounts[block] = std::min(m_nextVertex, m_currentVertexCapacity);
    }
    m_nextVertex = 0;
    m_currentVertexBuffer = nullptr;
    m_currentVertexCapacity = 0;
    m_lockedVertices = nullptr;
    m_colouredVertex = nullptr;
    m_texturedVertex = nullptr;
    m_pointsLocked = false;
}

// ---- triangles ----

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::addIndexBlock(std::uint32_t capacity)
{
    d3d::IDirect3DIndexBuffer9* buffer = nullptr;
    if (!createIndexBuffer(capacity, buffer)) {
        throw new ZENTExceptionRenderObject3DLockIndicesFail;
    }
    m_indexBuffers.push_back(buffer);
    m_triangleCounts.push_back(0);
    m_triangleCapacities.push_back(capacity);
    m_currentIndexBuffer = buffer;
    m_currentTriangleCapacity = capacity;
    return static_cast<std::uint32_t>(m_indexBuffers.size() - 1);
}

void ZENTIndexedTriangleRenderObjectD3D::selectIndexBlock(std::uint32_t block)
{
    if (block >= m_indexBuffers.size()) {
        throw new ZENTExceptionIndexedRenderObject3DInvalidIndicesBlock;
    }
    m_currentIndexBuffer = m_indexBuffers[block];
    m_currentTriangleCapacity = m_triangleCapacities[block];
}

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::getTriangleCount(std::uint32_t block) const
{
    return valueOf(m_triangleCounts, block);
}

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::getTriangleCapacity(std::uint32_t block) const
{
    return valueOf(m_triangleCapacities, block);
}

void ZENTIndexedTriangleRenderObjectD3D::resizeIndexBlock(std::uint32_t capacity)
{
    if (m_currentIndexBuffer == nullptr || m_indicesLocked) {
        throw new ZENTExceptionRenderObject3DLockIndicesFail;
    }
    d3d::IDirect3DIndexBuffer9* buffer = nullptr;
    if (!createIndexBuffer(capacity, buffer)) {
        throw new ZENTExceptionRenderObject3DLockIndicesFail;
    }
    const std::size_t block = blockOf(m_indexBuffers, m_currentIndexBuffer);
    if (block < m_indexBuffers.size()) {
        m_indexBuffers[block] = buffer;
        m_triangleCounts[block] = 0;
        m_triangleCapacities[block] = capacity;
    }
    m_currentIndexBuffer->Release();
    m_currentIndexBuffer = buffer;
    m_currentTriangleCapacity = capacity;
}

bool ZENTIndexedTriangleRenderObjectD3D::lockIndices()
{
    if (m_currentIndexBuffer == nullptr) {
        return false;
    }
    if (m_indicesLocked) {
        return true;
    }
    std::uint8_t* memory = lockWhole(m_currentIndexBuffer);
    if (memory == nullptr) {
        throw new ZENTExceptionRenderObject3DLockIndicesFail;
    }
    m_lockedIndices = memory;
    m_indicesLocked = true;
    m_nextTriangle = 0;
    return true;
}

void ZENTIndexedTriangleRenderObjectD3D::beginTriangle()
{
    if (!m_indicesLocked) {
        throw new ZENTExceptionRenderObject3DIndicesNotLocked;
    }
    if (m_nextTriangle >= m_currentTriangleCapacity) {
        throw new ZENTExceptionRenderObject3DVertexOverflow;
    }
    m_currentTriangle = m_lockedIndices + static_cast<std::size_t>(triangleStride) * m_nextTriangle;
}

void ZENTIndexedTriangleRenderObjectD3D::setTriangle(const ZENTIndexedTriangle& triangle)
{
    if (m_currentTriangle == nullptr) {
        throw new ZENTExceptionRenderObject3DIndicesNotLocked;
    }
    std::memcpy(m_currentTriangle, triangle.index, sizeof triangle.index);
}

void ZENTIndexedTriangleRenderObjectD3D::endTriangle()
{
    m_currentTriangle = nullptr;
    ++m_nextTriangle;
}

void ZENTIndexedTriangleRenderObjectD3D::unlockIndices()
{
    if (!m_indicesLocked) {
        return;
    }
    m_currentIndexBuffer->Unlock();
    const std::size_t block = blockOf(m_indexBuffers, m_currentIndexBuffer);
    if (block < m_triangleCounts.size()) {
        m_triangleCounts[block] = std::min(m_nextTriangle, m_currentTriangleCapacity);
    }
    m_nextTriangle = 0;
    m_currentIndexBuffer = nullptr;
    m_currentTriangleCapacity = 0;
    m_lockedIndices = nullptr;
    m_currentTriangle = nullptr;
    m_indicesLocked = false;
}
