/*
 * Checks arithmetic on numbers with a 64-bit significand in two ways. The ExtendedFloat tests
 * compare sums, differences, products, quotients and conversions with results worked out by hand,
 * field by field. The StepsAgainstX87 tests feed edge cases, sweep residues and seeded random
 * operands to agrees and meanAgrees, which run a step on the x87 unit, then as the program does
 * it, then in integers alone, and want one float from all three. That second half is compiled only
 * where FUELSWEEP_TEST_HAS_X87 is nonzero; elsewhere a single skipped test stands in for it.
 */
#include "sweep/extended_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "sweep/mean_deviation.h"
#include "x87_reference.h"

namespace {

using Kind = ExtendedFloat::Kind;

// The leading bit of a 64-bit significand. A finite value is significand * 2^exponent, so 1 is
// kTop with exponent -63, and 2^n is kTop with exponent n - 63.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kLargest = std::numeric_limits<float>::max();
// For floating-point types min() is the smallest positive normal value, 2^-126, not the most
// negative one.
constexpr float kSmallestNormal = std::numeric_limits<float>::min();
constexpr float kSmallestSubnormal = std::numeric_limits<float>::denorm_min();

// Stores the fields as given and does not normalise them. Since expectExtended compares
// significand and exponent separately, expected values must be passed with the top bit of the
// significand set: 1 as (1, 0) would not match (kTop, -63).
ExtendedFloat finite(bool negative, std::uint64_t significand, int exponent)
{
    return {Kind::finite, negative, significand, exponent};
}

// Same value: NaN counts as equal to any NaN, zeros must agree in sign.
bool sameFloat(float a, float b)
{
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // Comparing bits rather than using == is what tells -0 from +0. NaN has to be dealt with
    // first, because two NaNs may differ in sign or payload.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

std::string bitsOf(float value)
{
    char text[64];
    // %a prints the float exactly, so values one last place apart look different; the bit pattern
    // beside it also tells NaNs apart.
    std::snprintf(text, sizeof text, "%a (0x%08x)", static_cast<double>(value), std::bit_cast<std::uint32_t>(value));
    return text;
}

std::string show(const ExtendedFloat& value)
{
    char text[96];
    std::snprintf(text, sizeof text, "kind %d, %s0x%016llx * 2^%d", static_cast<int>(value.kind),
                  value.negative ? "-" : "", static_cast<unsigned long long>(value.significand), value.exponent);
    return text;
}

// Significand and exponent count only for finite values; for the other kinds just kind and sign
// must match. The sign counts for NaN too, which is why the NaN checks below look at kind alone. A
// mismatch does not end the test, so the remaining cases still run.
void expectExtended(const ExtendedFloat& got, const ExtendedFloat& expected, const char* what)
{
    EXPECT_TRUE(
        got.kind == expected.kind && got.negative == expected.negative &&
        (got.kind != Kind::finite || (got.significand == expected.significand && got.exponent == expected.exponent)))
        << what << ": got " << show(got) << ", expected " << show(expected);
}

// ---------------------------------------------------------------------------
// The operations on their own, with results worked out by hand.

TEST(ExtendedFloat, FloatsConvertExactlyBothWays)
{
    // A table of values, laid out by hand.
    // clang-format off
    const float values[] = {0.0f,     -0.0f,        1.0f,           -1.5f,         0.1f,      kLargest, -kLargest,
                            kSmallestNormal, kSmallestSubnormal, -kSmallestSubnormal, 3 * kSmallestSubnormal,
                            kInfinity, -kInfinity, 46334.9f, std::nextafter(kSmallestNormal, 0.0f)};
    // clang-format on
    for (const float value : values) {
        // The round trip must give back the same bits, the sign of zero included: a float has at
        // most 24 significant bits, so nothing is rounded on the way into 64 bits or back.
        EXPECT_TRUE(sameFloat(floatFromExtended(extendedFromFloat(value)), value)) << bitsOf(value);
    }
    expectExtended(extendedFromFloat(1.0f), finite(false, kTop, -63), "1");
    // A subnormal float has leading zeros in its own significand, but the extended form is
    // normalised all the same: 2^63 * 2^(-149 - 63) = 2^-149.
    expectExtended(extendedFromFloat(-kSmallestSubnormal), finite(true, kTop, -149 - 63), "-2^-149");
    EXPECT_EQ(extendedFromFloat(std::numeric_limits<float>::quiet_NaN()).kind, Kind::notANumber);
    EXPECT_TRUE(std::isnan(floatFromExtended(ExtendedFloat{Kind::notANumber, false, 0, 0})));
}

TEST(ExtendedFloat, SumsRoundToSixtyFourBitsTiesToEven)
{
    const ExtendedFloat one = extendedFromFloat(1.0f);
    // The next value above 1, with an odd significand. Ties need it: half a unit added to an even
    // significand goes down, added to this one it goes up.
    const ExtendedFloat onePlusUlp = finite(false, kTop + 1, -63);  // 1 + 2^-63
    struct Case {
        const char* name;
        ExtendedFloat a;
        ExtendedFloat b;
        ExtendedFloat sum;
    };
    // Between 1 and 2 the last place is worth 2^-63, from 2 on 2^-62. So 2 - 3 * 2^-65 lies three
    // quarters of a unit below 2 and rounds to 2 - 2^-63, which is all ones with exponent -63.
    // After cancellation the result must be normalised again: 2^-63 becomes kTop with exponent
    // -126.
    const Case cases[] = {
        // Exactly half a unit of 1's last place: ties to even, stays 1.
        {"1 + 2^-64", one, extendedFromFloat(0x1p-64f), one},
        // A little over half: up.
        {"1 + 3 * 2^-65", one, extendedFromFloat(0x3p-65f), onePlusUlp},
        // Half a unit on an odd significand: up to the even one.
        {"(1 + 2^-63) + 2^-64", onePlusUlp, extendedFromFloat(0x1p-64f), finite(false, kTop + 2, -63)},
        // Far below: no change at all, even through the sticky bit.
        {"1 + 2^-149", one, extendedFromFloat(kSmallestSubnormal), one},
        // Just below a power of two, nearer to it than to 2 - 2^-63: back up to it.
        {"2 - 2^-149", extendedFromFloat(2.0f), extendedFromFloat(-kSmallestSubnormal), finite(false, kTop, -62)},
        // Half a unit below 2: a tie between 2 - 2^-63 (odd) and 2 (even).
        {"2 - 2^-64", extendedFromFloat(2.0f), extendedFromFloat(-0x1p-64f), finite(false, kTop, -62)},
        {"2 - 3 * 2^-65", extendedFromFloat(2.0f), extendedFromFloat(-0x3p-65f), finite(false, ~0ull, -63)},
        // Carry into a new binade.
        {"(2 - 2^-63) + 2^-63", finite(false, ~0ull, -63), extendedFromFloat(0x1p-63f), finite(false, kTop, -62)},
        // Cancellation leaves few bits: exact.
        {"(1 + 2^-63) - 1", onePlusUlp, extendedFromFloat(-1.0f), finite(false, kTop, -126)},
        {"1 - (1 + 2^-63)", one, finite(true, kTop + 1, -63), finite(true, kTop, -126)},
    };
    for (const Case& c : cases) {
        // Both orders are tried, since the sum must not depend on whether the larger or the
        // smaller magnitude comes first.
        expectExtended(extendedSum(c.a, c.b), c.sum, c.name);
        expectExtended(extendedSum(c.b, c.a), c.sum, c.name);
    }
}

TEST(ExtendedFloat, ZerosInfinitiesAndNaNFollowIeee)
{
    const ExtendedFloat plusZero = extendedFromFloat(0.0f);
    const ExtendedFloat minusZero = extendedFromFloat(-0.0f);
    const ExtendedFloat two = extendedFromFloat(2.0f);
    const ExtendedFloat infinity = extendedFromFloat(kInfinity);
    const ExtendedFloat minusInfinity = extendedFromFloat(-kInfinity);

    // When rounding to nearest, a zero sum is -0 only if both operands are -0. Opposite signs give
    // +0, and so does 2 - 2. A difference flips the sign of its second operand, so -0 - +0 is -0 +
    // -0 and stays -0.
    expectExtended(extendedSum(minusZero, minusZero), minusZero, "-0 + -0");
    expectExtended(extendedSum(minusZero, plusZero), plusZero, "-0 + +0");
    expectExtended(extendedDifference(minusZero, plusZero), minusZero, "-0 - +0");
    expectExtended(extendedDifference(two, two), plusZero, "2 - 2");
    expectExtended(extendedSum(minusZero, two), two, "-0 + 2");
    expectExtended(extendedSum(infinity, two), infinity, "inf + 2");
    expectExtended(extendedDifference(two, infinity), minusInfinity, "2 - inf");
    // Infinities of opposite sign have no sum, so the result is NaN; 0 * infinity below is NaN for
    // the same reason of having no defined value.
    EXPECT_EQ(extendedDifference(infinity, infinity).kind, Kind::notANumber);
    EXPECT_EQ(extendedSum(ExtendedFloat{Kind::notANumber}, two).kind, Kind::notANumber);

    expectExtended(extendedProduct(-0.0f, 3.0f), minusZero, "-0 * 3");
    expectExtended(extendedProduct(-2.0f, -kInfinity), infinity, "-2 * -inf");
    EXPECT_EQ(extendedProduct(0.0f, kInfinity).kind, Kind::notANumber);
    expectExtended(extendedQuotient(minusZero, 100), minusZero, "-0 / 100");
    expectExtended(extendedQuotient(minusInfinity, 5), minusInfinity, "-inf / 5");
}

TEST(ExtendedFloat, ProductsAreExactAndQuotientsRounded)
{
    // The largest float squared: (2^24 - 1)^2 * 2^(2 * 104), all 48 bits kept.
    const std::uint64_t squared = 0xFFFFFFull * 0xFFFFFFull;
    // Two 24-bit significands multiply to at most 48 bits, so a product of floats fits 64 bits
    // without rounding. Here the 48-bit square is shifted up by 16 to set the top bit, and the
    // exponent drops by 16 to make up for it.
    expectExtended(extendedProduct(kLargest, -kLargest), finite(true, squared << 16, 208 - 16), "max * -max");
    // 2^-298 lies far below the smallest float, yet must come out exact: the range of a product is
    // wider than that of its operands.
    expectExtended(extendedProduct(kSmallestSubnormal, kSmallestSubnormal), finite(false, kTop, -298 - 63),
                   "2^-149 squared");

    // 1/5 = 0.00110011..._2: 64 bits 0xCCCC...CCCC, the rest 0.1100..._2 > half: up.
    expectExtended(extendedQuotient(extendedFromFloat(1.0f), 5), finite(false, 0xCCCCCCCCCCCCCCCDull, -66), "1 / 5");
    // 1/100 = 0x0.028F5C28F5C28F5C28F5C..._16: 64 bits 0xA3D70A3D70A3D70A, then 0x3D7... < half: down.
    expectExtended(extendedQuotient(extendedFromFloat(1.0f), 100), finite(false, 0xA3D70A3D70A3D70Aull, -70),
                   "1 / 100");
    // 3/5 = 0.1001 1001..._2: 64 bits 0x9999...9999, then 0.1001..._2 > half: up.
    expectExtended(extendedQuotient(extendedFromFloat(3.0f), 5), finite(false, 0x999999999999999Aull, -64), "3 / 5");
    // A division without remainder must not be rounded, and its result must be normalised just as
    // a converted -3 is.
    expectExtended(extendedQuotient(extendedFromFloat(-300.0f), 100), extendedFromFloat(-3.0f), "-300 / 100");
}

// The value must be rounded once, straight to the precision the result has. Take -2^-150 * (1 +
// 2^-63): rounded to 24 bits first, it would lose its last bit, become a tie and end as -0 instead
// of -2^-149.
TEST(ExtendedFloat, RoundingToSinglePrecisionHandlesTiesSubnormalsAndOverflow)
{
    struct Case {
        const char* name;
        ExtendedFloat value;
        float expected;
    };
    // With exponent -63, kTop >> 23 is one float unit at 1 and kTop >> 24 is half a unit. Below
    // 2^-126 the unit stays 2^-149, so fewer than 24 bits are kept. At the top, ~0 << 39 is 25
    // ones, which makes 2^128 - 2^103: exactly half way between the largest float, 2^128 - 2^104,
    // and 2^128.
    const Case cases[] = {
        {"1 + 2^-24, a tie: even", finite(false, kTop | (kTop >> 24), -63), 1.0f},
        {"1 + 2^-24 + 2^-63, above the tie", finite(false, kTop | (kTop >> 24) | 1, -63), 1.0f + 0x1p-23f},
        {"1 + 3 * 2^-24, a tie: even is up", finite(false, kTop | (kTop >> 23) | (kTop >> 24), -63), 1.0f + 0x1p-22f},
        {"2^-150, half the smallest subnormal: even is 0", finite(false, kTop, -150 - 63), 0.0f},
        {"-2^-150 * (1 + 2^-63): -2^-149", finite(true, kTop + 1, -150 - 63), -kSmallestSubnormal},
        {"2^-151 * 1.99: 0", finite(false, ~0ull, -151 - 63), 0.0f},
        {"-2^-200: -0", finite(true, kTop, -200 - 63), -0.0f},
        {"3 * 2^-150, a tie between 2^-149 and 2 * 2^-149: even", finite(false, kTop | (kTop >> 1), -149 - 63),
         2 * kSmallestSubnormal},
        {"the smallest normal less a little: rounds up to it", finite(false, ~0ull, -127 - 63), kSmallestNormal},
        {"max + half a unit: a tie, even is 2^128: inf", finite(false, ~0ull << 39, 128 - 64), kInfinity},
        {"max + just under half a unit: max", finite(false, (~0ull << 39) - 1, 128 - 64), kLargest},
        {"-2^200: -inf", finite(true, kTop, 200 - 63), -kInfinity},
    };
    for (const Case& c : cases) {
        const float got = floatFromExtended(c.value);
        EXPECT_TRUE(sameFloat(got, c.expected))
            << c.name << ": got " << bitsOf(got) << ", expected " << bitsOf(c.expected);
    }
}

// ---------------------------------------------------------------------------
// The program's steps, and their integer arithmetic alone, against the x87
// unit: the same result for every set of operands, compared bit for bit (any
// NaN equals any NaN).

#if FUELSWEEP_TEST_HAS_X87

struct Operands {
    // The tests fill this struct by position, and all members are floats, so a changed order would
    // still compile and feed the wrong operands to the steps.
    float deviationSum;
    float reference;
    float raw;
    float correction;
};

std::string describe(const Operands& o)
{
    return "sum " + bitsOf(o.deviationSum) + ", reference " + bitsOf(o.reference) + ", raw " + bitsOf(o.raw) +
           ", correction " + bitsOf(o.correction);
}

// Compares one operand set; returns false after reporting a difference.
bool agrees(const Operands& o)
{
    float hardware = 0.0f;
    {
        // The inner block limits the life of this object to the hardware call. The control word is
        // set before the x87 step, and the object is gone before the program's own versions run.
        const x87::ControlWordScope sixtyFourBits(x87::kPrecision64, x87::kToNearest);
        hardware = x87::deviationStep(o.deviationSum, o.reference, o.raw, o.correction);
    }
    const RefuelPair pair{o.reference, o.raw};
    const float program = deviationStep(o.deviationSum, pair, o.correction);
    // The integer version is compared separately from deviationStep, so a difference in either one
    // is reported even when the other agrees with the hardware.
    const float integers = deviationStepInIntegers(o.deviationSum, pair, o.correction);
    if (sameFloat(hardware, program) && sameFloat(hardware, integers)) return true;
    ADD_FAILURE() << describe(o) << ": x87 " << bitsOf(hardware) << ", program " << bitsOf(program)
                  << ", integers alone " << bitsOf(integers);
    return false;
}

// The counterpart of agrees for the last step, the sum divided by 5, with the same three results
// and the same return value for the callers to count.
bool meanAgrees(float sum)
{
    float hardware = 0.0f;
    {
        const x87::ControlWordScope sixtyFourBits(x87::kPrecision64, x87::kToNearest);
        hardware = x87::meanOfSum(sum);
    }
    const float program = meanOfSum(sum);
    const float integers = meanOfSumInIntegers(sum);
    if (sameFloat(hardware, program) && sameFloat(hardware, integers)) return true;
    ADD_FAILURE() << "sum " << bitsOf(sum) << " / 5: x87 " << bitsOf(hardware) << ", program " << bitsOf(program)
                  << ", integers alone " << bitsOf(integers);
    return false;
}

// How many random sets each generator makes: FUELSWEEP_RANDOM_SETS, or
// 3,000,000 (12 million in all over the four generators).
long long randomSetsPerGenerator()
{
    const char* text = std::getenv("FUELSWEEP_RANDOM_SETS");
    // The null check must come before the first character is read. An empty variable counts as
    // unset.
    return text != nullptr && *text != '\0' ? std::atoll(text) : 3'000'000;
}

// Corrections a float sweep reaches near zero: the residues of repeated
// single-precision additions, such as 7.45e-8 after ten additions of 0.1 to -1.
std::vector<float> sweepValuesNearZero()
{
    std::vector<float> values;
    const float steps[] = {0.1f, 0.01f, 0.001f, 0.3f, 0.7f, 0.03f, 0.2f, 0.05f, 0.0001f};
    for (const float step : steps) {
        for (int start = -5; start < 0; ++start) {
            float correction = static_cast<float>(start);
            // The sum is built up by repeated float additions because the rounding errors they
            // gather are the point; start + i * step would give other values. Each run ends once
            // it is past 0.5, and the smallest step needs about 55,000 additions to get there from
            // -5, well under the cap. Some pairs yield nothing: -1 in steps of 0.3 goes from about
            // -0.1 to 0.2 and never comes within 0.001 of zero.
            for (int i = 0; i < 200'000 && correction < 0.5f; ++i) {
                if (std::fabs(correction) < 1e-3f) values.push_back(correction);
                correction += step;
            }
        }
    }
    return values;
}

// Prices with two decimals, as operators write them: up to 99999.99.
float operatorValue(std::mt19937_64& random)
{
    // Dividing in double and converting afterwards gives the float nearest to the decimal value:
    // 4633490 becomes 46334.9f.
    return static_cast<float>(static_cast<double>(random() % 10'000'000) / 100.0);
}

// Keeps the low 32 bits of the draw, so NaNs, infinities, zeros and subnormals can all turn up.
float anyFloat(std::mt19937_64& random) { return std::bit_cast<float>(static_cast<std::uint32_t>(random())); }

// A float near 2^exponent with few or many significant bits: sums of such
// values meet ties and long carries far more often than random bits do.
float nearPowerOfTwo(std::mt19937_64& random, int exponent)
{
    // The count includes the implicit leading 1. With 1 bit the mask clears the low 23 bits and
    // leaves a power of two; with 24 the shift is 0 and the whole fraction stays.
    const int significantBits = 1 + static_cast<int>(random() % 24);
    const auto fraction = static_cast<std::uint32_t>(random()) & ~((1u << (24 - significantBits)) - 1);
    // The sum lies in [1, 2) and is exact in a float, so ldexp only has to move the exponent.
    // Callers keep the exponent well inside the normal range, so no chosen bits are lost.
    float value = std::ldexp(1.0f + static_cast<float>(fraction & 0x7FFFFF) * 0x1p-23f, exponent);
    return (random() & 1) != 0 ? -value : value;
}

TEST(StepsAgainstX87, HardOperandSetsAgree)
{
    std::vector<float> edges = {0.0f,
                                -0.0f,
                                kInfinity,
                                -kInfinity,
                                std::numeric_limits<float>::quiet_NaN(),
                                kLargest,
                                -kLargest,
                                kSmallestSubnormal,
                                -kSmallestSubnormal,
                                kSmallestNormal,
                                std::nextafter(kSmallestNormal, 0.0f),
                                100.0f,
                                -100.0f,
                                1.0f,
                                5.0f};
    // Binade edges: powers of two and their neighbours.
    for (int exponent = -149; exponent <= 127; exponent += 7) {
        const float power = std::ldexp(1.0f, exponent);
        for (const float value : {power, std::nextafter(power, 0.0f), std::nextafter(power, kInfinity)}) {
            edges.push_back(value);
            edges.push_back(-value);
        }
    }
    long long compared = 0;
    int failures = 0;
    for (const float a : edges) {
        for (const float b : edges) {
            // These loops pair every edge with every edge. The corrections include -32768 and
            // 32767, the ends of the whole-number range the random generator draws from, and one
            // residue near zero.
            for (const float c : {0.0f, -1.0f, 0.1f, 7.450580597e-08f, -32768.0f, 32767.0f, kSmallestSubnormal}) {
                for (const float sum : {0.0f, -0.0f, 1.0f, -kLargest, kSmallestSubnormal}) {
                    ++compared;
                    // failures goes up only when a comparison fails, and the 21st failure ends the
                    // test. Without that limit a broken step could print a report for each of more
                    // than two million sets.
                    if (!agrees({sum, a, b, c}) && ++failures > 20) return;
                }
            }
            // Here reference and raw are the same value and the edge a serves as both sum and
            // correction, which brings in infinite, NaN and huge corrections that the list above
            // lacks.
            if (!agrees({a, b, b, a}) && ++failures > 20) return;
        }
        ++compared;
        if (!meanAgrees(a) && ++failures > 20) return;
    }

    // A reference equal to its raw value, with the tiny corrections a sweep
    // reaches near zero: the difference is raw * correction / 100 alone.
    std::mt19937_64 random(20261216);
    const std::vector<float> nearZero = sweepValuesNearZero();
    for (const float correction : nearZero) {
        for (int i = 0; i < 20; ++i) {
            const float value = operatorValue(random);
            // Half of the sets start from zero, so the tiny difference alone decides the result.
            // The others add it to a sum of at most about 1, small enough for it to still affect
            // the low bits.
            const float sum = i % 2 == 0 ? 0.0f : operatorValue(random) * 1e-5f;
            ++compared;
            if (!agrees({sum, value, value, correction}) && ++failures > 20) return;
        }
    }
    std::printf("hard operand sets compared: %lld, of them %zu sweep values near zero\n", compared, nearZero.size());
    // Puts the count into the test report as well, where it shows how much was really compared.
    RecordProperty("HardSetsCompared", std::to_string(compared));
}

TEST(StepsAgainstX87, RandomOperandSetsAgree)
{
    const long long perGenerator = randomSetsPerGenerator();
    // The fixed seed makes a build repeat the same operands on every run, so a reported failure
    // can be reproduced.
    std::mt19937_64 random(77);
    const std::vector<float> nearZero = sweepValuesNearZero();

    using Generator = Operands (*)(std::mt19937_64&, const std::vector<float>&);
    // The lambdas capture nothing, which lets them convert to the plain function pointer
    // Generator. All take the list of tiny values to share that one type, though only one of them
    // reads it.
    const struct {
        const char* name;
        Generator make;
    } generators[] = {
        {"any bits",
         [](std::mt19937_64& r, const std::vector<float>&) {
             return Operands{anyFloat(r), anyFloat(r), anyFloat(r), anyFloat(r)};
         }},
        {"operator data and sweep corrections",
         [](std::mt19937_64& r, const std::vector<float>&) {
             // A whole number from -32768 to 32767 plus 0 to 0.999 in thousandths.
             const float correction =
                 static_cast<float>(static_cast<int>(r() % 65536) - 32768) + static_cast<float>(r() % 1000) * 0.001f;
             // Half of the sums are positive prices, the other half negative and a hundred times
             // smaller, down to about -1000.
             const float sum = operatorValue(r) * ((r() & 1) != 0 ? 1.0f : -0.01f);
             return Operands{sum, operatorValue(r), operatorValue(r), correction};
         }},
        {"reference equal to raw near zero",
         [](std::mt19937_64& r, const std::vector<float>& tiny) {
             const float value = operatorValue(r);
             const float sum = (r() & 1) != 0 ? 0.0f : nearPowerOfTwo(r, static_cast<int>(r() % 40) - 30);
             // The list must not be empty, as the remainder by its size would then be undefined.
             // The sweep from -1 in steps of 0.1 already supplies an entry.
             return Operands{sum, value, value, tiny[static_cast<std::size_t>(r() % tiny.size())]};
         }},
        {"close magnitudes with few bits",
         [](std::mt19937_64& r, const std::vector<float>&) {
             // The three values share a centre between 2^-100 and 2^99 and stray from it by at
             // most 4 binades, so their bits overlap and cancel often while they remain normal
             // floats.
             const int around = static_cast<int>(r() % 200) - 100;
             auto near = [&r, around] { return nearPowerOfTwo(r, around + static_cast<int>(r() % 9) - 4); };
             const float correction = nearPowerOfTwo(r, static_cast<int>(r() % 30) - 15);
             return Operands{near(), near(), near(), correction};
         }},
    };

    long long compared = 0;
    for (const auto& generator : generators) {
        // Adds the generator's name to each failure reported inside this loop, since the operands
        // alone do not tell where they came from.
        SCOPED_TRACE(generator.name);
        int failures = 0;
        // Every fourth set also sends its sum through the mean step. Failures are counted per
        // generator, but reaching the limit in one ends the whole test.
        for (long long i = 0; i < perGenerator; ++i) {
            const Operands operands = generator.make(random, nearZero);
            ++compared;
            if (!agrees(operands) && ++failures > 20) return;
            // The mean step takes a sum as it comes out of the steps.
            if ((i & 3) == 0 && !meanAgrees(operands.deviationSum) && ++failures > 20) return;
        }
    }
    std::printf("random operand sets compared: %lld, no difference\n", compared);
    RecordProperty("RandomSetsCompared", std::to_string(compared));
}

TEST(StepsAgainstX87, MeanOfEveryFloatOfAStrideAgrees)
{
    // The mean step is a function of one float: every 251st bit pattern.
    long long compared = 0;
    int failures = 0;
    // The counter has 64 bits because a 32-bit one would wrap and never exceed 0xFFFFFFFF. The odd
    // stride makes the low bits vary: any 256 steps in a row meet every value of the low byte,
    // whereas a stride of 256 would leave it at zero. About 17 million patterns are tried, NaNs
    // and infinities among them.
    for (std::uint64_t bits = 0; bits <= 0xFFFF'FFFFull; bits += 251) {
        ++compared;
        if (!meanAgrees(std::bit_cast<float>(static_cast<std::uint32_t>(bits))) && ++failures > 20) return;
    }
    std::printf("sums divided by 5 compared: %lld\n", compared);
}

#else

TEST(StepsAgainstX87, NeedsAnX87Unit)
{
    // Skipping keeps the missing comparison visible in the test results; with no test here, such a
    // build would look fully checked.
    GTEST_SKIP() << "no x87 unit or no x87 long double on this target: the program's steps are checked against "
                    "it on x86 builds";
}

#endif

}  // namespace
