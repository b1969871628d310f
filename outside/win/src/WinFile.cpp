/*
 * Maps the platform's file calls onto POSIX descriptors and native paths, with results given as
 * the platform's error codes. Incoming paths go through resolve first, and functions that return a
 * code report failure through the small fail helpers, which store the last error and hand back the
 * same code. Sharing modes are kept in a process-wide table: File::open registers an open there,
 * File::close takes it out, and deleteFile and moveFile ask it before they touch a name. Opens
 * made by other processes are not in that table. copyFile is built on two File objects, and
 * moveFile falls back on copyFile and deleteFile between file systems.
 */
#include "WinFile.h"

#include "OutsidePath.h"
#include "WinShellFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace outside::win {
namespace {

using outside::path::PathUse;

// The process-wide table of open files: every open of a file (device and
// inode) with its access and sharing, checked as the platform checks them.
class OpenFileTable {
public:
    // One successful open. Access is tested with the same bit constants as share, so the values of
    // FileAccess must use those bits too.
    struct Entry {
        std::uint64_t id;
        unsigned access;
        unsigned share;
    };
    using Key = std::pair<dev_t, ino_t>;

    // Registers an open, or returns 0 when an existing open forbids it.
    std::uint64_t add(Key key, unsigned access, unsigned share)
    {
        std::lock_guard lock(m_mutex);
        // The check runs both ways: the new access against what earlier opens share, then their
        // access against what the new open shares. If a file is open for reading with only
        // shareRead, a second open for writing is refused by the second test, while one for
        // reading that also shares reading passes.
        for (const Entry& e : m_entries[key]) {
            const bool refused = ((access & shareRead) && !(e.share & shareRead))
                || ((access & shareWrite) && !(e.share & shareWrite))
                || ((e.access & shareRead) && !(share & shareRead))
                || ((e.access & shareWrite) && !(share & shareWrite));
            if (refused)
                return 0;
        }
        // Incremented before use, so the first id is 1 and 0 stays free to mean a refused open.
        const std::uint64_t id = ++m_nextId;
        m_entries[key].push_back({ id, access, share });
        m_keys[id] = key;
        return id;
    }

    // An unknown id is ignored, so removing the same id twice does no harm.
    void remove(std::uint64_t id)
    {
        std::lock_guard lock(m_mutex);
        auto k = m_keys.find(id);
        if (k == m_keys.end())
            return;
        auto& list = m_entries[k->second];
        std::erase_if(list, [id](const Entry& e) { return e.id == id; });
        // The key is read through k here, so the m_keys entry must be erased after this, not
        // before.
        if (list.empty())
            m_entries.erase(k->second);
        m_keys.erase(k);
    }

    // True when every open of the file allows it to be deleted or renamed.
    bool mayDelete(Key key)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(key);
        // A file this process does not have open puts no limit on deletion.
        if (it == m_entries.end())
            return true;
        for (const Entry& e : it->second)
            if (!(e.share & shareDelete))
                return false;
        return true;
    }

private:
    std::mutex m_mutex;
    std::map<Key, std::vector<Entry>> m_entries;
    std::map<std::uint64_t, Key> m_keys;
    std::uint64_t m_nextId = 0;
};

OpenFileTable& table()
{
    static OpenFileTable instance; // plain data, built on first use; nothing logs here
    return instance;
}

// Returns the code it stores, so that a caller can set the last error and leave in one statement.
std::uint32_t fail(std::uint32_t code)
{
    setLastError(code);
    return code;
}

// Keeps the raw errno beside the translated code.
std::uint32_t failErrno(int err)
{
    const std::uint32_t code = errorFromErrno(err);
    setLastError(code, err);
    return code;
}

// An open failing with ENOENT because a parent folder is missing is the
// platform's "path not found", not "file not found".
std::uint32_t missingCode(const std::string& native)
{
    const auto slash = native.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return error::fileNotFound;
    // For "/a/b/c.txt" this looks at "/a/b": if that is absent or not a folder, the answer is
    // pathNotFound, otherwise fileNotFound. Names directly under the root or without a slash
    // returned earlier, as they have no parent folder to test.
    struct stat st { };
    if (::stat(native.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return error::pathNotFound;
    return error::fileNotFound;
}

std::uint32_t failMissing(const std::string& native)
{
    const std::uint32_t code = missingCode(native);
    setLastError(code, ENOENT);
    return code;
}

// Gives nothing for an empty path, which callers report as pathNotFound or Missing.
// PathUse::Create is passed where the last part of the path is about to be made.
std::optional<std::string> resolve(const std::string& path, PathUse use = PathUse::Existing)
{
    if (path.empty())
        return std::nullopt;
    return outside::path::toNative(path, use);
}

// Uses stat, so a symbolic link yields the key of the file it points to, which is also what fstat
// gives File::open for the table. A dangling link has no key.
std::optional<OpenFileTable::Key> keyOf(const std::string& native)
{
    struct stat st { };
    if (::stat(native.c_str(), &st) != 0)
        return std::nullopt;
    return OpenFileTable::Key { st.st_dev, st.st_ino };
}

} // namespace

File::~File()
{
    close();
}

// The source is left with -1 and 0, so its destructor neither closes the descriptor nor removes
// the table entry that now belong to this object.
File::File(File&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_tableId(std::exchange(other.m_tableId, 0))
    , m_path(std::move(other.m_path))
    , m_native(std::move(other.m_native))
{
}

File& File::operator=(File&& other) noexcept
{
    // Without this test a self-move would close the file it is meant to keep.
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_tableId = std::exchange(other.m_tableId, 0);
        m_path = std::move(other.m_path);
        m_native = std::move(other.m_native);
    }
    return *this;
}

// Closes the file held before, even if the new open then fails. The steps are: resolve the path,
// open or create, register in the table, and only then truncate. The object takes over the
// descriptor and the id at the very end, so each failure path after the open has to close fd
// itself.
std::uint32_t File::open(const std::string& path, FileAccess access, FileCreation creation, unsigned share)
{
    close();
    m_path = path;
    const auto native = resolve(path);
    if (!native)
        return fail(error::pathNotFound);
    m_native = *native;

    const unsigned accessBits = static_cast<unsigned>(access);
    int flags = O_CLOEXEC;
    flags |= (access == FileAccess::Read) ? O_RDONLY : (access == FileAccess::Write) ? O_WRONLY : O_RDWR;
    const bool mayCreate = creation == FileCreation::CreateAlways || creation == FileCreation::OpenAlways
        || creation == FileCreation::CreateNew;
    const bool truncate = creation == FileCreation::CreateAlways || creation == FileCreation::TruncateExisting;
    // Truncating needs write access, and this is refused before anything on disk is touched.
    if (truncate && !(accessBits & shareWrite))
        return fail(error::invalidParameter);

    const unsigned mode = newFileMode(m_native);
    bool created = false;
    int fd = -1;
    // Creating with O_EXCL first is what tells a new file from an existing one, which decides the
    // later truncation and mode change. A file may vanish between the failed create and the plain
    // open, so the pair is repeated. The limit of three matters for a dangling symbolic link,
    // which gives EEXIST and then ENOENT each round and would otherwise loop for ever.
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        if (mayCreate) {
            fd = ::open(m_native.c_str(), flags | O_CREAT | O_EXCL, mode);
            if (fd >= 0) {
                created = true;
                break;
            }
            if (errno != EEXIST)
                return errno == ENOENT ? failMissing(m_native) : failErrno(errno);
            if (creation == FileCreation::CreateNew)
                return fail(error::fileExists);
        }
        fd = ::open(m_native.c_str(), flags);
        if (fd < 0 && !(mayCreate && errno == ENOENT)) // gone between the two opens: try again
            return errno == ENOENT ? failMissing(m_native) : failErrno(errno);
    }
    // Reached only when all three rounds failed, so errno still comes from the last plain open.
    if (fd < 0)
        return failErrno(errno);

    struct stat st { };
    // A folder can be opened read-only under POSIX, so it has to be turned away here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(error::accessDenied);
    }
    // The key comes from the open descriptor rather than the path, so it names the file really
    // opened even if the path has since been changed.
    const std::uint64_t id = table().add({ st.st_dev, st.st_ino }, accessBits, share);
    if (id == 0) {
        ::close(fd);
        return fail(error::sharingViolation);
    }
    // Truncation waits until the table has accepted the open. With O_TRUNC in the flags, a file
    // protected by another open would be emptied even though this open is then refused.
    if (truncate && !created && ::ftruncate(fd, 0) != 0) {
        // Saved first, because the close below may overwrite errno.
        const int err = errno;
        table().remove(id);
        ::close(fd);
        return failErrno(err);
    }
    if (created && isInSharedFolder(m_native))
        ::fchmod(fd, mode); // exactly group read/write, whatever the umask
    m_fd = fd;
    m_tableId = id;
    return error::success;
}

// Can be called repeatedly: after the first call m_fd is -1 and nothing is closed or removed
// again. The paths stay, so getFullPath still answers afterwards.
void File::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        table().remove(m_tableId);
    }
    m_fd = -1;
    m_tableId = 0;
}

// Reads on until count bytes have arrived or the file ends, since one system call may deliver
// less. Reaching the end is a success with a smaller bytesRead: for a 10-byte file and a count of
// 64, the first call gives 10, the next gives 0, and the result is success with 10. After an error
// bytesRead holds what arrived before it.
std::uint32_t File::read(void* buffer, std::size_t count, std::size_t& bytesRead)
{
    bytesRead = 0;
    if (m_fd < 0)
        return fail(error::invalidHandle);
    auto* out = static_cast<char*>(buffer);
    while (bytesRead < count) {
        const ssize_t n = ::read(m_fd, out + bytesRead, count - bytesRead);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failErrno(errno);
        }
        if (n == 0)
            break;
        bytesRead += static_cast<std::size_t>(n);
    }
    return error::success;
}

// Repeats after partial writes and interrupted calls, so success means that all count bytes were
// accepted. After an error part of the data may already be in the file.
std::uint32_t File::write(const void* data, std::size_t count)
{
    if (m_fd < 0)
        return fail(error::invalidHandle);
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failErrno(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return error::success;
}

std::uint32_t File::seek(std::int64_t offset, SeekOrigin origin, std::int64_t* newPosition)
{
    if (m_fd < 0)
        return fail(error::invalidHandle);
    const int whence = origin == SeekOrigin::Current ? SEEK_CUR : origin == SeekOrigin::End ? SEEK_END : SEEK_SET;
    // A position before the start of the file makes lseek fail, and newPosition is then left
    // unchanged.
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0)
        return failErrno(errno);
    if (newPosition != nullptr)
        *newPosition = pos;
    return error::success;
}

std::uint32_t File::flush()
{
    if (m_fd < 0)
        return fail(error::invalidHandle);
    return ::fsync(m_fd) == 0 ? error::success : failErrno(errno);
}

// Gives -1 for a closed file and does not set the last error, as does getLength.
std::int64_t File::getPosition() const
{
    return m_fd < 0 ? -1 : static_cast<std::int64_t>(::lseek(m_fd, 0, SEEK_CUR));
}

std::int64_t File::getLength() const
{
    struct stat st { };
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}

std::string File::getFullPath() const
{
    return m_native.empty() ? std::string() : outside::path::toDriveForm(m_native);
}

// Follows symbolic links, so a dangling link is Missing. Anything that exists and is not a folder
// counts as File.
PathKind getPathKind(const std::string& path)
{
    const auto native = resolve(path);
    struct stat st { };
    if (!native || ::stat(native->c_str(), &st) != 0)
        return PathKind::Missing;
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

std::uint32_t copyFile(const std::string& from, const std::string& to, bool failIfExists)
{
    File source;
    // A non-zero code is a failure, so these tests rely on error::success being zero.
    if (const std::uint32_t code = source.open(from, FileAccess::Read, FileCreation::OpenExisting, shareRead))
        return code;
    File target;
    const FileCreation creation = failIfExists ? FileCreation::CreateNew : FileCreation::CreateAlways;
    // If both names lead to the same file, the table refuses this open, because the source shares
    // only reading. As truncation comes after that check, the content survives.
    if (const std::uint32_t code = target.open(to, FileAccess::Write, creation, shareNone))
        return code;
    std::vector<char> block(64 * 1024);
    for (;;) {
        std::size_t got = 0;
        if (const std::uint32_t code = source.read(block.data(), block.size(), got))
            return code;
        if (got == 0)
            break;
        if (const std::uint32_t code = target.write(block.data(), got))
            return code;
    }
    return error::success;
}

std::uint32_t deleteFile(const std::string& path)
{
    const auto native = resolve(path);
    if (!native)
        return fail(error::pathNotFound);
    struct stat st { };
    // lstat looks at the link itself, so a link to a folder passes the folder test below and
    // unlink removes just the link.
    if (::lstat(native->c_str(), &st) != 0)
        return errno == ENOENT ? failMissing(*native) : failErrno(errno);
    if (S_ISDIR(st.st_mode))
        return fail(error::accessDenied);
    if (const auto key = keyOf(*native); key && !table().mayDelete(*key))
        return fail(error::sharingViolation);
    return ::unlink(native->c_str()) == 0 ? error::success : failErrno(errno);
}

std::uint32_t moveFile(const std::string& from, const std::string& to)
{
    const auto source = resolve(from);
    const auto target = resolve(to, PathUse::Create);
    if (!source || !target)
        return fail(error::pathNotFound);
    struct stat st { };
    if (::lstat(source->c_str(), &st) != 0)
        return errno == ENOENT ? failMissing(*source) : failErrno(errno);
    // The target must not exist under any case of its name, unless it is the
    // source itself (a change of case only).
    struct stat targetStat { };
    const auto existing = resolve(to);
    if (existing && ::lstat(existing->c_str(), &targetStat) == 0
        && !(targetStat.st_dev == st.st_dev && targetStat.st_ino == st.st_ino))
        return fail(error::alreadyExists);
    if (const auto key = keyOf(*source); key && !table().mayDelete(*key))
        return fail(error::sharingViolation);
    if (::rename(source->c_str(), target->c_str()) == 0)
        return error::success;
    // Only a file that crosses file systems goes on to the copy. A folder in that case fails with
    // the translated errno.
    if (errno != EXDEV || S_ISDIR(st.st_mode))
        return errno == ENOENT ? failMissing(*target) : failErrno(errno);
    if (const std::uint32_t code = copyFile(*source, *target, true))
        return code;
    // The copy's source shares only reading and would block this deletion while open. Both File
    // objects are closed when copyFile returns, so its own entries are gone by now.
    return deleteFile(*source);
}

std::uint32_t createDirectory(const std::string& path)
{
    const auto native = resolve(path, PathUse::Create);
    if (!native)
        return fail(error::pathNotFound);
    struct stat st { };
    if (const auto existing = resolve(path); existing && ::lstat(existing->c_str(), &st) == 0)
        return fail(error::alreadyExists); // also under another case of the name
    const unsigned mode = newFolderMode(*native);
    if (::mkdir(native->c_str(), mode) != 0)
        return errno == ENOENT ? fail(error::pathNotFound) : failErrno(errno);
    if (isInSharedFolder(*native))
        ::chmod(native->c_str(), mode); // setgid and group write, whatever the umask
    return error::success;
}

// Removes only an empty folder, since rmdir fails on one that still has entries.
std::uint32_t removeDirectory(const std::string& path)
{
    const auto native = resolve(path);
    if (!native)
        return fail(error::pathNotFound);
    return ::rmdir(native->c_str()) == 0 ? error::success : failErrno(errno);
}

std::uint32_t deleteTree(const std::string& path)
{
    const auto native = resolve(path);
    if (!native)
        return fail(error::pathNotFound);
    std::error_code ec;
    // Normalising exposes a root written in a roundabout way: "/a/.." becomes "/" and is refused
    // before anything is removed.
    const auto normal = std::filesystem::absolute(*native, ec).lexically_normal();
    if (ec || normal == normal.root_path())
        return fail(error::accessDenied);
    struct stat st { };
    // remove_all treats a missing path as success, so absence has to be found here to be reported.
    if (::lstat(native->c_str(), &st) != 0)
        return errno == ENOENT ? failMissing(*native) : failErrno(errno);
    std::filesystem::remove_all(*native, ec);
    return ec ? failErrno(ec.value()) : error::success;
}

std::string getCurrentDirectory()
{
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    return ec ? std::string() : outside::path::toDriveForm(cwd.string());
}

} // namespace outside::win
