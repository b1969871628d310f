// The board enumerator over two simulated cards: counting, making and
// setting up each board once, the self-check callback of later boards,
// releasing, a set-up that fails, and no card at all.
#include "BoardTestSupport.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the production enumerator against two simulated cards and checks it through the recorded
// driver calls. Each test counts the cards with enumerate() and then asks for boards by index; a
// board is made and set up on its first request and kept for later ones. The number of
// TN_InitialiseNonSequenced calls in the log therefore shows how many set-ups ran. The fixture has
// the same name as the class under test and hides it in this namespace, so the tests must write
// the production class with a leading "::".
class ZENTTarnelBoardEnumerator : public BoardTest::Fixture { };

// Global because the callback is a plain function without a context argument; a test that reads it
// has to clear it first.
std::vector<std::string> g_selfCheckTexts;
void recordSelfCheck(const ZENTString& text, int /*status*/)
{
    g_selfCheckTexts.push_back(BoardTest::text(text));
}

TEST_F(ZENTTarnelBoardEnumerator, TheRegistryMakesTheEnumeratorAndItsBoards)
{
    std::unique_ptr<ZENTGenericAcquisitionBoardEnumerator> enumerator(
        createFromClassFactory<ZENTGenericAcquisitionBoardEnumerator>(globalClassFactory));
    ASSERT_NE(nullptr, dynamic_cast<::ZENTTarnelBoardEnumerator*>(enumerator.get()));
    EXPECT_EQ(0u, enumerator->getNumberOfBoards()) << "nothing counted yet";
    // With a count of 0 even index 0 is out of range, so enumerate() has to come before the first
    // getBoard().
    EXPECT_ZENT_THROW(enumerator->getBoard(0), ZENTExceptionTarnelBoardEnumeratorInvalidIndex);
    enumerator->enumerate();
    EXPECT_EQ(2u, enumerator->getNumberOfBoards());
    EXPECT_NE(nullptr, dynamic_cast<::ZENTTarnelBoard*>(enumerator->getBoard(1)));
}

TEST_F(ZENTTarnelBoardEnumerator, ABoardIsMadeAndSetUpOnceOnItsFirstRequest)
{
    ::ZENTTarnelBoardEnumerator enumerator;
    enumerator.enumerate();
    // Drops what enumerate() logged, so that calls[0] below is the first call of the set-up
    // itself.
    zenttn::clearCallLog();
    ZENTGenericAcquisitionBoard* first = enumerator.getBoard(0);
    ASSERT_NE(nullptr, first);
    const std::vector<zenttn::TNCall> calls = BoardTest::driverCalls();
    // An assertion that ends the test, because the loop below indexes the first 13 entries;
    // further calls after them are allowed.
    ASSERT_GE(calls.size(), 13u);
    const std::vector<std::string> expected = { "TN_SetInitialisationStatusCallback", "TN_InitialiseNonSequenced",
        "TN_SetTriggerSelect", "TN_SetNumberOfSamples", "TN_SetNumberOfAScansPerBScan", "TN_SetIsBScanModeEnabled",
        "TN_SetScanStorageOptions", "TN_SetDIInterfaceBitsLow", "TN_SetInputImpedance", "TN_SetAnalogueInputRange",
        "TN_SetRepetitionRate", "TN_SetTransducerPulseWidth", "TN_SetInputCoupling" };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i], calls[i].function) << i;
    }
    // calls[1] is TN_InitialiseNonSequenced, and its single argument is the index of the card,
    // here 0.
    EXPECT_EQ((std::vector<std::int64_t> { 0 }), calls[1].arguments);

    EXPECT_EQ(first, enumerator.getBoard(0));
    EXPECT_EQ(1u, BoardTest::countCalls("TN_InitialiseNonSequenced")) << "the set-up ran once";
    EXPECT_EQ(0u, static_cast<::ZENTTarnelBoard*>(first)->getCardIndex());

    ZENTGenericAcquisitionBoard* second = enumerator.getBoard(1);
    EXPECT_NE(first, second);
    EXPECT_EQ(1u, static_cast<::ZENTTarnelBoard*>(second)->getCardIndex());
    EXPECT_ZENT_THROW(enumerator.getBoard(2), ZENTExceptionTarnelBoardEnumeratorInvalidIndex);
    // One set-up each for boards 0 and 1; the refused index 2 added none.
    EXPECT_EQ(2u, BoardTest::countCalls("TN_InitialiseNonSequenced"));
}

TEST_F(ZENTTarnelBoardEnumerator, ACallbackSetAfterBoardZeroReachesBoardOneOnly)
{
    g_selfCheckTexts.clear();
    ::ZENTTarnelBoardEnumerator enumerator;
    enumerator.enumerate();
    enumerator.getBoard(0);
    EXPECT_TRUE(g_selfCheckTexts.empty());

    enumerator.setSelfCheckCallback(&recordSelfCheck);
    enumerator.getBoard(0);
    EXPECT_TRUE(g_selfCheckTexts.empty()) << "board 0 is not set up again";
    enumerator.getBoard(1);
    // Ends the test on a wrong size, since front() and back() on an empty vector would be
    // undefined.
    ASSERT_EQ(18u, g_selfCheckTexts.size()) << "board 1's set-up reports its nine steps";
    EXPECT_EQ("Starting the checks", g_selfCheckTexts.front());
    EXPECT_EQ("Checks finished", g_selfCheckTexts.back());
}

TEST_F(ZENTTarnelBoardEnumerator, ReleasedBoardsAreMadeAndSetUpAgain)
{
    ::ZENTTarnelBoardEnumerator enumerator;
    enumerator.enumerate();
    enumerator.getBoard(0);
    enumerator.releaseBoards();
    EXPECT_EQ(2u, enumerator.getNumberOfBoards()) << "the count stays";
    enumerator.getBoard(0);
    // The log is not cleared in this test, so the count is a running total: one set-up before the
    // release and one after it.
    EXPECT_EQ(2u, BoardTest::countCalls("TN_InitialiseNonSequenced"));

    // Counting again releases the boards made so far (the sanitizer sees a
    // leak otherwise) and starts from empty entries.
    enumerator.enumerate();
    enumerator.getBoard(0);
    EXPECT_EQ(3u, BoardTest::countCalls("TN_InitialiseNonSequenced"));
}

TEST_F(ZENTTarnelBoardEnumerator, ABoardWhoseSetUpFailedIsDeletedAndTriedAgain)
{
    ::ZENTTarnelBoardEnumerator enumerator;
    enumerator.enumerate();
    // The failure hits one call only: the retry below succeeds without resetting it.
    zenttn::setFailure("TN_SetScanStorageOptions", 0x10005, "no answer from the card");
    EXPECT_ZENT_THROW(enumerator.getBoard(1), ZENTExceptionTarnelBoardTNApiCallFail);
    EXPECT_EQ(nullptr, ::ZENTTarnelBoard::getCurrentBoard()) << "the failed board is gone";
    ZENTGenericAcquisitionBoard* board = enumerator.getBoard(1);
    ASSERT_NE(nullptr, board);
    EXPECT_EQ(board, enumerator.getBoard(1));
    // The failing step comes after TN_InitialiseNonSequenced in the set-up, so the failed attempt
    // counts as one and the retry as the second; the repeated request in between adds none.
    EXPECT_EQ(2u, BoardTest::countCalls("TN_InitialiseNonSequenced"));
}

TEST_F(ZENTTarnelBoardEnumerator, ADriverThatCannotCountReportsNoBoard)
{
    ::ZENTTarnelBoardEnumerator enumerator;
    // Has to be set before enumerate(), which turns the driver's error into a count of 0 instead
    // of throwing.
    zenttn::setFailure("TN_PCIEnumerate", 0x10005, "no bus");
    enumerator.enumerate();
    EXPECT_EQ(0u, enumerator.getNumberOfBoards());
    EXPECT_ZENT_THROW(enumerator.getBoard(0), ZENTExceptionTarnelBoardEnumeratorInvalidIndex);
}

TEST_F(ZENTTarnelBoardEnumerator, WithoutACardBoardZeroIsAnInvalidIndex)
{
    // Another number of cards replaces the simulated boards: in a child process.
    EXPECT_EXIT(
        {
            zenttn::setNumberOfCards(0);
            ::ZENTTarnelBoardEnumerator enumerator;
            enumerator.enumerate();
            bool thrown = false;
            try {
                // If this returns normally, thrown stays false and the child exits with 1, which
                // fails the test in the parent.
                enumerator.getBoard(0);
            } catch (ZENTExceptionTarnelBoardEnumeratorInvalidIndex* e) {
                // The exception is thrown as a pointer, so the handler that catches it owns it and
                // must delete it.
                delete e;
                thrown = true;
            }
            std::exit(thrown && enumerator.getNumberOfBoards() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
