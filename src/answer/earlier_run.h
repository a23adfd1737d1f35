#pragma once

#include <array>
#include <string>

#include "doses/refuel_table.h"
#include "platform/run_clock.h"

// The hose's last run, as its line of the journal keeps it (the journal's
// texts, as written): what a visit later starts from. The record reads it
// back (record/journal_history.h); the answer compares this run with it.
struct EarlierRun {
    LocalTime time;
    std::string form;           // "контроллер": a form's word
    std::string setValue;       // "установлено", empty without one
    std::string advice;         // "совет": "ничего" or "ввести"
    std::string entered;        // "ввести": the controller value, empty without one
    std::string a;              // "А"
    std::string b;              // "Б"
    std::string enteredChange;  // "изменение ввести, %"
    std::string meanAfter;      // "средняя после, %"
    std::string page;           // "протокол": its page's name
    // Its doses: each reference and reading as typed, and its error then.
    std::array<std::string, kRefuelCount> references;
    std::array<std::string, kRefuelCount> readings;
    std::array<std::string, kRefuelCount> errors;
};

// The journal's words for an advice.
inline constexpr char kAdviceNothing[] = "ничего";
inline constexpr char kAdviceEnter[] = "ввести";
