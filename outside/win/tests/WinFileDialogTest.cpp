// The headless file dialog: its answers from the script, the file buffer's
// two forms, the active filter, and what it records.
#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace win = outside::win;
namespace headless = outside::win::headless;

namespace {

// Script, records and recording switch belong to the process, so each test starts with them
// cleared and recording on, and hands the switch back afterwards.
class WinFileDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_wasRecordingFileDialogs = headless::setFileDialogRecording(true);
        headless::resetFileDialogs();
    }
    // The process's file-dialog recording before this test, given back.
    bool m_wasRecordingFileDialogs = true;

    void TearDown() override
    {
        headless::resetFileDialogs();
        headless::setFileDialogRecording(m_wasRecordingFileDialogs);
    }

    // Builds an answer confirmed with OK. Filter 0 means that the user left the filter alone.
    static win::FileDialogAnswer ok(std::string folder, std::vector<std::string> names, std::uint32_t filter = 0)
    {
        return { win::idOk, std::move(folder), std::move(names), filter };
    }

    // Each entry is a description and its patterns, both closed by a bar; one more bar ends the
    // list. Filters are numbered from 1, so CSV is 2.
    static constexpr const char* twoFilters = "Settings (*.vq2)|*.vq2|CSV (*.csv)|*.csv||";
};

TEST_F(WinFileDialog, TheFilterTextSplitsIntoEntriesUntilTheFirstEmptyOne)
{
    // In the second case the bars after A's patterns form an empty entry, so B is never reached.
    const struct {
        const char* text;
        std::vector<std::string> descriptions;
    } cases[] = {
        { twoFilters, { "Settings (*.vq2)", "CSV (*.csv)" } },
        { "A|*.a; *.b|||B|*.b||", { "A" } }, // the list ends at the first empty pair
        { "A|*.a|B", { "A" } }, // an entry without its bar does not count
        { "||", {} },
        { "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto filters = win::splitFileFilter(c.text);
        std::vector<std::string> descriptions;
        for (const auto& f : filters) {
            descriptions.push_back(f.description);
        }
        EXPECT_EQ(descriptions, c.descriptions);
    }
    // Several patterns stay one string, with separator and space as written.
    EXPECT_EQ(win::splitFileFilter("A|*.a; *.b||")[0].patterns, "*.a; *.b");
}

TEST_F(WinFileDialog, RecordingSaysWhatItWasSoThatItCanBeGivenBack)
{
    // The call returns the earlier setting, which is true here because SetUp switched recording
    // on.
    EXPECT_TRUE(headless::setFileDialogRecording(false));
    headless::scriptFileDialogAnswer(ok("C:\\data", { "written.out" }));
    win::FileDialog dialog(true, "", "", 0, twoFilters);
    ASSERT_EQ(dialog.doModal(), win::idOk);
    EXPECT_FALSE(headless::setFileDialogRecording(true));
    // The first dialog ran with recording off, so switching it back on must not bring up a record
    // of it.
    EXPECT_TRUE(headless::takeFileDialogRecords().empty());
    headless::scriptFileDialogAnswer(ok("C:\\data", { "kept.vq2" }));
    ASSERT_EQ(dialog.doModal(), win::idOk);
    EXPECT_TRUE(headless::setFileDialogRecording(true));
    EXPECT_EQ(headless::takeFileDialogRecords().size(), 1u);
}

TEST_F(WinFileDialog, OneChosenFileFillsTheBufferWithItsPath)
{
    headless::scriptFileDialogAnswer(ok("C:\\data", { "scan1.cscan.tif" }));
    win::FileDialog dialog(true, "", "", 0, twoFilters);
    ASSERT_EQ(dialog.doModal(), win::idOk);
    EXPECT_EQ(dialog.getPathName(), "C:\\data\\scan1.cscan.tif");
    EXPECT_EQ(dialog.getFileName(), "scan1.cscan.tif");
    // With one file the folder is cut from the full path and keeps its closing backslash, unlike
    // the form for several files.
    EXPECT_EQ(dialog.getFolder(), "C:\\data\\");
    EXPECT_EQ(dialog.getSelectedPaths(), (std::vector<std::string> { "C:\\data\\scan1.cscan.tif" }));

    // A drive's root already ends with its backslash.
    headless::scriptFileDialogAnswer(ok("C:\\", { "a.vq2" }));
    ASSERT_EQ(dialog.doModal(), win::idOk);
    EXPECT_EQ(dialog.getPathName(), "C:\\a.vq2");
    EXPECT_EQ(dialog.getFolder(), "C:\\");
}

TEST_F(WinFileDialog, SeveralChosenFilesKeepTheFolderAloneBeforeTheirNames)
{
    headless::scriptFileDialogAnswer(ok("C:\\data", { "b.csv", "a.csv" }));
    win::FileDialog dialog(true, "", "", win::ofnExplorer | win::ofnAllowMultiSelect, twoFilters);
    // The folder and all names share this buffer, so a multi-selection dialog is given a large
    // one.
    dialog.setFileBufferSize(65535);
    ASSERT_EQ(dialog.doModal(), win::idOk);
    EXPECT_EQ(dialog.getFolder(), "C:\\data");
    // With several files the path is the folder alone, and the file name is the first one chosen.
    // The names keep the order of the answer: b.csv stays before a.csv.
    EXPECT_EQ(dialog.getPathName(), "C:\\data");
    EXPECT_EQ(dialog.getFileName(), "b.csv");
    EXPECT_EQ(dialog.getSelectedPaths(), (std::vector<std::string> { "C:\\data\\b.csv", "C:\\data\\a.csv" }));

    // One file chosen in a multi-selection dialog has the one-file form.
    headless::scriptFileDialogAnswer(ok("C:\\data\\", { "a.csv" }));
    ASSERT_EQ(dialog.doModal(), win::idOk);
    EXPECT_EQ(dialog.getFolder(), "C:\\data\\");
    EXPECT_EQ(dialog.getSelectedPaths(), (std::vector<std::string> { "C:\\data\\a.csv" }));
}

TEST_F(WinFileDialog, WithoutMultiSelectionOnlyTheFirstNameIsTaken)
{
    // The answer offers two names, but the flags are 0, so b.csv is kept and a.csv dropped.
    headless::scriptFileDialogAnswer(ok("C:\\data", { "b.csv", "a.csv" }));
    win::FileDialog dialog(true, "", "", 0, twoFilters);
    ASSERT_EQ(dialog.doModal(), win::idOk);
    EXPECT_EQ(dialog.getSelectedPaths(), (std::vector<std::string> { "C:\\data\\b.csv" }));
}

TEST_F(WinFileDialog, CancelledOrEmptyDialogsHoldNoChoice)
{
    win::FileDialog dialog(false, "", "scan", 0, twoFilters);
    // A successful run comes first, so that the checks below prove that an old choice is cleared
    // and not just that a new dialog is empty.
    headless::scriptFileDialogAnswer(ok("C:\\data", { "a.csv" }));
    ASSERT_EQ(dialog.doModal(), win::idOk);

    headless::scriptFileDialogAnswer({ win::idCancel, "C:\\data", { "b.csv" }, 0 });
    headless::scriptFileDialogAnswer(ok("C:\\data", {}));
    // Two answers for three rounds: the last finds the script used up and has to act like a
    // cancel.
    for (int i = 0; i < 3; ++i) { // cancelled, OK without a name, empty script
        SCOPED_TRACE(i);
        EXPECT_EQ(dialog.doModal(), win::idCancel);
        EXPECT_EQ(dialog.getPathName(), "");
        EXPECT_EQ(dialog.getFolder(), "");
        EXPECT_TRUE(dialog.getSelectedPaths().empty());
    }
    EXPECT_EQ(headless::getScriptedFileDialogAnswersLeft(), 0u);
}

TEST_F(WinFileDialog, TheActiveFilterIsThePreselectedOneUnlessTheUserSwitched)
{
    // The columns are the index the program set, the one the answer switches to (0 for none) and
    // the one expected afterwards. A switch beyond the list is ignored: with 2 set and 7 answered,
    // 2 stays active.
    const struct {
        const char* filters;
        std::uint32_t preselected;
        std::uint32_t switchedTo;
        std::uint32_t active;
    } cases[] = {
        { twoFilters, 0, 0, 1 }, { twoFilters, 2, 0, 2 }, { twoFilters, 0, 2, 2 }, { twoFilters, 1, 2, 2 },
        { twoFilters, 3, 0, 1 }, // beyond the list: the first
        { twoFilters, 2, 7, 2 }, { "||", 1, 0, 0 }, // no filters at all
    };
    for (const auto& c : cases) {
        // Packs both inputs into one number: 2 and 7 show as 27 in a failure.
        SCOPED_TRACE(c.preselected * 10 + c.switchedTo);
        win::FileDialog dialog(true, "", "", 0, c.filters);
        dialog.setFilterIndex(c.preselected);
        headless::scriptFileDialogAnswer(ok("C:\\data", { "a.csv" }, c.switchedTo));
        dialog.doModal();
        EXPECT_EQ(dialog.getFilterIndex(), c.active);
        const auto records = headless::takeFileDialogRecords();
        ASSERT_EQ(records.size(), 1u);
        // The record keeps the request as it was made beside the outcome: for a preselected 3 it
        // holds 3 in the request and 1 as the active filter.
        EXPECT_EQ(records[0].request.filterIndex, c.preselected);
        EXPECT_EQ(records[0].filterIndex, c.active);
    }
}

TEST_F(WinFileDialog, ATypedNameWithoutExtensionGetsTheDefaultOne)
{
    win::FileDialog dialog(false, "csv", "", 0, twoFilters);
    // Queues both answers up front; each doModal() below takes the next one in order.
    for (const char* name : { "report", "report.txt" }) {
        headless::scriptFileDialogAnswer(ok("C:\\data", { name }));
    }
    dialog.doModal();
    // The active filter is the first, *.vq2, so the csv ending shows that the default extension
    // was used.
    EXPECT_EQ(dialog.getFileName(), "report.csv");
    dialog.doModal();
    EXPECT_EQ(dialog.getFileName(), "report.txt");
}

TEST_F(WinFileDialog, ASaveDialogGivesABareNameTheExtensionOfTheChosenType)
{
    // Five filters, numbered 1 to 5 in the table below. The compound endings matter: all that
    // follows the star is added, so "scan001" becomes "scan001.abcscan.tif" and not just
    // "scan001.tif".
    const std::string scanFilters = "Vortaq ABC-Scan TIFF files (*.abcscan.tif)|*.abcscan.tif|"
                                    "Vortaq C-Scan TIFF files (*.cscan.tif)|*.cscan.tif|"
                                    "Common File Format WFM files (*.wfm)|*.wfm|"
                                    "Vortaq TIFF files|*.tscan.tif; *.cscan.tif|All files|*.*||";
    // As above, switchedTo 0 leaves the preselected filter active, and preselected 0 stands for
    // the first.
    const struct {
        bool open;
        std::uint32_t preselected;
        std::uint32_t switchedTo;
        const char* name;
        const char* chosen;
    } cases[] = {
        { false, 0, 0, "scan001", "scan001.abcscan.tif" }, // the first filter is active
        { false, 1, 2, "scan001", "scan001.cscan.tif" }, // the type the user switched to
        { false, 3, 0, "wave", "wave.wfm" },
        { false, 4, 0, "set", "set.tscan.tif" }, // a filter of several patterns: its first
        { false, 5, 0, "scan001", "scan001" }, // a filter that takes any name adds nothing
        { false, 0, 0, "scan001.cscan.tif", "scan001.cscan.tif" }, // a typed extension stays
        { false, 0, 0, "notes.txt", "notes.txt" },
        { true, 0, 0, "scan001", "scan001" }, // an Open dialog opens what was named
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.open ? " open" : " save") + std::to_string(c.preselected));
        win::FileDialog dialog(c.open, "", "scan", win::ofnOverwritePrompt, scanFilters);
        dialog.setFilterIndex(c.preselected);
        headless::scriptFileDialogAnswer(ok("C:\\scans", { c.name }, c.switchedTo));
        ASSERT_EQ(dialog.doModal(), win::idOk);
        EXPECT_EQ(dialog.getFileName(), c.chosen);
        EXPECT_EQ(dialog.getPathName(), std::string("C:\\scans\\") + c.chosen);
        const auto records = headless::takeFileDialogRecords();
        ASSERT_EQ(records.size(), 1u);
        // The record has to hold the completed name, not the one typed.
        EXPECT_EQ(records[0].paths, (std::vector<std::string> { std::string("C:\\scans\\") + c.chosen }));
    }

    // A windowed form's answer is completed the same way, and the form can
    // ask for the name before it checks for an existing file.
    auto previous = win::setFileDialogHandler([](const win::FileDialogRequest& request) {
        // Index 2 is the C-Scan filter. The form gets the same name here that the dialog itself
        // gives for the bare answer.
        EXPECT_EQ(win::completeFileName(request, 2, "scan001"), "scan001.cscan.tif");
        return win::FileDialogAnswer { win::idOk, "C:\\scans", { "scan001" }, 2 };
    });
    win::FileDialog dialog(false, "", "scan", 0, scanFilters);
    EXPECT_EQ(dialog.doModal(), win::idOk);
    EXPECT_EQ(dialog.getPathName(), "C:\\scans\\scan001.cscan.tif");
    win::setFileDialogHandler(previous);

    // An owner's default extension still comes first.
    win::FileDialog withDefault(false, "vq2", "scan", 0, scanFilters);
    // The answer switches to filter 2, which would give "scan001.cscan.tif"; the default "vq2"
    // wins.
    headless::scriptFileDialogAnswer(ok("C:\\scans", { "scan001" }, 2));
    ASSERT_EQ(withDefault.doModal(), win::idOk);
    EXPECT_EQ(withDefault.getFileName(), "scan001.vq2");
}

TEST_F(WinFileDialog, AChoiceLargerThanTheFileBufferFailsTheDialog)
{
    // "C:\d\" and a name of n characters and its zero: 6 + n characters.
    const std::string name(250, 'x');
    // The text needs 6 + 250 = 256 characters: 256 fits exactly, 255 is one short and cancels the
    // dialog, 260 leaves room.
    for (const auto& [size, result] :
        std::vector<std::pair<std::size_t, int>> { { 256, win::idOk }, { 255, win::idCancel }, { 260, win::idOk } }) {
        SCOPED_TRACE(size);
        win::FileDialog dialog(true, "", "", 0, twoFilters);
        dialog.setFileBufferSize(size);
        headless::scriptFileDialogAnswer(ok("C:\\d", { name }));
        EXPECT_EQ(dialog.doModal(), result);
    }
    // Characters, not bytes: "é" is one character.
    win::FileDialog dialog(true, "", "", 0, twoFilters);
    // Five characters of folder, two of name and the closing zero make 8. Counted in bytes the
    // name would take four, 10 in all, and the dialog would fail.
    dialog.setFileBufferSize(6 + 2);
    headless::scriptFileDialogAnswer(ok("C:\\d", { "\xc3\xa9\xc3\xa9" }));
    EXPECT_EQ(dialog.doModal(), win::idOk);
}

TEST_F(WinFileDialog, EveryDialogIsRecordedWithWhatTheProgramAsked)
{
    win::FileDialog dialog(false, "vq2", "scan", win::ofnOverwritePrompt, twoFilters);
    dialog.setTitle("Save file");
    dialog.setInitialFolder("C:\\quads");
    dialog.addFlags(win::ofnExplorer);
    dialog.setFilterIndex(2);
    // Filter 2 is CSV, yet the recorded path ends in .vq2, as the dialog was given that default
    // extension.
    headless::scriptFileDialogAnswer(ok("C:\\quads", { "run7" }));
    dialog.doModal();
    const auto records = headless::takeFileDialogRecords();
    ASSERT_EQ(records.size(), 1u);
    const win::FileDialogRecord& r = records[0];
    EXPECT_FALSE(r.request.open);
    EXPECT_EQ(r.request.title, "Save file");
    EXPECT_EQ(r.request.initialFolder, "C:\\quads");
    // The request holds the proposed name "scan"; the answered "run7" appears only in the paths.
    EXPECT_EQ(r.request.fileName, "scan");
    EXPECT_EQ(r.request.defaultExtension, "vq2");
    EXPECT_EQ(r.request.filterText, twoFilters);
    // addFlags() joins the new flag to those from the constructor.
    EXPECT_EQ(r.request.flags, win::ofnOverwritePrompt | win::ofnExplorer);
    EXPECT_EQ(r.result, win::idOk);
    EXPECT_EQ(r.paths, (std::vector<std::string> { "C:\\quads\\run7.vq2" }));
    // Taking the records also empties the list, so the second call finds none.
    EXPECT_TRUE(headless::takeFileDialogRecords().empty());
}

TEST_F(WinFileDialog, AnInstalledFormAnswersInsteadOfTheScript)
{
    std::string askedTitle;
    auto previous = win::setFileDialogHandler([&askedTitle](const win::FileDialogRequest& request) {
        askedTitle = request.title;
        return win::FileDialogAnswer { win::idOk, "Z:\\tmp", { "x.csv" }, 0 };
    });
    // Queued only to show that it stays untouched: one answer is still left after the dialog ran.
    headless::scriptFileDialogAnswer({});
    win::FileDialog dialog(true, "", "", 0, twoFilters);
    dialog.setTitle("Open");
    EXPECT_EQ(dialog.doModal(), win::idOk);
    EXPECT_EQ(dialog.getPathName(), "Z:\\tmp\\x.csv");
    EXPECT_EQ(askedTitle, "Open");
    EXPECT_EQ(headless::getScriptedFileDialogAnswersLeft(), 1u);
    // A dialog answered by a handler leaves no record, even with recording on.
    EXPECT_TRUE(headless::takeFileDialogRecords().empty());
    win::setFileDialogHandler(previous);
}

} // namespace
