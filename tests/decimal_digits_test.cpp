/*
 * Tests the conversion of a double into 19 decimal digits, a point position and a sign. A table
 * pins chosen values, among them zero and the smallest float. A long random run then compares the
 * results with printf, whose output is rearranged into the same form.
 */
#include "platform/decimal_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

struct DigitsCase {
    double value;
    const char* digits;
    // Counts from the start of the digits, so the value is 0.digits times ten to this power: 1.5
    // has 1, 0.25 has 0 and 0.05 has -1.
    int pointPosition;
    bool negative;
};

TEST(DecimalDigits, GivesNineteenDigitsPointPositionAndSign)
{
    const DigitsCase cases[] = {
        {static_cast<double>(0.05f), "5000000074505805969", -1, false},
        {1.5, "1500000000000000000", 1, false},
        {-1.5, "1500000000000000000", 1, true},
        {0.25, "2500000000000000000", 0, false},
        {static_cast<double>(0.001f), "1000000047497451305", -2, false},
        {0.0, "0000000000000000000", 0, false},
        {12345.677734375, "1234567773437500000", 5, false},
        // Correctly rounded at the 19th digit.
        {0.1, "1000000000000000056", 0, false},
        {1e23, "9999999999999999161", 23, false},
        {static_cast<double>(std::numeric_limits<float>::denorm_min()), "1401298464324817071", -44, false},
    };
    for (const DigitsCase& expected : cases) {
        const DecimalDigits got = dToDecimalDigits(expected.value);
        EXPECT_STREQ(got.digits, expected.digits) << expected.value;
        EXPECT_EQ(got.pointPosition, expected.pointPosition) << expected.value;
        EXPECT_EQ(got.negative, expected.negative) << expected.value;
    }
}

// printf's "%.18e" is an independent exact conversion with the same digits.
TEST(DecimalDigits, AgreesWithPrintfOnRandomDoubles)
{
    std::mt19937_64 random(16122026);
    for (int i = 0; i < 300'000; ++i) {
        const double value = std::bit_cast<double>(random());
        // Zero is left to the table, which expects position 0 where the formula below would give
        // 1.
        if (!std::isfinite(value) || value == 0) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%.18e", std::fabs(value));
        const std::string digits = std::string(1, text[0]) + std::string(text + 2, 18);
        // printf puts the point after the first digit, hence the one added: 0.25 prints as 2.5e-01
        // and gives 0.
        const int pointPosition = std::atoi(std::strchr(text, 'e') + 1) + 1;

        const DecimalDigits got = dToDecimalDigits(value);
        ASSERT_EQ(got.digits, digits) << text;
        ASSERT_EQ(got.pointPosition, pointPosition) << text;
        ASSERT_EQ(got.negative, value < 0) << text;
    }
}

}  // namespace
