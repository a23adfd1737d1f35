#pragma once

#include <array>
#include <optional>
#include <vector>

#include "doses/controller_grid.h"
#include "doses/refuel_table.h"
#include "reading/dispenser_file.h"

// The answer about each dose, computed once as values: what every dose reads
// now, after A (the controller's value nearest to the correction that zeroes
// the mean) and after B (the controller's value that keeps every dose
// closest to zero), judged against the limits, and what to enter. The
// console, the protocol and the journal each write these values.
//
// A dose's error after a change of the readings x, in percent:
// e(x) = (raw * (1 + x / 100) - reference) * 100 / reference (dose_errors.h).
// Where a controller value is named, x is what that value, as its text shows
// it, gives (controller.h).

// Each dose's error after one change of the readings.
struct ErrorColumn {
    std::array<std::optional<double>, kRefuelCount> errors;  // none for a dose not defined
    double largest = 0.0;                                    // the largest |error| of the defined doses
};

// A value the controller takes, on its grid, and what the doses read after it.
struct GridChoice {
    GridValue value;
    double change = 0.0;  // the change of the readings it gives, in percent
    ErrorColumn column;
};

// Whether one correction brings every dose within the tighter limit.
enum class OneCorrection {
    fits,          // a value on the controller's grid does
    stepInTheWay,  // the exact best correction does, no value on the grid does
    cannot,        // not even the exact best correction
};

struct DoseTable {
    bool anyDefined = false;  // without a defined dose only `notCompared` holds anything
    RefuelTable refuellings;
    DispenserSettings settings;
    std::vector<double> limits;  // in force, the tighter first: kolonka.txt's one, or 0,25 and 0,5
    ErrorColumn now;             // as the dispenser pours today
    std::optional<GridChoice> a;
    // Only where its largest error shows smaller than A's; never without A.
    std::optional<GridChoice> b;
    std::vector<int> notCompared;  // the doses not defined, 1 to 5
    bool withinNow = false;        // every defined dose within the tighter limit today
    // The smallest largest |error| that any correction gives, and the two
    // doses that bound it.
    double bestLargest = 0.0;
    int boundFirst = 0;
    int boundSecond = 0;
    OneCorrection oneCorrection = OneCorrection::fits;
    bool alreadySet = false;  // the value set now lies on the value to enter
};

// The table for the doses of `table` and the controller and limit of
// kolonka.txt, with the correction that zeroes the mean, `zeroCorrection`,
// in double.
DoseTable doseTable(const RefuelTable& table, const DispenserSettings& settings, double zeroCorrection);

// Whether every defined dose of a column lies within `limit`, judged on the
// exact largest error, not on its text.
inline bool withinLimit(const ErrorColumn& column, double limit) { return column.largest <= limit; }

// The value to enter: B where its column is there, else A.
inline const GridChoice* valueToEnter(const DoseTable& table)
{
    if (table.b) return &*table.b;
    return table.a ? &*table.a : nullptr;
}
