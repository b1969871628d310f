/*
 * Sets up a transparent, untitled gizmo and ties its platform handler's life to
 * createMessageHandler and destroy.
 */
#include "ZENTDialog.h"

#include "ZENTDialogMessageHandler.h"

ZENTDialog::ZENTDialog()
{
    setIsTransparent(true);
    setHasTitleBar(false);
}

void ZENTDialog::destroy()
{
    m_messageHandler.reset();
    ZENTGizmo::destroy();
}

void ZENTDialog::createMessageHandler()
{
    m_messageHandler.make<ZENTDialogMessageHandler>(this);
}
