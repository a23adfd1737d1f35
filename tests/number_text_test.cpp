#include "number_text/number_text.h"

#include "emulated_samples.h"
#include "number_text/exact_number_text.h"
#include "number_text/fixed_point_text.h"
#include "number_text_reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace {

struct TextCase {
    float value;
    const char* text;
};

class NumberTextTable : public testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTable, GivesTheTableText) { EXPECT_STREQ(fToStrWithComma(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(KnownValues, NumberTextTable,
                         testing::Values(TextCase{0.0f, "0,0000"}, TextCase{1.5f, "1,5000"}, TextCase{-1.5f, "-1,5000"},
                                         TextCase{0.25f, "0,2500"}, TextCase{0.05f, "0,05000"},
                                         TextCase{0.001f, "0,001000"}, TextCase{0.00001f, "0,000009999"},
                                         // Cut after four digits, not rounded.
                                         TextCase{0.99996f, "0,9999"}, TextCase{100.0f, "100,0000"},
                                         // The digits of the single-precision value 12345.677734375.
                                         TextCase{12345.678f, "12345,6777"}, TextCase{0.1f, "0,1000"},
                                         TextCase{-0.009999f, "-0,009998"},
                                         // The edges of the 19-character design range, and past them.
                                         TextCase{99999997952.0f, "99999997952,0000"},
                                         TextCase{1e15f, "999999986991104,0000"},
                                         TextCase{1e19f, "9999999980506447872,0000"},
                                         TextCase{1e30f, "1000000015047466219876688855040,0000"},
                                         TextCase{FLT_MAX, "340282346638528859811704183484516925440,0000"},
                                         TextCase{-FLT_MAX, "-340282346638528859811704183484516925440,0000"},
                                         TextCase{std::numeric_limits<float>::infinity(), "inf"},
                                         TextCase{-std::numeric_limits<float>::infinity(), "-inf"},
                                         TextCase{std::numeric_limits<float>::quiet_NaN(), "nan"}));

TEST(NumberText, EveryCallReturnsTheSameAreaAndOverwritesIt)
{
    const char* first = fToStrWithComma(1.5f);
    const char* second = fToStrWithComma(-2.25f);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "-2,2500");
}

TEST(NumberText, TheSmallestValuesShowAllTheirLeadingZeros)
{
    const float smallest = std::numeric_limits<float>::denorm_min();  // 1.40129846e-45
    const std::string expected = "-0," + std::string(44, '0') + "1401";
    EXPECT_EQ(fToStrWithComma(-smallest), expected);
    EXPECT_EQ(expected.size(), kMaxNumberTextLength);
    EXPECT_STREQ(fToStrWithComma(FLT_MIN), ("0," + std::string(37, '0') + "1175").c_str());
}

// Values across the whole float range, against the printf reference: random
// bit patterns, and every power of ten's neighbours where the point moves.
TEST(NumberText, AgreesWithPrintfDigitsOnRandomAndBoundaryValues)
{
    std::mt19937 random(20261216);
    int checked = 0;
    auto check = [&](float value) {
        if (!std::isfinite(value)) return;
        const std::string text = fToStrWithComma(value);
        ASSERT_EQ(text, referenceNumberText(value)) << "bits " << std::bit_cast<std::uint32_t>(value);
        ASSERT_LE(text.size(), kMaxNumberTextLength);
        ++checked;
    };
    const long long count = sampleCount(1'000'000);
    for (long long i = 0; i < count; ++i) check(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
    for (int exponent = -45; exponent <= 38; ++exponent) {
        const float power = std::pow(10.0f, static_cast<float>(exponent));
        float below = power;
        float above = power;
        for (int step = 0; step < 50; ++step) {
            check(below);
            check(-above);
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, std::numeric_limits<float>::infinity());
        }
    }
    EXPECT_GT(checked, count * 9 / 10);
}

// The fast fixed-point path against the exact 19-digit path it stands in
// for. A difference names the bit pattern; the count of values the fast path
// declined shows it still carries the common range.
class FastAgainstExactPath : public testing::Test {
protected:
    void compare(std::uint32_t bits)
    {
        const float value = std::bit_cast<float>(bits);
        char fast[kMaxNumberTextLength];
        char exact[kMaxNumberTextLength];
        const char* fastEnd = writeFixedPointText(fast, value);
        const char* exactEnd = writeExactNumberText(exact, value);
        ++compared;
        if (fastEnd == nullptr) {
            ++declined;
            return;
        }
        if (std::string_view(fast, static_cast<std::size_t>(fastEnd - fast)) !=
            std::string_view(exact, static_cast<std::size_t>(exactEnd - exact))) {
            ++differing;
            if (differing <= 5) {
                ADD_FAILURE() << "bits 0x" << std::hex << bits << ": fast "
                              << std::string(fast, static_cast<std::size_t>(fastEnd - fast)) << ", exact "
                              << std::string(exact, static_cast<std::size_t>(exactEnd - exact));
            }
        }
    }

    // Every float from `first` up to but excluding `last`, and their
    // negatives; under qemu every sampleDivisor()th (the neighbours of the
    // places where the comma moves are all compared in AgreeAcrossTheWholeRange).
    void compareEveryFloat(float first, float last, bool negativesToo = true)
    {
        const auto begin = std::bit_cast<std::uint32_t>(first);
        const auto end = std::bit_cast<std::uint32_t>(last);
        const auto stride = static_cast<std::uint32_t>(sampleDivisor());
        for (auto bits = begin; bits < end; bits += stride) {
            compare(bits);
            if (negativesToo) compare(bits | 0x8000'0000u);
        }
    }

    long long compared = 0;
    long long declined = 0;
    long long differing = 0;
};

TEST_F(FastAgainstExactPath, AgreeOnEveryFloatOfTheBinadesWhereTheCommaMoves)
{
    // Sweep values around 10000 and means around 100000, and 0.1, where the
    // text changes from four fraction digits to four significant ones.
    compareEveryFloat(0.0625f, 0.125f);
    compareEveryFloat(8192.0f, 16384.0f, false);
    compareEveryFloat(65536.0f, 131072.0f, false);
    EXPECT_EQ(differing, 0);
    EXPECT_LT(declined, compared / 1'000'000);
}

TEST_F(FastAgainstExactPath, AgreeAcrossTheWholeRange)
{
    // Every 251st bit pattern (every 2510th under qemu) reaches every
    // binade, the edges of the fast range (2^-29, 1e15) among them; the
    // random ones land anywhere.
    const auto stride = static_cast<std::uint64_t>(251 * sampleDivisor());
    for (std::uint64_t bits = 0; bits <= 0xFFFF'FFFFu; bits += stride) compare(static_cast<std::uint32_t>(bits));
    std::mt19937 random(5);
    for (long long i = 0; i < sampleCount(1'000'000); ++i) compare(static_cast<std::uint32_t>(random()));
    const float edges[] = {0.0f, 0.1f, 1.0f, 10.0f, 1e4f, 1e5f, 1e14f, 1e15f, 0x1p-29f, 1e-9f, 1e-8f, 1e-5f};
    for (const float edge : edges) {
        const auto bits = std::bit_cast<std::uint32_t>(edge);
        for (std::uint32_t near = bits - 1000; near != bits + 1000; ++near) {
            compare(near);
            compare(near | 0x8000'0000u);
        }
    }
    EXPECT_EQ(differing, 0);
}

// Every float the fast path takes; minutes of CPU, so run by hand:
//   unit_tests --gtest_also_run_disabled_tests --gtest_filter='*EveryFloatItTakes*'
TEST_F(FastAgainstExactPath, DISABLED_AgreeOnEveryFloatItTakes)
{
    compareEveryFloat(0x1p-29f, 1e15f);
    compare(0);
    compare(0x8000'0000u);
    std::printf("compared %lld, fast path declined %lld\n", compared, declined);
    EXPECT_EQ(differing, 0);
}

}  // namespace
