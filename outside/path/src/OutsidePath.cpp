/*
 * Translates paths between drive form and native form, looking at the file system to settle letter
 * case. toNative picks a starting folder from the drive letter or leading separator, splits the
 * rest into components and walks down them, listing a folder only where the exact name is missing.
 * toDriveForm works on the text alone, apart from asking for the current folder when the path is
 * relative. Environment variables and folders are read afresh on each call.
 */
#include "OutsidePath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace outside::path {
namespace {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool exists(const std::string& native)
{
    // lstat does not follow links, so a symbolic link whose target is gone still counts as an
    // exact match.
    struct stat st { };
    return ::lstat(native.c_str(), &st) == 0;
}

std::string join(const std::string& base, const std::string& name)
{
    // An empty base stands for a relative path; adding a separator here would turn "a" into "/a".
    if (base.empty())
        return name;
    if (base.back() == '/')
        return base + name;
    return base + "/" + name;
}

// The entry of folder that matches name without regard to case, first in
// listing order; empty when none does.
std::string findNoCase(const std::string& folder, const std::string& name)
{
    // A folder that can't be opened counts as one without a match, so the caller keeps the name as
    // written.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view candidate(entry->d_name);
        // readdir gives entries in no particular order, so the smallest match so far is kept: with
        // "abc" and "ABC" present, "Abc" gives "ABC" either way.
        if (equalsNoCase(candidate, name) && (best.empty() || listingLess(candidate, best)))
            best.assign(candidate);
    }
    ::closedir(dir);
    return best;
}

std::vector<std::string> splitComponents(std::string_view rest)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : rest) {
        if (isSeparator(c)) {
            if (!current.empty())
                parts.push_back(std::move(current));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // component is gathered.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(std::move(current));
    return parts;
}

} // namespace

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool listingLess(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes above 0x7F sort after ASCII even where char is signed.
        const auto ca = static_cast<unsigned char>(lowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(lowerAscii(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

bool hasDriveLetter(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':'
        && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string xdgDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is passed over, and the folder under HOME is used instead.
    if (xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] != '\0' ? home : "/tmp") + "/.local/share";
}

std::string driveCFolder()
{
    const char* configured = std::getenv("WINVQ_DRIVE_C");
    std::string folder = (configured != nullptr && configured[0] != '\0') ? std::string(configured)
                                                                          : xdgDataFolder() + "/winvq/drive_c";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec); // a failure shows later as a failed open
    return folder;
}

std::optional<std::string> toNative(std::string_view path, PathUse use)
{
    std::string base;
    std::string_view rest = path;
    if (hasDriveLetter(path)) {
        const char letter = lowerAscii(path[0]);
        if (letter == 'z')
            base = "/";
        else if (letter == 'c')
            base = driveCFolder();
        else
            return std::nullopt;
        // What follows the colon counts from the drive's root even without a separator: "Z:tmp"
        // gives "/tmp".
        rest = path.substr(2);
    } else if (!path.empty() && isSeparator(path[0])) {
        base = "/";
    }

    const std::vector<std::string> parts = splitComponents(rest);
    // Needs at least one component, as "Z:\" already has "/" for its base and would otherwise
    // become "//".
    const bool trailing = !rest.empty() && isSeparator(rest.back()) && !parts.empty();
    std::string result = base;
    bool matching = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const bool last = (i + 1 == parts.size());
        std::string chosen = part;
        // For Create the last name is never looked up, so a new file keeps its spelling even
        // beside one that differs only in case.
        if (matching && !(last && use == PathUse::Create) && !exists(join(result, part))) {
            std::string found = findNoCase(result, part);
            if (found.empty())
                matching = false; // nothing further down can exist
            else
                chosen = std::move(found);
        }
        result = join(result, chosen);
    }
    // Reached with an empty path only, which means the current folder.
    if (result.empty())
        result = ".";
    if (trailing)
        result += '/';
    return result;
}

std::string toDriveForm(std::string_view nativePath)
{
    if (hasDriveLetter(nativePath))
        return std::string(nativePath);
    std::string absolute(nativePath);
    if (absolute.empty() || absolute[0] != '/') {
        std::error_code ec;
        std::string cwd = std::filesystem::current_path(ec).string();
        // Replaced rather than joined, so that "." does not end up as a trailing "\." in the
        // result.
        if (absolute.empty() || absolute == ".")
            absolute = cwd;
        else
            absolute = join(cwd, absolute);
    }
    std::string out = "Z:";
    for (char c : absolute)
        out += (c == '/') ? '\\' : c;
    return out;
}

} // namespace outside::path
