#include "rounded_number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "number_text.h"

std::string fToRoundedStrWithComma(float value)
{
    char text[kMaxNumberTextLength + 16];
    if (!std::isfinite(value) || std::fabs(static_cast<double>(value)) >= 0.1) {
        // std::to_chars rounds the float's exact value correctly, ties to even.
        const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kFractionDigits);
        std::string shown(text, written.ptr);
        for (char& c : shown) c = c == '.' ? ',' : c;
        return shown;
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
