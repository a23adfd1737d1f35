#pragma once

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "doses/refuel_table.h"
#include "number_text/float_bits.h"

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
// (see quickSteps below), and the integer arithmetic decides the rest.

// The mean, over the five refuellings, of reference - (raw + raw * correction
// / 100): for each refuelling raw * correction, / 100, raw +, reference -,
// + the running sum, all with a 64-bit significand; the sum rounded to single
// precision after each refuelling; the mean the sum / 5 with a 64-bit
// significand, rounded to single precision.
float meanDeviation(const RefuelTable& table, float correction);

// Its two steps: one refuelling added to the running sum, and the sum divided
// by 5.
float deviationStep(float deviationSum, const RefuelPair& pair, float correction);
float meanOfSum(float deviationSum);

// The same two steps in the integer arithmetic alone, which the ones above
// fall back on.
float deviationStepInIntegers(float deviationSum, const RefuelPair& pair, float correction);
float meanOfSumInIntegers(float deviationSum);

// The steps from refuelling `first` on and the mean, as meanDeviation makes
// them, from the running sum it has reached there.
float finishMeanDeviation(const RefuelTable& table, std::size_t first, float deviationSum, float correction);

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

// The quick way to the same floats. Doubles carry the steps with a known
// bound on how far they can be from the 64-bit results; where every value
// within that bound rounds to one and the same normal float, that float is
// the result of the 64-bit steps as well, because rounding to single precision
// is monotonic. Where the bound reaches across a rounding boundary (a result
// very near halfway between two floats, or a difference that cancels nearly
// all of its operands, as with a meter that reads exactly at a correction
// near 0), the integer arithmetic of extended_float.h decides. Either way the
// result is the 64-bit one on every machine.
//
// Each double operation rounds to nearest (FLT_EVAL_METHOD 0, checked above)
// with a relative error of at most 2^-53, and 0.01 and 0.2 are within 2^-53
// of 1/100 and 1/5; each 64-bit step differs from its exact value by at most
// 2^-64. A double result thus differs from the 64-bit one by less than 2^-51
// times the sum of the magnitudes of all steps that led to it (for the mean:
// its own magnitude); kBoundFactor is 4 times that, to cover the roundings of
// the bound itself and of value - bound and value + bound. Normal float
// operands keep every double far from overflow and from subnormals (products
// of two floats lie between 2^-252 and 2^256).
namespace quickSteps {

constexpr double kBoundFactor = 0x1p-49;
constexpr double kHundredth = 0.01;
constexpr double kFifth = 0.2;

// Neither zero nor subnormal, infinite or NaN. Only such operands and results
// take the quick way: zeros and subnormals depend on signs and on a
// processor's flush-to-zero setting, infinities and NaN on the exact rules.
constexpr bool isNormal(float value) { return isNormalField(exponentFieldOf(floatBits(value))); }

constexpr bool isNormalOrZero(float value) { return (floatBits(value) << 1) == 0 || isNormal(value); }

// The float that every value in [value - bound, value + bound] rounds to, if
// there is one and it is normal.
inline bool roundsToOneFloat(double value, double bound, float& result)
{
    const float low = static_cast<float>(value - bound);
    const float high = static_cast<float>(value + bound);
    result = low;
    return floatBits(low) == floatBits(high) && isNormal(low);
}

// One refuelling's step in doubles: the running sum after it, not yet
// rounded to single precision, and the bound on its distance from the 64-bit
// step's result. deviationStep and the sweep's mean share it, so that both
// compute the same doubles.
struct StepInDoubles {
    double sum;
    double bound;
};

inline StepInDoubles stepInDoubles(double reference, double raw, float correction, float deviationSum)
{
    const double quotient = raw * correction * kHundredth;  // raw * correction is exact: 48 bits
    const double corrected = raw + quotient;
    const double difference = reference - corrected;
    const double sum = difference + deviationSum;
    const double bound =
        kBoundFactor * (std::fabs(quotient) + std::fabs(corrected) + std::fabs(difference) + std::fabs(sum));
    return {sum, bound};
}

}  // namespace quickSteps

// meanDeviation(table.pairs, correction) bit for bit, faster, for the rows of
// a sweep: the very steps of meanDeviation, quick ones on the same doubles
// (stepInDoubles) and the rest by deviationStep and meanOfSum; only the checks
// of the quick way move to where they cost least. The bound needs normal float
// operands (zero allowed for the correction and the running sum):
// - the references and raw values are checked once per sweep, by
//   prepareMeanDeviation (allNormal);
// - the correction once per call;
// - the running sum not at all: the first is +0, and each later one is the
//   float that the step before it proved normal; so is the sum that the mean
//   divides.
// Each step's result is checked as deviationStep checks it: every value
// within the bound rounds to one normal float. The next step starts from
// static_cast<float>(sum), not from the float the check gives: the doubles
// value - bound and value + bound round to either side of value, and rounding
// to single precision is monotonic, so where the check holds both are the
// same float. The next step therefore never waits for the check, which only
// decides whether the result stands. A failed check hands that step and the
// ones after it to deviationStep and meanOfSum, from the running sum reached,
// which is the one meanDeviation has there; a failed check of the mean hands
// the sum to meanOfSum.
//
// Inline, so that the sweep's loop runs it without a call into other code
// pages after each write.
inline float meanDeviationFast(const MeanDeviationTable& table, float correction)
{
    using namespace quickSteps;
    if (!table.allNormal || !isNormalOrZero(correction)) return meanDeviation(table.pairs, correction);
    float deviationSum = 0.0f;
    for (std::size_t i = 0; i < table.pairs.size(); ++i) {
        const StepInDoubles step = stepInDoubles(table.references[i], table.raws[i], correction, deviationSum);
        float checked;
        if (!roundsToOneFloat(step.sum, step.bound, checked)) {
            return finishMeanDeviation(table.pairs, i, deviationSum, correction);
        }
        // The same float as the one checked, without waiting for the check.
        deviationSum = static_cast<float>(step.sum);
    }
    const double mean = deviationSum * kFifth;
    float checked;
    if (!roundsToOneFloat(mean, kBoundFactor * std::fabs(mean), checked)) return meanOfSum(deviationSum);
    return static_cast<float>(mean);
}
