#include "ZENTApplication.h"

#include "ZENTApplicationMessageHandler.h"
#include "ZENTClassFactory.h"

ZENTApplication::ZENTApplication(ZENTGlobalClassFactory* registry)
{
    setGlobalClassFactory(registry);
    // The base's own operation: no derived part exists yet.
    ZENTApplication::createMessageHandler();
}

ZENTApplication::~ZENTApplication()
{
    // An application ended without shutdown still frees its handler.
    delete m_messageHandler;
}

void ZENTApplication::createMessageHandler()
{
    ZENTApplicationMessageHandler* handler = createFromClassFactory<ZENTApplicationMessageHandler>(globalClassFactory);
    delete m_messageHandler;
    m_messageHandler = handler;
    m_messageHandler->setApplication(this);
}

void ZENTApplication::shutdown()
{
    delete m_messageHandler;
    m_messageHandler = nullptr;
}

void ZENTApplication::quit()
{
    if (m_messageHandler != nullptr) {
        m_messageHandler->quit();
    }
}
