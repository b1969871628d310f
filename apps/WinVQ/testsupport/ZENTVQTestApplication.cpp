/*
 * Collects the application messages it is handed and owns them until shutdown or destruction,
 * whichever comes first.
 */
#include "ZENTVQTestApplication.h"

#include "ZENTApplicationMessage.h"
#include "ZENTApplicationMessageHandler.h"
#include "ZENTClassFactory.h"
#include "ZENTSysLogSingleton.h"

ZENTVQTestApplication::ZENTVQTestApplication(ZENTGlobalClassFactory* registry)
    : ZENTApplication(registry != nullptr ? registry : globalClassFactory)
{
}

ZENTVQTestApplication::~ZENTVQTestApplication()
{
    deleteReceived();
}

void ZENTVQTestApplication::handleApplicationMessage(ZENTApplicationMessage* message)
{
    m_received.push_back(message);
}

bool ZENTVQTestApplication::processMessages()
{
    return getMessageHandler()->pumpMessages();
}

// The abort flag is looked at and the messages are freed before the base shuts down.
void ZENTVQTestApplication::shutdown()
{
    if (getIsAborting()) {
        ++m_abortHandlingCount;
    }
    deleteReceived();
    if (m_releasesSingletons) {
        delete ZENTSysLogSingleton::releaseInstance();
    }
    ZENTApplication::shutdown();
}

void ZENTVQTestApplication::deleteReceived()
{
    for (ZENTApplicationMessage* message : m_received) {
        delete message;
    }
    // Emptying the list keeps the destructor from deleting the messages again after a shutdown.
    m_received.clear();
}
