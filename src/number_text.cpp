#include "number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "fixed_point_text.h"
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

char* writeExactNumberText(char* out, float value)
{
    if (std::isnan(value)) return append(out, "nan", 3);
    if (std::isinf(value)) return value < 0 ? append(out, "-inf", 4) : append(out, "inf", 3);

    const double widened = value;
    const DecimalDigits decimal = dToDecimalDigits(widened);
    const int dec = decimal.pointPosition;
    if (decimal.negative) *out++ = '-';

    if (dec + kFractionDigits > kSignificantDigits) {
        // Beyond 1e15 every float is a whole number and has more integer
        // digits than the 19 of the digit string carry: write them all,
        // exactly, and the fraction is zero.
        const auto integer =
            std::to_chars(out, out + kMaxNumberTextLength, std::fabs(widened), std::chars_format::fixed, 0);
        out = integer.ptr;
        *out++ = ',';
        return appendZeros(out, kFractionDigits);
    }
    if (dec > 0) {
        out = append(out, decimal.digits, static_cast<std::size_t>(dec));
        *out++ = ',';
        return append(out, decimal.digits + dec, kFractionDigits);
    }
    // Below 1: the zeros right after the comma, then four significant digits.
    *out++ = '0';
    *out++ = ',';
    out = appendZeros(out, -dec);
    return append(out, decimal.digits, kFractionDigits);
}

char* writeNumberText(char* out, float value)
{
    if (char* end = writeFixedPointText(out, value)) return end;
    return writeExactNumberText(out, value);
}

const char* fToStrWithComma(float value)
{
    *writeNumberText(res, value) = '\0';
    return res;
}
