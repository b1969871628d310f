#pragma once

// The debugger output: texts go to standard error unless a sink has been
// installed (tests, or a front end that shows them). The text is passed on
// unchanged: no formatting, no line end added. Safe from any thread; a sink
// is called under the output's own lock, one text at a time.

#include "WinExport.h"

#include <functional>
#include <string_view>

namespace outside::win {

using DebugSink = std::function<void(std::string_view text)>;

// Writes an 8-bit (UTF-8) text to the debugger output.
OUTSIDE_WIN_API void outputDebugString(std::string_view text);
// Installs a sink (an empty one restores standard error); returns the previous one.
OUTSIDE_WIN_API DebugSink setDebugSink(DebugSink sink);

} // namespace outside::win
