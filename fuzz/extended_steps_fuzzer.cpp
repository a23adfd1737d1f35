// The program's extended steps (and their integer arithmetic alone) against
// the x87 unit at 64 bits: arbitrary
// float operands (any bit pattern), and operator-like tables (values with two
// decimals, meters that read exactly) swept with the corrections that
// single-precision additions give. Any difference in a step, or in a whole
// mean, is a failure; so is any bit of the sweep's fast mean that differs from
// meanDeviation's. Where there is no x87 unit, the quick steps are still
// held against the integers alone, and the whole mean against its steps.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "sweep/mean_deviation.h"
#include "x87_reference.h"

namespace {

// Same value: NaN equals any NaN, zeros must agree in sign.
bool sameFloat(float a, float b)
{
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

[[noreturn]] void differ(const char* what, float program, float reference)
{
    std::fprintf(stderr, "%s: program %a (0x%08x), reference %a (0x%08x)\n", what, static_cast<double>(program),
                 std::bit_cast<std::uint32_t>(program), static_cast<double>(reference),
                 std::bit_cast<std::uint32_t>(reference));
    std::abort();
}

float anyFloat(FuzzedDataProvider& input) { return std::bit_cast<float>(input.ConsumeIntegral<std::uint32_t>()); }

// A value as an operator writes it: up to 99999.99 with two decimals.
float operatorValue(FuzzedDataProvider& input)
{
    const auto hundredths = input.ConsumeIntegralInRange<std::uint32_t>(0, 9'999'999);
    const float value = static_cast<float>(static_cast<double>(hundredths) / 100.0);
    return input.ConsumeBool() ? -value : value;
}

// A correction the sweep reaches: a 16-bit start plus a number of
// single-precision additions of a step.
float sweepCorrection(FuzzedDataProvider& input)
{
    float correction = static_cast<float>(input.ConsumeIntegral<std::int16_t>());
    const float step = static_cast<float>(input.ConsumeIntegralInRange<std::uint32_t>(1, 100'000)) / 1000.0f;
    const int additions = input.ConsumeIntegralInRange<int>(0, 2000);
    for (int i = 0; i < additions; ++i) correction += step;
    return correction;
}

void checkSteps(const RefuelTable& table, float correction, float firstSum)
{
    float deviationSum = firstSum;
    for (const RefuelPair& pair : table) {
        const float program = deviationStep(deviationSum, pair, correction);
        const float integers = deviationStepInIntegers(deviationSum, pair, correction);
        if (!sameFloat(program, integers)) differ("refuelling step against the integers alone", program, integers);
#if FUELSWEEP_TEST_HAS_X87
        float reference = 0.0f;
        {
            const x87::ControlWordScope sixtyFourBits(x87::kPrecision64, x87::kToNearest);
            reference = x87::deviationStep(deviationSum, pair.reference, pair.raw, correction);
        }
        if (!sameFloat(program, reference)) differ("refuelling step", program, reference);
#endif
        deviationSum = program;
    }
    const float mean = meanOfSum(deviationSum);
    const float integerMean = meanOfSumInIntegers(deviationSum);
    if (!sameFloat(mean, integerMean)) differ("sum / 5 against the integers alone", mean, integerMean);
#if FUELSWEEP_TEST_HAS_X87
    float reference = 0.0f;
    {
        const x87::ControlWordScope sixtyFourBits(x87::kPrecision64, x87::kToNearest);
        reference = x87::meanOfSum(deviationSum);
    }
    if (!sameFloat(mean, reference)) differ("sum / 5", mean, reference);
#endif
    if (firstSum == 0.0f && std::signbit(firstSum) == false) {
        const float whole = meanDeviation(table, correction);
        if (!sameFloat(whole, mean)) differ("whole mean against its steps", whole, mean);
        // The sweep's mean: the same bits, NaN included.
        const float fast = meanDeviationFast(prepareMeanDeviation(table), correction);
        if (std::bit_cast<std::uint32_t>(fast) != std::bit_cast<std::uint32_t>(whole)) {
            differ("the sweep's mean against meanDeviation", fast, whole);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    RefuelTable table;
    float correction = 0.0f;
    float firstSum = 0.0f;
    if (input.ConsumeBool()) {
        // Any bit patterns, the running sum among them.
        for (RefuelPair& pair : table) pair = {anyFloat(input), anyFloat(input)};
        correction = anyFloat(input);
        firstSum = input.ConsumeBool() ? anyFloat(input) : 0.0f;
    } else {
        for (RefuelPair& pair : table) {
            pair.reference = operatorValue(input);
            // Often a meter that reads exactly.
            pair.raw = input.ConsumeBool() ? pair.reference : operatorValue(input);
        }
        correction = sweepCorrection(input);
    }
    checkSteps(table, correction, firstSum);
    return 0;
}
