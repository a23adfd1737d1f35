#pragma once

// The answer's arithmetic on the values as typed, exactly: each value of
// in.txt is the decimal its line's text gives, not its float, and every sum,
// product and quotient below is exact (rational). Only the answer's .cpp
// files include this header: it brings Boost.Multiprecision with it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "doses/controller.h"
#include "doses/controller_grid.h"
#include "doses/refuel_table.h"
#include "exact/exact_number.h"

// The refuellings' exact values: the typed text's value where it reads as
// one (within kDecimalExponentBound), else the float's own value, which is
// exact too; a dose is compared where its floats make it one (both values
// not 0, its own correction within a float: own_corrections.h), as the
// warnings and the sweep count it.
struct ExactDoses {
    std::array<ExactNumber, kRefuelCount> reference;
    std::array<ExactNumber, kRefuelCount> raw;
    std::array<bool, kRefuelCount> compared{};
    // Every value, and every raw value, has an exact one: none is a float
    // beyond its range whose text is beyond kDecimalExponentBound (1e400 as
    // typed).
    bool everyValueKnown = true;
    bool everyRawValueKnown = true;
};
ExactDoses exactDoses(const RefuelTable& table, const TypedRefuelTable& typed);

// The value of a number text of kolonka.txt or of the journal ("1,20",
// "992.60", "+2,40"); none where it is none.
std::optional<ExactNumber> exactOfText(const std::string& text);

// A double that the program read from a text it keeps only as the double
// (a step, a limit): the decimal of its shortest text, which is the decimal
// typed for every value of up to 15 significant digits.
ExactNumber exactOfTypedDouble(double value);

// A dose's error after the change of the readings `change` (percent), in
// percent of its reference: (raw * (1 + change / 100) - reference) * 100 /
// reference.
ExactNumber exactDoseError(const ExactDoses& doses, std::size_t dose, const ExactNumber& change);

// The largest |error| of the compared doses after `change`; none without one.
std::optional<ExactNumber> exactLargestError(const ExactDoses& doses, const ExactNumber& change);

// The mean error of the compared doses after `change`; none without one.
std::optional<ExactNumber> exactMeanError(const ExactDoses& doses, const ExactNumber& change);

// The correction that zeroes the mean difference over all five refuellings
// or the compared doses only: (sum of references - sum of raw values) * 100 /
// sum of raw values; none where the raw values sum to 0, or where a value
// counted has no exact value.
std::optional<ExactNumber> exactZeroCorrection(const ExactDoses& doses, bool comparedOnly);

// The correction at which the largest |error| of the compared doses is the
// smallest (a corner of the convex broken line max |a x + b|: a dose's own
// zero, or where two doses' errors are equal or opposite), the lower one of a
// tie, with the two doses whose lines meet there (one dose twice at its own
// zero; the lowest numbers where corners tie). None without a compared dose.
struct ExactEvenCorrection {
    ExactNumber value;
    ExactNumber largest;
    int firstDose = 0;  // 1 to 5
    int secondDose = 0;
};
std::optional<ExactEvenCorrection> exactEvenCorrection(const ExactDoses& doses);

// The controller's value set now, exactly, as typed in kolonka.txt; none
// without one.
std::optional<ExactNumber> exactSetValue(const Controller& controller);

// The change of the readings, in percent, that the controller value `value`
// gives against the value set `set`, (m(value) / m(set) - 1) * 100 by the
// form's scale (controller.h); the percent form without a value set gives
// the value itself. None where the value gives no reading a meter can show
// (a change not above -100 %, a division by 0).
std::optional<ExactNumber> exactChangeOfReadings(const Controller& controller, const std::optional<ExactNumber>& set,
                                                 const ExactNumber& value);

// The controller value that gives the change `change` (the inverse of the
// above); none where no value does.
std::optional<ExactNumber> exactControllerValueFor(const Controller& controller, const std::optional<ExactNumber>& set,
                                                   const ExactNumber& change);

// The grid: a step and a value on it as exact numbers, and back.
ExactNumber exactOfStep(GridStep step);
ExactNumber exactOfGridValue(GridValue value);
// The value on the grid of `step` that is `multiple` (a multiple of the
// step); none beyond kLargestGridCount.
std::optional<GridValue> gridValueOf(const ExactNumber& multiple, GridStep step);
