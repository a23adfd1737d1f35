#include "answer/dose_table.h"

#include <algorithm>
#include <cmath>

#include "doses/dose_errors.h"
#include "number_text/rounded_number_text.h"

namespace {

ErrorColumn errorsAfter(const RefuelTable& table, double change)
{
    ErrorColumn column;
    for (std::size_t i = 0; i < table.size(); ++i) {
        column.errors[i] = doseError(table[i], change);
        if (column.errors[i]) column.largest = std::max(column.largest, std::fabs(*column.errors[i]));
    }
    return column;
}

// The value `value` of the controller, where it gives a change a meter can
// show.
std::optional<GridChoice> choiceOf(const RefuelTable& table, const Controller& controller, GridValue value)
{
    const std::optional<double> change = changeOfReadings(controller, gridDouble(value));
    if (!change) return std::nullopt;
    return GridChoice{value, *change, errorsAfter(table, *change)};
}

// A: the value nearest, in the controller's value, to the one that the zero
// correction gives; where that one gives no change, the other neighbour.
std::optional<GridChoice> nearestToTheZero(const RefuelTable& table, const Controller& controller, GridStep step,
                                           double zeroCorrection)
{
    const double target = controllerValueFor(controller, zeroCorrection);
    const std::optional<GridValue> nearest = nearestOnGrid(target, step);
    const std::optional<GridNeighbours> around = gridAround(target, step);
    if (!nearest || !around) return std::nullopt;
    if (std::optional<GridChoice> choice = choiceOf(table, controller, *nearest)) return choice;
    const GridValue other = *nearest == around->below ? around->above : around->below;
    return choiceOf(table, controller, other);
}

// B: of the two values around the one that the even correction gives (the
// largest error, a convex function of the change, and the change a monotone
// one of the value: the grid's best lies next to it), the one with the
// smaller largest error; a tie to the one nearer that value.
std::optional<GridChoice> bestOnTheGrid(const RefuelTable& table, const Controller& controller, GridStep step,
                                        double evenCorrection)
{
    const double target = controllerValueFor(controller, evenCorrection);
    const std::optional<GridNeighbours> around = gridAround(target, step);
    const std::optional<GridValue> nearest = nearestOnGrid(target, step);
    if (!around || !nearest) return std::nullopt;
    std::optional<GridChoice> below = choiceOf(table, controller, around->below);
    std::optional<GridChoice> above = choiceOf(table, controller, around->above);
    if (!below) return above;
    if (!above) return below;
    if (below->column.largest < above->column.largest) return below;
    if (above->column.largest < below->column.largest) return above;
    return *nearest == below->value ? below : above;
}

// The largest error as every view shows it, read back.
double shownLargest(const GridChoice& choice, const std::vector<double>& limits)
{
    return readBackCommaText(dToLargestErrorStrWithComma(choice.column.largest, limits));
}

}  // namespace

DoseTable doseTable(const RefuelTable& table, const DispenserSettings& settings, double zeroCorrection)
{
    DoseTable result;
    result.refuellings = table;
    result.settings = settings;
    if (settings.limit) {
        result.limits = {*settings.limit};
    } else {
        result.limits = {kTighterLimitPercent, kWiderLimitPercent};
    }
    const double tighter = result.limits.front();
    result.now = errorsAfter(table, 0.0);
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!result.now.errors[i]) result.notCompared.push_back(static_cast<int>(i) + 1);
    }
    const std::optional<EvenCorrection> even = evenCorrection(table);
    if (!even) return result;
    result.anyDefined = true;
    result.withinNow = withinLimit(result.now, tighter);
    result.bestLargest = even->largest;
    result.boundFirst = even->firstDose;
    result.boundSecond = even->secondDose;

    const Controller& controller = settings.controller;
    const std::optional<GridStep> step = gridStepOf(controller.step);
    std::optional<GridChoice> best;
    if (step) {
        result.a = nearestToTheZero(table, controller, *step, zeroCorrection);
        best = bestOnTheGrid(table, controller, *step, even->value);
    }
    if (result.a && best && shownLargest(*best, result.limits) < shownLargest(*result.a, result.limits)) {
        result.b = best;
    }

    if (even->largest > tighter) {
        result.oneCorrection = OneCorrection::cannot;
    } else {
        // The grid's best: B's value, or A's where it does no worse.
        double gridLargest = best ? best->column.largest : even->largest;
        if (result.a) gridLargest = std::min(gridLargest, result.a->column.largest);
        if ((best || result.a) && gridLargest > tighter) result.oneCorrection = OneCorrection::stepInTheWay;
    }

    const GridChoice* entered = valueToEnter(result);
    if (entered && controller.setValue && step) {
        const std::optional<GridValue> set = nearestOnGrid(*controller.setValue, *step);
        result.alreadySet = set && *set == entered->value;
    }
    return result;
}
