/*
 * Hands debug text to the installed sink, or to standard error when there is none, one text at a
 * time under a process-wide mutex.
 */
#include "WinDebugOutput.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace outside::win {
namespace {

struct DebugOutput {
    std::mutex mutex;
    DebugSink sink;
};

DebugOutput& output()
{
    static DebugOutput instance; // holds no resources that log
    return instance;
}

} // namespace

void outputDebugString(std::string_view text)
{
    DebugOutput& out = output();
    std::lock_guard lock(out.mutex);
    if (out.sink) {
        // The lock is still held here: a sink that calls outputDebugString or setDebugSink would
        // block on itself.
        out.sink(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

DebugSink setDebugSink(DebugSink sink)
{
    DebugOutput& out = output();
    std::lock_guard lock(out.mutex);
    return std::exchange(out.sink, std::move(sink));
}

} // namespace outside::win
