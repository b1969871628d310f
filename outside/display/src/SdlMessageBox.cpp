/*
 * Turns platform message-box flags into buttons and an answer, for two ways of showing the box.
 * messageBoxLayout is the shared source of both: MessageBoxForm draws its buttons itself, while
 * showMessageBox hands them to SDL's own box. The form breaks the text and fixes its size once, in
 * the constructor; painting and hit testing then work from those stored lines and sizes. Keys,
 * clicks and closing each do no more than set the answer, and a non-zero answer is what tells the
 * modal loop that the form is done.
 */
#include "SdlMessageBox.h"

#include "WinMessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace outside::display::sdl {

namespace win = outside::win;

// The low four bits of the flags choose the buttons and the next four the icon, so the two are
// decided independently. Each buttonid is itself the answer, and must not be 0, which the form
// takes for "no answer yet".
MessageBoxLayout messageBoxLayout(std::uint32_t flags)
{
    constexpr std::uint32_t enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    constexpr std::uint32_t escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    MessageBoxLayout layout;
    switch (flags & 0xF) {
    case win::mbYesNo:
        // No Cancel to fall back on: closing the box says No, the safe answer.
        layout.buttons = { { enter, win::idYes, "Yes" }, { 0, win::idNo, "No" } };
        // No button here carries the Escape flag, so Escape leaves a Yes/No box open.
        layout.closedAnswer = win::idNo;
        break;
    case win::mbYesNoCancel:
        layout.buttons = { { enter, win::idYes, "Yes" }, { 0, win::idNo, "No" }, { escape, win::idCancel, "Cancel" } };
        layout.closedAnswer = win::idCancel;
        break;
    case win::mbOkCancel:
        layout.buttons = { { enter, win::idOk, "OK" }, { escape, win::idCancel, "Cancel" } };
        layout.closedAnswer = win::idCancel;
        break;
    default:
        // The only button takes both key flags, so Return and Escape both answer OK. Button values
        // without a case of their own also end up here.
        layout.buttons = { { enter | escape, win::idOk, "OK" } };
        layout.closedAnswer = win::idOk;
        break;
    }
    switch (flags & 0xF0) {
    case 0x10: // hand, stop
        layout.iconFlag = SDL_MESSAGEBOX_ERROR;
        break;
    case win::mbIconExclamation:
        layout.iconFlag = SDL_MESSAGEBOX_WARNING;
        break;
    case win::mbIconInformation:
        layout.iconFlag = SDL_MESSAGEBOX_INFORMATION;
        break;
    default:
        break;
    }
    return layout;
}

namespace {

constexpr int margin = 16;
// Two buttons need 190 + 32 = 222 pixels and get this width; three need 290 + 32 = 322 and widen
// the box slightly.
constexpr int minimumWidth = 320;
constexpr int maximumTextWidth = 560;
constexpr int buttonWidth = 90;
constexpr int buttonHeight = 26;
constexpr int buttonGap = 10;
constexpr std::uint32_t boxEdge = 0x7A7A7A;

// Measures texts in the box's font, on a surface of its own: the lines are
// broken before the box has a window.
class TextMeasure {
public:
    TextMeasure()
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1))
        , m_cr(cairo_create(m_surface))
    {
        // The same font call as in paint, so that the widths measured here hold for the text drawn
        // later.
        draw::setFont(m_cr);
    }
    ~TextMeasure()
    {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    // The object owns two cairo handles; a copy would destroy them a second time.
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    double width(const std::string& text) const { return draw::textWidth(m_cr, text); }
    bool fits(const std::string& text) const { return width(text) <= maximumTextWidth; }

private:
    // Must stay declared before m_cr: members are initialised in this order, and the context is
    // created from the surface.
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// The length of word's longest beginning that fits a line, at a whole
// UTF-8 character and, where one lies in its second half, just after a
// folder separator (a long path breaks between its folders); at least one
// character.
std::size_t fittingPrefix(const TextMeasure& measure, const std::string& word)
{
    // Stays 0 when not even the first character fits.
    std::size_t fitting = 0;
    for (std::size_t end = 1; end <= word.size(); ++end) {
        // UTF-8 continuation bytes have the form 10xxxxxx; a cut before one would split a
        // character.
        if (end < word.size() && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) {
            continue; // inside a character
        }
        if (!measure.fits(word.substr(0, end))) {
            break;
        }
        fitting = end;
    }
    // Takes one whole character although it is too wide: a result of 0 would keep the caller's
    // loop from ever shortening the word.
    if (fitting == 0) {
        fitting = 1;
        while (fitting < word.size() && (static_cast<unsigned char>(word[fitting]) & 0xC0) == 0x80) {
            ++fitting;
        }
        return fitting;
    }
    const std::size_t separator = word.find_last_of("\\/", fitting - 1);
    // With 40 bytes fitting, a separator at index 25 gives a cut at 26, since 52 > 40; one at
    // index 15 gives only 32, so the cut stays at 40 rather than leave a very short line.
    if (separator != std::string::npos && separator + 1 < fitting && 2 * (separator + 1) > fitting) {
        return separator + 1;
    }
    return fitting;
}

// The text's lines: broken at line breaks, between words where a line would
// be wider than the box's text, and inside a word that alone is wider (a
// long file name), so that every line shows whole.
std::vector<std::string> breakLines(const TextMeasure& measure, const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string paragraph;
    while (std::getline(in, paragraph)) {
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.pop_back();
        }
        std::string line;
        std::istringstream words(paragraph);
        std::string word;
        // Extraction skips all white space, so indentation and runs of spaces shrink to the single
        // space put between words.
        while (words >> word) {
            const std::string joined = line.empty() ? word : line + " " + word;
            if (measure.fits(joined)) {
                line = joined;
                continue;
            }
            if (!line.empty()) {
                lines.push_back(line);
            }
            // Cuts full lines off the front until the rest fits; that rest starts the next line,
            // and later words can still join it.
            while (!measure.fits(word)) {
                const std::size_t cut = fittingPrefix(measure, word);
                lines.push_back(word.substr(0, cut));
                word.erase(0, cut);
            }
            line = word;
        }
        // Also runs for an empty paragraph, which keeps blank lines of the text as blank rows.
        lines.push_back(line);
    }
    // Empty text yields no paragraph at all; one empty line keeps a row of height for it.
    if (lines.empty()) {
        lines.emplace_back();
    }
    return lines;
}

} // namespace

MessageBoxForm::MessageBoxForm(const std::string& text, std::uint32_t flags)
    : m_layout(messageBoxLayout(flags))
{
    const TextMeasure measure;
    m_lines = breakLines(measure, text);
    double longest = 0;
    for (const std::string& line : m_lines) {
        longest = std::max(longest, measure.width(line));
    }
    const int buttons = static_cast<int>(m_layout.buttons.size());
    const int buttonRow = buttons * buttonWidth + (buttons - 1) * buttonGap;
    // Rounded up, so that a fractional width does not lose its last pixel.
    const int textWidth = std::min(maximumTextWidth, static_cast<int>(std::ceil(longest)));
    m_width = std::max({ minimumWidth, textWidth + 2 * margin, buttonRow + 2 * margin });
    // Three margins: above the text, between text and buttons, and below the buttons.
    // getButtonRect and paint count up from the bottom edge with the same constants, so a change
    // here must be matched there.
    m_height = margin + static_cast<int>(m_lines.size()) * draw::rowHeight + margin + buttonHeight + margin;
}

// Centres the whole row, then steps by button plus gap: in a box 320 wide, two buttons span 190,
// so they start at 65 and 165. Both paint and clicked use it, which keeps the drawn and the
// clickable areas the same.
SDL_Rect MessageBoxForm::getButtonRect(std::size_t i) const
{
    const int buttons = static_cast<int>(m_layout.buttons.size());
    const int row = buttons * buttonWidth + (buttons - 1) * buttonGap;
    const int left = (m_width - row) / 2 + static_cast<int>(i) * (buttonWidth + buttonGap);
    return SDL_Rect { left, m_height - margin - buttonHeight, buttonWidth, buttonHeight };
}

// Matches the key against the button flags instead of fixed answers, so a key for which no button
// has the flag does nothing.
void MessageBoxForm::keyDown(SDL_Keycode key, std::uint16_t)
{
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    const bool escape = key == SDLK_ESCAPE;
    for (const SDL_MessageBoxButtonData& button : m_layout.buttons) {
        if ((enter && (button.flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) != 0)
            || (escape && (button.flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT) != 0)) {
            m_answer = button.buttonid;
            return;
        }
    }
}

void MessageBoxForm::clicked(int x, int y, int)
{
    for (std::size_t i = 0; i < m_layout.buttons.size(); ++i) {
        const SDL_Rect r = getButtonRect(i);
        // The right and bottom edges are exclusive; a click in a gap or on the text gives no
        // answer and the box stays.
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
            m_answer = m_layout.buttons[i].buttonid;
            return;
        }
    }
}

void MessageBoxForm::closeRequested()
{
    m_answer = m_layout.closedAnswer;
}

void MessageBoxForm::paint(cairo_t* cr, int width, int height)
{
    draw::fill(cr, 0, 0, width, height, 0xFFFFFF);
    // The grey strip is 2 * 16 + 26 = 58 pixels high, which leaves one margin above and one below
    // the buttons.
    draw::fill(cr, 0, height - 2 * margin - buttonHeight, width, 2 * margin + buttonHeight, 0xF0F0F0);
    draw::setFont(cr);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        draw::text(
            cr, m_lines[i], margin, margin + static_cast<int>(i) * draw::rowHeight, width - 2 * margin, 0x000000);
    }
    for (std::size_t i = 0; i < m_layout.buttons.size(); ++i) {
        const SDL_Rect r = getButtonRect(i);
        const SDL_MessageBoxButtonData& button = m_layout.buttons[i];
        draw::button(
            cr, button.text, r.x, r.y, r.w, r.h, (button.flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) != 0);
    }
    // The box has no title bar on a desktop without a window manager: its
    // edge keeps its white text area apart from a white window behind it.
    draw::frame(cr, 0, 0, width, height, boxEdge);
}

// Also the fallback of showOwnMessageBox when its window cannot be made, so it must not call back
// into that function.
int showMessageBox(const std::string& text, const std::string& caption, std::uint32_t flags)
{
    // SDL's data only points into this layout and the two strings, so they have to live until the
    // box returns.
    const MessageBoxLayout layout = messageBoxLayout(flags);
    SDL_MessageBoxData data {};
    // Makes SDL keep the order of the list, as the form's own row does.
    data.flags = layout.iconFlag | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = nullptr;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(layout.buttons.size());
    data.buttons = layout.buttons.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        std::fprintf(
            stderr, "[%s] %s\n(the message box cannot be shown: %s)\n", caption.c_str(), text.c_str(), SDL_GetError());
        std::fflush(stderr);
        return layout.closedAnswer;
    }
    // SDL reports -1 when the box was closed without a button.
    return chosen < 0 ? layout.closedAnswer : chosen;
}

} // namespace outside::display::sdl
