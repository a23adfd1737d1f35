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

// The limits of a dose's error that verification applies, in percent: those
// of the accuracy classes 0,25 and 0,5 (the latter the European class of fuel
// dispensers). Which one applies, the technician's own verification rules
// say; the answer names the tightest that a correction keeps every dose
// within.
constexpr double kTighterLimitPercent = 0.25;
constexpr double kWiderLimitPercent = 0.5;
