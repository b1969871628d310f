/*
 * Ties a child gizmo to its platform window. createMessageHandler makes the handler and gives it
 * its frame, and setCursor keeps the cursor kind here as well as in the handler, so getCursor
 * answers without one.
 */
#include "ZENTChildWindow.h"

#include "ZENTChildWindowMessageHandler.h"
#include "ZENTParentWindowMessageHandler.h"

ZENTChildWindow::ZENTChildWindow()
{
    setHasTitleBar(true);
}

ZENTChildWindow::~ZENTChildWindow()
{
    destroyFromDestructor();
}

void ZENTChildWindow::create()
{
    setTitleBarFocusSkin(ZENTString(u"skins\\display_title_bar_focus.bmp"));
    setTitleBarBlurSkin(ZENTString(u"skins\\display_title_bar_blur.bmp"));
    ZENTWindow::create();
}

void ZENTChildWindow::createMessageHandler()
{
    ZENTGizmo* parent = getParent();
    ZENTGizmoMessageHandler* parentHandler = parent != nullptr ? parent->getMessageHandler() : nullptr;
    // A missing parent, a parent without a handler and a handler of another type all end as a null
    // frame.
    auto* frame = dynamic_cast<ZENTParentWindowMessageHandler*>(parentHandler);
    makeMessageHandler<ZENTChildWindowMessageHandler>(
        [frame](ZENTChildWindowMessageHandler& handler) { handler.setFrame(frame); });
}

void ZENTChildWindow::setCursor(std::uint32_t kind)
{
    m_cursorKind = kind;
    // The cast also yields null while no handler exists; then the kind is only stored.
    if (auto* handler = dynamic_cast<ZENTChildWindowMessageHandler*>(getMessageHandler())) {
        handler->setCursorKind(kind);
    }
}

std::uint32_t ZENTChildWindow::getCursor()
{
    return m_cursorKind;
}
