#pragma once

#include <cstddef>
#include <string_view>

// Converts the number at the start of a line of in.txt, written with a decimal
// comma, the way atof reads it under a Russian locale: leading white space is
// skipped, then an optional sign, digits with an optional comma, an optional
// exponent. The longest such prefix counts and the rest of the text is ignored;
// a text that does not start with a number gives 0. A value too large for a
// double gives an infinity of its sign, one too small gives zero.
//
// The result is the same on every machine: it does not depend on which locales
// are installed or selected.
double textToDoubleWithComma(std::string_view text);

// The same reading, and where the number ends: `end` is the position just
// after its last character, or 0 when the text does not start with a number.
struct NumberPrefix {
    double value = 0.0;
    std::size_t end = 0;
};
NumberPrefix readNumberWithComma(std::string_view text);
