// The Direct3D object: adapters and device creation; a device's making,
// deletion and creation parameters.
#include "D3D9Internal.h"

#include "Display.h"
#include "WindowGeometry.h"

#include <algorithm>

namespace outside::d3d9 {
namespace {

// A display the stand-in can render for: present, with a framebuffer of
// 32 bits per pixel.
display::Display* renderableDisplay(UINT adapter)
{
    display::Display* shown = display::getDisplay(adapter);
    if (shown == nullptr || shown->getBitsPerPixel() != 32) {
        return nullptr;
    }
    return shown;
}

// Gives each device type its own Call, so that shouldFail can answer for them separately.
// CreateDevice has checked the type by then; anything other than software or reference maps to
// hardware.
Call creationCall(D3DDEVTYPE type)
{
    switch (type) {
    case D3DDEVTYPE_SW:
        return Call::CreateDeviceSoftware;
    case D3DDEVTYPE_REF:
        return Call::CreateDeviceReference;
    case D3DDEVTYPE_HAL:
        break;
    }
    return Call::CreateDeviceHardware;
}

bool isValidDeviceType(D3DDEVTYPE type)
{
    return type == D3DDEVTYPE_HAL || type == D3DDEVTYPE_SW || type == D3DDEVTYPE_REF;
}

bool hasOneVertexProcessing(DWORD flags)
{
    // Whole-value comparison, not a bit test: two processing modes together are refused, and so is
    // one mode combined with any other creation flag.
    return flags == D3DCREATE_SOFTWARE_VERTEXPROCESSING || flags == D3DCREATE_HARDWARE_VERTEXPROCESSING
        || flags == D3DCREATE_MIXED_VERTEXPROCESSING;
}

// What the stand-in can present: windowed, copied, one plain back buffer,
// no depth buffer or a 16-bit one.
bool isSupported(const D3DPRESENT_PARAMETERS& p)
{
    // An unknown format and a count of 0 are accepted as requests for the default; CreateDevice
    // writes back X8R8G8B8 and 1. The depth format matters only when an automatic depth buffer is
    // asked for.
    return p.Windowed != 0 && p.SwapEffect == D3DSWAPEFFECT_COPY && p.BackBufferCount <= 1
        && p.MultiSampleType == D3DMULTISAMPLE_NONE && p.MultiSampleQuality == 0
        && (p.BackBufferFormat == D3DFMT_UNKNOWN || p.BackBufferFormat == D3DFMT_X8R8G8B8)
        && (p.EnableAutoDepthStencil == 0 || p.AutoDepthStencilFormat == D3DFMT_D16)
        && (p.Flags & ~D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) == 0 && p.FullScreen_RefreshRateInHz == 0;
}

// A back-buffer extent: the asked one, or the client area's (at least one
// pixel, at most the largest buffer).
UINT extentOr(UINT asked, std::int32_t client)
{
    if (asked != 0) {
        return asked;
    }
    // A client extent of 0 becomes 1, so an empty window still gets a back buffer. An extent asked
    // for explicitly is not clamped and is left to makePixels.
    return static_cast<UINT>(std::clamp<std::int32_t>(client, 1, display::PixelBuffer::maxExtent));
}

} // namespace

UINT IDirect3D9::GetAdapterCount()
{
    return display::getDisplayCount();
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (mode == nullptr || adapter >= display::getDisplayCount()) {
        return D3DERR_INVALIDCALL;
    }
    display::Display* shown = renderableDisplay(adapter);
    // The adapter exists at this point, so a display that cannot be rendered for is unavailable
    // rather than an invalid call.
    if (shown == nullptr) {
        return D3DERR_NOTAVAILABLE;
    }
    mode->Width = static_cast<UINT>(shown->getWidth());
    mode->Height = static_cast<UINT>(shown->getHeight());
    mode->RefreshRate = shown->getRefreshRate();
    // Fixed, since renderableDisplay lets through only displays of 32 bits per pixel.
    mode->Format = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
    D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device)
{
    if (device == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    // The null test on parameters must precede isSupported, which dereferences it.
    if (parameters == nullptr || !isValidDeviceType(type) || !hasOneVertexProcessing(behaviorFlags)
        || adapter >= display::getDisplayCount() || !isSupported(*parameters)) {
        return D3DERR_INVALIDCALL;
    }
    if (shouldFail(creationCall(type))) {
        return D3DERR_NOTAVAILABLE;
    }
    display::Display* shown = renderableDisplay(adapter);
    if (shown == nullptr) {
        return D3DERR_NOTAVAILABLE;
    }

    // Up to the creation of the back buffer's surface this local pointer is the core's owner, so
    // an early return frees whatever has been built.
    auto core = std::make_shared<DeviceCore>();
    core->adapter = adapter;
    core->type = type;
    core->focusWindow = focusWindow;
    core->deviceWindow = parameters->hDeviceWindow != nullptr ? parameters->hDeviceWindow : focusWindow;
    core->behaviorFlags = behaviorFlags;

    // 0 x 0 asks for the client area of the device window; a window the
    // window stand-in does not place (or none) is the whole display.
    std::int32_t clientWidth = shown->getWidth();
    std::int32_t clientHeight = shown->getHeight();
    if (const auto placed = display::getWindowPlacement(core->deviceWindow)) {
        clientWidth = placed->client.getWidth();
        clientHeight = placed->client.getHeight();
    }
    D3DSURFACE_DESC back;
    back.Format = D3DFMT_X8R8G8B8;
    back.Usage = D3DUSAGE_RENDERTARGET;
    back.Width = extentOr(parameters->BackBufferWidth, clientWidth);
    back.Height = extentOr(parameters->BackBufferHeight, clientHeight);
    core->backBuffer = makePixels(back, (parameters->Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
    if (!core->backBuffer) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    if (parameters->EnableAutoDepthStencil != 0) {
        // Copied from the back buffer so that both have the same extent and each pixel has a depth
        // value at the same x and y.
        D3DSURFACE_DESC depth = back;
        depth.Format = D3DFMT_D16;
        depth.Usage = D3DUSAGE_DEPTHSTENCIL;
        core->depth = makePixels(depth, false);
        if (!core->depth) {
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        // Depth testing starts on only when the device has a depth buffer of its own.
        core->state.zEnable = D3DZB_TRUE;
    }
    core->state.viewport = D3DVIEWPORT9 { 0, 0, back.Width, back.Height, 0.0f, 1.0f };
    core->state.stages[0].colourOp = D3DTOP_MODULATE;
    core->state.stages[0].alphaOp = D3DTOP_SELECTARG1;
    // Stage i starts with texture coordinate set i.
    for (DWORD i = 0; i < PipelineState::maxStages; ++i) {
        core->state.stages[i].texCoordIndex = i;
    }
    // From here the core holds the surface and the surface holds the core. The device's destructor
    // breaks this cycle, so a new step that can fail belongs above this line.
    core->backBufferSurface = D3D9Factory::makeSurface(core, core->backBuffer);

    // The caller learns the values actually used, on success only: 0 x 0 over a 640 x 480 client
    // area comes back as 640 x 480.
    parameters->BackBufferWidth = back.Width;
    parameters->BackBufferHeight = back.Height;
    parameters->BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters->BackBufferCount = 1;
    *device = D3D9Factory::makeDevice(std::move(core));
    return D3D_OK;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    return sdkVersion == D3D_SDK_VERSION ? D3D9Factory::makeDirect3D() : nullptr;
}

IDirect3DDevice9::IDirect3DDevice9(std::shared_ptr<DeviceCore> core)
    : m_core(std::move(core))
{
}

IDirect3DDevice9::~IDirect3DDevice9()
{
    // The bound resources and the back buffer's surface hold the state
    // too: let them go, so that the state goes with its last resource.
    std::lock_guard lock(m_core->mutex);
    // Each rebind to null drops one binding and leaves its slot empty.
    PipelineState& s = m_core->state;
    for (IDirect3DTexture9*& texture : s.textures) {
        rebind<IDirect3DTexture9>(texture, nullptr);
    }
    rebind<IDirect3DVertexBuffer9>(s.stream, nullptr);
    rebind<IDirect3DIndexBuffer9>(s.indices, nullptr);
    // Ends the cycle between the core and its back-buffer surface. The m_core member is destroyed
    // after this body, so the mutex outlives the guard that holds it.
    rebind<IDirect3DSurface9>(m_core->backBufferSurface, nullptr);
}

HRESULT IDirect3DDevice9::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters)
{
    if (parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    *parameters
        = D3DDEVICE_CREATION_PARAMETERS { m_core->adapter, m_core->type, m_core->focusWindow, m_core->behaviorFlags };
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(
    UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    // There is one swap chain with one back buffer, so 0 is the only valid number for either.
    if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    // The extra reference belongs to the caller, who must release it; the core keeps its own.
    m_core->backBufferSurface->AddRef();
    *surface = m_core->backBufferSurface;
    return D3D_OK;
}

} // namespace outside::d3d9
