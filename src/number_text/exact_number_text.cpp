#include "number_text/exact_number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "number_text/number_text_layout.h"
#include "platform/decimal_digits.h"

namespace {

static_assert(kFractionDigits >= 1 && kSmallValueDigits >= 1 && kSmallValueDigits <= kSignificantDigits,
              "the text keeps at least one digit after the comma, and no more than the exact conversion gives");
// A value with more integer digits than the digit string leaves room for
// beside the fraction must be a whole float: 10^7 is above 2^23, the first
// float without fraction bits.
static_assert(kSignificantDigits - kFractionDigits >= 7, "too many fraction digits for the 19-digit conversion");

char* append(char* out, const char* text, std::size_t length)
{
    std::memcpy(out, text, length);
    return out + length;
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
        // From 1e15 on (at four fraction digits) the integer digits and the
        // fraction do not fit in the 19 of the digit string; every float there
        // is a whole number: write all its digits, exactly, and a zero fraction.
        const auto integer =
            std::to_chars(out, out + kMaxNumberTextLength, std::fabs(widened), std::chars_format::fixed, 0);
        out = integer.ptr;
        *out++ = ',';
        return appendZeros(out, kFractionDigits);
    }
    if (dec > 0) {
        out = append(out, decimal.digits, static_cast<std::size_t>(dec));
    } else {
        *out++ = '0';
    }
    *out++ = ',';
    if (dec >= 0) return append(out, decimal.digits + dec, kFractionDigits);
    // Below 0.1: the zeros right after the comma, then the first significant
    // digits.
    out = appendZeros(out, -dec);
    return append(out, decimal.digits, kSmallValueDigits);
}
