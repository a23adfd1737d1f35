#pragma once

#include <cstddef>

// The longest number text: a minus sign, "0,", the 44 zeros that follow the
// comma for the smallest float (about 1.4e-45) and its four digits.
constexpr std::size_t kMaxNumberTextLength = 51;

// The number text of the result table: the integer part, a comma and the
// first four digits after it; below 0.1 the zeros after the comma and then the
// first four significant digits. Digits beyond those are cut, not rounded.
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
