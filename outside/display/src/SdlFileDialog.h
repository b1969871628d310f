#pragma once

// The windowed file dialog: the folder it shows, the list of that folder's
// sub-folders and of the files the active filter offers, a name field, the
// filter line, OK and Cancel.
//
// A typed name starting with "/" is a Linux path (the Z: drive's); one pair
// of surrounding double quotes is dropped. An Open of a file that does not
// exist, and a name whose folder does not exist, are refused in a box over
// the dialog, which stays open with the name selected. The list always
// offers a way up: ".." above a folder, the drives at a drive's root.
//
// Keys: typing edits the name; Backspace deletes; Up and Down move through
// the list (a file's name goes into the field); Tab switches to the next
// filter; Return opens the folder that is selected or named (".." goes up;
// the field then shows the file name proposed or picked before, selected)
// and otherwise chooses the name; Escape cancels. A click selects a row, a
// double click opens it; a click on the filter line switches the filter.
//
// A dialog that allows several files (ofnAllowMultiSelect) marks them as a
// desktop's list does: a click marks one file, Ctrl+click marks or unmarks
// one more, Shift+click marks the files from the row last clicked to this
// one (with Ctrl too: adds them). The name field then shows the marked names
// each in double quotes, separated by spaces, and a field in that form (typed
// or not) answers every name it quotes. Without the flag Ctrl and Shift are
// ignored and one name is chosen, as before.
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
    // A left click with the keyboard's modifiers as SDL holds them now.
    void clicked(int x, int y, int clicks) override;
    // The same with the modifiers given (SDL's KMOD_ bits): what a click
    // does, without a window.
    void clickedWith(int x, int y, int clicks, std::uint16_t modifiers);
    void closeRequested() override { cancel(); }
    bool getIsDone() const override { return m_done; }

    const win::FileDialogAnswer& getAnswer() const { return m_answer; }
    const std::string& getFolder() const { return m_folder; }
    const std::string& getName() const { return m_name; }
    std::uint32_t getFilterIndex() const { return m_filterIndex; }
    // The rows shown: folders (with a trailing backslash) first, then files.
    const std::vector<std::string>& getRows() const { return m_rows; }
    bool getIsMultiSelect() const { return m_multiSelect; }
    // The name is selected (after a refused choice): typing replaces it.
    bool getIsNameSelected() const { return m_nameSelected; }
    // The marked files' names in the order of the rows (several-file
    // dialogs only; a one-file dialog marks nothing).
    std::vector<std::string> getMarkedNames() const;
    // The row list's top, in window coordinates, and the first row shown:
    // row r is at listTop + (r - getFirstShownRow()) * rowHeight.
    static constexpr int listTop = 32;
    int getFirstShownRow() const { return m_firstShown; }

    void confirm();
    void cancel();
    void openFolder(const std::string& folder);
    void nextFilter();

    static constexpr int width = 560;
    static constexpr int height = 420;

    // What a field of the width shows of its text (drawn with cr's font):
    // all of it when it fits, else its end, where the caret is, as a
    // desktop's field scrolls to the caret (several quoted names soon
    // overflow the name field).
    static std::string fieldText(cairo_t* cr, const std::string& text, double width);

private:
    void list();
    void select(int row);
    // A row picked with the modifiers (a click, or the arrow keys without).
    void pick(int row, std::uint16_t modifiers);
    void markRange(int from, int to);
    void showMarkedNames();
    bool confirmSeveral(const std::vector<std::string>& names);
    void openRow(int row);
    bool confirmOverwrite(const std::string& path) const;
    // Tells why the choice cannot be taken; the dialog stays open with the
    // name selected.
    void refuse(const std::string& text);
    // Opens a folder typed into the name field, which then shows the file
    // name it held before, selected.
    void openTypedFolder(const std::string& folder);

    win::FileDialogRequest m_request;
    std::vector<win::FileFilter> m_filters;
    std::uint32_t m_filterIndex = 0; // from 1; 0 without filters
    std::string m_folder; // program form, with a trailing backslash
    std::string m_name;
    // The file name the field held last that was not typed (the one
    // proposed, or a file picked in the list): a folder typed into the field
    // and opened gives the field back to it.
    std::string m_fileName;
    std::vector<std::string> m_rows;
    int m_driveRows = 0; // the first rows: the drives, at a drive's root
    bool m_nameSelected = false; // typing replaces the name
    int m_selected = -1;
    bool m_multiSelect = false;
    std::vector<bool> m_marked; // one per row: files only
    int m_anchor = -1; // the row a Shift+click extends from
    std::string m_markedText; // what the marks last put in the name field
    int m_firstShown = 0;
    bool m_done = false;
    win::FileDialogAnswer m_answer;
};

// Shows the dialog in a window; a dialog that cannot be shown is cancelled.
win::FileDialogAnswer showFileDialog(const win::FileDialogRequest& request);

} // namespace outside::display::sdl
