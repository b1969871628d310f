/*
 * Drives the log singleton through the ZENTSysLogTest fixture and checks what reaches the log
 * file, the debugger sink and the on-screen debug lines. The file tests mostly share one path: set
 * the INI section, get the instance, log, delete the log, read the file. The section has to be set
 * before the first getInstance, since the levels are read during construction, and the log must be
 * deleted before reading, since that completes the exit banner. body() then cuts out the records
 * between the banners, and record() builds the pattern for one record.
 */
#include "ZENTSysLogSingleton.h"
#include "WinDebugOutput.h"
#include "WinMessageBox.h"
#include "WinVQTestAbort.h"
#include "ZENTException.h"
#include "ZENTINIFile.h"
#include "ZENTLogEntryHook.h"
#include "ZENTLogHook.h"
#include "ZENTSysLogTest.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// Anchored with ^ because the banner is expected to open the file, as the exit banner is expected
// to close it. The stamp is a pattern too, not a fixed time.
const std::string begins
    = std::string(R"(^\r\n\r\n)") + ZENTSysLogTest::stamp + R"(\r\nStarted Application\r\n===================\r\n)";
const std::string ends
    = std::string(R"(\r\nExited Application\r\n===================\r\n)") + ZENTSysLogTest::stamp + R"(\r\n\r\n$)";

// The records between the banners.
std::string body(const std::string& log)
{
    const std::smatch none;
    std::smatch first;
    std::smatch last;
    const std::regex start(begins);
    const std::regex finish(ends);
    // Without both banners the result is a marker text, not an empty string, so a test that
    // expects no records cannot pass on a broken log.
    if (!std::regex_search(log, first, start) || !std::regex_search(log, last, finish)) {
        return "<no banners>";
    }
    const std::size_t from = static_cast<std::size_t>(first.length(0));
    const std::size_t to = static_cast<std::size_t>(last.position(0));
    // Both offsets are unsigned, so without the comparison the length to - from could wrap.
    return to >= from ? log.substr(from, to - from) : "<overlapping banners>";
}

// Both arguments become part of a regular expression, so callers must escape special characters.
// No line end is added; the text brings its own.
std::string record(const std::string& level, const std::string& text)
{
    return std::string(ZENTSysLogTest::stamp) + level + " " + text;
}

using ZENTSysLogSingletonFile = ZENTSysLogTest;

TEST_F(ZENTSysLogSingletonFile, WithErrAnErrEntryIsWrittenBetweenTheBannersAndAWarningIsNot)
{
    // The fixture system INI file: LogToFile err, LogToDebugger none.
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    // Level 4 is err and 5 is warning. Higher numbers are less severe, so a file set to err takes
    // the first and leaves out the second.
    log->log(4, u"level %d entry\n", 4);
    log->log(5, u"level 5 entry\n");
    deleteLog();

    const std::string text = readLog();
    EXPECT_TRUE(std::regex_search(text, std::regex(begins))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(ends))) << text;
    EXPECT_TRUE(std::regex_match(body(text), std::regex(record("err", R"(level 4 entry\r\n)")))) << text;
    EXPECT_EQ(text.find("level 5"), std::string::npos);
}

TEST_F(ZENTSysLogSingletonFile, SinksFollowTheirLevelsAndLevelZeroGoesNowhere)
{
    // Each sink filters on its own: the file takes entries up to debug, level 8, the debugger only
    // up to err, level 4. Levels 0 and 9 lie outside the range and reach neither.
    useSysLogSection("LogToFile = \"debug\"\nLogToDebugger = \"err\"");
    std::vector<std::string> debugger;
    // The sink refers to a local vector, so the former sink has to be back in place before the
    // test returns.
    const auto previous = outside::win::setDebugSink([&debugger](std::string_view t) { debugger.emplace_back(t); });
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    log->log(0, u"zero\n");
    log->log(4, u"four\n");
    log->debug(u"eight %s\n", u"wide");
    log->log(9, u"nine\n");
    outside::win::setDebugSink(previous);
    deleteLog();

    // The debugger gets the bare text with its line feed unchanged; stamp, level name and carriage
    // return appear only in the file.
    EXPECT_EQ(debugger, (std::vector<std::string> { "four\n" }));
    EXPECT_TRUE(std::regex_match(
        body(readLog()), std::regex(record("err", R"(four\r\n)") + record("debug", R"(eight wide\r\n)"))))
        << readLog();
}

TEST_F(ZENTSysLogSingletonFile, LevelNamesAreExactSoErrWithACapitalCountsAsNone)
{
    // The capital makes the name unknown, which counts as none. Then even an emergency entry is
    // left out, while the banners are still written.
    useSysLogSection("LogToFile = \"Err\"\nLogToDebugger = \"none\"");
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    for (std::uint32_t level = 0; level < 9; ++level) {
        EXPECT_FALSE(log->getIsLoggedToFile(level)) << level;
    }
    log->log(1, u"emergency\n");
    deleteLog();
    EXPECT_EQ(body(readLog()), "");
}

TEST_F(ZENTSysLogSingletonFile, LineFeedsBecomeCarriageReturnLineFeedAndTextsRunOn)
{
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    // writeEntry takes finished text, so %s and %d in the second entry stay as they are. An
    // existing carriage return is not doubled, and as the first text lacks a final line feed, the
    // second record follows on the same line.
    log->writeEntry(ZENTSysLogEntry(4, ZENTString("one\ntwo\r\nthree")));
    log->writeEntry(ZENTSysLogEntry(4, ZENTString("%s %d stay\n")));
    deleteLog();
    EXPECT_TRUE(std::regex_match(
        body(readLog()), std::regex(record("err", R"(one\r\ntwo\r\nthree)") + record("err", R"(%s %d stay\r\n)"))))
        << readLog();
}

TEST_F(ZENTSysLogSingletonFile, ExceptionsAreWrittenAtErrWithTheirTextUnchanged)
{
    // Creating and deleting the exception is enough to get it logged, with a line end added that
    // the message itself does not have.
    delete new ZENTException("no %s format here");
    deleteLog();
    EXPECT_TRUE(std::regex_match(body(readLog()), std::regex(record("err", R"(no %s format here\r\n)")))) << readLog();
}

TEST_F(ZENTSysLogSingletonFile, LevelTaggedEntriesReachTheLog)
{
    // These entries come in through the hook, not the singleton, and keep their level: 3 is
    // written as crit, and 6, notice, falls to the file level err.
    ZENTLogEntryHook::write(3, u"critical from below\n");
    ZENTLogEntryHook::write(6, u"notice from below\n");
    deleteLog();
    EXPECT_TRUE(std::regex_match(body(readLog()), std::regex(record("crit", R"(critical from below\r\n)"))))
        << readLog();
}

TEST_F(ZENTSysLogSingletonFile, ExceptionsLoggedByHandlersGoAtWarningAndAreDeleted)
{
    useSysLogSection("LogToFile = \"warning\"\nLogToDebugger = \"none\"");
    {
        ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
        // The exceptions have empty texts, and the expected log holds no err record from their
        // construction, just the two records written by these calls.
        log->logAndDeleteException(new ZENTException(u""));
        // In a wide format %S takes eight-bit text. The formatted text comes first and the
        // exception's own text after it.
        log->logException(new ZENTException(u""), u"while %S %d", "saving", 7);
    }
    deleteLog();
    EXPECT_TRUE(std::regex_match(
        body(readLog()), std::regex(record("warning", "") + record("warning", R"(while saving 7\r\n Exception: )"))))
        << readLog();
}

TEST_F(ZENTSysLogSingletonFile, SecurityEventsAreWrittenWhateverTheFileLevel)
{
    // The fixture's level err keeps warnings out; security events go in.
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    // Has the same level as the security event below, so it is the call that makes the difference,
    // not the level.
    log->log(5, u"plain warning\n");
    log->logSecurityEvent(u"User %s has logged on\n", ZENTString("Operator"));
    deleteLog();
    EXPECT_TRUE(std::regex_match(body(readLog()), std::regex(record("warning", R"(User Operator has logged on\r\n)"))))
        << readLog();
    // With the file at none (no level is written) they still are.
    useSysLogSection("LogToFile = \"none\"\nLogToDebugger = \"none\"");
    ZENTSysLogSingleton::getInstance()->logSecurityEvent(u"The logon was skipped\n");
    deleteLog();
    EXPECT_NE(readLog().find("warning The logon was skipped"), std::string::npos) << readLog();
}

TEST_F(ZENTSysLogSingletonFile, AnExceptionEntryInAQuietScopeIsDropped)
{
    {
        // The argument says whether the scope is quiet. An inner false does not lift an outer
        // true, so both exceptions here are dropped; once the block ends, entries are written
        // again.
        const ZENTLogHook::QuietScope quiet(true);
        delete new ZENTException("reported before");
        const ZENTLogHook::QuietScope nested(false);
        delete new ZENTException("still quiet");
    }
    {
        const ZENTLogHook::QuietScope loud(false);
        delete new ZENTException("said");
    }
    deleteLog();
    EXPECT_TRUE(std::regex_match(body(readLog()), std::regex(record("err", R"(said\r\n)")))) << readLog();
}

// The hook's lambda captures nothing and reaches the texts through this function-local static. It
// outlives a test, so it is cleared before use.
std::vector<std::u16string>& debugTexts()
{
    static std::vector<std::u16string> texts;
    return texts;
}

TEST_F(ZENTSysLogSingletonFile, ALogFileThatCannotBeOpenedIsSaidOnceNamingTheFolderAndLoggingGoesOn)
{
    // A folder where the file should be: no file can be opened there, for
    // root too.
    std::filesystem::create_directories(logPath());
    debugTexts().clear();
    ZENTLogHook::setDebugOutputHook([](const char16_t* text) { debugTexts().emplace_back(text); });
    {
        ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
        log->log(4, u"goes nowhere\n");
        log->logSecurityEvent(u"nor this\n");
    }
    deleteLog();
    // Unset before the checks, because a failing ASSERT returns at once and would leave the hook
    // installed for later tests.
    ZENTLogHook::setDebugOutputHook(nullptr);
    std::filesystem::remove(logPath());
    // Two entries were logged, but the failure is reported once and not per entry.
    ASSERT_EQ(debugTexts().size(), 1u);
    const std::u16string& text = debugTexts()[0];
    EXPECT_EQ(text.rfind(u"WinVQ: the system log cannot be written in ", 0), 0u);
    EXPECT_NE(text.find(u": the program runs without a log file\n"), std::u16string::npos);
    // The folder is named as the program names it.
    const std::string native = logPath().substr(0, logPath().rfind('/'));
    const std::string leaf = native.substr(native.rfind('/') + 1);
    // Widens the name one char at a time, which is right only for ASCII folder names.
    EXPECT_NE(text.find(std::u16string(leaf.begin(), leaf.end()) + u": the program"), std::u16string::npos);
}

TEST_F(ZENTSysLogSingletonFile, EightBitFormatsReadPercentSAsEightBitText)
{
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    // The format's width decides: here %s takes eight-bit and %S wide text, the reverse of a wide
    // format. The two UTF-8 bytes of the accented letter reach the file unchanged.
    log->log(4, "%s, %S and %d%%\n", "caf\xc3\xa9", u"wide", 5);
    deleteLog();
    EXPECT_TRUE(std::regex_match(body(readLog()), std::regex(record("err", "caf\xc3\xa9, wide and 5%\\r\\n"))))
        << readLog();
}

TEST_F(ZENTSysLogSingletonFile, ARecordTooLongForTheBufferIsCutNotEmptied)
{
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    log->log(4, u"%s\n", std::u16string(2000, u'a').c_str());
    // Multi-byte characters are never cut in half.
    log->log(4, u"%s\n", std::u16string(600, u'\u20ac').c_str());
    deleteLog();
    const std::string records = body(readLog());
    // The level name and its space take 4 bytes, which leaves 1016 letters: together they fill
    // 1020 bytes before the ** that marks the cut.
    const std::string as = "err " + std::string(1023 - 4 - 3, 'a') + "\\*\\*\r\n";
    std::string es = "err ";
    // The sign takes 3 bytes. After the 4-byte prefix, 338 signs reach 1018 bytes; one more would
    // make 1021, so the text stops 2 bytes short of the limit.
    while (es.size() + 3 <= 1020) {
        es += "\xe2\x82\xac";
    }
    es += "\\*\\*\r\n";
    EXPECT_TRUE(
        std::regex_match(records, std::regex(std::string(ZENTSysLogTest::stamp) + as + ZENTSysLogTest::stamp + es)))
        << records.size();
}

struct Rotation {
    std::uint32_t existingBytes;
    bool replaced;
};

class ZENTSysLogSingletonRotation : public ZENTSysLogTest, public ::testing::WithParamInterface<Rotation> { };

// Start-up decides by the size of the file already there: 5000000 bytes are kept and appended to,
// 5000001 are replaced.
TEST_P(ZENTSysLogSingletonRotation, AFileOverFiveMillionBytesIsStartedAfresh)
{
    writeLog(std::string(GetParam().existingBytes, 'x'));
    ZENTSysLogSingleton::getInstance();
    deleteLog();
    const std::string text = readLog();
    if (GetParam().replaced) {
        EXPECT_TRUE(std::regex_search(text, std::regex(begins)));
        // The banners alone stay under 200 bytes, so the old text cannot still be there.
        EXPECT_LT(text.size(), 200u);
    } else {
        EXPECT_EQ(text.substr(0, GetParam().existingBytes), std::string(GetParam().existingBytes, 'x'));
        // A dot in std::regex does not match line ends, so [\s\S]* is needed to cover the rest of
        // the appended session.
        EXPECT_TRUE(std::regex_match(text.substr(GetParam().existingBytes),
            std::regex("\r\n\r\n" + std::string(ZENTSysLogTest::stamp) + "\r\nStarted Application[\\s\\S]*")));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ZENTSysLogSingletonRotation,
    ::testing::Values(Rotation { 5000001, true }, Rotation { 5000000, false }, Rotation { 10, false }));

TEST_F(ZENTSysLogSingletonFile, WithoutLogToFileTheStartUpBoxIsShownTheProgramAbortsAndNoLogIsKept)
{
    useSysLogSection("LogToDebugger = \"none\"");
    // Discards boxes recorded earlier, so that the count below belongs to this call.
    outside::win::headless::takeMessageBoxRecords();
    EXPECT_ZENT_THROW(ZENTSysLogSingleton::getInstance(), ZENTExceptionINIFileMissingKey);
    const auto boxes = outside::win::headless::takeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
        "An error has occurred during startup.  It is likely that WinVQSystem.ini has been corrupted.\n"
        "Try replacing with a good file or re-installing the software\n (ZENTSysLogSingleton::ZENTSysLogSingleton())");
    EXPECT_EQ(boxes[0].caption, "ZENTWinVQ");
    // The abort is counted here and does not end the process, which is why the exception can still
    // reach the test.
    EXPECT_EQ(WinVQTest::getAbortCount(), 1);
    EXPECT_FALSE(ZENTSysLogSingleton::getHasInstance());

    // The next call tries again.
    useSysLogSection("LogToFile = \"err\"\nLogToDebugger = \"none\"");
    EXPECT_NE(ZENTSysLogSingleton::getInstance(), nullptr);
}

TEST_F(ZENTSysLogSingletonFile, WithoutLogToDebuggerTheConstructionThrowsAndTheNextCallTriesAgain)
{
    useSysLogSection("LogToFile = \"err\"");
    EXPECT_ZENT_THROW(ZENTSysLogSingleton::getInstance(), ZENTExceptionINIFileMissingKey);
    EXPECT_FALSE(ZENTSysLogSingleton::getHasInstance());
    // A missing debugger level throws too but does not abort, unlike a missing file level.
    EXPECT_EQ(WinVQTest::getAbortCount(), 0);
}

using ZENTSysLogSingletonScreenDebug = ZENTSysLogTest;

TEST_F(ZENTSysLogSingletonScreenDebug, TenLinesOfAtMost129Units)
{
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    EXPECT_EQ(log->getNumberOfScreenDebugLines(), 10u);
    EXPECT_EQ(log->getScreenDebugLine(9).getLength(), 0u);
    log->writeScreenDebug(3, u"%s", std::u16string(200, u'x').c_str());
    // The limit of 129 units includes the mark: 127 characters and two asterisks.
    EXPECT_EQ(log->getScreenDebugLine(3), ZENTString(std::string(127, 'x') + "**"));
    log->writeScreenDebug(0, u"speed %d", 12);
    EXPECT_EQ(log->getScreenDebugLine(0), ZENTString("speed 12"));
    // Valid lines are 0 to 9, and both writing and reading throw at 10.
    EXPECT_ZENT_THROW(log->writeScreenDebug(10, u"x"), ZENTException);
    EXPECT_ZENT_THROW(log->getScreenDebugLine(10), ZENTExceptionSequenceInvalidIndex);
}

TEST(ZENTSysLogSingletonLevels, NamesAndIndices)
{
    // The position in this array is the level number, so the list fixes the numbers that callers
    // pass to log.
    const char* names[] = { "none", "emerg", "alert", "crit", "err", "warning", "notice", "info", "debug" };
    for (std::uint32_t level = 0; level < 9; ++level) {
        EXPECT_EQ(ZENTSysLogSingleton::getLevelName(level), ZENTString(names[level]));
        EXPECT_EQ(ZENTSysLogSingleton::getLevelIndex(ZENTString(names[level])), level);
    }
    EXPECT_EQ(ZENTSysLogSingleton::getLevelName(9), ZENTString("unknown"));
    // An unknown name gives 0, the same as none, so a misspelt level in the INI file silences a
    // sink instead of raising an error.
    EXPECT_EQ(ZENTSysLogSingleton::getLevelIndex(ZENTString("unknown")), 0u);
    EXPECT_EQ(ZENTSysLogSingleton::getLevelIndex(ZENTString("Warning")), 0u);
    EXPECT_EQ(ZENTSysLogSingleton::getLevelIndex(ZENTString("warning")), 5u);
}

TEST(ZENTSysLogSingletonFormat, EightBitDirectivesKeepTheirMeaning)
{
    // s and S, and c and C, trade places because their meaning depends on the width of the format.
    // %hs and %ls name their width themselves and stay, as do %% and %d; flags and widths as in
    // %-5s are kept.
    EXPECT_EQ(ZENTSysLogSingleton::widenFormat("%s %S %c %C %hs %ls %-5s %% %d"),
        ZENTString("%S %s %C %c %hs %ls %-5S %% %d"));
    const std::string longText(5000, 'b');
    // The result stops at 4095 although 5000 is passed, so a fixed bound applies on top of the
    // argument.
    const ZENTString cut = ZENTSysLogSingleton::limitUTF8Length(ZENTString(longText).getWideString(), 5000);
    EXPECT_EQ(cut.getLength(), 4095u);
}

} // namespace
