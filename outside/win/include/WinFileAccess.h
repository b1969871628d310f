#pragma once

// Opening a written file up to the other users of the machine, the way this
// system does it on Linux: a file inside the shared data or documents
// folders (see WinShellFolders.h) gets read and write for the folder's group
// and nothing for others; a file elsewhere keeps what the umask gave it.
// Nothing is ever made writable by everyone, and existing permissions are
// only ever narrowed for others, never widened beyond the group.
//
// Safe from any thread.

#include "WinExport.h"

#include <cstdint>
#include <string>

namespace outside::win {

// 0, or the platform error: invalidParameter for an empty path, the path's
// lookup error when it names nothing, accessDenied when the caller may not
// change the file's permissions (it belongs to another user).
OUTSIDE_WIN_API std::uint32_t grantGroupAccess(const std::string& path);

} // namespace outside::win
