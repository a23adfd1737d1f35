#pragma once

// Linux: what the benchmarks measure of their own process.

#include <sys/resource.h>

#include <chrono>

// The peak resident memory of this process so far, in KiB.
inline long peakKibibytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
