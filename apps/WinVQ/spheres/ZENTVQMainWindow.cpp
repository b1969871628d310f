#include "ZENTVQMainWindow.h"

#include "ZENTControlRR.h"
#include "ZENTMouseEvent.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQControlRR.h"

#include "Display.h"
#include "MfcTypes.h"

#include <chrono>
#include <cstdlib>

namespace {

// Long enough for a loaded machine's render thread to catch up; a locked
// or ended render thread is not waited for at all.
constexpr std::chrono::milliseconds snapshotRenderWait(10000);

} // namespace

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

std::string ZENTVQMainWindow::getNumberedSnapshotPath(const std::string& path, std::uint32_t number)
{
    const std::string::size_type slash = path.find_last_of('/');
    std::string::size_type dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        dot = path.size();
    }
    return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

void ZENTVQMainWindow::applyIsShown(bool shown)
{
    if (!shown && getIsShown() && getMessageHandler() != nullptr) {
        const char* path = std::getenv("WINVQ_SNAPSHOT");
        if (path != nullptr && *path != '\0' && outside::display::getBackEndName() == "headless") {
            // Windows shown since the thread last went idle (a new instance's
            // views, when Close was already waiting) have not had their paint
            // yet: the image shows them as the screen shows them after it.
            if (auto* frame = dynamic_cast<ZENTParentWindowMessageHandlerMFC*>(getMessageHandler())) {
                frame->UpdateWindow();
            }
            // Nor have the views drawn what was asked of them just before
            // (a loaded machine's render thread may be a pass or more behind).
            ZENTControlRR::waitForRenderPass(snapshotRenderWait);
            outside::display::saveSnapshot(0, getNumberedSnapshotPath(path, ++m_hiddenSnapshots));
        }
    }
    ZENTParentWindow::applyIsShown(shown);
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
