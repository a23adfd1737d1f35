/*
 * Works the answer's figures out on exact rationals, so that equality tests and ties are decided
 * without rounding. exactDoses turns the refuellings into one ExactDoses, which the error, mean,
 * zero and even-correction functions then take by const reference; exactDoseError is the formula
 * that the largest and the mean error share. The controller functions form a pair, from a
 * controller value to a change of the readings and back, and the grid functions go between a
 * rational and a count of decimal units. An empty optional stands for a result that does not
 * exist.
 */
#include "answer/exact_doses.h"

#include <cmath>
#include <cstdint>

#include "doses/own_corrections.h"
#include "number_text/number_text.h"

namespace {

const ExactNumber kHundred(100);

ExactNumber powerOfTen(int decimals)
{
    ExactNumber power(1);
    for (int i = 0; i < decimals; ++i) power *= 10;
    return power;
}

// The exact value of a value of in.txt: its typed text's, else its float's;
// none for an infinite float whose text is beyond reach.
std::optional<ExactNumber> exactValue(const std::string& typed, float value)
{
    // The text comes first because it is the decimal itself: "0,1" is exactly 1/10, while the
    // float nearest it is slightly more.
    if (std::optional<ExactNumber> exact = exactNumberFromText(typed)) return *exact;
    // A float widens to a double exactly, and a finite double is a binary
    // fraction, which the rational holds exactly.
    if (std::isfinite(value)) return ExactNumber(static_cast<double>(value));
    return std::nullopt;
}

// The line of a dose's error in the change x: e(x) = a x + b.
struct ErrorLine {
    ExactNumber a;  // raw / reference
    ExactNumber b;  // (raw - reference) * 100 / reference
    int dose = 0;
};

// Starts from 0, so no lines give 0; exactEvenCorrection calls it with at least one line.
ExactNumber largestAt(const std::vector<ErrorLine>& lines, const ExactNumber& x)
{
    ExactNumber largest(0);
    for (const ErrorLine& line : lines) {
        const ExactNumber error = abs(ExactNumber(line.a * x + line.b));
        if (error > largest) largest = error;
    }
    return largest;
}

}  // namespace

ExactDoses exactDoses(const RefuelTable& table, const TypedRefuelTable& typed)
{
    ExactDoses doses;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::optional<ExactNumber> reference = exactValue(typed[i].reference, table[i].reference);
        const std::optional<ExactNumber> raw = exactValue(typed[i].raw, table[i].raw);
        // A value without an exact number is stored as 0 below, so these flags are what tells it
        // from a real 0.
        doses.everyValueKnown = doses.everyValueKnown && reference && raw;
        doses.everyRawValueKnown = doses.everyRawValueKnown && raw;
        doses.reference[i] = reference.value_or(ExactNumber(0));
        doses.raw[i] = raw.value_or(ExactNumber(0));
        // Not 0 exactly, as a value typed 0,0001 that its float keeps is not.
        doses.compared[i] = ownCorrection(table[i]).has_value() && doses.reference[i] != 0 && doses.raw[i] != 0;
    }
    return doses;
}

std::optional<ExactNumber> exactOfText(const std::string& text)
{
    // "1,20 %" loses the sign and then the space, and "1,20" is parsed. Other units stay in the
    // text, and the parser decides on them.
    std::string plain = text;
    // A value that kolonka.txt gave with its unit.
    while (!plain.empty() && (plain.back() == '%' || plain.back() == ' ')) plain.pop_back();
    return exactNumberFromText(plain);
}

ExactNumber exactOfTypedDouble(double value)
{
    // Going through the text gives 1/10 for the double 0.1, not the binary fraction it holds, so a
    // value exactly on a limit compares as equal to it. The double's own value is the fallback
    // where the text does not parse.
    const std::optional<ExactNumber> exact = exactNumberFromText(dToSettingStrWithComma(value));
    return exact ? *exact : ExactNumber(value);
}

// `dose` counts from 0 here, unlike the dose numbers of ExactEvenCorrection, and its reference
// must not be 0. Raw 10.1 against reference 10 gives 1 % at a change of 0, and (9.999 - 10) * 100
// / 10 = -0.01 % at a change of -1.
ExactNumber exactDoseError(const ExactDoses& doses, std::size_t dose, const ExactNumber& change)
{
    const ExactNumber& reference = doses.reference[dose];
    return (doses.raw[dose] * (1 + change / kHundred) - reference) * kHundred / reference;
}

std::optional<ExactNumber> exactLargestError(const ExactDoses& doses, const ExactNumber& change)
{
    // Stays empty until a compared dose is met, so that no dose at all differs from a largest
    // error of 0.
    std::optional<ExactNumber> largest;
    for (std::size_t i = 0; i < doses.compared.size(); ++i) {
        if (!doses.compared[i]) continue;
        const ExactNumber error = abs(exactDoseError(doses, i, change));
        if (!largest || error > *largest) largest = error;
    }
    return largest;
}

std::optional<ExactNumber> exactMeanError(const ExactDoses& doses, const ExactNumber& change)
{
    ExactNumber sum(0);
    int count = 0;
    for (std::size_t i = 0; i < doses.compared.size(); ++i) {
        if (!doses.compared[i]) continue;
        // The errors keep their signs, so +1 % and -1 % have a mean of 0.
        sum += exactDoseError(doses, i, change);
        ++count;
    }
    if (count == 0) return std::nullopt;
    return ExactNumber(sum / count);
}

std::optional<ExactNumber> exactZeroCorrection(const ExactDoses& doses, bool comparedOnly)
{
    // The check is for the sum over all doses, where a stored 0 could stand for an unknown value.
    // The compared doses need none: a dose with a stored 0 is not compared.
    if (!comparedOnly && !doses.everyValueKnown) return std::nullopt;
    ExactNumber referenceSum(0);
    ExactNumber rawSum(0);
    for (std::size_t i = 0; i < doses.compared.size(); ++i) {
        if (comparedOnly && !doses.compared[i]) continue;
        referenceSum += doses.reference[i];
        rawSum += doses.raw[i];
    }
    if (rawSum == 0) return std::nullopt;
    // References summing to 100 and raw values summing to 99 give 1 * 100 / 99, about 1.0101 %.
    return ExactNumber((referenceSum - rawSum) * kHundred / rawSum);
}

std::optional<ExactEvenCorrection> exactEvenCorrection(const ExactDoses& doses)
{
    std::vector<ErrorLine> lines;
    for (std::size_t i = 0; i < doses.compared.size(); ++i) {
        if (!doses.compared[i]) continue;
        const ExactNumber& reference = doses.reference[i];
        const ExactNumber& raw = doses.raw[i];
        // This is exactDoseError multiplied out in the change. It follows that b = 100 * (a - 1).
        lines.push_back({ExactNumber(raw / reference), ExactNumber((raw - reference) * kHundred / reference),
                         static_cast<int>(i) + 1});
    }
    std::optional<ExactEvenCorrection> best;
    // A full tie, in both the largest error and x, keeps the candidate met first; with the loops
    // below going upwards, that is the one with the lowest dose numbers.
    auto consider = [&](const ExactNumber& x, int first, int second) {
        const ExactNumber largest = largestAt(lines, x);
        if (!best || largest < best->largest || (largest == best->largest && x < best->value)) {
            best = ExactEvenCorrection{x, largest, first, second};
        }
    };
    // With references of 10 and raw values of 10.1 and 9.9 the lines are 1.01 x + 1 and 0.99 x -
    // 1. The first one's own zero, about -0.99, leaves the second near -1.98 %; the opposite
    // errors meet at x = 0 with a largest of 1 %, which wins with doses 1 and 2.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ErrorLine& p = lines[i];
        // The slope is not 0, since a compared dose has a raw value other than 0.
        consider(ExactNumber(-p.b / p.a), p.dose, p.dose);
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const ErrorLine& q = lines[j];
            if (p.a + q.a != 0) consider(ExactNumber(-(p.b + q.b) / (p.a + q.a)), p.dose, q.dose);
            // Since b = 100 * (a - 1), lines of different slopes meet at x = -100, where each
            // error is -100 %; lines of equal slopes coincide and have no single meeting point.
            if (p.a != q.a) consider(ExactNumber((q.b - p.b) / (p.a - q.a)), p.dose, q.dose);
        }
    }
    return best;
}

std::optional<ExactNumber> exactSetValue(const Controller& controller)
{
    if (!controller.setValue) return std::nullopt;
    if (std::optional<ExactNumber> typed = exactOfText(controller.setValueText)) return typed;
    return ExactNumber(*controller.setValue);
}

std::optional<ExactNumber> exactChangeOfReadings(const Controller& controller, const std::optional<ExactNumber>& set,
                                                 const ExactNumber& value)
{
    const ControllerFormRow& form = formRow(controller.form);
    ExactNumber change = value;
    if (set || form.needsSetValue) {
        // A form that needs a set value but has none is reckoned against 1: by the value, 1.02 is
        // then a change of +2 %.
        const ExactNumber c = set.value_or(ExactNumber(1));
        ExactNumber ratio;
        switch (form.scale) {
        case ReadingsScale::onePlusPercent:
            if (1 + c / kHundred == 0) return std::nullopt;
            // Percents set in the controller do not simply subtract: going from 1 to 2 gives 1.02
            // / 1.01, about +0.99 % and not +1 %.
            ratio = (1 + value / kHundred) / (1 + c / kHundred);
            break;
        case ReadingsScale::byTheValue:
            if (c == 0) return std::nullopt;
            ratio = value / c;
            break;
        case ReadingsScale::byItsInverse:
            if (value == 0) return std::nullopt;
            // A greater value lowers the readings here: from 1000 to 992.60 the ratio is about
            // 1.00746, a change of about +0.746 %.
            ratio = c / value;
            break;
        }
        change = (ratio - 1) * kHundred;
    }
    // Holds for the plain percent value too, which skips the scales above. At -100 % the readings
    // would be multiplied by 0.
    if (!(change > -100)) return std::nullopt;
    return change;
}

std::optional<ExactNumber> exactControllerValueFor(const Controller& controller, const std::optional<ExactNumber>& set,
                                                   const ExactNumber& change)
{
    const ControllerFormRow& form = formRow(controller.form);
    if (!set && !form.needsSetValue) return change;
    const ExactNumber c = set.value_or(ExactNumber(1));
    const ExactNumber ratio = 1 + change / kHundred;
    switch (form.scale) {
    case ReadingsScale::onePlusPercent:
        // A set value of 1 and a change of 2 give 1.01 * 1.02 = 1.0302, so 3.02 is to be entered.
        return ExactNumber(((1 + c / kHundred) * ratio - 1) * kHundred);
    case ReadingsScale::byTheValue:
        return ExactNumber(c * ratio);
    case ReadingsScale::byItsInverse:
        if (ratio == 0) return std::nullopt;
        return ExactNumber(c / ratio);
    }
    return std::nullopt;
}

ExactNumber exactOfStep(GridStep step) { return ExactNumber(ExactNumber(step.units) / powerOfTen(step.decimals)); }

ExactNumber exactOfGridValue(GridValue value)
{
    return ExactNumber(ExactNumber(value.count) / powerOfTen(value.decimals));
}

// Checks that the number is whole in units of the step's last decimal, not that it is a multiple
// of step.units; the caller must pass a multiple. With two decimals 992.6 becomes the count 99260.
std::optional<GridValue> gridValueOf(const ExactNumber& multiple, GridStep step)
{
    const ExactNumber count = multiple * powerOfTen(step.decimals);
    if (!isInteger(count) || abs(count) > ExactNumber(kLargestGridCount)) return std::nullopt;
    // A whole rational has the denominator 1, so its numerator is the count; the bound is tested
    // before this narrowing.
    const auto integer = static_cast<std::int64_t>(boost::multiprecision::numerator(count));
    return GridValue{integer, step.decimals};
}
