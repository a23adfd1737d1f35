#pragma once

#include <cstdint>
#include <string>

#include "correction_sweep.h"
#include "refuel_data.h"

// The correction at which the mean difference is zero, by the formula of the
// sweep solved for it: with sr and sw the sums of the references and of the
// raw values, (sr - sw) * 100 / sw, in double.
struct ZeroCorrection {
    bool dependsOnCorrection = true;  // false when the raw values sum to 0
    double value = 0.0;               // may be infinite or NaN
};
ZeroCorrection zeroMeanCorrection(const RefuelTable& table);

// What the operator runs the program for, in Windows-1251 lines that each end
// with a line end: the row of the table whose mean is closest to zero, the
// correction that gives a mean of zero (rounded to nearest, not cut as in the
// table; noted when it lies outside the rows of the table) followed by each
// refuelling's own correction, each dose's error once that correction is
// entered and, where another correction keeps every dose closer to zero, that
// one with its errors (dose_errors.h); and a warning when the table has more
// rows than Excel opens. When in.txt drew warnings that ask for it to be
// mended (`inTxtToMend`), a last line says that the answer rests on it as
// read. For a sweep that wrote its rows to the end of the range `typedEnd` (or
// until the step stalled).
std::string sweepAnswer(const SweepOutcome& outcome, const RefuelTable& table, std::int16_t typedEnd, bool inTxtToMend);
