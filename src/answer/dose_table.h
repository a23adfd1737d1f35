#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "answer/earlier_run.h"
#include "answer/last_run.h"
#include "doses/controller_grid.h"
#include "doses/refuel_table.h"
#include "platform/run_clock.h"
#include "reading/dispenser_file.h"

// The answer about each dose, computed once as values: what every dose reads
// now, after A (the controller's value nearest to the correction that zeroes
// the mean of the compared doses) and after B (the controller's value that
// keeps every dose closest to zero), judged against the limits, and what to
// enter. The console, the protocol and the journal each write these values.
//
// Every value comes from the values as typed, exactly (exact_doses.h): a
// dose's error after a change of the readings x, in percent, is
// e(x) = (raw * (1 + x / 100) - reference) * 100 / reference, and x is what a
// controller value gives against the value set (controller.h). A dose is
// within a limit L when |e| <= L. Each number is rounded once, to nearest
// with an exact tie away from zero, as a technician rounds by hand.

// Each dose's error after one change of the readings.
struct ErrorColumn {
    std::array<std::optional<AnswerNumber>, kRefuelCount> errors;  // two decimals; none for a dose not compared
    AnswerNumber largest;      // the largest |error| of the compared doses (largestErrorText)
    std::vector<bool> within;  // for each limit in force, in their order: every compared dose within it
};

// A value the controller takes, on its grid, and what the doses read after it.
struct GridChoice {
    GridValue value;
    // The change of the readings it gives, in percent: its text with the
    // step's decimals, at least two.
    AnswerNumber change;
    ErrorColumn column;
};

// Whether one correction brings every dose within the tighter limit.
enum class OneCorrection {
    fits,          // a value on the controller's grid does
    stepInTheWay,  // the exact best correction does, no value on the grid does
    cannot,        // not even the exact best correction
};

// Why a table of compared doses has no A.
enum class WithoutA {
    none,           // A is there, or no dose was compared
    meanFixed,      // no correction moves the mean of the compared doses: their raw values sum to 0
    noReadings,     // no value on the controller's grid near the zero gives readings a meter can show
    beyondTheGrid,  // the value lies beyond what the grid of the controller's step holds (kLargestGridCount)
};

// A value to enter that changes the readings by more than this, in percent,
// is one no dispenser needs: a slip in in.txt or kolonka.txt is likelier.
constexpr int kLargestLikelyChangePercent = 20;

// What the run leaves the technician to do.
enum class Advice {
    none,     // no value could be given
    nothing,  // nothing to enter: the doses pass, or the value is already set
    enter,    // a value to enter
};

struct DoseTable {
    bool anyDefined = false;  // without a compared dose only `notCompared` holds anything
    RefuelTable refuellings;  // as the sweep read them
    // Each value as typed, as a plain decimal with at least two decimals
    // ("412,50", "2,004", "15,00"); a value of more than 9 significant digits
    // or outside 0,001 to 99999 in the shortest text of its float.
    std::array<std::string, kRefuelCount> referenceTexts;
    std::array<std::string, kRefuelCount> rawTexts;
    DispenserSettings settings;
    std::vector<double> limits;  // in force, the tighter first: kolonka.txt's one, or 0,25 and 0,5
    ErrorColumn now;             // as the dispenser pours today
    std::optional<GridChoice> a;
    WithoutA withoutA = WithoutA::none;
    // A's zero is over the compared doses only, some dose not compared.
    bool aOverComparedDoses = false;
    // Only where its largest error shows smaller than A's; never without A.
    std::optional<GridChoice> b;
    std::vector<int> notCompared;  // the doses not compared, 1 to 5
    bool withinNow = false;        // every compared dose within the tighter limit today
    // The smallest largest |error| that any correction gives, and the two
    // doses that bound it.
    AnswerNumber bestLargest;
    int boundFirst = 0;
    int boundSecond = 0;
    OneCorrection oneCorrection = OneCorrection::fits;
    bool alreadySet = false;  // the value set now is, exactly, the value to enter
    Advice advice = Advice::none;
    // The value to enter changes the readings by more than
    // kLargestLikelyChangePercent, either way.
    bool unlikelyChange = false;
    // The value set now as typed, with at least the step's decimals and its
    // form's unit ("1,00 %", "1000,00 имп/л", "1,0000"); empty without one.
    std::string setValueText;
    // Compared doses whose one step of the display is more than half the
    // tighter limit: 100 * step / reading > L / 2. For one dose, its reading
    // and that share in two decimals; the smallest dose the limit allows,
    // 200 * step / L litres rounded up to 0,1 L.
    std::vector<int> smallDoses;
    std::string smallDoseReading;  // "2,00"
    std::string smallDoseShare;    // "0,50"
    std::string displayStepText;   // "0,01"
    std::string smallestDose;      // "8"
    // The mean error of the compared doses now, and after the value the run
    // leaves (the value to enter, or the one set); two decimals.
    AnswerNumber meanNow;
    AnswerNumber meanAfter;
    std::optional<LastRunComparison> lastRun;
    RunKind kind = RunKind::adjustment;
};

// The table for the doses of `table`, typed as `typed`, and the controller,
// limit and display of kolonka.txt; with the hose's last run where the
// journal holds one, compared as of `now`.
DoseTable doseTable(const RefuelTable& table, const TypedRefuelTable& typed, const DispenserSettings& settings,
                    const std::optional<EarlierRun>& earlier = std::nullopt, const LocalTime& now = {});

// The value set now as a line writes it: as typed, with at least the step's
// decimals and its form's unit ("1,00 %", "1,234 %", "1000,00 имп/л",
// "1,0000"); empty without one.
std::string setValueAsShown(const Controller& controller);

// A value of in.txt as the table shows it (DoseTable's referenceTexts).
std::string valueAsTypedText(const std::string& typed, float value);

// The value to enter: B where its column is there, else A; none where the
// run advises nothing or could give no value.
const GridChoice* valueToEnter(const DoseTable& table);

// The value the run advises or could advise, A or B as valueToEnter, even
// where it advises nothing: what the columns show.
const GridChoice* valueOfTheColumns(const DoseTable& table);
