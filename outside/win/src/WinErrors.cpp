/*
 * Keeps each thread's last error as a pair, the platform code and the errno behind it, and
 * translates errno values into platform codes. The pair is thread-local, so a failure on one
 * thread never changes what another reads.
 */
#include "WinErrors.h"

#include <cerrno>
#include <cstring>

namespace outside::win {
namespace {
thread_local std::uint32_t t_lastError = error::success;
thread_local int t_lastErrno = 0;
} // namespace

std::uint32_t getLastError()
{
    return t_lastError;
}

void setLastError(std::uint32_t code)
{
    // Clears the errno as well, so that getLastErrno does not return one left by an earlier
    // failure.
    setLastError(code, 0);
}

void setLastError(std::uint32_t code, int err)
{
    t_lastError = code;
    t_lastErrno = err;
}

int getLastErrno()
{
    return t_lastErrno;
}

std::string describeErrno(int err)
{
    if (err == 0) {
        return {};
    }
    char buffer[256];
    // The GNU form returns the text, which may or may not be the buffer.
    const char* text = strerror_r(err, buffer, sizeof buffer);
    return text;
}

// Several errno values share a code (EACCES and EROFS both give accessDenied), so the result
// cannot be turned back into the errno. Values not listed become invalidParameter.
std::uint32_t errorFromErrno(int err)
{
    switch (err) {
    case 0:
        return error::success;
    case ENOENT:
        return error::fileNotFound;
    case ENOTDIR:
    case ELOOP:
        return error::pathNotFound;
    case EMFILE:
    case ENFILE:
        return error::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return error::accessDenied;
    case EBADF:
        return error::invalidHandle;
    case ENOMEM:
        return error::notEnoughMemory;
    case EEXIST:
        return error::alreadyExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return error::diskFull;
    case ENAMETOOLONG:
        return error::invalidName;
    case ENOTEMPTY:
        return error::dirNotEmpty;
    case EXDEV:
        return error::notSameDevice;
    case EISDIR:
        return error::accessDenied; // the platform refuses to open a folder as a file this way
    default:
        return error::invalidParameter;
    }
}

} // namespace outside::win
