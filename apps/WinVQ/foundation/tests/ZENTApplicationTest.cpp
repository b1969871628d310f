/*
 * Checks that a message hands back what was set on it, and that a document builds its message
 * handler through the installed class registry and fails without a row for it.
 */
#include "ZENTApplicationMessage.h"
#include "ZENTDocument.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

namespace {

TEST(ZENTApplicationMessage, KeepsWhatItsSenderSets)
{
    ZENTApplicationMessage message;
    int payload = 0;
    int extra = 0;
    message.setKind(3);
    message.setPayload(&payload);
    message.setExtra(&extra);
    EXPECT_EQ(message.getKind(), 3u);
    EXPECT_EQ(message.getPayload(), &payload);
    EXPECT_EQ(message.getExtra(), &extra);
}

TEST(ZENTApplicationMessage, TheUnknownKindExceptionCarriesItsName)
{
    ZENTExceptionInvalidThreadMessage e;
    EXPECT_EQ(std::u16string(e.getText()), u"ZENTExceptionInvalidThreadMessage");
}

TEST(ZENTDocument, MakesItsHandlerAndIsItsDocument)
{
    ZENTTestRegistry registry;
    registry.add<ZENTDocumentMessageHandler, ZENTDocumentMessageHandler>();
    // Declared after the registry and before the document, so the registry remains installed until
    // the document has been destroyed.
    WinVQTest::ScopedRegistry installed(&registry);
    ZENTDocument document;
    ASSERT_NE(document.getMessageHandler(), nullptr);
    EXPECT_EQ(document.getMessageHandler()->getDocument(), &document);
    document.getMessageHandler()->onNewDocument();
    document.getMessageHandler()->onOpenDocument(ZENTString("C:\\scan.vq2"));
}

TEST(ZENTDocument, NeedsAHandlerRow)
{
    // No registry row exists in this test, so the constructor itself throws; the macro's first
    // argument is a whole declaration.
    EXPECT_ZENT_THROW(ZENTDocument document, ZENTExceptionClassFactoryInvalidClass);
}

} // namespace
