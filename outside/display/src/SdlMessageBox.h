#pragma once

// The windowed message box: SDL2's own box, with the buttons and the icon
// the platform flags ask for. It has no parent window, so any thread may
// show it; the showing thread waits for the answer.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace outside::display::sdl {

struct MessageBoxLayout {
    std::vector<SDL_MessageBoxButtonData> buttons; // left to right; each id is its answer
    std::uint32_t iconFlag = 0; // SDL_MESSAGEBOX_...; 0: none
    int closedAnswer = 0; // when the box is closed without a choice
};

// The buttons and icon of the platform's flags (outside::win, WinMessageBox.h).
MessageBoxLayout messageBoxLayout(std::uint32_t flags);

// Shows the box (texts in UTF-8) and returns the answer. When the desktop
// cannot show it, the caption and text go to standard error and the answer
// is the one for a box closed without a choice.
int showMessageBox(const std::string& text, const std::string& caption, std::uint32_t flags);

} // namespace outside::display::sdl
