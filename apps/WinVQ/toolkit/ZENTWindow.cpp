/*
 * Tears a window down handler first, then the gizmo's own parts, with a variant that lets no
 * exception out of a destructor.
 */
#include "ZENTWindow.h"

#include "ZENTException.h"
#include "ZENTSysLogSingleton.h"

void ZENTWindow::destroy()
{
    m_messageHandler.reset();
    ZENTGizmo::destroy();
}

void ZENTWindow::createMessageHandler()
{
    makeMessageHandler<ZENTGizmoMessageHandler>();
}

void ZENTWindow::destroyFromDestructor() noexcept
{
    try {
        destroy();
    } catch (ZENTException* exception) {
        if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
            log->log(5, u"ZENTWindow::destroy: %s", exception->getText());
        }
        // Thrown by pointer, so it is freed here, after its text is logged.
        delete exception;
    } catch (...) {
    }
}
