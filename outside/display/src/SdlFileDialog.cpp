#include "SdlFileDialog.h"

#include "WinFile.h"
#include "WinMessageBox.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace outside::display::sdl {

namespace {

constexpr int margin = 8;
constexpr int listTop = FileDialogForm::listTop;
constexpr int visibleRows = 14;
constexpr int listHeight = visibleRows * draw::rowHeight;
constexpr int nameTop = listTop + listHeight + 12;
constexpr int filterTop = nameTop + 30;
constexpr int fieldLeft = 104;
constexpr int fieldWidth = 340;
constexpr int buttonLeft = FileDialogForm::width - margin - 90;
constexpr int buttonWidth = 90;
constexpr int buttonHeight = 24;

bool endsWithBackslash(const std::string& text)
{
    return !text.empty() && text.back() == '\\';
}

std::string withBackslash(std::string folder)
{
    if (!folder.empty() && !endsWithBackslash(folder)) {
        folder += '\\';
    }
    return folder;
}

bool isDriveRoot(const std::string& folder)
{
    return folder.size() == 3 && folder[1] == ':' && folder[2] == '\\';
}

// "C:\data\scans\" -> "C:\data\"; a drive's root stays.
std::string parentOf(const std::string& folder)
{
    if (isDriveRoot(folder) || folder.size() < 2) {
        return folder;
    }
    const std::size_t cut = folder.rfind('\\', folder.size() - 2);
    return cut == std::string::npos ? folder : folder.substr(0, cut + 1);
}

bool isAbsolute(const std::string& path)
{
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && path[0] == '\\');
}

std::vector<std::string> patternsOf(const std::string& patterns)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos) {
            end = patterns.size();
        }
        std::string one = patterns.substr(start, end - start);
        one.erase(0, one.find_first_not_of(' '));
        one.erase(one.find_last_not_of(' ') + 1);
        if (!one.empty()) {
            out.push_back(one);
        }
        start = end + 1;
    }
    return out;
}

// The names of a field in the several-file form: each between double quotes
// ("a.csv" "b.csv"); a last quote left open runs to the end. Text outside
// the quotes is not a name.
std::vector<std::string> quotedNames(const std::string& field)
{
    std::vector<std::string> names;
    std::size_t at = field.find('"');
    while (at != std::string::npos) {
        const std::size_t end = field.find('"', at + 1);
        std::string name = field.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
        at = end == std::string::npos ? std::string::npos : field.find('"', end + 1);
    }
    return names;
}

// The platform's drives, offered at a drive's root as the way up.
const char* const drives[] = { "C:\\", "Z:\\" };

// A typed name as the program reads it: one pair of surrounding double
// quotes goes (the form a desktop's dialog copies names in), and a name
// starting with "/" is a Linux path, which is the Z: drive's.
std::string typedName(std::string name)
{
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
    }
    if (!name.empty() && name.front() == '/') {
        std::replace(name.begin(), name.end(), '/', '\\');
        name = "Z:" + name;
    }
    return name;
}

// A folder exists when it can be listed: even an empty one lists ".".
bool folderExists(const std::string& folder)
{
    return !win::findAll(withBackslash(folder) + "*").empty();
}

bool fileExists(const std::string& path)
{
    const std::vector<win::FindData> found = win::findAll(path);
    return !found.empty() && !found.front().isFolder;
}

bool sameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

FileDialogForm::FileDialogForm(const win::FileDialogRequest& request)
    : m_request(request)
    , m_filters(win::splitFileFilter(request.filterText))
    , m_name(request.fileName)
    , m_multiSelect((request.flags & win::ofnAllowMultiSelect) != 0)
{
    if (!m_filters.empty()) {
        m_filterIndex = request.filterIndex >= 1 && request.filterIndex <= m_filters.size() ? request.filterIndex : 1;
    }
    std::string folder = request.initialFolder.empty() ? win::getCurrentDirectory() : request.initialFolder;
    // A proposed name with a folder opens in that folder.
    const std::size_t cut = m_name.rfind('\\');
    if (cut != std::string::npos) {
        folder = isAbsolute(m_name) ? m_name.substr(0, cut + 1) : withBackslash(folder) + m_name.substr(0, cut + 1);
        m_name.erase(0, cut + 1);
    }
    m_folder = withBackslash(folder);
    m_fileName = m_name;
    // A proposed name is shown selected: typing replaces it, as in the
    // desktop's own file boxes.
    m_nameSelected = !m_name.empty();
    list();
}

void FileDialogForm::list()
{
    m_rows.clear();
    m_selected = -1;
    m_firstShown = 0;
    std::vector<std::string> files;
    const std::vector<std::string> patterns
        = m_filterIndex == 0 ? std::vector<std::string> { "*" } : patternsOf(m_filters[m_filterIndex - 1].patterns);
    // Always a way up: ".." above any folder, even one that has gone, and
    // the drives at a drive's root.
    m_driveRows = 0;
    if (isDriveRoot(m_folder)) {
        for (const char* drive : drives) {
            m_rows.emplace_back(drive);
            ++m_driveRows;
        }
    } else {
        m_rows.emplace_back("..\\");
    }
    for (const win::FindData& entry : win::findAll(m_folder + "*")) {
        if (entry.name == "." || entry.name == "..") {
            continue;
        }
        // ".." too is a row that opens a folder (the one above).
        if (entry.isFolder) {
            m_rows.push_back(entry.name + "\\");
            continue;
        }
        if (std::any_of(patterns.begin(), patterns.end(),
                [&](const std::string& pattern) { return win::matchesWildcard(entry.name, pattern); })) {
            files.push_back(entry.name);
        }
    }
    m_rows.insert(m_rows.end(), files.begin(), files.end());
    m_marked.assign(m_rows.size(), false);
    m_anchor = -1;
    m_markedText.clear();
}

void FileDialogForm::openFolder(const std::string& folder)
{
    m_folder = folder == ".." ? parentOf(m_folder) : withBackslash(folder);
    list();
}

void FileDialogForm::openTypedFolder(const std::string& folder)
{
    m_name = m_fileName;
    m_nameSelected = !m_name.empty();
    openFolder(folder);
}

void FileDialogForm::openRow(int row)
{
    const std::string& name = m_rows[static_cast<std::size_t>(row)];
    if (row < m_driveRows) {
        openFolder(name);
        return;
    }
    openFolder(name == "..\\" ? std::string("..") : m_folder + name);
}

void FileDialogForm::refuse(const std::string& text)
{
    win::messageBox(text, m_request.title, win::mbOk | win::mbIconExclamation | win::mbTaskModal);
    // The name stays, selected, so that typing replaces it.
    m_nameSelected = !m_name.empty();
}

void FileDialogForm::nextFilter()
{
    if (m_filters.empty()) {
        return;
    }
    m_filterIndex = m_filterIndex % m_filters.size() + 1;
    list();
}

void FileDialogForm::select(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        return;
    }
    m_selected = row;
    if (!endsWithBackslash(m_rows[row])) {
        m_name = m_rows[row];
        m_fileName = m_name;
    }
    if (m_selected < m_firstShown) {
        m_firstShown = m_selected;
    } else if (m_selected >= m_firstShown + visibleRows) {
        m_firstShown = m_selected - visibleRows + 1;
    }
}

void FileDialogForm::pick(int row, std::uint16_t modifiers)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        return;
    }
    if (!m_multiSelect) {
        select(row); // one file: Ctrl and Shift change nothing
        return;
    }
    const bool isFile = !endsWithBackslash(m_rows[row]);
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const int anchor = m_anchor;
    // select() puts a file's name in the field; the marks decide it here.
    const std::string name = m_name;
    select(row);
    m_name = name;
    if (shift && anchor >= 0) {
        if (!ctrl) {
            m_marked.assign(m_rows.size(), false);
        }
        markRange(anchor, row);
        showMarkedNames();
        return; // the range keeps growing from the same row
    }
    m_anchor = row;
    if (ctrl) {
        if (isFile) {
            m_marked[row] = !m_marked[row];
            showMarkedNames();
        }
        return;
    }
    m_marked.assign(m_rows.size(), false);
    // A folder is selected to be opened, not marked: the name field keeps
    // what it shows until a file is clicked.
    if (isFile) {
        m_marked[row] = true;
        showMarkedNames();
    }
}

void FileDialogForm::markRange(int from, int to)
{
    for (int row = std::min(from, to); row <= std::max(from, to); ++row) {
        if (!endsWithBackslash(m_rows[row])) {
            m_marked[row] = true;
        }
    }
}

std::vector<std::string> FileDialogForm::getMarkedNames() const
{
    std::vector<std::string> names;
    for (std::size_t row = 0; row < m_marked.size(); ++row) {
        if (m_marked[row]) {
            names.push_back(m_rows[row]);
        }
    }
    return names;
}

// One marked name as it is; several each in double quotes, as the
// platform's dialog shows them.
void FileDialogForm::showMarkedNames()
{
    const std::vector<std::string> names = getMarkedNames();
    if (names.size() == 1) {
        m_name = names.front();
    } else {
        m_name.clear();
        for (const std::string& name : names) {
            m_name += (m_name.empty() ? "\"" : " \"") + name + "\"";
        }
    }
    m_markedText = m_name;
}

bool FileDialogForm::confirmOverwrite(const std::string& path) const
{
    if (m_request.open || (m_request.flags & win::ofnOverwritePrompt) == 0) {
        return true;
    }
    const std::vector<win::FindData> found = win::findAll(path);
    if (found.empty() || found.front().isFolder) {
        return true;
    }
    return win::messageBox(path + " already exists.\nDo you want to replace it?", m_request.title,
               win::mbYesNo | win::mbIconExclamation | win::mbTaskModal)
        == win::idYes;
}

bool FileDialogForm::confirmSeveral(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        // The file that will be read or written is the name as the platform
        // completes it.
        const std::string path = m_folder + win::completeFileName(m_request, m_filterIndex, name);
        if (m_request.open && !fileExists(path)) {
            refuse(name + " was not found.\nCheck the file name and try again.");
            return false;
        }
        if (!confirmOverwrite(path)) {
            return false;
        }
    }
    m_answer.result = win::idOk;
    m_answer.folder = m_folder;
    m_answer.names = names;
    m_answer.filterIndex = m_filterIndex;
    m_done = true;
    return true;
}

void FileDialogForm::confirm()
{
    std::string name = m_name;
    if (m_multiSelect) {
        // The marks themselves while the field shows them: a file name may
        // hold a quote, which the quoted form cannot carry.
        std::vector<std::string> names = m_name == m_markedText ? getMarkedNames() : std::vector<std::string> {};
        if (names.empty()) {
            names = quotedNames(m_name);
        }
        if (names.size() > 1) {
            confirmSeveral(names);
            return;
        }
        if (names.size() == 1) {
            name = names.front(); // one quoted name is chosen as if typed bare
        }
    }
    name = typedName(name);
    if (name.empty()) {
        if (m_selected >= 0 && endsWithBackslash(m_rows[m_selected])) {
            openRow(m_selected);
        }
        return;
    }
    if (name == "..") {
        openTypedFolder("..");
        return;
    }
    // A name with a folder part moves to that folder first; a folder that
    // does not exist is refused inside the dialog, which stays open.
    std::string folder = m_folder;
    const std::size_t cut = name.rfind('\\');
    if (cut != std::string::npos) {
        folder = isAbsolute(name) ? name.substr(0, cut + 1) : m_folder + name.substr(0, cut + 1);
        name.erase(0, cut + 1);
    }
    if (!folderExists(folder)) {
        refuse("The folder " + withBackslash(folder) + " does not exist.");
        return;
    }
    if (name.empty()) {
        openTypedFolder(folder); // a folder typed with its backslash
        return;
    }
    for (const win::FindData& entry : win::findAll(withBackslash(folder) + "*")) {
        if (entry.isFolder && entry.name != "." && entry.name != ".." && sameNoCase(entry.name, name)) {
            openTypedFolder(withBackslash(folder) + entry.name);
            return;
        }
    }
    // A bare name is read or saved with the chosen type's extension: that
    // is the file an Open needs and an overwrite would replace.
    const std::string path = withBackslash(folder) + win::completeFileName(m_request, m_filterIndex, name);
    if (m_request.open && !fileExists(path)) {
        refuse(name + " was not found.\nCheck the file name and try again.");
        return;
    }
    if (!confirmOverwrite(path)) {
        return;
    }
    m_answer.result = win::idOk;
    m_answer.folder = withBackslash(folder);
    m_answer.names = { name };
    m_answer.filterIndex = m_filterIndex;
    m_done = true;
}

void FileDialogForm::cancel()
{
    m_answer = win::FileDialogAnswer {};
    m_answer.result = win::idCancel;
    m_done = true;
}

void FileDialogForm::keyDown(SDL_Keycode key, std::uint16_t)
{
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (m_selected >= 0 && endsWithBackslash(m_rows[m_selected]) && m_name.empty()) {
            openRow(m_selected);
        } else {
            confirm();
        }
        break;
    case SDLK_ESCAPE:
        cancel();
        break;
    case SDLK_BACKSPACE:
        if (std::exchange(m_nameSelected, false)) {
            m_name.clear();
        } else if (!m_name.empty()) {
            // One character of UTF-8: its continuation bytes with it.
            std::size_t cut = m_name.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(m_name[cut]) & 0xC0) == 0x80) {
                --cut;
            }
            m_name.erase(cut);
        }
        break;
    case SDLK_UP:
        pick(m_selected <= 0 ? 0 : m_selected - 1, 0);
        break;
    case SDLK_DOWN:
        pick(m_selected + 1, 0);
        break;
    case SDLK_TAB:
        nextFilter();
        break;
    default:
        break;
    }
}

void FileDialogForm::textTyped(const std::string& text)
{
    if (std::exchange(m_nameSelected, false)) {
        m_name.clear();
    }
    m_name += text;
}

void FileDialogForm::clicked(int x, int y, int clicks)
{
    // A press carries no modifiers of its own: the keyboard's state as SDL
    // last saw it is the one the user holds.
    clickedWith(x, y, clicks, static_cast<std::uint16_t>(SDL_GetModState()));
}

void FileDialogForm::clickedWith(int x, int y, int clicks, std::uint16_t modifiers)
{
    if (x >= buttonLeft && x < buttonLeft + buttonWidth) {
        if (y >= nameTop && y < nameTop + buttonHeight) {
            confirm();
            return;
        }
        if (y >= filterTop && y < filterTop + buttonHeight) {
            cancel();
            return;
        }
    }
    if (y >= filterTop && y < filterTop + draw::rowHeight && x >= fieldLeft && x < fieldLeft + fieldWidth) {
        nextFilter();
        return;
    }
    if (y >= listTop && y < listTop + listHeight && x >= margin && x < width - margin) {
        const int row = m_firstShown + (y - listTop) / draw::rowHeight;
        if (row >= static_cast<int>(m_rows.size())) {
            return;
        }
        if (clicks >= 2) {
            // A double click chooses that one row, whatever was marked.
            pick(row, 0);
            if (endsWithBackslash(m_rows[row])) {
                openRow(row);
            } else {
                confirm();
            }
            return;
        }
        pick(row, modifiers);
    }
}

std::string FileDialogForm::fieldText(cairo_t* cr, const std::string& text, double width)
{
    std::size_t start = 0;
    while (start < text.size() && draw::textWidth(cr, text.substr(start)) > width) {
        // One character further: a UTF-8 character with its continuation bytes.
        ++start;
        while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            ++start;
        }
    }
    return text.substr(start);
}

void FileDialogForm::paint(cairo_t* cr, int w, int h)
{
    draw::fill(cr, 0, 0, w, h, 0xF0F0F0);
    draw::setFont(cr);
    draw::text(cr, "Look in:", margin, 6, fieldLeft - margin, 0x000000);
    // A long folder shows its end, the folder the user is in, after "…".
    const double lookInWidth = w - fieldLeft - margin;
    std::string lookIn = fieldText(cr, m_folder, lookInWidth);
    if (lookIn.size() < m_folder.size()) {
        lookIn = "\u2026" + fieldText(cr, m_folder, lookInWidth - draw::textWidth(cr, "\u2026"));
    }
    draw::text(cr, lookIn, fieldLeft, 6, lookInWidth, 0x000000);

    draw::fill(cr, margin, listTop, w - 2 * margin, listHeight, 0xFFFFFF);
    draw::frame(cr, margin, listTop, w - 2 * margin, listHeight, 0x7A7A7A);
    for (int i = 0; i < visibleRows && m_firstShown + i < static_cast<int>(m_rows.size()); ++i) {
        const int row = m_firstShown + i;
        const double y = listTop + i * draw::rowHeight;
        const bool selected = m_multiSelect ? m_marked[row] || (row == m_selected && endsWithBackslash(m_rows[row]))
                                            : row == m_selected;
        if (selected) {
            draw::fill(cr, margin + 1, y, w - 2 * margin - 2, draw::rowHeight, 0x0078D7);
        } else if (row == m_selected) {
            // The row last clicked, unmarked by Ctrl: still where the keys go.
            draw::frame(cr, margin + 1, y, w - 2 * margin - 2, draw::rowHeight, 0x0078D7);
        }
        draw::text(cr, m_rows[row], margin + 6, y, w - 2 * margin - 12, selected ? 0xFFFFFF : 0x000000);
    }

    draw::text(cr, "File name:", margin, nameTop, fieldLeft - margin, 0x000000);
    draw::fill(cr, fieldLeft, nameTop, fieldWidth, buttonHeight - 2, 0xFFFFFF);
    draw::frame(cr, fieldLeft, nameTop, fieldWidth, buttonHeight - 2, 0x7A7A7A);
    if (m_nameSelected) {
        // Selected: shown as a desktop's field shows a selection.
        const std::string shown = fieldText(cr, m_name, fieldWidth - 8);
        draw::fill(cr, fieldLeft + 3, nameTop + 2, std::min<double>(draw::textWidth(cr, shown) + 2, fieldWidth - 6),
            draw::rowHeight - 4, 0x0078D7);
        draw::text(cr, shown, fieldLeft + 4, nameTop, fieldWidth - 8, 0xFFFFFF);
    } else {
        draw::text(cr, fieldText(cr, m_name + "|", fieldWidth - 8), fieldLeft + 4, nameTop, fieldWidth - 8, 0x000000);
    }

    draw::text(cr, "Files of type:", margin, filterTop, fieldLeft - margin, 0x000000);
    const std::string filter = m_filterIndex == 0 ? std::string("All files") : m_filters[m_filterIndex - 1].description;
    draw::frame(cr, fieldLeft, filterTop, fieldWidth, buttonHeight - 2, 0x7A7A7A);
    draw::text(cr, filter, fieldLeft + 4, filterTop, fieldWidth - 8, 0x000000);

    draw::button(cr, m_request.open ? "Open" : "Save", buttonLeft, nameTop, buttonWidth, buttonHeight, true);
    draw::button(cr, "Cancel", buttonLeft, filterTop, buttonWidth, buttonHeight, false);
}

} // namespace outside::display::sdl
