// Stand-in for the platform's folder search and path conversion until the
// platform layer provides them: a POSIX folder listing with the platform's
// wildcard rules, sorted like the platform's listings.

#include "EncToolPlatform.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace enctool {

namespace {

unsigned char foldCase(char c)
{
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

// "*" any run of characters, "?" one character, anything else itself
// without regard to case.
bool matchesWildcard(const char* pattern, const char* name)
{
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || (*pattern != '\0' && foldCase(*pattern) == foldCase(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern != nullptr) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

// Case-insensitive code-unit order, ties by exact code unit.
bool listsBefore(const FoundEntry& a, const FoundEntry& b)
{
    const auto folded = [](const std::string& s) {
        std::string out(s);
        std::transform(out.begin(), out.end(), out.begin(), [](char c) { return static_cast<char>(foldCase(c)); });
        return out;
    };
    const std::string fa = folded(a.name);
    const std::string fb = folded(b.name);
    if (fa != fb) {
        return fa < fb;
    }
    return a.name < b.name;
}

std::optional<FoundEntry> entryFor(const std::string& nativePath, std::string name)
{
    struct stat info { };
    if (stat(nativePath.c_str(), &info) != 0) {
        return std::nullopt;
    }
    FoundEntry entry;
    entry.name = std::move(name);
    entry.isFolder = S_ISDIR(info.st_mode);
    entry.size = entry.isFolder ? 0 : static_cast<std::uint64_t>(info.st_size);
    return entry;
}

} // namespace

std::optional<std::string> toNativePath(const std::string& path, PathUse /*use*/)
{
    std::string native = path;
    if (native.size() >= 2 && std::isalpha(static_cast<unsigned char>(native[0])) && native[1] == ':') {
        // Only the root's drive is known here.
        if (native[0] != 'Z' && native[0] != 'z') {
            return std::nullopt;
        }
        native.erase(0, 2);
        if (native.empty()) {
            native = "/";
        }
    }
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::vector<FoundEntry> findMatchingFiles(const std::string& pattern)
{
    const auto converted = toNativePath(pattern, PathUse::Existing);
    if (!converted) {
        return {};
    }
    const std::string& native = *converted;
    const std::size_t slash = native.rfind('/');
    std::string folder = slash == std::string::npos ? "." : native.substr(0, slash);
    if (folder.empty()) {
        folder = "/";
    }
    std::string namePattern = slash == std::string::npos ? native : native.substr(slash + 1);
    if (namePattern == "*.*") {
        namePattern = "*";
    }

    std::vector<FoundEntry> found;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) {
        return found;
    }
    while (const dirent* item = readdir(dir.get())) {
        const std::string name = item->d_name;
        // A name holding a backslash cannot be written in the platform's path
        // form without naming another file, so it is not offered.
        if (name.find('\\') != std::string::npos || !matchesWildcard(namePattern.c_str(), name.c_str())) {
            continue;
        }
        if (auto entry = entryFor(folder + "/" + name, name)) {
            found.push_back(std::move(*entry));
        }
    }
    std::sort(found.begin(), found.end(), listsBefore);
    return found;
}

std::optional<FoundEntry> findFile(const std::string& path)
{
    const auto native = toNativePath(path, PathUse::Existing);
    if (!native) {
        return std::nullopt;
    }
    const std::size_t slash = native->rfind('/');
    return entryFor(*native, slash == std::string::npos ? *native : native->substr(slash + 1));
}

} // namespace enctool
