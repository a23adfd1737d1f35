#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

// The layout of the table's number text, shared by both ways of making it:
// the fast fixed-point path (fixed_point_text.h) and the exact decimal
// conversion (exact_number_text.h). number_text.h chooses between them.
//
// How many digits the number text keeps; everything else about its length,
// and the limits of the fast path, follows from these. The fast path refuses
// to compile at a width its 64-bit arithmetic cannot carry.
//
// Digits after the comma for a magnitude of 0.1 or more: "1,5000".
constexpr int kFractionDigits = 4;
// Significant digits after the zeros that follow the comma below 0.1:
// "0,05000", "0,001000".
constexpr int kSmallValueDigits = kFractionDigits;

// The smallest float, about 1.4e-45, has 44 zeros after the comma; the
// largest, about 3.4e38, has 39 integer digits.
constexpr int kSmallestFloatZeros = 44;
constexpr int kLargestFloatIntegerDigits = std::numeric_limits<float>::max_exponent10 + 1;
static_assert(static_cast<double>(std::numeric_limits<float>::denorm_min()) * 1e44 < 1.0 &&
                  static_cast<double>(std::numeric_limits<float>::denorm_min()) * 1e45 >= 1.0,
              "the smallest float's first digit lies at 10^-45");

// The longest number text, with a minus sign: "0," and the smallest float's
// zeros and digits (51 characters at four digits), or the largest float's
// integer digits, the comma and the fraction.
constexpr std::size_t kMaxNumberTextLength =
    1 + std::max(2 + kSmallestFloatZeros + kSmallValueDigits, kLargestFloatIntegerDigits + 1 + kFractionDigits);

// Writes `count` zero digits at `out`; returns their end.
inline char* appendZeros(char* out, int count)
{
    std::memset(out, '0', static_cast<std::size_t>(count));
    return out + count;
}
