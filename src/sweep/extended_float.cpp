#include "sweep/extended_float.h"

#include <algorithm>
#include <bit>

// The cases of the extended arithmetic that the sweep meets rarely: zeros,
// subnormal floats, infinities and NaN, and results that are not normal
// floats.

namespace extended_float_detail {

namespace {

using Kind = ExtendedFloat::Kind;

constexpr int kSmallestFloatQuantum = kFloatSubnormalExponent;  // 2^-149
constexpr std::uint32_t kFloatInfinity = kFloatSpecialField << kFloatFractionBits;
// The NaN that the x87 unit makes of an invalid operation, stored as a float.
constexpr std::uint32_t kFloatDefaultNaN = 0xFFC0'0000;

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
    const std::uint32_t bits = floatBits(value);
    const bool negative = signOf(bits);
    const std::uint32_t field = exponentFieldOf(bits);
    const std::uint32_t fraction = fractionOf(bits);
    if (field == kFloatSpecialField) return {fraction != 0 ? Kind::notANumber : Kind::infinity, negative, 0, 0};
    if (field == 0 && fraction == 0) return {Kind::zero, negative, 0, 0};
    if (field == 0) return {Kind::finite, negative, fraction, kSmallestFloatQuantum};  // subnormal
    return {Kind::finite, negative, normalSignificand(fraction), normalExponent(field)};
}

ExtendedFloat normalized(bool negative, std::uint64_t magnitude, int exponent)  // exact, magnitude > 0
{
    const int leading = std::countl_zero(magnitude);
    return {Kind::finite, negative, magnitude << leading, exponent - leading};
}

}  // namespace

ExtendedFloat fromUnusualFloat(float value)
{
    const FloatParts parts = floatParts(value);
    if (parts.kind != Kind::finite) return special(parts.kind, parts.negative);
    return normalized(parts.negative, parts.significand, parts.exponent);
}

float toUnusualFloat(const ExtendedFloat& value)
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
    if (field > static_cast<int>(kFloatMaxNormalField)) return std::bit_cast<float>(sign | kFloatInfinity);
    const auto fraction = static_cast<std::uint32_t>(kept) - kFloatHiddenBit;
    return std::bit_cast<float>(sign | (static_cast<std::uint32_t>(field) << kFloatFractionBits) | fraction);
}

ExtendedFloat unusualProduct(float a, float b)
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

ExtendedFloat unusualSum(const ExtendedFloat& a, const ExtendedFloat& b)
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
    return finiteSum(a, b);
}

}  // namespace extended_float_detail
