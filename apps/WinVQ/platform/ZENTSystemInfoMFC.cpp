/*
 * Answers questions about folders, the environment, memory and disk space by asking the platform
 * anew on each call. The company, data and documents folders all go through buildFolder, which
 * creates a missing folder, so merely asking for one of these paths can change the disk. Text is
 * converted from ZENTString to std::string for the platform calls and back for the result.
 */
#include "ZENTSystemInfoMFC.h"

#include "ZENTProductName.h"

#include "WinCommandLine.h"
#include "WinFile.h"
#include "WinShellFolders.h"
#include "WinSystemInfo.h"

#include <cstdlib>
#include <limits>
#include <string>

namespace win = outside::win;

ZENTString ZENTSystemInfoMFC::buildFolder(Shell shell, const ZENTString& company, const ZENTString& subFolder)
{
    std::string path = win::getShellFolder(
        shell == Shell::CommonAppData ? win::ShellFolder::CommonAppData : win::ShellFolder::CommonDocuments);
    std::string part;
    company.toStdString(part);
    path += "\\" + part;
    // An empty subfolder adds no level, so the result is the company folder itself and not a path
    // ending in a backslash.
    if (subFolder.getLength() != 0) {
        subFolder.toStdString(part);
        path += "\\" + part;
    }
    // Any other kind of path leaves the disk untouched.
    if (win::getPathKind(path) == win::PathKind::Missing) {
        // The parent, then the folder; higher levels are never made, and a
        // failure shows later, when the folder is used.
        win::createDirectory(path.substr(0, path.rfind('\\')));
        win::createDirectory(path);
    }
    return ZENTString(path);
}

ZENTString ZENTSystemInfoMFC::getCompanyDataFolder()
{
    return buildFolder(Shell::CommonAppData, ZENTString(companyFolderName), ZENTString());
}

ZENTString ZENTSystemInfoMFC::getLegacyCompanyDataFolder()
{
    return buildFolder(Shell::CommonAppData, ZENTString(companyFolderName), ZENTString());
}

ZENTString ZENTSystemInfoMFC::getDataFolder()
{
    return buildFolder(Shell::CommonAppData, ZENTString(companyFolderName), getProductName());
}

ZENTString ZENTSystemInfoMFC::getDocumentsFolder()
{
    return buildFolder(Shell::CommonDocuments, ZENTString(companyFolderName), getProductName());
}

ZENTString ZENTSystemInfoMFC::getCurrentDirectory()
{
    return ZENTString(win::getCurrentDirectory());
}

ZENTString ZENTSystemInfoMFC::getProgramFolder()
{
    const std::vector<std::string> arguments = win::getCommandLineArguments();
    if (arguments.empty()) {
        return ZENTString(win::getProgramFolder());
    }
    const std::string& first = arguments.front();
    const std::size_t slash = first.rfind('\\');
    // Cuts the last part off the path: "C:\App\tool.exe" gives "C:\App".
    return ZENTString(slash == std::string::npos ? first : first.substr(0, slash));
}

ZENTString ZENTSystemInfoMFC::getEnvironmentVariable(const ZENTString& name)
{
    std::string key;
    name.toStdString(key);
    const char* value = std::getenv(key.c_str());
    // Null has to be caught before the string is built; an unset variable and an empty one look
    // the same to the caller.
    return value == nullptr ? ZENTString() : ZENTString(value);
}

std::uint32_t ZENTSystemInfoMFC::clampTo32Bits(std::uint64_t bytes)
{
    constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    // Larger amounts stick at the top instead of wrapping: 8 GB, 8589934592 bytes, gives
    // 4294967295, where a plain cast would give 0.
    return static_cast<std::uint32_t>(bytes > most ? most : bytes);
}

std::uint32_t ZENTSystemInfoMFC::getTotalPhysicalMemory()
{
    return clampTo32Bits(win::getMemoryStatus().totalPhysical);
}

std::uint32_t ZENTSystemInfoMFC::getAvailablePhysicalMemory(std::uint32_t* total)
{
    // One reading serves both figures, so they belong to the same moment. Callers that need only
    // the available amount may pass null.
    const win::MemoryStatus status = win::getMemoryStatus();
    if (total != nullptr) {
        *total = clampTo32Bits(status.totalPhysical);
    }
    return clampTo32Bits(status.availablePhysical);
}

void ZENTSystemInfoMFC::getMemoryStatus(std::uint64_t& total, std::uint64_t& available)
{
    const win::MemoryStatus status = win::getMemoryStatus();
    total = status.totalPhysical;
    available = status.availablePhysical;
}

std::uint64_t ZENTSystemInfoMFC::getDiskFreeSpace(const ZENTString& path)
{
    std::string text;
    path.toStdString(text);
    if (const auto free = win::getDiskFreeSpace(text)) {
        return *free;
    }
    // When the given path yields nothing, the figure for drive C is returned in its place.
    if (const auto free = win::getDiskFreeSpace("c:\\")) {
        return *free;
    }
    // Nothing can be known: the largest value, which callers tell apart
    // from a full volume (0).
    return ZENTSystemInfo::diskFreeSpaceUnknown;
}
