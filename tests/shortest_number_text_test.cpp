#include "number_text/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

TEST(ShortestNumberText, NamesTheValueAsRead)
{
    struct TextCase {
        float value;
        const char* text;
    };
    const TextCase cases[] = {
        // The table's text of this float is 385,8399.
        {385.84f, "385,84"},
        {0.7f, "0,7"},
        {1.0f, "1"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {412.5f, "412,5"},
        // 16777217.3 rounds to the float 16777218.
        {16777217.3f, "16777218"},
        // Without an exponent while the text stays short.
        {100000.0f, "100000"},
        {1e-4f, "0,0001"},
        {5e-5f, "0,00005"},
        {-2.5e-7f, "-0,00000025"},
        {1e19f, "9999999980506447872"},
        {1e-18f, "0,000000000000000001"},
        // Longer than 20 characters: the exponent form.
        {1e20f, "1e+20"},
        {1e-19f, "1e-19"},
        {1e30f, "1e+30"},
        {std::numeric_limits<float>::max(), "3,4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(fToValueAsReadStrWithComma(c.value), c.text) << c.value;
}

// printf's correctly rounded exponent form with the fewest significant
// digits that reads back as the value ("8.504394e+11"): no shortest text is
// longer, and none in exponent form has more digits.
std::string fewestDigitsPrintfText(float value)
{
    char text[64] = "";
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

int mantissaDigits(const std::string& text)
{
    int digits = 0;
    for (const char c : text.substr(0, text.find('e'))) digits += c >= '0' && c <= '9' ? 1 : 0;
    return digits;
}

// printf's digits of the value, rounded to this many significant ones, laid
// out without an exponent: "%.*f" with the fraction digits that leaves,
// trailing zeros of the fraction dropped.
std::string fixedText(float value, int significantDigits)
{
    char text[128] = "";
    std::snprintf(text, sizeof text, "%.*e", significantDigits - 1, static_cast<double>(value));
    const int exponent = std::atoi(std::strchr(text, 'e') + 1);
    const int fractionDigits = std::max(0, significantDigits - 1 - exponent);
    std::snprintf(text, sizeof text, "%.*f", fractionDigits, static_cast<double>(value));
    std::string fixed = text;
    if (fixed.find('.') != std::string::npos) {
        while (fixed.back() == '0') fixed.pop_back();
        if (fixed.back() == '.') fixed.pop_back();
    }
    return fixed;
}

// The fixed text while it has at most 20 characters, then the exponent form.
TEST(ShortestNumberText, ReadsBackAsTheSameFloatAndIsNoLongerThanNeeded)
{
    const unsigned seed = std::random_device{}();
    std::printf("random seed: %u\n", seed);
    std::mt19937 random(seed);
    for (int i = 0; i < 200'000; ++i) {
        const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        std::string text = fToValueAsReadStrWithComma(value);
        ASSERT_EQ(text.find('.'), std::string::npos) << text;
        for (char& c : text) c = c == ',' ? '.' : c;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr)), std::bit_cast<std::uint32_t>(value))
            << text;
        const std::string reference = fewestDigitsPrintfText(value);
        if (text.find('e') != std::string::npos) {
            ASSERT_LE(text.size(), reference.size()) << text << " against " << reference;
            ASSERT_EQ(mantissaDigits(text), mantissaDigits(reference)) << text;
            // Outside these bounds every fixed text is longer than 20
            // characters: twenty-one digits, or "0," and 19 zeros.
            const float magnitude = std::fabs(value);
            if (magnitude < 1e20f && magnitude >= 1e-19f) {
                ASSERT_GT(fixedText(value, mantissaDigits(reference)).size(), kLongestFixedValueText) << text;
            }
        } else {
            // As many significant digits as the fewest that read back, laid
            // out without an exponent.
            ASSERT_EQ(text, fixedText(value, mantissaDigits(reference)));
            ASSERT_LE(text.size(), kLongestFixedValueText);
        }
    }
}

}  // namespace
