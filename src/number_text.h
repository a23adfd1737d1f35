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
