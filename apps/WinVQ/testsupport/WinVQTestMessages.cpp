/*
 * Empties the calling thread's queue, counting what it takes off and freeing application messages
 * together with what they carry.
 */
#include "WinVQTestMessages.h"

#include "ZENTApplicationMessage.h"
#include "ZENTException.h"
#include "ZENTSysLogSingleton.h"

#include "WinThreadMessages.h"

namespace WinVQTest {

namespace {

// Frees an application message and what its kind gives to its receiver.
void freeApplicationMessage(ZENTApplicationMessage* message)
{
    if (message == nullptr) {
        return;
    }
    // The kind tells which pointer is owned and its type, so each cast must match its kind.
    switch (message->getKind()) {
    case ZENTApplicationMessage::kindException:
        delete static_cast<ZENTException*>(message->getPayload());
        break;
    case ZENTApplicationMessage::kindLogEntry:
        delete static_cast<ZENTSysLogEntry*>(message->getExtra());
        break;
    default:
        break;
    }
    delete message;
}

} // namespace

std::size_t discardQueuedMessages()
{
    outside::win::ensureMessageQueue();
    std::size_t count = 0;
    outside::win::ThreadMessage m;
    while (outside::win::peekMessage(m, true)) {
        ++count;
        // Only a message without a window and with this number holds such a pointer in lParam;
        // both are checked before the cast.
        if (m.window == nullptr && m.message == ZENTApplicationMessage::threadMessageNumber) {
            freeApplicationMessage(reinterpret_cast<ZENTApplicationMessage*>(m.lParam));
        }
    }
    return count;
}

} // namespace WinVQTest
