#pragma once

#include <array>

// The five refuellings of a run, each a dose poured into the reference
// measure: the volume the measure shows (`reference`) and the volume the
// dispenser's meter counted (`raw`), as single-precision floats, the form the
// sweep computes in.
constexpr int kRefuelCount = 5;

struct RefuelPair {
    float reference = 0.0f;
    float raw = 0.0f;
};

// The five refuellings in the order of in.txt.
using RefuelTable = std::array<RefuelPair, kRefuelCount>;
