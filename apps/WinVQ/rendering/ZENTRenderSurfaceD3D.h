#pragma once

// The Direct3D back end of the 3-D render surface, which the class factory
// makes for "ZENTRenderSurface3D". It tells the renderer which adapter a
// scene belongs to (domains 0 and 1 adapter 0, others adapter 1) and how
// large the presented frame is, serialises scenes on one surface through
// its own lock, fills itself with a colour and saves an area of its
// adapter's screen to a bitmap file.
//
// Domains: 0 and 2 a lockable render target of the display's resolution,
// 1 and 3 a system-memory surface of the size set beforehand; any other
// domain throws ZENTExceptionRenderSurface3DUnsupportedSurfaceDomain.
//
// Threads: the renderer holds the surface lock for a whole scene, inside
// its process-wide scene lock; clear and saveFrontBufferToFile take no lock.

#include "ZENTCriticalSectionMFC.h"
#include "ZENTException.h"
#include "ZENTRenderSurface3D.h"

#include "D3D9.h"

ZENT_DECLARE_EXCEPTION(ZENTExceptionRenderSurface3DCreateFail, ZENTException, "ZENTExceptionRenderSurface3DCreateFail")
ZENT_DECLARE_EXCEPTION(ZENTExceptionRenderSurface3DUnsupportedSurfaceDomain, ZENTException,
    "ZENTExceptionRenderSurface3DUnsupportedSurfaceDomain")

class ZENTRenderSurfaceD3D : public ZENTRenderSurface3D {
public:
    // Makes and deletes a renderer through the class factory, so that the
    // process-wide devices exist before the surface needs one.
    ZENTRenderSurfaceD3D();
    ~ZENTRenderSurfaceD3D() override;

    // Makes the Direct3D surface for the domain. Throws
    // ZENTExceptionRenderSurface3DCreateFail when the device refuses,
    // ZENTExceptionRenderSurface3DUnsupportedSurfaceDomain for a domain
    // above 3 and ZENTRenderer3DExceptionMissingDevice for an adapter
    // without a device; the surface then has no Direct3D surface.
    void create() override;
    // Releases the Direct3D surface and forgets it.
    void destroy() override;
    void lock() override;
    void unlock() override;
    // Fills the whole Direct3D surface with the colour (0xAARRGGBB).
    void clear(std::uint32_t colour) override;
    // Writes the area of the adapter's screen to a BMP file. The copy of
    // the screen has the size of the surface's own display; a failed copy
    // or save is logged as a warning.
    void saveFrontBufferToFile(const ZENTString& fileName, const ZENTRect2& area) override;

    outside::d3d9::IDirect3DSurface9* getSurface() const { return m_surface; }

private:
    outside::d3d9::IDirect3DSurface9* m_surface = nullptr;
    ZENTCriticalSectionMFC m_lock;
};
