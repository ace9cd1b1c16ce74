// Operating-system layer: the local wall clock, local times of file times and a blocking sleep.
#include "platform/OS.h"

#include <chrono>
#include <ctime>
#include <thread>

// Both conversions clear all the fields before anything can fail, so a caller that ignores -1
// reads zeros, not stale values. localtime_r fills the caller's own struct, so threads share no
// result buffer.
int OS_local_now(OsLocalTime *out)
{
    *out = OsLocalTime{};
    std::time_t t = std::time(nullptr);
    struct tm tmv;
    if (t == static_cast<std::time_t>(-1) || ::localtime_r(&t, &tmv) == nullptr)
        return -1;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    out->year = tmv.tm_year + 1900;
    out->month = tmv.tm_mon + 1;
    out->day = tmv.tm_mday;
    out->hour = tmv.tm_hour;
    out->minute = tmv.tm_min;
    out->second = tmv.tm_sec;
    return 0;
}

int OS_local_time(int64_t t, OsLocalTime *out)
{
    *out = OsLocalTime{};
    std::time_t when = static_cast<std::time_t>(t);
    struct tm tmv;
    // Casting back catches a value that a narrower time_t could not hold.
    if (static_cast<int64_t>(when) != t || ::localtime_r(&when, &tmv) == nullptr)
        return -1;
    *out = OsLocalTime{tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec};
    return 0;
}

void OS_sleep_ms(int32_t ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t OS_time_now()
{
    return static_cast<int64_t>(std::time(nullptr));
}
