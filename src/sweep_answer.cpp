#include "sweep_answer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "cp1251_text.h"
#include "number_text.h"

namespace {

constexpr auto kClosest = cp1251(u8"средняя разность ближе всего к нулю при поправке ");
constexpr auto kZeroAt = cp1251(u8"средняя разность равна нулю при поправке ");
constexpr auto kOutsideRange = cp1251(u8", вне перебранного диапазона");
constexpr auto kIndependent = cp1251(u8"средняя разность от поправки не зависит\n");
constexpr auto kRowsInTable = cp1251(u8"строк в таблице: ");
constexpr auto kExcelOpensOnly = cp1251(u8", Excel откроет только первые 1048576\n");

// The most rows an Excel worksheet has.
constexpr long long kExcelRows = 1'048'576;

// The value that the table's number text of `value` shows, read back. Every
// float is a double, and a text differs from its float only below 2^24, where
// it has at most 12 significant digits: texts that differ read back as
// different doubles, in the same order.
double shownValue(float value)
{
    char text[kMaxNumberTextLength];
    char* const end = writeNumberText(text, value);
    std::replace(text, end, ',', '.');
    double shown = 0.0;
    std::from_chars(text, end, shown);
    return shown;
}

// Whether the zero correction, as its text shows it, lies before the first
// row of the table or after the last, as their texts show them: a zero shown
// as 2,0000 is inside a table whose last row shows 2,0000.
bool outsideTheRows(float zero, const SweepOutcome& outcome)
{
    if (outcome.rowsWritten == 0) return true;
    const double shown = shownValue(zero);
    return shown < shownValue(outcome.firstCorrection) || shown > shownValue(outcome.lastCorrection);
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

std::string sweepAnswer(const SweepOutcome& outcome, const RefuelTable& table)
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
        text += kZeroAt.view();
        text += fToStrWithComma(zero.value);
        if (outsideTheRows(zero.value, outcome)) text += kOutsideRange.view();
        text += '\n';
    }

    if (outcome.rowsWritten > kExcelRows) {
        text += kRowsInTable.view();
        text += std::to_string(outcome.rowsWritten);
        text += kExcelOpensOnly.view();
    }
    return text;
}
