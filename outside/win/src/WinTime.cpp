/*
 * Splits a system_clock instant into UTC calendar fields with milliseconds.
 */
#include "WinTime.h"

#include <ctime>

namespace outside::win {

SystemTime toSystemTime(std::chrono::system_clock::time_point instant)
{
    using namespace std::chrono;
    const auto ms = time_point_cast<milliseconds>(instant);
    // The cast rounds toward zero. For 1 ms before 1970 it gives second 0, which is later than the
    // instant; stepping back to -1 leaves 999 ms, hence 23:59:59.999.
    auto seconds = time_point_cast<std::chrono::seconds>(ms);
    if (seconds > ms) // floor for instants before 1970
        seconds -= std::chrono::seconds(1);
    const std::time_t t = system_clock::to_time_t(seconds);
    std::tm parts {};
    ::gmtime_r(&t, &parts);
    SystemTime out;
    // tm counts years from 1900 and months from 0.
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    out.second = parts.tm_sec;
    out.milliseconds = static_cast<int>((ms - seconds).count());
    return out;
}

SystemTime getSystemTime()
{
    return toSystemTime(std::chrono::system_clock::now());
}

} // namespace outside::win
