/*
 * Opens an existing file or folder to its group by rewriting the permission bits, but only inside
 * a shared folder. Elsewhere it succeeds without changing anything.
 */
#include "WinFileAccess.h"

#include "OutsidePath.h"
#include "WinErrors.h"
#include "WinShellFolders.h"

#include <sys/stat.h>

#include <cerrno>

namespace outside::win {
namespace {

std::uint32_t fail(std::uint32_t code)
{
    setLastError(code);
    return code;
}

} // namespace

std::uint32_t grantGroupAccess(const std::string& path)
{
    if (path.empty())
        return fail(error::invalidParameter);
    const auto native = outside::path::toNative(path);
    if (!native)
        return fail(error::pathNotFound);
    struct stat st { };
    if (::stat(native->c_str(), &st) != 0)
        return fail(errorFromErrno(errno));
    if (!isInSharedFolder(*native))
        return error::success;
    // Owner and group bits are kept, group read and write added, and all rights of others dropped:
    // 0644 becomes 0660 and 0755 becomes 0770.
    const mode_t wanted = (st.st_mode & 0770) | S_IRGRP | S_IWGRP;
    if ((st.st_mode & 07777) == wanted)
        return error::success;
    if (::chmod(native->c_str(), wanted) != 0)
        return fail(errorFromErrno(errno));
    return error::success;
}

} // namespace outside::win
