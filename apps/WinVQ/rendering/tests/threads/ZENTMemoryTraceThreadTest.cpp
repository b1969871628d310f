// The in-memory trace in a process of its own: the first append meets a
// fresh buffer, and appends from several threads at once stay whole.
#include <gtest/gtest.h>

#include "ZENTMemoryTrace.h"

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tracethreadtest {

// Runs first in this process (and alone in its own under ctest), so the
// buffer is made by this append.
TEST(TraceBuffer, TheFirstLineLandsAtOffsetZeroBeforeEmptyLines)
{
    appendToMemoryTrace(ZENTString("first line\r\n"));
    const std::vector<char> buffer = copyMemoryTrace();
    ASSERT_EQ(buffer.size(), memoryTraceSize);
    EXPECT_EQ(std::string(buffer.data(), 13), std::string("first line\r\n\0", 13));
    for (std::size_t i = 13; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], i % 2 == 0 ? '\r' : '\n') << "byte " << i;
    }
}

TEST(TraceBuffer, ConcurrentAppendsNeitherInterleaveNorGetLost)
{
    resetMemoryTrace();
    constexpr int threadCount = 8;
    constexpr int linesPerThread = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t] {
            for (int j = 0; j < linesPerThread; ++j) {
                appendToMemoryTrace(ZENTString("thread " + std::to_string(t) + " line " + std::to_string(j) + "\r\n"));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::vector<char> buffer = copyMemoryTrace();
    const std::string text(buffer.data());
    std::multiset<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a line without its end at " << at;
        lines.insert(text.substr(at, end - at));
        at = end + 2;
    }
    EXPECT_EQ(lines.size(), std::size_t(threadCount * linesPerThread));
    for (int t = 0; t < threadCount; ++t) {
        for (int j = 0; j < linesPerThread; ++j) {
            ASSERT_EQ(lines.count("thread " + std::to_string(t) + " line " + std::to_string(j)), 1u) << t << " " << j;
        }
    }
}

} // namespace tracethreadtest
