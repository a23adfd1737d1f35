#pragma once

#include <bit>
#include <cstdint>

#include "number_text/float_bits.h"

// Arithmetic with a 64-bit significand, rounded to nearest with ties to even:
// what the x87 unit of x86 processors does with `long double` while its
// precision control is at 64 bits. The sweep carries its inner steps in this
// precision on every machine, in integer arithmetic, so that no machine's
// floating-point unit (or its setting, or its emulation) changes the table.
//
// The exponent is not bounded. Every value the sweep forms from floats lies
// far inside the range of the x87 format (products of two floats reach 2^256
// and 2^-298 at most), so nothing overflows or underflows before a result is
// rounded to single precision, and an unbounded exponent gives what the x87
// format gives.
//
// Not-a-number carries no payload and no sign: the table shows every NaN as
// "nan", so only whether a result is a NaN matters.
//
// The operations are defined here, inline, because the sweep calls them
// thousands of times a second per row: the usual case (normal floats, finite
// results) is a few integer instructions; zeros, subnormals, infinities and
// NaN go to the functions of extended_float.cpp.

struct ExtendedFloat {
    enum class Kind : std::uint8_t { zero, finite, infinity, notANumber };
    Kind kind = Kind::zero;
    bool negative = false;
    // A finite value is significand * 2^exponent, with the significand's top
    // bit set.
    std::uint64_t significand = 0;
    int exponent = 0;
};

// Exact: every float, subnormals included, has an extended value.
ExtendedFloat extendedFromFloat(float value);

// Rounded to nearest single-precision value, ties to even; overflow gives an
// infinity, a value below the smallest subnormal gives a zero of its sign.
float floatFromExtended(const ExtendedFloat& value);

// The product of two floats. Exact: it has at most 48 significant bits.
ExtendedFloat extendedProduct(float a, float b);

// dividend / divisor for a whole divisor above 1, rounded.
ExtendedFloat extendedQuotient(const ExtendedFloat& dividend, std::uint32_t divisor);

// a + b and a - b, rounded. An exact zero sum is +0 unless both are -0.
ExtendedFloat extendedSum(const ExtendedFloat& a, const ExtendedFloat& b);
ExtendedFloat extendedDifference(const ExtendedFloat& a, const ExtendedFloat& b);

// The cases the inline operations leave to extended_float.cpp.
namespace extended_float_detail {
ExtendedFloat fromUnusualFloat(float value);                               // zero, subnormal, infinity, NaN
float toUnusualFloat(const ExtendedFloat& value);                          // not finite, or not a normal float
ExtendedFloat unusualProduct(float a, float b);                            // an operand not a normal float
ExtendedFloat unusualSum(const ExtendedFloat& a, const ExtendedFloat& b);  // an operand not finite
}  // namespace extended_float_detail

// ---------------------------------------------------------------------------
// Definitions.

namespace extended_float_detail {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
// A float's 24-bit significand moved to the top of 64 bits.
constexpr int kFloatToExtendedShift = 64 - kFloatSignificandBits;

// An unsigned 128-bit number: the compiler's type where it has one, two
// 64-bit halves elsewhere (32-bit targets). Only what the sums need.
#ifdef __SIZEOF_INT128__
__extension__ using Unsigned128 = unsigned __int128;  // an extension of GCC and clang
class Wide {
public:
    Wide(std::uint64_t high, std::uint64_t low) : value_((static_cast<Unsigned128>(high) << 64) | low) {}
    std::uint64_t high() const { return static_cast<std::uint64_t>(value_ >> 64); }
    std::uint64_t low() const { return static_cast<std::uint64_t>(value_); }
    bool isZero() const { return value_ == 0; }
    int leadingZeros() const { return high() != 0 ? std::countl_zero(high()) : 64 + std::countl_zero(low()); }
    Wide plus(const Wide& other) const { return Wide(value_ + other.value_); }
    Wide minus(const Wide& other) const { return Wide(value_ - other.value_); }  // this >= other
    Wide shiftedLeft(int count) const { return Wide(value_ << count); }          // 0 <= count < 128
    // this >> count, 0 <= count < 128, with a one in the last place if a one
    // bit was shifted out.
    Wide shiftedRightSticky(int count) const
    {
        const Unsigned128 kept = value_ >> count;
        return Wide(kept | ((kept << count) != value_ ? 1 : 0));
    }

private:
    explicit Wide(Unsigned128 value) : value_(value) {}
    Unsigned128 value_;
};
#else
class Wide {
public:
    Wide(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}
    std::uint64_t high() const { return high_; }
    std::uint64_t low() const { return low_; }
    bool isZero() const { return (high_ | low_) == 0; }
    int leadingZeros() const { return high_ != 0 ? std::countl_zero(high_) : 64 + std::countl_zero(low_); }
    Wide plus(const Wide& other) const
    {
        const std::uint64_t low = low_ + other.low_;
        return {high_ + other.high_ + (low < low_ ? 1 : 0), low};
    }
    Wide minus(const Wide& other) const
    {
        return {high_ - other.high_ - (low_ < other.low_ ? 1 : 0), low_ - other.low_};
    }
    Wide shiftedLeft(int count) const
    {
        if (count == 0) return *this;
        if (count >= 64) return {low_ << (count - 64), 0};
        return {(high_ << count) | (low_ >> (64 - count)), low_ << count};
    }
    Wide shiftedRightSticky(int count) const
    {
        if (count == 0) return *this;
        if (count >= 64) {
            const int inHigh = count - 64;
            const bool lost = low_ != 0 || (inHigh > 0 && (high_ << (64 - inHigh)) != 0);
            return {0, (high_ >> inHigh) | (lost ? 1 : 0)};
        }
        const bool lost = (low_ << (64 - count)) != 0;
        return {high_ >> count, (low_ >> count) | (high_ << (64 - count)) | (lost ? 1 : 0)};
    }

private:
    std::uint64_t high_;
    std::uint64_t low_;
};
#endif

// Rounds high:low * 2^exponent, high's top bit set, to the 64 bits of high,
// to nearest with ties to even; `sticky` stands for one bits below low. The
// round-up decision is arithmetic, not a branch: it is as often taken as not.
inline ExtendedFloat roundedToHigh(bool negative, std::uint64_t high, std::uint64_t low, bool sticky, int exponent)
{
    const bool aboveHalfOrOdd = (low << 1) != 0 || sticky || (high & 1) != 0;
    high += (low >> 63) & static_cast<std::uint64_t>(aboveHalfOrOdd);
    if (high == 0) {  // carried out of the top bit: 2^64
        high = kTopBit;
        ++exponent;
    }
    return {ExtendedFloat::Kind::finite, negative, high, exponent};
}

// The sum of two finite values, rounded.
inline ExtendedFloat finiteSum(const ExtendedFloat& a, const ExtendedFloat& b)
{
    // The larger magnitude first; the operands picked by value, which the
    // compiler does with conditional moves.
    const bool aIsLarger = a.exponent > b.exponent || (a.exponent == b.exponent && a.significand >= b.significand);
    const std::uint64_t large = aIsLarger ? a.significand : b.significand;
    const std::uint64_t small = aIsLarger ? b.significand : a.significand;
    const int largeExponent = aIsLarger ? a.exponent : b.exponent;
    const int distance = largeExponent - (aIsLarger ? b.exponent : a.exponent);
    const bool negative = aIsLarger ? a.negative : b.negative;

    // Both significands with 62 bits of room below them, the smaller one
    // shifted to the larger one's scale. Bits shifted out of it beyond those
    // 62 are kept as one "sticky" bit in the last place: that place lies at
    // least 60 bits below where the sum is rounded, so the sum rounds as the
    // exact one does, and a tie cannot be faked. A shift of 127 or more leaves
    // the sticky bit alone.
    const Wide largePart(large >> 2, large << 62);
    const Wide smallPart = Wide(small >> 2, small << 62).shiftedRightSticky(distance < 127 ? distance : 127);

    // The sum has its top bit at 125 or 126 (the scale is 2^(exponent - 62));
    // the difference anywhere below 126, or is zero.
    Wide exact = a.negative == b.negative ? largePart.plus(smallPart) : largePart.minus(smallPart);
    if (exact.isZero()) return {};  // x - x is +0 when rounding to nearest
    const int leading = exact.leadingZeros();
    exact = exact.shiftedLeft(leading);
    return roundedToHigh(negative, exact.high(), exact.low(), false, largeExponent - 62 + 64 - leading);
}

}  // namespace extended_float_detail

inline ExtendedFloat extendedFromFloat(float value)
{
    using namespace extended_float_detail;
    const std::uint32_t bits = floatBits(value);
    const std::uint32_t field = exponentFieldOf(bits);
    if (!isNormalField(field)) return fromUnusualFloat(value);
    const std::uint64_t significand = normalSignificand(fractionOf(bits));
    return {ExtendedFloat::Kind::finite, signOf(bits), significand << kFloatToExtendedShift,
            normalExponent(field) - kFloatToExtendedShift};
}

inline float floatFromExtended(const ExtendedFloat& value)
{
    using namespace extended_float_detail;
    // The value lies in [2^top, 2^(top+1)): a normal float if its exponent
    // field, top + 127, is 1 to 254.
    const int field = value.exponent + 63 + kFloatFieldOfOne;
    if (value.kind != ExtendedFloat::Kind::finite || field < 1 || field > static_cast<int>(kFloatMaxNormalField)) {
        return toUnusualFloat(value);
    }
    // The top 24 bits, rounded on the 40 below.
    std::uint64_t kept = value.significand >> kFloatToExtendedShift;
    const std::uint64_t dropped = value.significand << (64 - kFloatToExtendedShift);
    kept += static_cast<std::uint64_t>(dropped > kTopBit || (dropped == kTopBit && (kept & 1) != 0));
    // kept includes the hidden bit, which adds one to field - 1; a round up
    // to 2^24 adds one more, into the next binade or to infinity, as it must.
    const std::uint32_t sign = value.negative ? kFloatSignBit : 0;
    return std::bit_cast<float>(
        sign | ((static_cast<std::uint32_t>(field - 1) << kFloatFractionBits) + static_cast<std::uint32_t>(kept)));
}

inline ExtendedFloat extendedProduct(float a, float b)
{
    using namespace extended_float_detail;
    const std::uint32_t x = floatBits(a);
    const std::uint32_t y = floatBits(b);
    const std::uint32_t xField = exponentFieldOf(x);
    const std::uint32_t yField = exponentFieldOf(y);
    if (!isNormalField(xField) || !isNormalField(yField)) return unusualProduct(a, b);
    // Two 24-bit significands: the product has 47 or 48 bits, exactly.
    const std::uint64_t product = std::uint64_t{normalSignificand(fractionOf(x))} * normalSignificand(fractionOf(y));
    const int leading = std::countl_zero(product);
    return {ExtendedFloat::Kind::finite, signOf(x ^ y) /* the signs differ */, product << leading,
            normalExponent(xField) + normalExponent(yField) - leading};
}

inline ExtendedFloat extendedQuotient(const ExtendedFloat& dividend, std::uint32_t divisor)
{
    using namespace extended_float_detail;
    if (dividend.kind != ExtendedFloat::Kind::finite) return dividend;  // zero, infinity and NaN stay what they are

    // significand * 2^64 / divisor: the whole part of significand / divisor
    // is the high half, the remainder * 2^64 / divisor the low half, taken in
    // two 32-bit steps whose dividends stay below divisor * 2^32. Where the
    // divisor is a constant (the sweep's 100 and 5), the compiler multiplies
    // by its reciprocal instead of dividing.
    const std::uint64_t high = dividend.significand / divisor;
    const std::uint64_t remainder = dividend.significand % divisor;
    const std::uint64_t upper = (remainder << 32) / divisor;
    const std::uint64_t lower = (((remainder << 32) % divisor) << 32) / divisor;
    const bool inexact = ((((remainder << 32) % divisor) << 32) % divisor) != 0;
    const std::uint64_t low = (upper << 32) | lower;

    // high is at least 2^63 / divisor, so 1 to 31 leading zeros for the
    // divisors 2 to 2^32 - 1.
    const int leading = std::countl_zero(high);
    return roundedToHigh(dividend.negative, (high << leading) | (low >> (64 - leading)), low << leading, inexact,
                         dividend.exponent - leading);
}

inline ExtendedFloat extendedSum(const ExtendedFloat& a, const ExtendedFloat& b)
{
    using namespace extended_float_detail;
    if (a.kind == ExtendedFloat::Kind::finite && b.kind == ExtendedFloat::Kind::finite) return finiteSum(a, b);
    return unusualSum(a, b);
}

inline ExtendedFloat extendedDifference(const ExtendedFloat& a, const ExtendedFloat& b)
{
    ExtendedFloat negated = b;
    negated.negative = !negated.negative;
    return extendedSum(a, negated);
}
