#pragma once

// Runs Debian's Python (the interpreter python3-pil installs into, whatever
// python3 comes first on the PATH) on a script, for the tests whose files
// Pillow reads or writes.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace WinVQPythonTest {

inline constexpr const char* debianPython = "/usr/bin/python3";

struct Command {
    int status = -1;
    std::string output;
};

// Runs a Python script with arguments, standard error joined to the output.
inline Command runPython(const std::string& script, const std::string& arguments)
{
    Command result;
    const std::string command = std::string(debianPython) + " -c \"" + script + "\" " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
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

} // namespace WinVQPythonTest
