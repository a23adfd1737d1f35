#include "mean_deviation.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "extended_float.h"

namespace {

constexpr std::uint32_t kPercent = 100;

// The quick way to the same floats. Doubles carry the steps with a known
// bound on how far they can be from the 64-bit results; where every value
// within that bound rounds to one and the same normal float, that float is
// the result of the 64-bit steps as well, because rounding to single precision
// is monotonic. Where the bound reaches across a rounding boundary (a result
// very near halfway between two floats, or a difference that cancels nearly
// all of its operands, as with a meter that reads exactly at a correction
// near 0), the integer arithmetic of extended_float.h decides. Either way the result
// is the 64-bit one on every machine.
//
// Each double operation rounds to nearest (FLT_EVAL_METHOD 0, checked in
// mean_deviation.h) with a relative error of at most 2^-53, and 0.01 and 0.2
// are within 2^-53 of 1/100 and 1/5; each 64-bit step differs from its exact
// value by at most 2^-64. A double result thus differs from the 64-bit one by
// less than 2^-51 times the sum of the magnitudes of all steps that led to
// it (for the mean: its own magnitude); kBoundFactor is 4 times that, to
// cover the roundings of the bound itself and of value - bound and
// value + bound. Normal float operands keep
// every double far from overflow and from subnormals (products of two floats
// lie between 2^-252 and 2^256).
constexpr double kBoundFactor = 0x1p-49;
constexpr double kHundredth = 0.01;
constexpr double kFifth = 0.2;

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// Neither zero nor subnormal, infinite or NaN. Only such operands and results
// take the quick way: zeros and subnormals depend on signs and on a
// processor's flush-to-zero setting, infinities and NaN on the exact rules.
bool isNormal(float value)
{
    const std::uint32_t field = (bitsOf(value) >> 23) & 0xFF;
    return field - 1 < 0xFE;
}

bool isNormalOrZero(float value) { return (bitsOf(value) << 1) == 0 || isNormal(value); }

// The float that every value in [value - bound, value + bound] rounds to, if
// there is one and it is normal.
bool roundsToOneFloat(double value, double bound, float& result)
{
    const float low = static_cast<float>(value - bound);
    const float high = static_cast<float>(value + bound);
    result = low;
    return bitsOf(low) == bitsOf(high) && isNormal(low);
}

// One refuelling's step in doubles: the running sum after it, not yet
// rounded to single precision, and the bound on its distance from the 64-bit
// step's result. The quick step and the quick mean share it, so that both
// compute the same doubles.
struct StepInDoubles {
    double sum;
    double bound;
};

StepInDoubles stepInDoubles(double reference, double raw, float correction, float deviationSum)
{
    const double quotient = raw * correction * kHundredth;  // raw * correction is exact: 48 bits
    const double corrected = raw + quotient;
    const double difference = reference - corrected;
    const double sum = difference + deviationSum;
    const double bound =
        kBoundFactor * (std::fabs(quotient) + std::fabs(corrected) + std::fabs(difference) + std::fabs(sum));
    return {sum, bound};
}

bool quickDeviationStep(float deviationSum, const RefuelPair& pair, float correction, float& result)
{
    if (!isNormal(pair.raw) || !isNormal(pair.reference) || !isNormalOrZero(correction) ||
        !isNormalOrZero(deviationSum)) {
        return false;
    }
    const StepInDoubles step = stepInDoubles(pair.reference, pair.raw, correction, deviationSum);
    return roundsToOneFloat(step.sum, step.bound, result);
}

bool quickMeanOfSum(float deviationSum, float& result)
{
    if (!isNormal(deviationSum)) return false;
    const double mean = deviationSum * kFifth;
    return roundsToOneFloat(mean, kBoundFactor * std::fabs(mean), result);
}

}  // namespace

float deviationStepInIntegers(float deviationSum, const RefuelPair& pair, float correction)
{
    const ExtendedFloat raw = extendedFromFloat(pair.raw);
    const ExtendedFloat corrected = extendedSum(raw, extendedQuotient(extendedProduct(pair.raw, correction), kPercent));
    const ExtendedFloat difference = extendedDifference(extendedFromFloat(pair.reference), corrected);
    return floatFromExtended(extendedSum(difference, extendedFromFloat(deviationSum)));
}

float meanOfSumInIntegers(float deviationSum)
{
    return floatFromExtended(extendedQuotient(extendedFromFloat(deviationSum), kRefuelCount));
}

float deviationStep(float deviationSum, const RefuelPair& pair, float correction)
{
    float result;
    if (quickDeviationStep(deviationSum, pair, correction, result)) return result;
    return deviationStepInIntegers(deviationSum, pair, correction);
}

float meanOfSum(float deviationSum)
{
    float result;
    if (quickMeanOfSum(deviationSum, result)) return result;
    return meanOfSumInIntegers(deviationSum);
}

float meanDeviation(const RefuelTable& table, float correction)
{
    float deviationSum = 0.0f;
    for (const RefuelPair& pair : table) deviationSum = deviationStep(deviationSum, pair, correction);
    return meanOfSum(deviationSum);
}

MeanDeviationTable prepareMeanDeviation(const RefuelTable& table)
{
    MeanDeviationTable prepared;
    prepared.pairs = table;
    prepared.allNormal = true;
    for (std::size_t i = 0; i < table.size(); ++i) {
        prepared.references[i] = table[i].reference;
        prepared.raws[i] = table[i].raw;
        prepared.allNormal = prepared.allNormal && isNormal(table[i].reference) && isNormal(table[i].raw);
    }
    return prepared;
}

namespace {

// The steps from refuelling `first` on and the mean, as meanDeviation makes
// them, from the running sum it has reached there.
float finishMeanDeviation(const RefuelTable& table, std::size_t first, float deviationSum, float correction)
{
    for (std::size_t i = first; i < table.size(); ++i) deviationSum = deviationStep(deviationSum, table[i], correction);
    return meanOfSum(deviationSum);
}

}  // namespace

// The fast mean takes the very steps of meanDeviation, quick ones on the
// same doubles (stepInDoubles) and the rest by deviationStep and meanOfSum;
// only the checks of the quick way move to where they cost least. The bound
// above needs normal float operands (zero allowed for the correction and the
// running sum):
// - the references and raw values are checked once per sweep, by
//   prepareMeanDeviation (allNormal);
// - the correction once per call;
// - the running sum not at all: the first is +0, and each later one is the
//   float that the step before it proved normal; so is the sum that the mean
//   divides.
// Each step's result is checked as in quickDeviationStep: every value within
// the bound rounds to one normal float. The next step starts from
// static_cast<float>(sum), not from the float the check gives: the doubles
// value - bound and value + bound round to either side of value, and rounding
// to single precision is monotonic, so where the check holds both are the same
// float. The next step therefore never waits for the check, which only
// decides whether the result stands. A failed check hands that step and the
// ones after it to deviationStep and meanOfSum, from the running sum reached,
// which is the one meanDeviation has there; the mean's check the same way.
float meanDeviationFast(const MeanDeviationTable& table, float correction)
{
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
