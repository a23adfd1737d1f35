#pragma once

// The number text of the common range by exact integer arithmetic on the
// float's significand and exponent, without a decimal conversion.
//
// Handles zero and normal floats of magnitude from 2^-29 (about 1.9e-9) up to
// 1e15 (the range at four digits, see number_text_layout.h); writes the text (no
// terminator) at `out` and returns its end. Returns nullptr,
// having written nothing, for every other value and for the rare value whose
// 19-digit rounding could carry into the digits the text keeps; the caller
// then takes the exact decimal conversion.
char* writeFixedPointText(char* out, float value);
