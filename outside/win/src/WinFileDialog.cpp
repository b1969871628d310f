#include "WinFileDialog.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

namespace outside::win {
namespace {

struct FileDialogState {
    std::mutex mutex;
    FileDialogHandler handler;
    std::deque<FileDialogAnswer> script;
    std::vector<FileDialogRecord> records;
    bool recording = false;
};

FileDialogState& state()
{
    static FileDialogState instance; // plain data; nothing logs while it is built
    return instance;
}

FileDialogAnswer answerHeadless(const FileDialogRequest& request)
{
    FileDialogState& s = state();
    std::lock_guard lock(s.mutex);
    FileDialogAnswer answer; // an empty script cancels
    if (!s.script.empty()) {
        answer = std::move(s.script.front());
        s.script.pop_front();
    }
    if (!s.recording) {
        std::fprintf(stderr, "[file dialog] %s\n", request.title.c_str());
        std::fflush(stderr);
    }
    return answer;
}

void record(FileDialogRecord entry)
{
    FileDialogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.recording) {
        s.records.push_back(std::move(entry));
    }
}

// UTF-16 units of a UTF-8 text: one per sequence, two for those beyond the
// basic plane.
std::size_t utf16Length(const std::string& text)
{
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

bool endsWithBackslash(const std::string& text)
{
    return !text.empty() && text.back() == '\\';
}

// The extension a filter's first pattern names ("*.abcscan.tif" gives
// "abcscan.tif"); none for a pattern that matches any name ("*", "*.*") or
// holds wildcards after its first dot.
std::string filterExtension(const std::string& patterns)
{
    const std::size_t start = patterns.find_first_not_of(' ');
    if (start == std::string::npos) {
        return {};
    }
    std::string first = patterns.substr(start, patterns.find(';', start) - start);
    first.erase(first.find_last_not_of(' ') + 1);
    if (first.size() < 3 || first.compare(0, 2, "*.") != 0) {
        return {};
    }
    std::string extension = first.substr(2);
    if (extension.find_first_of("*?") != std::string::npos) {
        return {};
    }
    return extension;
}

// The extension a name typed without one receives: the owner's default
// extension, or in a save dialog without one the extension of the active
// filter, so that a bare name is saved as the type the user chose rather
// than as a name no reader recognises.
std::string extensionForBareName(const FileDialogRequest& request, std::uint32_t activeFilter)
{
    std::string extension = request.defaultExtension;
    while (!extension.empty() && extension.front() == '.') {
        extension.erase(0, 1);
    }
    if (!extension.empty() || request.open || activeFilter == 0) {
        return extension;
    }
    const std::vector<FileFilter> filters = splitFileFilter(request.filterText);
    return activeFilter <= filters.size() ? filterExtension(filters[activeFilter - 1].patterns) : std::string();
}

// The text of the buffer from offset to its next zero.
std::string textAt(const std::string& buffer, std::size_t offset)
{
    if (offset >= buffer.size()) {
        return {};
    }
    const std::size_t end = buffer.find('\0', offset);
    return buffer.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
}

} // namespace

std::string completeFileName(const FileDialogRequest& request, std::uint32_t activeFilter, const std::string& name)
{
    const std::string extension = extensionForBareName(request, activeFilter);
    if (extension.empty() || name.find('.') != std::string::npos) {
        return name;
    }
    return name + "." + extension;
}

std::vector<FileFilter> splitFileFilter(const std::string& filterText)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = filterText.find('|', start);
        if (bar == std::string::npos) {
            break; // a last item without its bar does not count
        }
        items.push_back(filterText.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        if (items[i].empty() || items[i + 1].empty()) {
            break;
        }
        filters.push_back({ items[i], items[i + 1] });
    }
    return filters;
}

FileDialog::FileDialog(
    bool open, std::string defaultExtension, std::string fileName, std::uint32_t flags, std::string filterText)
{
    m_request.open = open;
    m_request.defaultExtension = std::move(defaultExtension);
    m_request.fileName = std::move(fileName);
    m_request.flags = flags;
    m_request.filterText = std::move(filterText);
}

int FileDialog::doModal()
{
    FileDialogHandler handler;
    {
        std::lock_guard lock(state().mutex);
        handler = state().handler;
    }
    // The form runs without the lock: the user may take long to choose.
    const FileDialogAnswer answer = handler ? handler(m_request) : answerHeadless(m_request);
    FileDialogRecord entry { m_request, idCancel, {}, 0 };
    takeAnswer(answer);
    entry.result = m_buffer.empty() ? idCancel : idOk;
    entry.paths = getSelectedPaths();
    entry.filterIndex = m_request.filterIndex;
    if (!handler) {
        record(std::move(entry));
    }
    return m_buffer.empty() ? idCancel : idOk;
}

void FileDialog::takeAnswer(const FileDialogAnswer& answer)
{
    // The active filter: the preselected one, or the first, unless the
    // user switched to another.
    const std::size_t filterCount = splitFileFilter(m_request.filterText).size();
    const auto inRange = [filterCount](std::uint32_t index) { return index >= 1 && index <= filterCount; };
    std::uint32_t active = filterCount == 0 ? 0 : 1;
    if (inRange(m_request.filterIndex)) {
        active = m_request.filterIndex;
    }
    if (inRange(answer.filterIndex)) {
        active = answer.filterIndex;
    }
    m_request.filterIndex = active;

    m_buffer.clear();
    m_fileOffset = 0;
    if (answer.result != idOk || answer.names.empty()) {
        return;
    }
    std::vector<std::string> names;
    const bool several = (m_request.flags & ofnAllowMultiSelect) != 0 && answer.names.size() > 1;
    for (std::size_t i = 0; i < (several ? answer.names.size() : 1); ++i) {
        names.push_back(completeFileName(m_request, active, answer.names[i]));
    }
    std::string buffer;
    std::size_t offset = 0;
    if (!several) {
        std::string folder = answer.folder;
        if (!folder.empty() && !endsWithBackslash(folder)) {
            folder += '\\';
        }
        buffer = folder + names[0] + '\0';
        offset = folder.size();
    } else {
        // The folder keeps its backslash only where it is a drive's root.
        std::string folder = answer.folder;
        if (endsWithBackslash(folder) && !(folder.size() == 3 && folder[1] == ':')) {
            folder.pop_back();
        }
        buffer = folder + '\0';
        offset = buffer.size();
        for (const std::string& name : names) {
            buffer += name + '\0';
        }
        buffer += '\0';
    }
    // A choice that does not fit the owner's buffer fails the dialog.
    if (utf16Length(buffer) > m_request.fileBufferSize) {
        return;
    }
    m_buffer = std::move(buffer);
    m_fileOffset = offset;
}

std::string FileDialog::getPathName() const
{
    return textAt(m_buffer, 0);
}

std::string FileDialog::getFileName() const
{
    return textAt(m_buffer, m_fileOffset);
}

std::string FileDialog::getFolder() const
{
    return textAt(m_buffer.substr(0, m_fileOffset), 0);
}

std::vector<std::string> FileDialog::getSelectedPaths() const
{
    std::vector<std::string> paths;
    if (m_buffer.empty()) {
        return paths;
    }
    const std::string first = textAt(m_buffer, 0);
    if (m_fileOffset <= first.size()) {
        paths.push_back(first); // one file: the buffer is its path
        return paths;
    }
    const std::string separator = first.empty() || endsWithBackslash(first) ? "" : "\\";
    for (std::size_t at = m_fileOffset; at < m_buffer.size();) {
        const std::string name = textAt(m_buffer, at);
        if (name.empty()) {
            break;
        }
        paths.push_back(first + separator + name);
        at += name.size() + 1;
    }
    return paths;
}

FileDialogHandler setFileDialogHandler(FileDialogHandler handler)
{
    std::lock_guard lock(state().mutex);
    return std::exchange(state().handler, std::move(handler));
}

namespace headless {

void scriptFileDialogAnswer(FileDialogAnswer answer)
{
    std::lock_guard lock(state().mutex);
    state().script.push_back(std::move(answer));
}

bool setFileDialogRecording(bool on)
{
    std::lock_guard lock(state().mutex);
    return std::exchange(state().recording, on);
}

std::vector<FileDialogRecord> takeFileDialogRecords()
{
    std::lock_guard lock(state().mutex);
    return std::exchange(state().records, {});
}

void resetFileDialogs()
{
    std::lock_guard lock(state().mutex);
    state().script.clear();
    state().records.clear();
}

std::size_t getScriptedFileDialogAnswersLeft()
{
    std::lock_guard lock(state().mutex);
    return state().script.size();
}

} // namespace headless
} // namespace outside::win
