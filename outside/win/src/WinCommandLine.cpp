/*
 * Rebuilds the argument list from the kernel's zero-separated record of this process, then puts
 * the executable's own path, in drive form, in the first place.
 */
#include "WinCommandLine.h"

#include "OutsidePath.h"
#include "WinShellFolders.h"

#include <fstream>
#include <iterator>

namespace outside::win {

std::vector<std::string> getCommandLineArguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        arguments.push_back(raw.substr(start, end - start));
        // Steps over the zero, so "a\0\0b\0" gives "a", "" and "b": empty arguments keep their
        // place.
        start = end + 1;
    }
    const std::string exe = getExecutablePathNative();
    if (!exe.empty()) {
        if (arguments.empty())
            arguments.emplace_back();
        arguments.front() = outside::path::toDriveForm(exe);
    }
    return arguments;
}

} // namespace outside::win
