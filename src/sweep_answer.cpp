#include "sweep_answer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "cp1251_text.h"
#include "dose_errors.h"
#include "number_text.h"
#include "own_corrections.h"
#include "rounded_number_text.h"
#include "shortest_number_text.h"

namespace {

constexpr auto kClosest = cp1251(u8"средняя разность ближе всего к нулю при поправке ");
constexpr auto kZeroAt = cp1251(u8"средняя разность равна нулю при поправке ");
constexpr auto kOutsideRange = cp1251(u8", вне перебранного диапазона");
constexpr auto kAfterTheLastRow = cp1251(u8", после последней строки таблицы ");
constexpr auto kStepsFellShort = cp1251(u8": шаги не дошли до конца перебора ");
constexpr auto kRaiseTheEnd = cp1251(u8", увеличьте его на 1");
constexpr auto kEachOnItsOwn = cp1251(u8"поправка для каждой заправки в отдельности: ");
constexpr auto kErrorsAfterEntering = cp1251(u8"погрешность заправок после ввода поправки ");
constexpr auto kSmallerErrorsAt = cp1251(u8"при поправке ");
constexpr auto kLargestErrorSmaller = cp1251(u8" наибольшая погрешность меньше: ");
constexpr auto kLargestInMagnitude = cp1251(u8" %, наибольшая по модулю ");
constexpr auto kPercentAnd = cp1251(u8" % — ");
constexpr auto kWithinLimit = cp1251(u8"в пределах ±");
constexpr auto kBeyondLimit = cp1251(u8"больше ");
constexpr auto kPercent = cp1251(u8" %");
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
        const std::optional<double> own = ownCorrection(table[i]);
        line += own ? dToRoundedStrWithComma(*own) : "?";
    }
    line += '\n';
    return line;
}

// Each dose's error after a correction, as the operator will read it.
struct ErrorsShown {
    std::string errors;     // "e1; e2; e3; e4; e5", "?" where a dose has none
    std::string largest;    // the largest |e| shown, without its sign
    double largestShown{};  // the same read back
};

// Nothing when no dose is defined.
std::optional<ErrorsShown> errorsAfter(const RefuelTable& table, double correction)
{
    ErrorsShown shown;
    bool any = false;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) shown.errors += "; ";
        const std::optional<double> error = doseError(table[i], correction);
        if (!error) {
            shown.errors += '?';
            continue;
        }
        const std::string text = dToHundredthsStrWithComma(*error);
        shown.errors += text;
        const std::string magnitude = text.starts_with('-') ? text.substr(1) : text;
        const double value = readBack(magnitude);
        if (!any || value > shown.largestShown) {
            shown.largest = magnitude;
            shown.largestShown = value;
        }
        any = true;
    }
    if (!any) return std::nullopt;
    return shown;
}

// "e1; ...; e5 %, наибольшая по модулю E % — " and the tightest limit that
// the shown E keeps within.
std::string errorsAndVerdict(const ErrorsShown& shown)
{
    std::string text = shown.errors;
    text += kLargestInMagnitude.view();
    text += shown.largest;
    text += kPercentAnd.view();
    // Within the tighter limit, within the wider one, or beyond the wider.
    const double limit = shown.largestShown <= kTighterLimitPercent ? kTighterLimitPercent : kWiderLimitPercent;
    text += shown.largestShown <= limit ? kWithinLimit.view() : kBeyondLimit.view();
    text += fToShortestStrWithComma(static_cast<float>(limit));
    text += kPercent.view();
    text += '\n';
    return text;
}

// After the own corrections: what each dose will read once the zero
// correction, as shown, is entered; then the correction that keeps every dose
// closest to zero, where its largest error shows smaller.
std::string doseErrorLines(const RefuelTable& table, const std::string& shownZero)
{
    const std::optional<ErrorsShown> atZero = errorsAfter(table, readBack(shownZero));
    if (!atZero) return {};
    std::string text(kErrorsAfterEntering.view());
    text += shownZero;
    text += ": ";
    text += errorsAndVerdict(*atZero);

    const std::optional<double> even = evenCorrection(table);
    if (!even) return text;
    const std::string shownEven = dToRoundedStrWithComma(*even);
    const std::optional<ErrorsShown> atEven = errorsAfter(table, readBack(shownEven));
    if (!atEven || !(atEven->largestShown < atZero->largestShown)) return text;
    text += kSmallerErrorsAt.view();
    text += shownEven;
    text += kLargestErrorSmaller.view();
    text += errorsAndVerdict(*atEven);
    return text;
}

}  // namespace

ZeroCorrection zeroMeanCorrection(const RefuelTable& table)
{
    // Each operation in double, rounded to nearest; the sums in the order of
    // the refuellings. The answer rounds the double itself, once: a float in
    // between would round it twice.
    double referenceSum = 0.0;
    double rawSum = 0.0;
    for (const RefuelPair& pair : table) {
        referenceSum += pair.reference;
        rawSum += pair.raw;
    }
    if (rawSum == 0.0) return {false, 0.0};
    return {true, (referenceSum - rawSum) * 100.0 / rawSum};
}

std::string sweepAnswer(const SweepOutcome& outcome, const RefuelTable& table, std::int16_t typedEnd, bool inTxtToMend)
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
    } else if (std::fabs(zero.value) <= std::numeric_limits<float>::max()) {
        // Beyond the range of a float no correction is a dispenser's, and the
        // table's corrections cannot reach it (NaN fails the test too).
        const std::string shownZero = dToRoundedStrWithComma(zero.value);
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
        text += doseErrorLines(table, shownZero);
    }

    if (outcome.rowsWritten > kExcelRows) {
        text += kRowsInTable.view();
        text += std::to_string(outcome.rowsWritten);
        text += kExcelOpensOnly.view();
    }
    if (inTxtToMend && !text.empty()) text += kAnswerRestsOnWarnings.view();
    return text;
}
