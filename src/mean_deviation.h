#pragma once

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
// of the sum by 5 use a 64-bit significand, rounded to nearest even. On x86
// with a compiler whose `long double` is the x87 format, the x87 unit does
// that, with its precision control set to 64 bits for the computation
// whatever the process inherited. Elsewhere (or with
// FUELSWEEP_SOFTWARE_EXTENDED, the CMake option of that name) the software
// arithmetic of extended_float.h gives the same results.
#if !defined(FUELSWEEP_SOFTWARE_EXTENDED) && (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && \
    defined(__GNUC__)
#define FUELSWEEP_EXTENDED_ON_X87 1
#else
#define FUELSWEEP_EXTENDED_ON_X87 0
#endif
inline constexpr bool kExtendedOnX87 = FUELSWEEP_EXTENDED_ON_X87;

// The mean, over the five refuellings, of reference - (raw + raw * correction
// / 100): for each refuelling raw * correction, / 100, raw +, reference -,
// + the running sum, all with a 64-bit significand; the sum rounded to single
// precision after each refuelling; the mean the sum / 5 with a 64-bit
// significand, rounded to single precision.
float meanDeviation(const RefuelTable& table, float correction);

// The same computation in software, on every build, and its two steps: one
// refuelling added to the running sum, and the sum divided by 5.
float meanDeviationInSoftware(const RefuelTable& table, float correction);
float deviationStepInSoftware(float deviationSum, const RefuelPair& pair, float correction);
float meanOfSumInSoftware(float deviationSum);
