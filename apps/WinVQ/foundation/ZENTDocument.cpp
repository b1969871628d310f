/*
 * Gives a document its factory-made handler, linked back to it.
 */
#include "ZENTDocument.h"

#include "ZENTClassFactory.h"

ZENTDocument::ZENTDocument()
{
    ZENTDocument::createMessageHandler();
}

ZENTDocument::~ZENTDocument()
{
    delete m_messageHandler;
}

void ZENTDocument::createMessageHandler()
{
    ZENTDocumentMessageHandler* handler = createFromClassFactory<ZENTDocumentMessageHandler>(globalClassFactory);
    // Deleted only once the new handler exists, so a throwing factory leaves the old one usable.
    delete m_messageHandler;
    m_messageHandler = handler;
    m_messageHandler->setDocument(this);
}
