/*
 * Answers two questions about the machine: how much memory it has and how much room a volume has.
 * The memory answer comes from an override when one is set, else from sysinfo, refined by
 * /proc/meminfo. The override sits behind a mutex, so one thread may set it while others ask.
 */
#include "WinSystemInfo.h"

#include "OutsidePath.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include <sys/statvfs.h>
#include <sys/sysinfo.h>

namespace outside::win {
namespace {

struct MemoryOverride {
    std::mutex mutex;
    std::optional<MemoryStatus> status;
};

MemoryOverride& memoryOverride()
{
    static MemoryOverride instance;
    return instance;
}

// "MemAvailable" of /proc/meminfo in bytes; nullopt on kernels without it.
std::optional<std::uint64_t> readMemAvailable()
{
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::optional<std::uint64_t> result;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned long long kib = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
            // The kernel counts in units of 1024 bytes: "MemAvailable: 2048 kB" gives 2097152.
            result = static_cast<std::uint64_t>(kib) * 1024u;
            break;
        }
    }
    std::fclose(file);
    return result;
}

} // namespace

MemoryStatus getMemoryStatus()
{
    {
        // The inner block drops the mutex before the system is queried, so setters don't wait on
        // file reads.
        MemoryOverride& o = memoryOverride();
        std::lock_guard lock(o.mutex);
        if (o.status) {
            return *o.status;
        }
    }
    MemoryStatus status;
    struct sysinfo info { };
    if (::sysinfo(&info) == 0) {
        // sysinfo counts in mem_unit bytes; a unit of 0 is taken as plain bytes, since multiplying
        // by it would wipe the totals.
        const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
        status.totalPhysical = static_cast<std::uint64_t>(info.totalram) * unit;
        status.availablePhysical = (static_cast<std::uint64_t>(info.freeram) + info.bufferram) * unit;
    }
    // Replaces the sysinfo figure, which leaves out reclaimable page cache.
    if (const auto available = readMemAvailable()) {
        status.availablePhysical = *available;
    }
    return status;
}

std::optional<std::uint64_t> getDiskFreeSpace(const std::string& path)
{
    const std::optional<std::string> native = outside::path::toNative(path);
    if (!native || native->empty()) {
        return std::nullopt;
    }
    struct statvfs volume { };
    // A pseudo file system (/proc, /sys) has no blocks at all: its room is
    // unknown, not zero.
    if (::statvfs(native->c_str(), &volume) != 0 || volume.f_blocks == 0) {
        return std::nullopt;
    }
    // f_bavail: the blocks an unprivileged user may still take.
    return static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
}

namespace headless {

void setMemoryStatus(std::optional<MemoryStatus> status)
{
    MemoryOverride& o = memoryOverride();
    std::lock_guard lock(o.mutex);
    // nullopt lifts the override, and the next query reads the system again.
    o.status = status;
}

} // namespace headless

} // namespace outside::win
