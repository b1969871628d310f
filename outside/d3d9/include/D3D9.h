#pragma once

// The Direct3D 9 stand-in: the Direct3D object, one device per display
// adapter (an adapter is a display of outside/display), and the resources a
// device makes: vertex and index buffers, render targets, plain surfaces and
// textures, all 32-bit pixels or plain bytes in memory. A device draws into
// its own back buffer (and 16-bit depth buffer) and presents a rectangle of
// it into a rectangle of its window's client area on the display's
// framebuffer; the window's place comes from outside/display's window
// geometry, and a null or unknown window stands for the whole display.
//
// The device stores every render, light, material, transform, viewport,
// sampler and texture-stage state the renderer sets; drawing is validated
// but refused (D3DERR_NOTAVAILABLE) until the rasteriser is in.
//
// Ownership: reference counted. Creation hands out one reference; Release
// drops one and deletes the object at zero. A device keeps a reference to
// every buffer and texture bound to it until it is unbound or the device is
// deleted; a resource outlives its device safely (it keeps the device's
// state alive, not the device).
//
// Threads: every call may come from any thread. A device's state is guarded
// by its own lock; pixels are guarded by their buffers' locks, so a present
// into a framebuffer waits for the DirectDraw stand-in's blits and locks on
// the same display and never tears them.

#include "D3D9Export.h"
#include "D3D9Types.h"

#include <atomic>
#include <memory>

namespace outside::d3d9 {

// The largest vertex or index buffer a device makes, in bytes: its "video
// memory" for one buffer.
inline constexpr UINT maxBufferBytes = 256u << 20;

class IDirect3DDevice9;
class IDirect3DSurface9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

struct D3D9Factory; // makes the objects; inside the library only
struct DeviceCore; // a device's state, shared with its resources
struct Pixels; // a surface's or texture level's pixels and lock
struct BufferMemory; // a buffer's bytes and lock

// The reference count every object of the stand-in has.
class OUTSIDE_D3D9_API Counted {
public:
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    std::uint32_t AddRef();
    // Drops one reference; returns the number left (the object is gone at 0).
    std::uint32_t Release();

protected:
    Counted() = default;
    virtual ~Counted();

private:
    std::atomic<std::uint32_t> m_references { 1 };
};

class OUTSIDE_D3D9_API IDirect3D9 : public Counted {
public:
    // The number of displays.
    UINT GetAdapterCount();
    // The display's size and refresh rate; X8R8G8B8 (a display of another
    // depth has no mode the stand-in can render to: not available).
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);

    // A device on the adapter: windowed, copy swap effect, one X8R8G8B8 back
    // buffer (0 x 0: the device window's client size, written back into the
    // parameters), optionally a 16-bit depth buffer and a lockable back
    // buffer. Hardware, software and reference types all make the same
    // software device; each can be made to fail (D3D9Testing.h).
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
        D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);

private:
    friend struct D3D9Factory;
    IDirect3D9() = default;
    ~IDirect3D9() override = default;
};

// Null unless sdkVersion is D3D_SDK_VERSION.
OUTSIDE_D3D9_API IDirect3D9* Direct3DCreate9(UINT sdkVersion);

class OUTSIDE_D3D9_API IDirect3DSurface9 : public Counted {
public:
    HRESULT GetDesc(D3DSURFACE_DESC* description);
    // The whole surface only (rectangle null); render targets made
    // unlockable and the back buffer of a device without the lockable flag
    // refuse. A surface is locked once at a time.
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rectangle, DWORD flags);
    HRESULT UnlockRect();

private:
    friend struct D3D9Factory;
    IDirect3DSurface9(std::shared_ptr<DeviceCore> owner, std::shared_ptr<Pixels> pixels);
    ~IDirect3DSurface9() override;

    const std::shared_ptr<DeviceCore> m_owner;
    const std::shared_ptr<Pixels> m_pixels;
};

// A texture of one level (level 0): the renderer never samples others.
class OUTSIDE_D3D9_API IDirect3DTexture9 : public Counted {
public:
    DWORD GetLevelCount();
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* description);
    // The whole level only. The texels stay as they were, with the discard
    // flag too.
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rectangle, DWORD flags);
    HRESULT UnlockRect(UINT level);

private:
    friend struct D3D9Factory;
    IDirect3DTexture9(std::shared_ptr<DeviceCore> owner, std::shared_ptr<Pixels> pixels);
    ~IDirect3DTexture9() override;

    const std::shared_ptr<DeviceCore> m_owner;
    const std::shared_ptr<Pixels> m_pixels;
};

// Vertex and index buffers: bytes in memory, locked whole (offset 0, size 0
// or the whole length), once at a time.
class OUTSIDE_D3D9_API IDirect3DVertexBuffer9 : public Counted {
public:
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* description);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

private:
    friend struct D3D9Factory;
    IDirect3DVertexBuffer9(
        std::shared_ptr<DeviceCore> owner, std::shared_ptr<BufferMemory> memory, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~IDirect3DVertexBuffer9() override;

    const std::shared_ptr<DeviceCore> m_owner;
    const std::shared_ptr<BufferMemory> m_memory;
    const D3DVERTEXBUFFER_DESC m_description;
};

class OUTSIDE_D3D9_API IDirect3DIndexBuffer9 : public Counted {
public:
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* description);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

private:
    friend struct D3D9Factory;
    IDirect3DIndexBuffer9(
        std::shared_ptr<DeviceCore> owner, std::shared_ptr<BufferMemory> memory, DWORD usage, D3DPOOL pool);
    ~IDirect3DIndexBuffer9() override;

    const std::shared_ptr<DeviceCore> m_owner;
    const std::shared_ptr<BufferMemory> m_memory;
    const D3DINDEXBUFFER_DESC m_description;
};

class OUTSIDE_D3D9_API IDirect3DDevice9 : public Counted {
public:
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters);
    // The back buffer (swap chain 0, buffer 0), with a new reference.
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);

    // Clears the viewport's part of the back buffer (D3DCLEAR_TARGET) and of
    // the depth buffer (D3DCLEAR_ZBUFFER, z in 0 … 1); D3DCLEAR_STENCIL is
    // accepted and does nothing, as there is no stencil. Rectangles are not
    // supported (count 0, null).
    HRESULT Clear(DWORD count, const RECT* rectangles, DWORD flags, DWORD colour, float z, DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();

    // Copies the back buffer's source rectangle (null: all of it) onto the
    // destination rectangle of the device window's client area (null: all
    // of it), to the nearest pixel when the sizes differ. A source reaching
    // past the back buffer is first cut to it; the part of the destination
    // outside the client area or the display is left out. No override
    // window, no dirty region.
    HRESULT Present(const RECT* source, const RECT* destination, HWND overrideWindow, const void* dirtyRegion);

    // Copies the adapter's screen into a 32-bit surface of the screen's size.
    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination);

    // length bytes, any vertex format; usage 0, dynamic and/or write-only;
    // default pool.
    HRESULT CreateVertexBuffer(
        UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle);
    // length bytes of 32-bit indices.
    HRESULT CreateIndexBuffer(
        UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle);
    // X8R8G8B8 or A8R8G8B8, no multisampling.
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
        DWORD multiSampleQuality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* sharedHandle);
    // X8R8G8B8 or A8R8G8B8, in system or default memory.
    HRESULT CreateOffscreenPlainSurface(
        UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface, HANDLE* sharedHandle);
    // One level whatever is asked (levels 0: a full chain, elsewhere); usage
    // 0 or dynamic.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
        IDirect3DTexture9** texture, HANDLE* sharedHandle);
    // Fills the rectangle (null: all) of a surface of this device with the
    // 0xAARRGGBB colour.
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rectangle, DWORD colour);

    // The state the rasteriser reads. Values the stand-in does not know are
    // refused (D3DERR_INVALIDCALL) and change nothing.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
    // Stored as given: a viewport reaching past the back buffer is clipped
    // where it is used.
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport);
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light);
    HRESULT GetLight(DWORD index, D3DLIGHT9* light);
    // Enabling a light never set gives it the default: white, directional,
    // along +z.
    HRESULT LightEnable(DWORD index, BOOL enable);
    HRESULT GetLightEnable(DWORD index, BOOL* enable);
    HRESULT SetMaterial(const D3DMATERIAL9* material);
    HRESULT GetMaterial(D3DMATERIAL9* material);
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    // Position and normal, then diffuse and specular colours or one 2-D
    // texture coordinate set.
    HRESULT SetFVF(DWORD fvf);
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer);
    // Checks the call against the bound buffers and the scene; the triangles
    // are not drawn yet (D3DERR_NOTAVAILABLE).
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minIndex, UINT numVertices,
        UINT startIndex, UINT primitiveCount);

private:
    friend struct D3D9Factory;
    explicit IDirect3DDevice9(std::shared_ptr<DeviceCore> core);
    ~IDirect3DDevice9() override;

    const std::shared_ptr<DeviceCore> m_core;
};

} // namespace outside::d3d9
