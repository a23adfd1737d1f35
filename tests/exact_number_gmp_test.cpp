// The exact arithmetic against GNU GMP's rationals, on random numbers such
// as the technician types and the answer computes from them. The references
// round as one does by hand, from the decimal digits, rather than by
// comparing remainders as src/exact/ does.

#include "exact/exact_number.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "number_text/number_text.h"

namespace {

mpq_class gmpOf(const ExactNumber& value)
{
    mpq_class converted(numerator(value).str() + "/" + denominator(value).str(), 10);
    converted.canonicalize();
    return converted;
}

mpz_class powerOfTen(unsigned long exponent)
{
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
    return power;
}

mpq_class timesPowerOfTen(const mpz_class& mantissa, long exponent)
{
    mpq_class value = exponent >= 0 ? mpq_class(mantissa * powerOfTen(static_cast<unsigned long>(exponent)))
                                    : mpq_class(mantissa, powerOfTen(static_cast<unsigned long>(-exponent)));
    value.canonicalize();
    return value;
}

// The decimal digits of a magnitude down to 10^-decimals, the rest cut off,
// at least decimals + 1 of them.
std::string cutDigits(const mpq_class& magnitude, int decimals)
{
    const mpz_class scaled = magnitude.get_num() * powerOfTen(static_cast<unsigned long>(decimals));
    mpz_class cut;
    mpz_fdiv_q(cut.get_mpz_t(), scaled.get_mpz_t(), magnitude.get_den_mpz_t());
    std::string digits = cut.get_str();
    const auto wanted = static_cast<std::size_t>(decimals) + 1;
    if (digits.size() < wanted) digits.insert(0, wanted - digits.size(), '0');
    return digits;
}

std::string withComma(std::string digits, int decimals, bool negative)
{
    if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, ',');
    const bool zero = digits.find_first_not_of("0,") == std::string::npos;
    return negative && !zero ? "-" + digits : digits;
}

// By hand: cut one digit further, and that digit decides; from 5 on the
// rest rounds up, an exact tie (5 and nothing after it) too, away from zero.
std::string referenceRounded(const mpq_class& value, int decimals)
{
    std::string digits = cutDigits(abs(value), decimals + 1);
    const char decider = digits.back();
    digits.pop_back();
    if (decider >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(0, 1, '1');
        } else {
            ++digits[i - 1];
        }
    }
    return withComma(digits, decimals, value < 0);
}

// Four decimals from 0,1 up; below, the zeros after the comma and four
// significant digits.
std::string referenceLayout(const mpq_class& value)
{
    if (value == 0) return "0,0000";
    const mpq_class magnitude = abs(value);
    if (magnitude >= mpq_class(1, 10)) return referenceRounded(value, 4);
    int zeros = 1;
    while (magnitude * powerOfTen(static_cast<unsigned long>(zeros) + 1) < 1) ++zeros;
    std::string text = referenceRounded(value, zeros + 4);
    // A rounding that carried into a new leading digit (0,09999|6 to
    // 0,10000) left five significant digits: the last, a zero, goes.
    const std::size_t comma = text.find(',');
    if (text.find_first_not_of('0', comma + 1) - comma - 1 < static_cast<std::size_t>(zeros)) text.pop_back();
    return text;
}

// All the digits of a terminating decimal: the decimals it takes to make it
// an integer.
std::string referencePlain(const mpq_class& value, int minDecimals)
{
    int decimals = 0;
    for (mpq_class scaled = value; scaled.get_den() != 1; scaled *= 10) ++decimals;
    decimals = std::max(decimals, minDecimals);
    return withComma(cutDigits(abs(value), decimals), decimals, value < 0);
}

mpq_class readBack(const std::string& text)
{
    std::string digits;
    int decimals = 0;
    bool afterComma = false;
    for (const char c : text) {
        if (c == ',') afterComma = true;
        if (c >= '0' && c <= '9') {
            digits += c;
            decimals += afterComma ? 1 : 0;
        }
    }
    const mpq_class magnitude = timesPowerOfTen(mpz_class(digits, 10), -decimals);
    return text[0] == '-' ? mpq_class(-magnitude) : magnitude;
}

std::string referenceLargest(const mpq_class& value, const std::vector<mpq_class>& limits)
{
    std::string text = referenceRounded(value, 2);
    for (int decimals = 3;; ++decimals) {
        const mpq_class shown = readBack(text);
        const bool showsALimitItExceeds = std::any_of(
            limits.begin(), limits.end(), [&](const mpq_class& limit) { return shown == limit && value > limit; });
        if (!showsALimitItExceeds) return text;
        text = referenceRounded(value, decimals);
    }
}

mpz_class floorOf(const mpq_class& value)
{
    mpz_class floor;
    mpz_fdiv_q(floor.get_mpz_t(), value.get_num_mpz_t(), value.get_den_mpz_t());
    return floor;
}

mpz_class ceilOf(const mpq_class& value)
{
    mpz_class ceil;
    mpz_cdiv_q(ceil.get_mpz_t(), value.get_num_mpz_t(), value.get_den_mpz_t());
    return ceil;
}

mpq_class referenceNearestMultiple(const mpq_class& value, const mpq_class& step)
{
    const mpq_class steps = value / step;
    const mpq_class half(1, 2);
    const mpz_class count = steps >= 0 ? floorOf(steps + half) : mpz_class(-floorOf(-steps + half));
    return mpq_class(count) * step;
}

double fromChars(const std::string& text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// The double nearest any rational: its digits to 1100 decimals, and a 1
// after them where more would follow. Every point where the rounding to a
// double changes (a midpoint of two doubles) has at most 1075 decimals, so
// no such point lies strictly between the cut digits and the next step of
// 10^-1100, where both the value and the text with its 1 lie.
double referenceDouble(const mpq_class& value)
{
    constexpr int kDecimals = 1100;
    const mpq_class magnitude = abs(value);
    std::string digits = cutDigits(magnitude, kDecimals);
    digits.insert(digits.size() - kDecimals, 1, '.');
    const mpz_class scaled = magnitude.get_num() * powerOfTen(kDecimals);
    if (mpz_divisible_p(scaled.get_mpz_t(), magnitude.get_den_mpz_t()) == 0) digits += '1';
    return fromChars(value < 0 ? "-" + digits : digits);
}

// A number as the technician types it, with its value built from its
// pieces: up to `mostDigits` digits, a comma or point anywhere in them or
// none, a sign or none, an exponent in [lowestExponent, highestExponent] in
// any of its forms or none, blanks around it.
struct TypedNumber {
    std::string text;
    mpq_class value;
};

TypedNumber randomTypedNumber(std::mt19937_64& random, int mostDigits, int lowestExponent, int highestExponent)
{
    const auto pick = [&](int lowest, int highest) {
        return std::uniform_int_distribution<int>(lowest, highest)(random);
    };
    std::string digits;
    const int digitCount = pick(1, mostDigits);
    for (int i = 0; i < digitCount; ++i) digits += static_cast<char>('0' + pick(0, 9));
    const int comma = pick(0, digitCount);
    const int sign = pick(0, 2);
    const int exponent = pick(lowestExponent, highestExponent);
    const bool exponentWritten = pick(0, 1) == 1;

    std::string text(static_cast<std::size_t>(pick(0, 2)), ' ');
    text += sign == 0 ? "" : sign == 1 ? "-" : "+";
    text += digits.substr(0, static_cast<std::size_t>(comma));
    if (comma < digitCount || pick(0, 1) == 1) text += pick(0, 1) == 1 ? ',' : '.';
    text += digits.substr(static_cast<std::size_t>(comma));
    if (exponentWritten) {
        text += pick(0, 1) == 1 ? 'e' : 'E';
        if (exponent < 0) {
            text += '-';
        } else if (pick(0, 1) == 1) {
            text += '+';
        }
        text += std::to_string(std::abs(exponent));
    }
    text.append(static_cast<std::size_t>(pick(0, 1)), '\t');

    const long scale = (exponentWritten ? exponent : 0) - (digitCount - comma);
    mpq_class value = timesPowerOfTen(mpz_class(digits, 10), scale);
    if (sign == 1) value = -value;
    return {text, value};
}

ExactNumber exactOf(const TypedNumber& typed)
{
    const std::optional<ExactNumber> value = exactNumberFromText(typed.text);
    EXPECT_TRUE(value.has_value()) << typed.text;
    return value.value_or(ExactNumber(0));
}

// FUELSWEEP_RANDOM_SEED repeats a run whose seed it printed.
std::mt19937_64 seededRandom()
{
    const char* given = std::getenv("FUELSWEEP_RANDOM_SEED");
    const unsigned seed =
        given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("random seed: %u\n", seed);
    return std::mt19937_64(seed);
}

TEST(ExactNumberAgainstGmp, TypedNumbersReadRoundAndConvert)
{
    std::mt19937_64 random = seededRandom();
    for (int i = 0; i < 100'000; ++i) {
        const TypedNumber typed = randomTypedNumber(random, 9, -6, 6);
        const ExactNumber value = exactOf(typed);
        ASSERT_EQ(gmpOf(value), typed.value) << typed.text;
        const int decimals = static_cast<int>(random() % 5);
        ASSERT_EQ(roundedText(value, decimals), referenceRounded(typed.value, decimals)) << typed.text;
        ASSERT_EQ(roundedLayoutText(value), referenceLayout(typed.value)) << typed.text;
        const std::string plain = referencePlain(typed.value, decimals);
        ASSERT_EQ(plainDecimalText(value, decimals), plain) << typed.text;
        std::string pointText = plain;
        std::replace(pointText.begin(), pointText.end(), ',', '.');
        ASSERT_EQ(nearestDouble(value), fromChars(pointText)) << typed.text;
    }
}

TEST(ExactNumberAgainstGmp, MultiplesOfRandomSteps)
{
    std::mt19937_64 random = seededRandom();
    for (int i = 0; i < 50'000; ++i) {
        const TypedNumber typedStep = randomTypedNumber(random, 3, -4, 1);
        if (typedStep.value <= 0) continue;
        const TypedNumber typed = randomTypedNumber(random, 9, -6, 6);
        // Half of the values typed, half quotients that no decimal equals.
        const TypedNumber divisor = randomTypedNumber(random, 3, 0, 0);
        const bool quotient = i % 2 == 1 && divisor.value != 0;
        const ExactNumber value = quotient ? ExactNumber(exactOf(typed) / exactOf(divisor)) : exactOf(typed);
        const mpq_class reference = quotient ? mpq_class(typed.value / divisor.value) : typed.value;
        const ExactNumber step = exactOf(typedStep);
        const std::string shown = typed.text + (quotient ? " / " + divisor.text : "") + " on " + typedStep.text;
        ASSERT_EQ(gmpOf(nearestMultiple(value, step)), referenceNearestMultiple(reference, typedStep.value)) << shown;
        ASSERT_EQ(gmpOf(floorMultiple(value, step)), mpq_class(floorOf(reference / typedStep.value) * typedStep.value))
            << shown;
        ASSERT_EQ(gmpOf(ceilMultiple(value, step)), mpq_class(ceilOf(reference / typedStep.value) * typedStep.value))
            << shown;
    }
}

// What the answer computes from the refuellings: each dose's error after a
// correction x, (raw * (1 + x / 100) - reference) * 100 / reference, and a
// controller value K for the change 1 + x / 100, K / (1 + x / 100).
TEST(ExactNumberAgainstGmp, TheAnswersProductsAndQuotients)
{
    std::mt19937_64 random = seededRandom();
    const std::vector<mpq_class> limits = {mpq_class(1, 4), mpq_class(1, 2)};
    const std::vector<ExactNumber> exactLimits = {ExactNumber(1, 4), ExactNumber(1, 2)};
    for (int i = 0; i < 30'000; ++i) {
        const TypedNumber reference = randomTypedNumber(random, 7, -2, 2);
        const TypedNumber raw = randomTypedNumber(random, 7, -2, 2);
        const TypedNumber correction = randomTypedNumber(random, 5, -4, 0);
        const TypedNumber controllerValue = randomTypedNumber(random, 7, -3, 1);
        const mpq_class change = 1 + correction.value / 100;
        if (reference.value == 0 || change == 0) continue;
        const std::string shown = raw.text + " " + reference.text + " " + correction.text + " " + controllerValue.text;

        const ExactNumber exactChange = 1 + exactOf(correction) / 100;
        const ExactNumber error = (exactOf(raw) * exactChange - exactOf(reference)) * 100 / exactOf(reference);
        const mpq_class expectedError = (raw.value * change - reference.value) * 100 / reference.value;
        ASSERT_EQ(gmpOf(error), expectedError) << shown;
        const ExactNumber controller = exactOf(controllerValue) / exactChange;
        const mpq_class expectedController = controllerValue.value / change;
        ASSERT_EQ(gmpOf(controller), expectedController) << shown;

        const int decimals = static_cast<int>(random() % 5);
        ASSERT_EQ(roundedText(error, decimals), referenceRounded(expectedError, decimals)) << shown;
        ASSERT_EQ(roundedText(controller, decimals), referenceRounded(expectedController, decimals)) << shown;
        ASSERT_EQ(roundedLayoutText(error), referenceLayout(expectedError)) << shown;
        ASSERT_EQ(roundedLayoutText(controller), referenceLayout(expectedController)) << shown;
        ASSERT_EQ(largestErrorText(abs(error), exactLimits), referenceLargest(abs(expectedError), limits)) << shown;
        ASSERT_EQ(nearestDouble(error), referenceDouble(expectedError)) << shown;
        ASSERT_EQ(nearestDouble(controller), referenceDouble(expectedController)) << shown;
    }
}

// Largest errors a hair beyond a limit, at it and below it: typed
// hairs of every size down to 10^-12, and thirds that never end.
TEST(ExactNumberAgainstGmp, LargestErrorsNearTheLimits)
{
    std::mt19937_64 random = seededRandom();
    const std::vector<mpq_class> limits = {mpq_class(1, 4), mpq_class(1, 2)};
    const std::vector<ExactNumber> exactLimits = {ExactNumber(1, 4), ExactNumber(1, 2)};
    for (int i = 0; i < 20'000; ++i) {
        const TypedNumber hair = randomTypedNumber(random, 3, -12, -2);
        const mpq_class third = i % 3 == 0 ? mpq_class(1, 3) : mpq_class(1);
        const std::size_t limit = random() % limits.size();
        const mpq_class value = limits[limit] + hair.value * third;
        const ExactNumber exactValue = exactLimits[limit] + exactOf(hair) * (i % 3 == 0 ? ExactNumber(1, 3) : 1);
        ASSERT_EQ(gmpOf(exactValue), value) << hair.text;
        ASSERT_EQ(largestErrorText(exactValue, exactLimits), referenceLargest(value, limits)) << hair.text;
    }
}

// The layout mirrors that of the doubles' rounded text: on a double's exact
// value both give the same text but at an exact tie of the last digit
// shown, where the layout rounds away from zero and printf to even. A
// double is such a tie where its binary digits end right there: an odd
// multiple of 1/32 from 0,1 up (one random double in 2^8 just below
// 10^12), or of 1/64 and smaller powers below.
TEST(ExactNumberAgainstGmp, LayoutIsThatOfTheDoublesRoundedText)
{
    EXPECT_EQ(roundedLayoutText(ExactNumber(-685625034286.53125)), "-685625034286,5313");
    EXPECT_EQ(dToCorrectionStrWithComma(-685625034286.53125), "-685625034286,5312");
    EXPECT_EQ(roundedLayoutText(ExactNumber(0.015625)), "0,01563");
    EXPECT_EQ(dToCorrectionStrWithComma(0.015625), "0,01562");
    std::mt19937_64 random = seededRandom();
    std::uniform_real_distribution<double> corrections(-200.0, 200.0);
    for (int i = 0; i < 100'000; ++i) {
        const double value =
            i % 2 == 0 ? std::bit_cast<double>(static_cast<std::uint64_t>(random())) : corrections(random);
        if (!std::isfinite(value) || std::fabs(value) > 1e12) continue;
        const std::string layout = roundedLayoutText(ExactNumber(value));
        const std::string printed = dToCorrectionStrWithComma(value);
        if (layout == printed) continue;
        // Apart only at a tie: the value halfway between the two texts, and
        // the layout's text the one farther from zero.
        const std::optional<ExactNumber> layoutValue = exactNumberFromText(layout);
        const std::optional<ExactNumber> printedValue = exactNumberFromText(printed);
        ASSERT_TRUE(layoutValue && printedValue) << layout << " " << printed;
        EXPECT_EQ((*layoutValue + *printedValue) / 2, ExactNumber(value)) << layout << " " << printed;
        EXPECT_GT(abs(*layoutValue), abs(*printedValue)) << layout << " " << printed;
    }
}

}  // namespace
