#pragma once

// What the dialogs' screen checks share: the screen sizes the program is
// run on, and the checks of a shown page: every control (and every part
// of a control) lies on the screen and inside its dialog, clear of the
// others, and every title, caption and side tab is drawn whole, in a font no
// smaller than the smallest legible one.

#include "ZENTBitmapFont.h"
#include "ZENTButton.h"
#include "ZENTEditBox.h"
#include "ZENTGizmo.h"
#include "ZENTString.h"

#include "ZENTVQSystemINIFile.h"

#include "WinDisplayInfo.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace DialogOnScreen {

struct Screen {
    std::int32_t width;
    std::int32_t height;
};

// The common screens, from the smallest the program accepts to a wide one.
inline const std::vector<Screen>& screens()
{
    static const std::vector<Screen> all { { 1024, 768 }, { 1280, 800 }, { 1366, 768 }, { 1280, 1024 }, { 1600, 900 },
        { 1920, 1080 }, { 2560, 1440 } };
    return all;
}

inline std::string name(const Screen& screen)
{
    return std::to_string(screen.width) + " x " + std::to_string(screen.height);
}

inline std::string utf8Of(const ZENTString& value)
{
    std::string out;
    value.toStdString(out);
    return out;
}

// The texts as the program ships them: a language of their own made of
// every text section of the program's INI files, and of the test's own
// text sections that the program has not, so that what is checked is what
// a user sees.
inline void useProductTexts()
{
    const std::filesystem::path program = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    std::vector<std::filesystem::path> files;
    for (const char* part : { "acquisition", "dialogs", "spheres", "views" }) {
        for (const auto& file : std::filesystem::directory_iterator(program / part / "ini")) {
            if (file.path().extension() == ".ini") {
                files.push_back(file.path());
            }
        }
    }
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const std::string english = "English";
    const std::string shipped = "Shipped";
    std::vector<std::string> shippedGroups;
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string line;
        std::string group; // of a text section, else empty
        while (std::getline(in, line)) {
            if (line.size() > 2 && line.front() == '[') {
                const std::string section = line.substr(1, line.find(']') - 1);
                const bool texts = section.rfind(english, 0) == 0 && section.size() > english.size() + 4
                    && section.compare(section.size() - 4, 4, "Text") == 0;
                group = texts ? section.substr(english.size()) : std::string();
                if (!group.empty()) {
                    shippedGroups.push_back(group);
                }
                continue;
            }
            const std::size_t equals = line.find(" = \"");
            if (group.empty() || line.empty() || line.front() == ';' || equals == std::string::npos) {
                continue;
            }
            const std::string value = line.substr(equals + 4, line.rfind('"') - (equals + 4));
            ini->setString(ZENTString((shipped + group).c_str()), ZENTString(line.substr(0, equals).c_str()),
                ZENTString(value.c_str()));
        }
    }
    ZENTSequence<ZENTString> sections;
    ini->getSectionNames(sections);
    for (std::uint32_t s = 0; s < sections.getSize(); ++s) {
        const std::string section = utf8Of(sections.getAt(s));
        if (section.rfind(english, 0) != 0 || section.size() < english.size() + 4
            || section.compare(section.size() - 4, 4, "Text") != 0) {
            continue;
        }
        const std::string group = section.substr(english.size());
        if (std::find(shippedGroups.begin(), shippedGroups.end(), group) != shippedGroups.end()) {
            continue;
        }
        ZENTSequence<ZENTString> keys;
        ini->getKeyNames(sections.getAt(s), keys);
        for (std::uint32_t k = 0; k < keys.getSize(); ++k) {
            ZENTString value;
            ini->getString(sections.getAt(s), keys.getAt(k), value);
            ini->setString(ZENTString((shipped + group).c_str()), keys.getAt(k), value);
        }
    }
    ini->setString(ZENTString("Language"), ZENTString("Language"), ZENTString(shipped.c_str()));
}

// The smallest font, in pixels, that a text may be drawn with.
constexpr std::uint32_t smallestLegiblePixels = 8;

// The screen in pixels.
inline ZENTSize2 screenArea()
{
    return ZENTSize2(outside::win::getSystemMetric(outside::win::SystemMetric::ScreenWidth),
        outside::win::getSystemMetric(outside::win::SystemMetric::ScreenHeight));
}

// The window's rectangle on the screen, its parent's content area starting
// at origin: its content origin less the title bar above it.
inline std::string outsideProblem(const ZENTGizmo& window, const ZENTPoint2& origin, const std::string& where)
{
    const ZENTSize2 area = screenArea();
    const ZENTSize2 size = window.getWindowSize();
    const ZENTPoint2 at(origin.getX() + window.getPosition().getX(),
        origin.getY() + window.getPosition().getY() - (size.getdY() - window.getSize().getdY()));
    if (at.getX() >= 0 && at.getY() >= 0 && at.getX() + size.getdX() <= area.getdX()
        && at.getY() + size.getdY() <= area.getdY()) {
        return {};
    }
    return where + " at (" + std::to_string(at.getX()) + ", " + std::to_string(at.getY()) + ") size ("
        + std::to_string(size.getdX()) + ", " + std::to_string(size.getdY()) + ") on (" + std::to_string(area.getdX())
        + ", " + std::to_string(area.getdY()) + ")";
}

// Every shown window below this one whose rectangle is not on the screen:
// one line each.
inline void collectOffScreen(
    ZENTGizmo& window, const ZENTPoint2& origin, const std::string& where, std::vector<std::string>& problems)
{
    const ZENTPoint2 inner(origin.getX() + window.getPosition().getX(), origin.getY() + window.getPosition().getY());
    for (std::uint32_t i = 0; i < window.getNumberOfChildren(); ++i) {
        ZENTGizmo* child = window.getChild(i);
        if (child == nullptr || !child->getIsVisible()) {
            continue;
        }
        const std::string name = where + "/" + std::to_string(i) + ":" + utf8Of(child->getTitle());
        const std::string problem = outsideProblem(*child, inner, name);
        if (!problem.empty()) {
            problems.push_back(problem);
        }
        collectOffScreen(*child, inner, name, problems);
    }
}

// The dialog's controls. (The dialog's own window may reach a little past
// the client area's lower edge: its frame allowance.)
inline std::vector<std::string> offScreen(ZENTGizmo& dialog)
{
    std::vector<std::string> problems;
    const ZENTPoint2 client
        = dialog.getParent() != nullptr ? dialog.getParent()->getAbsolutePosition(ZENTPoint2(0, 0)) : ZENTPoint2(0, 0);
    collectOffScreen(dialog, client, "dialog", problems);
    return problems;
}

// The shown controls of the dialog (its own children) that stand over one
// another, or reach past the dialog's edges where its window cuts them
// off: one line each. A control another covers, or one cut off, cannot be
// read or reached whole.
inline std::vector<std::string> overlapping(ZENTGizmo& dialog)
{
    struct Placed {
        std::string name;
        std::int32_t left, top, right, bottom;
    };
    std::vector<Placed> shown;
    for (std::uint32_t i = 0; i < dialog.getNumberOfChildren(); ++i) {
        ZENTGizmo* child = dialog.getChild(i);
        if (child == nullptr || !child->getIsVisible()) {
            continue;
        }
        const ZENTSize2 size = child->getWindowSize();
        const ZENTPoint2 at(
            child->getPosition().getX(), child->getPosition().getY() - (size.getdY() - child->getSize().getdY()));
        shown.push_back({ std::to_string(i) + ":" + utf8Of(child->getTitle()), at.getX(), at.getY(),
            at.getX() + size.getdX(), at.getY() + size.getdY() });
    }
    const auto where = [](const Placed& p) {
        return p.name + " (" + std::to_string(p.left) + ", " + std::to_string(p.top) + ")-(" + std::to_string(p.right)
            + ", " + std::to_string(p.bottom) + ")";
    };
    std::vector<std::string> problems;
    const ZENTSize2 area = dialog.getSize();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Placed& a = shown[i];
        if (a.left < 0 || a.top < 0 || a.right > area.getdX() || a.bottom > area.getdY()) {
            problems.push_back(where(a) + " reaches past the dialog's " + std::to_string(area.getdX()) + " x "
                + std::to_string(area.getdY()));
        }
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Placed& b = shown[j];
            if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) {
                problems.push_back(where(a) + " stands over " + where(b));
            }
        }
    }
    return problems;
}

// The titles of the dialog's shown controls, in order: what the page
// offers.
inline std::vector<std::string> controlTitles(ZENTGizmo& dialog)
{
    std::vector<std::string> titles;
    for (std::uint32_t i = 0; i < dialog.getNumberOfChildren(); ++i) {
        ZENTGizmo* child = dialog.getChild(i);
        if (child != nullptr && child->getIsVisible()) {
            titles.push_back(utf8Of(child->getTitle()));
        }
    }
    return titles;
}

// Whether the text, line by line in the font and drawn from the origin as
// the widget draws it, lies inside a box of this size, and the font is
// legible: the problem, or empty.
inline std::string cutText(const ZENTString& shown, ZENTBitmapFont* font, const ZENTSize2& box,
    const ZENTPoint2& origin, std::int32_t justification)
{
    if (shown.getLength() == 0) {
        return {};
    }
    if (font == nullptr) {
        return "no font";
    }
    std::uint32_t widest = 0;
    std::uint32_t lines = 1;
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i <= shown.getLength(); ++i) {
        if (i == shown.getLength() || shown.getCharacter(i) == u'\n') {
            const std::uint32_t width = font->getTextWidth(shown.mid(start, i - start));
            widest = width > widest ? width : widest;
            start = i + 1;
            lines += i < shown.getLength() ? 1 : 0;
        }
    }
    // The font files are named by their pixel size: generalNN.ucfgf.
    const std::string file = utf8Of(font->getFilePath());
    const std::size_t dot = file.rfind('.');
    const std::uint32_t pixels
        = dot != std::string::npos && dot >= 2 ? static_cast<std::uint32_t>(std::stoul(file.substr(dot - 2, 2))) : 0;
    // Where the renderer puts the text: justified on the origin (left of,
    // centred on, or right of it), each line from that left edge. A glyph
    // is drawn only when it ends left of the box's last column, a line only
    // when it ends above the box's last row, and nothing at all when the
    // text would start outside the box.
    const auto width = static_cast<std::int32_t>(widest);
    const std::int32_t left = justification == ZENTEditBox::justifyCentre ? origin.getX() - (width >> 1)
        : justification == ZENTEditBox::justifyLeft                       ? origin.getX()
                                                                          : origin.getX() - width;
    const auto height = static_cast<std::int32_t>(lines * font->getHeight());
    std::string problem;
    if (left < 0 || left + width >= box.getdX()) {
        problem += " needs " + std::to_string(width) + " from " + std::to_string(left) + " of "
            + std::to_string(box.getdX()) + " wide";
    }
    if (origin.getY() < 0 || origin.getY() + height >= box.getdY()) {
        problem += " needs " + std::to_string(height) + " from " + std::to_string(origin.getY()) + " of "
            + std::to_string(box.getdY()) + " high";
    }
    if (pixels < smallestLegiblePixels) {
        problem += " in a font of " + std::to_string(pixels) + " pixels";
    }
    return problem;
}

// Every title box (a label that fits its text) and every captioned button
// below the parent whose text is not drawn whole: one line each.
inline void collectCutTexts(ZENTGizmo& parent, const std::string& path, std::vector<std::string>& problems)
{
    for (std::uint32_t i = 0; i < parent.getNumberOfChildren(); ++i) {
        ZENTGizmo* child = parent.getChild(i);
        if (child == nullptr || !child->getIsVisible()) {
            continue;
        }
        const std::string where = path + "/" + std::to_string(i);
        std::string problem;
        std::string shown;
        if (auto* box = dynamic_cast<ZENTEditBox*>(child); box != nullptr && box->getFitsText()) {
            const ZENTFittedFont::Fitted drawn = box->getDrawnText();
            shown = utf8Of(drawn.text);
            problem = cutText(
                drawn.text, drawn.font, box->getSize(), box->getDrawnTextOrigin(drawn), box->getJustification());
        } else if (auto* button = dynamic_cast<ZENTButton*>(child)) {
            shown = utf8Of(button->getDrawnText());
            problem = cutText(button->getDrawnText(), button->getDrawingFont(), button->getSize(),
                button->getDrawnTextOrigin(), ZENTEditBox::justifyCentre);
        }
        if (!problem.empty()) {
            problems.push_back(where + " \"" + shown + "\"" + problem);
        }
        collectCutTexts(*child, where, problems);
    }
}

inline std::vector<std::string> cutTexts(ZENTGizmo& dialog)
{
    std::vector<std::string> problems;
    collectCutTexts(dialog, "dialog", problems);
    return problems;
}

} // namespace DialogOnScreen
