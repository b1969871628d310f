#pragma once

// The windowed print dialog: the printers with the default one selected,
// each with its paper size, and OK and Cancel. Up and Down move the
// selection, Return prints on the selected printer, Escape cancels; a click
// selects a printer, a double click prints on it.

#include "SdlModalWindow.h"

#include "PrintPrinters.h"

#include <optional>
#include <vector>

namespace outside::display::sdl {

namespace print = outside::print;

class PrintDialogForm final : public ModalForm {
public:
    PrintDialogForm();

    void paint(cairo_t* cr, int width, int height) override;
    void keyDown(SDL_Keycode key, std::uint16_t modifiers) override;
    void textTyped(const std::string&) override { }
    void clicked(int x, int y, int clicks) override;
    void closeRequested() override { cancel(); }
    bool getIsDone() const override { return m_done; }

    const std::vector<print::Printer>& getPrinters() const { return m_printers; }
    int getSelected() const { return m_selected; }
    // The printer chosen; nothing when cancelled.
    const std::optional<print::Printer>& getChoice() const { return m_choice; }

    void confirm();
    void cancel();

    static constexpr int width = 420;
    static constexpr int height = 260;

private:
    std::vector<print::Printer> m_printers;
    int m_selected = -1;
    bool m_done = false;
    std::optional<print::Printer> m_choice;
};

// Shows the dialog in a window; one that cannot be shown is cancelled.
std::optional<print::Printer> showPrintDialog(std::uint32_t flags);

} // namespace outside::display::sdl
