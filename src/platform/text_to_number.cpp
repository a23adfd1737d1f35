#include "platform/text_to_number.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The white space that atof skips under the C library's classic rules.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::size_t skipDigits(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return pos;
}

// For a number beyond the range of a double: whether it is too large rather
// than too small, judged by where its first non-zero digit stands once the
// exponent is applied. Such a number always has a non-zero digit.
bool isTooLarge(std::string_view integerDigits, std::string_view fractionDigits, std::string_view exponentText)
{
    std::int64_t leadingDigitExponent = 0;
    const std::size_t firstInInteger = integerDigits.find_first_not_of('0');
    if (firstInInteger != std::string_view::npos) {
        leadingDigitExponent = static_cast<std::int64_t>(integerDigits.size() - firstInInteger) - 1;
    } else {
        leadingDigitExponent = -static_cast<std::int64_t>(fractionDigits.find_first_not_of('0')) - 1;
    }

    std::int64_t exponent = 0;
    const bool negativeExponent = !exponentText.empty() && exponentText[0] == '-';
    for (char c : exponentText) {
        // Saturate far beyond any double and any line's number of digits.
        if (isDigit(c) && exponent < std::int64_t{1} << 40) exponent = exponent * 10 + (c - '0');
    }
    return leadingDigitExponent + (negativeExponent ? -exponent : exponent) > 0;
}

}  // namespace

double textToDoubleWithComma(std::string_view text) { return readNumberWithComma(text).value; }

NumberPrefix readNumberWithComma(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && isSpace(text[pos])) ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    const std::size_t integerEnd = skipDigits(text, pos);
    const std::string_view integerDigits = text.substr(pos, integerEnd - pos);
    pos = integerEnd;

    std::string_view fractionDigits;
    if (pos < text.size() && text[pos] == ',') {
        const std::size_t fractionEnd = skipDigits(text, pos + 1);
        // A comma counts only next to a digit: "5," and ",5" are numbers, "," is not.
        if (!integerDigits.empty() || fractionEnd > pos + 1) {
            fractionDigits = text.substr(pos + 1, fractionEnd - pos - 1);
            pos = fractionEnd;
        }
    }
    if (integerDigits.empty() && fractionDigits.empty()) return {0.0, 0};

    // An exponent counts only when a digit follows "e" and its sign.
    std::string_view exponentText;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t digitsStart = pos + 1;
        if (digitsStart < text.size() && (text[digitsStart] == '+' || text[digitsStart] == '-')) ++digitsStart;
        const std::size_t exponentEnd = skipDigits(text, digitsStart);
        if (exponentEnd > digitsStart) {
            exponentText = text.substr(pos + 1, exponentEnd - pos - 1);
            pos = exponentEnd;
        }
    }

    // std::from_chars does the exact conversion; it takes a point, and no
    // sign or white space in front.
    std::string number(integerDigits);
    number += '.';
    number += fractionDigits;
    if (!exponentText.empty()) {
        number += 'e';
        number += exponentText;
    }
    double value = 0.0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Out of range std::from_chars leaves the value alone; atof gives an
        // infinity for a number too large and zero for one too small.
        value = isTooLarge(integerDigits, fractionDigits, exponentText) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return {negative ? -value : value, pos};
}
