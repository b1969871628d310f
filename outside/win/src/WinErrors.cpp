#include "WinErrors.h"

#include <cerrno>

namespace outside::win {
namespace {
thread_local std::uint32_t t_lastError = error::success;
} // namespace

std::uint32_t getLastError()
{
    return t_lastError;
}

void setLastError(std::uint32_t code)
{
    t_lastError = code;
}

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
