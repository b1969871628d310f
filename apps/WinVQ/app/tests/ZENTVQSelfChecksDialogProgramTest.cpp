// The self-checks dialog in the whole program: the application started
// in-process as main() starts it, on the headless display and one simulated
// board, logged on automatically; the user clicks New C-scan, and the
// board's initialisation shows its steps in the dialog line by line. The
// lines' box notes each text it is given and captures display 0 at once,
// while the initialisation still runs; the last capture is kept in the
// test's folder with its path printed.
#include "ScriptedUserSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTEditBox.h"
#include "ZENTTitledEditBox.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQSelfChecksDialog.h"

#include "Display.h"
#include "SimBoardRegistry.h"
#include "WinMessageBox.h"
#include "WinVQTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
namespace display = outside::display;

// What the lines' box of the open self-checks dialog showed.
struct Seen {
    std::vector<std::string> texts; // each text it was given, in order
    std::optional<display::Display::Picture> picture; // display 0 right after the last one
    ZENTPoint2 dialogCorner; // the dialog on the screen then
    ZENTSize2 dialogSize;
    std::string snapshotPath;
    // Display 0 right after the first line, the lines' box and its font.
    std::optional<display::Display::Picture> firstPicture;
    ZENTPoint2 boxCorner;
    ZENTSize2 boxSize;
    std::int32_t fontHeight = 0;
    // The vertical blanks the user-interface thread had waited for when
    // each text came: with real windows a blank wait is what puts the
    // drawing on the desktop while that thread runs no message loop.
    std::vector<std::uint64_t> blanksAtText;
};
Seen seen;

// The steady clock, counting the vertical-blank waits of one thread.
class CountingBlankClock : public display::VerticalBlankClock {
public:
    explicit CountingBlankClock(std::thread::id thread)
        : m_thread(thread)
    {
    }
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void sleepUntil(std::chrono::steady_clock::time_point when) override
    {
        if (std::this_thread::get_id() == m_thread) {
            ++m_waits;
        }
        std::this_thread::sleep_until(when);
    }
    std::uint64_t getWaits() const { return m_waits.load(); }

private:
    std::thread::id m_thread;
    std::atomic<std::uint64_t> m_waits { 0 };
};
std::shared_ptr<CountingBlankClock> blankClock;

// The real edit box; as the lines' box of the open self-checks dialog it
// notes each text it is given and captures display 0.
class WatchedEditBox : public ZENTEditBox {
public:
    void setText(const ZENTString& text, bool notify) override
    {
        ZENTEditBox::setText(text, notify);
        ZENTVQSelfChecksDialog* dialog = ZENTVQAppSphere::getSelfChecksDialog();
        if (dialog == nullptr || dialog->getBox() == nullptr || dialog->getBox()->getEditBox() != this) {
            return;
        }
        std::string utf8;
        text.toStdString(utf8);
        seen.texts.push_back(utf8);
        seen.blanksAtText.push_back(blankClock ? blankClock->getWaits() : 0);
        seen.dialogCorner = dialog->getAbsolutePosition(ZENTPoint2(0, 0));
        seen.dialogSize = dialog->getSize();
        if (display::Display* screen = display::getDisplay(0)) {
            seen.picture = screen->capture();
            screen->saveSnapshot(seen.snapshotPath);
        }
        if (seen.texts.size() == 1) {
            seen.firstPicture = seen.picture;
            seen.boxCorner = getAbsolutePosition(ZENTPoint2(0, 0));
            seen.boxSize = getSize();
            seen.fontHeight = getFont() != nullptr ? std::int32_t(getFont()->getHeight()) : 0;
        }
    }
};

class ZENTVQSelfChecksDialogProgram : public ScriptedStartFixture {
protected:
    void SetUp() override
    {
        ScriptedStartFixture::SetUp();
        seen = Seen();
        static std::atomic<int> count { 0 };
        const std::string folder = WinVQTest::testRoot() + "/self-checks-program-" + std::to_string(++count);
        std::filesystem::create_directories(folder);
        seen.snapshotPath = folder + "/self-checks.bmp";
        replaceSimulatedBoards({ simboard::SimBoardConfig {} });
        ZENTVQAppSphere::setShowSelfChecks(true);
        // The watched box first: the first row of a name wins.
        m_scope.reset();
        m_registry = std::make_unique<ZENTTestRegistry>(ZENTTestRegistry::Rows::None);
        m_registry->addName<WatchedEditBox>("ZENTEditBox");
        addStartRows(*m_registry);
        m_scope = std::make_unique<WinVQTest::ScopedRegistry>(m_registry.get());
    }
    void TearDown() override
    {
        ScriptedStartFixture::TearDown();
        outside::win::headless::takeMessageBoxRecords();
        ZENTVQAppSphere::setShowSelfChecks(true);
        display::setVerticalBlankClock(nullptr);
        blankClock.reset();
    }
};

TEST_F(ZENTVQSelfChecksDialogProgram, TheFirstNewCScanShowsTheBoardsStepsOnTheScreenWhileItInitialises)
{
    ZENTVQApplicationMFC& application = startApplication();
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }));
    pumpFor(std::chrono::milliseconds(300)); // the repaint after the logon
    EXPECT_EQ(ZENTVQAppSphere::getSelfChecksDialog(), nullptr);
    const std::optional<display::Display::Picture> before = display::getDisplay(0)->capture();
    ASSERT_TRUE(before.has_value());

    auto* newCScan = dynamic_cast<ZENTGizmo*>(
        application.getAppSphere()->getAppDialog()->findWidget(ZENTVQAppSphere::indexNewCScan));
    ASSERT_NE(newCScan, nullptr);
    clickOn(newCScan);
    // The driver reports its nine steps twice each: checking, then the result.
    ASSERT_TRUE(pumpUntil([] { return seen.texts.size() >= 18; }, std::chrono::seconds(30))) << seen.texts.size();
    std::cout << "snapshot of display 0 during the board's initialisation: " << seen.snapshotPath << "\n";
    EXPECT_EQ(seen.texts.size(), 18u);
    EXPECT_EQ(seen.texts.front(), "Starting the checks: checking.\n");
    // Each report added one line after the earlier ones (the box has room
    // for all of them on this screen); the last is the end's result.
    for (std::size_t i = 1; i < seen.texts.size(); ++i) {
        const std::string& previous = seen.texts[i - 1];
        const std::string& text = seen.texts[i];
        EXPECT_EQ(text.compare(0, previous.size(), previous), 0) << i;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<std::ptrdiff_t>(i + 1)) << i;
    }
    const std::string last = seen.texts.back();
    EXPECT_EQ(last.substr(last.size() - std::string("Checks finished: OK.\n").size()), "Checks finished: OK.\n");

    // While the board initialised, the screen showed the dialog where
    // nothing of it was before.
    ASSERT_TRUE(seen.picture.has_value());
    std::size_t differing = 0;
    std::size_t all = 0;
    for (std::int32_t y = seen.dialogCorner.getY() + seen.dialogSize.getdY() / 10;
         y < seen.dialogCorner.getY() + seen.dialogSize.getdY() * 9 / 10; ++y) {
        for (std::int32_t x = seen.dialogCorner.getX() + seen.dialogSize.getdX() / 10;
             x < seen.dialogCorner.getX() + seen.dialogSize.getdX() * 9 / 10; ++x) {
            const auto at
                = static_cast<std::size_t>(y) * static_cast<std::size_t>(before->width) + static_cast<std::size_t>(x);
            ++all;
            differing += before->pixels[at] != seen.picture->pixels[at] ? 1 : 0;
        }
    }
    ASSERT_GT(all, 0u);
    EXPECT_GT(static_cast<double>(differing) / static_cast<double>(all), 0.5);

    // The box's skin is stretched to the box; its light top edge stays a
    // band above the first line, which the box draws half a font height
    // below its top: no row of the line's letters lies under the band. The
    // band is measured in the box's right quarter, clear of the line; the
    // line's rows are those in which its left half differs from the right
    // quarter's colour of the same row.
    ASSERT_TRUE(seen.firstPicture.has_value());
    ASSERT_GT(seen.fontHeight, 0);
    const display::Display::Picture& first = *seen.firstPicture;
    const auto pixel = [&](std::int32_t x, std::int32_t y) {
        return first.pixels[std::size_t(y) * std::size_t(first.width) + std::size_t(x)] & 0xFFFFFFu;
    };
    const std::int32_t left = seen.boxCorner.getX() + 2;
    const std::int32_t quarter = seen.boxCorner.getX() + seen.boxSize.getdX() * 3 / 4;
    const std::int32_t right = seen.boxCorner.getX() + seen.boxSize.getdX() - 2;
    const auto isLight
        = [](std::uint32_t p) { return ((p >> 16) & 0xFF) > 245 && ((p >> 8) & 0xFF) > 245 && (p & 0xFF) > 245; };
    std::int32_t band = 0;
    while (band < seen.boxSize.getdY() / 2) {
        bool light = true;
        for (std::int32_t x = quarter; x < right && light; ++x) {
            light = isLight(pixel(x, seen.boxCorner.getY() + band));
        }
        if (!light) {
            break;
        }
        ++band;
    }
    EXPECT_GT(band, 0) << "no light top edge on the lines' box";
    std::int32_t firstLineRow = -1;
    for (std::int32_t row = 0; row < seen.boxSize.getdY() / 2 && firstLineRow < 0; ++row) {
        const std::int32_t y = seen.boxCorner.getY() + row;
        const std::uint32_t ground = pixel(quarter, y);
        for (std::int32_t x = left; x < seen.boxCorner.getX() + seen.boxSize.getdX() / 2; ++x) {
            if (pixel(x, y) != ground) {
                firstLineRow = row;
                break;
            }
        }
    }
    ASSERT_GE(firstLineRow, 0) << "no line in the box";
    EXPECT_GE(firstLineRow, band);
    // A capital's top lies within a quarter of the font below the line's top.
    EXPECT_LE(firstLineRow, seen.fontHeight / 2 + seen.fontHeight / 4)
        << "the band of " << band << " rows hides the first line's top (font " << seen.fontHeight << ")";
}

// The board's set-up runs on the user-interface thread, without its message
// loop: each line is put on the screen (a vertical blank waited for on that
// thread) before the next check reports, so the desktop shows the box and
// its lines while the checks run, not only once they are over.
TEST_F(ZENTVQSelfChecksDialogProgram, EachLineReachesTheScreenBeforeTheNextCheckReports)
{
    blankClock = std::make_shared<CountingBlankClock>(std::this_thread::get_id());
    display::setVerticalBlankClock(blankClock);
    ZENTVQApplicationMFC& application = startApplication();
    ASSERT_TRUE(pumpUntil([&] { return dialogShown(); }));
    auto* newCScan = dynamic_cast<ZENTGizmo*>(
        application.getAppSphere()->getAppDialog()->findWidget(ZENTVQAppSphere::indexNewCScan));
    ASSERT_NE(newCScan, nullptr);
    const std::uint64_t before = blankClock->getWaits();
    clickOn(newCScan);
    ASSERT_TRUE(pumpUntil([] { return seen.texts.size() >= 18; }, std::chrono::seconds(30))) << seen.texts.size();
    ASSERT_EQ(seen.blanksAtText.size(), seen.texts.size());
    // The opened box was put on the screen before the first line came.
    EXPECT_GT(seen.blanksAtText.front(), before);
    for (std::size_t i = 1; i < seen.blanksAtText.size(); ++i) {
        EXPECT_GT(seen.blanksAtText[i], seen.blanksAtText[i - 1]) << "line " << i;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
