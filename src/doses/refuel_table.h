#pragma once

#include <array>
#include <string>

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

// Each value as the technician typed it: the text of its number as the
// reading took it from its line ("412,50", "1,5e1", "-3"); empty where the
// line gave no number or the file ended before it. The answer computes on
// the exact values of these texts, the sweep on the floats.
struct TypedRefuelling {
    std::string reference;
    std::string raw;
};
using TypedRefuelTable = std::array<TypedRefuelling, kRefuelCount>;
