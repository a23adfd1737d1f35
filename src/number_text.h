#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>

// How many digits the number text keeps; everything else about its length,
// and the limits of the fast path (fixed_point_text.cpp), follows from these.
// The fast path refuses to compile at a width its 64-bit arithmetic cannot
// carry.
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

// The number text of the result table: the integer part, a comma and the
// first kFractionDigits (four) digits after it; below 0.1 the zeros after the
// comma and then the first kSmallValueDigits (four) significant digits. Digits
// beyond those are cut, not rounded.
// Infinities and NaN give "inf", "-inf" and "nan".
//
// Returns a static area that the next call overwrites.
const char* fToStrWithComma(float value);

// The same text written at `out` without a terminator; returns its end. `out`
// needs room for kMaxNumberTextLength characters.
char* writeNumberText(char* out, float value);

// The text made the slow way for every value, from the value's 19 significant
// digits correctly rounded: writeNumberText takes it for the values its fast
// fixed-point path leaves (see fixed_point_text.h), and the tests hold the
// two paths against each other.
char* writeExactNumberText(char* out, float value);
