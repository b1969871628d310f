#pragma once

// The windowed message box, with the buttons and the icon the platform
// flags ask for. On the user-interface thread it is a window of the back
// end's own (SdlModalWindow.h), in the program's face, placed in the lower
// half of the screen so that the dialog it answers stays in sight; on any
// other thread it is SDL2's own box. It has no parent window; the showing
// thread waits for the answer.

#include "SdlModalWindow.h"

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

// The box's content: the text's lines (broken at line breaks and, where a
// line is too long, between words) and the buttons in a row below, the
// default one framed. Return answers with the default button, Escape with
// the Escape button (when there is one), a click on a button with that
// button; closing the window gives the closed answer.
class MessageBoxForm final : public ModalForm {
public:
    MessageBoxForm(const std::string& text, std::uint32_t flags);

    void paint(cairo_t* cr, int width, int height) override;
    void keyDown(SDL_Keycode key, std::uint16_t modifiers) override;
    void textTyped(const std::string&) override { }
    void clicked(int x, int y, int clicks) override;
    void closeRequested() override;
    bool getIsDone() const override { return m_answer != 0; }

    int getAnswer() const { return m_answer; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const std::vector<std::string>& getLines() const { return m_lines; }
    // Where button i lies in the window.
    SDL_Rect getButtonRect(std::size_t i) const;

private:
    MessageBoxLayout m_layout;
    std::vector<std::string> m_lines;
    int m_width = 0;
    int m_height = 0;
    int m_answer = 0;
};

// Shows the box (texts in UTF-8) and returns the answer. When the desktop
// cannot show it, the caption and text go to standard error and the answer
// is the one for a box closed without a choice. Any thread.
int showMessageBox(const std::string& text, const std::string& caption, std::uint32_t flags);

// The box as a window of our own; user-interface thread only (defined with
// the window's loop).
int showOwnMessageBox(const std::string& text, const std::string& caption, std::uint32_t flags);

} // namespace outside::display::sdl
