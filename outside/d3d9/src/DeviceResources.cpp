// A device's resources: buffers, render targets, plain surfaces, textures,
// and the colour fill of a surface.
#include "D3D9Internal.h"

#include <new>

namespace outside::d3d9 {
namespace {

// Each Create method here follows one order: test the out-pointer, clear it, check the arguments,
// ask shouldFail, then allocate and wrap the result through D3D9Factory with the shared m_core.
// Any failure after the first test therefore leaves the caller's pointer null. Both buffer kinds
// get zeroed bytes from makeMemory, and both surface kinds go through makeSurface, while
// CreateTexture calls makePixels itself. ColorFill works on an existing surface of the same
// device, under that surface's pixel-buffer mutex.
bool isColourFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8;
}

// The bytes of a new buffer; an error when the length is out of range or
// memory is short.
HRESULT makeMemory(UINT length, std::shared_ptr<BufferMemory>& memory)
{
    // A zero length is the caller's mistake, while a length above maxBufferBytes is reported as a
    // shortage; exactly maxBufferBytes still passes.
    if (length == 0) {
        return D3DERR_INVALIDCALL;
    }
    if (length > maxBufferBytes) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    memory = std::make_shared<BufferMemory>();
    // The trailing () zeroes the bytes, so a draw from an unfilled buffer reads zeros. With
    // nothrow a failed allocation gives null, which the next test turns into an error code.
    memory->bytes.reset(new (std::nothrow) std::uint8_t[length]());
    if (!memory->bytes) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    memory->size = length;
    return D3D_OK;
}

// The usage bits both buffer methods accept; one bit outside this mask is enough to refuse the
// call.
constexpr DWORD bufferUsages = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;

// Makes a surface of the description for the device, or says why not.
HRESULT makeSurface(const std::shared_ptr<DeviceCore>& core, const D3DSURFACE_DESC& description, bool lockable,
    IDirect3DSurface9** surface)
{
    std::shared_ptr<Pixels> pixels = makePixels(description, lockable);
    if (!pixels) {
        // A null result does not say why it failed, so the extents decide: 0 x 16 is an invalid
        // call, while a failed 16 x 16 counts as a shortage of memory.
        return description.Width == 0 || description.Height == 0 ? D3DERR_INVALIDCALL : D3DERR_OUTOFVIDEOMEMORY;
    }
    *surface = D3D9Factory::makeSurface(core, std::move(pixels));
    return D3D_OK;
}

} // namespace

HRESULT IDirect3DDevice9::CreateVertexBuffer(
    UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle)
{
    if (buffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = nullptr;
    if (sharedHandle != nullptr || pool != D3DPOOL_DEFAULT || (usage & ~bufferUsages) != 0) {
        return D3DERR_INVALIDCALL;
    }
    // Asked after the argument checks, so a malformed call gets D3DERR_INVALIDCALL whatever this
    // answers.
    if (shouldFail(Call::CreateVertexBuffer)) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    std::shared_ptr<BufferMemory> memory;
    // The code from makeMemory is passed on unchanged, which is how a zero length becomes
    // D3DERR_INVALIDCALL here.
    if (const HRESULT made = makeMemory(length, memory); FAILED(made)) {
        return made;
    }
    *buffer = D3D9Factory::makeVertexBuffer(m_core, std::move(memory), usage, fvf, pool);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(
    UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle)
{
    if (buffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *buffer = nullptr;
    // Indices must be 32 bits wide, because DrawIndexedPrimitive counts them as size / 4 and reads
    // them as std::uint32_t.
    if (sharedHandle != nullptr || pool != D3DPOOL_DEFAULT || (usage & ~bufferUsages) != 0
        || format != D3DFMT_INDEX32) {
        return D3DERR_INVALIDCALL;
    }
    if (shouldFail(Call::CreateIndexBuffer)) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    std::shared_ptr<BufferMemory> memory;
    if (const HRESULT made = makeMemory(length, memory); FAILED(made)) {
        return made;
    }
    *buffer = D3D9Factory::makeIndexBuffer(m_core, std::move(memory), usage, pool);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
    DWORD multiSampleQuality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* sharedHandle)
{
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    if (sharedHandle != nullptr || !isColourFormat(format) || multiSample != D3DMULTISAMPLE_NONE
        || multiSampleQuality != 0) {
        return D3DERR_INVALIDCALL;
    }
    if (shouldFail(Call::CreateRenderTarget)) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    D3DSURFACE_DESC description;
    description.Format = format;
    description.Usage = D3DUSAGE_RENDERTARGET;
    description.Pool = D3DPOOL_DEFAULT;
    description.Width = width;
    description.Height = height;
    return makeSurface(m_core, description, lockable != 0, surface);
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(
    UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface, HANDLE* sharedHandle)
{
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    if (sharedHandle != nullptr || !isColourFormat(format) || (pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_DEFAULT)) {
        return D3DERR_INVALIDCALL;
    }
    if (shouldFail(Call::CreateOffscreenPlainSurface)) {
        // The error follows the pool: system memory reports E_OUTOFMEMORY, the default pool video
        // memory.
        return pool == D3DPOOL_SYSTEMMEM ? E_OUTOFMEMORY : D3DERR_OUTOFVIDEOMEMORY;
    }
    D3DSURFACE_DESC description;
    description.Format = format;
    description.Pool = pool;
    description.Width = width;
    description.Height = height;
    // Plain surfaces have no lockable argument and are made lockable in either pool.
    return makeSurface(m_core, description, true, surface);
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
    D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle)
{
    if (texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    // D3DUSAGE_DYNAMIC is the one usage bit taken, so a texture cannot be asked for as a render
    // target.
    if (sharedHandle != nullptr || !isColourFormat(format) || (usage & ~D3DUSAGE_DYNAMIC) != 0
        || (pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_DEFAULT)) {
        return D3DERR_INVALIDCALL;
    }
    if (shouldFail(Call::CreateTexture)) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    D3DSURFACE_DESC description;
    description.Format = format;
    description.Type = D3DRTYPE_TEXTURE;
    description.Usage = usage;
    description.Pool = pool;
    description.Width = width;
    description.Height = height;
    std::shared_ptr<Pixels> pixels = makePixels(description, true);
    if (!pixels) {
        return width == 0 || height == 0 ? D3DERR_INVALIDCALL : D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = D3D9Factory::makeTexture(m_core, std::move(pixels));
    return D3D_OK;
}

HRESULT IDirect3DDevice9::ColorFill(IDirect3DSurface9* surface, const RECT* rectangle, DWORD colour)
{
    // The null test must come first, as owner needs a surface. Comparing cores refuses a surface
    // that belongs to another device.
    if (surface == nullptr || D3D9Factory::owner(*surface) != m_core) {
        return D3DERR_INVALIDCALL;
    }
    Pixels& pixels = *D3D9Factory::pixels(*surface);
    display::PixelBuffer& buffer = *pixels.buffer;
    // No rectangle means the whole surface. A given one is passed on as it stands, and a refusal
    // by fillRect becomes D3DERR_INVALIDCALL.
    const display::Rect area = rectangle == nullptr
        ? buffer.getBounds()
        : display::Rect { rectangle->left, rectangle->top, rectangle->right, rectangle->bottom };
    // Held over both the locked test and the fill. rasterise takes the same mutex for its buffers,
    // so a fill and a draw on one surface cannot overlap.
    std::lock_guard lock(buffer.getMutex());
    if (pixels.locked || buffer.getBitsPerPixel() != 32) {
        return D3DERR_INVALIDCALL;
    }
    return display::fillRect(buffer, area, colour) ? D3D_OK : D3DERR_INVALIDCALL;
}

} // namespace outside::d3d9
