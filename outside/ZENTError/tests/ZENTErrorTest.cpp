/*
 * Exercises the error service through its C interface: registration, last errors per thread, level
 * filtering, and the limits of the log. Most checks provoke a line and read it back from the
 * in-memory log. The service is shared by the whole process, so the fixture resets levels and log
 * before each test, while registered functions stay in place.
 */
#include "ZENTError.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The newest line has the highest index. An empty log gives an empty string, which matches no
// expected line.
std::string lastLogLine()
{
    char buffer[256];
    const int32_t count = ZENT_ReturnNumberOfErrorLogLines();
    if (count == 0 || !ZENT_GetErrorLogLine(count - 1, buffer, sizeof buffer))
        return {};
    return buffer;
}

// Loads the two component libraries in the given order, then checks that
// each component's code is logged with its own text.
bool bothComponentsAnswer(const char* first, const char* second)
{
    // Loading runs each library's constructor, which registers its component. The handles are
    // never closed, so the registered functions stay loaded.
    if (!dlopen(first, RTLD_NOW) || !dlopen(second, RTLD_NOW))
        return false;
    ZENT_HandleError(0x70001);
    const bool seven = lastLogLine() == "4 Error 0x00070001: component 7 failure";
    ZENT_HandleError(0x80001);
    const bool eight = lastLogLine() == "4 Error 0x00080001: component 8 failure";
    return seven && eight;
}

const char* answerFor7(int32_t code)
{
    return code == 0x70002 ? "seven two" : "Unknown";
}

class ZENTErrorService : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Puts back the default levels, since a test may have changed them.
        ZENT_SetLogLevel(0, 4, 0);
        ZENT_ClearErrorLog();
    }
};

using ZENTErrorServiceDeathTest = ZENTErrorService;

TEST_F(ZENTErrorServiceDeathTest, ComponentsLoadedInEitherOrderBothAnswer)
{
    // This style starts the test program anew for each EXPECT_EXIT, so both load orders begin with
    // neither library loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(bothComponentsAnswer(COMPONENT7_LIBRARY, COMPONENT8_LIBRARY) ? 0 : 1),
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(bothComponentsAnswer(COMPONENT8_LIBRARY, COMPONENT7_LIBRARY) ? 0 : 1),
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ZENTErrorService, InitialisingAgainKeepsRegistrations)
{
    ASSERT_EQ(1, ZENT_RegisterGetCodeStringFunction(7, answerFor7));
    ZENT_InitErrorService();
    ZENT_InitErrorService();
    ZENT_HandleError(0x70002);
    EXPECT_EQ("4 Error 0x00070002: seven two", lastLogLine());
}

TEST_F(ZENTErrorService, UnregisteredComponentAndBadComponentNumbers)
{
    ZENT_HandleError(0x12340005);
    EXPECT_EQ("4 Error 0x12340005: Unknown", lastLogLine());
    EXPECT_EQ(0, ZENT_RegisterGetCodeStringFunction(-1, answerFor7));
    // 0x10000 is the first number past the 16-bit range.
    EXPECT_EQ(0, ZENT_RegisterGetCodeStringFunction(0x10000, answerFor7));
}

TEST_F(ZENTErrorService, LastErrorIsTheCallingThreadsOwn)
{
    ZENT_HandleError(0x30005);
    std::vector<std::thread> others;
    for (int32_t i = 0; i < 4; ++i) {
        others.emplace_back([i] {
            for (int32_t k = 0; k < 200; ++k) {
                ZENT_HandleError(0x50000 + i);
                if (ZENT_GetLastError() != 0x50000 + i)
                    ADD_FAILURE() << "another thread's code replaced this thread's";
            }
        });
    }
    for (auto& t : others)
        t.join();
    // The main thread's code must survive the 800 errors handled on the other threads.
    EXPECT_EQ(0x30005, ZENT_GetLastError());
    std::thread fresh([] { EXPECT_EQ(0, ZENT_GetLastError()); });
    fresh.join();
}

TEST_F(ZENTErrorService, LogLevelsDecideWhatTheErrorLogKeeps)
{
    ZENT_SetLogLevel(0, 6, 8);
    int32_t a = -1, b = -1, c = -1;
    ZENT_GetLogLevel(&a, &b, &c);
    EXPECT_EQ(0, a);
    EXPECT_EQ(6, b);
    EXPECT_EQ(8, c);
    // Level 9 is above all three thresholds, so this line is dropped; the two after it are kept.
    ZENT_LogLine(9, "CRC %d", 1);
    ZENT_LogLine(4, "bank %s %u\n", "A", 12u);
    // An empty text still makes a line, stored as its level and a space.
    ZENT_LogLine(6, "%s", "");
    ASSERT_EQ(2, ZENT_ReturnNumberOfErrorLogLines());
    // Room for 7 characters and the terminator, so "4 bank A 12" is cut after the second space.
    char buffer[8];
    ASSERT_EQ(1, ZENT_GetErrorLogLine(0, buffer, sizeof buffer));
    EXPECT_STREQ("4 bank ", buffer); // cut to the buffer, always terminated
    ASSERT_EQ(1, ZENT_GetErrorLogLine(1, buffer, sizeof buffer));
    EXPECT_STREQ("6 ", buffer);
    EXPECT_EQ(0, ZENT_GetErrorLogLine(2, buffer, sizeof buffer));
    EXPECT_EQ(0, ZENT_GetErrorLogLine(-1, buffer, sizeof buffer));
    EXPECT_EQ(0, ZENT_GetErrorLogLine(0, nullptr, 10));
    ZENT_ClearErrorLog();
    EXPECT_EQ(0, ZENT_ReturnNumberOfErrorLogLines());
}

TEST_F(ZENTErrorService, ErrorLogKeepsTheNewestThousandLines)
{
    for (int32_t i = 0; i < 1005; ++i)
        ZENT_LogLine(1, "line %d", i);
    ASSERT_EQ(1000, ZENT_ReturnNumberOfErrorLogLines());
    char buffer[32];
    ZENT_GetErrorLogLine(0, buffer, sizeof buffer);
    EXPECT_STREQ("1 line 5", buffer);
}

TEST_F(ZENTErrorService, LinesFromSeveralThreadsAreAllKept)
{
    std::vector<std::thread> writers;
    for (int32_t i = 0; i < 4; ++i)
        writers.emplace_back([] {
            for (int32_t k = 0; k < 100; ++k)
                ZENT_LogLine(3, "line %d", k);
        });
    for (auto& t : writers)
        t.join();
    // Four times 100 lines stay below the capacity, so a smaller count would mean a lost line.
    // Their order is left open.
    EXPECT_EQ(400, ZENT_ReturnNumberOfErrorLogLines());
}

} // namespace
