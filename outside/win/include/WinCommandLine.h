#pragma once

// The process's command line as the platform splits it into arguments. The
// first argument is the running executable's full path in drive form, so that
// code cutting it at its last backslash finds the program folder; the others
// are exactly as passed.

#include "WinExport.h"

#include <string>
#include <vector>

namespace outside::win {

OUTSIDE_WIN_API std::vector<std::string> getCommandLineArguments();

} // namespace outside::win
