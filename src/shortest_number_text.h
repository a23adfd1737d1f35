#pragma once

#include <string>

// A value as it was read, for the console: the shortest decimal text that
// reads back as the same float (std::to_chars without a precision), with a
// decimal comma. 385.84 reads back from "385,84", where the table's number
// text shows its float cut as 385,8399; 16777217.3 is the float 16777218;
// 1e30 is "1e+30"; infinities are "inf" and "-inf".
//
// Only for naming a value the operator typed or kept in in.txt. Numbers that
// name a row of out.txt use the table's own text (number_text.h).
std::string fToShortestStrWithComma(float value);
