#include "answer/sweep_answer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "answer/dose_table_text.h"
#include "answer/exact_doses.h"
#include "number_text/number_text.h"
#include "text/program_text.h"

namespace {

constexpr auto kClosest = programText(u8"средняя разность ближе всего к нулю при поправке ");
constexpr auto kZeroAt = programText(u8"средняя разность равна нулю при поправке ");
constexpr auto kOutsideRange = programText(u8", вне перебранного диапазона");
constexpr auto kAfterTheLastRow = programText(u8", после последней строки таблицы ");
constexpr auto kStepsFellShort = programText(u8": шаги не дошли до конца перебора ");
constexpr auto kRaiseTheEnd = programText(u8", увеличьте его на 1");
constexpr auto kIndependent = programText(u8"средняя разность от поправки не зависит\n");
constexpr auto kRowsInTable = programText(u8"строк в таблице: ");
constexpr auto kExcelOpensOnly = programText(u8", Excel откроет только первые 1048576\n");

// The most rows an Excel worksheet has.
constexpr long long kExcelRows = 1'048'576;

// The value that the table's number text of `value` shows, read back. Every
// float is a double, and a text differs from its float only below 2^24, where
// it has at most 12 significant digits: texts that differ read back as
// different doubles, in the same order.
double shownValue(float value)
{
    char text[kMaxNumberTextLength];
    return readBackCommaText(std::string_view(text, static_cast<std::size_t>(writeNumberText(text, value) - text)));
}

ZeroPlace placeOfTheZero(double shownZero, const SweepOutcome& outcome, std::int16_t typedEnd)
{
    if (outcome.rowsWritten == 0 || shownZero < shownValue(outcome.firstCorrection)) return ZeroPlace::beforeOrAfter;
    if (shownZero <= shownValue(outcome.lastCorrection)) return ZeroPlace::amongTheRows;
    // The float sum of the steps passed the end a step early: the typed range
    // holds the zero, the table does not.
    if (outcome.end == SweepEnd::reachedEnd && shownZero <= typedEnd) return ZeroPlace::shortOfTheTypedEnd;
    return ZeroPlace::beforeOrAfter;
}

}  // namespace

ZeroCorrection zeroMeanCorrection(const RefuelTable& table, const TypedRefuelTable& typed)
{
    const ExactDoses doses = exactDoses(table, typed);
    ExactNumber rawSum(0);
    for (const ExactNumber& raw : doses.raw) rawSum += raw;
    if (doses.everyRawValueKnown && rawSum == 0) return {false, 0.0, ""};
    // A value beyond any number: the mean has no zero to show, as the table's
    // rows have no number.
    const std::optional<ExactNumber> zero = exactZeroCorrection(doses, false);
    if (!zero) return {true, std::numeric_limits<double>::quiet_NaN(), ""};
    return {true, nearestDouble(*zero), roundedLayoutText(*zero)};
}

SweepAnswer sweepAnswer(const SweepOutcome& outcome, const RefuelTable& table, const TypedRefuelTable& typed,
                        std::int16_t typedEnd, const DispenserSettings& settings,
                        const std::optional<EarlierRun>& earlier, const LocalTime& now)
{
    SweepAnswer answer;
    answer.outcome = outcome;
    answer.typedEnd = typedEnd;
    answer.zero = zeroMeanCorrection(table, typed);
    answer.zeroShown =
        answer.zero.dependsOnCorrection && std::fabs(answer.zero.value) <= std::numeric_limits<float>::max();
    if (!answer.zeroShown) return answer;
    answer.zeroPlace = placeOfTheZero(readBackCommaText(answer.zero.text), outcome, typedEnd);
    answer.doseTable = doseTable(table, typed, settings, earlier, now);
    return answer;
}

std::string sweepAnswerText(const SweepAnswer& answer, bool inTxtToMend)
{
    const SweepOutcome& outcome = answer.outcome;
    std::string text;
    if (outcome.closestRowFound) {
        text += kClosest.view();
        text += fToStrWithComma(outcome.closestCorrection);
        text += ": ";
        text += fToStrWithComma(outcome.closestMean);
        text += '\n';
    }

    if (!answer.zero.dependsOnCorrection) {
        text += kIndependent.view();
    } else if (answer.zeroShown) {
        text += kZeroAt.view();
        text += answer.zero.text;
        switch (answer.zeroPlace) {
        case ZeroPlace::amongTheRows:
            break;
        case ZeroPlace::beforeOrAfter:
            text += kOutsideRange.view();
            break;
        case ZeroPlace::shortOfTheTypedEnd:
            text += kAfterTheLastRow.view();
            text += fToStrWithComma(outcome.lastCorrection);
            text += kStepsFellShort.view();
            text += std::to_string(answer.typedEnd);
            text += kRaiseTheEnd.view();
            break;
        }
        text += '\n';
        if (answer.doseTable) text += doseTableText(*answer.doseTable);
    }

    if (outcome.rowsWritten > kExcelRows) {
        text += kRowsInTable.view();
        text += std::to_string(outcome.rowsWritten);
        text += kExcelOpensOnly.view();
    }
    if (inTxtToMend && !text.empty()) text += kAnswerRestsOnWarnings.view();
    return text;
}
