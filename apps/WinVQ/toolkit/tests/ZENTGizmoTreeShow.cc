// GizmoTreeShow: a small tree of gizmos on the screens the program would
// use, for looking at by hand. The main frame over display 0, a dialog in
// the program's logon skin in its middle, and on the dialog a skinned button
// and a dial. WINVQ_DISPLAY=sdl shows them in real windows; otherwise they
// are drawn headless.
//
//   GizmoTreeShow [--seconds S] [--snapshot FILE.bmp]
//
// Runs the event loop for S seconds (default 5; 0: only what waits), or
// until the frame's window is closed, repainting the tree as the program's
// idle time does, then says what the button and the dial heard from the
// user. With --snapshot it then writes what display 0 shows to the BMP
// file, reads the file back and checks that the dialog, the button and the
// dial reached the screen where their windows are: the dialog's pixels
// stand out from the frame beside it, the button's and the dial's from the
// dialog beside them, and the dialog's and the dial's skins lie on their
// windows, not a few rows above or below. The exit code is 0 when all is well, 1 when the check
// failed, 2 on a bad command line or when the displays could not start.

#include "ZENTDialEditBoxTestSupport.h"

#include "ZENTButton.h"
#include "ZENTControlRR.h"
#include "ZENTDial.h"
#include "ZENTDialog.h"
#include "ZENTException.h"
#include "ZENTUTF8.h"

#include "BmpCodec.h"
#include "Display.h"
#include "MfcApp.h"
#include "MfcTesting.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr int dialogWidth = 480;
constexpr int dialogHeight = 300;
// A colour differs from another when one of its channels is this far off.
constexpr int colourTolerance = 24;

struct Options {
    std::chrono::milliseconds duration = 5s;
    std::string snapshot;
};

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (argument == "--seconds") {
            char* end = nullptr;
            const double seconds = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || !(seconds >= 0.0) || seconds > 3600.0) {
                return std::nullopt;
            }
            options.duration = std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000.0));
        } else if (argument == "--snapshot") {
            options.snapshot = value;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// A rectangle of the screen, in pixels.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where the gizmo's window is on the screen (its position added up through
// its parents: the frame's client area starts below its top edge).
Area screenArea(const ZENTGizmo& gizmo)
{
    const ZENTPoint2 at = gizmo.getAbsolutePosition(ZENTPoint2(0, 0));
    return Area { at.getX(), at.getY(), gizmo.getWindowSize().getdX(), gizmo.getWindowSize().getdY() };
}

bool differs(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFFu);
        const int cb = static_cast<int>((b >> shift) & 0xFFu);
        if (std::abs(ca - cb) > colourTolerance) {
            return true;
        }
    }
    return false;
}

// The share (in percent) of the area's pixels that differ from the colour
// the reference gives for their row.
template <typename Reference>
int percentDiffering(const outside::bmp::Image& picture, const Area& area, Reference reference)
{
    std::int64_t differing = 0;
    std::int64_t all = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, picture.height); ++y) {
        const std::uint32_t against = reference(y);
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, picture.width); ++x) {
            differing += differs(picture.at(x, y), against) ? 1 : 0;
            ++all;
        }
    }
    return all == 0 ? 0 : static_cast<int>(differing * 100 / all);
}

// How much of the gizmo stands out from what lies under it: the skins shade
// from row to row, so that is read in the same row, a few pixels left of
// the gizmo.
int percentStandingOut(const outside::bmp::Image& picture, const Area& gizmo)
{
    const int besideX = std::max(gizmo.x - 6, 0);
    return percentDiffering(picture, gizmo, [&](int y) { return picture.at(besideX, y); });
}

// The band of rows just above the area, and the area's last rows.
constexpr int bandHeight = 6;
Area bandAbove(const Area& area)
{
    return Area { area.x, area.y - bandHeight, area.width, bandHeight };
}
Area bottomBand(const Area& area)
{
    return Area { area.x, area.y + area.height - bandHeight, area.width, bandHeight };
}

// Whether the gizmo's skin lies on its window: nothing of it stands out
// just above the window, and its last rows stand out. The skin comes from
// the gizmo's buffer, placed by its location (outer corner), while the
// window is where its position (client origin) says; a skin off its
// window by a few rows fails.
bool skinOnWindow(const outside::bmp::Image& picture, const char* name, const Area& gizmo)
{
    const int above = percentStandingOut(picture, bandAbove(gizmo));
    const int bottom = percentStandingOut(picture, bottomBand(gizmo));
    std::printf("GizmoTreeShow: %d%% of the %d rows above the %s's window stand out, %d%% of its last %d rows\n", above,
        bandHeight, name, bottom, bandHeight);
    return above <= 5 && bottom >= 85;
}

// Checks the snapshot file; prints what it found. True when the tree is
// on it: the dialog stands out from the frame, the button and the dial
// from the dialog, and the dialog's and the dial's skins lie on their
// windows.
bool checkSnapshot(const std::string& path, const Area& dialog, const Area& button, const Area& dial)
{
    outside::bmp::ReadError error = outside::bmp::ReadError::None;
    const std::optional<outside::bmp::Image> picture = outside::bmp::readFile(path, &error);
    if (!picture) {
        std::fprintf(
            stderr, "GizmoTreeShow: the snapshot %s cannot be read: %s\n", path.c_str(), outside::bmp::describe(error));
        return false;
    }
    const int dialogShown = percentStandingOut(*picture, dialog);
    const int buttonShown = percentStandingOut(*picture, button);
    const int dialShown = percentStandingOut(*picture, dial);
    std::printf("GizmoTreeShow: %dx%d snapshot; %d%% of the dialog stands out from the frame, %d%% of the button "
                "and %d%% of the dial from the dialog\n",
        picture->width, picture->height, dialogShown, buttonShown, dialShown);
    // The dial's knob is round, keyed onto its square: its corners show the
    // dialog through.
    const bool dialogSkinPlaced = skinOnWindow(*picture, "dialog", dialog);
    const bool dialSkinPlaced = skinOnWindow(*picture, "dial", dial);
    return dialogShown >= 85 && buttonShown >= 75 && dialShown >= 40 && dialogSkinPlaced && dialSkinPlaced;
}

// The tree: the frame over display 0, the skinned dialog in its middle, the
// button and the dial on the dialog. Each gizmo owns its children, as in
// the program: destroying the frame takes them all.
class GizmoTree {
public:
    GizmoTree()
        : m_registry(ZENTTestRegistry::Rows::None)
    {
        WinVQFrameTest::addFrameRows(m_registry);
        WinVQBindingTest::addBindingRows(m_registry);
        m_registry.add<ZENTButton, ZENTButton>();
        WinVQValueWidgetTest::addValueWidgetRows(m_registry);
        // Installed once it has its rows: the first installation makes the
        // registry's critical section from them.
        m_scope.emplace(&m_registry);
        m_frame = std::make_unique<ZENTParentWindow>();
    }

    ~GizmoTree()
    {
        m_thread.m_pMainWnd = nullptr;
        m_frame->destroy();
        m_frame.reset();
        ZENTControlRR::destroyArbitrator();
        WinVQFrameTest::releaseFrameStatics();
    }

    GizmoTree(const GizmoTree&) = delete;
    GizmoTree& operator=(const GizmoTree&) = delete;

    void open()
    {
        outside::display::Display* screen = outside::display::getDisplay(0);
        const int width = screen != nullptr ? screen->getWidth() : 1024;
        const int height = screen != nullptr ? screen->getHeight() : 768;
        // The frame skinned as the program's main window is once it works:
        // its background and title bar, buffered.
        WinVQFrameTest::openParentWindow(*m_frame, ZENTPoint2(0, 0), ZENTSize2(width, height));
        m_frame->setTitle(ZENTString("GizmoTreeShow"));
        m_frame->setBackgroundSkin(ZENTString("skins\\background.bmp"));
        m_frame->setTitleBarFocusSkin(ZENTString("skins\\display_title_bar_focus.bmp"));
        m_frame->setTitleBarBlurSkin(ZENTString("skins\\display_title_bar_blur.bmp"));
        m_frame->setIsBuffered(true);
        m_thread.m_pMainWnd = WinVQFrameTest::frameWindowOf(*m_frame);
        outside::mfc::setApplicationActive(true);
        m_frame->setIsVisible(true);

        // The dialog made as the program's logon dialog is: its skin
        // stretched over it, drawn from its buffer.
        m_dialog = new ZENTDialog;
        m_frame->addChild(m_dialog);
        WinVQBindingTest::placeIn(
            *m_dialog, *m_frame, (width - dialogWidth) / 2, (height - dialogHeight) / 2, dialogWidth, dialogHeight);
        m_dialog->setBackgroundSkin(ZENTString("skins\\login_bg.bmp"));
        m_dialog->create();
        m_dialog->createMessageHandler();
        m_dialog->setIsBuffered(true);
        m_dialog->setIsVisible(true);

        // A lower button in the program's skins, and the dial a quarter of
        // the way round.
        m_button = new ZENTButton;
        m_dialog->addChild(m_button);
        m_button->setSkinsAtSize(ZENTString("skins\\lower_button_off.bmp"), ZENTString("skins\\lower_button_on.bmp"),
            ZENTSize2(160, 56), false);
        m_button->setTitle(ZENTString("OK"));
        WinVQButtonTest::openControl(*m_button, *m_dialog, 60, 200, 160, 56);
        m_dial = new ZENTDial;
        m_dialog->addChild(m_dial);
        WinVQButtonTest::openControl(*m_dial, *m_dialog, 300, 60, 120, 120);
        std::int32_t minimum = 0;
        std::int32_t maximum = 0;
        m_dial->getRange(minimum, maximum);
        m_dial->setValue(minimum + (maximum - minimum) / 4, false);
        m_buttonHeard.listenTo(*m_button);
        m_dialHeard.listenTo(*m_dial);
        repaint();
    }

    // The program repaints its main window when idle: the buffers composed
    // and the gizmos painted, all of them shown.
    void repaint()
    {
        if (isOpen()) {
            m_frame->repaint(ZENTPaintEvent(true, true, false));
        }
    }

    // The frame's window is there until its native window is closed.
    bool isOpen()
    {
        auto* window = WinVQFrameTest::frameWindowOf(*m_frame);
        return window != nullptr && window->GetSafeHwnd() != nullptr;
    }

    // What the user did to the button and the dial (a clicked button fires
    // a press and a release).
    void reportInput() const
    {
        std::printf("GizmoTreeShow: the button fired %zu events, the dial %zu values", m_buttonHeard.m_events.size(),
            m_dialHeard.m_values.size());
        if (!m_dialHeard.m_values.empty()) {
            std::printf(" (the last %d)", static_cast<int>(m_dialHeard.m_values.back()));
        }
        std::printf("\n");
    }

    Area dialogArea() const { return screenArea(*m_dialog); }
    Area buttonArea() const { return screenArea(*m_button); }
    Area dialArea() const { return screenArea(*m_dial); }

private:
    ZENTTestRegistry m_registry;
    std::optional<WinVQTest::ScopedRegistry> m_scope;
    outside::mfc::CWinThread m_thread;
    std::unique_ptr<ZENTParentWindow> m_frame;
    ZENTDialog* m_dialog = nullptr; // the gizmos below are owned by their parents
    ZENTButton* m_button = nullptr;
    ZENTDial* m_dial = nullptr;
    WinVQButtonTest::ButtonRecorder m_buttonHeard;
    WinVQValueWidgetTest::ValueRecorder m_dialHeard;
};

int show(const Options& options)
{
    GizmoTree tree;
    tree.open();
    std::printf("GizmoTreeShow: the tree is shown on the %s back end\n", outside::display::getBackEndName().c_str());
    std::fflush(stdout);

    // The event loop in slices, the tree repainted after each.
    const auto end = std::chrono::steady_clock::now() + options.duration;
    outside::mfc::pumpUntilIdle();
    tree.repaint();
    while (tree.isOpen() && std::chrono::steady_clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        outside::mfc::pumpFor(std::clamp(left, 0ms, 100ms));
        tree.repaint();
    }
    tree.reportInput();
    if (!tree.isOpen()) {
        std::printf("GizmoTreeShow: the frame was closed\n");
        return 0;
    }
    if (options.snapshot.empty()) {
        return 0;
    }
    if (!outside::display::saveSnapshot(0, options.snapshot)) {
        std::fprintf(stderr, "GizmoTreeShow: display 0 cannot be written to %s\n", options.snapshot.c_str());
        return 1;
    }
    return checkSnapshot(options.snapshot, tree.dialogArea(), tree.buttonArea(), tree.dialArea()) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs("usage: GizmoTreeShow [--seconds S] [--snapshot FILE.bmp]\n", stderr);
        return 2;
    }
    // The screens first, as in the program.
    bool failed = false;
    const std::string message = outside::display::startDisplays(&failed);
    if (!message.empty()) {
        std::fprintf(stderr, "GizmoTreeShow: %s\n", message.c_str());
    }
    if (failed) {
        return 2;
    }
    try {
        return show(*options);
    } catch (ZENTException* e) {
        const char16_t* text = e->getText();
        const std::u16string wide(text != nullptr ? text : u"");
        std::fprintf(stderr, "GizmoTreeShow: %s\n", ZENTUTF8::encode(wide.data(), wide.size()).c_str());
        delete e;
        return 1;
    }
}
