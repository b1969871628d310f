#pragma once

// What the render-object tests share: the registry rows of the render
// object, the triangle objects, the converters and the mesh builders, and
// a look at a block's bytes.

#include "ZENTRendererD3DTestSupport.h"

#include "ZENTArrowIndexedTriangleRenderObject3DClassFactory.h"
#include "ZENTIndexedTriangleRenderObjectD3D.h"
#include "ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory.h"
#include "ZENTTriangleObjectConverters.h"

#include "ZENTTestThrow.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace WinVQD3DTest {

// A vertex as it lies in a buffer.
struct VertexRecord {
    float position[3];
    float normal[3];
    std::uint32_t word[2]; // the colours, or u and v as float bits

    float u() const
    {
        float f = 0.0f;
        std::memcpy(&f, &word[0], sizeof f);
        return f;
    }
    float v() const
    {
        float f = 0.0f;
        std::memcpy(&f, &word[1], sizeof f);
        return f;
    }
};
static_assert(sizeof(VertexRecord) == 32);

// The bytes of a buffer, read through a lock of its own.
template <typename Buffer> std::vector<std::uint8_t> bufferBytes(Buffer* buffer)
{
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), outside::d3d9::D3D_OK);
    std::vector<std::uint8_t> bytes;
    if (data != nullptr) {
        if constexpr (std::is_same_v<Buffer, outside::d3d9::IDirect3DVertexBuffer9>) {
            outside::d3d9::D3DVERTEXBUFFER_DESC description {};
            buffer->GetDesc(&description);
            bytes.assign(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + description.Size);
        } else {
            outside::d3d9::D3DINDEXBUFFER_DESC indices {};
            buffer->GetDesc(&indices);
            bytes.assign(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + indices.Size);
        }
        buffer->Unlock();
    }
    return bytes;
}

// The first `count` vertices of vertex block `block`.
inline std::vector<VertexRecord> vertices(const ZENTIndexedTriangleRenderObjectD3D& object, std::uint32_t block)
{
    const std::vector<std::uint8_t> bytes = bufferBytes(*(object.getVertexBuffersBegin() + block));
    std::vector<VertexRecord> records(object.getVertexCount(block));
    if (bytes.size() >= records.size() * sizeof(VertexRecord)) {
        std::memcpy(records.data(), bytes.data(), records.size() * sizeof(VertexRecord));
    }
    return records;
}

inline std::vector<ZENTIndexedTriangle> triangles(const ZENTIndexedTriangleRenderObjectD3D& object, std::uint32_t block)
{
    const std::vector<std::uint8_t> bytes = bufferBytes(*(object.getIndexBuffersBegin() + block));
    std::vector<ZENTIndexedTriangle> result(object.getTriangleCount(block));
    if (bytes.size() >= result.size() * 12) {
        for (std::size_t t = 0; t < result.size(); ++t) {
            std::memcpy(result[t].index, bytes.data() + 12 * t, 12);
        }
    }
    return result;
}

} // namespace WinVQD3DTest

// One display of 1024 x 768, a renderer (so the device exists) and every
// row of the render objects.
class WinVQD3DObjectFixture : public WinVQD3DOneDisplayFixture {
protected:
    WinVQD3DObjectFixture()
    {
        m_registry.add<ZENTIndexedTriangleRenderObject3D, ZENTIndexedTriangleRenderObjectD3D>();
        m_registry.add<ZENTMeshTriangleObject3D, ZENTMeshTriangleObject3D>();
        m_registry.add<ZENTMeshRenderObject3DClassFactory, ZENTMeshRenderObjectD3DClassFactory>();
        m_registry
            .add<ZENTMeshTriangleObjectCollection3DClassFactory, ZENTMeshTriangleObjectCollection3DClassFactory>();
        m_registry.add<ZENTMeshTriangleRenderObject3DCollectionClassFactory,
            ZENTMeshTriangleRenderObject3DCollectionClassFactory>();
        m_registry.add<ZENTArrowIndexedTriangleRenderObject3DClassFactory,
            ZENTArrowIndexedTriangleRenderObject3DClassFactory>();
        m_registry.add<ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory,
            ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory>();
    }

    template <typename T> static std::unique_ptr<T> make()
    {
        return std::unique_ptr<T>(createFromClassFactory<T>(globalClassFactory));
    }

    static std::unique_ptr<ZENTIndexedTriangleRenderObjectD3D> makeObject(std::uint32_t format = 0)
    {
        std::unique_ptr<ZENTIndexedTriangleRenderObject3D> made = make<ZENTIndexedTriangleRenderObject3D>();
        std::unique_ptr<ZENTIndexedTriangleRenderObjectD3D> object(
            dynamic_cast<ZENTIndexedTriangleRenderObjectD3D*>(made.release()));
        object->setVertexFormat(format);
        return object;
    }
};
