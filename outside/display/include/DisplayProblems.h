#pragma once

// Faults of the desktop that the program goes on after but should log: the
// X server's errors above all, which arrive late, on whichever thread next
// talks to the server, for a request made long before. The program installs
// a reporter that writes them to its log; without one they go to standard
// error. Safe from any thread; the reporter is called on the thread that met
// the fault, never under a lock of this library.

#include "DisplayExport.h"

#include <functional>
#include <string>

namespace outside::display {

using ProblemReporter = std::function<void(const std::string& text)>;

// Installs the reporter (an empty one: standard error).
OUTSIDE_DISPLAY_API void setProblemReporter(ProblemReporter reporter);
// Reports one fault, a line of text without a line end.
OUTSIDE_DISPLAY_API void reportProblem(const std::string& text);

} // namespace outside::display
