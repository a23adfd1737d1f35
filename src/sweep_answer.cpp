#include "sweep_answer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "cp1251_text.h"
#include "number_text.h"
#include "own_corrections.h"
#include "rounded_number_text.h"

namespace {

constexpr auto kClosest = cp1251(u8"средняя разность ближе всего к нулю при поправке ");
constexpr auto kZeroAt = cp1251(u8"средняя разность равна нулю при поправке ");
constexpr auto kOutsideRange = cp1251(u8", вне перебранного диапазона");
constexpr auto kAfterTheLastRow = cp1251(u8", после последней строки таблицы ");
constexpr auto kStepsFellShort = cp1251(u8": шаги не дошли до конца перебора ");
constexpr auto kRaiseTheEnd = cp1251(u8", увеличьте его на 1");
constexpr auto kEachOnItsOwn = cp1251(u8"поправка для каждой заправки в отдельности: ");
constexpr auto kAnswerRestsOnWarnings = cp1251(
    u8"внимание: ответ посчитан по in.txt с предупреждениями выше. Исправьте in.txt и запустите программу снова\n");
constexpr auto kIndependent = cp1251(u8"средняя разность от поправки не зависит\n");
constexpr auto kRowsInTable = cp1251(u8"строк в таблице: ");
constexpr auto kExcelOpensOnly = cp1251(u8", Excel откроет только первые 1048576\n");

// The most rows an Excel worksheet has.
constexpr long long kExcelRows = 1'048'576;

// A number text read back: a comma-decimal text of the table's layout.
double readBack(std::string_view text)
{
    std::string number(text);
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0.0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

// The value that the table's number text of `value` shows, read back. Every
// float is a double, and a text differs from its float only below 2^24, where
// it has at most 12 significant digits: texts that differ read back as
// different doubles, in the same order.
double shownValue(float value)
{
    char text[kMaxNumberTextLength];
    return readBack(std::string_view(text, static_cast<std::size_t>(writeNumberText(text, value) - text)));
}

// Where the zero correction, as its text shows it, lies against the rows of
// the table, as their texts show them: a zero shown as 2,0000 is inside a
// table whose last row shows 2,0000.
enum class ZeroPlace { amongTheRows, beforeOrAfter, shortOfTheTypedEnd };

ZeroPlace placeOfTheZero(double shownZero, const SweepOutcome& outcome, std::int16_t typedEnd)
{
    if (outcome.rowsWritten == 0 || shownZero < shownValue(outcome.firstCorrection)) return ZeroPlace::beforeOrAfter;
    if (shownZero <= shownValue(outcome.lastCorrection)) return ZeroPlace::amongTheRows;
    // The float sum of the steps passed the end a step early: the typed range
    // holds the zero, the table does not.
    if (outcome.end == SweepEnd::reachedEnd && shownZero <= typedEnd) return ZeroPlace::shortOfTheTypedEnd;
    return ZeroPlace::beforeOrAfter;
}

// Each refuelling's own correction, "?" where it has none.
std::string ownCorrectionsLine(const RefuelTable& table)
{
    std::string line(kEachOnItsOwn.view());
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) line += "; ";
        const std::optional<float> own = ownCorrection(table[i]);
        line += own ? fToRoundedStrWithComma(*own) : "?";
    }
    line += '\n';
    return line;
}

}  // namespace

ZeroCorrection zeroMeanCorrection(const RefuelTable& table)
{
    // Each operation in double, rounded to nearest; the sums in the order of
    // the refuellings. The result is then rounded to single precision, the
    // precision of the table's corrections.
    double referenceSum = 0.0;
    double rawSum = 0.0;
    for (const RefuelPair& pair : table) {
        referenceSum += pair.reference;
        rawSum += pair.raw;
    }
    if (rawSum == 0.0) return {false, 0.0f};
    return {true, static_cast<float>((referenceSum - rawSum) * 100.0 / rawSum)};
}

std::string sweepAnswer(const SweepOutcome& outcome, const RefuelTable& table, std::int16_t typedEnd, bool inTxtWarned)
{
    std::string text;
    if (outcome.closestRowFound) {
        text += kClosest.view();
        text += fToStrWithComma(outcome.closestCorrection);
        text += ": ";
        text += fToStrWithComma(outcome.closestMean);
        text += '\n';
    }

    const ZeroCorrection zero = zeroMeanCorrection(table);
    if (!zero.dependsOnCorrection) {
        text += kIndependent.view();
    } else if (std::isfinite(zero.value)) {
        const std::string shownZero = fToRoundedStrWithComma(zero.value);
        text += kZeroAt.view();
        text += shownZero;
        switch (placeOfTheZero(readBack(shownZero), outcome, typedEnd)) {
        case ZeroPlace::amongTheRows:
            break;
        case ZeroPlace::beforeOrAfter:
            text += kOutsideRange.view();
            break;
        case ZeroPlace::shortOfTheTypedEnd:
            text += kAfterTheLastRow.view();
            text += fToStrWithComma(outcome.lastCorrection);
            text += kStepsFellShort.view();
            text += std::to_string(typedEnd);
            text += kRaiseTheEnd.view();
            break;
        }
        text += '\n';
        text += ownCorrectionsLine(table);
    }

    if (outcome.rowsWritten > kExcelRows) {
        text += kRowsInTable.view();
        text += std::to_string(outcome.rowsWritten);
        text += kExcelOpensOnly.view();
    }
    if (inTxtWarned && !text.empty()) text += kAnswerRestsOnWarnings.view();
    return text;
}
