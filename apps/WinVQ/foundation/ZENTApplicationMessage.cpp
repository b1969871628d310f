#include "ZENTApplicationMessage.h"

#include "ZENTClassFactory.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"

void ZENTApplicationMessage::post()
{
    bool sent = false;
    {
        ZENTSmartPointer2<ZENTApplicationMessageSender> sender(
            createFromClassFactory<ZENTApplicationMessageSender>(globalClassFactory));
        sent = sender->send(this);
    }
    if (sent) {
        return;
    }
    // Refused: the message never reaches its receiver, so it is freed here
    // rather than lost, and the loss is written down.
    ZENTString entry;
    entry.format(u"ZENTApplicationMessage::post: an application message of kind %lu was refused.\n", m_kind);
    ZENTLogEntryHook::write(4, entry.getWideString());
    if (m_kind == kindException) {
        delete static_cast<ZENTException*>(m_payload);
    }
    delete this;
}

void ZENTException::postToApplication()
{
    auto* message = new ZENTApplicationMessage;
    message->setKind(ZENTApplicationMessage::kindException);
    message->setPayload(this);
    message->post();
}
