// The instance's two dialogs in the whole program: the built WinVQ run
// headless as the demo session runs it, on the simulated board, plays a
// macro of its own. New C-scan; the gates tab chosen; Go and Stop, which
// leave the instance offline with a scan; the online button pressed twice
// (online, then offline again). Each cancelled Close leaves an image of the
// screen: the application bar at the top left and the instance dialog at
// the top right (six view buttons, then the online button) with nothing of
// either covering the other, the eight sphere tabs side by side in their
// strip above the sphere dialogs, the gates tab pressed and the gate dialog
// in the sphere dialogs' place once chosen, and the online button's text
// changing as the instance goes online and offline.
#include "WinVQProgramProcessSupport.h"

#include "BmpCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQProcessTest;

using WinVQProgramProcessInstanceDialog = MacroRunTest;

using Colour = std::array<int, 3>;

Colour colourAt(const outside::bmp::Image& image, int x, int y)
{
    const std::uint32_t p = image.at(x, y);
    return { int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF) };
}

bool near(const Colour& c, const Colour& skin, int tolerance)
{
    return std::abs(c[0] - skin[0]) <= tolerance && std::abs(c[1] - skin[1]) <= tolerance
        && std::abs(c[2] - skin[2]) <= tolerance;
}

// The faces of the buttons, as their skins are drawn at their top rows.
bool isPushButton(const Colour& c)
{
    return c[0] > 150 && c[1] > 90 && c[1] < 170 && c[2] < 90;
}
bool isViewButton(const Colour& c)
{
    return near(c, { 51, 61, 81 }, 8) || near(c, { 51, 191, 81 }, 12);
}
// The face of a tab, up or down.
bool isTabFace(const Colour& c)
{
    return near(c, { 146, 146, 146 }, 8) || (c[0] == c[1] && c[1] == c[2] && c[0] >= 185 && c[0] <= 212);
}

// Runs (start, length) of one row whose pixels pass the test.
struct PixelRun {
    int start;
    int length;
};
std::vector<PixelRun> runsOf(const outside::bmp::Image& image, int y, const std::function<bool(const Colour&)>& test)
{
    std::vector<PixelRun> runs;
    int start = -1;
    for (int x = 0; x <= image.width; ++x) {
        const bool in = x < image.width && test(colourAt(image, x, y));
        if (in && start < 0) {
            start = x;
        } else if (!in && start >= 0) {
            runs.push_back({ start, x - start });
            start = -1;
        }
    }
    return runs;
}
// The runs at least minimum pixels long.
std::vector<PixelRun> longRuns(std::vector<PixelRun> runs, int minimum)
{
    runs.erase(std::remove_if(runs.begin(), runs.end(), [minimum](const PixelRun& r) { return r.length < minimum; }),
        runs.end());
    return runs;
}

std::string describe(const std::vector<PixelRun>& runs)
{
    std::string text;
    for (const PixelRun& r : runs) {
        text += "(" + std::to_string(r.start) + "," + std::to_string(r.length) + ") ";
    }
    return text;
}

// The white pixels of a box (a button's text), row by row.
std::vector<bool> whitePixels(const outside::bmp::Image& image, int left, int top, int right, int bottom)
{
    std::vector<bool> white;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Colour c = colourAt(image, x, y);
            white.push_back(c[0] > 200 && c[1] > 200 && c[2] > 200);
        }
    }
    return white;
}

// The middle row of the tab strip: the first row below the screen's upper
// two thirds where the first place of a tab shows a tab's face and the
// place after the last is the strip's dark background.
int tabRow(const outside::bmp::Image& image, int tabWidth, int tabs)
{
    for (int y = image.height * 2 / 3; y < image.height - 16; ++y) {
        const Colour beyond = colourAt(image, tabs * tabWidth + tabWidth / 2, y);
        if (isTabFace(colourAt(image, tabWidth / 2, y)) && beyond[0] < 60 && beyond[2] < 80) {
            return y + 8;
        }
    }
    return -1;
}

TEST_F(WinVQProgramProcessInstanceDialog, ShowsTheViewOnlineAndSphereTabButtonsAndFollowsThem)
{
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    // The first Close comes 14 s after New C-scan: the set-up takes a dozen
    // seconds under the sanitizers on a loaded machine, and the Close's
    // question is to find it made.
    const std::string macro
        = "New C-scan, the gates tab, Go, Stop, online, offline, each with a cancelled Close; then Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true") + macroLine("10:00:14.000", 1, "App.Close", "true")
        + macroLine("10:00:14.001", 0, save, "4") + macroLine("10:00:15.000", 2, "Instance.SelectGatesSphere", "true")
        + macroLine("10:00:16.000", 1, "App.Close", "true") + macroLine("10:00:16.001", 0, save, "4")
        + macroLine("10:00:17.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:25.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:30.000", 2, "Instance.OnlineButton", "true")
        + macroLine("10:00:31.000", 1, "App.Close", "true") + macroLine("10:00:31.001", 0, save, "4")
        + macroLine("10:00:32.000", 2, "Instance.OnlineButton", "true")
        + macroLine("10:00:34.000", 1, "App.Close", "true") + macroLine("10:00:34.001", 0, save, "2")
        + macroLine("10:00:36.000", 1, "App.Close", "true");
    const std::string run = prepare("instance", macro);
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for string"), std::string::npos) << log;
    EXPECT_EQ(log.find("ZENTExceptionVQInstanceDialog"), std::string::npos) << log;
    EXPECT_EQ(log.find("ButttonSelectorInvalidIndex"), std::string::npos) << log;
    // The scan ran and ended: the instance went offline with its data.
    EXPECT_NE(log.find("Changing C Scan state from 7 to 0"), std::string::npos) << log;

    const std::optional<outside::bmp::Image> opened = outside::bmp::readFile(run + "/snapshot-1.bmp");
    const std::optional<outside::bmp::Image> gates = outside::bmp::readFile(run + "/snapshot-2.bmp");
    const std::optional<outside::bmp::Image> online = outside::bmp::readFile(run + "/snapshot-3.bmp");
    const std::optional<outside::bmp::Image> offline = outside::bmp::readFile(run + "/snapshot-4.bmp");
    ASSERT_TRUE(opened && gates && online && offline) << log;
    ASSERT_EQ(opened->width, 1280);
    ASSERT_EQ(opened->height, 1024);

    // Design units of the 1280 x 1024 screen (65536 across, 65536 down).
    const int button = 4840 * 1280 / 65536;
    std::vector<std::optional<outside::bmp::Image>> images;
    const int tab = 6000 * 1280 / 65536;
    const int barButtons = 5 * 3630 * 1280 / 65536;

    // The top row of buttons, above their captions (the top strip starts at
    // the frame's client area, below its title bar of 22 + 1 pixels and its
    // own 8).
    const int top = 34;
    const std::vector<PixelRun> views = longRuns(runsOf(*opened, top, isViewButton), button - 14);
    const std::vector<PixelRun> pushes = longRuns(runsOf(*opened, top, isPushButton), button / 2);
    ASSERT_EQ(views.size(), 6u) << describe(views);
    for (std::size_t i = 1; i < views.size(); ++i) {
        EXPECT_NEAR(views[i].start - views[i - 1].start, button, 1) << describe(views);
    }
    // The online button right of the view buttons, the dialog 5 pixels short
    // of the client area's right end (its frame's width inside the screen).
    ASSERT_FALSE(pushes.empty());
    const PixelRun onlineButton = pushes.back();
    EXPECT_NEAR(onlineButton.start, views.back().start + button, 2) << describe(pushes);
    EXPECT_GE(onlineButton.start + onlineButton.length, 1280 - 30);
    EXPECT_LE(onlineButton.start + onlineButton.length, 1280 - 5);
    // The application bar's buttons all end before the instance dialog's
    // first; nothing of either lies between.
    for (const PixelRun& r : pushes) {
        if (r.start != onlineButton.start) {
            EXPECT_LE(r.start + r.length, barButtons + 4) << describe(pushes);
        }
    }
    EXPECT_GT(views.front().start, barButtons);

    // The eight tabs one tab apart in their strip, laid out from its left
    // end in the order Settings, A-scan, TCG, Gates, B-scan, C-scan, colour
    // map, evaluation; nothing after the eighth.
    const int row = tabRow(*opened, tab, 8);
    ASSERT_GT(row, 0);
    // The tabs down at their places (a face lighter than a tab's that is up).
    const auto pressed = [&](const outside::bmp::Image& image) {
        std::vector<int> down;
        for (int i = 0; i < 8; ++i) {
            const Colour face = colourAt(image, i * tab + tab / 2, row);
            EXPECT_TRUE(isTabFace(face)) << "tab " << i << " at " << i * tab;
            if (face[0] > 170) {
                down.push_back(i);
            }
        }
        const Colour beyond = colourAt(image, 8 * tab + tab / 2, row);
        EXPECT_FALSE(isTabFace(beyond)) << "no ninth tab";
        return down;
    };
    // The C-scan tab down when the instance opens, the gates tab once chosen.
    EXPECT_EQ(pressed(*opened), std::vector<int> { 5 });
    EXPECT_EQ(pressed(*gates), std::vector<int> { 3 });

    // The sphere dialogs' place below the strip shows another dialog.
    std::vector<bool> before = whitePixels(*opened, 0, row + 40, 1280, 1023);
    std::vector<bool> after = whitePixels(*gates, 0, row + 40, 1280, 1023);
    EXPECT_NE(before, after) << "the gate dialog in the sphere dialogs' place";

    // The online button's caption: "Go Offline" while online (when opened,
    // and after the first press), "Go Online" after the second.
    const auto caption = [&](const outside::bmp::Image& image) {
        return whitePixels(image, onlineButton.start, 37, onlineButton.start + onlineButton.length, 57);
    };
    EXPECT_EQ(caption(*opened), caption(*online)) << "Go Offline both";
    EXPECT_NE(caption(*online), caption(*offline)) << "Go Online after the second press";
    const std::vector<bool> offlineCaption = caption(*offline);
    EXPECT_GT(std::count(offlineCaption.begin(), offlineCaption.end(), true), 20);
}

// Every instance draws all its tabs, not only the first one after the
// start: a short scan saved and closed, a second new C-scan closed, the
// saved scan loaded and closed, and a new T-scan closed. The image each
// Close leaves (the first image is the Save's, taken as its file selector
// hides the window) shows the strip with a tab's face at every tab's place
// (eight for a C-scan set-up or a loaded scan, four for a T-scan) and none
// after; the view button lit is the layout shown (3 for a new C-scan, 5 for
// a loaded scan without B-scans).
TEST_F(WinVQProgramProcessInstanceDialog, EveryInstanceDrawsAllItsTabs)
{
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string macro = "A short scan saved; a second new C-scan; the scan loaded; a new T-scan; each closed.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true")
        + macroLine("10:00:08.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:11.000", 2, "CScan.StateButton", "true") + macroLine("10:00:15.000", 1, "App.Save", "true")
        + macroLine("10:00:15.001", 0, "FileSelector.Save the file as", "C:\\demo\\short.abcscan.tif:1")
        + macroLine("10:00:19.000", 1, "App.Close", "true") + macroLine("10:00:19.001", 0, save, "2")
        // Each set-up, load and T-scan has seconds to open before its
        // Close, even on a loaded machine (a Close that comes while it
        // opens leaves it open).
        + macroLine("10:00:23.000", 1, "App.NewCScan", "true") + macroLine("10:00:35.000", 1, "App.Close", "true")
        + macroLine("10:00:35.001", 0, save, "2") + macroLine("10:00:39.000", 1, "App.Load", "true")
        + macroLine("10:00:39.001", 0, "FileSelector.Open a file", "C:\\demo\\short.cscan.tif:1")
        + macroLine("10:00:51.000", 1, "App.Close", "true") + macroLine("10:00:51.001", 0, save, "2")
        + macroLine("10:00:55.000", 1, "App.NewTScan", "true") + macroLine("10:01:07.000", 1, "App.Close", "true")
        + macroLine("10:01:07.001", 0, save, "2") + macroLine("10:01:11.000", 1, "App.Close", "true");
    const std::string run = prepare("alltabs", macro);
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for string"), std::string::npos) << log;
    ASSERT_TRUE(std::filesystem::exists(run + "/drive_c/demo/short.cscan.tif")) << log;

    const int tab = 6000 * 1280 / 65536;
    const struct {
        const char* what;
        int tabs;
        int viewButtonLit; // -1: a T-scan's buttons
    } closes[] = { { "the first new C-scan", 8, 3 }, { "the second new C-scan", 8, 3 }, { "the loaded scan", 8, 5 },
        { "the new T-scan", 4, -1 } };
    const int button = 4840 * 1280 / 65536;
    std::vector<std::optional<outside::bmp::Image>> images;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(closes[i].what);
        const std::optional<outside::bmp::Image> image
            = outside::bmp::readFile(run + "/snapshot-" + std::to_string(i + 2) + ".bmp");
        ASSERT_TRUE(image) << log;
        images.push_back(image);
        const int row = tabRow(*image, tab, closes[i].tabs);
        ASSERT_GT(row, 0) << "no strip of " << closes[i].tabs << " tabs";
        for (int t = 0; t < closes[i].tabs; ++t) {
            EXPECT_TRUE(isTabFace(colourAt(*image, t * tab + tab / 2, row))) << "tab " << t << " not drawn";
        }
        EXPECT_FALSE(isTabFace(colourAt(*image, closes[i].tabs * tab + tab / 2, row))) << "a tab too many";
        if (closes[i].viewButtonLit >= 0) {
            // The six view buttons on their top row (as in the test above),
            // only the lit one green.
            const std::vector<PixelRun> views = longRuns(runsOf(*image, 34, isViewButton), button - 14);
            ASSERT_EQ(views.size(), 6u) << describe(views);
            for (int b = 0; b < 6; ++b) {
                const Colour face = colourAt(*image, views[b].start + views[b].length / 2, 34);
                EXPECT_EQ(b == closes[i].viewButtonLit, face[1] > 150) << "view button " << b;
            }
        }
    }

    // The C-scan page's dials as the scan's state enables them: on the new
    // set-up Length, Line pitch and Pitch are usable and the pans are not;
    // on the loaded scan the other way round. A usable dial's title is
    // blue, a locked one's grey: the row of titles below the strip with the
    // most blue titles on the new set-up, read on both.
    const auto isTitleBlue = [](const Colour& c) { return c[2] > c[0] + 60; };
    const outside::bmp::Image& live = *images[1];
    const outside::bmp::Image& loaded = *images[2];
    const int strip = tabRow(live, tab, 8);
    int titles = strip;
    std::size_t most = 0;
    for (int y = strip + 10; y < std::min(strip + 90, live.height); ++y) {
        const std::size_t n = longRuns(runsOf(live, y, isTitleBlue), 60).size();
        if (n > most) {
            most = n;
            titles = y;
        }
    }
    const std::vector<PixelRun> liveTitles = longRuns(runsOf(live, titles, isTitleBlue), 60);
    const std::vector<PixelRun> loadedTitles = longRuns(runsOf(loaded, titles, isTitleBlue), 60);
    const auto starts = [](const std::vector<PixelRun>& runs) {
        std::vector<int> out;
        for (const PixelRun& r : runs) {
            out.push_back(r.start);
        }
        return out;
    };
    const std::vector<int> liveStarts = starts(liveTitles);
    const std::vector<int> loadedStarts = starts(loadedTitles);
    ASSERT_GE(liveStarts.size(), 5u) << describe(liveTitles);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(std::count(loadedStarts.begin(), loadedStarts.end(), liveStarts[std::size_t(k)]), 0)
            << "dial " << k << " usable on the loaded scan: " << describe(loadedTitles);
    }
    // The two pans, between Zoom (the fourth) and Aspect (the fifth).
    int pans = 0;
    for (int x : loadedStarts) {
        if (x > liveStarts[3] && x < liveStarts[4] && std::count(liveStarts.begin(), liveStarts.end(), x) == 0) {
            ++pans;
        }
    }
    EXPECT_EQ(pans, 2) << describe(liveTitles) << "/ " << describe(loadedTitles);
}

} // namespace

namespace {

// The box of the C-scan dialog's start button: the green face nearest the
// screen's lower left quarter (none: an empty box).
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
bool isGoFace(const Colour& c)
{
    return c[1] >= 60 && c[1] <= 140 && c[1] > c[0] + 30 && c[1] > c[2] + 30;
}
Box goButtonBox(const outside::bmp::Image& image)
{
    Box box { image.width, image.height, 0, 0 };
    for (int y = image.height / 2; y < image.height; ++y) {
        for (int x = 0; x < image.width / 4; ++x) {
            if (isGoFace(colourAt(image, x, y))) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box.right > box.left ? box : Box {};
}

// The start button's caption follows the scan on the screen: "Go" when the
// instance opens, "Stop" while the scan runs, and no longer "Stop" once it
// has ended. The instance has 14 s to open; each image is taken by a
// cancelled Close 5 s after the press it shows.
TEST_F(WinVQProgramProcessInstanceDialog, TheStartButtonShowsTheScanStateOnTheScreen)
{
    const std::string save = "MessageBox.Do you want to save the scan before it is closed?:17";
    const std::string macro = "New C-scan, Go, Stop, each with a cancelled Close; then Close.\r\n"
        + macroLine("10:00:00.000", 1, "App.NewCScan", "true") + macroLine("10:00:14.000", 1, "App.Close", "true")
        + macroLine("10:00:14.001", 0, save, "4") + macroLine("10:00:16.000", 2, "CScan.StateButton", "true")
        + macroLine("10:00:21.000", 1, "App.Close", "true") + macroLine("10:00:21.001", 0, save, "4")
        + macroLine("10:00:24.000", 2, "CScan.StateButton", "true") + macroLine("10:00:29.000", 1, "App.Close", "true")
        + macroLine("10:00:29.001", 0, save, "2") + macroLine("10:00:32.000", 1, "App.Close", "true");
    const std::string run = prepare("startbutton", macro);
    EXPECT_EQ(0, runProgram(run, 300)) << readText(run + "/stderr");
    const std::string log = logOf(run);
    EXPECT_NE(log.find("Exited Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("Macro Player skipped the line"), std::string::npos) << log;
    EXPECT_EQ(log.find("timed out waiting for string"), std::string::npos) << log;
    EXPECT_NE(log.find("Changing C Scan state from 3 to 4"), std::string::npos) << log;
    EXPECT_NE(log.find("Changing C Scan state from 7 to 0"), std::string::npos) << log;

    const std::optional<outside::bmp::Image> opened = outside::bmp::readFile(run + "/snapshot-1.bmp");
    const std::optional<outside::bmp::Image> scanning = outside::bmp::readFile(run + "/snapshot-2.bmp");
    const std::optional<outside::bmp::Image> stopped = outside::bmp::readFile(run + "/snapshot-3.bmp");
    ASSERT_TRUE(opened && scanning && stopped) << log;
    const Box box = goButtonBox(*opened);
    ASSERT_GT(box.right - box.left, 40) << box.left << " " << box.right;
    ASSERT_GT(box.bottom - box.top, 30) << box.top << " " << box.bottom;
    EXPECT_LT(box.right - box.left, 200);
    const auto caption = [&](const outside::bmp::Image& image) {
        return whitePixels(image, box.left, box.top, box.right, box.bottom);
    };
    const std::vector<bool> go = caption(*opened);
    const std::vector<bool> stop = caption(*scanning);
    EXPECT_GT(std::count(go.begin(), go.end(), true), 10);
    EXPECT_GT(std::count(stop.begin(), stop.end(), true), 10);
    EXPECT_NE(go, stop) << "the button still reads Go while the scan runs";
    EXPECT_NE(stop, caption(*stopped)) << "the button still reads Stop after the scan";
}

} // namespace

} // namespace WINVQ_TEST_FILE
