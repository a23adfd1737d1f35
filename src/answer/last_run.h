#pragma once

#include <string>
#include <vector>

#include "answer/earlier_run.h"
#include "doses/refuel_table.h"
#include "platform/run_clock.h"
#include "reading/dispenser_file.h"

// A number of the answer: the text every view shows, and the double nearest
// its exact value, for what only draws it (the plot).
struct AnswerNumber {
    std::string text;
    double value = 0.0;
};

// How this run stands to the hose's last one (the journal's "вид").
enum class RunKind {
    adjustment,  // "расчёт"
    checkRun,    // "проверочный пролив": the value that run advised is set, the same or the next day
    repeatPour,  // "повторный пролив": that run advised nothing, and its value stays
};

// This run against the hose's last run: the first of these that applies.
struct LastRunComparison {
    EarlierRun earlier;
    std::string advice;  // "ввести 992,60 имп/л", "ничего не менять"
    enum class Verdict {
        percentWithoutSetValue,  // either run in the percent form without "установлено"
        otherForm,               // the runs are in different forms
        sameValueSoon,           // the value that run left is set, the same or the next calendar day
        sameValueLater,          // the value is set, two days or more later: the drift
        differs,                 // another value is set
    } verdict = Verdict::differs;
    std::vector<int> dosesBeyond;  // sameValueSoon: the doses beyond the tighter limit now
    long days = 0;                 // sameValueLater: the calendar days between the runs
    AnswerNumber shift;            // the mean error now minus that run's mean after, "-0,34"
    AnswerNumber shiftPerMonth;    // shift * 30 / days, "-0,05"
    std::string valueNow;          // differs: "1000,00 имп/л"
    std::string valueThen;         // differs: "992,60 имп/л"
};

// This run against the hose's last run (the journal's line of it): what
// that run advised, and whether this run is its check run, a repeated pour,
// a visit after a drift, or a run after another value was set. `setValueText`
// is the value set now as the answer shows it, `tighter` the tighter limit.
LastRunComparison compareWithLastRun(const RefuelTable& table, const TypedRefuelTable& typed,
                                     const DispenserSettings& settings, const std::string& setValueText, double tighter,
                                     const EarlierRun& earlier, const LocalTime& now);

// The kind of run the comparison makes this one.
RunKind kindOfRun(const LastRunComparison& comparison);

// The calendar days from one date to another (their times aside).
long daysBetween(const LocalTime& from, const LocalTime& to);
