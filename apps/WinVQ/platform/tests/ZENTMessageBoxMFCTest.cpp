/*
 * Checks how message boxes turn style bits into platform flags and platform answers into result
 * codes, and how exceptions are reported through them. No window is needed: the headless layer
 * takes scripted answers and records each box shown. Taking the records also empties them, so each
 * test takes its own before it ends and leaves none to the next. A macro hook can stand in for the
 * user while it is playing.
 */
#include "ZENTMessageBoxMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTMessageBoxMacroHook.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace headless = outside::win::headless;

namespace {

class ZENTMessageBoxMFCTest : public ::testing::Test {
protected:
    // Makes a new box through the factory for each call, so the tests run the class registered for
    // the abstract name.
    std::uint32_t show(std::uint32_t style, const char* text)
    {
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        return box->show(style, ZENTString(text));
    }
};

TEST_F(ZENTMessageBoxMFCTest, StyleBitsBecomeThePlatformFlags)
{
    struct Case {
        std::uint32_t style;
        std::uint32_t flags;
    };
    // The bits add up independently: 0x2000 is in each row, style 1 adds 0x30 and style 8 adds
    // 0x04, so 1 | 8 gives 0x2034.
    const std::vector<Case> cases = {
        { 0, 0x2000 },
        { 1, 0x2030 },
        { 2, 0x2030 },
        { 4, 0x2040 },
        { 8, 0x2004 },
        { 16, 0x2003 },
        { 1 | 8, 0x2034 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(ZENTMessageBoxMFC::flagsForStyle(c.style), c.flags);
        show(c.style, "text");
        const auto records = headless::takeMessageBoxRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].flags, c.flags);
        EXPECT_EQ(records[0].caption, "ZENTWinVQ");
        EXPECT_EQ(records[0].text, "text");
    }
}

TEST_F(ZENTMessageBoxMFCTest, AnswersComeFromTheScript)
{
    // Answers are used in the order they were scripted. Yes comes back as 1, No as 2, Cancel as 4
    // and OK as 0.
    headless::scriptMessageBoxAnswer(outside::win::idYes);
    headless::scriptMessageBoxAnswer(outside::win::idNo);
    headless::scriptMessageBoxAnswer(outside::win::idCancel);
    headless::scriptMessageBoxAnswer(outside::win::idOk);
    EXPECT_EQ(show(8, "Save?"), 1u);
    EXPECT_EQ(show(8, "Save?"), 2u);
    EXPECT_EQ(show(16, "Save?"), 4u);
    EXPECT_EQ(show(1, "Done"), 0u);
    // An empty script answers with the default button.
    EXPECT_EQ(show(16, "Again?"), 1u);
    EXPECT_EQ(show(1, "Done"), 0u);
    EXPECT_EQ(headless::takeMessageBoxRecords().size(), 6u);
}

// A macro player stand-in.
class ScriptedMacro : public ZENTMessageBoxMacroHook {
public:
    bool isPlaying() override { return playing; }
    std::uint32_t getMessageBoxAnswer(std::uint32_t style, const ZENTString&) override
    {
        askedStyle = style;
        // Differs from the 1 that a scripted Yes gives, so the test can tell which source
        // answered.
        return 2;
    }
    void logMessageBox(std::uint32_t style, const ZENTString& text, std::uint32_t answer) override
    {
        std::string bytes;
        text.toStdString(bytes);
        logged.push_back(std::to_string(style) + " " + bytes + " " + std::to_string(answer));
    }
    bool playing = false;
    std::uint32_t askedStyle = 0;
    std::vector<std::string> logged;
};

TEST_F(ZENTMessageBoxMFCTest, TheMacroPlayerRecordsShownBoxesAndAnswersWhilePlaying)
{
    ScriptedMacro macro;
    ZENTMessageBoxMacroHook::setHook(&macro);
    headless::scriptMessageBoxAnswer(outside::win::idYes);
    // The hook is set but not playing, so the box is shown, the script answers, and the hook is
    // told the style, text and result.
    EXPECT_EQ(show(8, "Go?"), 1u);
    EXPECT_EQ(macro.logged, (std::vector<std::string> { "8 Go? 1" }));

    macro.playing = true;
    EXPECT_EQ(show(16, "Go?"), 2u);
    EXPECT_EQ(macro.askedStyle, 16u);
    EXPECT_EQ(macro.logged.size(), 1u); // a replayed answer is not recorded again
    // The hook is global and points at a local object, so it must be cleared before that object
    // goes out of scope.
    ZENTMessageBoxMacroHook::setHook(nullptr);
    EXPECT_EQ(headless::takeMessageBoxRecords().size(), 1u); // no box while playing
}

TEST(ZENTGenericErrorMessageBox, AnExceptionReportedTwiceShowsOneBox)
{
    auto* e = new ZENTException("ZENTExceptionSomethingBroke");
    {
        ZENTGenericErrorMessageBox report(e);
    }
    EXPECT_EQ(e->getReportCount(), 1u);
    {
        // The second report raises the count to 2 but shows nothing, which is why only one record
        // is found below.
        ZENTGenericErrorMessageBox reportAgain(e);
    }
    EXPECT_EQ(e->getReportCount(), 2u);
    delete e;
    const auto records = headless::takeMessageBoxRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text,
        "An internal error has occurred in Vortaq 2.\n    Exception ZENTExceptionSomethingBroke has been caught and "
        "the resulting behaviour of the program may be undefined.");
    EXPECT_EQ(records[0].flags, 0x2030u);
    EXPECT_EQ(records[0].caption, "ZENTWinVQ");
}

TEST(ZENTGenericErrorMessageBox, ANullExceptionShowsTheUnknownErrorEveryTime)
{
    // Without an exception there is no report count to consult, so the second box is shown as
    // well.
    ZENTGenericErrorMessageBox first(nullptr);
    ZENTGenericErrorMessageBox second(nullptr);
    const auto records = headless::takeMessageBoxRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].text, "An internal error has occurred in Vortaq 2.\n    The specific error is unknown.");
}

TEST(ZENTExceptionInternalErrorBox, ShowsTheFixedTextAndTheExceptionsText)
{
    // The percent sign must come through unformatted, and the accented letter must reach the box
    // as the UTF-8 bytes c3 a9.
    auto* e = new ZENTException(u"Bad 100% \u00e9");
    e->showInternalErrorBox();
    // This box does not count as a report, unlike the one shown by ZENTGenericErrorMessageBox.
    EXPECT_EQ(e->getReportCount(), 0u);
    delete e;
    const auto records = headless::takeMessageBoxRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text,
        "An internal error has occurred. The subsequent behaviour of the program is undefined.\n\nError string: "
        "Bad 100% \xc3\xa9");
    EXPECT_EQ(records[0].flags, 0x2030u);
}

} // namespace
