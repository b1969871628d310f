/*
 * Keeps one surface pointer together with a flag that says whether the target must delete it.
 * Making a surface sets the flag and adopting one clears it, and both first delete a surface the
 * target owned. The pointer, the flag and the options are read and written under the target's
 * mutex. The nested Drawing class brackets one pass of a renderer on such a target.
 */
#include "ZENTRenderTarget.h"

#include "ZENTClassFactory.h"
#include "ZENTGizmo.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderWarning.h"
#include "ZENTRenderer.h"

#include <memory>

namespace {

constexpr std::int32_t noTimeout = -1;

} // namespace

ZENTRenderTarget::ZENTRenderTarget()
    : m_mutex(createFromClassFactory<ZENTMutex>(globalClassFactory))
{
}

ZENTRenderTarget::~ZENTRenderTarget()
{
    try {
        // The guard lives only inside the try block, so the mutex is no longer held when it is
        // deleted below.
        ZENTMutexLock lock(m_mutex, noTimeout);
        releaseLocked();
    } catch (ZENTException* e) {
        zentLogWarningAndDelete(e);
    }
    delete m_mutex;
}

void ZENTRenderTarget::createRenderSurface(ZENTGizmo& gizmo)
{
    ZENTMutexLock lock(m_mutex, noTimeout);
    if (m_ownsSurface) {
        delete m_surface;
    }
    // Cleared before anything below can throw, so a failure leaves null here and not a pointer to
    // the deleted surface.
    m_surface = nullptr;
    m_ownsSurface = true;
    std::unique_ptr<ZENTRenderSurface> surface(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
    surface->setSize(gizmo.getSize());
    // Own surfaces never lie on the second adapter.
    surface->setSurfaceDomain(
        m_rendersToPrimary ? ZENTRenderSurface::domainPrimary : ZENTRenderSurface::domainOffscreen);
    surface->setClipsQuietly(m_clipsQuietly);
    surface->setMemoryPlacement(
        gizmo.getIsTransparent() ? ZENTRenderSurface::placementSystem : ZENTRenderSurface::placementEither);
    surface->create();
    m_surface = surface.release();
}

void ZENTRenderTarget::setRenderSurface(ZENTRenderSurface* surface)
{
    ZENTMutexLock lock(m_mutex, noTimeout);
    // Adopting the very surface the target owns must not delete it; the target then merely gives
    // up ownership.
    if (m_ownsSurface && m_surface != surface) {
        delete m_surface;
    }
    m_surface = surface;
    m_ownsSurface = false;
}

void ZENTRenderTarget::releaseRenderSurface()
{
    ZENTMutexLock lock(m_mutex, noTimeout);
    releaseLocked();
}

// The caller must already hold m_mutex. The ownership flag stays set with a null pointer, so a
// second release deletes null, which does nothing.
void ZENTRenderTarget::releaseLocked()
{
    if (m_ownsSurface) {
        delete m_surface;
        m_surface = nullptr;
    }
}

ZENTRenderSurface* ZENTRenderTarget::getRenderSurface()
{
    ZENTMutexLock lock(m_mutex, noTimeout);
    return m_surface;
}

void ZENTRenderTarget::lockRenderSurface()
{
    ZENTMutexLock lock(m_mutex, noTimeout);
    if (m_surface == nullptr) {
        throw new ZENTExceptionRenderTargetMissingSurface;
    }
    m_surface->lock();
}

void ZENTRenderTarget::unlockRenderSurface()
{
    ZENTMutexLock lock(m_mutex, noTimeout);
    if (m_surface != nullptr) {
        m_surface->unlock();
    }
}

void ZENTRenderTarget::setRendersToPrimary(bool rendersToPrimary)
{
    ZENTMutexLock lock(m_mutex, noTimeout);
    m_rendersToPrimary = rendersToPrimary;
}

bool ZENTRenderTarget::getRendersToPrimary()
{
    ZENTMutexLock lock(m_mutex, noTimeout);
    return m_rendersToPrimary;
}

void ZENTRenderTarget::setClipsQuietly(bool clipsQuietly)
{
    ZENTMutexLock lock(m_mutex, noTimeout);
    m_clipsQuietly = clipsQuietly;
}

bool ZENTRenderTarget::getClipsQuietly()
{
    ZENTMutexLock lock(m_mutex, noTimeout);
    return m_clipsQuietly;
}

bool ZENTRenderTarget::getOwnsSurface()
{
    ZENTMutexLock lock(m_mutex, noTimeout);
    return m_ownsSurface;
}

ZENTRenderTarget::Drawing::Drawing(ZENTRenderTarget* target, ZENTRenderer*& renderer)
    : m_renderer(createFromClassFactory<ZENTRenderer>(globalClassFactory))
{
    // A destructor does not run for an object whose constructor threw, so the renderer is deleted
    // here before the exception goes on.
    try {
        m_renderer->begin(target);
    } catch (...) {
        delete m_renderer;
        throw;
    }
    renderer = m_renderer;
}

ZENTRenderTarget::Drawing::~Drawing()
{
    try {
        // The pass has to end while the renderer still exists, and a failure caught here still
        // lets the delete below run.
        m_renderer->end();
    } catch (ZENTException* e) {
        zentLogWarningAndDelete(e);
    }
    delete m_renderer;
}
