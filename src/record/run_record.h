#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "answer/sweep_answer.h"
#include "platform/run_clock.h"
#include "reading/dispenser_file.h"

// The record of a run that gave its answer, computed once: what the protocol
// page (protocol_page.h) and the journal (journal_line.h) write, each in its
// own form, from the same values as the console.
struct RunRecord {
    RefuelTable table;  // as read from in.txt
    SweepAnswer answer;
    DispenserDescription dispenser;     // the settings and the texts of kolonka.txt
    std::vector<std::string> warnings;  // UTF-8: every warning of the run, its lines joined by '\n'
    LocalTime time;
};

// The warnings in console text (Windows-1251, as the console shows them), one
// item each: a line that begins with "внимание" starts one, any other line
// goes on with the one before (the second line of a warning about doses
// alike). Blank lines are dropped.
std::vector<std::string> warningItems(std::string_view consoleText);

// The date and time of a run as a Russian reader writes them: "17.12.2026",
// "09:05".
std::string dateText(const LocalTime& time);
std::string timeText(const LocalTime& time);
