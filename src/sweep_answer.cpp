#include "sweep_answer.h"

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

std::string sweepAnswer(const SweepOutcome& outcome, const SweepParameters& parameters, const RefuelTable& table)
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
        if (zero.value < parameters.start || zero.value > parameters.end) text += kOutsideRange.view();
        text += '\n';
    }

    if (outcome.rowsWritten > kExcelRows) {
        text += kRowsInTable.view();
        text += std::to_string(outcome.rowsWritten);
        text += kExcelOpensOnly.view();
    }
    return text;
}
