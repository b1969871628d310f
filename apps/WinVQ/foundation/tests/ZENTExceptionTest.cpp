/*
 * Pins how exception objects build their text and log it, what happens when the log is unusable,
 * and what the root object and memory manager offer. Exceptions are heap objects thrown as
 * pointers, so a test that makes one deletes it, and the throw helper deletes those it catches. An
 * entry is logged on construction and again on setText, with a line feed that the object's own
 * text lacks. The log hook is state shared by the whole process, so a test that swaps it must not
 * leave its own behind.
 */
#include "ZENTException.h"
#include "LogCapture.h"
#include "ZENTMemoryManager.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTString.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Derived : public ZENTObject { };

TEST(ZENTObject, EveryObjectAnswersWithTheRootName)
{
    ZENTObject plain;
    Derived derived;
    const ZENTObject& asBase = derived;
    EXPECT_STREQ(plain.getClassName(), "ZENTObject");
    EXPECT_STREQ(asBase.getClassName(), "ZENTObject");
}

TEST(ZENTException, SubclassesCarryTheirOwnNameOrTheirFixedText)
{
    LogCapture capture;
    struct Case {
        ZENTException* exception;
        const char16_t* text;
    };
    // Building this array creates all four exceptions in order, so four entries are logged before
    // the loop starts and entry 2 belongs to the third row.
    const Case cases[] = {
        { new ZENTExceptionSequenceInvalidIndex, u"ZENTExceptionSequenceInvalidIndex" },
        { new ZENTExceptionClientHandlerBadHandle, u"ZENTExceptionClientHandlerBadHandle" },
        { new ZENTExceptionStringDefenestrateFailed, u"Defenestrate failed - missed window" },
        { new ZENTExceptionBasicMathsTicksInvalidDataRange, u"ZENTExceptionBasicMathsTicksInvalidDataRange" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(c.exception->getText()), c.text);
        EXPECT_EQ(c.exception->getReportCount(), 0u);
        delete c.exception;
    }
    ASSERT_EQ(capture.entries().size(), 4u);
    EXPECT_EQ(capture.entries()[2], u"Defenestrate failed - missed window\n");
}

TEST(ZENTException, ThrownPointerIsCaughtByTheRootAndCheckedByType)
{
    ZENTSequence<int> sequence(3);
    // Three elements give the valid indices 0 to 2, so 3 is the first one refused.
    EXPECT_ZENT_THROW(sequence[3], ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(sequence[3], ZENTException);

    // The helper reports a wrong type as a failure and still deletes it.
    const auto caught = WinVQTest::runExpectingThrow<ZENTExceptionValueInvalidType>([&] { sequence[7]; });
    EXPECT_FALSE(caught.matches);
    EXPECT_NE(caught.description.find("ZENTExceptionSequenceInvalidIndex"), std::string::npos);
    // Index 0 is valid and nothing is thrown, which must count as no match even for the root type.
    const auto nothing = WinVQTest::runExpectingThrow<ZENTException>([&] { sequence[0]; });
    EXPECT_FALSE(nothing.matches);
}

TEST(ZENTException, EmptyTextsAreNotLoggedButAnErrorCodeAlwaysIs)
{
    LogCapture capture;
    delete new ZENTException("");
    delete new ZENTException(u"");
    EXPECT_TRUE(capture.entries().empty());

    // The code suffix makes the text non-empty, so this object is logged although its own text is
    // empty.
    ZENTException* coded = new ZENTException(u"", 3);
    EXPECT_EQ(std::u16string(coded->getText()), u" : error code 3");
    delete coded;
    ASSERT_EQ(capture.entries().size(), 1u);
    EXPECT_EQ(capture.entries()[0], u" : error code 3\n");
}

TEST(ZENTException, ErrorCodeFormFitsTheLongestCode)
{
    LogCapture capture;
    // The lowest int is written as a difference because 2147483648 does not fit an int. With its
    // sign it has 11 characters, the longest a 32-bit code can need.
    ZENTException* coded = new ZENTException(u"Board", -2147483647 - 1);
    EXPECT_EQ(std::u16string(coded->getText()), u"Board : error code -2147483648");
    delete coded;
}

TEST(ZENTException, Utf8TextIsDecoded)
{
    LogCapture capture;
    ZENTException* e = new ZENTException("Überlauf – 20 µs");
    EXPECT_EQ(std::u16string(e->getText()), u"Überlauf – 20 µs");
    delete e;
}

TEST(ZENTException, PercentSignsReachTheLogUnchanged)
{
    LogCapture capture;
    // The text must never serve as a format string: %s would look for an argument that is not
    // there, and %% would shrink to one sign.
    delete new ZENTException("missing %s in %d%%");
    ASSERT_EQ(capture.entries().size(), 1u);
    EXPECT_EQ(capture.entries()[0], u"missing %s in %d%%\n");
}

TEST(ZENTException, SetTextReplacesAndLogsTheNewText)
{
    LogCapture capture;
    ZENTException* e = new ZENTException("first");
    e->setText(ZENTString(u"second"));
    EXPECT_EQ(std::u16string(e->getText()), u"second");
    ASSERT_EQ(capture.entries().size(), 2u);
    EXPECT_EQ(capture.entries()[1], u"second\n");
    // Construction and setText leave the report count alone; after both, two increments give
    // exactly 2.
    e->incrementReportCount();
    e->incrementReportCount();
    EXPECT_EQ(e->getReportCount(), 2u);
    delete e;
}

// A log whose construction fails with an exception, as the system log does
// when its configuration is missing: the nested exception must not try to
// build the log again.
int g_hookCalls = 0;
void failingLogHook(const char16_t*)
{
    ++g_hookCalls;
    throw new ZENTException("log configuration missing");
}

TEST(ZENTException, AnExceptionRaisedInsideTheLogDoesNotRecurse)
{
    LogCapture capture;
    ZENTLogHook::setExceptionEntryHook(&failingLogHook);
    // The counter is a global, so it is reset here for runs that repeat the test in one process.
    g_hookCalls = 0;
    ZENTException* e = new ZENTException("outer");
    // One call shows that the exception made inside the hook did not enter the hook again. The
    // outer constructor also finishes, so what the hook throws does not escape from it.
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_EQ(std::u16string(e->getText()), u"outer");
    delete e;
}

TEST(ZENTException, EntriesMadeWhileTheLogIsBeingBuiltGoToStandardError)
{
    LogCapture capture;
    {
        // The log counts as under construction only while this object lives; the inner block ends
        // that state before the checks below.
        ZENTLogHook::ConstructionScope scope;
        EXPECT_TRUE(ZENTLogHook::getIsLogUnderConstruction());
        testing::internal::CaptureStderr();
        delete new ZENTException("while building the log");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "while building the log\n");
    }
    EXPECT_FALSE(ZENTLogHook::getIsLogUnderConstruction());
    EXPECT_TRUE(capture.entries().empty());
    delete new ZENTException("after");
    EXPECT_EQ(capture.entries().size(), 1u);
}

TEST(ZENTException, WithoutALogEntriesGoToStandardError)
{
    // No LogCapture is used here, so the test itself saves the hook and puts it back at the end.
    const ZENTLogHook::Hook previous = ZENTLogHook::getExceptionEntryHook();
    ZENTLogHook::setExceptionEntryHook(nullptr);
    testing::internal::CaptureStderr();
    delete new ZENTException("to stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n");
    ZENTLogHook::setExceptionEntryHook(previous);
}

// Hands out no memory and counts the calls, so the test can see that calls through the base
// reference arrive here, a free of null included.
class BoardMemory : public ZENTMemoryManager {
public:
    void* allocate(std::uint32_t) override { return nullptr; }
    void free(void*) override { ++freed; }
    void purge() override { ++purged; }
    int freed = 0;
    int purged = 0;
};

TEST(ZENTMemoryManager, IsAnObjectWithThreeOperations)
{
    BoardMemory board;
    ZENTMemoryManager& manager = board;
    EXPECT_EQ(manager.allocate(16), nullptr);
    manager.free(nullptr);
    manager.purge();
    EXPECT_EQ(board.freed, 1);
    EXPECT_EQ(board.purged, 1);
    EXPECT_STREQ(manager.getClassName(), "ZENTObject");
}

} // namespace
