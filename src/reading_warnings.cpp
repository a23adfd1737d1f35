#include "reading_warnings.h"

#include <string_view>

#include "cp1251_text.h"
#include "shortest_number_text.h"

namespace {

constexpr auto kLine = cp1251(u8"\nвнимание: строка ");
constexpr auto kOfInTxtQuoted = cp1251(u8" файла in.txt «");
constexpr auto kReadAs = cp1251(u8"» прочитана как ");
constexpr auto kUseComma = cp1251(u8" (в in.txt дробную часть отделяют запятой)");
constexpr auto kOfInTxtBlank = cp1251(u8" файла in.txt пустая, прочитана как 0");
constexpr auto kFewLinesBefore = cp1251(u8"\nвнимание: в файле in.txt строк меньше десяти (");
constexpr auto kFewLinesAfter = cp1251(u8"), недостающие значения взяты равными 0");
constexpr auto kMoreThanTenLines =
    cp1251(u8"\nвнимание: в файле in.txt больше десяти строк, строки после десятой не прочитаны");

// The operator's line is shown up to this many characters.
constexpr std::size_t kShownCharacters = 40;

}  // namespace

std::string readingWarnings(const ReadingNotes& notes)
{
    std::string text;
    for (const LineNotice& line : notes.lines) {
        text += kLine.view();
        text += std::to_string(line.lineNumber);
        if (line.blank) {
            text += kOfInTxtBlank.view();
            continue;
        }
        text += kOfInTxtQuoted.view();
        text += cp1251LineForConsole(line.text, kShownCharacters);
        text += kReadAs.view();
        text += fToShortestStrWithComma(line.value);
        if (line.pointInsteadOfComma) text += kUseComma.view();
    }
    if (notes.lineCount < kValueLineCount) {
        text += kFewLinesBefore.view();
        text += std::to_string(notes.lineCount);
        text += kFewLinesAfter.view();
    } else if (notes.textAfterTheTenthLine) {
        text += kMoreThanTenLines.view();
    }
    return text;
}
