#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "answer/dose_table.h"
#include "doses/refuel_table.h"
#include "reading/dispenser_file.h"
#include "sweep/correction_sweep.h"
#include "text/program_text.h"

// The correction at which the mean difference is zero, by the formula of the
// sweep solved for it: with sr and sw the sums of the references and of the
// raw values of all five refuellings, (sr - sw) * 100 / sw, exactly on the
// values as typed; its text in the table's layout, rounded once, an exact tie
// away from zero.
struct ZeroCorrection {
    bool dependsOnCorrection = true;  // false when the raw values sum to 0
    double value = 0.0;               // the double nearest it; may be infinite
    std::string text;                 // "0,8703", "0,0000"
};
ZeroCorrection zeroMeanCorrection(const RefuelTable& table, const TypedRefuelTable& typed);

// Where the zero correction, as its text shows it, lies against the rows of
// the table, as their texts show them: a zero shown as 2,0000 is inside a
// table whose last row shows 2,0000.
enum class ZeroPlace {
    amongTheRows,
    beforeOrAfter,
    shortOfTheTypedEnd,  // after the last row, within the typed end: the float sum of the steps passed it early
};

// What the operator runs the program for, computed once from a sweep that
// wrote its rows to the end of the range `typedEnd` (or until the step
// stalled): the row of the table whose mean is closest to zero; the
// correction that gives a mean of zero; the dose table (dose_table.h) after
// it; and the rows of the table, which Excel may not all open.
struct SweepAnswer {
    SweepOutcome outcome;
    std::int16_t typedEnd = 0;
    ZeroCorrection zero;
    // The zero line has a value: the mean depends on the correction, and the
    // zero lies within the range of a float (beyond it no correction is a
    // dispenser's, and NaN is none).
    bool zeroShown = false;
    ZeroPlace zeroPlace = ZeroPlace::amongTheRows;
    std::optional<DoseTable> doseTable;  // after a zero that is shown
};
// With the hose's last run where the journal holds one, as of `now`.
SweepAnswer sweepAnswer(const SweepOutcome& outcome, const RefuelTable& table, const TypedRefuelTable& typed,
                        std::int16_t typedEnd, const DispenserSettings& settings,
                        const std::optional<EarlierRun>& earlier = std::nullopt, const LocalTime& now = {});

// The answer on the console, in lines that each end with a line end: the
// closest row, the zero (rounded, not cut as in the table; noted when it
// lies outside the rows of the table), the dose table
// (dose_table_text.h), and a warning when the table has more rows than Excel
// opens. When in.txt drew warnings that ask for it to be mended
// (`inTxtToMend`), a last line says that the answer rests on it as read.
std::string sweepAnswerText(const SweepAnswer& answer, bool inTxtToMend);

// The last line of an answer that rests on an in.txt with warnings.
inline constexpr auto kAnswerRestsOnWarnings = programText(
    u8"внимание: ответ посчитан по in.txt с предупреждениями выше. Исправьте in.txt и запустите программу снова\n");
