/*
 * Appends lines of text to one shared in-memory buffer, restarts it, and hands out copies of it.
 * Each line is converted on the caller's stack before the lock is taken, so the lock covers little
 * more than the copy into the buffer. Appending, resetting and copying each make the buffer when
 * it is missing, so no set-up call has to come first.
 */
#include "ZENTMemoryTrace.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace {

struct MemoryTrace {
    std::mutex mutex;
    std::unique_ptr<char[]> buffer; // memoryTraceSize bytes once made
    std::uint32_t position = 0;
};

// Kept for the whole run and never destroyed, so that a thread still
// tracing while the process ends finds it.
MemoryTrace& trace()
{
    static MemoryTrace* instance = new MemoryTrace;
    return *instance;
}

// With the lock held.
void resetLocked(MemoryTrace& t)
{
    if (!t.buffer) {
        t.buffer.reset(new char[memoryTraceSize]);
        for (std::uint32_t i = 0; i + 1 < memoryTraceSize; i += 2) {
            t.buffer[i] = '\r';
            t.buffer[i + 1] = '\n';
        }
    }
    t.position = 0;
    t.buffer[0] = 0;
}

} // namespace

void appendToMemoryTrace(const ZENTString& line)
{
    char bytes[memoryTraceLineLimit];
    const std::uint32_t length = line.toMultiByte(bytes, memoryTraceLineLimit);
    MemoryTrace& t = trace();
    std::lock_guard lock(t.mutex);
    if (!t.buffer) {
        resetLocked(t);
    }
    // The strict comparison keeps a byte for the closing zero: at position 5242870 a line of 9
    // bytes fits and its zero lands on the last byte, 5242879, while a line of 10 does not.
    if (std::uint64_t(t.position) + length < memoryTraceSize) {
        std::memcpy(t.buffer.get() + t.position, bytes, length);
        t.buffer[t.position + length] = 0;
        t.position += length;
        return;
    }
    std::memset(t.buffer.get() + t.position, ' ', memoryTraceSize - t.position);
    resetLocked(t);
}

void resetMemoryTrace()
{
    MemoryTrace& t = trace();
    std::lock_guard lock(t.mutex);
    resetLocked(t);
}

std::vector<char> copyMemoryTrace()
{
    MemoryTrace& t = trace();
    std::lock_guard lock(t.mutex);
    if (!t.buffer) {
        resetLocked(t);
    }
    return std::vector<char>(t.buffer.get(), t.buffer.get() + memoryTraceSize);
}
