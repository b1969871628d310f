// The in-memory trace: appending, the restart when a line does not fit, and
// resetting an existing buffer. (A fresh buffer and appends from several
// threads are tested in a process of their own.)
#include <gtest/gtest.h>

#include "ZENTMemoryTrace.h"

#include <string>

namespace tracetest {

std::string bytesAt(const std::vector<char>& buffer, std::size_t at, std::size_t count)
{
    return std::string(buffer.data() + at, count);
}

// Fills the buffer from offset 0 to offset 5,242,500 with lines of 500 bytes.
void fillTo5242500()
{
    resetMemoryTrace();
    const std::string line = std::string(498, 'x') + "\r\n";
    for (int i = 0; i < 10485; ++i) {
        appendToMemoryTrace(ZENTString(line));
    }
}

TEST(TraceBuffer, ALineThatWouldReachTheLastByteIsDroppedAndTheBufferStartsAgain)
{
    fillTo5242500();
    appendToMemoryTrace(ZENTString(std::string(379, 'a'))); // its zero takes the last byte
    std::vector<char> buffer = copyMemoryTrace();
    ASSERT_EQ(buffer.size(), memoryTraceSize);
    EXPECT_EQ(buffer[memoryTraceSize - 2], 'a');
    EXPECT_EQ(buffer[memoryTraceSize - 1], 0);

    fillTo5242500();
    appendToMemoryTrace(ZENTString(std::string(380, 'b'))); // would end on the last byte
    appendToMemoryTrace(ZENTString("next\r\n"));
    buffer = copyMemoryTrace();
    EXPECT_EQ(bytesAt(buffer, 0, 7), std::string("next\r\n\0", 7));
    // Behind the new text the old stays; the rest became spaces.
    EXPECT_EQ(bytesAt(buffer, 7, 5), "xxxxx");
    EXPECT_EQ(bytesAt(buffer, 5242498, 2), "\r\n");
    EXPECT_EQ(bytesAt(buffer, 5242500, 380), std::string(380, ' '));
}

TEST(TraceBuffer, ResetOnAnExistingBufferOnlyWritesTheFirstByte)
{
    resetMemoryTrace();
    appendToMemoryTrace(ZENTString("abc\r\n"));
    resetMemoryTrace();
    const std::vector<char> buffer = copyMemoryTrace();
    EXPECT_EQ(bytesAt(buffer, 0, 6), std::string("\0bc\r\n\0", 6));
}

TEST(TraceBuffer, LinesAreWrittenAsUTF8AndAnOverlongLineAddsNothing)
{
    resetMemoryTrace();
    appendToMemoryTrace(ZENTString(u"\u00E9t\u00E9 "));
    appendToMemoryTrace(ZENTString(std::string(600, 'z')));
    appendToMemoryTrace(ZENTString("end"));
    const std::vector<char> buffer = copyMemoryTrace();
    EXPECT_EQ(bytesAt(buffer, 0, 10), std::string("\xC3\xA9t\xC3\xA9 end\0", 10));
}

} // namespace tracetest
