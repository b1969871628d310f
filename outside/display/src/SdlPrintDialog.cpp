/*
 * Runs the windowed print dialog's form: it takes the printer list once at construction, draws it
 * as rows, and turns keys and clicks into a selection and a result. The rectangles computed at the
 * top serve both painting and hit testing, so what is drawn and what reacts cannot drift apart.
 * Input ends in confirm() or cancel(), which set the choice and then the done flag that the modal
 * loop watches.
 */
#include "SdlPrintDialog.h"

#include <string>

namespace outside::display::sdl {

namespace {

constexpr int margin = 8;
constexpr int listTop = 32;
constexpr int visibleRows = 8;
constexpr int listHeight = visibleRows * draw::rowHeight;
// 32 + 160 + 14 = 206, so the buttons end at 230, inside the form's height of 260.
constexpr int buttonTop = listTop + listHeight + 14;
constexpr int buttonWidth = 90;
constexpr int buttonHeight = 24;
// Laid out from the right edge: OK starts at 420 - 8 - 180 - 8 = 224 and Cancel at 322, which
// leaves 8 pixels between them.
constexpr int okLeft = PrintDialogForm::width - margin - 2 * buttonWidth - 8;
constexpr int cancelLeft = PrintDialogForm::width - margin - buttonWidth;

std::string describe(const print::Printer& printer)
{
    return printer.name + "   (" + std::to_string(printer.widthMm) + " x " + std::to_string(printer.heightMm) + " mm, "
        + std::to_string(printer.dotsPerInchX) + " dpi)";
}

} // namespace

PrintDialogForm::PrintDialogForm()
    : m_printers(print::getPrinters())
{
    const std::optional<print::Printer> standard = print::getDefaultPrinter();
    for (std::size_t i = 0; i < m_printers.size(); ++i) {
        // The default printer is matched by name; if two entries shared that name, the later one
        // would be selected.
        if (standard && m_printers[i].name == standard->name) {
            m_selected = static_cast<int>(i);
        }
    }
    // Without a default in the list the first printer is taken; an empty list leaves -1, which
    // confirm() refuses.
    if (m_selected < 0 && !m_printers.empty()) {
        m_selected = 0;
    }
}

void PrintDialogForm::confirm()
{
    // With nothing selected the dialog stays open, and only cancelling ends it.
    if (m_selected < 0) {
        return;
    }
    m_choice = m_printers[static_cast<std::size_t>(m_selected)];
    m_done = true;
}

void PrintDialogForm::cancel()
{
    m_choice.reset();
    m_done = true;
}

void PrintDialogForm::keyDown(SDL_Keycode key, std::uint16_t)
{
    // -1 for an empty list, so Down leaves the selection at -1 too.
    const int last = static_cast<int>(m_printers.size()) - 1;
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        confirm();
        break;
    case SDLK_ESCAPE:
        cancel();
        break;
    case SDLK_UP:
        m_selected = m_selected > 0 ? m_selected - 1 : m_selected;
        break;
    case SDLK_DOWN:
        m_selected = m_selected < last ? m_selected + 1 : m_selected;
        break;
    default:
        break;
    }
}

void PrintDialogForm::clicked(int x, int y, int clicks)
{
    if (y >= buttonTop && y < buttonTop + buttonHeight) {
        if (x >= okLeft && x < okLeft + buttonWidth) {
            confirm();
        } else if (x >= cancelLeft && x < cancelLeft + buttonWidth) {
            cancel();
        }
        return;
    }
    if (y >= listTop && y < listTop + listHeight && x >= margin && x < width - margin) {
        // The range test above must come first: division truncates towards zero, so y = 31 would
        // also give row 0. Inside the list, y = 75 gives (75 - 32) / 20 = 2.
        const int row = (y - listTop) / draw::rowHeight;
        if (row < static_cast<int>(m_printers.size())) {
            // Set before confirm(), which reads the selection.
            m_selected = row;
            if (clicks >= 2) {
                confirm();
            }
        }
    }
}

void PrintDialogForm::paint(cairo_t* cr, int w, int h)
{
    draw::fill(cr, 0, 0, w, h, 0xF0F0F0);
    draw::setFont(cr);
    draw::text(cr, "Printer:", margin, 6, w - 2 * margin, 0x000000);
    draw::fill(cr, margin, listTop, w - 2 * margin, listHeight, 0xFFFFFF);
    draw::frame(cr, margin, listTop, w - 2 * margin, listHeight, 0x7A7A7A);
    for (int i = 0; i < visibleRows && i < static_cast<int>(m_printers.size()); ++i) {
        const double y = listTop + i * draw::rowHeight;
        const bool selected = i == m_selected;
        if (selected) {
            // One pixel narrower on each side, so the highlight leaves the frame's vertical lines
            // visible.
            draw::fill(cr, margin + 1, y, w - 2 * margin - 2, draw::rowHeight, 0x0078D7);
        }
        draw::text(cr, describe(m_printers[static_cast<std::size_t>(i)]), margin + 6, y, w - 2 * margin - 12,
            selected ? 0xFFFFFF : 0x000000);
    }
    draw::button(cr, "OK", okLeft, buttonTop, buttonWidth, buttonHeight, true);
    draw::button(cr, "Cancel", cancelLeft, buttonTop, buttonWidth, buttonHeight, false);
}

} // namespace outside::display::sdl
