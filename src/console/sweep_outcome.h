#pragma once

#include <cstddef>

#include "doses/refuel_table.h"
#include "reading/dispenser_file.h"
#include "sweep/correction_sweep.h"
#include "text/warning.h"

// What the run knows when the sweep has ended, for its answer and record.
struct RunSoFar {
    const RefuelTable& table;
    const TypedRefuelTable& typed;
    const SweepParameters& parameters;
    const DispenserDescription& dispenser;
    const Warnings& warnings;  // every warning before the sweep, as the console showed them
    bool inTxtToMend;
    // How many warnings the run gave before the sweep: those of `warnings`
    // and those about kolonka.txt that the console did not show, not the
    // line that counts these.
    std::size_t warningCount = 0;
};

// Tells the operator how the sweep ended, and, when the table is whole (or
// the step stalled), the answer with the record of the run: its page and a
// line of zhurnal.csv. Returns the exit status.
int tellSweepOutcome(const SweepOutcome& outcome, const RunSoFar& run);

// Exit status when the table could not be written whole; refusals end with 0.
inline constexpr int kTableNotWritten = 1;
