#pragma once

// The number text built independently of the program's formatter, from the
// C library's printf: the 19 significant digits of "%.18e" (correctly
// rounded, from the exact binary value) and the point position, cut by the
// table's rule at the program's widths (number_text_layout.h): the integer
// digits, a comma and kFractionDigits digits after the point; below 0.1 the
// zeros after the comma and then kSmallValueDigits significant digits. Where
// the integer digits and the fraction are more than 19 digits every float is
// a whole number, so its text is all its integer digits (printf's "%.0f") and
// a zero fraction. Infinities and NaN give "inf", "-inf" and "nan".

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "number_text/number_text.h"
#include "platform/decimal_digits.h"

inline std::string referenceNumberText(float value)
{
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

    const double widened = value;
    char scientific[64];  // [-]d.ddddddddddddddddddde[+-]XX
    std::snprintf(scientific, sizeof scientific, "%.*e", kSignificantDigits - 1, widened);
    const bool negative = scientific[0] == '-';
    const char* mantissa = scientific + (negative ? 1 : 0);
    const std::string digits = std::string(1, mantissa[0]) + std::string(mantissa + 2, kSignificantDigits - 1);
    const int pointPosition = widened == 0 ? 0 : std::atoi(std::strchr(mantissa, 'e') + 1) + 1;

    std::string text = negative ? "-" : "";
    if (pointPosition + kFractionDigits > kSignificantDigits) {
        char integer[64];
        std::snprintf(integer, sizeof integer, "%.0f", std::fabs(widened));
        return text + integer + "," + std::string(kFractionDigits, '0');
    }
    if (pointPosition >= 0) {
        const std::string integer =
            pointPosition == 0 ? "0" : digits.substr(0, static_cast<std::size_t>(pointPosition));
        return text + integer + "," + digits.substr(static_cast<std::size_t>(pointPosition), kFractionDigits);
    }
    return text + "0," + std::string(static_cast<std::size_t>(-pointPosition), '0') +
           digits.substr(0, kSmallValueDigits);
}
