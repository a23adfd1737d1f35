#include "platform/text_to_number.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct ReadCase {
    std::string text;
    double value;
};

TEST(TextToNumber, ReadsTheLongestNumberWithADecimalComma)
{
    const ReadCase cases[] = {
        {"12,5", 12.5},
        {"3,75", 3.75},
        {"12.5", 12.0},  // the point ends the number
        {"  \t-3,75e2xyz", -375.0},
        {"+7", 7.0},
        {",5", 0.5},
        {"5,", 5.0},
        {"1,e3", 1000.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1E-2", 0.01},
        {"2,5e+1 litres", 25.0},
        {"49,5\r", 49.5},
        {"007", 7.0},
        {"-0", -0.0},
        {"", 0.0},
        {"\n", 0.0},
        {"abc", 0.0},
        {",", 0.0},
        {"-", 0.0},
        {"--1", 0.0},
        {"+-1", 0.0},
        {",e5", 0.0},
        {"inf", 0.0},
        {"1 000", 1.0},
        {std::string("4\0002", 3), 4.0},
        // Out of range: infinity for too large, zero for too small.
        {"1e400", kInfinity},
        {"-1e400", -kInfinity},
        {"1e99999999999999999999999", kInfinity},
        {"1e-400", 0.0},
        {"-1e-99999999999999999999999", -0.0},
        {"0e99999999999", 0.0},
        {"4,9406564584124654e-324", 4.9406564584124654e-324},
        {"1" + std::string(400, '0'), kInfinity},
        {"0," + std::string(400, '0') + "1e402", 10.0},
        {"0," + std::string(400, '0') + "1", 0.0},
        {std::string(400, '0') + "1,5e-300", 1.5e-300},
        {std::string(400, '0') + "1e-400", 0.0},
        {"1" + std::string(300, '0') + ",0e10", kInfinity},
        {"0," + std::string(300, '0') + "1e-100", 0.0},
        {"1,7976931348623157e308", 1.7976931348623157e308},
        {"1,7976931348623159e308", kInfinity},
    };
    for (const ReadCase& c : cases) {
        const double got = textToDoubleWithComma(c.text);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.value))
            << "text \"" << c.text.substr(0, 40) << "\" gave " << got << ", expected " << c.value;
    }
}

TEST(TextToNumber, LongDigitStringsAreRoundedCorrectly)
{
    // 0.1 followed by a thousand zeros and a one: just above the double
    // halfway point is not reached, so it stays the double nearest 0.1.
    EXPECT_EQ(textToDoubleWithComma("0,1" + std::string(1000, '0') + "1"), 0.1);
    // Halfway between 1 and the next double, and a hair above it.
    const std::string halfway = "1,00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(textToDoubleWithComma(halfway), 1.0);
    EXPECT_EQ(textToDoubleWithComma(halfway + "000001"), std::nextafter(1.0, 2.0));
}

// glibc's strtod in the classic locale, given the same text with a point,
// is an independent reference for the same grammar.
TEST(TextToNumber, AgreesWithStrtodOnRandomTexts)
{
    const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
    ASSERT_NE(classic, nullptr);
    std::mt19937 random(1251);
    const std::string pieces[] = {"0", "1", "5", "9", "00", "123456789", ",", "e", "E", "-", "+", " ", "z", "\r"};
    auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    for (int i = 0; i < 200'000; ++i) {
        std::string text;
        const int length = 1 + pick(12);
        for (int p = 0; p < length; ++p) text += pieces[pick(static_cast<int>(std::size(pieces)))];
        if (pick(4) == 0) {
            text += 'e';
            text += std::to_string(pick(700) - 350);
        }

        std::string withPoint = text;
        for (char& c : withPoint) {
            if (c == ',') c = '.';
        }
        // The comma stands for the point only where strtod would take a point.
        const double expected = strtod_l(withPoint.c_str(), nullptr, classic);
        const double got = textToDoubleWithComma(text);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
            << "text \"" << text << "\"";
    }
    freelocale(classic);
}

}  // namespace
