#pragma once

// What the whole-program tests check of the screen as the user sees it:
// the rectangles of the main window's children (the scan views' windows,
// the strip of the instance's tabs, the control dialogs) and what display 0
// shows of a control. A view that stands over the tab strip, a dialog or
// another view, a tab whose face the screen does not show whole, a
// dialog's control outside the screen or its dialog, or one that stands over
// another, is a failure that names it.

#include "ZENTButton.h"
#include "ZENTControl.h"
#include "ZENTGizmo.h"
#include "ZENTRenderSurface.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQInstanceTabDialog.h"

#include "Display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ScreenLayoutTest {

inline std::string text(const ZENTString& s)
{
    std::string out;
    s.toStdString(out);
    return out;
}

// The visible control titled so at or under the root (visible all the way
// down); null when there is none.
inline ZENTGizmo* shownControlTitled(ZENTGizmo* root, const std::string& title)
{
    if (root == nullptr || !root->getIsVisible()) {
        return nullptr;
    }
    if (text(root->getTitle()) == title && dynamic_cast<ZENTControl*>(root) != nullptr) {
        return root;
    }
    for (std::uint32_t i = 0; i < root->getNumberOfChildren(); ++i) {
        if (ZENTGizmo* found = shownControlTitled(root->getChild(i), title)) {
            return found;
        }
    }
    return nullptr;
}

// The gizmo and every ancestor visible.
inline bool isShown(const ZENTGizmo* gizmo)
{
    for (; gizmo != nullptr; gizmo = gizmo->getParent()) {
        if (!gizmo->getIsVisible()) {
            return false;
        }
    }
    return true;
}

// A rectangle of the screen, right and bottom outside it.
struct Box {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool meets(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool within(const Box& other) const
    {
        return left >= other.left && top >= other.top && right <= other.right && bottom <= other.bottom;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom << ")";
}

// The whole window of a gizmo, its title bar included, on the screen: each
// window's location is its whole window's place in its parent's.
inline Box boxOf(const ZENTGizmo* gizmo)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    for (const ZENTGizmo* g = gizmo; g != nullptr; g = g->getParent()) {
        x += g->getLocation().getX();
        y += g->getLocation().getY();
    }
    return { x, y, x + gizmo->getWindowSize().getdX(), y + gizmo->getWindowSize().getdY() };
}

// Where a control draws: its content, as large as its surface when that is
// larger (a surface not made again for a smaller size is drawn whole).
inline Box drawnBoxOf(ZENTGizmo* gizmo)
{
    const ZENTPoint2 corner = gizmo->getAbsolutePosition(ZENTPoint2(0, 0));
    ZENTSize2 size = gizmo->getSize();
    if (const ZENTRenderSurface* surface = gizmo->getRenderSurface()) {
        size = ZENTSize2(
            std::max(size.getdX(), surface->getSize().getdX()), std::max(size.getdY(), surface->getSize().getdY()));
    }
    return { corner.getX(), corner.getY(), corner.getX() + size.getdX(), corner.getY() + size.getdY() };
}

// A gizmo named for a failure: its class's kind and its title.
inline std::string nameOf(const ZENTGizmo* gizmo)
{
    std::string kind = "control";
    if (dynamic_cast<const ZENTVQChildWindow*>(gizmo) != nullptr) {
        kind = "window";
    } else if (dynamic_cast<const ZENTVQInstanceTabDialog*>(gizmo) != nullptr) {
        kind = "tab strip";
    } else if (dynamic_cast<const ZENTVQControlDialog*>(gizmo) != nullptr) {
        kind = "dialog";
    }
    std::ostringstream out;
    out << kind << " \"" << text(gizmo->getTitle()) << "\"";
    // An untitled part of a control (the box of a titled edit box, a
    // dial's arrows) is named by the control it belongs to.
    for (const ZENTGizmo* owner = gizmo->getParent(); gizmo->getTitle().getLength() == 0 && owner != nullptr;
         owner = owner->getParent()) {
        if (owner->getTitle().getLength() > 0) {
            out << " of \"" << text(owner->getTitle()) << "\"";
            break;
        }
    }
    out << " at " << boxOf(gizmo);
    return out.str();
}

// The shown children of the main window of a kind.
template <class T> std::vector<T*> shownChildren(ZENTGizmo* mainWindow)
{
    std::vector<T*> found;
    for (std::uint32_t i = 0; mainWindow != nullptr && i < mainWindow->getNumberOfChildren(); ++i) {
        if (auto* child = dynamic_cast<T*>(mainWindow->getChild(i)); child != nullptr && isShown(child)) {
            found.push_back(child);
        }
    }
    return found;
}

// The instance's strip of tabs, when one is shown.
inline ZENTVQInstanceTabDialog* tabStrip(ZENTGizmo* mainWindow)
{
    const auto strips = shownChildren<ZENTVQInstanceTabDialog>(mainWindow);
    return strips.size() == 1 ? strips.front() : nullptr;
}

// Every shown view window lies on the screen, holds its views, and stands
// clear of the other view windows, the tab strip and every dialog.
inline ::testing::AssertionResult viewsStandClear(ZENTGizmo* mainWindow, const ZENTSize2& screen)
{
    std::ostringstream faults;
    const Box whole { 0, 0, screen.getdX(), screen.getdY() };
    const auto windows = shownChildren<ZENTVQChildWindow>(mainWindow);
    const auto dialogs = shownChildren<ZENTVQControlDialog>(mainWindow);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const Box box = boxOf(windows[i]);
        if (!box.within(whole)) {
            faults << nameOf(windows[i]) << " runs off the screen; ";
        }
        for (std::uint32_t c = 0; c < windows[i]->getNumberOfChildren(); ++c) {
            ZENTGizmo* view = windows[i]->getChild(c);
            if (isShown(view) && !drawnBoxOf(view).within(box)) {
                faults << nameOf(view) << " draws " << drawnBoxOf(view) << ", out of its " << nameOf(windows[i])
                       << "; ";
            }
        }
        for (std::size_t j = i + 1; j < windows.size(); ++j) {
            if (box.meets(boxOf(windows[j]))) {
                faults << nameOf(windows[i]) << " stands over " << nameOf(windows[j]) << "; ";
            }
        }
        for (ZENTVQControlDialog* dialog : dialogs) {
            if (box.meets(boxOf(dialog))) {
                faults << nameOf(windows[i]) << " stands over " << nameOf(dialog) << "; ";
            }
        }
    }
    if (windows.empty()) {
        faults << "no view window is shown";
    }
    const std::string found = faults.str();
    return found.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << found;
}

// Every shown control of the shown dialogs lies on the screen: the ones
// the user sees, which hold no shown control of their own (the columns and
// groups that hold them may reach the dialog's edges).
inline ::testing::AssertionResult controlsOnScreen(ZENTGizmo* mainWindow, const ZENTSize2& screen)
{
    std::ostringstream faults;
    const Box whole { 0, 0, screen.getdX(), screen.getdY() };
    std::vector<ZENTGizmo*> pending;
    for (ZENTVQControlDialog* dialog : shownChildren<ZENTVQControlDialog>(mainWindow)) {
        pending.push_back(dialog);
    }
    while (!pending.empty()) {
        ZENTGizmo* gizmo = pending.back();
        pending.pop_back();
        bool holdsControls = false;
        for (std::uint32_t c = 0; c < gizmo->getNumberOfChildren(); ++c) {
            if (isShown(gizmo->getChild(c))) {
                pending.push_back(gizmo->getChild(c));
                holdsControls = true;
            }
        }
        if (!holdsControls && !boxOf(gizmo).within(whole)) {
            faults << nameOf(gizmo) << " is not wholly on the screen; ";
        }
    }
    const std::string found = faults.str();
    return found.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << found;
}

// The shown controls of each shown dialog stand clear of one another and
// inside their dialog, whose window cuts off what reaches past its edges:
// a control another covers, or one cut off, is not wholly reachable.
inline ::testing::AssertionResult controlsApart(ZENTGizmo* mainWindow)
{
    std::ostringstream faults;
    for (ZENTVQControlDialog* dialog : shownChildren<ZENTVQControlDialog>(mainWindow)) {
        const ZENTPoint2 corner = dialog->getAbsolutePosition(ZENTPoint2(0, 0));
        const Box inside { corner.getX(), corner.getY(), corner.getX() + dialog->getSize().getdX(),
            corner.getY() + dialog->getSize().getdY() };
        std::vector<ZENTGizmo*> controls;
        for (std::uint32_t c = 0; c < dialog->getNumberOfChildren(); ++c) {
            if (isShown(dialog->getChild(c))) {
                controls.push_back(dialog->getChild(c));
            }
        }
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const Box box = boxOf(controls[i]);
            if (!box.within(inside)) {
                faults << nameOf(controls[i]) << " reaches past " << nameOf(dialog) << " " << inside << "; ";
            }
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                if (box.meets(boxOf(controls[j]))) {
                    faults << nameOf(controls[i]) << " stands over " << nameOf(controls[j]) << "; ";
                }
            }
        }
    }
    const std::string found = faults.str();
    return found.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << found;
}

inline std::optional<outside::display::Display::Picture> screenNow()
{
    outside::display::Display* screen = outside::display::getDisplay(0);
    return screen != nullptr ? screen->capture() : std::nullopt;
}

inline std::uint32_t pixelAt(const outside::display::Display::Picture& screen, const ZENTPoint2& at)
{
    if (at.getX() < 0 || at.getY() < 0 || at.getX() >= screen.width || at.getY() >= screen.height) {
        return 0xFF000000u; // no colour of the screen's
    }
    return screen.pixels[std::size_t(at.getY()) * std::size_t(screen.width) + std::size_t(at.getX())] & 0xFFFFFFu;
}

// Whether the screen shows the gizmo whole as it drew itself: nine in ten
// of the pixels of its rectangle are those of its own surface, and the
// surface holds a picture (a second colour on one pixel in fifty at
// least). A control that was never painted has a blank surface, and where
// its parent copied that surface the screen is as blank; one that another
// window covers shows that window's pixels instead. Without a picture
// required only the first holds: a view still empty may show little more
// than one colour.
inline ::testing::AssertionResult drawnOn(
    const outside::display::Display::Picture& screen, ZENTGizmo* gizmo, bool pictureRequired = true)
{
    ZENTRenderSurface* surface = gizmo->getRenderSurface();
    if (surface == nullptr) {
        return ::testing::AssertionFailure() << "\"" << text(gizmo->getTitle()) << "\" has no surface";
    }
    const ZENTPoint2 corner = gizmo->getAbsolutePosition(ZENTPoint2(0, 0));
    const std::int32_t width = std::min(surface->getSize().getdX(), gizmo->getSize().getdX());
    const std::int32_t height = std::min(surface->getSize().getdY(), gizmo->getSize().getdY());
    std::size_t same = 0;
    std::size_t all = 0;
    std::map<std::uint32_t, std::size_t> colours;
    gizmo->lockRenderSurface();
    const std::uint32_t* pixels = surface->getPixels();
    const std::size_t pitch = std::size_t(surface->getPitch() / 4);
    for (std::int32_t y = 0; pixels != nullptr && y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t own = pixels[std::size_t(y) * pitch + std::size_t(x)] & 0xFFFFFFu;
            ++colours[own];
            ++all;
            same += pixelAt(screen, ZENTPoint2(corner.getX() + x, corner.getY() + y)) == own ? 1 : 0;
        }
    }
    gizmo->unlockRenderSurface();
    std::vector<std::size_t> counts;
    for (const auto& colour : colours) {
        counts.push_back(colour.second);
    }
    std::sort(counts.rbegin(), counts.rend());
    if (all == 0 || same * 10 < all * 9 || (pictureRequired && (counts.size() < 2 || counts[1] * 50 < all))) {
        return ::testing::AssertionFailure()
            << "\"" << text(gizmo->getTitle()) << "\" at (" << corner.getX() << ", " << corner.getY() << "): " << same
            << " of " << all << " pixels shown as drawn, " << colours.size() << " colours";
    }
    return ::testing::AssertionSuccess();
}

// The titles of the strip's tabs, left to right, when the screen shows
// each one's face whole; empty, with why, when it does not.
inline std::vector<std::string> wholeTabs(ZENTGizmo* mainWindow, std::string& why)
{
    ZENTGizmo* strip = tabStrip(mainWindow);
    const auto screen = screenNow();
    if (strip == nullptr || !screen) {
        why = "no tab strip";
        return {};
    }
    why.clear();
    std::vector<std::pair<std::int32_t, std::string>> tabs;
    for (std::uint32_t i = 0; i < strip->getNumberOfChildren(); ++i) {
        auto* tab = dynamic_cast<ZENTButton*>(strip->getChild(i));
        if (tab != nullptr && isShown(tab)) {
            const ::testing::AssertionResult drawn = drawnOn(*screen, tab);
            why += drawn ? "" : std::string(drawn.message()) + "; ";
            tabs.emplace_back(tab->getAbsolutePosition(ZENTPoint2(0, 0)).getX(), text(tab->getTitle()));
        }
    }
    std::sort(tabs.begin(), tabs.end());
    std::vector<std::string> titles;
    for (const auto& tab : tabs) {
        titles.push_back(tab.second);
    }
    if (titles.empty()) {
        why = "the strip shows no tab";
    }
    return why.empty() ? titles : std::vector<std::string> {};
}

} // namespace ScreenLayoutTest
