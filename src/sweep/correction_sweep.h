#pragma once

#include <cstdint>

#include "doses/refuel_table.h"
#include "number_text/number_text.h"
#include "sweep/mean_deviation.h"

struct SweepParameters {
    std::int16_t start = 0;
    std::int16_t end = 0;
    float step = 1.0f;
};

enum class SweepEnd {
    reachedEnd,       // every row up to the end of the range is written
    stepTooSmall,     // adding the step no longer changed the correction
    cannotCreate,     // out.txt could not be created
    writeFailed,      // a row could not be written; out.txt ends with the row before
    interrupted,      // Ctrl+C or a request to end came (see platform/interruption.h); out.txt ends with a whole row
    openInterrupted,  // a request broke into the open of out.txt, or came before it was emptied: not emptied
};

struct SweepOutcome {
    SweepEnd end = SweepEnd::reachedEnd;
    long long rowsWritten = 0;
    float firstCorrection = 0.0f;  // correction of the first row written
    float lastCorrection = 0.0f;   // correction of the last row written
    // The first row whose mean is closest to zero; rows whose mean is NaN
    // do not count.
    bool closestRowFound = false;
    float closestCorrection = 0.0f;
    float closestMean = 0.0f;
    unsigned long error = 0;  // the system's code of a failed create or write (see table_file.h)
    bool cutRowLeft = false;  // a failed write left part of a row after the whole ones, and it could not be cut off
};

// Writes one row of the table into `row`: the correction, a tab, the mean and
// the line end. Returns its length.
std::size_t formatTableRow(char* row, float correction, float mean);

// Room for the longest row: two number texts, a tab and a CR LF.
constexpr std::size_t kMaxRowLength = 2 * kMaxNumberTextLength + 3;

// Told now and then, every kRowsBetweenProgress rows, how much of the range
// the sweep has done, from 0 to 1.
using SweepProgress = void (*)(double shareDone);
constexpr long long kRowsBetweenProgress = 1024;

// Sweeps the correction from start to end in steps of step and writes a row
// of out.txt for each value, each row in one write of its own: every row is
// in the file before the next is written, so that the file on disk always
// ends with a whole row. (Rows are made a batch ahead of their writes; a row
// made but not written is no row, and the outcome counts rows written.)
SweepOutcome runCorrectionSweep(const SweepParameters& parameters, const RefuelTable& table,
                                const char* path = "out.txt", SweepProgress progress = nullptr);
