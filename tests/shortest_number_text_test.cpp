#include "shortest_number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
        {1e30f, "1e+30"},
        {1e-5f, "1e-05"},
        {-2.5e-7f, "-2,5e-07"},
        {std::numeric_limits<float>::max(), "3,4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(fToShortestStrWithComma(c.value), c.text) << c.value;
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

TEST(ShortestNumberText, ReadsBackAsTheSameFloatAndIsNoLongerThanNeeded)
{
    const unsigned seed = std::random_device{}();
    std::printf("random seed: %u\n", seed);
    std::mt19937 random(seed);
    for (int i = 0; i < 200'000; ++i) {
        const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        std::string text = fToShortestStrWithComma(value);
        ASSERT_EQ(text.find('.'), std::string::npos) << text;
        for (char& c : text) c = c == ',' ? '.' : c;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr)), std::bit_cast<std::uint32_t>(value))
            << text;
        const std::string reference = fewestDigitsPrintfText(value);
        ASSERT_LE(text.size(), reference.size()) << text << " against " << reference;
        if (text.find('e') != std::string::npos) {
            ASSERT_EQ(mantissaDigits(text), mantissaDigits(reference)) << text;
        }
    }
}

}  // namespace
