/*
 * Hides a gizmo and holds the render lock for a scope; a null gizmo leaves just the lock.
 */
#include "ZENTVQHiddenGizmoScope.h"

#include "ZENTGizmo.h"

ZENTVQHiddenGizmoScope::ZENTVQHiddenGizmoScope(ZENTGizmo* gizmo)
    : m_gizmo(gizmo)
{
    if (m_gizmo != nullptr) {
        m_gizmo->setIsShown(false);
    }
    m_renderLock = std::make_unique<ZENTVQControlRR::Lock>();
}

ZENTVQHiddenGizmoScope::~ZENTVQHiddenGizmoScope()
{
    // Members are destroyed after this body, so without the reset the gizmo would be shown under
    // the lock.
    m_renderLock.reset();
    if (m_gizmo != nullptr) {
        m_gizmo->setIsShown(true);
    }
}
