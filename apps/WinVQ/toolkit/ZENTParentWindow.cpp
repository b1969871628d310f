/*
 * Sets the frame's drawing and title-bar options, forwards function keys to an optional recipient
 * and names the portable handler type, leaving the class factory to choose the platform window
 * behind it.
 */
#include "ZENTParentWindow.h"

#include "ZENTApplication.h"
#include "ZENTParentWindowMessageHandler.h"

ZENTParentWindow::ZENTParentWindow()
{
    setRendersToPrimary(true);
    setClipsQuietly(true);
    setResizesChildren(false);
    setHasTitleBar(true);
}

ZENTParentWindow::~ZENTParentWindow()
{
    destroyFromDestructor();
}

void ZENTParentWindow::handlerNotification() { }

void ZENTParentWindow::functionKey(
    std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers)
{
    if (m_functionKeyRecipient != nullptr) {
        m_functionKeyRecipient->onFunctionKey(key, repeatCount, flags, modifiers);
    }
}

void ZENTParentWindow::createMessageHandler()
{
    makeMessageHandler<ZENTParentWindowMessageHandler>();
}
