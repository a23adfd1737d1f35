#include "extended_float.h"

#include <algorithm>
#include <bit>

namespace {

using Kind = ExtendedFloat::Kind;

constexpr int kFloatFractionBits = 23;
constexpr std::uint32_t kFloatHiddenBit = std::uint32_t{1} << kFloatFractionBits;
constexpr int kFloatExponentBias = 127 + kFloatFractionBits;  // value = significand * 2^(field - bias)
constexpr int kFloatMaxExponentField = 254;
constexpr int kSmallestFloatQuantum = 1 - kFloatExponentBias;  // 2^-149, the smallest subnormal
constexpr std::uint32_t kFloatSignBit = 0x8000'0000;
constexpr std::uint32_t kFloatInfinity = 0x7F80'0000;
// The NaN that the x87 unit makes of an invalid operation, stored as a float.
constexpr std::uint32_t kFloatDefaultNaN = 0xFFC0'0000;

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

ExtendedFloat special(Kind kind, bool negative = false) { return {kind, negative, 0, 0}; }

// A float's value as an unnormalized significand * 2^exponent.
struct FloatParts {
    Kind kind;
    bool negative;
    std::uint32_t significand;
    int exponent;
};

FloatParts floatParts(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits & kFloatSignBit) != 0;
    const auto field = static_cast<int>((bits >> kFloatFractionBits) & 0xFF);
    const std::uint32_t fraction = bits & (kFloatHiddenBit - 1);
    if (field == 0xFF) return {fraction != 0 ? Kind::notANumber : Kind::infinity, negative, 0, 0};
    if (field == 0 && fraction == 0) return {Kind::zero, negative, 0, 0};
    if (field == 0) return {Kind::finite, negative, fraction, kSmallestFloatQuantum};  // subnormal
    return {Kind::finite, negative, fraction | kFloatHiddenBit, field - kFloatExponentBias};
}

// An unsigned 128-bit number in two halves.
struct Wide {
    std::uint64_t high;
    std::uint64_t low;
};

bool isZero(const Wide& x) { return x.high == 0 && x.low == 0; }

Wide shiftedLeft(const Wide& x, int count)  // 0 <= count < 128
{
    if (count == 0) return x;
    if (count >= 64) return {x.low << (count - 64), 0};
    return {(x.high << count) | (x.low >> (64 - count)), x.low << count};
}

// x >> count; `lost` tells whether a one bit was shifted out.
Wide shiftedRight(const Wide& x, int count, bool& lost)
{
    if (count == 0) {
        lost = false;
        return x;
    }
    if (count >= 128) {
        lost = !isZero(x);
        return {0, 0};
    }
    if (count >= 64) {
        const int inHigh = count - 64;
        lost = x.low != 0 || (inHigh > 0 && (x.high << (64 - inHigh)) != 0);
        return {0, x.high >> inHigh};
    }
    lost = (x.low << (64 - count)) != 0;
    return {x.high >> count, (x.low >> count) | (x.high << (64 - count))};
}

Wide plus(const Wide& x, const Wide& y)
{
    const std::uint64_t low = x.low + y.low;
    return {x.high + y.high + (low < x.low ? 1 : 0), low};
}

Wide minus(const Wide& x, const Wide& y)  // x >= y
{
    return {x.high - y.high - (x.low < y.low ? 1 : 0), x.low - y.low};
}

// Rounds magnitude * 2^exponent to 64 significant bits, to nearest with ties
// to even. `sticky` stands for one bits below the magnitude's last bit, i.e.
// the exact value is a little above magnitude * 2^exponent. The magnitude
// must not be zero.
ExtendedFloat rounded(bool negative, Wide magnitude, int exponent, bool sticky)
{
    const int leading = magnitude.high != 0 ? std::countl_zero(magnitude.high) : 64 + std::countl_zero(magnitude.low);
    magnitude = shiftedLeft(magnitude, leading);
    exponent -= leading;

    // The top 64 bits are the significand; the low half decides the rounding.
    std::uint64_t significand = magnitude.high;
    exponent += 64;
    const bool halfOrMore = (magnitude.low & kTopBit) != 0;
    const bool aboveHalf = (magnitude.low & ~kTopBit) != 0 || sticky;
    if (halfOrMore && (aboveHalf || (significand & 1) != 0)) {
        ++significand;
        if (significand == 0) {  // carried out of the top bit: 2^64
            significand = kTopBit;
            ++exponent;
        }
    }
    return {Kind::finite, negative, significand, exponent};
}

ExtendedFloat normalized(bool negative, std::uint64_t magnitude, int exponent)  // exact, magnitude > 0
{
    const int leading = std::countl_zero(magnitude);
    return {Kind::finite, negative, magnitude << leading, exponent - leading};
}

ExtendedFloat negated(ExtendedFloat value)
{
    value.negative = !value.negative;
    return value;
}

}  // namespace

ExtendedFloat extendedFromFloat(float value)
{
    const FloatParts parts = floatParts(value);
    if (parts.kind != Kind::finite) return special(parts.kind, parts.negative);
    return normalized(parts.negative, parts.significand, parts.exponent);
}

float floatFromExtended(const ExtendedFloat& value)
{
    const std::uint32_t sign = value.negative ? kFloatSignBit : 0;
    switch (value.kind) {
    case Kind::notANumber:
        return std::bit_cast<float>(kFloatDefaultNaN);
    case Kind::infinity:
        return std::bit_cast<float>(sign | kFloatInfinity);
    case Kind::zero:
        return std::bit_cast<float>(sign);
    case Kind::finite:
        break;
    }

    // The value lies in [2^top, 2^(top+1)). A float keeps 24 bits from its
    // top bit down, but none below 2^-149, its smallest subnormal.
    const int top = value.exponent + 63;
    int quantum = std::max(top - kFloatFractionBits, kSmallestFloatQuantum);
    const int dropped = quantum - value.exponent;  // at least 40

    std::uint64_t kept = 0;
    bool halfOrMore = false;
    bool aboveHalf = true;
    if (dropped < 64) {
        kept = value.significand >> dropped;
        halfOrMore = ((value.significand >> (dropped - 1)) & 1) != 0;
        aboveHalf = (value.significand & ((std::uint64_t{1} << (dropped - 1)) - 1)) != 0;
    } else if (dropped == 64) {
        halfOrMore = true;  // the top bit
        aboveHalf = (value.significand & ~kTopBit) != 0;
    }  // further down: less than half the smallest subnormal, kept is 0
    if (halfOrMore && (aboveHalf || (kept & 1) != 0)) ++kept;

    if (kept == std::uint64_t{kFloatHiddenBit} << 1) {  // rounded up into the next binade
        kept >>= 1;
        ++quantum;
    }
    if (kept < kFloatHiddenBit) {
        // A subnormal or zero: quantum is 2^-149 and kept the fraction field.
        return std::bit_cast<float>(sign | static_cast<std::uint32_t>(kept));
    }
    const int field = quantum + kFloatExponentBias;
    if (field > kFloatMaxExponentField) return std::bit_cast<float>(sign | kFloatInfinity);
    const auto fraction = static_cast<std::uint32_t>(kept) - kFloatHiddenBit;
    return std::bit_cast<float>(sign | (static_cast<std::uint32_t>(field) << kFloatFractionBits) | fraction);
}

ExtendedFloat extendedProduct(float a, float b)
{
    const FloatParts x = floatParts(a);
    const FloatParts y = floatParts(b);
    const bool negative = x.negative != y.negative;
    if (x.kind == Kind::notANumber || y.kind == Kind::notANumber) return special(Kind::notANumber);
    if (x.kind == Kind::infinity || y.kind == Kind::infinity) {
        // Infinity times zero is invalid.
        if (x.kind == Kind::zero || y.kind == Kind::zero) return special(Kind::notANumber);
        return special(Kind::infinity, negative);
    }
    if (x.kind == Kind::zero || y.kind == Kind::zero) return special(Kind::zero, negative);
    // Two significands of at most 24 bits: the product fits in 64 bits exactly.
    return normalized(negative, std::uint64_t{x.significand} * y.significand, x.exponent + y.exponent);
}

ExtendedFloat extendedQuotient(const ExtendedFloat& dividend, std::uint32_t divisor)
{
    if (dividend.kind != Kind::finite) return dividend;  // zero, infinity and NaN stay what they are

    // significand * 2^64 / divisor by long division in 32-bit pieces: the
    // remainder stays below the divisor, so each step fits in 64 bits. The
    // quotient keeps at least 96 bits, enough to round it.
    const std::uint32_t pieces[4] = {static_cast<std::uint32_t>(dividend.significand >> 32),
                                     static_cast<std::uint32_t>(dividend.significand), 0, 0};
    std::uint32_t quotient[4];
    std::uint64_t remainder = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t part = (remainder << 32) | pieces[i];
        quotient[i] = static_cast<std::uint32_t>(part / divisor);
        remainder = part % divisor;
    }
    const Wide exactPart{(std::uint64_t{quotient[0]} << 32) | quotient[1],
                         (std::uint64_t{quotient[2]} << 32) | quotient[3]};
    return rounded(dividend.negative, exactPart, dividend.exponent - 64, remainder != 0);
}

ExtendedFloat extendedSum(const ExtendedFloat& a, const ExtendedFloat& b)
{
    if (a.kind == Kind::notANumber || b.kind == Kind::notANumber) return special(Kind::notANumber);
    if (a.kind == Kind::infinity) {
        // Infinities of opposite signs cancel to nothing defined.
        if (b.kind == Kind::infinity && b.negative != a.negative) return special(Kind::notANumber);
        return a;
    }
    if (b.kind == Kind::infinity) return b;
    if (a.kind == Kind::zero && b.kind == Kind::zero) return special(Kind::zero, a.negative && b.negative);
    if (a.kind == Kind::zero) return b;
    if (b.kind == Kind::zero) return a;

    // The larger magnitude first.
    const bool aIsLarger = a.exponent > b.exponent || (a.exponent == b.exponent && a.significand >= b.significand);
    const ExtendedFloat& large = aIsLarger ? a : b;
    const ExtendedFloat& small = aIsLarger ? b : a;

    // Both significands with 62 bits of room below them, the smaller one
    // shifted to the larger one's scale. Bits shifted out of it beyond those
    // 62 are kept as one "sticky" bit in the last place: that place lies at
    // least 60 bits below where the sum is rounded, so the sum rounds as the
    // exact one does, and a tie cannot be faked.
    const int scale = large.exponent - 62;
    const Wide largePart{large.significand >> 2, large.significand << 62};
    bool lost = false;
    Wide smallPart = shiftedRight({small.significand >> 2, small.significand << 62},
                                  std::min(large.exponent - small.exponent, 128), lost);
    if (lost) smallPart.low |= 1;

    if (large.negative == small.negative) return rounded(large.negative, plus(largePart, smallPart), scale, false);
    const Wide difference = minus(largePart, smallPart);
    if (isZero(difference)) return special(Kind::zero);  // x - x is +0 when rounding to nearest
    return rounded(large.negative, difference, scale, false);
}

ExtendedFloat extendedDifference(const ExtendedFloat& a, const ExtendedFloat& b) { return extendedSum(a, negated(b)); }
