#pragma once

// Log entries at any level (0 to 8) from code below the system log, such as
// the platform twins ("Failed to set NTFS file access permissions ...").
// The system log installs its writer with setHook when it exists; until then,
// and while the calling thread is building the log or already inside the
// hook, the entry goes to standard error as the foundation's log hook sends
// it (ZENTLogHook.h). The entry is written as it stands, never read as a
// format. Any thread may call write; a hook must not throw.

#include <cstdint>

class ZENTLogEntryHook {
public:
    using Hook = void (*)(std::uint32_t level, const char16_t* entry);

    // A null hook restores standard error.
    static void setHook(Hook hook);
    static Hook getHook();
    static void write(std::uint32_t level, const char16_t* entry) noexcept;
};
