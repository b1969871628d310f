#pragma once

// Running the third-party readers the interop tests check files with.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace InteropCommand {

// The interpreter python3-pil installs into, whatever python3 comes first
// on the PATH.
constexpr const char* debianPython = "/usr/bin/python3";

struct Result {
    int status = -1;
    std::string output;
};

// Runs a shell command line, collecting what it writes to its standard
// output.
inline Result capture(const std::string& line)
{
    Result result;
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> block {};
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), pipe)) > 0) {
        result.output.append(block.data(), got);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Runs a shell command, standard error joined to the output.
inline Result run(const std::string& command)
{
    return capture(command + " 2>&1");
}

// Runs a shell command and keeps its standard output alone: a reader's
// warnings on standard error can hold the very words a test counts.
inline Result runOutputOnly(const std::string& command)
{
    return capture(command + " 2>/dev/null");
}

inline bool haveCommand(const std::string& name)
{
    return run("command -v " + name).status == 0;
}

inline std::string quoted(const std::string& path)
{
    return "'" + path + "'";
}

template <typename Bytes> std::string hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const auto b : bytes) {
        text += digits[std::uint8_t(b) >> 4];
        text += digits[std::uint8_t(b) & 15];
    }
    return text;
}

} // namespace InteropCommand
