#pragma once

// The platform's shell folders and the program folder.
//
// WINVQ_COMMON_APPDATA, WINVQ_COMMON_DOCUMENTS and WINVQ_USER_APPDATA name
// the all-users data, all-users documents and user data folders; unset, they
// are "common_appdata", "common_documents" and "user_appdata" under
// <XDG data>/winvq. A missing folder is created on first use; the two shared
// folders are then made group-writable and setgid (rwxrws---), so that what
// one user of the group writes there another can change.
//
// The program folder is the folder of the running executable.
//
// Stateless: the environment is read on every call. Safe from any thread.

#include "WinExport.h"

#include <string>

namespace outside::win {

enum class ShellFolder { CommonAppData, CommonDocuments, UserAppData };

// Native path, no trailing slash; the folder exists afterwards when it could be made.
OUTSIDE_WIN_API std::string getShellFolderNative(ShellFolder folder);
// The same in drive form ("Z:\…").
OUTSIDE_WIN_API std::string getShellFolder(ShellFolder folder);

// The running executable's native path and folder, and the folder in drive form.
OUTSIDE_WIN_API std::string getExecutablePathNative();
OUTSIDE_WIN_API std::string getProgramFolderNative();
OUTSIDE_WIN_API std::string getProgramFolder();

// True when the native path lies inside one of the two shared folders; files
// and folders made there get group write (and folders setgid).
OUTSIDE_WIN_API bool isInSharedFolder(const std::string& nativePath);

// The permission bits for a new file or folder at nativePath.
OUTSIDE_WIN_API unsigned newFileMode(const std::string& nativePath);
OUTSIDE_WIN_API unsigned newFolderMode(const std::string& nativePath);

} // namespace outside::win
