#pragma once

// The system clock broken down in UTC, as the platform's system-time call
// gives it: calendar fields and milliseconds. Independent of the local time
// zone. Safe from any thread.

#include "WinExport.h"

#include <chrono>

namespace outside::win {

struct SystemTime {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1; // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

// The current UTC time.
OUTSIDE_WIN_API SystemTime getSystemTime();
// A given instant in UTC.
OUTSIDE_WIN_API SystemTime toSystemTime(std::chrono::system_clock::time_point instant);

} // namespace outside::win
