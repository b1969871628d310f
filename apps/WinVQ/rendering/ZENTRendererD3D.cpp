// ZENTRendererD3D: the process-wide devices, the scene and the present.
#include "ZENTRendererD3D.h"

#include "ZENTClassFactory.h"
#include "ZENTIndexedTriangleRenderObjectD3D.h"
#include "ZENTRenderPipelineTransforms.h"
#include "ZENTRenderSurface3D.h"
#include "ZENTRenderTarget3D.h"
#include "ZENTRenderWarning.h"
#include "ZENTTextureD3D.h"

#include "D3DX9.h"
#include "MfcApp.h"
#include "MfcWnd.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace d3d = outside::d3d9;

// Set once by the first constructor that gets a Direct3D object. While it is null each new
// renderer tries again, but once it is set a slot left without a device stays that way.
d3d::IDirect3D9* ZENTRendererD3D::s_direct3D = nullptr;
d3d::IDirect3DDevice9* ZENTRendererD3D::s_devices[ZENTRendererD3D::numberOfDeviceSlots] = {};
// The number of adapters that were looked at, not of devices made: with two adapters and one
// failed device it is 2 and one slot is null. That is why getDevice tests the slot as well as the
// count.
std::uint32_t ZENTRendererD3D::s_deviceCount = 0;
ZENTSmartPointer<ZENTCriticalSection> ZENTRendererD3D::s_sceneLock;
ZENTSmartPointer<ZENTMutex> ZENTRendererD3D::s_presentLock;
ZENTRendererD3D::ZENTD3DReleaser ZENTRendererD3D::s_releaser;

namespace {

// Guards the making of the process-wide state and its reading: two
// threads' first renderers could otherwise both make it.
std::mutex g_setupMutex;

// Read when the devices are made, so a lookup installed after that no longer changes adapter 1's
// device window. It is atomic because the setter takes no setup lock.
std::atomic<ZENTRendererD3D::SecondDisplayWindowLookup> g_secondDisplayWindow { nullptr };

// Red, green and blue are 0x20 each, which is 32 of 255 or about 0.125.
constexpr std::uint32_t globalAmbient = 0x00202020u;

d3d::D3DCOLORVALUE colour(float r, float g, float b, float a)
{
    return d3d::D3DCOLORVALUE { r, g, b, a };
}

// The device window of an adapter: the main window for adapter 0, the
// second display's parent window for adapter 1; null when there is none.
d3d::HWND deviceWindow(std::uint32_t adapter)
{
    // The main window belongs to the calling thread, so the thread that constructs the first
    // renderer decides which window adapter 0's device presents into.
    if (adapter == 0) {
        outside::mfc::CWnd* main = outside::mfc::AfxGetMainWnd();
        return main != nullptr ? static_cast<d3d::HWND>(main->GetSafeHwnd()) : nullptr;
    }
    // Loaded once, so that the null test and the call see the same pointer even if another thread
    // installs a different lookup in between. The call runs with the setup mutex held, so a lookup
    // must not construct a renderer or ask for a device, which would lock that mutex again.
    const ZENTRendererD3D::SecondDisplayWindowLookup lookup = g_secondDisplayWindow.load();
    return lookup != nullptr ? lookup() : nullptr;
}

// Leaves the scene lock when the scope ends, unless released.
class SceneGuard {
public:
    explicit SceneGuard(ZENTCriticalSection* section)
        : m_section(section)
    {
    }
    ~SceneGuard()
    {
        // An exception that left a destructor would end the process, so a failing leave is only
        // logged. The logging call also deletes the exception, which is thrown as a pointer.
        if (m_section != nullptr) {
            try {
                m_section->leave();
            } catch (ZENTException* e) {
                zentLogWarningAndDelete(e);
            }
        }
    }
    SceneGuard(const SceneGuard&) = delete;
    SceneGuard& operator=(const SceneGuard&) = delete;
    // Hands the entered section over to the open scene; end builds its own guard to leave it.
    void keep() { m_section = nullptr; }

private:
    ZENTCriticalSection* m_section;
};

// Unlocks the target's surface when the scope ends, unless released.
class SurfaceGuard {
public:
    explicit SurfaceGuard(ZENTRenderTarget3D* target)
        : m_target(target)
    {
    }
    ~SurfaceGuard()
    {
        if (m_target != nullptr) {
            try {
                m_target->unlockRenderSurface3D();
            } catch (ZENTException* e) {
                zentLogWarningAndDelete(e);
            }
        }
    }
    SurfaceGuard(const SurfaceGuard&) = delete;
    SurfaceGuard& operator=(const SurfaceGuard&) = delete;
    void keep() { m_target = nullptr; }
    void unlockNow()
    {
        // The member is cleared before the call, so that when unlocking throws the destructor does
        // not unlock a second time. Unlike in the destructor, the exception reaches the caller
        // here.
        ZENTRenderTarget3D* target = m_target;
        m_target = nullptr;
        if (target != nullptr) {
            target->unlockRenderSurface3D();
        }
    }

private:
    ZENTRenderTarget3D* m_target;
};

std::uint32_t adapterOf(ZENTRenderTarget3D* target)
{
    // No target counts the same as a target without a surface, so drawing a visible object outside
    // a scene also ends in the missing-device exception.
    ZENTRenderSurface3D* surface = target != nullptr ? target->getRenderSurface3D() : nullptr;
    if (surface == nullptr) {
        throw new ZENTRenderer3DExceptionMissingDevice;
    }
    return surface->getAdapterIndex();
}

// A viewport extent truncated toward zero; a value that is not a number or
// lies outside the pixels a device can have gives none or the most.
d3d::DWORD wholePixels(double extent)
{
    // Written as a negated comparison because a value that is not a number fails every comparison:
    // it lands here together with zero and negative extents, whereas a test for extent <= 0 would
    // let it through.
    if (!(extent > 0.0)) {
        return 0;
    }
    // The limit is applied before the cast, since converting a double beyond the integer's range
    // is undefined. 640.9 gives 640, and infinity gives 2147483647.
    constexpr double most = 2147483647.0;
    return static_cast<d3d::DWORD>(std::trunc(std::min(extent, most)));
}

// Takes the texture off stage 0 when the scope ends.
class StageTextureGuard {
public:
    // A null device makes the guard do nothing, which is how drawObject uses it for untextured
    // blocks. Otherwise the device would keep its own reference to the last texture that was
    // bound.
    explicit StageTextureGuard(d3d::IDirect3DDevice9* device)
        : m_device(device)
    {
    }
    ~StageTextureGuard()
    {
        if (m_device != nullptr) {
            m_device->SetTexture(0, nullptr);
        }
    }
    StageTextureGuard(const StageTextureGuard&) = delete;
    StageTextureGuard& operator=(const StageTextureGuard&) = delete;

private:
    d3d::IDirect3DDevice9* m_device;
};

} // namespace

ZENTRendererD3D::ZENTD3DReleaser::~ZENTD3DReleaser()
{
    if (m_object != nullptr) {
        m_object->Release();
        m_object = nullptr;
    }
}

ZENTRendererD3D::ZENTRendererD3D()
{
    // Held for the whole set-up. The Direct3D object and the two locks are tested one by one, so
    // if making a lock throws, the next renderer makes only what is still lacking.
    std::lock_guard lock(g_setupMutex);
    if (s_direct3D == nullptr) {
        createDevices();
    }
    if (s_sceneLock.get() == nullptr) {
        s_sceneLock.smartPointerSet(createFromClassFactory<ZENTCriticalSection>(globalClassFactory));
        s_sceneLock.smartPointerAddReference();
    }
    if (s_presentLock.get() == nullptr) {
        s_presentLock.smartPointerSet(createFromClassFactory<ZENTMutex>(globalClassFactory));
        s_presentLock.smartPointerAddReference();
    }
}

ZENTRendererD3D::~ZENTRendererD3D() = default;

void ZENTRendererD3D::createDevices()
{
    s_direct3D = d3d::Direct3DCreate9(d3d::D3D_SDK_VERSION);
    // Leaves the device count at 0, so hasDevice answers false and getDevice throws.
    if (s_direct3D == nullptr) {
        return;
    }
    const std::uint32_t adapters = std::min<std::uint32_t>(s_direct3D->GetAdapterCount(), numberOfDeviceSlots);
    for (std::uint32_t i = 0; i < adapters; ++i) {
        d3d::D3DDISPLAYMODE mode;
        s_direct3D->GetAdapterDisplayMode(i, &mode);
        const d3d::HWND window = deviceWindow(i);
        // The device types are tried in this order and the first that can be made wins. When all
        // three fail the slot stays null and the loop goes on with the next adapter.
        for (const d3d::D3DDEVTYPE type : { d3d::D3DDEVTYPE_HAL, d3d::D3DDEVTYPE_SW, d3d::D3DDEVTYPE_REF }) {
            // Filled anew for each attempt, because CreateDevice may write the back-buffer values
            // it settled on into the structure.
            d3d::D3DPRESENT_PARAMETERS parameters;
            parameters.Windowed = 1;
            // Present accepts a source and a destination rectangle only with the copy swap effect,
            // and end depends on both.
            parameters.SwapEffect = d3d::D3DSWAPEFFECT_COPY;
            parameters.BackBufferFormat = mode.Format;
            // For a windowed device, zero width and height mean the size of the device window's
            // client area at creation.
            parameters.BackBufferWidth = 0;
            parameters.BackBufferHeight = 0;
            parameters.hDeviceWindow = window;
            parameters.EnableAutoDepthStencil = 1;
            parameters.AutoDepthStencilFormat = d3d::D3DFMT_D16;
            parameters.Flags = d3d::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
            d3d::IDirect3DDevice9* device = nullptr;
            if (d3d::SUCCEEDED(s_direct3D->CreateDevice(
                    i, type, window, d3d::D3DCREATE_MIXED_VERTEXPROCESSING, &parameters, &device))
                && device != nullptr) {
                s_devices[i] = device;
                setUpDevice(device);
                break;
            }
        }
    }
    // The second display shows its cleared back buffer once.
    if (s_devices[1] != nullptr) {
        s_devices[1]->Present(nullptr, nullptr, nullptr, nullptr);
    }
    s_deviceCount = adapters;
}

void ZENTRendererD3D::clearDevice(d3d::IDirect3DDevice9* device)
{
    device->Clear(
        0, nullptr, d3d::D3DCLEAR_TARGET | d3d::D3DCLEAR_ZBUFFER | d3d::D3DCLEAR_STENCIL, opaqueBlack, 1.0f, 0);
}

// Device state keeps its value until it is changed, so what is set here holds for the scenes of
// every renderer. Code that changes one of these states while drawing must put it back, as begin
// does not set them again.
void ZENTRendererD3D::setUpDevice(d3d::IDirect3DDevice9* device)
{
    clearDevice(device);
    // Both sides of a triangle are drawn, so the winding of a mesh's indices does not matter.
    device->SetRenderState(d3d::D3DRS_CULLMODE, d3d::D3DCULL_NONE);
    device->SetRenderState(d3d::D3DRS_ZENABLE, d3d::D3DZB_TRUE);

    d3d::D3DLIGHT9 light;
    light.Type = d3d::D3DLIGHT_DIRECTIONAL;
    light.Diffuse = colour(0.8f, 0.8f, 0.8f, 1.0f);
    light.Specular = colour(0.8f, 0.8f, 0.8f, 1.0f);
    light.Ambient = colour(0.0f, 0.0f, 0.0f, 0.0f);
    light.Position = d3d::D3DVECTOR { 0.0f, 20.0f, 16.0f };
    // This is the unit vector from the position above to the origin: (0, 20, 16) has length
    // 25.6125, and 20 / 25.6125 = 0.780869, 16 / 25.6125 = 0.624695. A directional light uses only
    // its direction and colours; position, range, falloff, attenuation and cone angles have no
    // effect on it.
    light.Direction = d3d::D3DVECTOR { 0.0f, -0.780869f, -0.624695f };
    light.Range = 64.0f;
    light.Falloff = 16.0f;
    light.Attenuation0 = 0.0f;
    light.Attenuation1 = 0.0f;
    light.Attenuation2 = 16.0f;
    light.Theta = 0.0f;
    light.Phi = 0.0f;
    device->SetLight(0, &light);
    device->LightEnable(0, 1);

    device->SetRenderState(d3d::D3DRS_SPECULARENABLE, 1);
    device->SetRenderState(d3d::D3DRS_LIGHTING, 1);

    // The darkest lit colour is the emissive 0.3 plus global ambient times material ambient, 0.125
    // * 0.2 = 0.025, so 0.325. A face turned straight to the light gains 0.8 * 0.5 = 0.4 of
    // diffuse light, giving 0.725 before the highlight.
    d3d::D3DMATERIAL9 material;
    material.Diffuse = colour(0.5f, 0.5f, 0.5f, 1.0f);
    material.Ambient = colour(0.2f, 0.2f, 0.2f, 1.0f);
    material.Specular = colour(0.5f, 0.5f, 0.5f, 1.0f);
    material.Emissive = colour(0.3f, 0.3f, 0.3f, 1.0f);
    material.Power = 50.0f;
    device->SetMaterial(&material);

    // Makes lighting take its colours from the material above even when the vertices carry colours
    // of their own.
    device->SetRenderState(d3d::D3DRS_COLORVERTEX, 0);
    device->SetRenderState(d3d::D3DRS_AMBIENT, globalAmbient);
}

void ZENTRendererD3D::prepare() { }

void ZENTRendererD3D::release() { }

void ZENTRendererD3D::finish() { }

bool ZENTRendererD3D::hasDevice(const std::uint32_t& adapter)
{
    if (adapter >= numberOfDeviceSlots) {
        return false;
    }
    std::lock_guard lock(g_setupMutex);
    // A filled slot is never emptied, so once the answer is true it stays true and a following
    // getDevice for the same adapter succeeds.
    return s_devices[adapter] != nullptr;
}

d3d::IDirect3DDevice9* ZENTRendererD3D::getDevice(std::uint32_t adapter)
{
    // The setup mutex is not recursive. createDevices runs with it held and therefore uses the
    // device array directly; it must not call this method, hasDevice or the other getters that
    // lock.
    std::lock_guard lock(g_setupMutex);
    if (adapter >= s_deviceCount || adapter >= numberOfDeviceSlots || s_devices[adapter] == nullptr) {
        throw new ZENTRenderer3DExceptionMissingDevice;
    }
    return s_devices[adapter];
}

std::uint32_t ZENTRendererD3D::getDeviceCount()
{
    std::lock_guard lock(g_setupMutex);
    return s_deviceCount;
}

ZENTCriticalSection* ZENTRendererD3D::getSceneLock()
{
    std::lock_guard lock(g_setupMutex);
    return s_sceneLock.get();
}

ZENTMutex* ZENTRendererD3D::getPresentLock()
{
    std::lock_guard lock(g_setupMutex);
    return s_presentLock.get();
}

void ZENTRendererD3D::setSecondDisplayWindowLookup(SecondDisplayWindowLookup lookup)
{
    g_secondDisplayWindow.store(lookup);
}

ZENTRendererD3D::SecondDisplayWindowLookup ZENTRendererD3D::getSecondDisplayWindowLookup()
{
    return g_secondDisplayWindow.load();
}

d3d::IDirect3DDevice9* ZENTRendererD3D::currentDevice() const
{
    return getDevice(adapterOf(getRenderTarget3D()));
}

void ZENTRendererD3D::begin(ZENTRenderTarget3D* target, const ZENTRect2& area, ZENTRenderPipelineTransforms* transforms)
{
    // A target without a device is refused before any lock is taken.
    d3d::IDirect3DDevice9* device = getDevice(adapterOf(target));
    // Kept in this renderer until end, which turns it into the destination rectangle of the
    // present.
    m_area = area;

    // The scene lock comes first and the surface lock inside it. The guards are destroyed in
    // reverse order, so a throw further down unlocks the surface and then leaves the section.
    s_sceneLock->enter();
    SceneGuard scene(s_sceneLock.get());
    target->lockRenderSurface3D();
    SurfaceGuard surface(target);

    clearDevice(device);
    device->BeginScene();

    ZENTRenderPipelineTransforms::WorldTransform world;
    transforms->getWorldTransform(world);
    const ZENTRenderPipelineTransforms::LinearMap rotation(world.rotation);
    // Direct3D multiplies row vectors: the world matrix is R transposed,
    // with the translation in the bottom row.
    d3d::D3DMATRIX worldMatrix;
    for (std::uint32_t r = 0; r < 4; ++r) {
        worldMatrix.m[r][r] = 1.0f;
    }
    for (std::uint32_t r = 0; r < 3; ++r) {
        for (std::uint32_t c = 0; c < 3; ++c) {
            // The swapped indices do the transposing: m[0][1] takes rotation.get(1, 0). With the
            // translation in row 3, the model's origin (0, 0, 0, 1) lands exactly on
            // world.translation.
            worldMatrix.m[r][c] = static_cast<float>(rotation.get(c, r));
        }
    }
    worldMatrix.m[3][0] = static_cast<float>(world.translation.getdX());
    worldMatrix.m[3][1] = static_cast<float>(world.translation.getdY());
    worldMatrix.m[3][2] = static_cast<float>(world.translation.getdZ());
    device->SetTransform(d3d::D3DTS_WORLD, &worldMatrix);

    ZENTRenderPipelineTransforms::ViewTransform view;
    transforms->getViewTransform(view);
    const d3d::D3DXVECTOR3 eye(view.eye.getX(), view.eye.getY(), view.eye.getZ());
    const d3d::D3DXVECTOR3 lookAt(view.lookAt.getX(), view.lookAt.getY(), view.lookAt.getZ());
    const d3d::D3DXVECTOR3 up(
        static_cast<float>(view.up.getdX()), static_cast<float>(view.up.getdY()), static_cast<float>(view.up.getdZ()));
    d3d::D3DXMATRIX viewMatrix;
    // View and projection are both the right-handed kind, where the camera looks along negative z.
    // Changing only one of them would put the scene behind the camera.
    d3d::D3DXMatrixLookAtRH(&viewMatrix, &eye, &lookAt, &up);
    device->SetTransform(d3d::D3DTS_VIEW, &viewMatrix);

    double width = 0.0;
    double height = 0.0;
    double nearPlane = 0.0;
    double farPlane = 0.0;
    transforms->getProjection(width, height, nearPlane, farPlane);
    d3d::D3DXMATRIX projection;
    // Width and height here are the size of the view volume at the near plane, not angles, so
    // moving the near plane alone also changes the field of view.
    d3d::D3DXMatrixPerspectiveRH(&projection, static_cast<float>(width), static_cast<float>(height),
        static_cast<float>(nearPlane), static_cast<float>(farPlane));
    device->SetTransform(d3d::D3DTS_PROJECTION, &projection);

    double viewportWidth = 0.0;
    double viewportHeight = 0.0;
    double minimumDepth = 0.0;
    double maximumDepth = 0.0;
    transforms->getViewport(viewportWidth, viewportHeight, minimumDepth, maximumDepth);
    d3d::D3DVIEWPORT9 viewport;
    viewport.X = 0;
    viewport.Y = 0;
    viewport.Width = wholePixels(viewportWidth);
    viewport.Height = wholePixels(viewportHeight);
    // The viewport uses the full depth range 0 to 1, whatever depths the transforms report.
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    device->SetViewport(&viewport);

    // The scene is open: the target and both locks stay until end.
    setRenderTarget3D(target);
    surface.keep();
    scene.keep();
}

void ZENTRendererD3D::end()
{
    ZENTRenderTarget3D* target = getRenderTarget3D();
    // Without an open scene no lock is held, so nothing may be left here.
    if (target == nullptr) {
        return;
    }
    // Whatever happens below, the scene is over and its locks are left.
    SceneGuard scene(s_sceneLock.get());
    SurfaceGuard surface(target);
    // Declared after both guards and so destroyed before them: the target is already forgotten
    // when the scene lock is left and another thread's scene can start.
    struct Forget {
        ZENTRendererD3D* renderer;
        ~Forget() { renderer->setRenderTarget3D(nullptr); }
    } forget { this };

    ZENTRenderSurface3D* renderSurface = target->getRenderSurface3D();
    const std::uint32_t adapter = adapterOf(target);
    if (hasDevice(adapter)) {
        getDevice(adapter)->EndScene();
    }
    // Unlocked by hand before the present, so that a failure reaches the caller. In that case
    // nothing is presented, but the target is still forgotten and the scene lock left.
    surface.unlockNow();
    const ZENTSize2 size = renderSurface->getSize();

    // Taken while the scene lock is still held. Code that needs both locks must keep this order,
    // scene before present, or two threads could wait for each other.
    ZENTMutexLock present(s_presentLock.get(), -1);
    const d3d::RECT source { 0, 0, size.getdX(), size.getdY() };
    // When the area and the surface differ in size the present stretches. A 640 by 480 surface
    // shown in an area at (100, 50) of 320 by 240 goes to the rectangle 100, 50, 420, 290 at half
    // size.
    const d3d::RECT destination { m_area.getPoint().getX(), m_area.getPoint().getY(),
        m_area.getPoint().getX() + m_area.getSize().getdX(), m_area.getPoint().getY() + m_area.getSize().getdY() };
    getDevice(adapter)->Present(&source, &destination, nullptr, nullptr);
}

void ZENTRendererD3D::clearAll()
{
    ZENTMutex* presentLock = getPresentLock();
    if (presentLock == nullptr) {
        return;
    }
    ZENTMutexLock present(presentLock, -1);
    // Every device there is; an adapter on which no device could be made
    // is left out instead of failing the others.
    for (std::uint32_t adapter = 0; adapter < numberOfDeviceSlots; ++adapter) {
        if (hasDevice(adapter)) {
            clearDevice(getDevice(adapter));
        }
    }
}

void ZENTRendererD3D::drawObjects(ZENTIndexedTriangleRenderObject3DCollection& collection, ZENTTexture3D* texture)
{
    // An exception from one object ends the loop, so the objects after it are not drawn.
    for (ZENTIndexedTriangleRenderObject3D* object : collection) {
        drawObject(object, texture);
    }
}

void ZENTRendererD3D::drawObject(ZENTRenderObject3D* object, ZENTTexture3D* texture)
{
    // Tested first, so a hidden object raises no exception even outside a scene or on the wrong
    // adapter.
    if (object == nullptr || !object->getIsVisible()) {
        return;
    }
    // Direct3D buffers can be used only on the device that made them, so a mesh of the other
    // adapter cannot be drawn into this scene.
    if (object->getAdapterIndex() != adapterOf(getRenderTarget3D())) {
        throw new ZENTRenderer3DExceptionAdapterResourceConflict;
    }
    // A null texture and one of another kind both give null here, and the object is then drawn
    // untextured rather than refused.
    auto* textureD3D = dynamic_cast<ZENTTextureD3D*>(texture);
    d3d::IDirect3DTexture9* stageTexture = textureD3D != nullptr ? textureD3D->getTexture() : nullptr;
    const auto* mesh = dynamic_cast<const ZENTIndexedTriangleRenderObjectD3D*>(object);
    if (mesh == nullptr) {
        throw new ZENTRenderer3DExceptionUnsupportedRenderObject;
    }
    const d3d::DWORD formatCode = mesh->getVertexFormatCode();
    const d3d::UINT stride = mesh->getVertexStride();
    d3d::IDirect3DDevice9* device = getDevice(mesh->getAdapterIndex());

    // Four lists walked in step. The loop's end is tested on the two buffer lists only, so the two
    // count lists must be at least as long as the shorter of them.
    auto vertexBuffer = mesh->getVertexBuffersBegin();
    auto indexBuffer = mesh->getIndexBuffersBegin();
    auto vertexCount = mesh->getVertexCountsBegin();
    auto triangleCount = mesh->getTriangleCountsBegin();
    for (; vertexBuffer != mesh->getVertexBuffersEnd() && indexBuffer != mesh->getIndexBuffersEnd();
         ++vertexBuffer, ++indexBuffer, ++vertexCount, ++triangleCount) {
        StageTextureGuard stage(stageTexture != nullptr ? device : nullptr);
        if (stageTexture != nullptr) {
            device->SetTexture(0, stageTexture);
            for (d3d::DWORD sampler = 0; sampler < 2; ++sampler) {
                device->SetSamplerState(sampler, d3d::D3DSAMP_MAGFILTER, d3d::D3DTEXF_POINT);
                device->SetSamplerState(sampler, d3d::D3DSAMP_MINFILTER, d3d::D3DTEXF_POINT);
            }
            // The texture's colour is multiplied by the lit vertex colour: 0.5 from the texture
            // and 0.6 from lighting give 0.3.
            device->SetTextureStageState(0, d3d::D3DTSS_COLORARG1, d3d::D3DTA_TEXTURE);
            device->SetTextureStageState(0, d3d::D3DTSS_COLORARG2, d3d::D3DTA_DIFFUSE);
            device->SetTextureStageState(0, d3d::D3DTSS_COLOROP, d3d::D3DTOP_MODULATE);
            device->SetTextureStageState(0, d3d::D3DTSS_ALPHAOP, d3d::D3DTOP_DISABLE);
            device->SetTextureStageState(0, d3d::D3DTSS_TEXCOORDINDEX, 0);
        }
        device->SetStreamSource(0, *vertexBuffer, 0, stride);
        device->SetFVF(formatCode);
        device->SetIndices(*indexBuffer);
        // An empty block has nothing to draw.
        if (*vertexCount != 0 && *triangleCount != 0) {
            // One call covers the whole block from index 0, with no offset added to the indices,
            // so each index must be below the block's vertex count.
            device->DrawIndexedPrimitive(d3d::D3DPT_TRIANGLELIST, 0, 0, *vertexCount, 0, *triangleCount);
        }
    }
}

void ZENTRendererD3D::drawObjects(ZENTIndexedTriangleRenderObject3DCollection& collection)
{
    drawObjects(collection, nullptr);
}

void ZENTRendererD3D::drawObject(ZENTRenderObject3D* object)
{
    drawObject(object, nullptr);
}
