#include "mean_deviation.h"

#include <cstdint>

#include "extended_float.h"

namespace {

constexpr std::uint32_t kPercent = 100;

#if FUELSWEEP_EXTENDED_ON_X87

// The x87 control word: bits 8-9 the precision (11: 64-bit significand),
// bits 10-11 the rounding (00: to nearest even). Processes start with other
// settings on some systems: Windows starts them at 53 bits, and a DLL or a
// runtime may change it.
constexpr std::uint16_t kPrecisionAndRounding = 0x0F00;
constexpr std::uint16_t kSixtyFourBitsToNearest = 0x0300;

float meanDeviationOnX87(const RefuelTable& table, float correction)
{
    std::uint16_t inherited = 0;
    __asm__ volatile("fnstcw %0" : "=m"(inherited));
    const std::uint16_t wanted = static_cast<std::uint16_t>((inherited & ~kPrecisionAndRounding) | kSixtyFourBitsToNearest);
    // "memory": the table is read only after the new setting is in force.
    __asm__ volatile("fldcw %0" : : "m"(wanted) : "memory");

    // long double is the x87 format here: every operation below rounds to 64
    // bits, and each cast to float rounds to single precision.
    float deviationSum = 0.0f;
    for (const RefuelPair& pair : table) {
        const long double raw = pair.raw;
        const long double corrected = raw + raw * correction / kPercent;
        deviationSum = static_cast<float>(pair.reference - corrected + deviationSum);
    }
    float mean = static_cast<float>(static_cast<long double>(deviationSum) / 5);

    // The mean is an operand of the restoring instruction, so the whole
    // computation is done before the inherited setting comes back.
    __asm__ volatile("fldcw %1" : "+m"(mean) : "m"(inherited) : "memory");
    return mean;
}
#endif

}  // namespace

float deviationStepInSoftware(float deviationSum, const RefuelPair& pair, float correction)
{
    const ExtendedFloat raw = extendedFromFloat(pair.raw);
    const ExtendedFloat corrected =
        extendedSum(raw, extendedQuotient(extendedProduct(pair.raw, correction), kPercent));
    const ExtendedFloat difference = extendedDifference(extendedFromFloat(pair.reference), corrected);
    return floatFromExtended(extendedSum(difference, extendedFromFloat(deviationSum)));
}

float meanOfSumInSoftware(float deviationSum)
{
    return floatFromExtended(extendedQuotient(extendedFromFloat(deviationSum), kRefuelCount));
}

float meanDeviationInSoftware(const RefuelTable& table, float correction)
{
    float deviationSum = 0.0f;
    for (const RefuelPair& pair : table) deviationSum = deviationStepInSoftware(deviationSum, pair, correction);
    return meanOfSumInSoftware(deviationSum);
}

float meanDeviation(const RefuelTable& table, float correction)
{
#if FUELSWEEP_EXTENDED_ON_X87
    return meanDeviationOnX87(table, correction);
#else
    return meanDeviationInSoftware(table, correction);
#endif
}
