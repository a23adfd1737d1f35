#pragma once

#include <cstdlib>

// How much of a random or strided sample a unit test takes: all of it on the
// machine; under qemu, which emulates the arithmetic some 20 times slower,
// the share that FUELSWEEP_SAMPLE_DIVISOR gives (the cross builds' CTest sets
// it). The cases that remain take the same paths on the target; the native
// build runs every one.
inline long long sampleDivisor()
{
    const char* text = std::getenv("FUELSWEEP_SAMPLE_DIVISOR");
    const long long divisor = text != nullptr ? std::atoll(text) : 1;
    return divisor > 0 ? divisor : 1;
}

inline long long sampleCount(long long count) { return count / sampleDivisor(); }
