#include "sweep/mean_deviation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "number_text/number_text.h"
#include "refuel_tables.h"
#include "x87_reference.h"

namespace {

// Five refuellings whose raw value equals the reference (a meter that reads
// exactly), swept from -1 by 0.1: after ten single-precision additions the
// correction is 7.4505806e-8 instead of 0, and the mean is
// -(sum of the values) * 7.45e-8 / 100 / 5, about -4.591e-5. Its text
// depends on the precision of the inner steps: with a 64-bit significand the
// mean is -4.5909997e-5, "-0,00004590"; with a double's 53 bits it is
// -4.5910001e-5, "-0,00004591".
const RefuelTable& kExactMeter = tables::kExactMeters;

float eleventhCorrectionFromMinusOne()
{
    float correction = -1.0f;
    for (int i = 0; i < 10; ++i) correction += 0.1f;
    return correction;
}

// The same steps with every extended one carried in double instead.
float meanInDoublePrecision(const RefuelTable& table, float correction)
{
    float deviationSum = 0.0f;
    for (const RefuelPair& pair : table) {
        const double raw = pair.raw;
        deviationSum = static_cast<float>(pair.reference - (raw + raw * correction / 100) + deviationSum);
    }
    return static_cast<float>(static_cast<double>(deviationSum) / 5);
}

TEST(MeanDeviation, AnExactMeterNearZeroShowsTheSixtyFourBitResult)
{
    const float correction = eleventhCorrectionFromMinusOne();
    ASSERT_STREQ(fToStrWithComma(correction), "0,00000007450");

    EXPECT_STREQ(fToStrWithComma(meanDeviation(kExactMeter, correction)), "-0,00004590");
    // The example tells the precisions apart: doubles give another text.
    EXPECT_STREQ(fToStrWithComma(meanInDoublePrecision(kExactMeter, correction)), "-0,00004591");
}

TEST(MeanDeviation, WorkedExamples)
{
    // All tens: 10 - (10 + 10 * x / 100) = -x / 10 for each refuelling.
    const RefuelTable& tens = tables::kAllTens;
    // 0.3 - 1.485 x.
    const RefuelTable& falling = tables::kFuel;
    struct Case {
        const RefuelTable* table;
        float correction;
        const char* text;
    };
    const Case cases[] = {
        {&tens, 0.0f, "0,0000"},      {&tens, 0.1f, "-0,009999"},  {&falling, -2.0f, "0,8940"},
        {&falling, 1.0f, "0,003000"}, {&falling, 2.0f, "-0,2939"}, {&falling, -2.5f, "1,0425"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(fToStrWithComma(meanDeviation(*c.table, c.correction)), c.text) << c.correction;
    }
}

// The program's steps take doubles where their error bound settles the float
// and the integer arithmetic elsewhere: on every machine, with or without an
// x87 unit to compare with, both ways must give the same floats.
TEST(MeanDeviation, StepsEqualTheirIntegerArithmeticAlone)
{
    std::mt19937_64 random(1216);
    auto operatorValue = [&random] { return static_cast<float>(static_cast<double>(random() % 10'000'000) / 100.0); };
    auto anyFloat = [&random] { return std::bit_cast<float>(static_cast<std::uint32_t>(random())); };
    auto same = [](float a, float b) {
        return std::isnan(a) ? std::isnan(b) : std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    long long compared = 0;
    int failures = 0;
    for (int i = 0; i < 500'000 && failures < 20; ++i) {
        const bool anyBits = i % 4 == 0;
        const float reference = anyBits ? anyFloat() : operatorValue();
        // Meters that read exactly, with the sweep's tiny corrections near 0,
        // are where the doubles leave the decision to the integers.
        const float raw = anyBits ? anyFloat() : (i % 3 == 0 ? reference : operatorValue());
        float correction = anyBits ? anyFloat() : static_cast<float>(static_cast<int>(random() % 200) - 100);
        if (!anyBits && i % 3 == 0) {
            correction = -1.0f;
            for (int k = 0; k < 10; ++k) correction += 0.1f;
        }
        const float sum = anyBits ? anyFloat() : operatorValue() * 0.001f;
        const RefuelPair pair{reference, raw};
        const float step = deviationStep(sum, pair, correction);
        const float integers = deviationStepInIntegers(sum, pair, correction);
        const float mean = meanOfSum(sum);
        const float integerMean = meanOfSumInIntegers(sum);
        compared += 2;
        if (!same(step, integers) || !same(mean, integerMean)) {
            ADD_FAILURE() << std::hexfloat << "sum " << sum << ", reference " << reference << ", raw " << raw
                          << ", correction " << correction << ": step " << step << " against " << integers << ", mean "
                          << mean << " against " << integerMean;
            ++failures;
        }
    }
    std::printf("steps compared with the integers alone: %lld\n", compared);
}

#if FUELSWEEP_TEST_HAS_X87

// The whole mean on the x87 unit at 64 bits, the reference for the program's.
float meanOnX87(const RefuelTable& table, float correction)
{
    const x87::ControlWordScope sixtyFourBits(x87::kPrecision64, x87::kToNearest);
    float deviationSum = 0.0f;
    for (const RefuelPair& pair : table) {
        deviationSum = x87::deviationStep(deviationSum, pair.reference, pair.raw, correction);
    }
    return x87::meanOfSum(deviationSum);
}

TEST(MeanDeviation, DoesNotDependOnTheX87Setting)
{
    const float correction = eleventhCorrectionFromMinusOne();
    const float expected = meanOnX87(kExactMeter, correction);
    // Windows starts processes with 53 bits; 24 bits and rounding toward
    // zero would be worse still.
    const struct {
        const char* name;
        std::uint16_t precision;
        std::uint16_t rounding;
    } settings[] = {{"53 bits", x87::kPrecision53, x87::kToNearest},
                    {"24 bits", x87::kPrecision24, x87::kToNearest},
                    {"64 bits toward zero", x87::kPrecision64, x87::kTowardZero}};
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.name);
        const x87::ControlWordScope inherited(setting.precision, setting.rounding);
        const float mean = meanDeviation(kExactMeter, correction);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(mean), std::bit_cast<std::uint32_t>(expected));
        EXPECT_STREQ(fToStrWithComma(mean), "-0,00004590");
    }
    // Plain long double arithmetic under 53 bits gives the double's text: a
    // program that used the x87 unit as it finds it would print it.
    const x87::ControlWordScope windowsStart(x87::kPrecision53, x87::kToNearest);
    float deviationSum = 0.0f;
    for (const RefuelPair& pair : kExactMeter) {
        deviationSum = x87::deviationStep(deviationSum, pair.reference, pair.raw, correction);
    }
    EXPECT_STREQ(fToStrWithComma(x87::meanOfSum(deviationSum)), "-0,00004591");
}

TEST(MeanDeviation, ProgramAndX87AgreeOnRandomTables)
{
    std::mt19937_64 random(4242);
    auto value = [&random] { return static_cast<float>(static_cast<double>(random() % 10'000'000) / 100.0); };
    long long compared = 0;
    int failures = 0;
    for (int i = 0; i < 200'000 && failures < 20; ++i) {
        RefuelTable table;
        for (RefuelPair& pair : table) {
            pair.reference = value();
            // Often a meter that reads exactly, or within a few hundredths.
            pair.raw = random() % 3 == 0 ? pair.reference : value();
        }
        float correction = static_cast<float>(static_cast<int>(random() % 200) - 100);
        const float step = 0.001f * static_cast<float>(1 + random() % 500);
        for (int row = 0; row < 20; ++row, correction += step) {
            ++compared;
            const float program = meanDeviation(table, correction);
            const float hardware = meanOnX87(table, correction);
            if (std::bit_cast<std::uint32_t>(program) != std::bit_cast<std::uint32_t>(hardware)) {
                ADD_FAILURE() << "correction " << correction << ": program " << program << ", x87 " << hardware;
                ++failures;
            }
        }
    }
    std::printf("whole rows compared: %lld\n", compared);
}

#endif

}  // namespace
