/*
 * Takes the time from the environment if a well-formed one is there, and otherwise asks the
 * operating system.
 */
#include "platform/run_clock.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

namespace {

bool readTestClock(LocalTime& time)
{
    const char* text = std::getenv(kTestClockVariable);
    if (text == nullptr) return false;
    LocalTime read;
    char end = '\0';
    // The last %c catches trailing text: "2026-12-17 10:30:00" fills six fields, but a "Z" after
    // it makes seven and is refused.
    const int fields = std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%c", &read.year, &read.month, &read.day, &read.hour,
                                   &read.minute, &read.second, &end);
    if (fields != 6) return false;
    if (read.month < 1 || read.month > 12 || read.day < 1 || read.day > 31 || read.hour < 0 || read.hour > 23 ||
        read.minute < 0 || read.minute > 59 || read.second < 0 || read.second > 60) {
        return false;
    }
    // Set only after the checks, so a refused value leaves the caller's time untouched.
    time = read;
    return true;
}

}  // namespace

LocalTime localTimeNow()
{
    LocalTime now;
    if (readTestClock(now)) return now;
#ifdef _WIN32
    SYSTEMTIME system{};
    GetLocalTime(&system);
    now = {system.wYear, system.wMonth, system.wDay, system.wHour, system.wMinute, system.wSecond};
#else
    const time_t seconds = ::time(nullptr);
    struct tm local {};
    // A failed conversion leaves every field 0. tm counts years from 1900 and months from 0: 126
    // and 11 become 2026 and 12.
    if (::localtime_r(&seconds, &local) != nullptr) {
        now = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    }
#endif
    return now;
}
