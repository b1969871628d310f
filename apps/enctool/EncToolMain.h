#pragma once

// The command line of enctool: help, one file, or every file of a folder with
// one extension. Returns the program's exit code (0, or -1 after a failure).

#include <string>
#include <vector>

// arguments excludes the program name.
int runEncTool(const std::vector<std::string>& arguments);
