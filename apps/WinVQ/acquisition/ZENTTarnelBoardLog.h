#pragma once

// The board's entries in the system log, through the log entry hook, which
// any thread may use (the bad-scan hook writes from the collection thread).

#include "ZENTLogEntryHook.h"
#include "ZENTString.h"

#include <cstdint>

namespace ZENTTarnelBoardLog {

// The text as it stands, never read as a format.
inline void write(std::uint32_t level, const ZENTString& text)
{
    ZENTLogEntryHook::write(level, text.getWideString());
}

template <typename... Args> void format(std::uint32_t level, const char16_t* format, const Args&... args)
{
    ZENTString text;
    text.format(format, args...);
    write(level, text);
}

} // namespace ZENTTarnelBoardLog
