#pragma once

#include <string>

// A computed value in the table's layout (number_text.h), rounded to nearest
// where the table's number text cuts: kFractionDigits digits after the comma,
// below 0.1 the zeros after the comma and kSmallValueDigits significant digits
// (0,7000 for the float nearest 0.7, which the table would show as 0,6999;
// 0,8703 for 0.870266...; -0,002027). An exact tie goes to the even digit. Infinities and NaN give
// "inf", "-inf" and "nan".
//
// For values the operator compares with a hand calculation and types into a
// dispenser: the correction that zeroes the mean, and each refuelling's own.
std::string fToRoundedStrWithComma(float value);
