/*
 * Forwards an application message to the attached application, and refuses with an exception
 * before touching the message when none is attached.
 */
#include "ZENTApplicationMessageHandler.h"

#include "ZENTApplication.h"
#include "ZENTApplicationMessage.h"

void ZENTApplicationMessageHandler::handleApplicationMessage(ZENTApplicationMessage* message)
{
    if (m_application == nullptr) {
        throw new ZENTExceptionInvalidThreadMessage;
    }
    m_application->handleApplicationMessage(message);
}
