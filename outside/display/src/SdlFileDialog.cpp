#include "SdlFileDialog.h"

#include "WinFile.h"
#include "WinMessageBox.h"

#include <algorithm>
#include <cctype>

namespace outside::display::sdl {

namespace {

constexpr int margin = 8;
constexpr int listTop = 32;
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
    for (const win::FindData& entry : win::findAll(m_folder + "*")) {
        if (entry.name == "." || (entry.name == ".." && isDriveRoot(m_folder))) {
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
}

void FileDialogForm::openFolder(const std::string& folder)
{
    m_folder = folder == ".." ? parentOf(m_folder) : withBackslash(folder);
    list();
}

void FileDialogForm::openRow(int row)
{
    const std::string& name = m_rows[static_cast<std::size_t>(row)];
    openFolder(name == "..\\" ? std::string("..") : m_folder + name);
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
    }
    if (m_selected < m_firstShown) {
        m_firstShown = m_selected;
    } else if (m_selected >= m_firstShown + visibleRows) {
        m_firstShown = m_selected - visibleRows + 1;
    }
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

void FileDialogForm::confirm()
{
    std::string name = m_name;
    if (name.empty()) {
        if (m_selected >= 0 && endsWithBackslash(m_rows[m_selected])) {
            openRow(m_selected);
        }
        return;
    }
    if (name == "..") {
        m_name.clear();
        openFolder("..");
        return;
    }
    // A name with a folder part moves to that folder first.
    std::string folder = m_folder;
    const std::size_t cut = name.rfind('\\');
    if (cut != std::string::npos) {
        folder = isAbsolute(name) ? name.substr(0, cut + 1) : m_folder + name.substr(0, cut + 1);
        name.erase(0, cut + 1);
        if (name.empty()) {
            m_name.clear();
            openFolder(folder);
            return;
        }
    }
    for (const win::FindData& entry : win::findAll(withBackslash(folder) + "*")) {
        if (entry.isFolder && entry.name != "." && entry.name != ".." && sameNoCase(entry.name, name)) {
            m_name.clear();
            openFolder(withBackslash(folder) + entry.name);
            return;
        }
    }
    if (!confirmOverwrite(withBackslash(folder) + name)) {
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
        if (!m_name.empty()) {
            // One character of UTF-8: its continuation bytes with it.
            std::size_t cut = m_name.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(m_name[cut]) & 0xC0) == 0x80) {
                --cut;
            }
            m_name.erase(cut);
        }
        break;
    case SDLK_UP:
        select(m_selected <= 0 ? 0 : m_selected - 1);
        break;
    case SDLK_DOWN:
        select(m_selected + 1);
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
    m_name += text;
}

void FileDialogForm::clicked(int x, int y, int clicks)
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
        select(row);
        if (clicks >= 2) {
            if (endsWithBackslash(m_rows[row])) {
                openRow(row);
            } else {
                confirm();
            }
        }
    }
}

void FileDialogForm::paint(cairo_t* cr, int w, int h)
{
    draw::fill(cr, 0, 0, w, h, 0xF0F0F0);
    draw::setFont(cr);
    draw::text(cr, "Look in:", margin, 6, fieldLeft - margin, 0x000000);
    draw::text(cr, m_folder, fieldLeft, 6, w - fieldLeft - margin, 0x000000);

    draw::fill(cr, margin, listTop, w - 2 * margin, listHeight, 0xFFFFFF);
    draw::frame(cr, margin, listTop, w - 2 * margin, listHeight, 0x7A7A7A);
    for (int i = 0; i < visibleRows && m_firstShown + i < static_cast<int>(m_rows.size()); ++i) {
        const int row = m_firstShown + i;
        const double y = listTop + i * draw::rowHeight;
        const bool selected = row == m_selected;
        if (selected) {
            draw::fill(cr, margin + 1, y, w - 2 * margin - 2, draw::rowHeight, 0x0078D7);
        }
        draw::text(cr, m_rows[row], margin + 6, y, w - 2 * margin - 12, selected ? 0xFFFFFF : 0x000000);
    }

    draw::text(cr, "File name:", margin, nameTop, fieldLeft - margin, 0x000000);
    draw::fill(cr, fieldLeft, nameTop, fieldWidth, buttonHeight - 2, 0xFFFFFF);
    draw::frame(cr, fieldLeft, nameTop, fieldWidth, buttonHeight - 2, 0x7A7A7A);
    draw::text(cr, m_name + "|", fieldLeft + 4, nameTop, fieldWidth - 8, 0x000000);

    draw::text(cr, "Files of type:", margin, filterTop, fieldLeft - margin, 0x000000);
    const std::string filter = m_filterIndex == 0 ? std::string("All files") : m_filters[m_filterIndex - 1].description;
    draw::frame(cr, fieldLeft, filterTop, fieldWidth, buttonHeight - 2, 0x7A7A7A);
    draw::text(cr, filter, fieldLeft + 4, filterTop, fieldWidth - 8, 0x000000);

    draw::button(cr, m_request.open ? "Open" : "Save", buttonLeft, nameTop, buttonWidth, buttonHeight, true);
    draw::button(cr, "Cancel", buttonLeft, filterTop, buttonWidth, buttonHeight, false);
}

} // namespace outside::display::sdl
