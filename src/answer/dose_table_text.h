#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "answer/dose_table.h"
#include "doses/controller.h"
#include "doses/controller_grid.h"
#include "text/program_text.h"

// The dose table on the console, in lines that each end with a line end:
// the title, a row for each dose (its reference and its reading as typed, its
// error now, after A and after B), the largest error of each column and the
// verdicts, then the lines after it. Each line takes at most
// kWidestAnswerLine characters for values up to 9999,99 and errors up to
// 999,99; a longer value widens its own line only.
std::string doseTableText(const DoseTable& table);

// The lines after the table alone, which the protocol gives under its own
// table, in this order: A (or why there is none), B, the doses not compared,
// whether one correction can do, the doses too small for the display, the
// hose's last run, what to enter (with its two lines where it has them) and,
// for a change beyond kLargestLikelyChangePercent, that the files be
// checked; without a compared dose only the line of the doses not compared.
std::string doseTableLinesAfter(const DoseTable& table);

// The words of the table, which the protocol's table takes too: the column
// headers, the errors' columns in order (now, after A, after B), the labels
// of the last rows.
inline constexpr auto kDoseHeader = programText(u8"доза");
inline constexpr auto kReferenceHeader = programText(u8"эталон");
inline constexpr auto kRawHeader = programText(u8"счётчик");
inline constexpr auto kNowHeader = programText(u8"сейчас, %");
inline constexpr auto kAfterAHeader = programText(u8"после А, %");
inline constexpr auto kAfterBHeader = programText(u8"после Б, %");
inline constexpr std::string_view kErrorHeaders[] = {kNowHeader.view(), kAfterAHeader.view(), kAfterBHeader.view()};
inline constexpr auto kLargestLabel = programText(u8"наибольшая по модулю");
inline constexpr auto kWithinLabel = programText(u8"в пределах ±");
inline constexpr auto kPercentUnit = programText(u8" %");
inline constexpr auto kYes = programText(u8"да");
inline constexpr auto kNo = programText(u8"нет");

// "в пределах ±0,25 %", and whether a column is: "да", "нет".
std::string withinLabel(double limit);
// The verdict of the `limit`-th limit in force.
std::string_view verdictText(const ErrorColumn& column, std::size_t limit);

// The widest line, for a console of 80 columns.
constexpr std::size_t kWidestAnswerLine = 79;

// The texts of the table's values, which the protocol and the journal write
// too:
// - a dose's error: '+' before a positive value, "0,00" for what rounds to
//   zero, "?" for a dose not compared; the same sign for a shift of errors;
std::string doseErrorText(const std::optional<AnswerNumber>& error);
std::string signedText(const AnswerNumber& number);
// - a limit, in its shortest text: "0,25", "0,3";
std::string limitText(double limit);
// - a controller value in its form: "3,63 %", "+2,40 % к нынешней" (the
//   percent form without a value set), "коэффициент 1,0240", "976,57 имп/л";
std::string controllerValueText(const Controller& controller, GridValue value);
