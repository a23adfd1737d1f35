#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/decimal_digits.h"

namespace {

char res[kMaxNumberTextLength + 1];

constexpr int kFractionDigits = 4;

char* append(char* out, const char* text, std::size_t length)
{
    std::memcpy(out, text, length);
    return out + length;
}

char* appendZeros(char* out, int count)
{
    std::memset(out, '0', static_cast<std::size_t>(count));
    return out + count;
}

}  // namespace

const char* fToStrWithComma(float value)
{
    char* out = res;
    if (std::isnan(value)) {
        std::strcpy(res, "nan");
        return res;
    }
    if (std::isinf(value)) {
        std::strcpy(res, value < 0 ? "-inf" : "inf");
        return res;
    }

    const double widened = value;
    const DecimalDigits decimal = dToDecimalDigits(widened);
    const int dec = decimal.pointPosition;
    if (decimal.negative) *out++ = '-';

    if (dec + kFractionDigits > kSignificantDigits) {
        // Beyond 1e15 every float is a whole number and has more integer
        // digits than the 19 of the digit string carry: write them all,
        // exactly, and the fraction is zero.
        const auto integer = std::to_chars(out, res + sizeof res, std::fabs(widened), std::chars_format::fixed, 0);
        out = integer.ptr;
        *out++ = ',';
        out = appendZeros(out, kFractionDigits);
    } else if (dec > 0) {
        out = append(out, decimal.digits, static_cast<std::size_t>(dec));
        *out++ = ',';
        out = append(out, decimal.digits + dec, kFractionDigits);
    } else {
        // Below 1: the zeros right after the comma, then four significant digits.
        *out++ = '0';
        *out++ = ',';
        out = appendZeros(out, -dec);
        out = append(out, decimal.digits, kFractionDigits);
    }
    *out = '\0';
    return res;
}
