#pragma once

// The family of the program's comma-decimal number texts, each named for what
// it serves: the table's (fToStrWithComma), a computed correction
// (dToCorrectionStrWithComma), a dose's error (dToDoseErrorStrWithComma), a
// value as the reading took it (fToValueAsReadStrWithComma), a setting the
// technician typed (dToSettingStrWithComma), and the way back from any of
// them to a number (readBackCommaText). The answer's texts on the values as
// typed are exact/exact_number.h's.

#include <cstddef>
#include <string>
#include <string_view>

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

// A computed value in the table's layout (number_text.h), rounded to nearest
// where the table's number text cuts: kFractionDigits digits after the comma,
// below 0.1 the zeros after the comma and kSmallValueDigits significant digits
// (0,7000 for the float nearest 0.7, which the table would show as 0,6999;
// 0,8703 for 0.870266...; -0,002027). The rounding is that of the double's
// exact value, an exact tie to the even digit. Infinities and NaN give "inf",
// "-inf" and "nan".
//
// For values the operator compares with a hand calculation and types into a
// dispenser: the corrections of the answer and each refuelling's own. They are
// computed in double and rounded once, here; a float widens to a double
// exactly, so a float's text is that of its own value.
std::string dToCorrectionStrWithComma(double value);

// A percentage with two digits after the comma, rounded to nearest (ties to
// even): a dose's error after a correction, "0,36", "-0,15". A value that
// rounds to zero is "0,00", without a sign. Infinities and NaN as above.
std::string dToDoseErrorStrWithComma(double value);

// The value of a comma-decimal text that the program made from a number (the
// texts above, a number text of the table), read back as the nearest
// double: what the operator reads. "inf", "-inf" and "nan" read as
// themselves. A text that does not read whole is a fault of the program, not
// of its input: the program says so and stops (std::abort).
double readBackCommaText(std::string_view text);

// A value as it was read, for the console: the shortest decimal text that
// reads back as the same float, written the way an operator writes numbers:
// without an exponent, with a decimal comma (std::to_chars in fixed notation
// without a precision). 385.84 reads back from "385,84", where the table's
// number text shows its float cut as 385,8399; 16777217.3 is the float
// 16777218; 100000 is "100000" and 0.00005 "0,00005". Only a text longer than
// kLongestFixedValueText keeps the exponent form, the shortest of all
// (1e30 is "1e+30"); infinities are "inf" and "-inf".
//
// Only for naming a value the operator typed or kept in in.txt. Numbers that
// name a row of out.txt use the table's own text (number_text.h).
std::string fToValueAsReadStrWithComma(float value);

// A double in the same way: the shortest decimal text that reads back as
// it, in fixed notation, with a decimal comma ("0,25", "0,1", "1000"). For a
// limit or a step that kolonka.txt gave, which the technician typed.
std::string dToSettingStrWithComma(double value);

// Longer fixed texts (1e30 has 31 digits, 1e-20 twenty zeros) are not read
// at a glance; their exponent form is.
constexpr std::size_t kLongestFixedValueText = 20;

// The longest text of a value: the exponent form has at most 9 significant
// digits, a sign, a comma and "e-45", 15 characters, and "-inf" 4.
constexpr std::size_t kLongestValueText = kLongestFixedValueText;
static_assert(kLongestValueText >= 15, "the exponent form is longer than the longest value text");
