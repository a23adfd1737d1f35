#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The values a controller takes: the multiples of its step. A step is kept
// as the decimal the technician typed (0,05 is 5 hundredths, not the double
// nearest 0.05), and a value on the grid as an integer count of the step's
// last decimal place, so that which multiple is nearest, and its text, are
// exact.

// A step of `units` times 10^-decimals: 0,05 is {5, 2}, 0,0001 {1, 4}.
struct GridStep {
    std::int64_t units = 1;
    int decimals = 0;
};

// The most decimals a step may have, and the largest count of its last
// place a value on the grid may reach: every count and every text stays
// exact in 64-bit integers and reads back as the nearest double.
constexpr int kMostStepDecimals = 9;
constexpr std::int64_t kLargestGridCount = 1'000'000'000'000'000;

// The step whose shortest decimal text reads back as `step`; none for a step
// that is not above 0, has more than kMostStepDecimals decimals or more than
// kLargestGridCount of its last place.
std::optional<GridStep> gridStepOf(double step);

// A value on the grid: `count` times 10^-decimals, a multiple of the step's
// units.
struct GridValue {
    std::int64_t count = 0;
    int decimals = 0;

    friend bool operator==(const GridValue&, const GridValue&) = default;
};

// The multiple of the step nearest to the double `target`, judged on its
// exact value; an exact tie goes to the even multiple. None beyond
// kLargestGridCount, for NaN and infinities.
std::optional<GridValue> nearestOnGrid(double target, GridStep step);

// The multiples right below and right above `target` (both the same where
// `target` is one). None as above.
struct GridNeighbours {
    GridValue below;
    GridValue above;
};
std::optional<GridNeighbours> gridAround(double target, GridStep step);

// The value's text with the step's decimals and a decimal comma: "2,40",
// "-0,5", "976,57", "1,0240"; a zero has no sign.
std::string gridText(GridValue value);

// The value as its text shows it, read back as the nearest double: the value
// the controller will hold, from which the program computes what it gives.
double gridDouble(GridValue value);
