/*
 * Manages a 3-D surface that is either made here or adopted, with m_ownsSurface deciding whether
 * replacing or releasing it also deletes it. Lock and unlock pass straight to the surface and do
 * nothing when there is none.
 */
#include "ZENTRenderTarget3D.h"

#include "ZENTClassFactory.h"
#include "ZENTGizmo.h"
#include "ZENTRenderSurface3D.h"

#include <memory>

ZENTRenderTarget3D::ZENTRenderTarget3D() = default;

ZENTRenderTarget3D::~ZENTRenderTarget3D() = default;

void ZENTRenderTarget3D::setRenderSurface3D(ZENTRenderSurface3D* surface)
{
    // The comparison keeps a surface alive when the target is handed the one it already owns.
    if (m_ownsSurface && m_surface != surface) {
        delete m_surface;
    }
    m_surface = surface;
    m_ownsSurface = false;
}

void ZENTRenderTarget3D::createRenderSurface3D(ZENTGizmo& gizmo)
{
    if (m_ownsSurface) {
        delete m_surface;
    }
    // If a step below throws, the target is left without a surface, and the unique_ptr deletes the
    // unfinished one.
    m_surface = nullptr;
    m_ownsSurface = true;
    std::unique_ptr<ZENTRenderSurface3D> surface(createFromClassFactory<ZENTRenderSurface3D>(globalClassFactory));
    surface->setSize(gizmo.getSize());
    surface->setSurfaceDomain(m_rendersToPrimary ? 0 : 1);
    surface->create();
    m_surface = surface.release();
}

void ZENTRenderTarget3D::releaseRenderSurface3D()
{
    if (m_ownsSurface) {
        delete m_surface;
        m_surface = nullptr;
    }
}

void ZENTRenderTarget3D::lockRenderSurface3D()
{
    if (m_surface != nullptr) {
        m_surface->lock();
    }
}

void ZENTRenderTarget3D::unlockRenderSurface3D()
{
    if (m_surface != nullptr) {
        m_surface->unlock();
    }
}
