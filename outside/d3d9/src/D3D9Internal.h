#pragma once

// Inside the Direct3D stand-in: the state behind the public objects, making
// them, and asking whether an injected failure is due.

#include "D3D9.h"
#include "D3D9Testing.h"
#include "PixelBuffer.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>

namespace outside::d3d9 {

// The pixels of a surface or a texture level: a 32-bit (or, for depth,
// 16-bit) buffer, what it is, and whether its owner has it locked. The
// lock flag, like the pixels, is guarded by the buffer's mutex; a locked
// surface is counted as a direct access, so whoever needs still pixels
// waits for it.
struct Pixels {
    std::shared_ptr<display::PixelBuffer> buffer;
    D3DSURFACE_DESC description;
    bool lockable = true;
    bool locked = false;

    // The whole buffer only; INVALIDCALL when not lockable or locked already.
    HRESULT lock(D3DLOCKED_RECT* locked, const RECT* rectangle);
    HRESULT unlock();
};

// A surface's pixels of the described kind; null when memory is short or the
// size is out of range (zero, negative or above PixelBuffer::maxExtent).
std::shared_ptr<Pixels> makePixels(const D3DSURFACE_DESC& description, bool lockable);

// A buffer's bytes; the lock flag and the bytes are guarded by the mutex.
struct BufferMemory {
    std::mutex mutex;
    std::unique_ptr<std::uint8_t[]> bytes;
    UINT size = 0;
    bool locked = false;

    HRESULT lock(UINT offset, UINT size, void** data);
    HRESULT unlock();
};

// What the rasteriser works from. Defaults are the device's at creation.
struct PipelineState {
    static constexpr DWORD maxLights = 8;
    static constexpr DWORD maxSamplers = 8;
    static constexpr DWORD maxStages = 8;

    struct Sampler {
        DWORD magFilter = D3DTEXF_POINT;
        DWORD minFilter = D3DTEXF_POINT;
        DWORD mipFilter = D3DTEXF_NONE;
    };
    struct Stage {
        DWORD colourOp = D3DTOP_DISABLE;
        DWORD colourArg1 = D3DTA_TEXTURE;
        DWORD colourArg2 = D3DTA_CURRENT;
        DWORD alphaOp = D3DTOP_DISABLE;
        DWORD alphaArg1 = D3DTA_TEXTURE;
        DWORD alphaArg2 = D3DTA_CURRENT;
        DWORD texCoordIndex = 0;
    };

    DWORD zEnable = D3DZB_FALSE; // on when the device has a depth buffer
    DWORD cullMode = D3DCULL_CCW;
    DWORD lighting = 1;
    DWORD specularEnable = 0;
    DWORD colourVertex = 1;
    DWORD ambient = 0;
    D3DMATRIX world = identity();
    D3DMATRIX view = identity();
    D3DMATRIX projection = identity();
    D3DVIEWPORT9 viewport; // the whole back buffer
    std::array<std::optional<D3DLIGHT9>, maxLights> lights;
    std::array<bool, maxLights> lightEnabled {};
    D3DMATERIAL9 material;
    std::array<Sampler, maxSamplers> samplers {};
    std::array<Stage, maxStages> stages {};
    DWORD fvf = 0;
    // Bound resources, each holding a reference.
    std::array<IDirect3DTexture9*, maxStages> textures {};
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT streamOffset = 0;
    UINT streamStride = 0;
    IDirect3DIndexBuffer9* indices = nullptr;

    static D3DMATRIX identity();
};

// A device's state. The adapter, the windows, the behaviour and the pixel
// buffers are fixed at creation; the mutex guards the rest. The pixels are
// guarded by their buffers' mutexes, taken after the device's.
struct DeviceCore {
    std::mutex mutex;
    UINT adapter = 0;
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    HWND focusWindow = nullptr;
    HWND deviceWindow = nullptr;
    DWORD behaviorFlags = 0;
    std::shared_ptr<Pixels> backBuffer;
    std::shared_ptr<Pixels> depth; // null without a depth buffer
    IDirect3DSurface9* backBufferSurface = nullptr; // the device's own reference
    bool inScene = false;
    PipelineState state;
};

struct D3D9Factory {
    static IDirect3D9* makeDirect3D() { return new IDirect3D9; }
    static IDirect3DDevice9* makeDevice(std::shared_ptr<DeviceCore> core)
    {
        return new IDirect3DDevice9(std::move(core));
    }
    static IDirect3DSurface9* makeSurface(std::shared_ptr<DeviceCore> owner, std::shared_ptr<Pixels> pixels)
    {
        return new IDirect3DSurface9(std::move(owner), std::move(pixels));
    }
    static IDirect3DTexture9* makeTexture(std::shared_ptr<DeviceCore> owner, std::shared_ptr<Pixels> pixels)
    {
        return new IDirect3DTexture9(std::move(owner), std::move(pixels));
    }
    static IDirect3DVertexBuffer9* makeVertexBuffer(
        std::shared_ptr<DeviceCore> owner, std::shared_ptr<BufferMemory> memory, DWORD usage, DWORD fvf, D3DPOOL pool)
    {
        return new IDirect3DVertexBuffer9(std::move(owner), std::move(memory), usage, fvf, pool);
    }
    static IDirect3DIndexBuffer9* makeIndexBuffer(
        std::shared_ptr<DeviceCore> owner, std::shared_ptr<BufferMemory> memory, DWORD usage, D3DPOOL pool)
    {
        return new IDirect3DIndexBuffer9(std::move(owner), std::move(memory), usage, pool);
    }

    static const std::shared_ptr<DeviceCore>& owner(const IDirect3DSurface9& s) { return s.m_owner; }
    static const std::shared_ptr<DeviceCore>& owner(const IDirect3DTexture9& t) { return t.m_owner; }
    static const std::shared_ptr<DeviceCore>& owner(const IDirect3DVertexBuffer9& b) { return b.m_owner; }
    static const std::shared_ptr<DeviceCore>& owner(const IDirect3DIndexBuffer9& b) { return b.m_owner; }
    static const std::shared_ptr<Pixels>& pixels(const IDirect3DSurface9& s) { return s.m_pixels; }
    static const std::shared_ptr<Pixels>& pixels(const IDirect3DTexture9& t) { return t.m_pixels; }
    static const std::shared_ptr<BufferMemory>& memory(const IDirect3DVertexBuffer9& b) { return b.m_memory; }
    static const std::shared_ptr<BufferMemory>& memory(const IDirect3DIndexBuffer9& b) { return b.m_memory; }
    static const std::shared_ptr<DeviceCore>& core(const IDirect3DDevice9& d) { return d.m_core; }
};

// True when the next call of this kind is to fail (and counts it).
bool shouldFail(Call call);

// Replaces a bound reference: takes one on the new object, drops the old.
template <class T> void rebind(T*& slot, T* object)
{
    if (object != nullptr) {
        object->AddRef();
    }
    if (slot != nullptr) {
        slot->Release();
    }
    slot = object;
}

// Holds the mutexes of two distinct pixel buffers, in an order that cannot
// deadlock against another thread taking the same pair the other way round.
class BufferPairLock {
public:
    BufferPairLock(display::PixelBuffer& a, display::PixelBuffer& b)
        : m_first(a.getMutex(), std::defer_lock)
        , m_second(b.getMutex(), std::defer_lock)
    {
        std::lock(m_first, m_second);
    }
    std::unique_lock<std::mutex>& first() { return m_first; }
    std::unique_lock<std::mutex>& second() { return m_second; }

private:
    std::unique_lock<std::mutex> m_first;
    std::unique_lock<std::mutex> m_second;
};

// The viewport's rectangle, clipped to the buffer it applies to.
display::Rect clippedViewport(const D3DVIEWPORT9& viewport, const display::PixelBuffer& target);

// How long a present or a screen copy waits for a locked screen.
inline constexpr std::chrono::milliseconds screenWait { 2000 };

} // namespace outside::d3d9
