#pragma once

// Values of the program's types from a fuzzer's input: any bit patterns, so
// that zeros, subnormals, infinities and NaN come up as often as numbers.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdint>

#include "reading/refuel_data.h"

inline float anyFloat(FuzzedDataProvider& input)
{
    return std::bit_cast<float>(input.ConsumeIntegral<std::uint32_t>());
}

// Five references, then five raw values, as in.txt lists them.
inline RefuelTable anyRefuelTable(FuzzedDataProvider& input)
{
    RefuelTable table;
    for (RefuelPair& pair : table) pair.reference = anyFloat(input);
    for (RefuelPair& pair : table) pair.raw = anyFloat(input);
    return table;
}
