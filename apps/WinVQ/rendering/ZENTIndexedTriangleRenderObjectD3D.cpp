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
    // The product is taken in 64 bits: 200,000,000 records of 32 bytes are 6,400,000,000 bytes,
    // which would wrap to 2,105,032,704 in 32 bits. Callers take 0 as a refusal.
    const std::uint64_t bytes = static_cast<std::uint64_t>(std::max<std::uint32_t>(count, 1)) * stride;
    return bytes > d3d::maxBufferBytes ? 0 : static_cast<d3d::UINT>(bytes);
}

// Copies 12 bytes with memcpy, so the record address needs no float alignment.
void writeFloats(std::uint8_t* at, float a, float b, float c)
{
    const float values[3] = { a, b, c };
    std::memcpy(at, values, sizeof values);
}

void writeWord(std::uint8_t* at, std::uint32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

} // namespace

// Each listed buffer holds one reference, given up here. `current` only borrows a listed buffer,
// so it is unlocked if need be but not released a second time.
template <typename Buffer> ZENTIndexedTriangleRenderObjectD3D::BlockSide<Buffer>::~BlockSide()
{
    if (locked && current != nullptr) {
        current->Unlock();
    }
    for (Buffer* buffer : buffers) {
        buffer->Release();
    }
}

template <typename Buffer>
std::uint32_t ZENTIndexedTriangleRenderObjectD3D::BlockSide<Buffer>::add(Buffer* buffer, std::uint32_t capacity)
{
    // The side owns the buffer from the call on, even when this fails. Room is reserved in all
    // three lists first, so the push_backs below cannot throw and the lists stay equally long.
    try {
        buffers.reserve(buffers.size() + 1);
        counts.reserve(counts.size() + 1);
        capacities.reserve(capacities.size() + 1);
    } catch (...) {
        buffer->Release();
        throw;
    }
    buffers.push_back(buffer);
    counts.push_back(0);
    capacities.push_back(capacity);
    // A new block becomes the current one, ready to lock without a select.
    current = buffer;
    currentCapacity = capacity;
    return static_cast<std::uint32_t>(buffers.size() - 1);
}

template <typename Buffer> bool ZENTIndexedTriangleRenderObjectD3D::BlockSide<Buffer>::select(std::uint32_t block)
{
    // A bad number leaves the current block as it was.
    if (block >= buffers.size()) {
        return false;
    }
    current = buffers[block];
    currentCapacity = capacities[block];
    return true;
}

template <typename Buffer>
void ZENTIndexedTriangleRenderObjectD3D::BlockSide<Buffer>::replaceCurrent(Buffer* buffer, std::uint32_t capacity)
{
    // The current block is known only by its pointer, so its number is looked up. The caller makes
    // sure that there is a current block and that it is not locked.
    const auto block = static_cast<std::size_t>(std::find(buffers.begin(), buffers.end(), current) - buffers.begin());
    if (block < buffers.size()) {
        buffers[block] = buffer;
        // The old records are not copied over, so the count starts again at 0.
        counts[block] = 0;
        capacities[block] = capacity;
    }
    current->Release();
    current = buffer;
    currentCapacity = capacity;
}

// Has three outcomes: false without a current block, true with `locked` set, and true with
// `locked` still false when the device refuses. The callers test `locked` afterwards to tell the
// last two apart.
template <typename Buffer> bool ZENTIndexedTriangleRenderObjectD3D::BlockSide<Buffer>::lock()
{
    if (current == nullptr) {
        return false;
    }
    if (locked) {
        // Locked already: writing goes on where it stands.
        return true;
    }
    void* data = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    if (d3d::FAILED(current->Lock(0, 0, &data, 0)) || data == nullptr) {
        memory = nullptr;
        return true;
    }
    memory = static_cast<std::uint8_t*>(data);
    locked = true;
    // Each new lock writes from the first record again. Locking a block of 10 records and writing
    // 3 leaves it with a count of 3, not 13.
    next = 0;
    return true;
}

template <typename Buffer>
std::uint8_t* ZENTIndexedTriangleRenderObjectD3D::BlockSide<Buffer>::record(std::uint32_t stride) const
{
    // Tests the capacity asked for, not the buffer's length, so a block of capacity 0 offers no
    // record although its buffer has room for one. With stride 32, record 3 starts at byte 96. The
    // side must be locked, as `memory` is null otherwise.
    return next < currentCapacity ? memory + static_cast<std::size_t>(stride) * next : nullptr;
}

// Ends the writing and stores the count. It also clears the current block, so a block must be
// selected or added before the next lock. The callers check `locked` first, since `current` is
// used untested.
template <typename Buffer> void ZENTIndexedTriangleRenderObjectD3D::BlockSide<Buffer>::unlock()
{
    current->Unlock();
    // The block number has to be found before `current` is cleared below.
    const auto block = static_cast<std::size_t>(std::find(buffers.begin(), buffers.end(), current) - buffers.begin());
    if (block < counts.size()) {
        // An entry begun and not ended is not counted.
        counts[block] = std::min(next, currentCapacity);
    }
    next = 0;
    current = nullptr;
    currentCapacity = 0;
    memory = nullptr;
    locked = false;
}

// Constructor and destructor are defaulted here, not in the header, because the body of
// BlockSide's destructor is visible only in this file.
ZENTIndexedTriangleRenderObjectD3D::ZENTIndexedTriangleRenderObjectD3D() = default;

ZENTIndexedTriangleRenderObjectD3D::~ZENTIndexedTriangleRenderObjectD3D() = default;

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
    // Follows the format code, so code and stride are either both set or both 0.
    return getVertexFormatCode() != 0 ? vertexStride : 0;
}

// On success the caller holds the buffer's one reference. False means that the length was refused
// or that the device made no buffer.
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
    // The count is in triangles of three 32-bit indices: 100 triangles take 1200 bytes.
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
    // Exceptions are thrown as pointers, so a handler must catch the pointer type. A failed
    // creation is reported with the same exception as a failed lock.
    if (!createVertexBuffer(capacity, buffer)) {
        throw new ZENTExceptionRenderObject3DLockPointsFail;
    }
    const std::uint32_t block = m_vertices.add(buffer, capacity);
    // Counted only once add has succeeded; resizing a block does not count.
    ++m_vertexBlocksAdded;
    return block;
}

void ZENTIndexedTriangleRenderObjectD3D::selectVertexBlock(std::uint32_t block)
{
    if (!m_vertices.select(block)) {
        throw new ZENTExceptionRenderObject3DInvalidVertexBlock;
    }
}

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::getVertexCount(std::uint32_t block) const
{
    // Counts are stored at unlock, so during a lock this is still the count from before it. An
    // unknown block gives 0.
    return m_vertices.count(block);
}

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::getVertexCapacity(std::uint32_t block) const
{
    return m_vertices.capacity(block);
}

void ZENTIndexedTriangleRenderObjectD3D::resizeVertexBlock(std::uint32_t capacity)
{
    // A locked buffer is not replaced under the writer's hands.
    d3d::IDirect3DVertexBuffer9* buffer = nullptr;
    // Creation comes last in the test, so no buffer is made when the first two conditions refuse.
    // The old buffer is let go only after the new one exists, so a failure leaves the block
    // intact.
    if (m_vertices.current == nullptr || m_vertices.locked || !createVertexBuffer(capacity, buffer)) {
        throw new ZENTExceptionRenderObject3DLockPointsFail;
    }
    m_vertices.replaceCurrent(buffer, capacity);
}

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::getNumberOfIndexBlocks() const
{
    return static_cast<std::uint32_t>(m_triangles.buffers.size());
}

bool ZENTIndexedTriangleRenderObjectD3D::lockPoints()
{
    // False tells the caller to select or add a block; a refusal by the device throws instead.
    if (!m_vertices.lock()) {
        return false;
    }
    if (!m_vertices.locked) {
        throw new ZENTExceptionRenderObject3DLockPointsFail;
    }
    return true;
}

void ZENTIndexedTriangleRenderObjectD3D::beginVertex()
{
    if (!m_vertices.locked) {
        throw new ZENTExceptionRenderObject3DPointsNotLocked;
    }
    // Does not advance: a second begin without an end returns to the same record.
    std::uint8_t* record = m_vertices.record(vertexStride);
    if (record == nullptr) {
        throw new ZENTExceptionRenderObject3DVertexOverflow;
    }
    // At most one pointer is set, the one for the object's format. Under any other format both
    // stay null and the setters throw.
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
    // Also catches a format changed between beginVertex and a setter, since the pointer for the
    // new format is null.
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
    // The position fills bytes 0 to 11 and the normal bytes 12 to 23; what follows depends on the
    // format.
    writeFloats(currentVertex(getVertexFormat()) + 12, static_cast<float>(normal.getdX()),
        static_cast<float>(normal.getdY()), static_cast<float>(normal.getdZ()));
}

void ZENTIndexedTriangleRenderObjectD3D::setVertexDiffuse(const ZENTRGBA& colour)
{
    // The record is fetched before the format is tested, so a colour set outside begin and end
    // throws in either format, while one set on a textured vertex is ignored.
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
        // u and v take bytes 24 to 31, the place of the two colours in the other format.
        const float values[2] = { static_cast<float>(uv.getU()), static_cast<float>(uv.getV()) };
        std::memcpy(record + 24, values, sizeof values);
    }
}

void ZENTIndexedTriangleRenderObjectD3D::endVertex()
{
    m_colouredVertex = nullptr;
    m_texturedVertex = nullptr;
    // Only this step makes the vertex count. Fields that were not set keep what the buffer memory
    // held.
    ++m_vertices.next;
}

void ZENTIndexedTriangleRenderObjectD3D::unlockPoints()
{
    // Does nothing when not locked, so a repeated call does no harm. A vertex still open is
    // dropped.
    if (m_vertices.locked) {
        m_vertices.unlock();
        m_colouredVertex = nullptr;
        m_texturedVertex = nullptr;
    }
}

// ---- triangles ----

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::addIndexBlock(std::uint32_t capacity)
{
    d3d::IDirect3DIndexBuffer9* buffer = nullptr;
    if (!createIndexBuffer(capacity, buffer)) {
        throw new ZENTExceptionRenderObject3DLockIndicesFail;
    }
    // Index blocks are numbered apart from vertex blocks; block k pairs up only when both sides
    // are added in the same order.
    return m_triangles.add(buffer, capacity);
}

void ZENTIndexedTriangleRenderObjectD3D::selectIndexBlock(std::uint32_t block)
{
    if (!m_triangles.select(block)) {
        throw new ZENTExceptionIndexedRenderObject3DInvalidIndicesBlock;
    }
}

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::getTriangleCount(std::uint32_t block) const
{
    return m_triangles.count(block);
}

std::uint32_t ZENTIndexedTriangleRenderObjectD3D::getTriangleCapacity(std::uint32_t block) const
{
    return m_triangles.capacity(block);
}

void ZENTIndexedTriangleRenderObjectD3D::resizeIndexBlock(std::uint32_t capacity)
{
    d3d::IDirect3DIndexBuffer9* buffer = nullptr;
    // Works as resizeVertexBlock does: the triangles are lost, and a locked or missing block is
    // refused before anything is created.
    if (m_triangles.current == nullptr || m_triangles.locked || !createIndexBuffer(capacity, buffer)) {
        throw new ZENTExceptionRenderObject3DLockIndicesFail;
    }
    m_triangles.replaceCurrent(buffer, capacity);
}

bool ZENTIndexedTriangleRenderObjectD3D::lockIndices()
{
    if (!m_triangles.lock()) {
        return false;
    }
    if (!m_triangles.locked) {
        throw new ZENTExceptionRenderObject3DLockIndicesFail;
    }
    return true;
}

void ZENTIndexedTriangleRenderObjectD3D::beginTriangle()
{
    if (!m_triangles.locked) {
        throw new ZENTExceptionRenderObject3DIndicesNotLocked;
    }
    // When the block is full this stores null, so a setTriangle after the exception is refused
    // too.
    m_currentTriangle = m_triangles.record(triangleStride);
    if (m_currentTriangle == nullptr) {
        throw new ZENTExceptionRenderObject3DVertexOverflow;
    }
}

void ZENTIndexedTriangleRenderObjectD3D::setTriangle(const ZENTIndexedTriangle& triangle)
{
    if (m_currentTriangle == nullptr) {
        throw new ZENTExceptionRenderObject3DIndicesNotLocked;
    }
    // All indices are copied at once; the array must not be longer than the 12 bytes of a record.
    std::memcpy(m_currentTriangle, triangle.index, sizeof triangle.index);
}

void ZENTIndexedTriangleRenderObjectD3D::endTriangle()
{
    m_currentTriangle = nullptr;
    // As with vertices, a triangle counts from here on.
    ++m_triangles.next;
}

void ZENTIndexedTriangleRenderObjectD3D::unlockIndices()
{
    // Afterwards no index block is current, so selectIndexBlock or addIndexBlock must come before
    // the next lockIndices.
    if (m_triangles.locked) {
        m_triangles.unlock();
        m_currentTriangle = nullptr;
    }
}
