#pragma once

// Something the 3-D renderer draws a scene into. The 3-D views adopt
// surfaces their owners made; a target may also make its own surface, sized
// like its gizmo's content. The destructor leaves the surface alone.
//
// Threads: no lock; one thread at a time.

#include "ZENTObject.h"

class ZENTGizmo;
class ZENTRenderSurface3D;

class ZENTRenderTarget3D : public ZENTObject {
public:
    ZENTRenderTarget3D();
    ~ZENTRenderTarget3D() override;

    ZENTRenderTarget3D(const ZENTRenderTarget3D&) = delete;
    ZENTRenderTarget3D& operator=(const ZENTRenderTarget3D&) = delete;

    // Adopts a surface somebody else owns; a surface the target owned is
    // deleted first.
    void setRenderSurface3D(ZENTRenderSurface3D* surface);
    ZENTRenderSurface3D* getRenderSurface3D() const { return m_surface; }
    // (Re)makes an own surface through the class factory: the gizmo's
    // content size, domain 0 when rendering to the primary surface else 1.
    void createRenderSurface3D(ZENTGizmo& gizmo);
    // Deletes an own surface and forgets it; leaves an adopted one.
    void releaseRenderSurface3D();
    void setRendersToPrimary(bool rendersToPrimary) { m_rendersToPrimary = rendersToPrimary; }
    bool getRendersToPrimary() const { return m_rendersToPrimary; }
    bool getOwnsSurface() const { return m_ownsSurface; }
    void lockRenderSurface3D();
    void unlockRenderSurface3D();

private:
    ZENTRenderSurface3D* m_surface = nullptr;
    bool m_rendersToPrimary = false;
    bool m_ownsSurface = false;
};
