#pragma once

// The table's number text (number_text.h) made the slow way for every value,
// from the value's 19 significant digits correctly rounded
// (platform/decimal_digits.h): writeNumberText takes it for the values that
// the fast fixed-point path leaves (fixed_point_text.h), and the tests hold
// the two paths against each other. Writes the text (no terminator) at
// `out`, which needs room for kMaxNumberTextLength characters
// (number_text_layout.h), and returns its end.
char* writeExactNumberText(char* out, float value);
