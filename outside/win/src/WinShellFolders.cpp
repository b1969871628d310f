/*
 * Finds the per-user and the shared data folders, taken from environment variables or else placed
 * below the XDG data folder, and creates them when they are asked for. It also finds the folder of
 * the running program through /proc and chooses the mode for new files and folders by whether
 * their path lies in a shared folder. The Native functions return plain paths, which their
 * counterparts pass through toDriveForm.
 */
#include "WinShellFolders.h"

#include "OutsidePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace outside::win {
namespace {

namespace fs = std::filesystem;

// The leading 2 is the set-group-ID bit: new entries take the group of the folder, so its members
// can share them.
constexpr unsigned sharedFolderMode = 02770;
constexpr unsigned sharedFileMode = 0660;

struct FolderSource {
    const char* variable;
    const char* defaultLeaf;
    bool shared;
};

FolderSource sourceOf(ShellFolder folder)
{
    switch (folder) {
    case ShellFolder::CommonAppData:
        return { "WINVQ_COMMON_APPDATA", "common_appdata", true };
    case ShellFolder::CommonDocuments:
        return { "WINVQ_COMMON_DOCUMENTS", "common_documents", true };
    case ShellFolder::UserAppData:
        break;
    }
    return { "WINVQ_USER_APPDATA", "user_appdata", false };
}

std::string configuredPath(ShellFolder folder)
{
    const FolderSource source = sourceOf(folder);
    const char* value = std::getenv(source.variable);
    std::string path = (value != nullptr && value[0] != '\0')
        ? std::string(value)
        : outside::path::xdgDataFolder() + "/winvq/" + source.defaultLeaf;
    // Cuts trailing slashes but leaves "/" itself whole.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// True when inner is folder itself or lies below it (both made absolute and normal).
bool isBelow(const fs::path& inner, const fs::path& folder)
{
    auto i = inner.begin();
    // Compares whole components, so /data/ab is not taken as lying below /data/a, as a text prefix
    // would suggest.
    for (auto f = folder.begin(); f != folder.end(); ++f, ++i) {
        if (f->empty())
            continue; // trailing separator
        if (i == inner.end() || *i != *f)
            return false;
    }
    return true;
}

fs::path normalised(const std::string& path)
{
    std::error_code ec;
    // Resolves links in the part of the path that exists, so it also works for a file yet to be
    // created.
    fs::path result = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec)
        return fs::path(path).lexically_normal();
    return result;
}

} // namespace

std::string getShellFolderNative(ShellFolder folder)
{
    const std::string path = configuredPath(folder);
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        fs::create_directories(path, ec);
        // chmod is not cut by the umask as a mode given at creation would be. A folder that was
        // already there keeps its mode.
        if (!ec && sourceOf(folder).shared)
            ::chmod(path.c_str(), sharedFolderMode);
    }
    return path;
}

std::string getShellFolder(ShellFolder folder)
{
    return outside::path::toDriveForm(getShellFolderNative(folder));
}

std::string getExecutablePathNative()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string getProgramFolderNative()
{
    const std::string exe = getExecutablePathNative();
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A program directly below the root has its only slash at 0, and cutting there would leave an
    // empty string.
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string getProgramFolder()
{
    return outside::path::toDriveForm(getProgramFolderNative());
}

bool isInSharedFolder(const std::string& nativePath)
{
    const fs::path target = normalised(nativePath);
    for (ShellFolder folder : { ShellFolder::CommonAppData, ShellFolder::CommonDocuments }) {
        if (isBelow(target, normalised(configuredPath(folder))))
            return true;
    }
    return false;
}

unsigned newFileMode(const std::string& nativePath)
{
    // Elsewhere the umask narrows this further; "others" never get write.
    return isInSharedFolder(nativePath) ? sharedFileMode : 0664;
}

unsigned newFolderMode(const std::string& nativePath)
{
    return isInSharedFolder(nativePath) ? sharedFolderMode : 0775;
}

} // namespace outside::win
