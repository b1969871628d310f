#pragma once

// The platform's common file dialog: an Open or a Save As dialog that lets
// the user choose one file, or several from one folder, among the files
// that one of its filters offers.
//
// The program describes the dialog (title, initial folder and file name,
// default extension, filter list, preselected filter, flags) and runs it
// modally. Afterwards the dialog holds the choice as the platform does: a
// file buffer with the chosen path (one file), or with the folder followed
// by each file name, each ending in a zero (several files), and the offset
// of the first file name in it; and the active filter, counted from 1.
//
// Until a windowed form is installed (setFileDialogHandler) the dialog is
// headless: it draws nothing and takes its answers from a script (one per
// dialog run, first in first out). With an empty script it is cancelled.
// While recording is on, every dialog run is kept with its answer, so that a
// test can see what the program asked; while it is off, the dialog's title
// goes to standard error instead.
//
// Texts are UTF-8; paths keep the program's form (backslashes, drive
// letters): the dialog never touches the files it offers. A dialog object
// belongs to one thread; the script and the records have their own lock.

#include "WinExport.h"
#include "WinMessageBox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace outside::win {

// Flags (the platform's values).
inline constexpr std::uint32_t ofnOverwritePrompt = 0x2;
inline constexpr std::uint32_t ofnAllowMultiSelect = 0x200;
inline constexpr std::uint32_t ofnExplorer = 0x80000;

// The file buffer of a dialog whose owner gives it none: one path.
inline constexpr std::size_t defaultFileBufferSize = 260;

// One entry of the filter list: what the user reads, and the patterns it
// offers (several separated by ";").
struct FileFilter {
    std::string description;
    std::string patterns;
};

// The filter list in the program's form "description|patterns|...|" ending
// with one more "|", split into its entries; the list ends at the first
// entry with an empty description or pattern, or at the end of the text.
OUTSIDE_WIN_API std::vector<FileFilter> splitFileFilter(const std::string& filterText);

// What the program asks of a dialog.
struct FileDialogRequest {
    bool open = true; // an Open dialog; false: Save As
    std::string title; // empty: the platform's own
    std::string initialFolder; // empty: the platform's choice
    std::string fileName; // the name proposed
    std::string defaultExtension; // appended to a chosen name without one (see completeFileName)
    std::string filterText; // as the program gave it
    std::uint32_t filterIndex = 0; // preselected, from 1; 0: the first
    std::uint32_t flags = 0;
    std::size_t fileBufferSize = defaultFileBufferSize; // in UTF-16 characters
};

// How a dialog ends: OK with a folder and the names chosen in it, or
// cancelled. A filter index other than 0 is the filter the user switched
// to; 0 leaves the preselected one active.
struct FileDialogAnswer {
    int result = idCancel; // idOk or idCancel
    std::string folder; // "C:\data"; a trailing backslash is allowed
    std::vector<std::string> names; // file names in the folder
    std::uint32_t filterIndex = 0;
};

// The name a dialog hands back for a name the user chose or typed: a name
// without an extension (no dot) gets the default extension; in a Save
// dialog without a default extension it gets that of the active filter's
// first pattern (counted from 1; "*.abcscan.tif" gives ".abcscan.tif"),
// so that a bare name is saved as the type the user chose. A filter that
// matches any name adds nothing, and a name with an extension stays as
// typed. A windowed form asks it too, to check for an existing file under
// the name that will be used.
OUTSIDE_WIN_API std::string completeFileName(
    const FileDialogRequest& request, std::uint32_t activeFilter, const std::string& name);

class OUTSIDE_WIN_API FileDialog {
public:
    FileDialog(
        bool open, std::string defaultExtension, std::string fileName, std::uint32_t flags, std::string filterText);

    void setTitle(std::string title) { m_request.title = std::move(title); }
    void setInitialFolder(std::string folder) { m_request.initialFolder = std::move(folder); }
    void addFlags(std::uint32_t flags) { m_request.flags |= flags; }
    // The size of the file buffer in UTF-16 characters, zero included. A
    // choice that does not fit cancels the dialog, as on the platform.
    void setFileBufferSize(std::size_t characters) { m_request.fileBufferSize = characters; }
    // Before the dialog runs: the filter to preselect, from 1 (0: the first).
    // Afterwards: the active filter, from 1; 0 when the list is empty.
    void setFilterIndex(std::uint32_t index) { m_request.filterIndex = index; }
    std::uint32_t getFilterIndex() const { return m_request.filterIndex; }
    const FileDialogRequest& getRequest() const { return m_request; }

    // Runs the dialog on the calling thread; idOk or idCancel (the message
    // box's answers). A cancelled
    // dialog holds no choice.
    int doModal();

    // The buffer read as one text: the path of one chosen file, or the
    // folder of several.
    std::string getPathName() const;
    // The (first) chosen file's name, without its folder.
    std::string getFileName() const;
    // The buffer up to the first file name, read as one text: the folder
    // with its trailing backslash for one file, the folder alone for
    // several; empty when nothing was chosen.
    std::string getFolder() const;
    // Every chosen path, in the order the dialog holds them.
    std::vector<std::string> getSelectedPaths() const;

private:
    void takeAnswer(const FileDialogAnswer& answer);

    FileDialogRequest m_request;
    std::string m_buffer; // the file buffer: texts each ending in a zero
    std::size_t m_fileOffset = 0;
};

// A windowed form: shows the dialog and returns how it ended.
using FileDialogHandler = std::function<FileDialogAnswer(const FileDialogRequest& request)>;

// Installs a form (an empty one restores the headless dialog); returns the previous one.
OUTSIDE_WIN_API FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

struct FileDialogRecord {
    FileDialogRequest request; // as the program asked, the preselected filter included
    int result = idCancel;
    std::vector<std::string> paths; // the chosen paths
    std::uint32_t filterIndex = 0; // active when the dialog ended
};

namespace headless {
// Queues the answer of the next dialog.
OUTSIDE_WIN_API void scriptFileDialogAnswer(FileDialogAnswer answer);
// Keeps every dialog from now on (true) or writes their titles to standard
// error (false); returns the previous setting, for a test to give back.
OUTSIDE_WIN_API bool setFileDialogRecording(bool on);
// The dialogs run since the last take, oldest first; clears them.
OUTSIDE_WIN_API std::vector<FileDialogRecord> takeFileDialogRecords();
// Empties the script and the records.
OUTSIDE_WIN_API void resetFileDialogs();
// How many scripted answers are still waiting.
OUTSIDE_WIN_API std::size_t getScriptedFileDialogAnswersLeft();
} // namespace headless

} // namespace outside::win
