#pragma once

#include <span>
#include <string>
#include <string_view>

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
std::string dToRoundedStrWithComma(double value);

// A percentage with two digits after the comma, rounded to nearest (ties to
// even): a dose's error after a correction, "0,36", "-0,15". A value that
// rounds to zero is "0,00", without a sign. Infinities and NaN as above.
std::string dToHundredthsStrWithComma(double value);

// A dose's largest error, as the answer shows it: two digits after the
// comma, rounded to nearest; but where that text is the value of a limit in
// force while the value lies beyond it (0.2518 shows as 0,25 against a limit
// of 0,25), the fewest digits from three on at which it no longer is:
// "0,252", "0,2501". So a text never shows a value within a limit that it
// is not.
std::string dToLargestErrorStrWithComma(double value, std::span<const double> limits);

// The value of a comma-decimal text that the program made from a number (the
// texts above, a number text of the table), read back as the nearest
// double: what the operator reads. "inf", "-inf" and "nan" read as
// themselves. A text that does not read whole is a fault of the program, not
// of its input: the program says so and stops (std::abort).
double readBackCommaText(std::string_view text);
