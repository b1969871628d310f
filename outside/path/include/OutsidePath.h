#pragma once

// Paths of the program's own form ("Z:\home\op\scans", "C:\quads\a.ini",
// "parts\01_a") turned into native Linux paths at the boundary to the
// operating system, and native paths turned back into the program's form
// where they enter it.
//
// Drives: Z: is the Linux root; C: is a private per-user folder
// (WINVQ_DRIVE_C, else <XDG data>/winvq/drive_c, created on first use); any
// other letter is absent. Native absolute paths and relative paths are taken
// as they are. "\" and "/" both separate folders. Each component is taken by
// its exact name when that exists, else by the first entry of its folder that
// matches without regard to (ASCII) case, in the folder-listing order
// (case-insensitive byte order, ties by exact bytes). A component that matches
// nothing is kept as written, and so are all components after it.
//
// Stateless apart from creating drive C's folder; safe from any thread.

#include <optional>
#include <string>
#include <string_view>

#define OUTSIDE_PATH_API __attribute__((visibility("default")))

namespace outside::path {

// What the caller is about to do with the path.
enum class PathUse {
    Existing, // every component is matched (opening, listing, deleting)
    Create, // the parents are matched; the last component stays exactly as written
};

// The native path for a path of the program's form; nullopt for a drive
// letter other than C: and Z: (the platform's "bad path"). A trailing
// separator is kept as "/".
OUTSIDE_PATH_API std::optional<std::string> toNative(std::string_view path, PathUse use = PathUse::Existing);

// The drive form of a native path: "Z:" followed by the absolute path with
// backslashes ("/" gives "Z:\"). A relative path is made absolute against
// the current folder first. A path already in drive form comes back as it is.
OUTSIDE_PATH_API std::string toDriveForm(std::string_view nativePath);

// True when the text starts with a drive letter and a colon ("C:", "z:\x").
OUTSIDE_PATH_API bool hasDriveLetter(std::string_view path);

// The native folder behind drive C:, created (with its parents) when missing.
OUTSIDE_PATH_API std::string driveCFolder();

// The user's XDG data folder: $XDG_DATA_HOME, else $HOME/.local/share.
OUTSIDE_PATH_API std::string xdgDataFolder();

// Folder-listing order: case-insensitive byte order, ties by exact bytes.
OUTSIDE_PATH_API bool listingLess(std::string_view a, std::string_view b);

// Equality without regard to ASCII case.
OUTSIDE_PATH_API bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace outside::path
