#include "number_text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "number_text/number_text_layout.h"

namespace {

// Room for any double in fixed notation: a sign, its 309 integer digits, the
// comma and the fraction.
constexpr std::size_t kLongestFixedText = 1 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + kFractionDigits;

std::string withComma(const char* begin, const char* end)
{
    std::string shown(begin, end);
    for (char& c : shown) c = c == '.' ? ',' : c;
    return shown;
}

}  // namespace

std::string dToCorrectionStrWithComma(double value)
{
    char text[kLongestFixedText + 1];
    if (!std::isfinite(value) || std::fabs(value) >= 0.1) {
        // std::to_chars rounds the double's exact value correctly, ties to even.
        const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kFractionDigits);
        return withComma(text, written.ptr);
    }
    // Below 0.1 (zero included): the significant digits, "d.ddde-XX",
    // laid out after the zeros that follow the comma. A value that rounds up
    // to 0.1 comes out as 1.000e-01, 0,1000, as the table writes 0.1.
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, kSmallValueDigits - 1);
    const std::string scientific(text, written.ptr);
    const std::size_t exponentAt = scientific.find('e');
    const int exponent = value == 0 ? -1 : std::atoi(scientific.c_str() + exponentAt + 1);
    std::string shown = std::signbit(value) ? "-0," : "0,";
    shown.append(static_cast<std::size_t>(-exponent - 1), '0');
    for (std::size_t i = std::signbit(value) ? 1 : 0; i < exponentAt; ++i) {
        if (scientific[i] != '.') shown += scientific[i];
    }
    return shown;
}

std::string dToDoseErrorStrWithComma(double value)
{
    constexpr int kHundredths = 2;
    char text[kLongestFixedText + 1];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kHundredths);
    std::string shown = withComma(text, written.ptr);
    // -0.004 rounds to "-0.00": no sign on a zero.
    if (shown == "-0,00") shown.erase(0, 1);
    return shown;
}

double readBackCommaText(std::string_view text)
{
    std::string number(text);
    for (char& c : number) c = c == ',' ? '.' : c;
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) {
        std::fprintf(stderr, "fuelsweep: internal error: the number text \"%s\" does not read back\n", number.c_str());
        std::abort();
    }
    return value;
}
