#include "mean_deviation.h"

#include <cstdint>

#include "extended_float.h"

namespace {

constexpr std::uint32_t kPercent = 100;

}  // namespace

float deviationStep(float deviationSum, const RefuelPair& pair, float correction)
{
    const ExtendedFloat raw = extendedFromFloat(pair.raw);
    const ExtendedFloat corrected =
        extendedSum(raw, extendedQuotient(extendedProduct(pair.raw, correction), kPercent));
    const ExtendedFloat difference = extendedDifference(extendedFromFloat(pair.reference), corrected);
    return floatFromExtended(extendedSum(difference, extendedFromFloat(deviationSum)));
}

float meanOfSum(float deviationSum)
{
    return floatFromExtended(extendedQuotient(extendedFromFloat(deviationSum), kRefuelCount));
}

float meanDeviation(const RefuelTable& table, float correction)
{
    float deviationSum = 0.0f;
    for (const RefuelPair& pair : table) deviationSum = deviationStep(deviationSum, pair, correction);
    return meanOfSum(deviationSum);
}
