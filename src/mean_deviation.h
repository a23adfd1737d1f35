#pragma once

#include <array>
#include <cfloat>
#include <limits>

#include "refuel_data.h"

// The table's numbers depend on every rounding step of the sweep, so the
// build must give the same steps on every machine.
//
// Single precision: each float operation of the sweep (the correction plus
// the step, the rounding of the running sum and of the mean) must round its
// result to single precision at once, not keep extra bits in a register.
// FLT_EVAL_METHOD 0 says the compiler does so. 32-bit x86 compilers keep
// floats on the x87 stack unless told to use SSE2 (-msse2 -mfpmath=sse, which
// the project's CMake sets).
static_assert(FLT_EVAL_METHOD == 0,
              "float arithmetic of this target does not round each result to single precision "
              "(FLT_EVAL_METHOD is not 0), so the table would differ from other builds; on 32-bit x86 "
              "build with -msse2 -mfpmath=sse");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<float>::round_style == std::round_to_nearest,
              "the sweep needs IEEE single precision rounded to nearest");
#ifdef __FAST_MATH__
#error "-ffast-math changes the roundings the table depends on"
#endif

// Extended precision: the five inner steps for a refuelling and the division
// of the sum by 5 use a 64-bit significand, rounded to nearest even, as the
// x87 unit of x86 processors computes `long double` at full precision. The
// program does not use that unit: its precision depends on a control word
// that the system, a runtime or an emulator sets (Windows starts processes at
// 53 bits; Valgrind and the x86 emulation of Windows on ARM give 64-bit
// doubles), and most machines have none. The integer arithmetic of
// extended_float.h gives those results on every machine; doubles with a
// proven error bound give them faster wherever the bound settles the float
// (see mean_deviation.cpp), and the integer arithmetic decides the rest.

// The mean, over the five refuellings, of reference - (raw + raw * correction
// / 100): for each refuelling raw * correction, / 100, raw +, reference -,
// + the running sum, all with a 64-bit significand; the sum rounded to single
// precision after each refuelling; the mean the sum / 5 with a 64-bit
// significand, rounded to single precision.
float meanDeviation(const RefuelTable& table, float correction);

// The table as the rows of a sweep use it, made once per sweep: its values as
// doubles, and whether all of them are normal floats, which the quick way
// needs.
struct MeanDeviationTable {
    RefuelTable pairs{};  // as given, for the steps that the quick way leaves to deviationStep
    std::array<double, kRefuelCount> references{};
    std::array<double, kRefuelCount> raws{};
    bool allNormal = false;  // no reference or raw is zero, subnormal, infinite or NaN
};
MeanDeviationTable prepareMeanDeviation(const RefuelTable& table);

// meanDeviation(table.pairs, correction) bit for bit, faster: the table is
// checked once per sweep, the correction once per call, and the running sum
// not at all (see mean_deviation.cpp).
float meanDeviationFast(const MeanDeviationTable& table, float correction);

// Its two steps: one refuelling added to the running sum, and the sum divided
// by 5.
float deviationStep(float deviationSum, const RefuelPair& pair, float correction);
float meanOfSum(float deviationSum);

// The same two steps in the integer arithmetic alone, which the ones above
// fall back on.
float deviationStepInIntegers(float deviationSum, const RefuelPair& pair, float correction);
float meanOfSumInIntegers(float deviationSum);
