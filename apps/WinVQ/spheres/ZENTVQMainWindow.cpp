#include "ZENTVQMainWindow.h"

#include "ZENTMouseEvent.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQControlRR.h"

#include "Display.h"
#include "MfcTypes.h"

ZENTVQMainWindow::ZENTVQMainWindow()
{
    const ZENTSize2 screen = getScreenSize();
    setLocation(ZENTPoint2(0, 0));
    setWindowSize(screen);
    setSize(screen);
}

ZENTVQMainWindow::~ZENTVQMainWindow()
{
    destroyFromDestructor();
}

void ZENTVQMainWindow::create()
{
    ZENTParentWindow::create();
    setBackgroundSkins(false);
    createMessageHandler();
}

void ZENTVQMainWindow::createMessageHandler()
{
    makeMessageHandler<ZENTVQMainWindowMessageHandlerMFC>();
}

void ZENTVQMainWindow::destroy()
{
    if (!m_snapshotWritten && getMessageHandler() != nullptr) {
        m_snapshotWritten = true;
        outside::display::writeProgramSnapshot();
    }
    ZENTParentWindow::destroy();
}

void ZENTVQMainWindow::setBackgroundSkins(bool working)
{
    setBackgroundSkin(ZENTString(working ? workingSkin : firstScreenSkin));
    setTitleBarFocusSkin(ZENTString("skins\\display_title_bar_focus.bmp"));
    setTitleBarBlurSkin(ZENTString("skins\\display_title_bar_blur.bmp"));
    setIsBuffered(true);
    repaint(ZENTPaintEvent(true, true, false));
}

void ZENTVQMainWindow::handlerNotification()
{
    if (m_appSphere != nullptr) {
        m_appSphere->close();
    }
}

bool ZENTVQMainWindow::requestClose()
{
    if (m_appSphere == nullptr) {
        return false;
    }
    m_appSphere->close();
    return true;
}

void ZENTVQMainWindow::mouseButton(const ZENTMouseEvent& e)
{
    ZENTParentWindow::mouseButton(e);
    if (e.getAction() == ZENTMouseEvent::actionButtonDown && e.getButtons() == ZENTMouseEvent::buttonLeft) {
        repaint(ZENTPaintEvent(true, true, false));
    }
}

void ZENTVQMainWindow::paint(const ZENTPaintEvent& e)
{
    ZENTVQControlRR::Lock renderLock;
    ++m_paints;
    ZENTParentWindow::paint(e);
}

void ZENTVQMainWindow::setHasFocus(bool focus)
{
    ZENTParentWindow::setHasFocus(focus);
    if (focus) {
        repaint(ZENTPaintEvent(true, true, false));
    }
    m_focusSignal.fire(focus);
}

outside::mfc::LRESULT ZENTVQMainWindowMessageHandlerMFC::WindowProc(
    outside::mfc::UINT message, outside::mfc::WPARAM wParam, outside::mfc::LPARAM lParam)
{
    if (message == outside::mfc::WM_CLOSE) {
        auto* window = dynamic_cast<ZENTVQMainWindow*>(getGizmo());
        if (window != nullptr && window->requestClose()) {
            return 0;
        }
    }
    return ZENTParentWindowMessageHandlerMFC::WindowProc(message, wParam, lParam);
}
