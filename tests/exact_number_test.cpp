/*
 * Checks exact rational arithmetic from reading a typed decimal text, through classifying,
 * writing, rounding and stepping values, to converting them to the nearest double. Small helpers
 * build rationals from integers, so an expected value does not depend on the text reader being
 * tested. Hand-made tables cover ties, carries, signs and range ends. The digits of doubles,
 * random arithmetic and random texts are instead compared with std::to_chars, IEEE operations and
 * std::from_chars. The tests share no mutable state and can run in any order.
 */
#include "exact/exact_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "emulated_samples.h"

namespace {

using boost::multiprecision::cpp_int;

// mantissa * 10^exponent, built apart from the code under test.
ExactNumber decimal(std::int64_t mantissa, int exponent)
{
    // The power is a whole number for either sign of the exponent, which only decides whether it
    // multiplies or divides: decimal(4125, -1) is 4125/10, and decimal(1, 399) is an integer of
    // 400 digits. That is why the arithmetic is in cpp_int and not in std::int64_t.
    const cpp_int power = boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(std::abs(exponent)));
    if (exponent >= 0) return ExactNumber(cpp_int(mantissa) * power);
    return ExactNumber(cpp_int(mantissa), power);
}

// For values that no decimal equals, such as 1/3. The denominator must not be zero; a negative
// value carries its sign on the numerator, as in ratio(-22, 7).
ExactNumber ratio(std::int64_t numerator, std::int64_t denominator)
{
    return ExactNumber(cpp_int(numerator), cpp_int(denominator));
}

// Shifts an integer instead of using std::ldexp, because the exponents here go beyond those of a
// double: powerOfTwo(-1200) is the fraction 1 / 2^1200, where std::ldexp(1.0, -1200) would give 0.
ExactNumber powerOfTwo(int exponent)
{
    const cpp_int power = cpp_int(1) << static_cast<unsigned>(std::abs(exponent));
    return exponent >= 0 ? ExactNumber(power) : ExactNumber(cpp_int(1), power);
}

// The double that the C++ library reads from a decimal text with a point:
// std::from_chars rounds correctly, ties to even.
double doubleFromText(const std::string& text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars stops without an error at the first character it cannot use, so "1,5" would
    // read as 1. Comparing the end pointer makes such a partial read a failure. After a failed
    // read the value returned may still be the initial 0.0.
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

TEST(ExactNumberFromText, IsTheValueOfTheTextAsTyped)
{
    struct TextCase {
        std::string text;
        ExactNumber value;
    };
    // Mantissa and exponent give the value without a comma: "-1,5e+2" is -15 * 10^1 = -150. The
    // 23-digit integer is built directly from cpp_int because it does not fit the std::int64_t
    // that decimal() takes. A zero mantissa is accepted with an exponent of any size here, since
    // no nonzero digit is out of range.
    const TextCase cases[] = {
        {"412,50", decimal(41250, -2)},
        {"412.5", decimal(4125, -1)},
        {",5", decimal(5, -1)},
        {"5,", decimal(5, 0)},
        {"5", decimal(5, 0)},
        {"  \t-1,5e+2 \t", decimal(-15, 1)},
        {"+2,5E-3", decimal(25, -4)},
        {"-,05e1", decimal(-5, -1)},
        {"5,e3", decimal(5, 3)},
        {"000123,4500", decimal(12345, -2)},
        {"0,05", ratio(1, 20)},
        {"-0", decimal(0, 0)},
        {"-0,000e-99999", decimal(0, 0)},
        {"0e99999999999999999999999", decimal(0, 0)},
        {"12345678901234567890123", ExactNumber(cpp_int("12345678901234567890123"))},
        // The nearest double of 0.1 is another number: the text's value is 1/10.
        {"0,1", ratio(1, 10)},
        // Every nonzero digit within 10^-399 to 10^399.
        {"1e399", decimal(1, 399)},
        {"9,99e399", decimal(999, 397)},
        {"1000e396", decimal(1, 399)},
        {"1e-399", decimal(1, -399)},
        {"0,01e-397", decimal(1, -399)},
        // The digits move the exponent: 500 zeros after the comma, then 1,
        // times 10^500 is 0,1.
        {"0," + std::string(500, '0') + "1e500", decimal(1, -1)},
    };
    for (const TextCase& c : cases) {
        const std::optional<ExactNumber> value = exactNumberFromText(c.text);
        // Ends the test on a refused text, because the next line dereferences the optional.
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

TEST(ExactNumberFromText, RefusesAnythingButAWholeNumberOfUse)
{
    // A refusal is an empty optional. Blanks may stand around a number but not inside it, and a
    // line break is not a blank. The range is judged at the lowest nonzero digit as well as at the
    // highest: 1,0000000001e-390 begins at 10^-390, but its last digit stands at 10^-400.
    const std::string refused[] = {
        "",
        "   ",
        "+",
        "-",
        ",",
        ".",
        ",e5",
        "e5",
        "5e",
        "5e+",
        "5e-",
        "5 e5",
        "1,2,3",
        "1.2.3",
        "1,2.3",
        "1 2",
        "--1",
        "+-1",
        "- 1",
        "0x10",
        "1e5x",
        "inf",
        "nan",
        "5%",
        "1,5\n",
        // A digit at 10^400 or beyond, or at 10^-400 or below.
        "1e400",
        "10e399",
        "1e-400",
        "0,1e-399",
        "1,0000000001e-390",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        "1," + std::string(999, '1'),
    };
    for (const std::string& text : refused) EXPECT_FALSE(exactNumberFromText(text).has_value()) << text;
}

TEST(ExactNumberKinds, IntegersTerminatingDecimalsAndTheirDecimals)
{
    struct KindCase {
        ExactNumber value;
        bool integer;
        bool terminating;
        int decimals;  // where terminating
    };
    // A fraction in lowest terms ends in decimals exactly when its denominator has no prime factor
    // but 2 and 5, and the larger of their two exponents is the number of decimals. So 3/40, with
    // 40 = 2^3 * 5, takes three (0,075), 1/1024 = 1/2^10 takes ten, and 1/6 never ends because of
    // its factor 3.
    const KindCase cases[] = {
        {decimal(15, 0), true, true, 0},     {decimal(-7, 0), true, true, 0},     {decimal(0, 0), true, true, 0},
        {decimal(4125, -1), false, true, 1}, {decimal(2004, -3), false, true, 3}, {ratio(1, 1024), false, true, 10},
        {ratio(3, 40), false, true, 3},      {decimal(1, 20), true, true, 0},     {ratio(1, 3), false, false, 0},
        {ratio(1, 6), false, false, 0},      {ratio(-22, 7), false, false, 0},    {decimal(-1, -399), false, true, 399},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(isInteger(c.value), c.integer) << c.value;
        EXPECT_EQ(isTerminatingDecimal(c.value), c.terminating) << c.value;
        // decimalPlaces may only be asked about a terminating value; on another one it ends the
        // process, as the death test below expects.
        if (c.terminating) {
            EXPECT_EQ(decimalPlaces(c.value), c.decimals) << c.value;
        }
    }
}

TEST(ExactPlainDecimalText, WritesEveryDigit)
{
    struct PlainCase {
        ExactNumber value;
        // A lower bound, not a precision: 15 with 2 is padded to 15,00, while 0,125 with 2 keeps
        // its three decimals.
        int minDecimals;
        const char* text;
    };
    const PlainCase cases[] = {
        {decimal(4125, -1), 2, "412,50"},
        {decimal(2004, -3), 2, "2,004"},
        {decimal(15, 0), 2, "15,00"},
        {decimal(15, 0), 0, "15"},
        {decimal(125, -3), 2, "0,125"},
        {decimal(-15, -1), 2, "-1,50"},
        {decimal(0, 0), 2, "0,00"},
        {decimal(0, 0), 0, "0"},
        {ratio(-1, 2), 0, "-0,5"},
        {ratio(1, 1024), 0, "0,0009765625"},
        {decimal(1, 20), 0, "100000000000000000000"},
        {decimal(5, -7), 4, "0,0000005"},
        {powerOfTwo(-30), 0, "0,000000000931322574615478515625"},
    };
    for (const PlainCase& c : cases) EXPECT_EQ(plainDecimalText(c.value, c.minDecimals), c.text) << c.value;
}

// A double is a terminating decimal; std::to_chars with 1074 decimals gives
// all its digits, the independent reference for values of up to 1074
// decimals and 309 integer digits.
TEST(ExactPlainDecimalText, WritesTheExactDigitsOfDoubles)
{
    // The ends of the range are the hard cases: denorm_min() is 2^-1074 and needs all 1074
    // decimals, and max() is an integer of 309 digits. 0.1 and -2.675 stand for the doubles
    // nearest to them, whose exact digits run on well past those written here.
    const double doubles[] = {0.1,
                              -2.675,
                              1e-300,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::max(),
                              -123456.789};
    for (const double value : doubles) {
        // Room for the longest text: a sign, 309 integer digits, the point and 1074 decimals make
        // 1385 characters.
        std::string digits(2000, '\0');
        const auto written =
            std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 1074);
        digits.resize(static_cast<std::size_t>(written.ptr - digits.data()));
        // Removes the padding up to 1074 decimals. The point must still be there at this step,
        // since it stops the search before the integer part; without it, an integer's own final
        // zeros would go too. Only then is a point left at the end dropped, as happens for max().
        digits.erase(digits.find_last_not_of('0') + 1);
        if (digits.back() == '.') digits.pop_back();
        for (char& c : digits) c = c == '.' ? ',' : c;
        EXPECT_EQ(plainDecimalText(ExactNumber(value), 0), digits) << value;
    }
}

// EXPECT_DEATH runs its statement in a child process and matches the pattern against what that
// process writes to standard error. GoogleTest runs suites whose name ends in DeathTest before the
// others.
TEST(ExactPlainDecimalTextDeathTest, StopsOnAValueWithoutAnEnd)
{
    EXPECT_DEATH(plainDecimalText(ratio(1, 3), 2), "not a terminating decimal");
    EXPECT_DEATH(decimalPlaces(ratio(2, 7)), "not a terminating decimal");
}

TEST(ExactRoundedText, RoundsToNearestATieAwayFromZero)
{
    struct RoundedCase {
        ExactNumber value;
        int decimals;
        const char* text;
    };
    // The neighbours of a tie matter as much as the tie: 0,005 goes to 0,01, but 0,0049999 goes to
    // 0,00. For a carry, 9,995 at two decimals is 999,5 hundredths, which becomes 1000 and so
    // 10,00, with one more integer digit than the value had.
    const RoundedCase cases[] = {
        {decimal(125, -3), 2, "0,13"},
        {decimal(-125, -3), 2, "-0,13"},
        {decimal(375, -3), 2, "0,38"},
        {decimal(5, -3), 2, "0,01"},
        {decimal(-5, -3), 2, "-0,01"},
        {decimal(49999, -7), 2, "0,00"},
        // A negative value that rounds to zero has no sign.
        {decimal(-4, -3), 2, "0,00"},
        {decimal(-4, -1), 0, "0"},
        {decimal(0, 0), 2, "0,00"},
        {decimal(15, -1), 0, "2"},
        {decimal(25, -1), 0, "3"},
        {decimal(-15, -1), 0, "-2"},
        // Carries through every digit.
        {decimal(9995, -3), 2, "10,00"},
        {decimal(-9995, -3), 2, "-10,00"},
        {decimal(99995, -5), 4, "1,0000"},
        {decimal(2004, -3), 4, "2,0040"},
        {ratio(1, 3), 4, "0,3333"},
        {ratio(2, 3), 4, "0,6667"},
        {ratio(-2, 3), 0, "-1"},
        {ratio(1, 6), 1, "0,2"},
        {decimal(123456789012345678, -2), 1, "1234567890123456,8"},
    };
    for (const RoundedCase& c : cases) EXPECT_EQ(roundedText(c.value, c.decimals), c.text) << c.value;
}

TEST(ExactRoundedLayoutText, FourDecimalsFromATenthFourSignificantDigitsBelow)
{
    struct LayoutCase {
        ExactNumber value;
        const char* text;
    };
    // Below 0,1 the decimals are the zeros after the comma plus four: 0,05338 has one zero and
    // five decimals, and 10^-10 has nine zeros and thirteen decimals. The zeros are those of the
    // value, not of the rounded text. So 0,0099996, with two zeros, rounds at six decimals to
    // 0,010000, which has five significant digits, and is shown as 0,01000.
    const LayoutCase cases[] = {
        {decimal(870266, -6), "0,8703"},
        {decimal(-1716916, -5), "-17,1692"},
        {decimal(100, 0), "100,0000"},
        {decimal(1, -1), "0,1000"},
        {decimal(5338, -5), "0,05338"},
        {decimal(-202699, -8), "-0,002027"},
        {decimal(5, -2), "0,05000"},
        {decimal(1, -10), "0,0000000001000"},
        {ratio(1, 3), "0,3333"},
        {ratio(1, 30), "0,03333"},
        {ratio(1, 15), "0,06667"},
        {ratio(-1, 300000), "-0,000003333"},
        // The switch at 0,1: a value that rounds up to 0,1 shows as 0,1 does.
        {decimal(99996, -6), "0,1000"},
        {decimal(-99996, -6), "-0,1000"},
        {decimal(99996, -7), "0,01000"},
        {decimal(9999449, -8), "0,09999"},
        {decimal(9999949, -8), "0,1000"},
        {decimal(99994999, -9), "0,09999"},
        {ratio(1, 10) - decimal(1, -30), "0,1000"},
        // Exact ties go away from zero: the double layout would give 1,0312.
        {decimal(103125, -5), "1,0313"},
        {decimal(-103125, -5), "-1,0313"},
        {decimal(12345, -8), "0,0001235"},
        {decimal(-12345, -8), "-0,0001235"},
        {decimal(99945, -6), "0,09995"},
        {decimal(99995, -6), "0,1000"},
        {decimal(9999999995, -5), "100000,0000"},
        {decimal(0, 0), "0,0000"},
    };
    for (const LayoutCase& c : cases) EXPECT_EQ(roundedLayoutText(c.value), c.text) << c.value;
}

TEST(ExactLargestErrorText, NeverShowsALimitThatTheValueExceeds)
{
    const std::vector<ExactNumber> usualLimits = {decimal(25, -2), decimal(5, -1)};
    struct LargestCase {
        ExactNumber value;
        // The limits in force for this case. With none, the text stays at two decimals.
        std::vector<ExactNumber> limits;
        const char* text;
    };
    // The text starts at two decimals and gains one for as long as it reads as a limit that the
    // value exceeds. With a limit of 0,25, the value 0,25008 would read 0,25 and then 0,250, so it
    // is shown as 0,2501. The value 0,24996 may read 0,25, because it does not exceed that limit.
    const LargestCase cases[] = {
        {decimal(2518, -4), usualLimits, "0,252"},
        {decimal(25008, -5), usualLimits, "0,2501"},
        {decimal(2549, -4), usualLimits, "0,255"},
        {decimal(2500001, -7), usualLimits, "0,2500001"},
        // An exact tie on the way, away from zero: 0,2500005 at six decimals.
        {decimal(2500005, -7), usualLimits, "0,250001"},
        {ratio(1, 4) + ratio(1, 3000), usualLimits, "0,2503"},
        {decimal(5001, -4), usualLimits, "0,5001"},
        // At the limit, below it, and beyond a limit that is not in force.
        {decimal(25, -2), usualLimits, "0,25"},
        {decimal(24996, -5), usualLimits, "0,25"},
        {decimal(2518, -4), {}, "0,25"},
        {decimal(2518, -4), {decimal(5, -1)}, "0,25"},
        {decimal(3004, -4), {decimal(3, -1)}, "0,3004"},
        {decimal(36, -2), usualLimits, "0,36"},
        {decimal(0, 0), usualLimits, "0,00"},
    };
    for (const LargestCase& c : cases) EXPECT_EQ(largestErrorText(c.value, c.limits), c.text) << c.value;
}

TEST(ExactMultiples, NearestBelowAndAboveOnTheStep)
{
    struct MultipleCase {
        ExactNumber value;
        ExactNumber step;
        ExactNumber nearest;
        ExactNumber below;
        ExactNumber above;
    };
    const ExactNumber twentieth = decimal(5, -2);
    // Below and above mean towards minus and plus infinity, not towards and away from zero. -0,87
    // is -17,4 steps of 0,05: below is -18 steps or -0,90, above is -17 steps or -0,85, and the
    // nearest is -0,85. The last case lies 0,001 above 10^15, where doubles are 0,125 apart;
    // computed in doubles, the value above would fall on 10^15 itself.
    const MultipleCase cases[] = {
        {decimal(87, -2), twentieth, decimal(85, -2), decimal(85, -2), decimal(90, -2)},
        {decimal(-87, -2), twentieth, decimal(-85, -2), decimal(-90, -2), decimal(-85, -2)},
        // Exact ties away from zero.
        {decimal(875, -3), twentieth, decimal(90, -2), decimal(85, -2), decimal(90, -2)},
        {decimal(-875, -3), twentieth, decimal(-90, -2), decimal(-90, -2), decimal(-85, -2)},
        {decimal(375, -2), decimal(25, -1), decimal(5, 0), decimal(25, -1), decimal(5, 0)},
        {decimal(-375, -2), decimal(25, -1), decimal(-5, 0), decimal(-5, 0), decimal(-25, -1)},
        // On the grid, all three are the value.
        {decimal(85, -2), twentieth, decimal(85, -2), decimal(85, -2), decimal(85, -2)},
        {decimal(-85, -2), twentieth, decimal(-85, -2), decimal(-85, -2), decimal(-85, -2)},
        {decimal(0, 0), twentieth, decimal(0, 0), decimal(0, 0), decimal(0, 0)},
        {ratio(1, 3), decimal(1, -1), decimal(3, -1), decimal(3, -1), decimal(4, -1)},
        {ratio(-1, 3), decimal(1, -1), decimal(-3, -1), decimal(-4, -1), decimal(-3, -1)},
        {ratio(2, 3), ratio(1, 3), ratio(2, 3), ratio(2, 3), ratio(2, 3)},
        {decimal(8702661, -7), decimal(1, -4), decimal(8703, -4), decimal(8702, -4), decimal(8703, -4)},
        {decimal(1000000000000000001, -3), decimal(1, 0), decimal(1000000000000000, 0), decimal(1000000000000000, 0),
         decimal(1000000000000001, 0)},
    };
    for (const MultipleCase& c : cases) {
        EXPECT_EQ(nearestMultiple(c.value, c.step), c.nearest) << c.value << " on " << c.step;
        EXPECT_EQ(floorMultiple(c.value, c.step), c.below) << c.value << " on " << c.step;
        EXPECT_EQ(ceilMultiple(c.value, c.step), c.above) << c.value << " on " << c.step;
    }
}

// A step of 0 would divide by zero, and a negative one would swap below and above, so each of the
// three functions must refuse both kinds with the same message.
TEST(ExactMultiplesDeathTest, StopOnAStepNotAboveZero)
{
    EXPECT_DEATH(nearestMultiple(decimal(1, 0), decimal(0, 0)), "step that is not above 0");
    EXPECT_DEATH(floorMultiple(decimal(1, 0), decimal(-5, -2)), "step that is not above 0");
    EXPECT_DEATH(ceilMultiple(decimal(1, 0), decimal(0, 0)), "step that is not above 0");
}

// The next double towards infinity. The test below applies it to a magnitude and sets the sign
// afterwards, so for negative values the result lies farther from zero, not higher.
double nextUp(double value) { return std::nextafter(value, std::numeric_limits<double>::infinity()); }

// The lowest bit of the pattern is the lowest bit of the significand, for subnormals too.
// Neighbouring doubles differ in it, so exactly one of the two is even.
bool hasEvenSignificand(double value) { return (std::bit_cast<std::uint64_t>(value) & 1) == 0; }

// Around the midpoint of two neighbouring doubles: the midpoint goes to the
// one whose significand is even, a hair off it to the nearer one. The hair,
// 2^-1200, is below any double's spacing.
TEST(ExactNearestDouble, MidpointsGoToTheEvenNeighbour)
{
    const ExactNumber hair = powerOfTwo(-1200);
    // Several pairs lie where the format changes. The double just below 1.0 is odd and its
    // neighbour 1.0 starts a new power of two; the one just below min() is the largest subnormal.
    // Among subnormals, the midpoint after denorm_min() is 1.5 units and goes to 2, and the one
    // after three units is 3.5 and goes to 4.
    const double lows[] = {1.0,
                           0.1,
                           412.5,
                           9007199254740991.0,  // 2^53 - 1, odd, below 2^53, beyond which doubles are 2 apart
                           1e300,
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           3 * std::numeric_limits<double>::denorm_min(),
                           std::nextafter(std::numeric_limits<double>::min(), 0.0),
                           std::nextafter(1.0, 0.0)};
    for (const double low : lows) {
        for (const double sign : {1.0, -1.0}) {
            const double below = sign * low;
            const double above = sign * nextUp(low);
            // Computed exactly, since a double sum would itself be rounded to one of the
            // neighbours and the midpoint would be lost.
            const ExactNumber midpoint = (ExactNumber(below) + ExactNumber(above)) / 2;
            // Carries the sign of the pair, so that adding it moves away from zero, towards
            // `above`, and subtracting it moves towards `below`, for negative values as well.
            const ExactNumber signedHair = sign > 0 ? hair : ExactNumber(-hair);
            EXPECT_EQ(nearestDouble(ExactNumber(below)), below) << low;
            EXPECT_EQ(nearestDouble(midpoint), hasEvenSignificand(below) ? below : above) << low;
            EXPECT_EQ(nearestDouble(midpoint - signedHair), below) << low;
            EXPECT_EQ(nearestDouble(midpoint + signedHair), above) << low;
        }
    }
}

TEST(ExactNearestDouble, OverflowsAndUnderflowsAsIeeeRoundingDoes)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double largest = std::numeric_limits<double>::max();
    const double smallest = std::numeric_limits<double>::denorm_min();
    // The largest double, 2^1024 - 2^971, has an odd significand: half its
    // spacing above it is a tie that goes up, to 2^1024, beyond every double.
    const ExactNumber overflowTie = ExactNumber(largest) + powerOfTwo(970);
    const ExactNumber hair = powerOfTwo(-1200);
    struct DoubleCase {
        ExactNumber value;
        double nearest;
    };
    // overflowTie - 1 is nearer the largest double by only 1 in a spacing of 2^971, yet that must
    // decide the result. Three times 2^-1075 is 1.5 subnormal units, a tie that goes to the even
    // 2. The last quotient has a numerator of 2^2000, far beyond any double, although its value,
    // 2^1000 / 3, is within range; converting the two parts separately would fail there.
    const DoubleCase cases[] = {
        {overflowTie, kInfinity},
        {overflowTie - 1, largest},
        {-overflowTie, -kInfinity},
        {powerOfTwo(1100), kInfinity},
        {decimal(1, 399), kInfinity},
        // Half the smallest subnormal ties to zero; a hair more is the subnormal.
        {powerOfTwo(-1075), 0.0},
        {powerOfTwo(-1075) + hair, smallest},
        {-powerOfTwo(-1075) - hair, -smallest},
        {powerOfTwo(-1075) * 3, 2 * smallest},
        {decimal(1, -399), 0.0},
        {decimal(0, 0), 0.0},
        // Quotients that no double equals; IEEE division rounds them correctly.
        {ratio(1, 3), 1.0 / 3.0},
        {ratio(-2, 3), -2.0 / 3.0},
        {ratio(1, 10), 0.1},
        {ExactNumber(cpp_int(cpp_int(1) << 2000), cpp_int(cpp_int(3) << 1000)), std::ldexp(1.0, 1000) / 3.0},
    };
    for (const DoubleCase& c : cases) {
        const double nearest = nearestDouble(c.value);
        EXPECT_EQ(nearest, c.nearest) << c.value;
        // 0.0 and -0.0 compare equal, so the sign of a zero needs a check of its own.
        EXPECT_EQ(std::signbit(nearest), std::signbit(c.nearest)) << c.value;
    }
    // A negative value too small for any double becomes -0.0: the sign outlives the magnitude.
    EXPECT_TRUE(std::signbit(nearestDouble(-decimal(1, -399))));
}

// IEEE arithmetic rounds each operation's exact result correctly, ties to
// even (every build computes doubles so): the sum, product and quotient of
// two doubles, computed exactly and then rounded, are the double
// operation's results, subnormals and infinities included.
TEST(ExactNearestDouble, EqualsTheDoubleOperationsOnRandomDoubles)
{
    // The seed differs from run to run; without the printed number, the operands of a failing run
    // could not be drawn again.
    const unsigned seed = std::random_device{}();
    std::printf("random seed: %u\n", seed);
    std::mt19937_64 random(seed);
    // Divided by 20 in integers where it is used, which leaves binary exponents from -55 to 55.
    std::uniform_int_distribution<int> exponents(-1100, 1100);
    std::uniform_real_distribution<double> significands(1.0, 2.0);
    const auto randomDouble = [&] {
        // Half of them bit patterns of any size, half nearer 1, where sums
        // do not lose one operand whole.
        const double value = random() % 2 == 0 ? std::bit_cast<double>(static_cast<std::uint64_t>(random()))
                                               : std::ldexp(significands(random), exponents(random) / 20);
        // An infinity or a NaN has no exact value, and a zero could not serve as the divisor
        // below; 1.0 takes their place.
        return std::isfinite(value) && value != 0.0 ? value : 1.0;
    };
    const long long count = sampleCount(20'000);
    for (long long i = 0; i < count; ++i) {
        const double a = randomDouble();
        const double b = randomDouble();
        const ExactNumber exactA(a);
        const ExactNumber exactB(b);
        // A double's own exact value must come back unchanged, before any arithmetic is involved.
        ASSERT_EQ(nearestDouble(exactA), a);
        ASSERT_EQ(nearestDouble(ExactNumber(exactA + exactB)), a + b) << a << " + " << b;
        ASSERT_EQ(nearestDouble(ExactNumber(exactA * exactB)), a * b) << a << " * " << b;
        ASSERT_EQ(nearestDouble(ExactNumber(exactA / exactB)), a / b) << a << " / " << b;
    }
}

// The decimal texts the technician types, with up to 17 significant digits
// and any exponent a double has: their exact values round to the double
// that std::from_chars reads from the same digits.
TEST(ExactNearestDouble, EqualsFromCharsOnRandomDecimalTexts)
{
    const unsigned seed = std::random_device{}();
    std::printf("random seed: %u\n", seed);
    std::mt19937_64 random(seed);
    // Digit count and exponent range belong together. With 17 digits before the comma and the
    // exponent 291 the value stays below 10^308; with 17 after it and the exponent -306 the last
    // digit stands at 10^-323, still above the smallest subnormal. Widening either range could
    // make std::from_chars report a result out of range.
    std::uniform_int_distribution<int> digitCounts(1, 17);
    // Within the range of doubles, where std::from_chars gives a value.
    std::uniform_int_distribution<int> exponents(-306, 291);
    const long long count = sampleCount(50'000);
    for (long long i = 0; i < count; ++i) {
        std::string digits;
        const int digitCount = digitCounts(random);
        for (int d = 0; d < digitCount; ++d) digits += static_cast<char>('0' + random() % 10);
        // Any position from before the first digit to after the last, so texts such as ",5" and
        // "5," occur too.
        const auto comma = static_cast<std::size_t>(random() % (digits.size() + 1));
        // No plus sign is written before the digits, because std::from_chars does not accept one
        // there.
        const std::string mantissa =
            (random() % 2 == 0 ? "-" : "") + digits.substr(0, comma) + "," + digits.substr(comma);
        const std::string text = mantissa + "e" + std::to_string(exponents(random));
        const std::optional<ExactNumber> value = exactNumberFromText(text);
        ASSERT_TRUE(value.has_value()) << text;
        std::string pointText = text;
        // std::from_chars knows only the point as decimal separator; everything else in the text
        // stays the same for both readers.
        for (char& c : pointText) c = c == ',' ? '.' : c;
        const double expected = doubleFromText(pointText);
        ASSERT_EQ(nearestDouble(*value), expected) << text;
        // A text of zeros with a minus reads as -0.0 through std::from_chars, but an exact zero
        // has no sign. The sign is therefore expected only where the value is not zero, while a
        // nonzero one must keep it.
        ASSERT_EQ(std::signbit(nearestDouble(*value)), std::signbit(expected) && *value != 0) << text;
    }
}

}  // namespace
