// ZENTRenderSurfaceD3D: the Direct3D surfaces of the 3-D back end.
#include "ZENTRenderSurfaceD3D.h"

#include "ZENTClassFactory.h"
#include "ZENTRenderWarning.h"
#include "ZENTRendererD3D.h"
#include "ZENTSystemInfoMFC.h"

#include "D3DX9.h"

#include <memory>

namespace d3d = outside::d3d9;

namespace {

// Both callers pass the adapter index as the display number, so adapter 1 is measured by display
// 1.
ZENTSize2 displaySize(std::uint32_t display)
{
    ZENTSystemInfoMFC systemInfo;
    return systemInfo.getMonitorSize(display);
}

// The exception only carries the text, joined as "text: file name", into the log. It is never
// thrown, so the caller carries on after a failure.
void logWarning(const char16_t* text, const ZENTString& fileName)
{
    const ZENTString entry = ZENTString(text) + ZENTString(u": ") + fileName;
    zentLogWarningAndDelete(new ZENTException(entry.getWideString()));
}

// Releases a Direct3D surface when the scope ends.
struct SurfaceReference {
    d3d::IDirect3DSurface9* surface = nullptr;
    ~SurfaceReference()
    {
        if (surface != nullptr) {
            surface->Release();
        }
    }
};

} // namespace

ZENTRenderSurfaceD3D::ZENTRenderSurfaceD3D()
{
    std::unique_ptr<ZENTRenderer3D> renderer(createFromClassFactory<ZENTRenderer3D>(globalClassFactory));
}

ZENTRenderSurfaceD3D::~ZENTRenderSurfaceD3D()
{
    destroy();
}

void ZENTRenderSurfaceD3D::create()
{
    const std::uint32_t domain = getSurfaceDomain();
    if (domain > 3) {
        throw new ZENTExceptionRenderSurface3DUnsupportedSurfaceDomain;
    }
    const std::uint32_t adapter = getAdapterIndex();
    d3d::IDirect3DDevice9* device = ZENTRendererD3D::getDevice(adapter);
    // Held in a local until the device has delivered: a throw above the assignment at the end
    // leaves m_surface as it was, though domains 0 and 2 have by then taken the display's size.
    d3d::IDirect3DSurface9* made = nullptr;
    d3d::HRESULT result = d3d::E_FAIL;
    if (domain == 0 || domain == 2) {
        setSize(displaySize(adapter));
        // The 0 and 1 after the multisample type are the multisample quality and the lockable
        // flag.
        result = device->CreateRenderTarget(static_cast<d3d::UINT>(getSize().getdX()),
            static_cast<d3d::UINT>(getSize().getdY()), d3d::D3DFMT_X8R8G8B8, d3d::D3DMULTISAMPLE_NONE, 0, 1, &made,
            nullptr);
    } else {
        result = device->CreateOffscreenPlainSurface(static_cast<d3d::UINT>(getSize().getdX()),
            static_cast<d3d::UINT>(getSize().getdY()), d3d::D3DFMT_X8R8G8B8, d3d::D3DPOOL_SYSTEMMEM, &made, nullptr);
    }
    if (d3d::FAILED(result) || made == nullptr) {
        throw new ZENTExceptionRenderSurface3DCreateFail;
    }
    // A surface created again gives its old one back first.
    destroy();
    m_surface = made;
}

void ZENTRenderSurfaceD3D::destroy()
{
    // The test and the reset to null let destroy run repeatedly: create calls it before there is
    // any surface, and the destructor may follow an explicit destroy.
    if (m_surface != nullptr) {
        m_surface->Release();
        m_surface = nullptr;
    }
}

void ZENTRenderSurfaceD3D::lock()
{
    // Enters the critical section only; the Direct3D surface's pixels are not locked, so this also
    // works before create. Each lock needs its own unlock.
    m_lock.enter();
}

void ZENTRenderSurfaceD3D::unlock()
{
    m_lock.leave();
}

void ZENTRenderSurfaceD3D::clear(std::uint32_t colour)
{
    d3d::IDirect3DDevice9* device = ZENTRendererD3D::getDevice(getAdapterIndex());
    // Before create or after destroy there is nothing to fill, but the device has been asked for
    // by then.
    if (m_surface != nullptr) {
        device->ColorFill(m_surface, nullptr, colour);
    }
}

void ZENTRenderSurfaceD3D::saveFrontBufferToFile(const ZENTString& fileName, const ZENTRect2& area)
{
    const std::uint32_t adapter = getAdapterIndex();
    d3d::IDirect3DDevice9* device = ZENTRendererD3D::getDevice(adapter);
    // The screen copy has the size of this surface's own display: display
    // 0's would fail or cut the picture of a larger second display.
    const ZENTSize2 screen = displaySize(adapter);
    // Declared ahead of the calls that can fail, so the early returns below release the copy too.
    SurfaceReference copy;
    if (d3d::FAILED(device->CreateOffscreenPlainSurface(static_cast<d3d::UINT>(screen.getdX()),
            static_cast<d3d::UINT>(screen.getdY()), d3d::D3DFMT_A8R8G8B8, d3d::D3DPOOL_SYSTEMMEM, &copy.surface,
            nullptr))
        || copy.surface == nullptr) {
        logWarning(u"ZENTRenderSurfaceD3D::saveFrontBufferToFile: no surface for the screen copy", fileName);
        return;
    }
    // This call takes no rectangle, so the whole screen is copied and the area is cut out only on
    // saving.
    if (d3d::FAILED(device->GetFrontBufferData(0, copy.surface))) {
        logWarning(u"ZENTRenderSurfaceD3D::saveFrontBufferToFile: the screen could not be copied", fileName);
        return;
    }
    // Right and bottom are exclusive: an area at (10, 20) of size 100 x 50 becomes 10, 20, 110,
    // 70. It is not clipped to the screen here.
    const d3d::RECT source { area.getPoint().getX(), area.getPoint().getY(),
        area.getPoint().getX() + area.getSize().getdX(), area.getPoint().getY() + area.getSize().getdY() };
    if (d3d::FAILED(
            d3d::D3DXSaveSurfaceToFileW(fileName.getWideString(), d3d::D3DXIFF_BMP, copy.surface, nullptr, &source))) {
        logWarning(u"ZENTRenderSurfaceD3D::saveFrontBufferToFile: the file could not be written", fileName);
    }
}
