#include "platform/text_to_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The white space that atof skips in the C library's classic rules.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

double textToDoubleWithComma(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && isSpace(text[pos])) ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    // The number is rebuilt with a point for std::from_chars, which accepts
    // no sign, no comma and no leading white space.
    std::string number;
    bool anyDigit = false;
    bool nonZeroDigit = false;
    // Decimal exponent of the first non-zero digit, counted without the
    // explicit exponent; only needed to tell overflow from underflow.
    std::int64_t leadingExponent = 0;
    std::int64_t integerDigits = 0;

    while (pos < text.size() && isDigit(text[pos])) {
        if (text[pos] != '0' && !nonZeroDigit) nonZeroDigit = true;
        if (nonZeroDigit) ++integerDigits;
        number += text[pos++];
        anyDigit = true;
    }
    leadingExponent = integerDigits - 1;
    if (pos < text.size() && text[pos] == ',') {
        std::size_t after = pos + 1;
        std::string fraction;
        std::int64_t zerosBeforeFirst = 0;
        while (after < text.size() && isDigit(text[after])) {
            if (!nonZeroDigit) {
                if (text[after] == '0') {
                    ++zerosBeforeFirst;
                } else {
                    nonZeroDigit = true;
                    leadingExponent = -zerosBeforeFirst - 1;
                }
            }
            fraction += text[after++];
        }
        if (anyDigit || !fraction.empty()) {
            number += '.';
            number += fraction;
            anyDigit = true;
            pos = after;
        }
    }
    if (!anyDigit) return 0.0;

    // An exponent counts only when at least one digit follows "e" and its sign.
    std::int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t after = pos + 1;
        bool negativeExponent = false;
        if (after < text.size() && (text[after] == '+' || text[after] == '-')) {
            negativeExponent = text[after] == '-';
            ++after;
        }
        if (after < text.size() && isDigit(text[after])) {
            const std::size_t digitsStart = after;
            while (after < text.size() && isDigit(text[after])) {
                // Saturate far beyond any double, and beyond any line length.
                if (exponent < std::int64_t{1} << 40) exponent = exponent * 10 + (text[after] - '0');
                ++after;
            }
            if (negativeExponent) exponent = -exponent;
            number += 'e';
            number += negativeExponent ? "-" : "";
            number.append(text.substr(digitsStart, after - digitsStart));
        }
    }

    double value = 0.0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // std::from_chars leaves the value alone out of range; atof gives
        // an infinity for too large and zero for too small.
        const bool tooLarge = nonZeroDigit && leadingExponent + exponent > 0;
        value = tooLarge ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}
