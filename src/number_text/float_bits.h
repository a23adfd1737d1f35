#pragma once

#include <bit>
#include <cstdint>

// The stored fields of a single-precision float: a sign bit, an 8-bit
// exponent field and 23 fraction bits. A normal float (field 1 to 254) is
// (2^23 + fraction) * 2^(field - kFloatExponentBias); field 0 holds the zeros
// and the subnormals, fraction * 2^(1 - kFloatExponentBias); field 255 the
// infinities (fraction 0) and NaN.
//
// The number text and the sweep's arithmetic read these fields for every
// value of a row, so everything here is constexpr and compiles to a shift and
// a mask.

constexpr int kFloatFractionBits = 23;
constexpr int kFloatSignificandBits = kFloatFractionBits + 1;  // with the hidden bit
constexpr std::uint32_t kFloatHiddenBit = std::uint32_t{1} << kFloatFractionBits;
constexpr std::uint32_t kFloatFractionMask = kFloatHiddenBit - 1;
constexpr std::uint32_t kFloatSignBit = 0x8000'0000;
constexpr std::uint32_t kFloatSpecialField = 0xFF;  // infinities and NaN
constexpr std::uint32_t kFloatMaxNormalField = kFloatSpecialField - 1;
constexpr int kFloatFieldOfOne = 127;  // the field of 1.0: value = 2^(field - 127) * 1.fraction
constexpr int kFloatExponentBias = kFloatFieldOfOne + kFloatFractionBits;  // value = significand * 2^(field - bias)
constexpr int kFloatSubnormalExponent = 1 - kFloatExponentBias;            // 2^-149, the smallest subnormal

// The fields, each read on its own from the float's bits, so that a caller
// that tests the exponent field first pays for nothing else before it.
constexpr std::uint32_t floatBits(float value) { return std::bit_cast<std::uint32_t>(value); }
constexpr bool signOf(std::uint32_t bits) { return (bits & kFloatSignBit) != 0; }
constexpr std::uint32_t exponentFieldOf(std::uint32_t bits)
{
    return (bits >> kFloatFractionBits) & kFloatSpecialField;
}
constexpr std::uint32_t fractionOf(std::uint32_t bits) { return bits & kFloatFractionMask; }

// Neither zero nor subnormal, infinite nor NaN: field 1 to 254, tested with
// one comparison (field 0 wraps round to the largest unsigned value).
constexpr bool isNormalField(std::uint32_t exponentField) { return exponentField - 1 < kFloatMaxNormalField; }

// A normal float is normalSignificand(fraction) * 2^normalExponent(field).
constexpr std::uint32_t normalSignificand(std::uint32_t fraction) { return fraction | kFloatHiddenBit; }
constexpr int normalExponent(std::uint32_t exponentField)
{
    return static_cast<int>(exponentField) - kFloatExponentBias;
}
