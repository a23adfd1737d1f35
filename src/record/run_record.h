#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "answer/date_text.h"
#include "answer/sweep_answer.h"
#include "platform/run_clock.h"
#include "reading/dispenser_file.h"
#include "text/warning.h"

// The record of a run that gave its answer, computed once: what the protocol
// page (protocol_page.h) and the journal (journal_line.h) write, each in its
// own form, from the same values as the console.
struct RunRecord {
    RefuelTable table;       // as read from in.txt
    TypedRefuelTable typed;  // its values as typed
    SweepAnswer answer;
    DispenserDescription dispenser;  // the settings and the texts of kolonka.txt
    Warnings warnings;               // every warning of the run, in the order the console showed them
    // How many warnings the run gave: those of `warnings` and those the
    // console only counted, not the line that counts them.
    std::size_t warningCount = 0;
    LocalTime time;
    std::string pageName;  // the page the run kept, for the journal
};
