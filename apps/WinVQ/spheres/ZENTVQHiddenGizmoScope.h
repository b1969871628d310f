#pragma once

// Keeps a gizmo (the main window) hidden and the render lock held for its
// own lifetime, so that nothing is drawn behind a message box: the
// constructor hides the gizmo and takes the lock, the destructor releases
// the lock and shows the gizmo again. The gizmo is not owned; the lock is.
// Made on the stack of the user-interface thread.

#include "ZENTVQControlRR.h"

#include <memory>

class ZENTGizmo;

class ZENTVQHiddenGizmoScope {
public:
    explicit ZENTVQHiddenGizmoScope(ZENTGizmo* gizmo);
    ~ZENTVQHiddenGizmoScope();
    ZENTVQHiddenGizmoScope(const ZENTVQHiddenGizmoScope&) = delete;
    ZENTVQHiddenGizmoScope& operator=(const ZENTVQHiddenGizmoScope&) = delete;

private:
    ZENTGizmo* m_gizmo; // not owned
    std::unique_ptr<ZENTVQControlRR::Lock> m_renderLock;
};
