#pragma once

// The machine's memory and the free space of a volume, as the platform's
// memory-status and disk-space calls give them: full 64-bit byte counts.
//
// Memory comes from the kernel (total RAM, and "MemAvailable" for what new
// work can use). A test can describe another machine with
// headless::setMemoryStatus.
//
// Safe from any thread.

#include "WinExport.h"

#include <cstdint>
#include <optional>
#include <string>

namespace outside::win {

struct MemoryStatus {
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
};

OUTSIDE_WIN_API MemoryStatus getMemoryStatus();

// Bytes the calling user may still write on the volume that holds path (a
// path of the program's form, "Z:\…", "C:\…", or native); nullopt when the
// path does not name an existing file or folder, or the volume cannot be
// asked.
OUTSIDE_WIN_API std::optional<std::uint64_t> getDiskFreeSpace(const std::string& path);

namespace headless {
// Answers getMemoryStatus with status from now on; nullopt returns to the
// kernel's figures.
OUTSIDE_WIN_API void setMemoryStatus(std::optional<MemoryStatus> status);
} // namespace headless

} // namespace outside::win
