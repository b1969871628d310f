#pragma once

// A message receiver for documents, and the portable base of its platform
// document handler (made through the class factory as
// "ZENTDocumentMessageHandler"), whose notifications do nothing. The program
// makes no document today; the class keeps the receiver family complete.
//
// The document owns its handler; the handler points back at the document.
// User-interface thread only.

#include "ZENTApplication.h"
#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTString.h"

class ZENTDocument;

class ZENTDocumentMessageHandler : public ZENTObject {
public:
    void setDocument(ZENTDocument* document) { m_document = document; }
    ZENTDocument* getDocument() const { return m_document; }

    // The platform's notifications: a new document, a document opened from
    // path, saved to path, closed. Nothing happens here.
    virtual void onNewDocument() { }
    virtual void onOpenDocument(const ZENTString& path) { (void)path; }
    virtual void onSaveDocument(const ZENTString& path) { (void)path; }
    virtual void onCloseDocument() { }

private:
    ZENTDocument* m_document = nullptr; // not owned
};
ZENT_CLASS_KEY(ZENTDocumentMessageHandler)

class ZENTDocument : public ZENTMessageReceiver {
public:
    // Makes the handler (a registry without its row throws
    // ZENTExceptionClassFactoryInvalidClass).
    ZENTDocument();
    ~ZENTDocument() override;
    ZENTDocument(const ZENTDocument&) = delete;
    ZENTDocument& operator=(const ZENTDocument&) = delete;

    void createMessageHandler() override;
    ZENTDocumentMessageHandler* getMessageHandler() const { return m_messageHandler; }

private:
    ZENTDocumentMessageHandler* m_messageHandler = nullptr; // owned
};
