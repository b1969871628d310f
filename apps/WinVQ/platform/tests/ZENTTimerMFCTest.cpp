/*
 * These tests drive the timer through an injected counter, so that elapsed time depends on
 * hand-made steps and not on the machine. The counter runs at 1 MHz, which makes one tick one
 * microsecond. The factory, spin-wait and time stamp tests use the timer as built by default and
 * the real clock.
 */
#include "ZENTTimerMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <regex>
#include <string>

namespace {

// A counter at 1 MHz that the test moves by hand.
struct FakeCounter {
    // The value is shared because the timer keeps a callable, not this struct: advancing here must
    // be seen through the lambda already handed over.
    std::shared_ptr<std::int64_t> now = std::make_shared<std::int64_t>(1000);
    ZENTTimerMFC::Counter counter()
    {
        auto shared = now;
        return [shared] { return *shared; };
    }
    void advanceMicroseconds(std::int64_t us) { *now += us; }
};

TEST(ZENTTimerMFC, TheFactoryMakesMillisecondTimers)
{
    ZENTSmartPointer2<ZENTTimer> timer(createFromClassFactory<ZENTTimer>(globalClassFactory));
    EXPECT_NE(dynamic_cast<ZENTTimerMFC*>(timer.get()), nullptr);
    EXPECT_EQ(timer->unit, 0);
}

TEST(ZENTTimerMFC, ElapsedTimeIsTruncatedToWholeUnits)
{
    FakeCounter clock;
    ZENTTimerMFC timer(0, clock.counter(), 1000000);
    clock.advanceMicroseconds(1900);
    EXPECT_EQ(timer.getElapsed(), 1);
    // The comparison is strict: with 1 elapsed, a duration of 1 has not yet passed.
    EXPECT_FALSE(timer.hasElapsed(1));
    EXPECT_TRUE(timer.hasElapsed(0));

    timer.unit = 1;
    EXPECT_EQ(timer.getElapsed(), 1900);
    timer.unit = 5; // any other unit counts seconds
    EXPECT_EQ(timer.getElapsed(), 0);
    clock.advanceMicroseconds(2500000);
    // The total is 1900 + 2500000 = 2501900 microseconds, cut to 2 seconds.
    EXPECT_EQ(timer.getElapsed(), 2);

    timer.reset();
    EXPECT_EQ(timer.getElapsed(), 0);
}

TEST(ZENTTimerMFC, ElapsedTimeKeepsTheLow32Bits)
{
    FakeCounter clock;
    ZENTTimerMFC timer(1, clock.counter(), 1000000);
    clock.advanceMicroseconds(0x80000000ll); // 2^31 microseconds
    EXPECT_EQ(timer.getElapsed(), INT32_MIN);
}

TEST(ZENTTimerMFC, WaitZeroReturnsAfterOneReading)
{
    FakeCounter clock;
    int readings = 0;
    auto now = clock.now;
    ZENTTimerMFC timer(
        0,
        [now, &readings] {
            ++readings;
            return *now;
        },
        1000000);
    // Readings taken by the constructor are dropped from the count. The counter stands still, so a
    // wait needing more than zero would spin forever.
    readings = 0;
    timer.wait(0);
    EXPECT_EQ(readings, 2); // the reset and one reading
}

TEST(ZENTTimerMFC, WaitSpinsUntilTheDurationHasPassed)
{
    ZENTTimerMFC timer(1);
    const auto start = std::chrono::steady_clock::now();
    timer.wait(2000);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(2000));
}

TEST(ZENTTimerMFC, TheTimeStampIsUtcWhateverTheTimeZone)
{
    const char* previous = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer from getenv.
    const std::string saved = previous ? previous : "";
    ::setenv("TZ", "Pacific/Kiritimati", 1); // UTC+14
    ::tzset();
    ZENTTimerMFC timer(0);
    ZENTString stamp;
    const std::time_t before = std::time(nullptr);
    timer.getTimeStamp(stamp, 0);
    // The zone is restored before the checks, since a failing ASSERT_TRUE leaves the test at once.
    if (previous) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();

    std::string text;
    stamp.toStdString(text);
    std::smatch parts;
    ASSERT_TRUE(
        std::regex_match(text, parts, std::regex(R"((\d\d)\.(\d\d)\.(\d{4})\.(\d\d)\.(\d\d)\.(\d\d)\.(\d{3}))")))
        << text;
    std::tm utc {};
    ::gmtime_r(&before, &utc);
    EXPECT_EQ(std::stoi(parts[3]), utc.tm_year + 1900);
    const int hour = std::stoi(parts[4]);
    // The next hour is accepted in case the hour turns between the two readings; a local stamp
    // would be 14 hours off.
    EXPECT_TRUE(hour == utc.tm_hour || hour == (utc.tm_hour + 1) % 24) << text;
}

} // namespace
