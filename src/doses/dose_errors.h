#pragma once

#include <optional>

#include "doses/refuel_table.h"

// What each dose will read after a correction is entered into the
// dispenser. Verification judges every dose on its own: its error, in percent
// of the true volume (the reference), must lie within the dispenser's limit.

// The error of a dose after the correction `correction` (in percent), in
// percent of its reference: (raw * (1 + correction / 100) - reference) * 100 /
// reference, each operation in double, rounded to nearest. Positive: the
// dispenser shows more than it poured. None for a dose that is not defined
// (own_corrections.h).
std::optional<double> doseError(const RefuelPair& pair, double correction);

// The correction at which the largest |error| of the defined doses is the
// smallest: the one that keeps every dose closest to zero, where the zero
// correction (sweep_answer.h) follows the large doses. None without a defined
// dose, or where it lies beyond the range of a float.
//
// Each dose's error is a line in the correction x: e(x) = a x + b, with a =
// raw / reference and b = (raw - reference) * 100 / reference. The largest
// |e| is then a convex broken line, smallest at one of its corners: where a
// dose's error is zero (its own correction) or where two doses' errors are
// equal or opposite, x = -(b_i + b_j) / (a_i + a_j) or (b_j - b_i) / (a_i -
// a_j). With positive values the answer is the first kind of crossing of the
// highest line with the lowest. Of all those corners, computed in double, the
// one with the smallest largest |e| is taken (the lower one of a tie), and
// with it the two doses whose lines meet there: the doses that bound the
// best correction (one dose twice at its own zero). Where corners tie, the
// first met is kept, the one of the lowest numbers.
struct EvenCorrection {
    double value = 0.0;    // the correction, in percent
    double largest = 0.0;  // the largest |error| after it
    int firstDose = 0;     // 1 to 5
    int secondDose = 0;    // 1 to 5, after the first or the same
};
std::optional<EvenCorrection> evenCorrection(const RefuelTable& table);

// The largest |error| of the defined doses after `correction`; NaN where no
// dose is defined.
double largestDoseError(const RefuelTable& table, double correction);

// The limits of a dose's error that verification applies, in percent: those
// of the accuracy classes 0,25 and 0,5 (the latter the European class of fuel
// dispensers). Which one applies, the technician's own verification rules
// say; the answer names the tightest that a correction keeps every dose
// within.
constexpr double kTighterLimitPercent = 0.25;
constexpr double kWiderLimitPercent = 0.5;
