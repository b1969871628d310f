/*
 * Posts application messages to the user-interface thread.
 */
#include "ZENTApplicationMessageSenderMFC.h"

#include "ZENTApplicationMessageHandlerMFC.h"

#include "WinThreadMessages.h"

bool ZENTApplicationMessageSenderMFC::send(ZENTApplicationMessage* message)
{
    const std::uint32_t thread = ZENTApplicationMessageHandlerMFC::getUserInterfaceThreadId();
    // Nothing is posted in this case, so the message stays with the caller.
    if (thread == 0) {
        return false;
    }
    return outside::win::postThreadMessage(
        thread, ZENTApplicationMessage::threadMessageNumber, 0, reinterpret_cast<std::intptr_t>(message));
}
