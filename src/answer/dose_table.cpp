/*
 * Builds the answer for one set of refuellings: the errors as they are now, the controller values
 * A and B, and the advice whether to enter one. doseTable fills one Context with exact numbers and
 * the helpers compute on it, rounding only where a text or a double is made. Decisions compare
 * exact values, except that B is offered against A by the largest errors as they show. The order
 * in doseTable matters: limits come before the columns, candidates before the advice, and the
 * advice before valueToEnter, which reads it.
 */
#include "answer/dose_table.h"

#include <algorithm>
#include <cmath>

#include "answer/exact_doses.h"
#include "doses/dose_errors.h"
#include "number_text/number_text.h"

namespace {

const ExactNumber kHundred(100);

// Text and double are each taken from the exact value, so neither carries the other's rounding.
AnswerNumber answerNumber(const ExactNumber& value, int decimals)
{
    return {roundedText(value, decimals), nearestDouble(value)};
}

// Counts the significant digits of a terminating decimal: 412,50 has 4.
int significantDigits(const ExactNumber& value)
{
    const int places = decimalPlaces(value);
    ExactNumber scaled = abs(value);
    // 412,5 has one decimal place and scales to 4125. The loop below also drops the trailing zeros
    // of whole numbers, so 1200 counts 2 digits, while the size check keeps a lone 0.
    for (int i = 0; i < places; ++i) scaled *= 10;
    std::string digits = boost::multiprecision::numerator(scaled).str();
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits == "0" ? 0 : static_cast<int>(digits.size());
}

// A value of in.txt as typed; beyond the range where the answer is exact,
// the shortest text of its float, as the reading names it.
std::string valueAsTyped(const std::string& typed, float value)
{
    const std::optional<ExactNumber> exact = exactNumberFromText(typed);
    // Zero, negatives and values outside 0,001 to 99999 fail this test and take the float's text
    // below.
    if (exact && significantDigits(*exact) <= 9 && *exact >= ExactNumber(1, 1000) && *exact <= 99999) {
        return plainDecimalText(*exact, 2);
    }
    std::string text = fToValueAsReadStrWithComma(value);
    // The exponent form and the infinities stay as they are.
    if (text.find_first_of("ei") != std::string::npos) return text;
    const std::size_t comma = text.find(',');
    // Pads to two decimals: 5 becomes 5,00 and 5,5 becomes 5,50; longer fractions stay whole.
    if (comma == std::string::npos) return text + ",00";
    if (text.size() - comma - 1 < 2) text += '0';
    return text;
}

// Limits are held tighter first, and front() is read as the tighter one. The step is empty when
// the controller's step gives no grid; choiceOf and the searches for A and B dereference it
// unchecked, so doseTable calls them only with a step.
struct Context {
    ExactDoses doses;
    std::vector<ExactNumber> limits;
    Controller controller;
    std::optional<ExactNumber> set;
    std::optional<GridStep> step;
};

// A dose that is not compared keeps its default entry and takes no part in the largest. The flags
// in within follow the order of the limits and use the unrounded largest, so an error exactly at a
// limit is within it.
ErrorColumn columnAfter(const Context& context, const ExactNumber& change)
{
    ErrorColumn column;
    ExactNumber largest(0);
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        if (!context.doses.compared[i]) continue;
        const ExactNumber error = exactDoseError(context.doses, i, change);
        column.errors[i] = answerNumber(error, 2);
        if (abs(error) > largest) largest = abs(error);
    }
    column.largest = {largestErrorText(largest, context.limits), nearestDouble(largest)};
    for (const ExactNumber& limit : context.limits) column.within.push_back(largest <= limit);
    return column;
}

// The change's text: with the step's decimals, at least two.
int changeDecimals(const Context& context) { return std::max(2, context.step ? context.step->decimals : 2); }

// Empty when the multiple does not fit the grid or gives no change; changeOut is then left
// untouched.
std::optional<GridChoice> choiceOf(const Context& context, const ExactNumber& multiple, ExactNumber* changeOut)
{
    const std::optional<GridValue> value = gridValueOf(multiple, *context.step);
    if (!value) return std::nullopt;
    const std::optional<ExactNumber> change = exactChangeOfReadings(context.controller, context.set, multiple);
    if (!change) return std::nullopt;
    if (changeOut) *changeOut = *change;
    return GridChoice{*value, answerNumber(*change, changeDecimals(context)), columnAfter(context, *change)};
}

// A: the multiple of the step nearest (an exact tie away from zero) to the
// value that the zero of the compared doses gives; where that one gives no
// change a meter can show, the other neighbour. Without one, `why` says
// why not.
std::optional<GridChoice> nearestToTheZero(const Context& context, const ExactNumber& zero, WithoutA& why)
{
    // This reason stands if there is no target, or if both neighbours lie on the grid but give no
    // change; one neighbour off the grid turns it into beyondTheGrid.
    why = WithoutA::noReadings;
    const std::optional<ExactNumber> target = exactControllerValueFor(context.controller, context.set, zero);
    if (!target) return std::nullopt;
    const ExactNumber step = exactOfStep(*context.step);
    const ExactNumber nearest = nearestMultiple(*target, step);
    const ExactNumber below = floorMultiple(*target, step);
    // With a step of 0,1 and a target of 1,26 the nearest is 1,3 and the floor 1,2, so 1,2 is
    // tried second. Where the floor is itself the nearest, the ceiling is second.
    for (const ExactNumber& multiple : {nearest, below == nearest ? ceilMultiple(*target, step) : below}) {
        if (!gridValueOf(multiple, *context.step)) {
            why = WithoutA::beyondTheGrid;
        } else if (std::optional<GridChoice> choice = choiceOf(context, multiple, nullptr)) {
            why = WithoutA::none;
            return choice;
        }
    }
    return std::nullopt;
}

// B: of the two multiples around the value that the best correction gives
// (the largest error is convex in the change, the change monotone in the
// value: the grid's best lies next to it), the one with the smaller largest
// error; on equal ones the one nearer that value; on an exact midpoint the
// smaller.
std::optional<GridChoice> bestOnTheGrid(const Context& context, const ExactNumber& best)
{
    const std::optional<ExactNumber> target = exactControllerValueFor(context.controller, context.set, best);
    if (!target) return std::nullopt;
    const ExactNumber step = exactOfStep(*context.step);
    const ExactNumber lowValue = floorMultiple(*target, step);
    const ExactNumber highValue = ceilMultiple(*target, step);
    ExactNumber lowChange;
    ExactNumber highChange;
    std::optional<GridChoice> low = choiceOf(context, lowValue, &lowChange);
    std::optional<GridChoice> high = choiceOf(context, highValue, &highChange);
    // If both are missing, this returns the empty high. Past these two lines both changes have
    // been written and can be compared.
    if (!low) return high;
    if (!high) return low;
    const std::optional<ExactNumber> lowLargest = exactLargestError(context.doses, lowChange);
    const std::optional<ExactNumber> highLargest = exactLargestError(context.doses, highChange);
    if (*lowLargest < *highLargest) return low;
    if (*highLargest < *lowLargest) return high;
    // The strict comparison gives the midpoint to low: for 1,25 between 1,2 and 1,3 both distances
    // are 0,05.
    return ExactNumber(highValue - *target) < ExactNumber(*target - lowValue) ? high : low;
}

// A largest error as it shows, read back: what the technician compares.
ExactNumber shownLargest(const GridChoice& choice)
{
    const std::optional<ExactNumber> shown = exactOfText(choice.column.largest.text);
    return shown ? *shown : ExactNumber(0);
}

// The doses whose reading's one step of the display is more than half the
// tighter limit, and the texts of their line.
void judgeTheDisplay(DoseTable& table, const Context& context)
{
    const ExactNumber displayStep = exactOfTypedDouble(table.settings.displayStep);
    const ExactNumber& tighter = context.limits.front();
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        const ExactNumber& reading = context.doses.raw[i];
        // One step as a percentage of the reading, 100 * step / reading, is compared with half the
        // limit, multiplied out to avoid dividing. With a step of 0,01 and a limit of 0,25 this is
        // 2 > 0,25 * reading, so readings below 8 are listed and 8 itself is not.
        if (context.doses.compared[i] && reading > 0 && 200 * displayStep > tighter * reading) {
            table.smallDoses.push_back(static_cast<int>(i) + 1);
        }
    }
    if (table.smallDoses.empty()) return;
    table.displayStepText = plainDecimalText(displayStep, 0);
    // The reading at which one step is exactly half the limit, rounded up to a tenth so that the
    // dose shown is never itself too small: a limit of 0,3 gives 6,66... and shows 6,7.
    table.smallestDose =
        plainDecimalText(ceilMultiple(ExactNumber(200 * displayStep / tighter), ExactNumber(1, 10)), 0);
    // The list holds dose numbers from 1, hence the minus one. A listed dose has a positive
    // reading, so the share below can divide by it.
    const auto first = static_cast<std::size_t>(table.smallDoses.front() - 1);
    table.smallDoseReading = roundedText(context.doses.raw[first], 2);
    table.smallDoseShare = roundedText(ExactNumber(kHundred * displayStep / context.doses.raw[first]), 2);
}

}  // namespace

// Empty, without even the unit, when there is no exact set value. A value with no finite decimal
// form keeps the text it was given in.
std::string setValueAsShown(const Controller& controller)
{
    const std::optional<ExactNumber> set = exactSetValue(controller);
    if (!set) return {};
    const std::optional<GridStep> step = gridStepOf(controller.step);
    // Its own decimals where it has more than the step's.
    const std::string number =
        isTerminatingDecimal(*set) ? plainDecimalText(*set, step ? step->decimals : 0) : controller.setValueText;
    return number + std::string(formRow(controller.form).unit);
}

std::string valueAsTypedText(const std::string& typed, float value) { return valueAsTyped(typed, value); }

// B comes first because it is set only when it shows a smaller largest error than A. The pointer
// leads into the table, so it must not outlive it.
const GridChoice* valueOfTheColumns(const DoseTable& table)
{
    if (table.b) return &*table.b;
    return table.a ? &*table.a : nullptr;
}

const GridChoice* valueToEnter(const DoseTable& table)
{
    return table.advice == Advice::enter ? valueOfTheColumns(table) : nullptr;
}

// The table and the typed texts are matched by index, so both must list the refuellings in the
// same order.
DoseTable doseTable(const RefuelTable& table, const TypedRefuelTable& typed, const DispenserSettings& settings,
                    const std::optional<EarlierRun>& earlier, const LocalTime& now)
{
    DoseTable result;
    result.refuellings = table;
    result.settings = settings;
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        result.referenceTexts[i] = valueAsTyped(typed[i].reference, table[i].reference);
        result.rawTexts[i] = valueAsTyped(typed[i].raw, table[i].raw);
    }
    // A limit from the settings replaces the usual pair, so every column then has a single within
    // flag.
    if (settings.limit) {
        result.limits = {*settings.limit};
    } else {
        result.limits = {kTighterLimitPercent, kWiderLimitPercent};
    }

    Context context;
    context.doses = exactDoses(table, typed);
    for (const double limit : result.limits) context.limits.push_back(exactOfTypedDouble(limit));
    context.controller = settings.controller;
    context.set = exactSetValue(settings.controller);
    context.step = gridStepOf(settings.controller.step);
    result.setValueText = setValueAsShown(settings.controller);

    result.now = columnAfter(context, ExactNumber(0));
    for (std::size_t i = 0; i < kRefuelCount; ++i) {
        if (!context.doses.compared[i]) result.notCompared.push_back(static_cast<int>(i) + 1);
    }
    const std::optional<ExactEvenCorrection> even = exactEvenCorrection(context.doses);
    // Without an even correction only the texts, limits, current column and uncompared doses are
    // filled; the earlier run is not compared either.
    if (!even) return result;
    result.anyDefined = true;
    result.withinNow = result.now.within.front();
    result.bestLargest = {largestErrorText(even->largest, context.limits), nearestDouble(even->largest)};
    result.boundFirst = even->firstDose;
    result.boundSecond = even->secondDose;
    result.aOverComparedDoses = !result.notCompared.empty();
    judgeTheDisplay(result, context);

    std::optional<GridChoice> best;
    result.withoutA = WithoutA::beyondTheGrid;  // without a step the grid holds nothing
    if (context.step) {
        if (const std::optional<ExactNumber> zero = exactZeroCorrection(context.doses, true)) {
            result.a = nearestToTheZero(context, *zero, result.withoutA);
        } else {
            result.withoutA = WithoutA::meanFixed;
        }
        best = bestOnTheGrid(context, even->value);
    }
    // Compared as shown: if both read 0,30, B is left out even when its exact error is slightly
    // smaller.
    if (result.a && best && shownLargest(*best) < shownLargest(*result.a)) result.b = best;

    const ExactNumber& tighter = context.limits.front();
    // Even the best correction, free of any grid, misses the tighter limit here, so the step is
    // not to blame. If that best is 0,20 under a limit of 0,25 but the grid's best gives 0,27, the
    // result is stepInTheWay instead.
    if (even->largest > tighter) {
        result.oneCorrection = OneCorrection::cannot;
    } else if (best || result.a) {
        // The grid's best: B's value, or A's where it does no worse.
        std::optional<ExactNumber> gridLargest;
        for (const std::optional<GridChoice>* choice : {&best, &result.a}) {
            if (!*choice) continue;
            // The change is worked out again because a GridChoice keeps only its rounded text and
            // nearest double, too coarse for a comparison at the limit.
            const std::optional<ExactNumber> change =
                exactChangeOfReadings(context.controller, context.set, exactOfGridValue((*choice)->value));
            const std::optional<ExactNumber> largest =
                change ? exactLargestError(context.doses, *change) : std::nullopt;
            if (largest && (!gridLargest || *largest < *gridLargest)) gridLargest = largest;
        }
        if (gridLargest && *gridLargest > tighter) result.oneCorrection = OneCorrection::stepInTheWay;
    }

    const GridChoice* candidate = valueOfTheColumns(result);
    if (candidate && context.set) result.alreadySet = *context.set == exactOfGridValue(candidate->value);
    // Without a set value, zero steps means nothing to enter. With one, 0 can be a real entry, for
    // instance when 0,5 is set now.
    const bool noChangeOnTop = candidate && !context.set && candidate->value.count == 0;
    if (!candidate) {
        result.advice = Advice::none;
    } else if (result.withinNow || result.alreadySet || noChangeOnTop) {
        result.advice = Advice::nothing;
    } else {
        result.advice = Advice::enter;
    }

    const std::optional<ExactNumber> meanNow = exactMeanError(context.doses, ExactNumber(0));
    result.meanNow = answerNumber(*meanNow, 2);
    // Stays the same as the current mean unless a value is to be entered and its change is known.
    result.meanAfter = result.meanNow;
    if (const GridChoice* entered = valueToEnter(result)) {
        const std::optional<ExactNumber> change =
            exactChangeOfReadings(context.controller, context.set, exactOfGridValue(entered->value));
        if (change) result.meanAfter = answerNumber(*exactMeanError(context.doses, *change), 2);
        // The absolute value makes a large change count in either direction.
        result.unlikelyChange = change && abs(*change) > kLargestLikelyChangePercent;
    }

    // Needs the set value's text and the limits filled above. Without an earlier run, lastRun
    // stays empty and kind keeps its default.
    if (earlier) {
        result.lastRun =
            compareWithLastRun(table, typed, settings, result.setValueText, result.limits.front(), *earlier, now);
        result.kind = kindOfRun(*result.lastRun);
    }
    return result;
}
