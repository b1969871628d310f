// What the windowed file dialog does with a name the user types: a file or
// folder that does not exist is refused in a box over the dialog, which
// stays open with the name selected; a folder that exists is opened; a Linux
// path is read as the Z: drive's; surrounding quotes go. And the list always
// offers a way up.
#include "SdlFileDialog.h"

#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// Named: the test sources are compiled together.
namespace sdltypednamestest {
namespace {

namespace sdl = outside::display::sdl;
namespace win = outside::win;
namespace fs = std::filesystem;

std::string driveForm(const fs::path& native)
{
    std::string drive = "Z:" + native.string();
    for (char& c : drive) {
        c = c == '/' ? '\\' : c;
    }
    return drive;
}

// A folder with two files, a sub-folder, and the boxes the dialog shows.
class SdlFileDialogTypedNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_native = fs::temp_directory_path() / ("winvq-sdl-typed-" + std::to_string(::getpid()));
        fs::remove_all(m_native);
        fs::create_directories(m_native / "beta");
        for (const char* name : { "a.csv", "b.csv" }) {
            std::ofstream(m_native / name) << "x";
        }
        m_previous = win::setMessageBoxHandler([this](const std::string& text, const std::string&, std::uint32_t) {
            m_boxes.push_back(text);
            return win::idOk;
        });
    }
    void TearDown() override
    {
        win::setMessageBoxHandler(m_previous);
        fs::remove_all(m_native);
    }

    win::FileDialogRequest request(bool open) const
    {
        win::FileDialogRequest r;
        r.open = open;
        r.title = open ? "Open" : "Save";
        r.initialFolder = driveForm(m_native);
        r.filterText = "CSV (*.csv)|*.csv||";
        return r;
    }

    fs::path m_native;
    std::vector<std::string> m_boxes;
    win::MessageBoxHandler m_previous;
};

TEST_F(SdlFileDialogTypedNames, ATypedNameIsChosenOpenedOrRefusedInsideTheDialog)
{
    const std::string here = driveForm(m_native) + "\\";
    const std::string native = m_native.string();
    struct Case {
        const char* what;
        bool open;
        std::string typed;
        std::string box; // empty: none
        bool done; // false: the dialog stays open
        std::string folder; // where it then is, or the answer's folder
        std::string name; // the answer's name when done
    };
    const Case cases[] = {
        { "missing file", true, "missing.csv", "missing.csv was not found.\nCheck the file name and try again.", false,
            here, "" },
        { "typo", true, "a.cvs", "a.cvs was not found.\nCheck the file name and try again.", false, here, "" },
        { "missing folder on open", true, "gone\\a.csv", "The folder " + here + "gone\\ does not exist.", false, here,
            "" },
        { "missing folder on save", false, "gone\\new.csv", "The folder " + here + "gone\\ does not exist.", false,
            here, "" },
        { "missing Linux folder", false, "/srv/winvq-nowhere/img",
            "The folder Z:\\srv\\winvq-nowhere\\ does not exist.", false, here, "" },
        { "Linux path of a file", true, native + "/b.csv", "", true, here, "b.csv" },
        { "Linux path of a folder", true, native + "/beta/", "", false, here + "beta\\", "" },
        { "folder that exists", false, "BETA", "", false, here + "beta\\", "" },
        { "typed folder with its backslash", true, "beta\\", "", false, here + "beta\\", "" },
        { "quoted name", true, "\"a.csv\"", "", true, here, "a.csv" },
        { "quoted new name", false, "\"new scan.csv\"", "", true, here, "new scan.csv" },
        { "quoted missing name", true, "\"lost.csv\"", "lost.csv was not found.\nCheck the file name and try again.",
            false, here, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.clear();
        sdl::FileDialogForm form(request(c.open));
        form.keyDown(SDLK_BACKSPACE, 0);
        form.textTyped(c.typed);
        form.keyDown(SDLK_RETURN, 0);
        EXPECT_EQ(m_boxes, c.box.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.box });
        ASSERT_EQ(form.getIsDone(), c.done);
        if (c.done) {
            EXPECT_EQ(form.getAnswer().result, win::idOk);
            EXPECT_EQ(form.getAnswer().folder, c.folder);
            EXPECT_EQ(form.getAnswer().names, std::vector<std::string> { c.name });
            continue;
        }
        EXPECT_EQ(form.getFolder(), c.folder);
        // A refused name stays, selected; a folder opened clears it.
        EXPECT_EQ(form.getName(), c.box.empty() ? std::string() : c.typed);
        EXPECT_EQ(form.getIsNameSelected(), !c.box.empty());
    }
}

// A save proposes a name; the user types a folder to go there (by name,
// with its backslash, "..", or a Linux path) and the field shows the
// proposed name again, selected, so that Return saves it in the new folder.
// A file picked in the list becomes the name that comes back; a double
// click on a folder changes nothing of the field.
TEST_F(SdlFileDialogTypedNames, OpeningAFolderKeepsTheProposedName)
{
    const std::string here = driveForm(m_native) + "\\";
    struct Case {
        const char* what;
        std::string typed;
        std::string folder;
    };
    const Case cases[] = {
        { "a folder's name", "beta", here + "beta\\" },
        { "a folder with its backslash", "beta\\", here + "beta\\" },
        { "the folder above", "..", driveForm(m_native.parent_path()) + "\\" },
        { "a Linux path", m_native.string() + "/beta/", here + "beta\\" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win::FileDialogRequest r = request(false);
        r.fileName = "scan001.csv";
        sdl::FileDialogForm form(r);
        ASSERT_EQ(form.getName(), "scan001.csv");
        form.textTyped(c.typed);
        form.keyDown(SDLK_RETURN, 0);
        ASSERT_FALSE(form.getIsDone());
        EXPECT_EQ(form.getFolder(), c.folder);
        EXPECT_EQ(form.getName(), "scan001.csv");
        EXPECT_TRUE(form.getIsNameSelected());
        form.keyDown(SDLK_RETURN, 0);
        ASSERT_TRUE(form.getIsDone());
        EXPECT_EQ(form.getAnswer().folder, c.folder);
        EXPECT_EQ(form.getAnswer().names, std::vector<std::string> { "scan001.csv" });
    }
    EXPECT_TRUE(m_boxes.empty());

    // Picked from the list, then a folder typed: the picked name comes back.
    win::FileDialogRequest r = request(false);
    r.fileName = "scan001.csv";
    sdl::FileDialogForm picked(r);
    const auto rowOf = [](const sdl::FileDialogForm& form, const std::string& name) {
        const auto& rows = form.getRows();
        return static_cast<int>(std::find(rows.begin(), rows.end(), name) - rows.begin());
    };
    const auto rowY = [](const sdl::FileDialogForm& form, int row) {
        return sdl::FileDialogForm::listTop + (row - form.getFirstShownRow()) * sdl::draw::rowHeight + 5;
    };
    const int b = rowOf(picked, "b.csv");
    ASSERT_LT(b, static_cast<int>(picked.getRows().size()));
    picked.clickedWith(20, rowY(picked, b), 1, 0);
    ASSERT_EQ(picked.getName(), "b.csv");
    picked.textTyped("beta");
    picked.keyDown(SDLK_RETURN, 0);
    EXPECT_EQ(picked.getFolder(), here + "beta\\");
    EXPECT_EQ(picked.getName(), "b.csv");

    // A double click on a folder row opens it with the field as it was.
    sdl::FileDialogForm clicked(r);
    const int beta = rowOf(clicked, "beta\\");
    ASSERT_LT(beta, static_cast<int>(clicked.getRows().size()));
    clicked.clickedWith(20, rowY(clicked, beta), 2, 0);
    EXPECT_EQ(clicked.getFolder(), here + "beta\\");
    EXPECT_EQ(clicked.getName(), "scan001.csv");
    EXPECT_FALSE(clicked.getIsDone());
}

TEST_F(SdlFileDialogTypedNames, TypingAfterARefusalReplacesTheNameAndASecondTryWorks)
{
    sdl::FileDialogForm form(request(false));
    form.textTyped("gone\\x.csv");
    form.confirm();
    ASSERT_FALSE(form.getIsDone());
    ASSERT_TRUE(form.getIsNameSelected());
    form.textTyped("x.csv");
    EXPECT_EQ(form.getName(), "x.csv");
    EXPECT_FALSE(form.getIsNameSelected());
    form.confirm();
    ASSERT_TRUE(form.getIsDone());
    EXPECT_EQ(form.getAnswer().names, std::vector<std::string> { "x.csv" });
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(SdlFileDialogTypedNames, AnOpenOfSeveralFilesNeedsEachOfThem)
{
    win::FileDialogRequest several = request(true);
    several.flags = win::ofnAllowMultiSelect | win::ofnExplorer;
    sdl::FileDialogForm form(several);
    form.textTyped("\"a.csv\" \"lost.csv\"");
    form.confirm();
    EXPECT_FALSE(form.getIsDone());
    EXPECT_EQ(m_boxes, std::vector<std::string> { "lost.csv was not found.\nCheck the file name and try again." });
    form.textTyped("\"a.csv\" \"b.csv\"");
    form.confirm();
    ASSERT_TRUE(form.getIsDone());
    EXPECT_EQ(form.getAnswer().names, (std::vector<std::string> { "a.csv", "b.csv" }));
}

TEST_F(SdlFileDialogTypedNames, TheListAlwaysOffersAWayUp)
{
    // A folder that has gone still has "..", which leads to one that is there.
    win::FileDialogRequest gone = request(true);
    gone.initialFolder = driveForm(m_native / "gone");
    sdl::FileDialogForm lost(gone);
    EXPECT_EQ(lost.getRows(), std::vector<std::string> { "..\\" });
    lost.openFolder("..");
    EXPECT_EQ(lost.getFolder(), driveForm(m_native) + "\\");
    EXPECT_EQ(lost.getRows(), (std::vector<std::string> { "..\\", "beta\\", "a.csv", "b.csv" }));

    // A drive's root offers the drives; choosing one opens its root.
    win::FileDialogRequest root = request(true);
    root.initialFolder = "Z:\\";
    sdl::FileDialogForm top(root);
    ASSERT_GE(top.getRows().size(), 2u);
    EXPECT_EQ(top.getRows()[0], "C:\\");
    EXPECT_EQ(top.getRows()[1], "Z:\\");
    top.keyDown(SDLK_DOWN, 0);
    top.keyDown(SDLK_RETURN, 0);
    EXPECT_EQ(top.getFolder(), "C:\\");
    EXPECT_FALSE(top.getIsDone());
}

} // namespace
} // namespace sdltypednamestest
