#pragma once

// What enctool asks of the platform: the wildcard folder search, the exact
// look-up of one file, the conversion of the platform's path form into a
// native path, and the beep after a failed transform. Kept to these few
// functions so that the platform layer can be exchanged in one place.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace enctool {

struct FoundEntry {
    std::string name; // the entry's name inside its folder
    std::uint64_t size = 0;
    bool isFolder = false;
};

// The entries of one folder whose names match the last component of pattern
// ("*" and "?", matched without regard to case; "*.*" is "*"), in the
// platform's listing order. Folders and "." and ".." are listed like files.
// Empty when nothing matches or the folder cannot be read.
std::vector<FoundEntry> findMatchingFiles(const std::string& pattern);

// Looks one path up exactly (wildcard characters are ordinary characters).
std::optional<FoundEntry> findFile(const std::string& path);

// What the caller is about to do with a path.
enum class PathUse {
    Existing, // the whole path names something that exists (open, list)
    Create, // the last component is created exactly as written
};

// Turns a path in the platform form ("\" or "/" between folders, "Z:" for the
// root) or a native path into a native path; nothing for a path that cannot
// name a place (a drive that is absent).
std::optional<std::string> toNativePath(const std::string& path, PathUse use);

// Sounds the beep of the given pitch and length where there is a sound
// device; never blocks and never fails.
void beep(unsigned frequencyHz, unsigned durationMs);

} // namespace enctool
