// The README's desktop steps as a user walks them, with real windows: the
// whole program in-process on SDL's dummy video driver and one simulated
// board, with the product's settings, no macro and no setting posted. The
// user logs on in the logon dialog, scans with New C-scan, Go and Stop,
// saves, closes, loads the scan again, measures its flaw on the Evaluation
// tab and saves the CSV, then closes the scan and the program.
//
// Every click goes where the control is drawn: the control is found in the
// window tree by its title and must show on the screen (display 0, what the
// native windows present) as it drew itself; a control that is not drawn
// cannot be clicked. File boxes and message boxes are answered in their own
// windows, by keys and by clicks on what they show.
#include "DefectRecordsSupport.h"
#include "ScreenLayoutSupport.h"
#include "ScriptedUserSupport.h"
#include "SdlProgramFixture.h"

#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTButton.h"
#include "ZENTEditBox.h"
#include "ZENTRenderSurface.h"
#include "ZENTSysLogTest.h"
#include "ZENTTextDialArrows.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQInstanceTabDialog.h"
#include "ZENTVQUserINIFile.h"

#include "Display.h"
#include "ModalWindows.h"
#include "NativeWindows.h"
#include "SdlTestInput.h"
#include "WinMessageBox.h"
#include "WinVQTestAbort.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using namespace ScreenLayoutTest;
namespace display = outside::display;
using Clock = std::chrono::steady_clock;

// Long enough for a loaded machine and the sanitizers: every wait ends as
// soon as what it waits for is there. A walk that takes longer than the
// whole limit has its boxes closed, so that it ends.
constexpr std::chrono::seconds patience(90);
constexpr std::chrono::minutes walkLimit(10);
// A gate-1 amplitude well above the noise where no echo lies in the gate;
// the simulated test piece's flaw disc (radius 12 cells, 441 of them) and
// the column of its centre: the board sets its probe down that many
// B-scans before the flaw.
constexpr std::int32_t noiseBound = 100;
constexpr std::uint32_t flawCells = 441;
constexpr double flawDiameterCells = 25.0;
constexpr std::int32_t flawCentreColumn = 40;

struct SysLogFile : ZENTSysLogTest {
    using ZENTSysLogTest::deleteLog;
    using ZENTSysLogTest::readLog;
};

// The shown gizmos of a tree whose title is the text.
void collectTitled(ZENTGizmo* gizmo, const std::string& title, std::vector<ZENTGizmo*>& found)
{
    if (gizmo == nullptr || !gizmo->getIsVisible()) {
        return;
    }
    if (text(gizmo->getTitle()) == title) {
        found.push_back(gizmo);
    }
    for (std::uint32_t i = 0; i < gizmo->getNumberOfChildren(); ++i) {
        collectTitled(gizmo->getChild(i), title, found);
    }
}

// What the user does in a window: typed text, keys, a click (the pointer
// moves there, the left button goes down and up), closing it.
void typeInto(std::uint32_t window, const std::string& typed)
{
    sdltest::pushText(window, typed);
}
void press(std::uint32_t window, SDL_Keycode key, int times = 1)
{
    for (int i = 0; i < times; ++i) {
        sdltest::pushKey(window, key);
    }
}
void clickAt(std::uint32_t window, int x, int y)
{
    SDL_Event e {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
    sdltest::pushClick(window, x, y);
    e = SDL_Event {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}
void closeWindow(std::uint32_t window)
{
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}

// Whether a band of a box window shows something dark (text, a frame).
bool showsSomething(std::uint32_t window, int left, int top, int width, int height)
{
    SDL_Window* shown = SDL_GetWindowFromID(window);
    SDL_Surface* surface = shown != nullptr ? SDL_GetWindowSurface(shown) : nullptr;
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
        return false;
    }
    bool dark = false;
    SDL_LockSurface(surface);
    for (int y = std::max(0, top); y < std::min(surface->h, top + height) && !dark; ++y) {
        for (int x = std::max(0, left); x < std::min(surface->w, left + width) && !dark; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel,
                static_cast<const std::uint8_t*>(surface->pixels) + std::size_t(y) * std::size_t(surface->pitch)
                    + std::size_t(x) * 4,
                4);
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            dark = r < 0x80 && g < 0x80 && b < 0x80;
        }
    }
    SDL_UnlockSurface(surface);
    return dark;
}

// The windowed message box: a row of 90 x 26 pixel buttons, 10 apart,
// centred 16 pixels above its bottom, as many as its kind has. The user
// clicks the one named.
void clickBoxButton(std::uint32_t window, std::uint32_t flags, const std::string& name)
{
    std::vector<std::string> buttons { "OK" };
    switch (flags & 0xF) {
    case outside::win::mbOkCancel:
        buttons = { "OK", "Cancel" };
        break;
    case outside::win::mbYesNo:
        buttons = { "Yes", "No" };
        break;
    case outside::win::mbYesNoCancel:
        buttons = { "Yes", "No", "Cancel" };
        break;
    default:
        break;
    }
    const auto found = std::find(buttons.begin(), buttons.end(), name);
    if (found == buttons.end()) {
        ADD_FAILURE() << "the box has no button " << name << " (kind " << (flags & 0xF) << ")";
        closeWindow(window);
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(window), &width, &height);
    const int row = int(buttons.size()) * 100 - 10;
    const int x = (width - row) / 2 + int(found - buttons.begin()) * 100 + 45;
    const int y = height - 16 - 13;
    EXPECT_TRUE(showsSomething(window, x - 45, y - 13, 90, 26)) << "the button " << name << " is not drawn";
    clickAt(window, x, y);
}

// The windowed file box: 14 rows of 20 pixels from y = 32, the name field
// below them with the OK button to its right.
constexpr int fileRowTop = 32;
constexpr int fileRowHeight = 20;
constexpr int fileRows = 14;
constexpr int fileOkX = 560 - 8 - 45;
constexpr int fileOkY = fileRowTop + fileRows * fileRowHeight + 24;

// A name typed into the file box's field, emptied first, and Return.
void typeFileName(std::uint32_t window, const std::string& name)
{
    press(window, SDLK_BACKSPACE, 80);
    typeInto(window, name);
    press(window, SDLK_RETURN);
}

// The last row the file box lists (its files follow its folders): the
// user clicks it, then OK.
void chooseLastListedFile(std::uint32_t window)
{
    int last = -1;
    for (int row = 0; row < fileRows; ++row) {
        if (showsSomething(window, 16, fileRowTop + row * fileRowHeight + 4, 300, fileRowHeight - 8)) {
            last = row;
        }
    }
    EXPECT_GE(last, 0) << "the file box lists nothing";
    clickAt(window, 100, fileRowTop + last * fileRowHeight + fileRowHeight / 2);
    clickAt(window, fileOkX, fileOkY);
}

// A box of the back end's own (file box, message box) as the user expects
// it: a part of its title, and the answer; a question that may not come.
struct BoxAnswer {
    std::string title;
    std::function<void(std::uint32_t window)> answer;
    bool mayNotCome = false;
};
constexpr const char* messageBoxTitle = "ZENTWinVQ";

class DesktopWalkthrough : public SdlProgramFixture {
protected:
    void SetUp() override
    {
        SdlProgramFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The product's keys and colour maps: the logon dialog, the self
        // checks, the errors in the log's file.
        writeSystemINI("");
        std::filesystem::create_directory_symlink(builtProgramFolder() / "colour_maps", m_program + "/colour_maps");
        ZENTVQAppSphere::setShowSelfChecks(true);
        SysLogFile::deleteLog();
        m_logStart = SysLogFile::readLog().size();
        const char* documents = std::getenv("WINVQ_COMMON_DOCUMENTS");
        const char* data = std::getenv("WINVQ_COMMON_APPDATA");
        ASSERT_NE(documents, nullptr);
        ASSERT_NE(data, nullptr);
        m_documents = documents;
        // A new user: no folder remembered by an earlier run in the process.
        releaseUserINIFile();
        std::filesystem::remove(std::string(data) + "/Zent Labs/Vortaq 2/WinVQUser.ini");
        // Each window is the next box the user expects; another one is a
        // failure, closed from its title bar.
        display::setModalWindowObserver([this](std::uint32_t window) {
            m_lastBox = window;
            SDL_Window* shown = SDL_GetWindowFromID(window);
            const std::string title = shown != nullptr ? SDL_GetWindowTitle(shown) : "?";
            while (!m_boxes.empty() && m_boxes.front().mayNotCome
                && title.find(m_boxes.front().title) == std::string::npos) {
                m_boxes.pop_front();
            }
            if (m_boxes.empty() || title.find(m_boxes.front().title) == std::string::npos) {
                ADD_FAILURE() << "a window the user did not expect: \"" << title << "\" " << lastBoxText();
                closeWindow(window);
                return;
            }
            const BoxAnswer next = m_boxes.front();
            m_boxes.pop_front();
            next.answer(window);
        });
        // The message boxes' texts and kinds, for the user's answers.
        m_windowedBox = outside::win::setMessageBoxHandler({});
        outside::win::setMessageBoxHandler(
            [this](const std::string& boxText, const std::string& caption, std::uint32_t flags) {
                m_boxTexts.push_back(boxText);
                m_boxFlags = flags;
                return m_windowedBox ? m_windowedBox(boxText, caption, flags) : outside::win::idCancel;
            });
    }
    void TearDown() override
    {
        {
            std::lock_guard lock(m_watchMutex);
            m_walkOver = true;
        }
        m_watchWake.notify_all();
        if (m_watchdog.joinable()) {
            m_watchdog.join();
        }
        if (HasFailure()) {
            const std::string picture = "/tmp/desktop-walk-" + std::to_string(::getpid()) + ".bmp";
            if (display::saveSnapshot(0, picture)) {
                std::cout << "the screen at the end of the walk: " << picture << "\n";
            }
        }
        display::setModalWindowObserver({});
        outside::win::setMessageBoxHandler(m_windowedBox);
        SDL_SetModState(KMOD_NONE);
        if (m_application && m_application->getAppSphere() != nullptr) {
            ZENTVQAppSphere* app = m_application->getAppSphere();
            while (app->getNumberOfInstances() > 0) {
                ZENTVQInstanceSphere* open = app->getInstance(0);
                open->suppressDefaultSettingsSave();
                app->removeInstanceSphere(open->getInstanceSphereIndex());
            }
        }
        SdlProgramFixture::TearDown();
    }

    std::string lastBoxText() const { return m_boxTexts.empty() ? std::string() : m_boxTexts.back(); }

    // A user who has waited far too long closes every box that opens from
    // then on, so that a walk gone wrong ends as a failure.
    void watchTheWalk()
    {
        m_watchdog = std::thread([this] {
            std::unique_lock lock(m_watchMutex);
            if (m_watchWake.wait_for(lock, walkLimit, [this] { return m_walkOver; })) {
                return;
            }
            m_overTime = true;
            while (!m_watchWake.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_walkOver; })) {
                closeWindow(m_lastBox);
            }
        });
    }

    // Delivers messages until the condition holds (looked at every 50 ms),
    // the patience is out or the program has ended; its last answer.
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = patience)
    {
        const auto end = Clock::now() + limit;
        while (!condition()) {
            if (Clock::now() > end || !m_running || m_overTime) {
                return condition();
            }
            const auto slice = Clock::now() + std::chrono::milliseconds(50);
            while (m_running && Clock::now() < slice) {
                m_running = m_application->processPendingMessages();
            }
        }
        return true;
    }

    // The main window's native window.
    std::optional<display::NativeWindowInfo> mainWindow() const
    {
        auto* frame = ZENTApplicationMessageHandlerMFC::getMainFrame();
        if (frame == nullptr || frame->getFrameWindow() == nullptr) {
            return std::nullopt;
        }
        return display::getNativeWindow(frame->getFrameWindow()->m_hWnd);
    }
    // A click at a point of the screen, in the main window.
    void clickAtScreen(const ZENTPoint2& at)
    {
        const auto native = mainWindow();
        ASSERT_TRUE(native.has_value()) << "the main window has no native window";
        clickAt(native->nativeId, at.getX() - native->desktopRect.left, at.getY() - native->desktopRect.top);
    }
    // A click in the middle of the control.
    void clickOn(ZENTGizmo* control)
    {
        const ZENTPoint2 corner = control->getAbsolutePosition(ZENTPoint2(0, 0));
        clickAtScreen(
            ZENTPoint2(corner.getX() + control->getSize().getdX() / 2, corner.getY() + control->getSize().getdY() / 2));
    }

    // The one shown control of the tree with that title, once the screen
    // shows it drawn (or at once, where its drawing is not checked); null
    // when it does not come, and why.
    template <class T = ZENTGizmo>
    T* drawnControl(ZENTGizmo* root, const std::string& title, std::string& why, bool checkDrawn = true)
    {
        T* control = nullptr;
        waitFor([&] {
            std::vector<ZENTGizmo*> found;
            collectTitled(root, title, found);
            std::erase_if(found, [](ZENTGizmo* g) { return dynamic_cast<T*>(g) == nullptr; });
            const auto screen = screenNow();
            if (found.size() != 1 || !screen) {
                why = std::to_string(found.size()) + " shown controls titled \"" + title + "\"";
                return false;
            }
            const ::testing::AssertionResult drawn
                = checkDrawn ? drawnOn(*screen, found.front()) : ::testing::AssertionSuccess();
            why = drawn.message();
            control = drawn ? dynamic_cast<T*>(found.front()) : nullptr;
            return control != nullptr;
        });
        return control;
    }
    // The control titled so under the root, clicked where it is drawn.
    ::testing::AssertionResult click(ZENTGizmo* root, const std::string& title)
    {
        std::string why;
        ZENTGizmo* control = drawnControl(root, title, why);
        if (control == nullptr) {
            return ::testing::AssertionFailure() << "\"" << title << "\" cannot be clicked: " << why;
        }
        clickOn(control);
        return ::testing::AssertionSuccess();
    }
    // The control clicked once it is drawn.
    ::testing::AssertionResult click(ZENTGizmo* control)
    {
        ::testing::AssertionResult drawn = ::testing::AssertionFailure();
        waitFor([&] {
            const auto screen = screenNow();
            drawn = screen ? drawnOn(*screen, control) : ::testing::AssertionFailure();
            return bool(drawn);
        });
        if (drawn) {
            clickOn(control);
        }
        return drawn;
    }

    ZENTGizmo* appBar() const { return m_application->getAppSphere()->getAppDialog(); }
    ZENTGizmo* screenTree() const { return m_application->getMainWindow(); }
    ZENTVQInstanceSphere* instance() const
    {
        ZENTVQAppSphere* app = m_application->getAppSphere();
        return app->getNumberOfInstances() == 1 ? app->getInstance(0) : nullptr;
    }
    ZENTVQCScanSphere* cScanSphere() const
    {
        return instance() == nullptr
            ? nullptr
            : dynamic_cast<ZENTVQCScanSphere*>(instance()->getSphere(ZENTVQInstanceSphere::kindCScan, 0));
    }

    // The instance's strip of tabs, when one is shown.
    ZENTGizmo* tabStrip() const { return ScreenLayoutTest::tabStrip(screenTree()); }

    // The logon dialog as the user fills it: the name typed in the focused
    // user-name box, a click on the password box, the password, OK. The
    // steps run inside the dialog's own loop.
    std::vector<std::function<bool()>> logOn()
    {
        const auto drawn = [](ZENTGizmo* control) {
            const auto screen = screenNow();
            return screen && drawnOn(*screen, control);
        };
        const auto typed = [this, drawn](ZENTGizmo* field, const std::string& typed) {
            if (!field->getHasFocus() || !drawn(field)) {
                return false;
            }
            typeInto(mainWindow()->nativeId, typed);
            return true;
        };
        const auto clicked = [this, drawn](ZENTGizmo* control) {
            if (!drawn(control)) {
                return false;
            }
            clickOn(control);
            return true;
        };
        return {
            [this] { return logonDialog() != nullptr && mainWindow().has_value(); },
            [this, typed] { return typed(logonDialog()->getUserNameField(), "Operator"); },
            [this, clicked] { return clicked(logonDialog()->getPasswordField()); },
            [this, typed] { return typed(logonDialog()->getPasswordField(), "vortaq"); },
            [this, clicked] { return clicked(logonDialog()->getOkButton()); },
        };
    }

    // Where a cell of C-scan view 1's image is drawn on the screen; nullopt
    // when the view does not draw it.
    static std::optional<ZENTPoint2> cellOnScreen(ZENTVQCScanControl* view, const ZENTPoint2& cell)
    {
        const ZENTVQImageViewport mapping = view->getCurrentImage(0);
        const ZENTPoint2 inData(cell.getX() - mapping.dataOrigin.getX(), cell.getY() - mapping.dataOrigin.getY());
        if (inData.getX() < 0 || inData.getY() < 0 || inData.getX() >= mapping.dataSize.getdX()
            || inData.getY() >= mapping.dataSize.getdY()) {
            return std::nullopt;
        }
        const ZENTPoint2 origin = view->getAbsolutePosition(ZENTPoint2(0, 0));
        return ZENTPoint2(origin.getX() + mapping.screenCorner.getX()
                + std::int32_t((inData.getX() + 0.5) * mapping.screenSize.getdX() / mapping.dataSize.getdX()),
            origin.getY() + mapping.screenCorner.getY()
                + std::int32_t((inData.getY() + 0.5) * mapping.screenSize.getdY() / mapping.dataSize.getdY()));
    }

    // C-scan view 1 shows the whole flaw of the test piece: its image holds
    // the disc's cells above the noise, centred where the probe crossed the
    // flaw, and the screen shows the disc's centre in the colour table's
    // colour of its sample and a cell 20 rows away in another colour.
    ::testing::AssertionResult flawShown(ZENTVQCScanControl* view, ZENTPoint2* centreCell = nullptr)
    {
        if (view == nullptr || !isShown(view) || view->getCurrentImage(0).colourLUT == nullptr) {
            return ::testing::AssertionFailure() << "C-scan view 1 is not shown";
        }
        const ZENTCScan& image = view->getCScanImage();
        std::uint32_t cells = 0;
        double columns = 0;
        double rows = 0;
        std::string flawColumns; // the flaw's cells a column, for a failure
        for (std::uint32_t u = 0; u < image.getNumberOfUSamples(); ++u) {
            std::uint32_t inColumn = 0;
            for (std::uint32_t v = 0; v < image.getNumberOfVSamples(); ++v) {
                const std::int32_t sample = image.getSample(u, v);
                if (sample != ZENTCScan::emptyValue && sample > noiseBound) {
                    ++cells;
                    ++inColumn;
                    columns += u;
                    rows += v;
                }
            }
            if (inColumn > 0) {
                flawColumns += " " + std::to_string(u) + ":" + std::to_string(inColumn);
            }
        }
        if (cells < flawCells * 98 / 100 || cells > flawCells * 102 / 100) {
            return ::testing::AssertionFailure()
                << cells << " cells of the flaw in the image (column:cells" << flawColumns << ")";
        }
        const ZENTPoint2 centre(std::int32_t(columns / cells + 0.5), std::int32_t(rows / cells + 0.5));
        if (std::abs(centre.getX() - flawCentreColumn) > 2) {
            return ::testing::AssertionFailure() << "the flaw's centre in column " << centre.getX();
        }
        const ZENTPoint2 away(centre.getX(), centre.getY() >= 20 ? centre.getY() - 20 : centre.getY() + 20);
        const auto atFlaw = cellOnScreen(view, centre);
        const auto atAway = cellOnScreen(view, away);
        const auto screen = screenNow();
        if (!atFlaw || !atAway || !screen) {
            return ::testing::AssertionFailure() << "the view does not draw the flaw's cells";
        }
        // The view's own table: the drawn record's pointer goes stale when a
        // colour-map change replaces the table before the next draw.
        const ZENTVQBoundedColourLUT* table = view->getColourLUT();
        if (table == nullptr) {
            return ::testing::AssertionFailure() << "the view has no colour table";
        }
        const std::uint32_t colour = table->getColourForValue(image.getSample(centre.getX(), centre.getY())) & 0xFFFFFFu;
        if (pixelAt(*screen, *atFlaw) != colour || pixelAt(*screen, *atAway) == colour) {
            return ::testing::AssertionFailure()
                << "the screen shows " << std::hex << pixelAt(*screen, *atFlaw) << " at the flaw and "
                << pixelAt(*screen, *atAway) << " beside it, the flaw's colour " << colour;
        }
        if (centreCell != nullptr) {
            *centreCell = centre;
        }
        return ::testing::AssertionSuccess();
    }

    // A file of that name anywhere in the test's folders; empty when none.
    std::string fileNamed(const std::string& name) const
    {
        std::error_code ignored;
        const std::filesystem::path root = std::filesystem::path(m_documents).parent_path();
        for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->path().filename() == name) {
                return it->path().string();
            }
        }
        return {};
    }

    // The CSV's one rectangle: the flaw disc's size, centred on the flaw's
    // centre cell, in the scan's pitches.
    void checkDefectRecords(const std::string& records, const ZENTPoint2& flaw)
    {
        const ZENTVQSetting settings(instance()->getInstanceSphereIndex());
        const double pitchU = settings.getCurrentSetting(cScanSphere()->getPitchUSettingIndex()).getDouble();
        const double pitchV = settings.getCurrentSetting(cScanSphere()->getPitchVSettingIndex()).getDouble();
        const std::optional<WinVQDefectRecordsTest::Record> record = WinVQDefectRecordsTest::onlyRecord(records);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(1, record->number);
        EXPECT_NEAR(flawDiameterCells * pitchU, record->length, 2 * pitchU) << records;
        EXPECT_NEAR(flawDiameterCells * pitchV, record->width, 2 * pitchV) << records;
        EXPECT_NEAR((flaw.getX() + 0.5) * pitchU, record->cu, 2 * pitchU) << records;
        EXPECT_NEAR((flaw.getY() + 0.5) * pitchV, record->cv, 2 * pitchV) << records;
    }

    // Save CSV, answered in its file box with the name. With a failed write first, the first name is in a
    // folder that is not there: one box says so, the user answers OK and
    // saves where he can, in the file box when it stayed open, else with
    // Save CSV again.
    void saveCSV(const std::string& name, bool failedWriteFirst)
    {
        if (!failedWriteFirst) {
            m_boxes.push_back({ "Save", [name](std::uint32_t box) { typeFileName(box, name); } });
            ASSERT_TRUE(click(screenTree(), "Save CSV"));
            return;
        }
        std::uint32_t fileBox = 0;
        bool fileBoxStayed = false;
        m_boxes.push_back({ "Save", [&fileBox](std::uint32_t box) {
                               fileBox = box;
                               typeFileName(box, "/nowhere-walked/flaws");
                           } });
        m_boxes.push_back({ "", [&, this](std::uint32_t box) {
                               clickBoxButton(box, m_boxFlags, "OK");
                               fileBoxStayed = SDL_GetWindowFromID(fileBox) != nullptr;
                               if (fileBoxStayed) {
                                   typeFileName(fileBox, name);
                               }
                           } });
        ASSERT_TRUE(click(screenTree(), "Save CSV"));
        ASSERT_TRUE(waitFor([&] { return m_boxes.empty(); })) << "no box for the failed write";
        EXPECT_NE(lastBoxText().find("nowhere-walked"), std::string::npos) << lastBoxText();
        if (!fileBoxStayed) {
            saveCSV(name, false);
        }
    }

    // The walk; with a failed write, Save CSV first names a folder that is
    // not there.
    void walk(bool failedWrite)
    {
        watchTheWalk();
        startApplication();
        ScriptedUser user(logOn());
        play(user);
        ASSERT_TRUE(waitFor([&] { return dialogShown(); })) << "no logon";
        EXPECT_TRUE(user.getIsDone());

        // New C-scan: the set-up's eight tabs drawn.
        ASSERT_TRUE(click(appBar(), "New C-scan"));
        ASSERT_TRUE(waitFor([&] { return cScanSphere() != nullptr; })) << "no new C-scan";
        std::string why;
        std::vector<std::string> tabs;
        EXPECT_TRUE(waitFor([&] { return !(tabs = wholeTabs(screenTree(), why)).empty(); })) << why;
        const std::vector<std::string> setUpTabs { "Settings", "A-Scan", "TCG", "Gates", "B-Scan", "C-Scan",
            "Colour Map", "Evaluation" };
        EXPECT_EQ(tabs, setUpTabs);
        EXPECT_TRUE(viewsStandClear(screenTree(), ZENTGizmo::getScreenSize()));

        // Go on the C-Scan tab: the flaw comes into view 1. The scan passes
        // its length and runs on for a few seconds; Stop acts within 2 s and
        // the view keeps the flaw.
        ASSERT_TRUE(click(tabStrip(), "C-Scan"));
        ASSERT_TRUE(click(screenTree(), "Go"));
        ZENTVQCScanControl* view = cScanSphere()->getCScanControl(0);
        EXPECT_TRUE(waitFor([&] { return flawShown(view); })) << flawShown(view).message();
        if (stopPastTheLength) {
            const ZENTCScan& image = view->getCScanImage();
            ASSERT_TRUE(waitFor([&] {
                return image.getNumberOfUSamples() > 0
                    && image.getSample(image.getNumberOfUSamples() - 1, image.getNumberOfVSamples() / 2)
                    != ZENTCScan::emptyValue;
            })) << "the scan does not reach its length";
            pumpFor(std::chrono::seconds(3));
        }
        ASSERT_TRUE(click(screenTree(), "Stop"));
        const auto stopped = Clock::now();
        EXPECT_NE(drawnControl(screenTree(), "Go", why), nullptr) << why;
        EXPECT_LE(Clock::now() - stopped, std::chrono::seconds(2)) << "Stop acted late";
        EXPECT_TRUE(flawShown(view)) << flawShown(view).message();

        // Save: the ABC-scan file, its C-scan file and the picture in the
        // documents folder. Close: a question whether to save is answered No.
        const std::string scan = failedWrite ? "walk-on" : "walk";
        m_boxes.push_back({ "Save", [scan](std::uint32_t box) { typeFileName(box, scan); } });
        ASSERT_TRUE(click(appBar(), "Save"));
        const std::string folder = m_documents + "/Zent Labs/Vortaq 2/";
        for (const std::string& file : { scan + ".abcscan.tif", scan + ".cscan.tif", scan + ".bmp" }) {
            EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(folder + file); })) << folder + file;
        }
        m_boxes.push_back(
            { messageBoxTitle, [this](std::uint32_t box) { clickBoxButton(box, m_boxFlags, "No"); }, true });
        ASSERT_TRUE(click(appBar(), "Close"));
        ASSERT_TRUE(waitFor([&] { return instance() == nullptr; })) << "the scan is still open";

        // Load of the saved scan, chosen in the file box: its tabs drawn,
        // the flaw in view 1.
        m_boxes.push_back({ "Open", chooseLastListedFile });
        ASSERT_TRUE(click(appBar(), "Load"));
        ASSERT_TRUE(waitFor([&] { return cScanSphere() != nullptr; })) << "nothing loaded " << lastBoxText();
        EXPECT_TRUE(waitFor([&] {
            tabs = wholeTabs(screenTree(), why);
            return std::count(tabs.begin(), tabs.end(), "Evaluation") == 1;
        })) << why
            << ::testing::PrintToString(tabs);
        EXPECT_TRUE(viewsStandClear(screenTree(), ZENTGizmo::getScreenSize()));
        view = cScanSphere()->getCScanControl(0);
        ZENTPoint2 flaw;
        ASSERT_TRUE(waitFor([&] { return flawShown(view, &flaw); })) << flawShown(view).message();

        // The flaw measured: a click on it in view 1, the Evaluation tab,
        // its Detection page, the reference amplitude typed, Above, Find
        // defects, Save CSV.
        clickAtScreen(*cellOnScreen(view, flaw));
        ASSERT_TRUE(click(tabStrip(), "Evaluation"));
        ASSERT_TRUE(click(screenTree(), "Detect"));
        auto* reference = drawnControl<ZENTTextDialArrows>(screenTree(), "Ref. amplitude", why, false);
        ASSERT_NE(reference, nullptr) << why;
        ASSERT_TRUE(click(reference->getEditBox()));
        ASSERT_TRUE(waitFor([&] { return reference->getEditBox()->getHasFocus(); }));
        press(mainWindow()->nativeId, SDLK_BACKSPACE, 12);
        typeInto(mainWindow()->nativeId, "40");
        press(mainWindow()->nativeId, SDLK_RETURN);
        ASSERT_TRUE(click(screenTree(), "Above"));
        ASSERT_TRUE(click(screenTree(), "Find defects"));
        saveCSV(scan, failedWrite);
        std::string csv;
        ASSERT_TRUE(waitFor([&] { return !(csv = fileNamed(scan + ".csv")).empty(); })) << "no CSV " << lastBoxText();
        checkDefectRecords(readBytes(csv), flaw);

        // Close asks whether to save the defects found with the scan: No.
        // Then Close with nothing open ends the program.
        m_boxes.push_back({ messageBoxTitle, [this](std::uint32_t box) { clickBoxButton(box, m_boxFlags, "No"); } });
        ASSERT_TRUE(click(appBar(), "Close"));
        ASSERT_TRUE(waitFor([&] { return instance() == nullptr; })) << "the scan is still open";
        ASSERT_TRUE(click(appBar(), "Close"));
        waitFor([&] { return !m_running; });
        EXPECT_FALSE(m_running) << "the program did not end";
        EXPECT_EQ(WinVQTest::getAbortCount(), 0) << "the program ended on an error";
        EXPECT_FALSE(m_overTime) << "the walk took too long: its boxes were closed";
        std::erase_if(m_boxes, [](const BoxAnswer& box) { return box.mayNotCome; });
        EXPECT_TRUE(m_boxes.empty()) << m_boxes.size() << " boxes the user expected did not come";
        std::istringstream log(SysLogFile::readLog().substr(m_logStart));
        for (std::string line; std::getline(log, line);) {
            EXPECT_EQ(line.find(" err "), std::string::npos) << line;
        }
    }

    // Stop comes a few seconds after the scan passed its length (false:
    // before it).
    static constexpr bool stopPastTheLength = true;

    std::size_t m_logStart = 0;
    std::string m_documents;
    bool m_running = true;
    std::deque<BoxAnswer> m_boxes;
    std::vector<std::string> m_boxTexts;
    std::uint32_t m_boxFlags = 0; // of the last message box
    outside::win::MessageBoxHandler m_windowedBox;
    std::atomic<std::uint32_t> m_lastBox { 0 };
    std::thread m_watchdog;
    std::mutex m_watchMutex;
    std::condition_variable m_watchWake;
    bool m_walkOver = false;
    std::atomic<bool> m_overTime { false };
};

TEST_F(DesktopWalkthrough, ScanSaveLoadAndMeasureTheFlawByClicksAndKeys)
{
    walk(false);
}

// On a common laptop's screen, wider than 4:3 and only 768 lines high like
// the dummy driver's own 1024 x 768, which the other walk keeps.
TEST_F(DesktopWalkthrough, AFailedWriteShowsItsBoxAndTheWalkGoesOn)
{
    setMonitors({ { 1366, 768 } });
    walk(true);
}

} // namespace

} // namespace WINVQ_TEST_FILE
