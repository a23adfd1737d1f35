#pragma once

// Exact arithmetic on the numbers as the technician typed them: 412,50 is
// 41250/100, not the float or double nearest it, and a sum, product or
// quotient of such numbers is exact too. The answer's values are rounded
// once, from the exact value, to the text the technician reads, with an
// exact tie away from zero as one rounds by hand.
//
// Boost.Multiprecision is header-only, and its headers are heavy: only this
// header includes them, and only the files that compute exactly include it.

#include <boost/multiprecision/cpp_int.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A rational number of any size, always in lowest terms with a positive
// denominator; numerator() and denominator() give them. Boost's operators,
// comparisons and abs() work on it. Declare results as ExactNumber, not
// auto: Boost's operators return expression templates that refer to their
// operands.
using ExactNumber = boost::multiprecision::cpp_rational;

// A number text whose value has a nonzero digit at 10^kDecimalExponentBound
// or above, or at 10^-kDecimalExponentBound or below, is refused: no
// dispenser has use for it, and its exact value would take numbers of
// hundreds of digits. So "1e399" and "1e-399" are numbers, "1e400" and
// "1e-400" are not, nor is a text of 1000 significant digits.
constexpr int kDecimalExponentBound = 400;

// The exact value of a number text: optional leading blanks or tabs, an
// optional '+' or '-', digits with an optional decimal comma or point (",5",
// "5," and "5" are numbers, "," is not), an optional exponent 'e' or 'E' with
// an optional sign and at least one digit, optional trailing blanks or tabs.
// None for any other text and beyond kDecimalExponentBound. "-0" is 0.
std::optional<ExactNumber> exactNumberFromText(std::string_view text);

// Whether the value is an integer, and whether it is a terminating decimal
// (its denominator 2^a * 5^b), as a typed number always is and a quotient
// mostly is not.
bool isInteger(const ExactNumber& value);
bool isTerminatingDecimal(const ExactNumber& value);

// The count of decimals a terminating decimal needs to be written whole:
// 0 for 15, 1 for 412,5, 3 for 2,004.
int decimalPlaces(const ExactNumber& value);

// All the digits of a terminating decimal, with a decimal comma, at least
// `minDecimals` decimals, no exponent and no '+': 412,5 with 2 is "412,50",
// 2,004 is "2,004", -1,5 is "-1,50", 0 is "0,00", 15 with 0 is "15". A value
// that is not a terminating decimal is a fault of the program: it says so
// and stops (std::abort).
std::string plainDecimalText(const ExactNumber& value, int minDecimals);

// The rounding of every text below: to nearest, an exact tie away from
// zero, and a value that rounds to zero shown without a sign.

// Rounded to `decimals` decimals (0 and more): 0,125 at 2 is "0,13", -0,125
// "-0,13", -0,004 "0,00", 9,995 "10,00", 1,5 at 0 "2".
std::string roundedText(const ExactNumber& value, int decimals);

// The layout of the answer's corrections (number_text.h): four
// decimals where the rounded magnitude is 0,1 or more ("0,8703",
// "-17,1692"); below, the zeros after the comma and four significant digits
// ("0,05338", "-0,002027"), a value that rounds up to 0,1 as "0,1000". Zero
// is "0,0000".
std::string roundedLayoutText(const ExactNumber& value);

// A dose's largest error: roundedText(value, 2); but where that text reads
// as a limit that the value exceeds (0,2518 against 0,25 shows "0,25"), the
// fewest decimals from three on at which it no longer does: "0,252",
// "0,2501". Exactly 0,25 against 0,25 shows "0,25". So a text never shows a
// value within a limit that it is not.
std::string largestErrorText(const ExactNumber& value, const std::vector<ExactNumber>& limits);

// The multiples of `step` (above 0; another is a fault of the program, said
// and stopped) nearest to the value (an exact tie away from zero), right
// below it and right above it; each is the value where it is a multiple.
ExactNumber nearestMultiple(const ExactNumber& value, const ExactNumber& step);
ExactNumber floorMultiple(const ExactNumber& value, const ExactNumber& step);
ExactNumber ceilMultiple(const ExactNumber& value, const ExactNumber& step);

// The double nearest the value, an exact tie to the even significand, as
// IEEE rounding has it: from the largest double and half its spacing on an
// infinity, up to half the smallest subnormal a zero of the value's sign.
// Boost's own convert_to<double>() rounds twice in the subnormal range
// (2^-1075 and a hair more gives 0, not the smallest subnormal).
double nearestDouble(const ExactNumber& value);
