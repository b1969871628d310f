#include "ZENTRenderSurfaceLock.h"

#include "ZENTException.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderWarning.h"

ZENTRenderSurfaceLock::ZENTRenderSurfaceLock(ZENTRenderSurface* surface)
    : m_surface(surface)
{
    if (m_surface != nullptr) {
        m_surface->lock();
        m_isLocked = true;
    }
}

ZENTRenderSurfaceLock::~ZENTRenderSurfaceLock()
{
    if (!m_isLocked) {
        return;
    }
    try {
        m_surface->unlock();
    } catch (ZENTException* e) {
        // A destructor must not throw: the failure goes to the log.
        zentLogWarningAndDelete(e);
    }
}
