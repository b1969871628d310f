#pragma once

// A small modal window of the back end's own (the windowed file and print
// dialogs, the message box): one native window without a parent, drawn
// with cairo in the face the program's own bitmap fonts are made from, that
// runs its own event loop on the calling thread until its form is done.
//
// While it runs, the program's other windows take no input (task-modal):
// their mouse and key events are dropped; every other event (a wake-up, a
// window being exposed) is put back on SDL's queue when the window closes,
// so the back end's loop still sees it. The pointer capture of the program's
// windows is released first, so that the desktop sends clicks to this one.
//
// Used on the user-interface thread only (SDL's video thread). Tests watch
// the windows through setModalWindowObserver (ModalWindows.h).

#include <SDL.h>
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace outside::display::sdl {

// The content of a modal window: it paints itself and takes the input.
class ModalForm {
public:
    virtual ~ModalForm() = default;
    virtual void paint(cairo_t* cr, int width, int height) = 0;
    // A key went down (SDL's key code and modifier state).
    virtual void keyDown(SDL_Keycode key, std::uint16_t modifiers) = 0;
    // Typed text (UTF-8).
    virtual void textTyped(const std::string& text) = 0;
    // The left button was pressed at (x, y) in the window; clicks counts a
    // double click as 2.
    virtual void clicked(int x, int y, int clicks) = 0;
    // Closing the window from the desktop's title bar.
    virtual void closeRequested() = 0;
    virtual bool getIsDone() const = 0;
};

// Shows the form in a window of the size with the title until it is done.
// False when the window cannot be made (then the form was never shown).
// A window placed low has its top half way down display 0, below the
// program's dialogs, which sit in the upper half (a box answering a dialog
// leaves that dialog and its buttons in sight); otherwise it is centred.
bool runModal(const std::string& title, int width, int height, ModalForm& form, bool low = false);

// Called as soon as a modal window is gone, before runModal returns: the
// back end shows the program's windows it covered again at once. The
// caller may show another box straight away, without a turn of the event
// loop, and that box would otherwise stand over what the desktop left of
// this one. Installed by the back end when it starts (empty: none).
void setModalWindowClosedHandler(std::function<void()> handler);

// Names the program's window (its SDL window id, 0: none) a modal window
// gives the keyboard back to when, as it opens, neither the keyboard nor
// the pointer is in a window: a box shown straight after another one
// closed, before the desktop said where they went. Installed by the back
// end when it starts (empty: none).
void setModalWindowOwnerHandler(std::function<std::uint32_t()> handler);

// Drawing helpers shared by the forms, in the dialogs' face and size.
namespace draw {
inline constexpr double fontSize = 13.0;
inline constexpr int rowHeight = 20;
// Lets cairo's and fontconfig's font caches go at the process's exit
// (registered once), so that leak checkers see only what was really lost.
void releaseFontCachesAtExit();
void setFont(cairo_t* cr, bool bold = false);
void fill(cairo_t* cr, double x, double y, double width, double height, std::uint32_t rgb);
void frame(cairo_t* cr, double x, double y, double width, double height, std::uint32_t rgb);
// Text with its baseline placed for a row of rowHeight at y, clipped to width.
void text(cairo_t* cr, const std::string& text, double x, double y, double width, std::uint32_t rgb);
double textWidth(cairo_t* cr, const std::string& text);
void button(cairo_t* cr, const std::string& label, double x, double y, double width, double height, bool isDefault);
} // namespace draw

} // namespace outside::display::sdl
