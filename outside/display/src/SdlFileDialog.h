#pragma once

// The windowed file dialog: the folder it shows, the list of that folder's
// sub-folders and of the files the active filter offers, a name field, the
// filter line, OK and Cancel.
//
// Keys: typing edits the name; Backspace deletes; Up and Down move through
// the list (a file's name goes into the field); Tab switches to the next
// filter; Return opens the folder that is selected or named (".." goes up)
// and otherwise chooses the name; Escape cancels. A click selects a row, a
// double click opens it; a click on the filter line switches the filter.
//
// The form itself is plain logic over the folder search, so that it can be
// driven without a window.

#include "SdlModalWindow.h"

#include "WinFileDialog.h"
#include "WinFind.h"

#include <string>
#include <vector>

namespace outside::display::sdl {

namespace win = outside::win;

class FileDialogForm final : public ModalForm {
public:
    explicit FileDialogForm(const win::FileDialogRequest& request);

    void paint(cairo_t* cr, int width, int height) override;
    void keyDown(SDL_Keycode key, std::uint16_t modifiers) override;
    void textTyped(const std::string& text) override;
    void clicked(int x, int y, int clicks) override;
    void closeRequested() override { cancel(); }
    bool getIsDone() const override { return m_done; }

    const win::FileDialogAnswer& getAnswer() const { return m_answer; }
    const std::string& getFolder() const { return m_folder; }
    const std::string& getName() const { return m_name; }
    std::uint32_t getFilterIndex() const { return m_filterIndex; }
    // The rows shown: folders (with a trailing backslash) first, then files.
    const std::vector<std::string>& getRows() const { return m_rows; }

    void confirm();
    void cancel();
    void openFolder(const std::string& folder);
    void nextFilter();

    static constexpr int width = 560;
    static constexpr int height = 420;

private:
    void list();
    void select(int row);
    void openRow(int row);
    bool confirmOverwrite(const std::string& path) const;

    win::FileDialogRequest m_request;
    std::vector<win::FileFilter> m_filters;
    std::uint32_t m_filterIndex = 0; // from 1; 0 without filters
    std::string m_folder; // program form, with a trailing backslash
    std::string m_name;
    std::vector<std::string> m_rows;
    int m_selected = -1;
    int m_firstShown = 0;
    bool m_done = false;
    win::FileDialogAnswer m_answer;
};

// Shows the dialog in a window; a dialog that cannot be shown is cancelled.
win::FileDialogAnswer showFileDialog(const win::FileDialogRequest& request);

} // namespace outside::display::sdl
