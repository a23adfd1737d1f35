#pragma once

#include <cstdint>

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

// dividend / divisor for a whole divisor above zero, rounded.
ExtendedFloat extendedQuotient(const ExtendedFloat& dividend, std::uint32_t divisor);

// a + b and a - b, rounded. An exact zero sum is +0 unless both are -0.
ExtendedFloat extendedSum(const ExtendedFloat& a, const ExtendedFloat& b);
ExtendedFloat extendedDifference(const ExtendedFloat& a, const ExtendedFloat& b);
