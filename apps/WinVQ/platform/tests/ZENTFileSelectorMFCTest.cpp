// The file selector's platform front over the headless file dialog: the
// dialog it builds, the remembered filter, the walk through a selection,
// the logged filter, and the macro player's recording and playback of
// choices (on the macro player's test clock, so that nothing waits).
#include "FileSelectorTestHalf.h"

#include "MacroPlayerTestClock.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSysLogTest.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTVQMacroPlayerSingleton.h"

#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace win = outside::win;
namespace headless = outside::win::headless;
using namespace FileSelectorTest;

namespace {

// A macro line as the system log writes it.
std::string macroLine(const std::string& name, const std::string& value)
{
    // Name and value go in as they are, without escaping. For a file selector the value is the
    // chosen path, a colon, and 1 for a confirmed or 0 for a cancelled choice, as in
    // "C:\data\scan1.cscan.tif:1".
    return "12/12/2026 10:00:00.000 debug MacroPlayer instance 0 setting \"" + name + "\" to \"" + value + "\"\r\n";
}

// Takes exactly the given number of steps and does not stop at the first "false", so the result
// also shows what follows the end. Four steps over two files give the first, the second, "false"
// and the first again.
std::vector<std::string> walk(::ZENTFileSelector& selector, int steps)
{
    std::vector<std::string> seen;
    for (int i = 0; i < steps; ++i) {
        ZENTString path;
        seen.push_back(selector.getNextPathName(path) ? narrow(path) : "false");
    }
    return seen;
}

// Runs the selector against a registry filled by hand: the timer and the sleeper are the test
// clock's, the other rows are the platform's own classes. TearDown undoes the steps of SetUp
// around the base fixture, whose SetUp runs first and whose TearDown runs last.
class ZENTFileSelectorMFC : public ZENTSysLogTest {
protected:
    void SetUp() override
    {
        ZENTSysLogTest::SetUp();
        // The remembered filters belong to no single selector and outlive it, so they are cleared
        // before and after each test; otherwise one test's choice would preselect a filter in the
        // next.
        forgetFilterIndices();
        MacroTestClock::reset();
        m_registry.add<ZENTTimer, MacroTestTimer>();
        m_registry.add<ZENTSleeper, MacroTestSleeper>();
        m_registry.add<ZENTFile, ZENTFileMFC>();
        m_registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        m_registry.add<ZENTMutex, ZENTMutexMFC>();
        m_registry.add<ZENTSystemInfo, ZENTSystemInfoMFC>();
        m_registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
        m_registry.add<ZENTDebugger, ZENTDebuggerMFC>();
        // Installed once the rows are in, so that whatever asks the global factory from here on
        // finds a complete table.
        m_scoped = std::make_unique<WinVQTest::ScopedRegistry>(&m_registry);
    }

    void TearDown() override
    {
        // releaseInstance hands the player over to the caller, who must delete it. This comes
        // before the registry is taken out, so the table is still in place while the player is
        // destroyed.
        delete ZENTVQMacroPlayerSingleton::releaseInstance();
        m_scoped.reset();
        MacroTestClock::reset();
        forgetFilterIndices();
        ZENTSysLogTest::TearDown();
    }

    // The program's macro player, made as the program makes it.
    static ZENTVQMacroPlayerSingleton* player() { return ZENTVQMacroPlayerSingleton::getInstance(); }

    // Plays the macro text up to its first answer, which waits to be taken.
    static void playUpToAnswer(const std::string& text)
    {
        // The text has to be there before playing is switched on, and the single step afterwards
        // brings up one answer. A test with a second answer has to call playNextLine itself once
        // the first is taken.
        player()->setMacroText(text.data(), text.size());
        player()->setPlaying(true);
        player()->playNextLine();
    }

    static win::FileDialogRecord onlyDialog()
    {
        // Taking the records also empties the list, so each call covers just the dialogs run since
        // the last one.
        const auto records = headless::takeFileDialogRecords();
        EXPECT_EQ(records.size(), 1u);
        // A failed EXPECT_EQ does not leave the function, so an empty list needs this fallback to
        // keep records[0] from being read out of range.
        return records.empty() ? win::FileDialogRecord {} : records[0];
    }

    // Starts without rows, so SetUp decides on each one. It is declared before m_scoped, which
    // holds a pointer to it and must therefore be destroyed first.
    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    std::unique_ptr<WinVQTest::ScopedRegistry> m_scoped;
};

TEST_F(ZENTFileSelectorMFC, TheTestPlatformKeepsEveryDialogAndStartsWithoutAnswers)
{
    EXPECT_EQ(headless::getScriptedFileDialogAnswersLeft(), 0u);
    EXPECT_TRUE(headless::takeFileDialogRecords().empty());
    Selector selector;
    selector.init();
    selector.run(); // an empty script cancels
    EXPECT_FALSE(selector.getIsOK());
    EXPECT_EQ(onlyDialog().result, win::idCancel);
}

TEST_F(ZENTFileSelectorMFC, InitBuildsTheDialogFromWhatTheSelectorHolds)
{
    {
        Selector load;
        load.setInitialFileName(ZENTString("scan"));
        load.setInitialDirectory(ZENTString("C:\\data"));
        load.setDefaultExtension(ZENTString("csv"));
        load.init();
        EXPECT_EQ(load.initCalls, 1);
        load.run();
        const win::FileDialogRecord r = onlyDialog();
        EXPECT_TRUE(r.request.open);
        EXPECT_EQ(r.request.title, "Open test"); // set by the portable preparation
        EXPECT_EQ(r.request.fileName, "scan");
        EXPECT_EQ(r.request.initialFolder, "C:\\data");
        EXPECT_EQ(r.request.defaultExtension, "csv");
        // The overwrite prompt is among the flags of the Open dialog too; the Save dialog below
        // gets the same flag.
        EXPECT_EQ(r.request.flags, win::ofnOverwritePrompt);
        // Far more than the platform's default: a long path is the
        // program's to refuse in words.
        EXPECT_EQ(r.request.fileBufferSize, 4096u);
        EXPECT_EQ(r.request.filterIndex, 0u); // nothing remembered: the platform's first filter
    }
    {
        Selector save;
        save.setDialogType(1);
        // Multiple selection changes two things in the request: the Explorer and multi-select
        // flags join the overwrite flag, and the file buffer grows from 4096 to 65535, since it
        // has to hold many names instead of one.
        save.setAllowMultipleSelection(true);
        save.title = ZENTString();
        save.init();
        save.run();
        const win::FileDialogRecord r = onlyDialog();
        EXPECT_FALSE(r.request.open);
        EXPECT_EQ(r.request.title, ""); // an empty title leaves the platform's own
        EXPECT_EQ(r.request.initialFolder, "");
        EXPECT_EQ(r.request.flags, win::ofnOverwritePrompt | win::ofnExplorer | win::ofnAllowMultiSelect);
        EXPECT_EQ(r.request.fileBufferSize, 65535u);
    }
}

TEST_F(ZENTFileSelectorMFC, FinishRemembersTheActiveFilterForTheNextDialogOfItsType)
{
    {
        Selector save;
        save.setDialogType(1);
        save.init();
        // The answer is queued before run, which uses it up. Its last argument is the filter the
        // user switches to, counted from one.
        scriptChoice("C:\\data", { "a.csv" }, 2);
        save.run();
        EXPECT_TRUE(save.getIsOK());
    } // the destructor finishes
    EXPECT_EQ(ZENTFileSelectorMFCCore::getFilterIndex(1), 2u);
    // Only a Save dialog, type 1, has finished so far, so the Load type must still have nothing
    // remembered.
    EXPECT_EQ(ZENTFileSelectorMFCCore::getFilterIndex(0), ::ZENTFileSelector::noFilterIndex);
    // Drops the record of the first dialog, so that the two counted below are those of nextSave
    // and load.
    headless::takeFileDialogRecords();

    Selector nextSave;
    nextSave.setDialogType(1);
    nextSave.init();
    // No answer is scripted for this dialog or the next, so both are cancelled. Only their
    // requests matter: the 2 remembered for Save must show up in the first and not in the second.
    nextSave.run();
    Selector load;
    load.init();
    load.run();
    const auto records = headless::takeFileDialogRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].request.filterIndex, 2u);
    EXPECT_EQ(records[1].request.filterIndex, 0u);

    // An explicit finish runs the portable finishing step once and frees the dialog.
    nextSave.finish();
    EXPECT_EQ(nextSave.finishCalls, 1);
    ZENTString path;
    // After finish the selector is back in the state before init: the walk quietly gives false,
    // while run throws.
    EXPECT_FALSE(nextSave.getNextPathName(path));
    EXPECT_ZENT_THROW(nextSave.run(), ZENTExceptionFileSelectorInitMustBeCalled);
}

// Outside playback, run needs the dialog that init makes. The exception has to come before
// anything is shown, which is why the record list must be empty at the end.
TEST_F(ZENTFileSelectorMFC, RunBeforeInitThrowsOutsidePlayback)
{
    Selector selector;
    EXPECT_ZENT_THROW(selector.run(), ZENTExceptionFileSelectorInitMustBeCalled);
    // So does it with a player that does not play.
    player();
    EXPECT_ZENT_THROW(selector.run(), ZENTExceptionFileSelectorInitMustBeCalled);
    EXPECT_TRUE(headless::takeFileDialogRecords().empty());
}

TEST_F(ZENTFileSelectorMFC, AMultiSelectionIsWalkedInAscendingOrderAndStartsAgain)
{
    Selector selector;
    selector.setAllowMultipleSelection(true);
    selector.init();
    // The names are given in descending order, so the expected result can only come from sorting
    // and not from the order of selection.
    scriptChoice("C:\\data", { "b.csv", "a.csv" });
    selector.run();
    ASSERT_TRUE(selector.getIsOK());
    EXPECT_EQ(walk(selector, 4),
        (std::vector<std::string> { "C:\\data\\a.csv", "C:\\data\\b.csv", "false", "C:\\data\\a.csv" }));
    // Several files: the folder alone.
    EXPECT_EQ(narrow(selector.getFolder()), "C:\\data");

    // Character codes, case first, a prefix before the longer name.
    selector.init();
    // The second init replaces the dialog and its selection. Upper case "B" has a lower code than
    // "a" and so comes first, and "a.csv" precedes "a.csv.bak" because it is the beginning of it.
    scriptChoice("C:\\d", { "b.csv", "a.csv.bak", "B.csv", "a.csv" });
    selector.run();
    EXPECT_EQ(walk(selector, 5),
        (std::vector<std::string> { "C:\\d\\B.csv", "C:\\d\\a.csv", "C:\\d\\a.csv.bak", "C:\\d\\b.csv", "false" }));
}

TEST_F(ZENTFileSelectorMFC, OneChosenFileGivesItsNameFolderAndPath)
{
    Selector selector;
    selector.init();
    scriptChoice("C:\\data", { "scan1.cscan.tif" });
    selector.run();
    EXPECT_TRUE(selector.getIsOK());
    EXPECT_EQ(narrow(selector.getPathName()), "C:\\data\\scan1.cscan.tif");
    EXPECT_EQ(narrow(selector.getFileName()), "scan1.cscan.tif");
    // The folder of a single file keeps its trailing backslash, unlike that of a multiple
    // selection, which is "C:\data" without one.
    EXPECT_EQ(narrow(selector.getFolder()), "C:\\data\\");
    EXPECT_EQ(walk(selector, 2), (std::vector<std::string> { "C:\\data\\scan1.cscan.tif", "false" }));
}

TEST_F(ZENTFileSelectorMFC, AConfirmedChoiceLogsTheActiveFilterCountedFromZero)
{
    // The dialog counts filters from one and the log from zero. With 2 remembered and kept, 1 is
    // logged; with 2 remembered and a switch to 1, the switch wins and 0 is logged. With nothing
    // remembered, the first filter is active and gives 0.
    const struct {
        std::uint32_t preselected; // remembered; none when 0
        std::uint32_t switchedTo; // 0: kept
        std::uint32_t logged;
    } cases[] = { { 0, 0, 0 }, { 2, 0, 1 }, { 0, 2, 1 }, { 2, 1, 0 } };
    for (const auto& c : cases) {
        // Puts both inputs into one number, so a failure marked 21 belongs to the case that starts
        // at filter 2 and switches to 1.
        SCOPED_TRACE(c.preselected * 10 + c.switchedTo);
        // Written in each round, even when it is none, because the selector of the round before
        // has finished on leaving the loop body and left its own filter remembered.
        ZENTFileSelectorMFCCore::setFilterIndex(
            0, c.preselected == 0 ? ::ZENTFileSelector::noFilterIndex : c.preselected);
        Selector selector;
        selector.init();
        scriptChoice("C:\\data", { "a.vq2" }, c.switchedTo);
        selector.run();
        EXPECT_EQ(selector.logged, (std::vector<std::uint32_t> { c.logged }));
    }

    // A cancelled dialog logs no filter and leaves neither a path nor anything to walk, and the
    // finishing step must find the selector not OK.
    Selector cancelled;
    cancelled.init();
    scriptCancel();
    cancelled.run();
    EXPECT_FALSE(cancelled.getIsOK());
    EXPECT_TRUE(cancelled.logged.empty());
    EXPECT_EQ(narrow(cancelled.getPathName()), "");
    EXPECT_EQ(walk(cancelled, 1), (std::vector<std::string> { "false" }));
    cancelled.finish();
    EXPECT_FALSE(cancelled.finishSawOK);
}

TEST_F(ZENTFileSelectorMFC, DuringPlaybackTheChoiceComesFromTheMacro)
{
    playUpToAnswer("first line\n" + macroLine("FileSelector.Open test", "C:\\data\\scan1.cscan.tif:1"));
    Selector selector;
    // The macro line names the selector by its title, "FileSelector." followed by "Open test". The
    // preparation that sets the title is part of init, which is not called here, so the title is
    // set by hand.
    selector.setTitle(ZENTString("Open test"));
    selector.run(); // no init: nothing is shown
    EXPECT_TRUE(selector.getIsOK());
    EXPECT_EQ(narrow(selector.getPathName()), "C:\\data\\scan1.cscan.tif");
    EXPECT_EQ(narrow(selector.getFileName()), "scan1.cscan.tif");
    EXPECT_EQ(narrow(selector.getFolder()), "C:\\data\\");
    EXPECT_TRUE(selector.logged.empty());
    EXPECT_TRUE(headless::takeFileDialogRecords().empty());

    // A path without a folder, and a cancelled choice.
    playUpToAnswer("first line\n" + macroLine("FileSelector.Open test", "scan2.cscan.tif:1"));
    // The same selector runs again with a new answer, so name, folder and path must be those of
    // this answer and not left over from the one before.
    selector.run();
    EXPECT_EQ(narrow(selector.getFileName()), "scan2.cscan.tif");
    EXPECT_EQ(narrow(selector.getFolder()), "");
    // Nothing before the colon and 0 after it is how a cancelled choice is written; the path of
    // the last run must be gone as well.
    playUpToAnswer("first line\n" + macroLine("FileSelector.Open test", ":0"));
    selector.run();
    EXPECT_FALSE(selector.getIsOK());
    EXPECT_EQ(narrow(selector.getPathName()), "");
}

TEST_F(ZENTFileSelectorMFC, ARealChoiceIsRecordedAndReplaysToTheSameResult)
{
    // The recorded lines are debug lines, so the file log has to let that level through, or there
    // would be nothing to read back.
    useSysLogSection("LogToFile = \"debug\"\nLogToDebugger = \"none\"");
    player()->setRecordLevel(ZENTSysLogSingleton::levelDebug);
    player()->setRecording(true);
    {
        Selector selector;
        selector.setAllowMultipleSelection(true);
        selector.init();
        // Filter 2 of the dialog is logged as 1, and the names are again given in descending order
        // to show that the recorded line is sorted.
        scriptChoice("C:\\data", { "b.csv", "a.csv" }, 2);
        selector.run();
        EXPECT_EQ(selector.logged, (std::vector<std::uint32_t> { 1 }));
        Selector cancelled;
        cancelled.init();
        scriptCancel();
        cancelled.run();
    }
    EXPECT_EQ(headless::takeFileDialogRecords().size(), 2u);
    // This does not remove the log file: the recorded lines are still there for readLog
    // afterwards.
    deleteLog();
    const std::string log = readLog();
    // The paths of a multiple selection are joined with ">" into one value, in ascending order,
    // and the ":1" of a confirmed choice follows the last of them.
    EXPECT_NE(log.find("debug MacroPlayer instance 0 setting \"FileSelector.Open test\" to "
                       "\"C:\\data\\a.csv>C:\\data\\b.csv:1\""),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("setting \"FileSelector.Open test\" to \":0\""), std::string::npos) << log;

    // The log is a macro file: the same choice comes back without a dialog.
    player()->setRecording(false);
    playUpToAnswer(log);
    Selector replayed;
    replayed.setAllowMultipleSelection(true);
    // Here init is called although the macro is playing. A dialog may be built, but run must still
    // take its answer from the macro, so no record appears and no filter is logged.
    replayed.init();
    replayed.run();
    EXPECT_TRUE(replayed.getIsOK());
    EXPECT_TRUE(replayed.logged.empty());
    EXPECT_EQ(narrow(replayed.getPathName()), "C:\\data\\a.csv");
    EXPECT_EQ(walk(replayed, 3), (std::vector<std::string> { "C:\\data\\a.csv", "C:\\data\\b.csv", "false" }));
    // The first answer has been taken by the run above; one more step brings up the recorded ":0"
    // for the next selector.
    player()->playNextLine();
    Selector replayedCancel;
    replayedCancel.init();
    replayedCancel.run();
    EXPECT_FALSE(replayedCancel.getIsOK());
    EXPECT_TRUE(headless::takeFileDialogRecords().empty());
}

} // namespace

} // namespace WINVQ_TEST_FILE
