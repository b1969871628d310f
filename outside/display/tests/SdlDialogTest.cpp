// The SDL2 back end's own windowed file and print dialogs under SDL's dummy
// video driver: the dialogs the program opens through the platform's
// stand-ins show a window of their own, take typed names, keys and clicks,
// and give the stand-ins the answer; and the file dialog's folder list.
#include "SdlFileDialog.h"
#include "SdlMessageBox.h"
#include "SdlPrintDialog.h"
#include "SdlTestInput.h"

#include "Display.h"
#include "ModalWindows.h"
#include "PrintDialog.h"
#include "PrintPrinters.h"
#include "WinFile.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace display = outside::display;
namespace sdl = outside::display::sdl;
namespace win = outside::win;
namespace print = outside::print;
namespace fs = std::filesystem;

using sdltest::pushClick;
using sdltest::pushKey;
using sdltest::pushText;
using sdltest::startSdl;

// What a shown dialog window looked like, and the user's answer to it.
struct Shown {
    int count = 0;
    std::string title;
    int width = 0;
    int height = 0;
    bool painted = false; // something other than the background colour
};

class Observer {
public:
    explicit Observer(std::function<void(std::uint32_t)> answer)
    {
        m_previous = display::setModalWindowObserver([this, answer](std::uint32_t id) {
            SDL_Window* window = SDL_GetWindowFromID(id);
            ASSERT_NE(window, nullptr);
            ++m_shown.count;
            m_shown.title = SDL_GetWindowTitle(window);
            SDL_GetWindowSize(window, &m_shown.width, &m_shown.height);
            if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
                SDL_LockSurface(surface);
                const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
                const std::uint32_t corner = *reinterpret_cast<const std::uint32_t*>(pixels);
                for (int y = 0; y < surface->h && !m_shown.painted; y += 4) {
                    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * surface->pitch);
                    for (int x = 0; x < surface->w; ++x) {
                        m_shown.painted = m_shown.painted || row[x] != corner;
                    }
                }
                SDL_UnlockSurface(surface);
            }
            answer(id);
        });
    }
    ~Observer() { display::setModalWindowObserver(m_previous); }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    const Shown& shown() const { return m_shown; }

private:
    Shown m_shown;
    display::ModalWindowObserver m_previous;
};

// A folder with two sub-folders and files of two kinds, in both forms.
class Folder {
public:
    Folder()
    {
        m_native = fs::temp_directory_path() / ("winvq-sdl-dialog-" + std::to_string(::getpid()));
        fs::remove_all(m_native);
        fs::create_directories(m_native / "beta");
        fs::create_directories(m_native / "Alpha");
        for (const char* name : { "b.csv", "a.csv", "notes.txt", "scan.cscan.tif" }) {
            std::ofstream(m_native / name) << "x";
        }
        m_drive = "Z:" + m_native.string();
        for (char& c : m_drive) {
            c = c == '/' ? '\\' : c;
        }
    }
    ~Folder() { fs::remove_all(m_native); }
    // "Z:\tmp\...", without a trailing backslash.
    const std::string& drive() const { return m_drive; }
    const fs::path& native() const { return m_native; }

private:
    fs::path m_native;
    std::string m_drive;
};

const std::string filters = "CSV (*.csv)|*.csv|Text (*.txt; *.csv)|*.txt; *.csv||";

TEST(SdlDisplay, TheFileDialogShowsAWindowAndReturnsTheTypedName)
{
    startSdl();
    Folder folder;
    Observer observer([](std::uint32_t window) {
        pushText(window, "new");
        pushText(window, "er.csv");
        pushKey(window, SDLK_BACKSPACE);
        pushText(window, "v");
        pushKey(window, SDLK_RETURN);
    });
    win::FileDialog dialog(false, "csv", "", win::ofnOverwritePrompt, filters);
    dialog.setTitle("File to save");
    dialog.setInitialFolder(folder.drive());
    ASSERT_EQ(dialog.doModal(), win::idOk);
    EXPECT_EQ(observer.shown().count, 1);
    EXPECT_EQ(observer.shown().title, "File to save");
    EXPECT_EQ(observer.shown().width, sdl::FileDialogForm::width);
    EXPECT_EQ(observer.shown().height, sdl::FileDialogForm::height);
    EXPECT_TRUE(observer.shown().painted);
    EXPECT_EQ(dialog.getPathName(), folder.drive() + "\\newer.csv");
    EXPECT_EQ(dialog.getFileName(), "newer.csv");
    EXPECT_EQ(dialog.getFilterIndex(), 1u);
}

TEST(SdlDisplay, EscapeOrCancelEndsTheFileDialogWithNothingChosen)
{
    startSdl();
    Folder folder;
    {
        Observer observer([](std::uint32_t window) {
            pushText(window, "kept.csv");
            pushKey(window, SDLK_ESCAPE);
        });
        win::FileDialog dialog(true, "", "", 0, filters);
        dialog.setInitialFolder(folder.drive());
        EXPECT_EQ(dialog.doModal(), win::idCancel);
        EXPECT_EQ(observer.shown().count, 1);
        EXPECT_EQ(observer.shown().title, "Open");
        EXPECT_EQ(dialog.getPathName(), "");
    }
    {
        // The Cancel button sits under the Open button at the right.
        Observer observer([](std::uint32_t window) {
            pushText(window, "kept.csv");
            pushClick(window, sdl::FileDialogForm::width - 50, 368);
        });
        win::FileDialog dialog(true, "", "", 0, filters);
        dialog.setInitialFolder(folder.drive());
        EXPECT_EQ(dialog.doModal(), win::idCancel);
    }
}

TEST(SdlDisplay, TheFileDialogOpensFoldersAndChoosesFromTheList)
{
    startSdl();
    Folder folder;
    // Down twice to "Alpha\" (after "..\"), Return opens it, then ".." and
    // Return go back up, Tab to the second filter, a double click on the
    // fifth row (..\, Alpha\, beta\, a.csv, b.csv) chooses b.csv.
    Observer observer([](std::uint32_t window) {
        pushKey(window, SDLK_DOWN);
        pushKey(window, SDLK_DOWN);
        pushKey(window, SDLK_RETURN);
        pushText(window, "..");
        pushKey(window, SDLK_RETURN);
        pushKey(window, SDLK_TAB);
        pushClick(window, 100, 32 + 4 * sdl::draw::rowHeight + 5, 2);
    });
    win::FileDialog dialog(true, "", "", 0, filters);
    dialog.setInitialFolder(folder.drive());
    ASSERT_EQ(dialog.doModal(), win::idOk);
    EXPECT_EQ(dialog.getPathName(), folder.drive() + "\\b.csv");
    EXPECT_EQ(dialog.getFilterIndex(), 2u);
}

TEST(SdlDisplay, TheFileDialogListsFoldersThenTheFilesOfTheActiveFilter)
{
    Folder folder;
    win::FileDialogRequest request;
    request.initialFolder = folder.drive();
    request.filterText = filters;
    request.filterIndex = 2;
    request.fileName = "proposed.csv";
    sdl::FileDialogForm form(request);
    EXPECT_EQ(form.getFolder(), folder.drive() + "\\");
    EXPECT_EQ(form.getName(), "proposed.csv");
    EXPECT_EQ(
        form.getRows(), (std::vector<std::string> { "..\\", "Alpha\\", "beta\\", "a.csv", "b.csv", "notes.txt" }));
    form.nextFilter();
    EXPECT_EQ(form.getFilterIndex(), 1u);
    EXPECT_EQ(form.getRows(), (std::vector<std::string> { "..\\", "Alpha\\", "beta\\", "a.csv", "b.csv" }));

    // A typed folder name opens it, whatever its case; a name with a
    // folder part is chosen in that folder.
    form.textTyped("x");
    form.keyDown(SDLK_BACKSPACE, 0);
    for (std::size_t i = 0; i < std::string("proposed.csv").size(); ++i) {
        form.keyDown(SDLK_BACKSPACE, 0);
    }
    form.textTyped("ALPHA");
    form.confirm();
    EXPECT_FALSE(form.getIsDone());
    EXPECT_EQ(form.getFolder(), folder.drive() + "\\Alpha\\");
    EXPECT_EQ(form.getRows(), (std::vector<std::string> { "..\\" }));
    std::ofstream(folder.native() / "beta" / "c.csv") << "x"; // an Open needs the file
    form.textTyped("..\\beta\\c.csv");
    form.confirm();
    ASSERT_TRUE(form.getIsDone());
    EXPECT_EQ(form.getAnswer().result, win::idOk);
    EXPECT_EQ(form.getAnswer().folder, folder.drive() + "\\Alpha\\..\\beta\\");
    EXPECT_EQ(form.getAnswer().names, (std::vector<std::string> { "c.csv" }));

    // Without filters every file is offered.
    request.filterText.clear();
    request.fileName = folder.drive() + "\\beta\\x.bin";
    sdl::FileDialogForm unfiltered(request);
    EXPECT_EQ(unfiltered.getFolder(), folder.drive() + "\\beta\\");
    EXPECT_EQ(unfiltered.getName(), "x.bin");
    EXPECT_EQ(unfiltered.getFilterIndex(), 0u);
}

TEST(SdlDisplay, ThePrintDialogReturnsTheChosenPrinterOrCancel)
{
    startSdl();
    print::headless::addPrinter(print::Printer { "Office A4", 200, 287, 300, 300 });
    print::headless::addPrinter(print::Printer { "Plotter", 841, 1189, 150, 150 });
    print::headless::setDefaultPrinterName("Office A4");
    {
        Observer observer([](std::uint32_t window) {
            pushKey(window, SDLK_DOWN);
            pushKey(window, SDLK_RETURN);
        });
        print::PrintDialog dialog(0x14000C);
        ASSERT_EQ(dialog.doModal(), print::idOk);
        EXPECT_EQ(observer.shown().title, "Print");
        EXPECT_TRUE(observer.shown().painted);
        ASSERT_TRUE(dialog.getPrinter().has_value());
        EXPECT_EQ(dialog.getPrinter()->name, "Plotter");
    }
    {
        // OK at once takes the default printer.
        Observer observer([](std::uint32_t window) { pushKey(window, SDLK_KP_ENTER); });
        print::PrintDialog dialog(0x14000C);
        ASSERT_EQ(dialog.doModal(), print::idOk);
        EXPECT_EQ(dialog.getPrinter()->name, "Office A4");
    }
    {
        Observer observer([](std::uint32_t window) { pushKey(window, SDLK_ESCAPE); });
        print::PrintDialog dialog(0x14000C);
        EXPECT_EQ(dialog.doModal(), print::idCancel);
        EXPECT_FALSE(dialog.getPrinter().has_value());
    }
    {
        // Closing the window from the desktop cancels too.
        Observer observer([](std::uint32_t window) {
            SDL_Event e {};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = window;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&e);
        });
        print::PrintDialog dialog(0x14000C);
        EXPECT_EQ(dialog.doModal(), print::idCancel);
    }
}

TEST(SdlDisplay, APrintDialogRowIsChosenByADoubleClick)
{
    print::headless::addPrinter(print::Printer { "Second", 210, 297, 300, 300 });
    sdl::PrintDialogForm form;
    ASSERT_GE(form.getPrinters().size(), 2u);
    const int row = static_cast<int>(form.getPrinters().size()) - 1;
    form.clicked(50, 32 + row * sdl::draw::rowHeight + 3, 1);
    EXPECT_EQ(form.getSelected(), row);
    EXPECT_FALSE(form.getIsDone());
    form.clicked(50, 32 + row * sdl::draw::rowHeight + 3, 2);
    ASSERT_TRUE(form.getIsDone());
    EXPECT_EQ(form.getChoice()->name, "Second");
}

} // namespace

namespace {

TEST(SdlDisplay, TheUserInterfaceThreadsMessageBoxIsAWindowInTheLowerHalf)
{
    startSdl();
    SDL_Rect bounds {};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    struct Case {
        std::uint32_t flags;
        std::function<void(std::uint32_t window, const sdl::MessageBoxForm& form)> user;
        int expected;
    };
    const auto clickButton = [](std::size_t i) {
        return [i](std::uint32_t window, const sdl::MessageBoxForm& form) {
            const SDL_Rect r = form.getButtonRect(i);
            pushClick(window, r.x + r.w / 2, r.y + r.h / 2);
        };
    };
    const auto key
        = [](SDL_Keycode k) { return [k](std::uint32_t window, const sdl::MessageBoxForm&) { pushKey(window, k); }; };
    const Case cases[] = {
        // One click on OK closes the box.
        { win::mbOk | win::mbIconExclamation, clickButton(0), win::idOk },
        { win::mbYesNo, clickButton(1), win::idNo },
        { win::mbYesNoCancel, clickButton(2), win::idCancel },
        { win::mbYesNo, key(SDLK_RETURN), win::idYes },
        { win::mbOkCancel, key(SDLK_ESCAPE), win::idCancel },
        // Escape does nothing without a Cancel; the click then answers.
        { win::mbYesNo,
            [](std::uint32_t window, const sdl::MessageBoxForm& form) {
                pushKey(window, SDLK_ESCAPE);
                const SDL_Rect r = form.getButtonRect(0);
                pushClick(window, r.x + 1, r.y + 1);
            },
            win::idYes },
    };
    for (const Case& c : cases) {
        const std::string text = "The password is wrong.\nPlease try again.";
        const sdl::MessageBoxForm form(text, c.flags);
        int top = -1;
        std::string title;
        display::ModalWindowObserver previous = display::setModalWindowObserver([&](std::uint32_t id) {
            SDL_Window* window = SDL_GetWindowFromID(id);
            int x = 0;
            SDL_GetWindowPosition(window, &x, &top);
            title = SDL_GetWindowTitle(window);
            c.user(id, form);
        });
        EXPECT_EQ(win::messageBox(text, "ZENTWinVQ", c.flags), c.expected) << std::hex << c.flags;
        display::setModalWindowObserver(previous);
        EXPECT_EQ(title, "ZENTWinVQ");
        EXPECT_EQ(top, bounds.y + bounds.h / 2);
    }
}

TEST(SdlDisplay, AMessageBoxBreaksItsTextIntoLinesAndSizesItself)
{
    const sdl::MessageBoxForm shortBox("Done.", win::mbOk);
    EXPECT_EQ(shortBox.getLines(), (std::vector<std::string> { "Done." }));
    EXPECT_EQ(shortBox.getWidth(), 320);
    const SDL_Rect ok = shortBox.getButtonRect(0);
    EXPECT_EQ(ok.x + ok.w / 2, 160); // one button, centred
    EXPECT_LE(ok.y + ok.h, shortBox.getHeight());

    std::string longLine;
    for (int i = 0; i < 40; ++i) {
        longLine += "word" + std::to_string(i) + " ";
    }
    const sdl::MessageBoxForm longBox("First line\r\n" + longLine + "\nlast", win::mbYesNoCancel);
    ASSERT_GE(longBox.getLines().size(), 4u);
    EXPECT_EQ(longBox.getLines().front(), "First line");
    EXPECT_EQ(longBox.getLines().back(), "last");
    for (const std::string& line : longBox.getLines()) {
        EXPECT_LE(line.size(), 80u) << line;
    }
    EXPECT_GT(longBox.getHeight(), shortBox.getHeight());
    // The buttons do not overlap, left to right.
    EXPECT_LT(longBox.getButtonRect(0).x + longBox.getButtonRect(0).w, longBox.getButtonRect(1).x);
}

// A file name longer than a line (a box that names a file it could not
// write, or one it asks to replace) is broken inside, after a folder where
// it can, so that the whole name shows: no line is wider than the box's
// text, and the lines hold every character in order.
TEST(SdlDisplay, AMessageBoxBreaksAPathLongerThanALineSoThatAllOfItShows)
{
    std::string path = "Z:\\";
    for (int i = 0; i < 4; ++i) {
        path += std::string(30, char('b' + i)) + "\\";
    }
    path += std::string(245, 'a') + ".abcscan.tif";
    const sdl::MessageBoxForm box(path + "\ncould not be written.", win::mbOk);
    const std::vector<std::string>& lines = box.getLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines.back(), "could not be written.");
    // Broken after a folder, not inside its name.
    EXPECT_EQ(lines[0].back(), '\\') << lines[0];
    std::string joined;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        joined += lines[i];
    }
    EXPECT_EQ(joined, path);

    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(image);
    sdl::draw::setFont(cr);
    for (const std::string& line : lines) {
        EXPECT_LE(sdl::draw::textWidth(cr, line), box.getWidth() - 2 * 16) << line;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    EXPECT_LE(box.getWidth(), 560 + 2 * 16);
}

// The box draws its own edge all round, so that its white text area stands
// apart from a white window behind it (a desktop without a window manager
// gives it no border); inside the edge the text area is white.
TEST(SdlDisplay, AMessageBoxDrawsItsEdgeAllRound)
{
    sdl::MessageBoxForm box("The folder Z:\\tmp\\nothere\\ does not exist.", win::mbOk);
    const int w = box.getWidth();
    const int h = box.getHeight();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(image);
    box.paint(cr, w, h);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const auto at
        = [&](int x, int y) { return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFFu; };
    const std::uint32_t white = 0xFFFFFF;
    for (const auto& [x, y] : std::vector<std::pair<int, int>> {
             { w / 2, 0 }, { w / 2, h - 1 }, { 0, 4 }, { w - 1, 4 }, { 0, h - 4 }, { w - 1, h - 4 } }) {
        EXPECT_NE(at(x, y), white) << x << ", " << y;
        EXPECT_NE(at(x, y), 0xF0F0F0u) << x << ", " << y;
    }
    EXPECT_EQ(at(2, 2), white);
    cairo_surface_destroy(image);
}

} // namespace
