#include "EncToolTransform.h"

#include "OutsidePath.h"
#include "ZENTINIScrambling.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kGuardSize = 256;

// The last component of a path as the messages show it.
std::string nameOfPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    int get() const { return m_fd; }
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Reads exactly byteCount bytes and then makes sure the file has no more: a
// file that is larger than the size it was looked up with (4 GiB or more, or
// growing while it is read) is refused rather than cut short.
bool readWholeFile(int fd, unsigned char* data, std::uint32_t byteCount)
{
    std::size_t done = 0;
    while (done < byteCount) {
        const ssize_t got = ::read(fd, data + done, byteCount - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    unsigned char extra;
    ssize_t got;
    do {
        got = ::read(fd, &extra, 1);
    } while (got < 0 && errno == EINTR);
    return got == 0;
}

bool writeAll(int fd, const unsigned char* data, std::size_t byteCount)
{
    std::size_t done = 0;
    while (done < byteCount) {
        const ssize_t put = ::write(fd, data + done, byteCount - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (put == 0) {
                errno = ENOSPC; // a regular file stops taking bytes only when the disk is full
            }
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Creates a new, exclusive temporary file beside nativeDestination; the umask
// applies to it as to any created file.
int createTemporaryBeside(const std::string& nativeDestination, std::string& temporaryPath)
{
    const std::size_t slash = nativeDestination.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : nativeDestination.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? nativeDestination : nativeDestination.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        char suffix[64];
        std::snprintf(
            suffix, sizeof(suffix), ".%ld.%d.%llx.tmp", static_cast<long>(getpid()), attempt, ticks & 0xFFFFFFu);
        temporaryPath = folder + "." + name + suffix;
        const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Replaces the destination with the data as one step, so that a failure
// leaves neither a half-written destination nor a temporary file. Returns 0,
// or the error number of the step that failed.
int writeDestination(const std::string& nativeDestination, const unsigned char* data, std::size_t byteCount)
{
    std::string temporaryPath;
    FileDescriptor fd(createTemporaryBeside(nativeDestination, temporaryPath));
    if (fd.get() < 0) {
        return errno != 0 ? errno : EIO;
    }
    // The error number of the first step that fails.
    int error = 0;
    auto fail = [&error](int failure) {
        if (error == 0) {
            error = failure != 0 ? failure : EIO;
        }
    };
    struct stat existing { };
    if (::stat(nativeDestination.c_str(), &existing) == 0) {
        // A replaced file keeps its permissions; a folder is never replaced.
        if (!S_ISREG(existing.st_mode)) {
            fail(EISDIR);
        } else if (::fchmod(fd.get(), existing.st_mode & 07777) != 0) {
            fail(errno);
        }
    }
    if (error == 0 && !writeAll(fd.get(), data, byteCount)) {
        fail(errno);
    }
    if (error == 0 && ::fsync(fd.get()) != 0) {
        fail(errno);
    }
    if (!fd.close()) {
        fail(errno);
    }
    if (error == 0 && ::rename(temporaryPath.c_str(), nativeDestination.c_str()) != 0) {
        fail(errno);
    }
    if (error != 0) {
        ::unlink(temporaryPath.c_str());
    }
    return error;
}

} // namespace

bool permuteKeyBits(const char* password, unsigned char* out)
{
    return permuteBits(password, out);
}

bool transformFile(const std::string& source, const std::string& destination, const std::string& password)
{
    const std::size_t passwordLength = std::strlen(password.c_str());
    if (passwordLength == 0 || passwordLength % 4 != 0) {
        std::printf("Password length must be a positive integer multiple of four characters.\n");
        return false;
    }
    std::vector<unsigned char> key(passwordLength + 1);
    // A zero byte inside the encoded key would leave the exclusive or a
    // shorter key than the password: such a password is refused rather than
    // used for a weaker key that no reader expects.
    if (!permuteKeyBits(password.c_str(), key.data()) || std::memchr(key.data(), 0, passwordLength) != nullptr) {
        std::printf("There was a problem encoding the password.\n");
        return false;
    }

    // The source is looked up by its exact name: here "*" and "?" are
    // ordinary characters of a file name, which a wildcard search would
    // take for a pattern matching other files.
    const auto nativeSource = outside::path::toNative(source, outside::path::PathUse::Existing);
    struct stat found { };
    if (!nativeSource || ::stat(nativeSource->c_str(), &found) != 0) {
        std::printf("File %s not found.\n", source.c_str());
        return false;
    }
    const auto size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(found.st_size) & 0xFFFFFFFFu);

    // Non-blocking, so that a FIFO or device in place of a file cannot hang
    // the open; anything but a regular file is refused.
    FileDescriptor input(::open(nativeSource->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info { };
    if (input.get() < 0 || ::fstat(input.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || ::fcntl(input.get(), F_SETFL, 0) != 0) {
        std::printf("There was a problem opening file %s.\n", source.c_str());
        return false;
    }

    const std::string sourceName = nameOfPath(source);
    const std::string destinationName = nameOfPath(destination);

    std::vector<unsigned char> work;
    std::vector<unsigned char> asRead;
    std::vector<unsigned char> inverse;
    try {
        work.resize(std::size_t { size } + 2 * kGuardSize);
        asRead.reserve(size);
        inverse.reserve(size);
    } catch (const std::bad_alloc&) {
        std::printf("There was a problem reading file %s.\n", sourceName.c_str());
        return false;
    }
    unsigned char leadingGuard[kGuardSize];
    unsigned char trailingGuard[kGuardSize];
    ZENTRuntimeRandom generator;
    for (std::size_t i = 0; i < kGuardSize; ++i) {
        leadingGuard[i] = static_cast<unsigned char>(generator.draw());
        trailingGuard[i] = static_cast<unsigned char>(generator.draw());
    }
    unsigned char* const data = work.data() + kGuardSize;
    std::memcpy(work.data(), leadingGuard, kGuardSize);
    std::memcpy(data + size, trailingGuard, kGuardSize);

    const bool read = readWholeFile(input.get(), data, size);
    input.close();
    if (!read) {
        std::printf("There was a problem reading file %s.\n", sourceName.c_str());
        return false;
    }

    asRead.assign(data, data + size);
    const char* const keyText = reinterpret_cast<const char*>(key.data());
    if (!scrambleWithKey(data, size, keyText)) {
        std::printf("There was a problem encrypting file %s.\n", sourceName.c_str());
        return false;
    }
    if (std::memcmp(work.data(), leadingGuard, kGuardSize) != 0
        || std::memcmp(data + size, trailingGuard, kGuardSize) != 0) {
        std::printf("Buffer overrun.\n");
        return false;
    }
    inverse.assign(data, data + size);
    if (!scrambleWithKey(inverse.data(), size, keyText)) {
        std::printf("There was a problem encrypting file %s.\n", sourceName.c_str());
        return false;
    }
    if (inverse != asRead) {
        std::printf("Decrypt fail.\n");
        return false;
    }

    const auto nativeDestination = outside::path::toNative(destination, outside::path::PathUse::Create);
    const int writeError = nativeDestination ? writeDestination(*nativeDestination, data, size) : 0;
    if (!nativeDestination || writeError != 0) {
        std::printf("There was a problem writing file %s.\n", destinationName.c_str());
        // Why, so that the user can tell a missing folder from a full disk.
        std::printf("Reason: %s.\n", nativeDestination ? std::strerror(writeError) : "No such drive");
        return false;
    }
    std::printf("enctool - transformed %lu bytes from file %s to file %s.\n", static_cast<unsigned long>(size),
        sourceName.c_str(), destinationName.c_str());
    return true;
}
