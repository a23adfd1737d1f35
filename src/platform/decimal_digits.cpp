/*
 * Prints the magnitude once in scientific form and cuts digits and exponent out of that text.
 */
#include "platform/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

DecimalDigits dToDecimalDigits(double value)
{
    DecimalDigits result{};
    // Also true for -0.0, which a comparison with zero would miss.
    result.negative = std::signbit(value);
    const double magnitude = std::fabs(value);

    // Scientific form with 18 digits after the point is exactly 19
    // significant digits, correctly rounded: "d.ddd...de+XX".
    char text[64];
    const auto converted =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kSignificantDigits - 1);
    *converted.ptr = '\0';

    result.digits[0] = text[0];
    // Skips text[1], the point.
    std::memcpy(result.digits + 1, text + 2, kSignificantDigits - 1);
    result.digits[kSignificantDigits] = '\0';

    const char* exponent = std::strchr(text, 'e') + 1;
    // 1234.5 prints as 1.2345...e+03, giving 3 + 1 = 4; zero prints e+00, which would give 1.
    result.pointPosition = magnitude == 0.0 ? 0 : std::atoi(exponent) + 1;
    return result;
}
