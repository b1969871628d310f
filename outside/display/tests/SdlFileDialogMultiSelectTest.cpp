// Choosing several files in the SDL2 back end's windowed file dialog: the
// form's marks under clicks with Ctrl and Shift, the quoted names it shows,
// and, under SDL's dummy video driver, the platform's dialog answered with
// several files through the window; a dialog that allows one file keeps its
// one choice whatever the modifiers.
#include "SdlFileDialog.h"
#include "SdlTestInput.h"

#include "Display.h"
#include "ModalWindows.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// Named: the test sources are compiled together.
namespace sdlmultiselecttest {
namespace {

namespace display = outside::display;
namespace sdl = outside::display::sdl;
namespace win = outside::win;
namespace fs = std::filesystem;

using sdltest::pushClick;
using sdltest::pushKey;
using sdltest::pushText;
using sdltest::startSdl;

constexpr std::uint16_t none = KMOD_NONE;
constexpr std::uint16_t ctrl = KMOD_LCTRL;
constexpr std::uint16_t shift = KMOD_LSHIFT;
constexpr std::uint16_t ctrlShift = KMOD_LCTRL | KMOD_LSHIFT;

const std::string filters = "CSV (*.csv)|*.csv|All (*.*)|*.*||";

// The rows the folder gives under the CSV filter.
const std::vector<std::string> csvRows { "..\\", "sub\\", "a.csv", "b.csv", "c.csv", "d.csv", "e.csv" };

// A folder of five CSV files, a text file and a sub-folder, in both forms.
class MultiSelectFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_native = fs::temp_directory_path() / ("winvq-sdl-multi-" + std::to_string(::getpid()));
        fs::remove_all(m_native);
        fs::create_directories(m_native / "sub");
        for (const char* name : { "e.csv", "c.csv", "a.csv", "d.csv", "b.csv", "notes.txt" }) {
            std::ofstream(m_native / name) << "x";
        }
        m_drive = "Z:" + m_native.string();
        for (char& c : m_drive) {
            c = c == '/' ? '\\' : c;
        }
    }
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        fs::remove_all(m_native);
    }

    win::FileDialogRequest request(bool several) const
    {
        win::FileDialogRequest r;
        r.initialFolder = m_drive;
        r.filterText = filters;
        r.flags = several ? win::ofnAllowMultiSelect | win::ofnExplorer : 0;
        return r;
    }

    // A dialog of the platform's stand-in, as the file selector makes one.
    win::FileDialog dialog(bool several) const
    {
        win::FileDialog d(true, "", "", several ? win::ofnAllowMultiSelect | win::ofnExplorer : 0, filters);
        d.setInitialFolder(m_drive);
        if (several) {
            d.setFileBufferSize(65535);
        }
        return d;
    }

    // Where a click on row r of the list lands.
    static int rowY(const sdl::FileDialogForm& form, int row)
    {
        return sdl::FileDialogForm::listTop + (row - form.getFirstShownRow()) * sdl::draw::rowHeight + 5;
    }
    static int rowY(int row) { return sdl::FileDialogForm::listTop + row * sdl::draw::rowHeight + 5; }
    static int rowOf(const std::string& name)
    {
        for (std::size_t i = 0; i < csvRows.size(); ++i) {
            if (csvRows[i] == name) {
                return static_cast<int>(i);
            }
        }
        ADD_FAILURE() << name << " is no row";
        return -1;
    }
    std::string path(const std::string& name) const { return m_drive + "\\" + name; }

    fs::path m_native;
    std::string m_drive; // "Z:\tmp\...", without a trailing backslash
};

struct Click {
    const char* row;
    std::uint16_t modifiers;
};

struct MarkCase {
    const char* what;
    std::vector<Click> clicks;
    std::vector<std::string> marked;
    std::string field;
};

// Clicks as a desktop's list takes them: the marks and the name field after each sequence.
TEST_F(MultiSelectFolder, ClicksWithCtrlAndShiftMarkFilesAsADesktopListDoes)
{
    const MarkCase cases[] = {
        { "a click marks one file", { { "b.csv", none } }, { "b.csv" }, "b.csv" },
        { "a second click replaces it", { { "b.csv", none }, { "d.csv", none } }, { "d.csv" }, "d.csv" },
        { "Ctrl+click adds files", { { "a.csv", none }, { "c.csv", ctrl }, { "e.csv", ctrl } },
            { "a.csv", "c.csv", "e.csv" }, "\"a.csv\" \"c.csv\" \"e.csv\"" },
        { "Ctrl+click unmarks a marked file", { { "a.csv", none }, { "c.csv", ctrl }, { "a.csv", ctrl } }, { "c.csv" },
            "c.csv" },
        { "Ctrl+click unmarks the last one", { { "a.csv", none }, { "a.csv", ctrl } }, {}, "" },
        { "Shift+click marks from the last clicked row", { { "b.csv", none }, { "d.csv", shift } },
            { "b.csv", "c.csv", "d.csv" }, "\"b.csv\" \"c.csv\" \"d.csv\"" },
        { "Shift+click upwards", { { "e.csv", none }, { "c.csv", shift } }, { "c.csv", "d.csv", "e.csv" },
            "\"c.csv\" \"d.csv\" \"e.csv\"" },
        { "Shift+click again keeps the first end", { { "b.csv", none }, { "e.csv", shift }, { "c.csv", shift } },
            { "b.csv", "c.csv" }, "\"b.csv\" \"c.csv\"" },
        { "Shift+click replaces other marks", { { "a.csv", none }, { "c.csv", ctrl }, { "e.csv", shift } },
            { "c.csv", "d.csv", "e.csv" }, "\"c.csv\" \"d.csv\" \"e.csv\"" },
        { "Ctrl+Shift+click adds the range", { { "a.csv", none }, { "c.csv", ctrl }, { "e.csv", ctrlShift } },
            { "a.csv", "c.csv", "d.csv", "e.csv" }, "\"a.csv\" \"c.csv\" \"d.csv\" \"e.csv\"" },
        { "Shift+click first marks one file", { { "c.csv", shift } }, { "c.csv" }, "c.csv" },
        { "a range over a folder marks its files only", { { "..\\", none }, { "b.csv", shift } }, { "a.csv", "b.csv" },
            "\"a.csv\" \"b.csv\"" },
        { "Ctrl+click on a folder marks nothing", { { "a.csv", none }, { "sub\\", ctrl } }, { "a.csv" }, "a.csv" },
        { "a click on a folder unmarks the files, the field stays",
            { { "a.csv", none }, { "b.csv", ctrl }, { "sub\\", none } }, {}, "\"a.csv\" \"b.csv\"" },
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        sdl::FileDialogForm form(request(true));
        ASSERT_TRUE(form.getIsMultiSelect());
        ASSERT_EQ(form.getRows(), csvRows);
        for (const Click& click : c.clicks) {
            form.clickedWith(100, rowY(form, rowOf(click.row)), 1, click.modifiers);
        }
        EXPECT_EQ(form.getMarkedNames(), c.marked);
        EXPECT_EQ(form.getName(), c.field);
        EXPECT_FALSE(form.getIsDone());
    }
}

// Without the flag: the same clicks choose the last file alone.
TEST_F(MultiSelectFolder, AOneFileFormIgnoresCtrlAndShift)
{
    for (const std::uint16_t modifiers : { none, ctrl, shift, ctrlShift }) {
        SCOPED_TRACE(modifiers);
        sdl::FileDialogForm form(request(false));
        EXPECT_FALSE(form.getIsMultiSelect());
        for (const char* row : { "a.csv", "c.csv", "e.csv" }) {
            form.clickedWith(100, rowY(form, rowOf(row)), 1, row[0] == 'a' ? none : modifiers);
        }
        EXPECT_EQ(form.getName(), "e.csv");
        EXPECT_TRUE(form.getMarkedNames().empty());
        form.confirm();
        ASSERT_TRUE(form.getIsDone());
        EXPECT_EQ(form.getAnswer().names, (std::vector<std::string> { "e.csv" }));
    }
}

struct FieldCase {
    const char* what;
    std::string typed;
    std::vector<std::string> names;
};

// What the name field answers in a several-file form, whether the marks or
// the user put the text there.
TEST_F(MultiSelectFolder, TheQuotedNamesOfTheFieldAreTheAnswer)
{
    const FieldCase cases[] = {
        // An Open takes files that are there.
        { "several quoted names", "\"b.csv\" \"a.csv\" \"e.csv\"", { "b.csv", "a.csv", "e.csv" } },
        { "one quoted name is a plain name", "\"c.csv\"", { "c.csv" } },
        { "a bare name", "d.csv", { "d.csv" } },
        { "a last quote left open", "\"a.csv\" \"b.csv", { "a.csv", "b.csv" } },
        { "empty quotes are no name", "\"\" \"a.csv\" \"\" \"e.csv\"", { "a.csv", "e.csv" } },
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        sdl::FileDialogForm form(request(true));
        form.textTyped(c.typed);
        form.confirm();
        ASSERT_TRUE(form.getIsDone());
        EXPECT_EQ(form.getAnswer().result, win::idOk);
        EXPECT_EQ(form.getAnswer().folder, m_drive + "\\");
        EXPECT_EQ(form.getAnswer().names, c.names);
        EXPECT_EQ(form.getAnswer().filterIndex, 1u);
    }

    // The marks answer while the field shows them; an edit of the field
    // makes its text the answer: a name added, or one taken away.
    sdl::FileDialogForm added(request(true));
    added.clickedWith(100, rowY(added, rowOf("a.csv")), 1, none);
    added.clickedWith(100, rowY(added, rowOf("b.csv")), 1, ctrl);
    added.textTyped(" \"c.csv\"");
    EXPECT_EQ(added.getName(), "\"a.csv\" \"b.csv\" \"c.csv\"");
    added.confirm();
    ASSERT_TRUE(added.getIsDone());
    EXPECT_EQ(added.getAnswer().names, (std::vector<std::string> { "a.csv", "b.csv", "c.csv" }));

    sdl::FileDialogForm removed(request(true));
    removed.clickedWith(100, rowY(removed, rowOf("a.csv")), 1, none);
    removed.clickedWith(100, rowY(removed, rowOf("b.csv")), 1, ctrl);
    for (std::size_t i = 0; i < std::string(" \"b.csv\"").size(); ++i) {
        removed.keyDown(SDLK_BACKSPACE, 0);
    }
    EXPECT_EQ(removed.getName(), "\"a.csv\"");
    removed.confirm();
    ASSERT_TRUE(removed.getIsDone());
    EXPECT_EQ(removed.getAnswer().names, (std::vector<std::string> { "a.csv" }));
}

// A file whose name holds a quote cannot be told apart in the quoted form:
// the marks themselves are the answer.
TEST_F(MultiSelectFolder, MarkedNamesWithQuotesAreAnsweredWhole)
{
    std::ofstream(m_native / "say \"hi\".csv") << "x";
    sdl::FileDialogForm form(request(true));
    const std::vector<std::string>& rows = form.getRows();
    const auto quoted = std::find(rows.begin(), rows.end(), "say \"hi\".csv");
    ASSERT_NE(quoted, rows.end());
    const auto aRow = std::find(rows.begin(), rows.end(), "a.csv");
    form.clickedWith(100, rowY(form, static_cast<int>(aRow - rows.begin())), 1, none);
    form.clickedWith(100, rowY(form, static_cast<int>(quoted - rows.begin())), 1, ctrl);
    form.confirm();
    ASSERT_TRUE(form.getIsDone());
    EXPECT_EQ(form.getAnswer().names, (std::vector<std::string> { "a.csv", "say \"hi\".csv" }));
}

// A proposed name is shown selected: the first typed text replaces it, and
// Backspace clears it.
TEST_F(MultiSelectFolder, AProposedNameIsReplacedByWhatIsTyped)
{
    win::FileDialogRequest proposed = request(false);
    proposed.fileName = "scan001";
    sdl::FileDialogForm typed(proposed);
    EXPECT_EQ(typed.getName(), "scan001");
    typed.textTyped("walk");
    EXPECT_EQ(typed.getName(), "walk");
    typed.textTyped(".csv");
    EXPECT_EQ(typed.getName(), "walk.csv");

    sdl::FileDialogForm erased(proposed);
    erased.keyDown(SDLK_BACKSPACE, 0);
    EXPECT_EQ(erased.getName(), "");
}

// The name field shows all of a text that fits, and the end of one that
// does not (where the caret is), never half a character.
TEST(SdlFileDialogNameField, ShowsTheWholeTextOrItsEndNextToTheCaret)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64);
    cairo_t* cr = cairo_create(image);
    sdl::draw::setFont(cr);
    const double width = 332; // the dialog's name field, inside its frame
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases {
        { "short", "a.csv|" },
        { "three quoted names", "\"middle.cscan.tif\" \"north.cscan.tif\" \"south.cscan.tif\"|" },
        { "accented names",
            "\"\xc3\xa9t\xc3\xa9 \xc3\xa0 l'\xc3\xa9"
            "cole \xc3\xa9t\xc3\xa9.csv\" "
            "\"r\xc3\xa9sum\xc3\xa9 \xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9.csv\" \"\xc3\xa9\xc3\xa9\xc3\xa9.csv\"|" },
    };
    for (const Case& c : cases) {
        const std::string shown = sdl::FileDialogForm::fieldText(cr, c.text, width);
        const bool fits = sdl::draw::textWidth(cr, c.text) <= width;
        ASSERT_FALSE(shown.empty()) << c.what;
        EXPECT_LE(sdl::draw::textWidth(cr, shown), width) << c.what;
        // The end of the text, the caret with it.
        ASSERT_LE(shown.size(), c.text.size()) << c.what;
        EXPECT_EQ(c.text.substr(c.text.size() - shown.size()), shown) << c.what;
        EXPECT_EQ(shown.back(), '|') << c.what;
        // A character's first byte, never a continuation byte.
        EXPECT_NE(static_cast<unsigned char>(shown.front()) & 0xC0, 0x80) << c.what;
        if (fits) {
            EXPECT_EQ(shown, c.text) << c.what;
        } else {
            EXPECT_LT(shown.size(), c.text.size()) << c.what;
            // As much as fits: one character more would not.
            const std::size_t before = c.text.rfind(shown);
            std::size_t start = before - 1;
            while (start > 0 && (static_cast<unsigned char>(c.text[start]) & 0xC0) == 0x80) {
                --start;
            }
            EXPECT_GT(sdl::draw::textWidth(cr, c.text.substr(start)), width) << c.what;
        }
    }
    for (std::size_t overflowing = 1; overflowing < cases.size(); ++overflowing) {
        EXPECT_GT(sdl::draw::textWidth(cr, cases[overflowing].text), width) << cases[overflowing].what << " fit";
    }
    cairo_destroy(cr);
    cairo_surface_destroy(image);
}

// Opening another folder or switching the filter forgets the marks; the
// arrow keys and a double click choose one file.
TEST_F(MultiSelectFolder, TheMarksFollowTheListShown)
{
    sdl::FileDialogForm form(request(true));
    form.clickedWith(100, rowY(form, rowOf("a.csv")), 1, none);
    form.clickedWith(100, rowY(form, rowOf("b.csv")), 1, ctrl);
    form.nextFilter();
    EXPECT_TRUE(form.getMarkedNames().empty());
    EXPECT_EQ(form.getName(), "\"a.csv\" \"b.csv\"");

    sdl::FileDialogForm keys(request(true));
    keys.clickedWith(100, rowY(keys, rowOf("a.csv")), 1, none);
    keys.clickedWith(100, rowY(keys, rowOf("c.csv")), 1, ctrl);
    keys.keyDown(SDLK_DOWN, 0);
    EXPECT_EQ(keys.getMarkedNames(), (std::vector<std::string> { "d.csv" }));
    EXPECT_EQ(keys.getName(), "d.csv");

    sdl::FileDialogForm twice(request(true));
    twice.clickedWith(100, rowY(twice, rowOf("a.csv")), 1, none);
    twice.clickedWith(100, rowY(twice, rowOf("c.csv")), 1, ctrl);
    twice.clickedWith(100, rowY(twice, rowOf("e.csv")), 2, ctrl);
    ASSERT_TRUE(twice.getIsDone());
    EXPECT_EQ(twice.getAnswer().names, (std::vector<std::string> { "e.csv" }));

    sdl::FileDialogForm folder(request(true));
    folder.clickedWith(100, rowY(folder, rowOf("a.csv")), 1, none);
    folder.clickedWith(100, rowY(folder, rowOf("sub\\")), 2, none);
    EXPECT_EQ(folder.getFolder(), m_drive + "\\sub\\");
    EXPECT_TRUE(folder.getMarkedNames().empty());
    EXPECT_FALSE(folder.getIsDone());
}

// The window: the user's clicks with the modifiers held, then Return (or
// the Open button), answer the dialog of the platform's stand-in.
class SdlMultiSelect : public MultiSelectFolder {
protected:
    void SetUp() override
    {
        MultiSelectFolder::SetUp();
        startSdl();
    }
    void TearDown() override
    {
        display::setModalWindowObserver({});
        MultiSelectFolder::TearDown();
    }
    // Shows the dialog with the user's answer queued once its window is up;
    // the number of windows shown.
    int run(win::FileDialog& d, std::function<void(std::uint32_t)> answer)
    {
        int shown = 0;
        display::setModalWindowObserver([&shown, answer = std::move(answer)](std::uint32_t window) {
            ++shown;
            answer(window);
        });
        m_result = d.doModal();
        display::setModalWindowObserver({});
        SDL_SetModState(KMOD_NONE);
        return shown;
    }
    int m_result = win::idCancel;
};

TEST_F(SdlMultiSelect, ThreeFilesChosenWithCtrlHeldAnswerTheDialog)
{
    win::FileDialog d = dialog(true);
    const int shown = run(d, [](std::uint32_t window) {
        SDL_SetModState(static_cast<SDL_Keymod>(ctrl));
        for (const char* row : { "e.csv", "a.csv", "c.csv" }) {
            pushClick(window, 100, rowY(rowOf(row)));
        }
        pushKey(window, SDLK_RETURN);
    });
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(m_result, win::idOk);
    EXPECT_EQ(d.getSelectedPaths(), (std::vector<std::string> { path("a.csv"), path("c.csv"), path("e.csv") }));
    // Several files: the buffer starts with the folder alone.
    EXPECT_EQ(d.getFolder(), m_drive);
    EXPECT_EQ(d.getFilterIndex(), 1u);
}

TEST_F(SdlMultiSelect, ARangeChosenWithShiftHeldAnswersTheDialog)
{
    win::FileDialog d = dialog(true);
    // The first Shift+click has no row to extend from and marks its own;
    // the second marks b.csv to d.csv; the Open button answers.
    run(d, [](std::uint32_t window) {
        SDL_SetModState(static_cast<SDL_Keymod>(shift));
        pushClick(window, 100, rowY(rowOf("b.csv")));
        pushClick(window, 100, rowY(rowOf("d.csv")));
        pushClick(window, sdl::FileDialogForm::width - 50, 340);
    });
    ASSERT_EQ(m_result, win::idOk);
    EXPECT_EQ(d.getSelectedPaths(), (std::vector<std::string> { path("b.csv"), path("c.csv"), path("d.csv") }));
}

TEST_F(SdlMultiSelect, QuotedNamesTypedInTheWindowAnswerTheDialog)
{
    win::FileDialog d = dialog(true);
    run(d, [](std::uint32_t window) {
        pushText(window, "\"d.csv\" \"b.csv\"");
        pushKey(window, SDLK_RETURN);
    });
    ASSERT_EQ(m_result, win::idOk);
    EXPECT_EQ(d.getSelectedPaths(), (std::vector<std::string> { path("d.csv"), path("b.csv") }));
}

TEST_F(SdlMultiSelect, AOneFileDialogIgnoresCtrlAndTakesTheLastClick)
{
    win::FileDialog d = dialog(false);
    run(d, [](std::uint32_t window) {
        SDL_SetModState(static_cast<SDL_Keymod>(ctrl));
        for (const char* row : { "a.csv", "c.csv", "e.csv" }) {
            pushClick(window, 100, rowY(rowOf(row)));
        }
        pushKey(window, SDLK_RETURN);
    });
    ASSERT_EQ(m_result, win::idOk);
    EXPECT_EQ(d.getSelectedPaths(), (std::vector<std::string> { path("e.csv") }));
    EXPECT_EQ(d.getPathName(), path("e.csv"));
    EXPECT_EQ(d.getFolder(), m_drive + "\\");
}

} // namespace
} // namespace sdlmultiselecttest
