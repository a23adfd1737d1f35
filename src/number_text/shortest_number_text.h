#pragma once

#include <cstddef>
#include <string>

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
std::string fToShortestStrWithComma(float value);

// A double in the same way: the shortest decimal text that reads back as
// it, in fixed notation, with a decimal comma ("0,25", "0,1", "1000"). For a
// limit or a step that kolonka.txt gave, which the technician typed.
std::string dToShortestStrWithComma(double value);

// Longer fixed texts (1e30 has 31 digits, 1e-20 twenty zeros) are not read
// at a glance; their exponent form is.
constexpr std::size_t kLongestFixedValueText = 20;

// The longest text of a value: the exponent form has at most 9 significant
// digits, a sign, a comma and "e-45", 15 characters, and "-inf" 4.
constexpr std::size_t kLongestValueText = kLongestFixedValueText;
static_assert(kLongestValueText >= 15, "the exponent form is longer than the longest value text");
