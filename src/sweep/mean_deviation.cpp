/*
 * Sums the deviations of the refuellings and divides the sum by their number, rounding to float
 * after each step. A step is tried in doubles first and, where the bound leaves the float open,
 * computed again from the same operands in extended integers. The rounded sum passes from one step
 * to the next, so the refuellings must be taken in table order.
 */
#include "sweep/mean_deviation.h"

#include <cmath>
#include <cstdint>

#include "number_text/float_bits.h"
#include "sweep/extended_float.h"

// The quick way, and the proof of its bound, are in mean_deviation.h.
using namespace quickSteps;

namespace {

constexpr std::uint32_t kPercent = 100;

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
    // A zero sum goes to the integers, since roundsToOneFloat accepts only a normal result.
    if (!isNormal(deviationSum)) return false;
    const double mean = deviationSum * kFifth;
    return roundsToOneFloat(mean, kBoundFactor * std::fabs(mean), result);
}

}  // namespace

float deviationStepInIntegers(float deviationSum, const RefuelPair& pair, float correction)
{
    const ExtendedFloat raw = extendedFromFloat(pair.raw);
    // With raw 50, correction 2 and reference 52: 50 * 2 / 100 = 1, corrected 51, difference 1;
    // only the sum below is rounded to float.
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
    // `result` counts only after true: a refused step leaves it unset or holding the low end of
    // the interval.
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
        // One value that is not normal makes meanDeviationFast use meanDeviation for the whole
        // table.
        prepared.allNormal = prepared.allNormal && isNormal(table[i].reference) && isNormal(table[i].raw);
    }
    return prepared;
}

float finishMeanDeviation(const RefuelTable& table, std::size_t first, float deviationSum, float correction)
{
    // deviationSum must not yet include refuelling `first`; with `first` equal to table.size()
    // only the division is left.
    for (std::size_t i = first; i < table.size(); ++i) deviationSum = deviationStep(deviationSum, table[i], correction);
    return meanOfSum(deviationSum);
}
