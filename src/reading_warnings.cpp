/*
 * Builds the Russian Windows-1251 warnings about in.txt by joining fixed pieces of text with
 * numbers and a shortened quotation of the input. The pieces are converted when the program is
 * compiled, and static assertions check each combination that the functions below join. One
 * function turns the notes of the reading into text, the other asks for the refuellings that stand
 * apart and words the result. Both only return strings and keep no state, so they can be called in
 * either order.
 */
#include "reading_warnings.h"

#include <string_view>

#include "cp1251_text.h"
#include "own_corrections.h"
#include "rounded_number_text.h"
#include "shortest_number_text.h"

namespace {

// The pieces that open a warning carry its line end and no piece closes with one, so warnings can
// be appended one after another without a separator.
constexpr auto kLine = cp1251(u8"\nвнимание: строка ");
constexpr auto kOfInTxtQuoted = cp1251(u8" файла in.txt «");
constexpr auto kReadAs = cp1251(u8"» прочитана как ");
constexpr auto kUseComma = cp1251(u8" (в in.txt дробную часть отделяют запятой)");
constexpr auto kNoThousandsSeparator =
    cp1251(u8" (в in.txt числа пишут без разделителя тысяч, дробную часть отделяют запятой)");
constexpr auto kOfInTxtBlank = cp1251(u8" файла in.txt пустая, прочитана как 0");
constexpr auto kFewLinesBefore = cp1251(u8"\nвнимание: в файле in.txt строк меньше десяти (");
constexpr auto kFewLinesAfter = cp1251(u8"), недостающие значения взяты равными 0");
constexpr auto kMoreThanTenLines =
    cp1251(u8"\nвнимание: в файле in.txt больше десяти строк, строки после десятой не прочитаны");
constexpr auto kRefuelling = cp1251(u8"\nвнимание: заправка ");
constexpr auto kNotLikeTheOthers = cp1251(u8" не похожа на остальные: для неё одной поправка была бы ");
constexpr auto kForTheOthersFrom = cp1251(u8", для остальных — от ");
constexpr auto kUpTo = cp1251(u8" до ");
constexpr auto kCheckLines = cp1251(u8". Проверьте строки ");
constexpr auto kAnd = cp1251(u8" и ");
constexpr auto kOfInTxt = cp1251(u8" файла in.txt");

// The operator's line is shown up to this many characters.
constexpr std::size_t kShownCharacters = 40;

// The digits of a number from 0 to `largest`.
constexpr std::size_t digitsUpTo(int largest)
{
    // Starts at 1 because 0 still takes one digit.
    std::size_t digits = 1;
    // For 10 the loop runs once and gives 2; for 9 it does not run and gives 1.
    for (; largest >= 10; largest /= 10) ++digits;
    return digits;
}

// Each warning is a line of its own (cp1251_text.h); a warning about a line
// keeps within its limit with the longest line number, line and value.
constexpr std::size_t kLongestReadAs =
    digitsUpTo(kValueLineCount) + longestLineForConsole(kShownCharacters) + kLongestValueText;
// These assertions repeat the joins made in readingWarnings: a piece added or reordered there has
// to be changed here too, or the check no longer covers the real text.
static_assert(isWarningWithin(kLongestReadingWarning, kLongestReadAs, kLine, kOfInTxtQuoted, kReadAs),
              "a line read as a value: a line of its own within kLongestReadingWarning");
// The two hints are checked apart, since a line gets at most one of them.
static_assert(isWarningWithin(kLongestReadingWarning, kLongestReadAs, kLine, kOfInTxtQuoted, kReadAs, kUseComma),
              "a line read with a point: a line of its own within kLongestReadingWarning");
static_assert(isWarningWithin(kLongestReadingWarning, kLongestReadAs, kLine, kOfInTxtQuoted, kReadAs,
                              kNoThousandsSeparator),
              "a line with a thousands separator: a line of its own within kLongestReadingWarning");
static_assert(isWarningWithin(kLongestReadingWarning, digitsUpTo(kValueLineCount), kLine, kOfInTxtBlank),
              "a blank line: a line of its own within kLongestReadingWarning");
// The count is printed only when it is below kValueLineCount, so the longest one is
// kValueLineCount - 1.
static_assert(isWarningWithin(kLongestReadingWarning, digitsUpTo(kValueLineCount - 1), kFewLinesBefore, kFewLinesAfter),
              "a short file: a line of its own within kLongestReadingWarning");
static_assert(isWarningWithin(kLongestReadingWarning, 0, kMoreThanTenLines),
              "text after the tenth line: a line of its own within kLongestReadingWarning");
// It names values the program computed, whose texts are bounded by their type.
static_assert(isLineOfItsOwn(kRefuelling, kNotLikeTheOthers, kForTheOthersFrom, kUpTo, kCheckLines, kAnd, kOfInTxt),
              "a refuelling that stands apart: a line of its own");

}  // namespace

std::string readingWarnings(const ReadingNotes& notes)
{
    std::string text;
    for (const LineNotice& line : notes.lines) {
        text += kLine.view();
        text += std::to_string(line.lineNumber);
        // The piece for a blank line already contains its value, 0, so neither the quotation nor
        // line.value is used.
        if (line.blank) {
            text += kOfInTxtBlank.view();
            continue;
        }
        text += kOfInTxtQuoted.view();
        // The same limit goes into kLongestReadAs; a different one here would make the length
        // check meaningless.
        text += cp1251LineForConsole(line.text, kShownCharacters);
        text += kReadAs.view();
        text += fToShortestStrWithComma(line.value);
        // Any other state of point adds no hint, and the warning ends with the value.
        if (line.point == LineNotice::Point::decimal) text += kUseComma.view();
        if (line.point == LineNotice::Point::thousands) text += kNoThousandsSeparator.view();
    }
    // At most one warning about the file's length is added, after those about single lines; a file
    // with no lines is reported with the count 0.
    if (notes.lineCount < kValueLineCount) {
        text += kFewLinesBefore.view();
        text += std::to_string(notes.lineCount);
        text += kFewLinesAfter.view();
    } else if (notes.textAfterTheTenthLine) {
        text += kMoreThanTenLines.view();
    }
    return text;
}

std::string standingApartWarnings(const RefuelTable& table)
{
    std::string text;
    for (const StandingApart& apart : refuellingsStandingApart(table)) {
        text += kRefuelling.view();
        text += std::to_string(apart.refuelling);
        text += kNotLikeTheOthers.view();
        text += fToRoundedStrWithComma(apart.own);
        text += kForTheOthersFrom.view();
        text += fToRoundedStrWithComma(apart.othersLow);
        text += kUpTo.view();
        text += fToRoundedStrWithComma(apart.othersHigh);
        text += kCheckLines.view();
        text += std::to_string(apart.refuelling);
        text += kAnd.view();
        text += std::to_string(apart.refuelling + kRefuelCount);  // its raw value's line
        text += kOfInTxt.view();
    }
    return text;
}
