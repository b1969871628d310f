/*
 * Finds folder entries whose names match a wildcard pattern and hands them out as a sorted list or
 * one at a time. findAll splits the pattern into folder and name part, reads the folder and keeps
 * what matchesWildcard accepts. FolderSearch takes that whole list in findFirst and then steps
 * through it, so changes on disk during a search do not show.
 */
#include "WinFind.h"

#include "OutsidePath.h"
#include "WinErrors.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace outside::win {
namespace {

// Folds ASCII letters only; bytes of other characters pass unchanged, so accented letters match
// only in the same case.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Length of the UTF-8 sequence starting at name[i] (1 for stray bytes).
std::size_t characterLength(std::string_view name, std::size_t i)
{
    std::size_t n = 1;
    while (i + n < name.size() && (static_cast<unsigned char>(name[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

bool matchFrom(std::string_view name, std::size_t n, std::string_view pattern, std::size_t p)
{
    // Greedy matching with one back-tracking point for the last "*".
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += characterLength(name, n);
        } else if (p < pattern.size() && lowerAscii(pattern[p]) == lowerAscii(name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last star swallows one more character and matching resumes after
            // it. With "*ab" on "abcab", the first "ab" uses up the pattern too early, the star
            // then grows to "abc", and the final "ab" matches.
            p = starP;
            starN += characterLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which may stand for nothing, can remain in the pattern.
    // A leftover "?" means no match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

// For "*.*" and "README" the first try fails for want of a dot, and the second, with the pattern
// cut to "*", succeeds.
bool matchesWildcard(std::string_view name, std::string_view pattern)
{
    if (matchFrom(name, 0, pattern, 0))
        return true;
    // "name.*" also matches a name without any extension.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return matchFrom(name, 0, pattern.substr(0, pattern.size() - 2), 0);
    return false;
}

std::vector<FindData> findAll(const std::string& pattern)
{
    std::vector<FindData> found;
    const auto sep = pattern.find_last_of("\\/");
    std::string folder;
    std::string_view namePattern = pattern;
    if (sep != std::string::npos) {
        folder = pattern.substr(0, sep);
        namePattern = std::string_view(pattern).substr(sep + 1);
        if (folder.empty() || (folder.size() == 2 && outside::path::hasDriveLetter(folder)))
            folder += '\\'; // "\x" and "Z:\x" search the root
    } else if (outside::path::hasDriveLetter(pattern)) {
        // A drive without a separator searches that drive's root: "Z:*.txt" becomes folder "Z:\"
        // and name pattern "*.txt".
        folder = pattern.substr(0, 2) + "\\";
        namePattern = std::string_view(pattern).substr(2);
    }
    if (namePattern.empty()) {
        setLastError(error::fileNotFound);
        return found;
    }
    const auto native = outside::path::toNative(folder.empty() ? std::string(".") : folder);
    if (!native) {
        setLastError(error::pathNotFound);
        return found;
    }
    DIR* dir = ::opendir(native->c_str());
    if (dir == nullptr) {
        setLastError(error::pathNotFound);
        return found;
    }
    std::string base = *native;
    if (base.back() != '/')
        base += '/';
    // The entries "." and ".." are not filtered out, so a pattern such as "*" returns them too.
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (!matchesWildcard(name, namePattern))
            continue;
        FindData data;
        data.name.assign(name);
        const std::string full = base + data.name;
        struct stat st { };
        // The first call sees the link itself, the second its target, so size and isFolder
        // describe what the link points to. For a dangling link the second call fails and both
        // keep their initial values.
        data.isLink = ::lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        if (::stat(full.c_str(), &st) == 0) {
            data.isFolder = S_ISDIR(st.st_mode);
            data.size = data.isFolder ? 0 : static_cast<std::uint64_t>(st.st_size);
        }
        found.push_back(std::move(data));
    }
    ::closedir(dir);
    // readdir promises no order, so sorting makes the listing repeatable.
    std::sort(found.begin(), found.end(),
        [](const FindData& a, const FindData& b) { return outside::path::listingLess(a.name, b.name); });
    if (found.empty())
        setLastError(error::fileNotFound);
    return found;
}

bool FolderSearch::findFirst(const std::string& pattern, FindData& entry)
{
    close();
    m_entries = findAll(pattern);
    if (m_entries.empty())
        return false;
    m_open = true;
    m_next = 1;
    entry = m_entries.front();
    return true;
}

// With three entries, findFirst gives the first, two calls here give the others, and the next one
// closes the search and sets noMoreFiles. Later calls just return false.
bool FolderSearch::findNext(FindData& entry)
{
    if (!m_open)
        return false;
    if (m_next >= m_entries.size()) {
        close();
        setLastError(error::noMoreFiles);
        return false;
    }
    entry = m_entries[m_next++];
    return true;
}

void FolderSearch::close()
{
    m_open = false;
    m_entries.clear();
    m_next = 0;
}

} // namespace outside::win
