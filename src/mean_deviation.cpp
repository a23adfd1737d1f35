#include "mean_deviation.h"

#include <cmath>
#include <cstdint>

#include "extended_float.h"
#include "float_bits.h"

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

// Neither zero nor subnormal, infinite or NaN. Only such operands and results
// take the quick way: zeros and subnormals depend on signs and on a
// processor's flush-to-zero setting, infinities and NaN on the exact rules.
bool isNormal(float value) { return isNormalField(exponentFieldOf(floatBits(value))); }

bool isNormalOrZero(float value) { return (floatBits(value) << 1) == 0 || isNormal(value); }

// The float that every value in [value - bound, value + bound] rounds to, if
// there is one and it is normal.
bool roundsToOneFloat(double value, double bound, float& result)
{
    const float low = static_cast<float>(value - bound);
    const float high = static_cast<float>(value + bound);
    result = low;
    return floatBits(low) == floatBits(high) && isNormal(low);
}

bool quickDeviationStep(float deviationSum, const RefuelPair& pair, float correction, float& result)
{
    if (!isNormal(pair.raw) || !isNormal(pair.reference) || !isNormalOrZero(correction) ||
        !isNormalOrZero(deviationSum)) {
        return false;
    }
    const double raw = pair.raw;
    const double quotient = raw * correction * kHundredth;  // raw * correction is exact: 48 bits
    const double corrected = raw + quotient;
    const double difference = pair.reference - corrected;
    const double sum = difference + deviationSum;
    const double bound =
        kBoundFactor * (std::fabs(quotient) + std::fabs(corrected) + std::fabs(difference) + std::fabs(sum));
    return roundsToOneFloat(sum, bound, result);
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
