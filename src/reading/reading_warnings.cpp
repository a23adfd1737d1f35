/*
 * Turns what the reading of in.txt noticed, and the doses it gave, into the Russian warnings the
 * operator sees. The wording is kept in compile-time pieces, and static assertions check their
 * joined lengths and shape, so a wording that grows too long stops the build. One function works
 * from the notes alone and reports lines and the file as a whole; the other goes through the
 * refuellings and reports lone zeros and corrections that stand apart. The second needs the table
 * and the notes of the same reading, because it consults the notes before it blames a zero on a
 * line. Nothing is kept between calls.
 */
#include "reading/reading_warnings.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "doses/own_corrections.h"
#include "number_text/number_text.h"
#include "text/program_text.h"
#include "text/shown_text.h"

namespace {

// Pieces that begin a line carry the line end themselves, and the others carry their own spaces,
// quotes and punctuation. The code that joins them adds only numbers, values and quoted text, so a
// space dropped here is missing on the console.
constexpr auto kLine = programText(u8"\nвнимание: строка ");
constexpr auto kOfInTxtQuoted = programText(u8" файла in.txt «");
constexpr auto kReadAs = programText(u8"» прочитана как ");
constexpr auto kUseComma = programText(u8" (в in.txt дробную часть отделяют запятой)");
constexpr auto kNoThousandsSeparator =
    programText(u8" (в in.txt числа пишут без разделителя тысяч, дробную часть отделяют запятой)");
constexpr auto kOfInTxtBlank = programText(u8" файла in.txt пустая, прочитана как 0");
constexpr auto kFewLinesBefore = programText(u8"\nвнимание: в файле in.txt строк меньше десяти (");
constexpr auto kFewLinesAfter = programText(u8"), недостающие значения взяты равными 0");
constexpr auto kMoreThanTenLines =
    programText(u8"\nвнимание: в файле in.txt больше десяти строк, строки после десятой не прочитаны");
// Opens both warnings about a reading that stopped early; the pieces after it give the reason, a
// long line or too many blanks.
constexpr auto kNotReadWhole = programText(u8"\nвнимание: in.txt прочитан не весь: ");
constexpr auto kLongLine = programText(u8"строка ");
constexpr auto kLongerThan = programText(u8" длиннее ");
constexpr auto kBytes = programText(u8" байт");
constexpr auto kBlanksAfterTheTenthLine = programText(u8"за десятой строкой больше ");
constexpr auto kBytesOfBlanks = programText(u8" байт пробелов");
constexpr auto kRefuelling = programText(u8"\nвнимание: заправка ");
constexpr auto kNotLikeTheOthers = programText(u8" не похожа на остальные: для неё одной поправка была бы ");
constexpr auto kForTheOthersFrom = programText(u8", для остальных — от ");
constexpr auto kUpTo = programText(u8" до ");
constexpr auto kCheckLines = programText(u8". Проверьте строки ");
constexpr auto kAnd = programText(u8" и ");
constexpr auto kOfInTxt = programText(u8" файла in.txt");
constexpr auto kMeterZero = programText(u8": показание счётчика 0 при эталоне ");
constexpr auto kReferenceZero = programText(u8": эталон 0 при показании счётчика ");
constexpr auto kCheckLine = programText(u8". Проверьте строку ");
constexpr auto kRefuellings = programText(u8"\nвнимание: заправки ");
constexpr auto kDifferAlike = programText(u8" отличаются от остальных одинаково: для них поправка была бы от ");
constexpr auto kPeriod = programText(u8".");
constexpr auto kIfLines = programText(u8"\nЕсли строки ");
// Names in.txt itself, so kOfInTxt is not added after the list of lines that comes before it.
constexpr auto kMeterErrsByFlow = programText(
    u8" файла in.txt верны, счётчик ошибается по-разному при разных расходах, и одной поправкой все заправки не "
    u8"выровнять");

// The operator's line is shown up to this many characters.
constexpr std::size_t kShownCharacters = 40;

// The digits of a number from 0 to `largest`.
constexpr std::size_t digitsUpTo(int largest)
{
    // Starts at 1 because 0 also takes a digit. For 10 the loop runs once and gives 2; for 65536
    // it runs four times and gives 5.
    std::size_t digits = 1;
    for (; largest >= 10; largest /= 10) ++digits;
    return digits;
}

// Each warning is a line of its own (cp1251_text.h); a warning about a line
// keeps within its limit with the longest line number, line and value.
constexpr std::size_t kLongestReadAs =
    digitsUpTo(kValueLineCount) + longestShownText(kShownCharacters) + kLongestValueText;
// kLongestReadAs adds up the widest fillings: a two-digit line number, the operator's text cut to
// kShownCharacters, and a value. Each ending a line's warning can have is asserted separately,
// since each adds a different length.
static_assert(isWarningWithin(kLongestReadingWarning, kLongestReadAs, kLine, kOfInTxtQuoted, kReadAs),
              "a line read as a value: a line of its own within kLongestReadingWarning");
static_assert(isWarningWithin(kLongestReadingWarning, kLongestReadAs, kLine, kOfInTxtQuoted, kReadAs, kUseComma),
              "a line read with a point: a line of its own within kLongestReadingWarning");
static_assert(isWarningWithin(kLongestReadingWarning, kLongestReadAs, kLine, kOfInTxtQuoted, kReadAs,
                              kNoThousandsSeparator),
              "a line with a thousands separator: a line of its own within kLongestReadingWarning");
static_assert(isWarningWithin(kLongestReadingWarning, digitsUpTo(kValueLineCount), kLine, kOfInTxtBlank),
              "a blank line: a line of its own within kLongestReadingWarning");
// This warning appears only for counts 0 to 9, so its number takes one digit, not the two of
// kValueLineCount.
static_assert(isWarningWithin(kLongestReadingWarning, digitsUpTo(kValueLineCount - 1), kFewLinesBefore, kFewLinesAfter),
              "a short file: a line of its own within kLongestReadingWarning");
static_assert(isWarningWithin(kLongestReadingWarning, 0, kMoreThanTenLines),
              "text after the tenth line: a line of its own within kLongestReadingWarning");
// The limit has one character more than the console line because the line end that opens the
// warning is counted but takes no column.
static_assert(isWarningWithin(kWidestConsoleLine + 1,
                              digitsUpTo(kValueLineCount) + digitsUpTo(static_cast<int>(kLongestInTxtLine)),
                              kNotReadWhole, kLongLine, kLongerThan, kBytes),
              "a line too long to be read: a line of its own that a console of 80 columns shows whole");
static_assert(isWarningWithin(kWidestConsoleLine + 1, digitsUpTo(static_cast<int>(kLookedAtAfterTheTenthLine)),
                              kNotReadWhole, kBlanksAfterTheTenthLine, kBytesOfBlanks),
              "blanks after the tenth line: a line of its own that a console of 80 columns shows whole");
static_assert(isWarningWithin(kLongestReadingWarning,
                              digitsUpTo(kRefuelCount) + kLongestValueText + digitsUpTo(kValueLineCount), kRefuelling,
                              kMeterZero, kCheckLine, kOfInTxt),
              "a lone 0 of the meter: a line of its own within kLongestReadingWarning");
static_assert(isWarningWithin(kLongestReadingWarning,
                              digitsUpTo(kRefuelCount) + kLongestValueText + digitsUpTo(kValueLineCount), kRefuelling,
                              kReferenceZero, kCheckLine, kOfInTxt),
              "a lone 0 of the reference: a line of its own within kLongestReadingWarning");
// They name values the program computed, whose texts are bounded by their type.
static_assert(isLineOfItsOwn(kRefuelling, kNotLikeTheOthers, kForTheOthersFrom, kUpTo, kCheckLines, kAnd, kOfInTxt),
              "a refuelling that stands apart: a line of its own");
// Refuellings alike: two lines, the second naming the lines of in.txt.
static_assert(isLineOfItsOwn(kRefuellings, kAnd, kDifferAlike, kUpTo, kForTheOthersFrom, kPeriod),
              "refuellings alike: a line of its own");
// The second line of the warning about a group begins with its own line end, so it is checked
// apart from the first.
static_assert(isLineOfItsOwn(kIfLines, kAnd, kMeterErrsByFlow), "refuellings alike, their lines: a line of its own");

}  // namespace

Warnings readingWarnings(const ReadingNotes& notes)
{
    Warnings warnings;
    for (const LineNotice& line : notes.lines) {
        // The text is built in place in the new element. The reference is used only until the next
        // pass, where adding another element could move this one.
        std::string& text = warnings.emplace_back(Warning{WarningSubject::inTxtLine, ""}).text;
        text += kLine.view();
        text += std::to_string(line.lineNumber);
        // A blank line has nothing to quote, and its piece already says it was read as 0, so the
        // rest of the pass is skipped.
        if (line.blank) {
            text += kOfInTxtBlank.view();
            continue;
        }
        text += kOfInTxtQuoted.view();
        text += shownText(line.text, kShownCharacters);
        text += kReadAs.view();
        text += fToValueAsReadStrWithComma(line.value);
        // At most one hint follows the value: "412.50", read as 412, gets the one about the comma,
        // and "1.000,5", read as 1, the one that also covers thousands. With Point::none the
        // warning ends at the value.
        if (line.point == LineNotice::Point::decimal) text += kUseComma.view();
        if (line.point == LineNotice::Point::thousands) text += kNoThousandsSeparator.view();
    }
    if (notes.stop != ReadingStop::atTheEnd) {
        std::string text(kNotReadWhole.view());
        if (notes.stop == ReadingStop::inALongLine) {
            text += kLongLine.view();
            // The reading counts the long line before it stops, so lineCount is the number of that
            // very line.
            text += std::to_string(notes.lineCount);
            text += kLongerThan.view();
            text += std::to_string(kLongestInTxtLine);
            text += kBytes.view();
        } else {
            text += kBlanksAfterTheTenthLine.view();
            text += std::to_string(kLookedAtAfterTheTenthLine);
            text += kBytesOfBlanks.view();
        }
        warnings.push_back({WarningSubject::inTxtFile, text});
    }
    if (notes.lineCount < kValueLineCount) {
        std::string text(kFewLinesBefore.view());
        text += std::to_string(notes.lineCount);
        text += kFewLinesAfter.view();
        warnings.push_back({WarningSubject::inTxtFile, text});
    } else if (notes.textAfterTheTenthLine) {
        warnings.push_back({WarningSubject::inTxtFile, std::string(kMoreThanTenLines.view())});
    }
    return warnings;
}

namespace {

// "1 и 2", "1, 2 и 6".
std::string listed(const std::vector<int>& numbers)
{
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The last number is joined by "и", those before it by commas: for 1, 2 and 6 the second
        // gets ", " and the third " и ". A single number gets no separator.
        if (i > 0) text += i + 1 == numbers.size() ? std::string(kAnd.view()) : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

// The line of in.txt that holds a refuelling's reference, and its raw value's.
int referenceLine(int refuelling) { return refuelling; }
int rawLine(int refuelling) { return refuelling + kRefuelCount; }

// Whether the line was read, and as plainly its number: a value that drew no
// warning of its own, not the 0 of a blank line or of a file that ended.
bool readAsItsNumber(int lineNumber, const ReadingNotes& notes)
{
    if (lineNumber > notes.lineCount) return false;
    return std::none_of(notes.lines.begin(), notes.lines.end(),
                        [&](const LineNotice& line) { return line.lineNumber == lineNumber; });
}

// "заправка N: <what> <value>. Проверьте строку <line> файла in.txt".
template <std::size_t N>
std::string checkOneLine(int refuelling, const ProgramText<N>& what, float value, int line)
{
    std::string text(kRefuelling.view());
    text += std::to_string(refuelling);
    text += what.view();
    text += fToValueAsReadStrWithComma(value);
    text += kCheckLine.view();
    text += std::to_string(line);
    text += kOfInTxt.view();
    return text;
}

// The warning about a lone 0 in the refuelling's values; empty when there is
// none.
std::string loneZeroWarning(int refuelling, const RefuelPair& pair, const ReadingNotes& notes)
{
    // The warning shows the value that is not 0 but sends the operator to the line of the one that
    // is. Two zeros draw no warning, and since each test needs the other value to differ from 0,
    // at most one of them holds.
    if (pair.raw == 0.0f && pair.reference != 0.0f && readAsItsNumber(rawLine(refuelling), notes)) {
        return checkOneLine(refuelling, kMeterZero, pair.reference, rawLine(refuelling));
    }
    if (pair.reference == 0.0f && pair.raw != 0.0f && readAsItsNumber(referenceLine(refuelling), notes)) {
        return checkOneLine(refuelling, kReferenceZero, pair.raw, referenceLine(refuelling));
    }
    return {};
}

// "A до B", the own corrections rounded.
std::string range(double low, double high)
{
    return dToCorrectionStrWithComma(low) + std::string(kUpTo.view()) + dToCorrectionStrWithComma(high);
}

// A single refuelling is shown with one correction, ownLow, and its two lines to check; a group is
// shown with a range and the conclusion that follows if its lines are right. The list of
// refuellings must not be empty.
std::string standingApartWarning(const StandingApart& apart)
{
    std::string text;
    if (apart.refuellings.size() == 1) {
        const int refuelling = apart.refuellings.front();
        text += kRefuelling.view();
        text += std::to_string(refuelling);
        text += kNotLikeTheOthers.view();
        text += dToCorrectionStrWithComma(apart.ownLow);
        text += kForTheOthersFrom.view();
        text += range(apart.othersLow, apart.othersHigh);
        text += kCheckLines.view();
        text += listed({referenceLine(refuelling), rawLine(refuelling)});
        text += kOfInTxt.view();
        return text;
    }
    // References go in first and raw values second, so refuellings 1 and 2 give "1, 2, 6 и 7", in
    // ascending order as long as the refuellings are.
    std::vector<int> lines;
    for (const int refuelling : apart.refuellings) lines.push_back(referenceLine(refuelling));
    for (const int refuelling : apart.refuellings) lines.push_back(rawLine(refuelling));
    text += kRefuellings.view();
    text += listed(apart.refuellings);
    text += kDifferAlike.view();
    text += range(apart.ownLow, apart.ownHigh);
    text += kForTheOthersFrom.view();
    text += range(apart.othersLow, apart.othersHigh);
    text += kPeriod.view();
    text += kIfLines.view();
    text += listed(lines);
    text += kMeterErrsByFlow.view();
    return text;
}

}  // namespace

// Walks the refuelling numbers, not the groups found, so that both kinds of warning come out in
// one order without sorting.
RefuellingWarnings refuellingWarnings(const RefuelTable& table, const ReadingNotes& notes)
{
    // A refuelling with a lone 0 is no defined dose, so that it never stands
    // apart as well: each refuelling is named by one warning at most.
    const std::vector<StandingApart> apart = refuellingsStandingApart(table);
    RefuellingWarnings warnings;
    for (int refuelling = 1; refuelling <= kRefuelCount; ++refuelling) {
        const std::string loneZero =
            loneZeroWarning(refuelling, table[static_cast<std::size_t>(refuelling - 1)], notes);
        // An empty text means no lone zero; a real warning is never empty, as it starts with
        // kRefuelling.
        if (!loneZero.empty()) {
            warnings.items.push_back({WarningSubject::refuelling, loneZero});
            warnings.asksToMend = true;
        }
        for (const StandingApart& found : apart) {
            // A group is reported once, when the loop reaches its first refuelling: one of 2 and 4
            // appears at 2 and is passed over at 4.
            if (found.refuellings.front() != refuelling) continue;
            warnings.items.push_back({WarningSubject::refuelling, standingApartWarning(found)});
            if (found.refuellings.size() == 1) warnings.asksToMend = true;
        }
    }
    return warnings;
}
