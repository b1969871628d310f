// Reference counts, and the resources' own calls: descriptions and locks of
// surfaces, textures and buffers.
#include "D3D9Internal.h"

#include <new>

namespace outside::d3d9 {

std::uint32_t Counted::AddRef()
{
    return ++m_references;
}

std::uint32_t Counted::Release()
{
    const std::uint32_t left = --m_references;
    if (left == 0) {
        delete this;
    }
    // The count comes from the local copy, because m_references is gone once the object has
    // deleted itself.
    return left;
}

Counted::~Counted() = default;

D3DMATRIX PipelineState::identity()
{
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i) {
        m.m[i][i] = 1.0f;
    }
    return m;
}

std::shared_ptr<Pixels> makePixels(const D3DSURFACE_DESC& description, bool lockable)
{
    // Every format but D16 gets 32 bits; the format is not checked here, so that is up to the
    // caller.
    const int bits = description.Format == D3DFMT_D16 ? 16 : 32;
    // Compared while still unsigned, before the casts below: a size of -1 arrives as 4294967295
    // and fails the upper bound.
    if (description.Width == 0 || description.Height == 0
        || description.Width > static_cast<UINT>(display::PixelBuffer::maxExtent)
        || description.Height > static_cast<UINT>(display::PixelBuffer::maxExtent)) {
        return nullptr;
    }
    std::shared_ptr<display::PixelBuffer> buffer = display::PixelBuffer::make(
        static_cast<std::int32_t>(description.Width), static_cast<std::int32_t>(description.Height), bits);
    if (!buffer) {
        return nullptr;
    }
    auto pixels = std::make_shared<Pixels>();
    pixels->buffer = std::move(buffer);
    pixels->description = description;
    pixels->lockable = lockable;
    return pixels;
}

HRESULT Pixels::lock(D3DLOCKED_RECT* out, const RECT* rectangle)
{
    if (out == nullptr || rectangle != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard guard(buffer->getMutex());
    if (!lockable || locked) {
        return D3DERR_INVALIDCALL;
    }
    // The mutex is let go on return while the caller keeps the pointer. From then on the flag
    // refuses a second lock, and the counted access tells others that the pixels may still be
    // changing.
    locked = true;
    buffer->beginDirectAccess();
    out->pBits = buffer->getBits();
    out->Pitch = buffer->getPitch();
    return D3D_OK;
}

HRESULT Pixels::unlock()
{
    std::lock_guard guard(buffer->getMutex());
    // Keeps the count of direct accesses balanced: a second unlock, or the one a destructor makes
    // on pixels that were not locked, must not end an access that was never begun.
    if (!locked) {
        return D3DERR_INVALIDCALL;
    }
    locked = false;
    buffer->endDirectAccess();
    return D3D_OK;
}

// Past the null test, every failure leaves the caller a null pointer, since it is cleared before
// the other checks. With 96 bytes, offset 0 with size 0 or 96 is granted, while offset 0 with size
// 48 is refused.
HRESULT BufferMemory::lock(UINT offset, UINT length, void** data)
{
    if (data == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *data = nullptr;
    // The whole buffer only: offset 0 and size 0 or all of it.
    if (offset != 0 || (length != 0 && length != size)) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard guard(mutex);
    if (locked) {
        return D3DERR_INVALIDCALL;
    }
    // The pointer outlives the guard, so this flag alone marks the bytes as handed out until
    // unlock.
    locked = true;
    *data = bytes.get();
    return D3D_OK;
}

HRESULT BufferMemory::unlock()
{
    std::lock_guard guard(mutex);
    if (!locked) {
        return D3DERR_INVALIDCALL;
    }
    locked = false;
    return D3D_OK;
}

// Sharing the core keeps the device's state alive for as long as the surface exists, even if the
// device object goes first. The pixels must not be null, as the destructor uses them unasked.
IDirect3DSurface9::IDirect3DSurface9(std::shared_ptr<DeviceCore> owner, std::shared_ptr<Pixels> pixels)
    : m_owner(std::move(owner))
    , m_pixels(std::move(pixels))
{
}

IDirect3DSurface9::~IDirect3DSurface9()
{
    // Released while locked: nobody writes the pixels any more.
    m_pixels->unlock();
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* description)
{
    if (description == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *description = m_pixels->description;
    return D3D_OK;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rectangle, DWORD flags)
{
    return m_pixels->lock(locked, rectangle);
}

HRESULT IDirect3DSurface9::UnlockRect()
{
    return m_pixels->unlock();
}

IDirect3DTexture9::IDirect3DTexture9(std::shared_ptr<DeviceCore> owner, std::shared_ptr<Pixels> pixels)
    : m_owner(std::move(owner))
    , m_pixels(std::move(pixels))
{
}

IDirect3DTexture9::~IDirect3DTexture9()
{
    // As for a surface: an access left counted would keep whoever waits for still pixels waiting.
    // When the texture is not locked this fails without effect, and the result is ignored.
    m_pixels->unlock();
}

DWORD IDirect3DTexture9::GetLevelCount()
{
    // There is just the one level, which is why the other calls refuse any level but 0.
    return 1;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* description)
{
    if (level != 0 || description == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *description = m_pixels->description;
    return D3D_OK;
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rectangle, DWORD flags)
{
    // Tested before the switch is asked, so that a wrong call does not use up an injected failure.
    if (level != 0 || locked == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (shouldFail(Call::LockTexture)) {
        *locked = D3DLOCKED_RECT {};
        return D3DERR_INVALIDCALL;
    }
    return m_pixels->lock(locked, rectangle);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level)
{
    return level == 0 ? m_pixels->unlock() : D3DERR_INVALIDCALL;
}

// The size is read through m_memory because the parameter has already been moved from; m_memory
// must therefore stay declared before m_description in the class.
IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(
    std::shared_ptr<DeviceCore> owner, std::shared_ptr<BufferMemory> memory, DWORD usage, DWORD fvf, D3DPOOL pool)
    : m_owner(std::move(owner))
    , m_memory(std::move(memory))
    , m_description { D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, m_memory->size, fvf }
{
}

// Needs no unlock, unlike a surface: locking BufferMemory sets only its own flag and counts no
// access elsewhere.
IDirect3DVertexBuffer9::~IDirect3DVertexBuffer9() = default;

HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* description)
{
    if (description == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *description = m_description;
    return D3D_OK;
}

HRESULT IDirect3DVertexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    // A null data pointer skips the switch, leaving the injected failure for a later call, and is
    // then refused by BufferMemory::lock.
    if (data != nullptr && shouldFail(Call::LockVertexBuffer)) {
        *data = nullptr;
        return D3DERR_INVALIDCALL;
    }
    return m_memory->lock(offset, size, data);
}

HRESULT IDirect3DVertexBuffer9::Unlock()
{
    return m_memory->unlock();
}

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(
    std::shared_ptr<DeviceCore> owner, std::shared_ptr<BufferMemory> memory, DWORD usage, D3DPOOL pool)
    : m_owner(std::move(owner))
    , m_memory(std::move(memory))
    , m_description { D3DFMT_INDEX32, D3DRTYPE_INDEXBUFFER, usage, pool, m_memory->size }
{
}

IDirect3DIndexBuffer9::~IDirect3DIndexBuffer9() = default;

HRESULT IDirect3DIndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* description)
{
    if (description == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *description = m_description;
    return D3D_OK;
}

HRESULT IDirect3DIndexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    // Asked before the memory is touched, so an injected failure leaves the buffer unlocked and no
    // Unlock is due.
    if (data != nullptr && shouldFail(Call::LockIndexBuffer)) {
        *data = nullptr;
        return D3DERR_INVALIDCALL;
    }
    return m_memory->lock(offset, size, data);
}

HRESULT IDirect3DIndexBuffer9::Unlock()
{
    return m_memory->unlock();
}

} // namespace outside::d3d9
