// Windows only: the program's own number reading and digit conversion held
// against the C runtime's atof (under the "Russian" locale, whose decimal
// separator is the comma) and _ecvt with 19 digits, on hard and random values.

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/decimal_digits.h"
#include "platform/text_to_number.h"

namespace {

class RussianLocale : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NE(std::setlocale(LC_ALL, "Russian"), nullptr) << "the C runtime has no \"Russian\" locale";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    static void TearDownTestSuite() { std::setlocale(LC_ALL, "C"); }
};

// Both conversions of one text, compared bit for bit.
void expectSameAsAtof(const std::string& text)
{
    const double expected = std::atof(text.c_str());
    const double got = textToDoubleWithComma(text);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
        << "text \"" << text << "\": program " << got << ", atof " << expected;
}

TEST_F(RussianLocale, NumberReadingMatchesAtofOnHardTexts)
{
    // A table of texts, laid out by hand.
    // clang-format off
    const char* const texts[] = {
        "3,75", "3.75", "12,5", "12.5", "-1,5", "+1,5", " \t\n\v\f\r7,25", ",5", "-,5", "5,", "-", "+", ",", "",
        "abc", "1,5abc", "1,5,6", "1e3", "1E3", "1,5e-3", "1,5e+3", "1e", "1e+", "1e-", "1ex", "2,5e1x",
        "  -0", "-0,0", "0e99999", "1e400", "-1e400", "1e-400", "-1e-400", "4,9406564584124654e-324",
        "2,4703282292062327e-324", "2,4703282292062328e-324", "1,7976931348623157e308", "1,7976931348623159e308",
        "9007199254740993", "9007199254740992,5", "0,1", "0,30000000000000004", "412,50", "389,20\r",
        "00000000000000000000000000001,5", "1,00000000000000000000000000000000000000001",
        "123456789012345678901234567890", "0,000000000000000000000000000000000000001e39", "1e0000000000000000000003",
        "- 1", "--1", "+-1", "1 2", "1\t2", "\0321", "1\x1a", "inf", "nan", "infinity", "0x10", "1e5d",
    };
    // clang-format on
    for (const char* text : texts) expectSameAsAtof(text);
}

TEST_F(RussianLocale, ExponentLetterDIsReadByAtofOnlyAndEndsTheNumberInTheProgram)
{
    // The Microsoft runtime's atof also takes d and D for the exponent, a
    // left-over from Fortran; the standard number grammar, and the program on
    // every system, has only e and E, so "1d5" is 1 followed by other text.
    EXPECT_EQ(std::atof("1d5"), 100000.0);
    EXPECT_EQ(std::atof("-2,5D-1"), -0.25);
    EXPECT_EQ(textToDoubleWithComma("1d5"), 1.0);
    EXPECT_EQ(textToDoubleWithComma("-2,5D-1"), -2.5);
}

// Random texts in the shapes an operator's in.txt might have, and worse:
// blanks, signs, long digit runs, a comma or a point, exponents, garbage.
std::string randomText(std::mt19937_64& random)
{
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    static const char* const blanks[] = {"", " ", "\t", "  ", "\r"};
    static const char* const signs[] = {"", "", "-", "+"};
    static const char* const tails[] = {"", "", "\r", " kg", ",", ".", "e", "x", ";5"};
    std::string text = blanks[pick(5)];
    text += signs[pick(4)];
    const int integerDigits = pick(4) == 0 ? pick(40) : pick(6);
    for (int i = 0; i < integerDigits; ++i) text += static_cast<char>('0' + pick(10));
    const int separator = pick(5);
    if (separator <= 2) text += ',';
    if (separator == 3) text += '.';
    const int fractionDigits = pick(4) == 0 ? pick(40) : pick(8);
    for (int i = 0; i < fractionDigits; ++i) text += static_cast<char>('0' + pick(10));
    if (pick(3) == 0) {
        text += pick(2) == 0 ? 'e' : 'E';
        text += signs[pick(4)];
        const int exponentDigits = pick(4);
        const int exponent = pick(2) == 0 ? pick(40) : pick(400);
        if (exponentDigits > 0) text += std::to_string(exponent);
    }
    text += tails[pick(9)];
    return text;
}

TEST_F(RussianLocale, NumberReadingMatchesAtofOnRandomTexts)
{
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 1'000'000; ++i) {
        expectSameAsAtof(randomText(random));
        if (HasFailure()) return;
    }
}

TEST_F(RussianLocale, NumberReadingMatchesAtofOnEveryPrintedDouble)
{
    // Random doubles printed with 17 significant digits and a comma, as a
    // spreadsheet or another program would write them: each reads back exactly.
    std::mt19937_64 random(1251);
    for (int i = 0; i < 300'000; ++i) {
        double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%.17e", value);
        for (char& c : text) {
            if (c == '.') c = ',';
        }
        expectSameAsAtof(text);
        if (HasFailure()) return;
    }
}

struct RuntimeDigits {
    std::string digits;
    int pointPosition = 0;
    bool negative = false;
};

RuntimeDigits runtimeEcvt(double value)
{
    int pointPosition = 0;
    int sign = 0;
    const char* digits = _ecvt(value, kSignificantDigits, &pointPosition, &sign);
    return {digits, pointPosition, sign != 0};
}

// The value's exact decimal digits after the first 19, from the runtime
// library's printf (mingw-w64's own, which prints every digit exactly).
std::string digitsBeyondNineteen(double value)
{
    char text[1100];
    std::snprintf(text, sizeof text, "%.1070e", std::fabs(value));
    std::string digits;
    for (const char* c = text; *c != '\0' && *c != 'e'; ++c) {
        if (*c >= '0' && *c <= '9') digits += *c;
    }
    return digits.substr(kSignificantDigits);
}

// The program's digits against _ecvt's for one value. They may differ at one
// kind of value only: an exact tie at the 19th digit, which the program rounds
// half to even, as printf does, and _ecvt under Wine half away from zero.
// Such a value has more than 19 digits, so it is not a whole number, and the
// number text never shows the 19th digit of one (only whole numbers of 15
// digits fill 19 with their four zeros): its texts are the same either way.
// Returns whether the value was such a tie.
bool expectSameAsEcvt(double value)
{
    const RuntimeDigits expected = runtimeEcvt(value);
    const DecimalDigits got = dToDecimalDigits(value);
    EXPECT_EQ(got.pointPosition, expected.pointPosition) << "value " << value;
    EXPECT_EQ(got.negative, expected.negative) << "value " << value;
    if (got.digits == expected.digits) return false;

    const std::string ours = got.digits;
    const std::string tail = digitsBeyondNineteen(value);
    const bool tie = tail.find_first_not_of('0', 1) == std::string::npos && tail[0] == '5';
    const char last = ours.back();
    const bool roundedApart =
        tie && (last - '0') % 2 == 0 &&
        ours.substr(0, kSignificantDigits - 1) == expected.digits.substr(0, kSignificantDigits - 1) &&
        expected.digits.back() == last + 1;
    EXPECT_TRUE(roundedApart) << "value " << value << ": program " << ours << ", _ecvt " << expected.digits
                              << ", digits beyond the 19th " << tail.substr(0, 30);
    return roundedApart;
}

void reportTies(int ties, int values)
{
    std::printf("%d values, %d ties at the 19th digit rounded apart\n", values, ties);
    testing::Test::RecordProperty("ties_rounded_apart", ties);
}

TEST(RuntimeDigits, DigitConversionMatchesEcvtOnHardValues)
{
    // A table of values, laid out by hand.
    // clang-format off
    const float floats[] = {
        0.0f, -0.0f, 0.05f, 0.001f, 0.00001f, 0.99996f, 1.5f, -1.5f, 0.25f, 100.0f, 12345.678f, 0.1f, 1.0f, 10.0f,
        1e13f, 9.999999e12f, 1e14f, 1e15f, 1e-13f, 1e-14f, -1e13f, 1.0000001f, 0.9999999f, 2048.0f,
        std::numeric_limits<float>::max(), std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(), 16777216.0f, 16777215.0f, 8.589973e9f, 4.7223665e21f,
    };
    // clang-format on
    int ties = 0;
    int values = 0;
    for (float value : floats) {
        ties += expectSameAsEcvt(static_cast<double>(value));
        ++values;
    }
    // Powers of ten and their neighbours, where the point position changes.
    for (int exponent = -45; exponent <= 38; ++exponent) {
        const float power = std::pow(10.0f, static_cast<float>(exponent));
        for (float value : {std::nextafter(power, 0.0f), power, std::nextafter(power, INFINITY)}) {
            ties += expectSameAsEcvt(static_cast<double>(value));
            ties += expectSameAsEcvt(-static_cast<double>(value));
            values += 2;
        }
    }
    reportTies(ties, values);
}

TEST(RuntimeDigits, DigitConversionMatchesEcvtOnRandomFloats)
{
    std::mt19937 random(1419);
    int ties = 0;
    int values = 0;
    for (int i = 0; i < 2'000'000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        ties += expectSameAsEcvt(static_cast<double>(value));
        ++values;
        if (HasFailure()) return;
    }
    reportTies(ties, values);
}

TEST(RuntimeDigits, DigitConversionMatchesEcvtOnSweepValues)
{
    // The values a sweep meets: corrections from repeated single-precision
    // additions of common steps.
    int ties = 0;
    int values = 0;
    for (float step : {0.1f, 0.01f, 0.25f, 0.3f, 1.0f}) {
        float correction = -200.0f;
        while (correction <= 200.0f) {
            ties += expectSameAsEcvt(static_cast<double>(correction));
            ++values;
            correction += step;
        }
        if (HasFailure()) return;
    }
    reportTies(ties, values);
}

}  // namespace
