#include "number_text/number_text.h"

#include "emulated_samples.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>

namespace {

TEST(RoundedNumberText, RoundsWhereTheTableCuts)
{
    struct TextCase {
        float value;
        const char* text;
    };
    const TextCase cases[] = {
        // The table shows these floats as 0,6999, 0,9499 and 0,8702.
        {0.7f, "0,7000"},
        {0.95f, "0,9500"},
        {0.870266f, "0,8703"},
        {0.99996f, "1,0000"},
        {-17.16916f, "-17,1692"},
        {12345.678f, "12345,6777"},
        // Below 0.1: four significant digits after the zeros.
        {-0.00202699f, "-0,002027"},
        {0.05f, "0,05000"},
        {1e-10f, "0,0000000001000"},
        // Rounding up across a power of ten keeps the layout of the result.
        {0.099996f, "0,1000"},
        {0.0099996f, "0,01000"},
        // Exact ties go to the even digit: 1.03125 and 1.09375 are floats.
        {1.03125f, "1,0312"},
        {1.09375f, "1,0938"},
        {0.0f, "0,0000"},
        {100.0f, "100,0000"},
        {1e30f, "1000000015047466219876688855040,0000"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(dToCorrectionStrWithComma(c.value), c.text) << c.value;
}

TEST(RoundedNumberText, RoundsTheDoubleItself)
{
    struct DoubleCase {
        double value;
        const char* text;
    };
    const DoubleCase cases[] = {
        // A zero of 2.52564997...: its float, 2.5256500244..., would round up.
        {2.52564997, "2,5256"},
        {0.87026609, "0,8703"},
        // An exact tie goes to the even digit, as for floats.
        {1.03125, "1,0312"},
        // Wider than any float.
        {1e40, "10000000000000000303786028427003666890752,0000"},
        {-1e-50, "-0,00000000000000000000000000000000000000000000000001000"},
    };
    for (const DoubleCase& c : cases) EXPECT_EQ(dToCorrectionStrWithComma(c.value), c.text) << c.value;
}

TEST(HundredthsText, RoundsToTwoDigitsWithoutASignOnZero)
{
    struct HundredthsCase {
        double value;
        const char* text;
    };
    const HundredthsCase cases[] = {
        {0.3647, "0,36"},
        {-0.0296, "-0,03"},
        {0.005, "0,01"},  // the double of 0.005 lies just above it
        {0.125, "0,12"},  // an exact tie: to the even digit
        {0.375, "0,38"},
        {-0.004, "0,00"},
        {-0.0, "0,00"},
        {0.0, "0,00"},
        {22132614066.0234, "22132614066,02"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const HundredthsCase& c : cases) EXPECT_EQ(dToDoseErrorStrWithComma(c.value), c.text) << c.value;
}

// The C library's printf rounds the exact value of its argument: "%.4f"
// from 0.1 up; below, "%.3e" laid out after the zeros that follow the comma.
std::string printfReference(double value)
{
    char text[512];
    const double widened = value;
    if (std::fabs(widened) >= 0.1) {
        std::snprintf(text, sizeof text, "%.4f", widened);
    } else {
        std::snprintf(text, sizeof text, "%.3e", widened);
        const int exponent = value == 0 ? -1 : std::atoi(std::strchr(text, 'e') + 1);
        std::string digits;
        for (const char* c = text; *c != 'e'; ++c) {
            if (*c >= '0' && *c <= '9') digits += *c;
        }
        std::string laidOut = std::signbit(value) ? "-0." : "0.";
        laidOut.append(static_cast<std::size_t>(-exponent - 1), '0');
        std::snprintf(text, sizeof text, "%s%s", laidOut.c_str(), digits.c_str());
    }
    std::string reference = text;
    for (char& c : reference) c = c == '.' ? ',' : c;
    return reference;
}

TEST(RoundedNumberText, AgreesWithPrintfOnRandomFloats)
{
    const unsigned seed = std::random_device{}();
    std::printf("random seed: %u\n", seed);
    std::mt19937 random(seed);
    // Bit patterns of every magnitude, and values of the size of corrections.
    std::uniform_real_distribution<float> corrections(-200.0f, 200.0f);
    for (int i = 0; i < 200'000; ++i) {
        const float value =
            i % 2 == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(random())) : corrections(random);
        if (!std::isfinite(value)) continue;
        ASSERT_EQ(dToCorrectionStrWithComma(value), printfReference(value)) << value;
    }
}

TEST(RoundedNumberText, AgreesWithPrintfOnRandomDoubles)
{
    const unsigned seed = std::random_device{}();
    std::printf("random seed: %u\n", seed);
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> corrections(-200.0, 200.0);
    const long long count = sampleCount(200'000);
    for (long long i = 0; i < count; ++i) {
        const double value =
            i % 2 == 0 ? std::bit_cast<double>(static_cast<std::uint64_t>(random())) : corrections(random);
        if (!std::isfinite(value) || std::fabs(value) > 1e300) continue;
        ASSERT_EQ(dToCorrectionStrWithComma(value), printfReference(value)) << value;
        char hundredths[512];
        std::snprintf(hundredths, sizeof hundredths, "%.2f", value);
        std::string expected = hundredths;
        for (char& c : expected) c = c == '.' ? ',' : c;
        if (expected == "-0,00") expected = "0,00";
        ASSERT_EQ(dToDoseErrorStrWithComma(value), expected) << value;
    }
}

TEST(ReadBack, ReadsTheProgramsTextsAndStopsOnAnyOther)
{
    EXPECT_EQ(readBackCommaText("0,252"), 0.252);
    EXPECT_EQ(readBackCommaText("-2,15"), -2.15);
    EXPECT_EQ(readBackCommaText("inf"), std::numeric_limits<double>::infinity());
    // A text the program did not make from a number is the program's fault:
    // it says so and stops rather than going on with 0.
    EXPECT_DEATH(readBackCommaText("2,5x"), "does not read back");
    EXPECT_DEATH(readBackCommaText(""), "does not read back");
}

}  // namespace
