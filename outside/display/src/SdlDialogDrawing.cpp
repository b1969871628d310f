// The look the back end's own dialogs share: colours, the face, rows,
// frames and buttons.
#include "SdlModalWindow.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <mutex>

namespace outside::display::sdl {

namespace {

void setColour(cairo_t* cr, std::uint32_t rgb)
{
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

} // namespace

namespace draw {

// The dialogs' text fills cairo's and fontconfig's caches, which live as
// long as the process; they are let go at exit (no dialog is open then), so
// that leak checkers see only what was really lost.
void releaseFontCachesAtExit()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        std::atexit([] {
            cairo_debug_reset_static_data();
            FcFini();
        });
    });
}

void setFont(cairo_t* cr, bool bold)
{
    releaseFontCachesAtExit();
    cairo_select_font_face(
        cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, fontSize);
}

void fill(cairo_t* cr, double x, double y, double width, double height, std::uint32_t rgb)
{
    setColour(cr, rgb);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

void frame(cairo_t* cr, double x, double y, double width, double height, std::uint32_t rgb)
{
    setColour(cr, rgb);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, x + 0.5, y + 0.5, width - 1, height - 1);
    cairo_stroke(cr);
}

void text(cairo_t* cr, const std::string& text, double x, double y, double width, std::uint32_t rgb)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, rowHeight);
    cairo_clip(cr);
    setColour(cr, rgb);
    cairo_move_to(cr, x, y + rowHeight - 6);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

double textWidth(cairo_t* cr, const std::string& text)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

void button(cairo_t* cr, const std::string& label, double x, double y, double width, double height, bool isDefault)
{
    fill(cr, x, y, width, height, 0xE1E1E1);
    frame(cr, x, y, width, height, isDefault ? 0x0078D7 : 0xADADAD);
    const double w = textWidth(cr, label);
    text(cr, label, x + (width - w) / 2, y + (height - rowHeight) / 2, width, 0x000000);
}

} // namespace draw

} // namespace outside::display::sdl
