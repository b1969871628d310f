#pragma once

// Folder search as the platform does it: a pattern is a folder followed by
// a separator and a wildcard name. "*" matches any run of characters, "?"
// one character, without regard to case; a pattern ending in ".*" also
// matches names without an extension (so "*.*" is the same as "*"). Folders
// and the "." and ".." entries are listed. Entries come in folder-listing
// order: case-insensitive byte order, ties by exact bytes.
//
// A search takes its listing when it starts, so changes to the folder during
// a search are not seen. A FolderSearch is used by one thread at a time.

#include "WinExport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace outside::win {

struct FindData {
    std::string name; // without folder
    bool isFolder = false; // also for a symbolic link to a folder
    bool isLink = false; // the entry itself is a symbolic link
    std::uint64_t size = 0;
};

// True when name matches the wildcard pattern (no folder part).
OUTSIDE_WIN_API bool matchesWildcard(std::string_view name, std::string_view pattern);

// Every entry matching the pattern, in listing order; empty when nothing
// matches (the calling thread's last error then says why).
OUTSIDE_WIN_API std::vector<FindData> findAll(const std::string& pattern);

class OUTSIDE_WIN_API FolderSearch {
public:
    // Starts a search (ending one still open); false when nothing matches.
    bool findFirst(const std::string& pattern, FindData& entry);
    // The next entry; false at the end, which also ends the search.
    bool findNext(FindData& entry);
    void close();
    bool isOpen() const { return m_open; }

private:
    std::vector<FindData> m_entries;
    std::size_t m_next = 0;
    bool m_open = false;
};

} // namespace outside::win
