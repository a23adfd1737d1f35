#pragma once

// The layout's digit counts and the longest text's length.
#include "number_text/number_text_layout.h"

// The number text of the result table: the integer part, a comma and the
// first kFractionDigits (four) digits after it; below 0.1 the zeros after the
// comma and then the first kSmallValueDigits (four) significant digits. Digits
// beyond those are cut, not rounded.
// Infinities and NaN give "inf", "-inf" and "nan".
//
// Returns a static area that the next call overwrites.
const char* fToStrWithComma(float value);

// The same text written at `out` without a terminator; returns its end. `out`
// needs room for kMaxNumberTextLength characters. The fast fixed-point path
// (fixed_point_text.h) makes it where it can, the exact decimal conversion
// (exact_number_text.h) everywhere else.
char* writeNumberText(char* out, float value);
