#include "correction_sweep.h"

#include <cmath>
#include <cstring>

#include "number_text.h"
#include "platform/interruption.h"
#include "platform/line_end.h"
#include "platform/table_file.h"

std::size_t formatTableRow(char* row, float correction, float mean)
{
    // Both texts go straight into the row; the shared area of fToStrWithComma
    // would cost a copy of the first text and two strlen per row.
    char* out = writeNumberText(row, correction);
    *out++ = '\t';
    out = writeNumberText(out, mean);
    std::memcpy(out, kTableLineEnd, sizeof kTableLineEnd - 1);
    out += sizeof kTableLineEnd - 1;
    return static_cast<std::size_t>(out - row);
}

namespace {

// Rows are made ahead of their writes, a batch at a time: the arithmetic and
// the number text run in one go while their code and data are warm, then
// the writes follow, one per row. Every row is in the file before the next
// is written; a row made but not written is no row of the table.
constexpr int kRowsAhead = 64;

struct RowsAhead {
    char bytes[kRowsAhead][kMaxRowLength];
    std::size_t lengths[kRowsAhead];
    float corrections[kRowsAhead];
    float means[kRowsAhead];
    int count = 0;
};

// Where the making of rows stands.
struct SweepPosition {
    float correction = 0.0f;  // the next row's
    bool more = false;        // a next row is due
    bool stalled = false;     // adding the step no longer moved the correction, short of the end
};

// Makes rows from the position on, at most a batch.
void makeRowsAhead(RowsAhead& ahead, SweepPosition& position, const SweepParameters& parameters,
                   const MeanDeviationTable& meanTable)
{
    ahead.count = 0;
    while (ahead.count < kRowsAhead && position.more) {
        const int i = ahead.count++;
        const float correction = position.correction;
        const float mean = meanDeviationFast(meanTable, correction);
        ahead.lengths[i] = formatTableRow(ahead.bytes[i], correction, mean);
        ahead.corrections[i] = correction;
        ahead.means[i] = mean;
        // Single precision: the correction runs through the values that
        // repeated float additions of the step give, not start + k * step.
        const float next = correction + parameters.step;
        if (next == correction) {
            // Stuck at the end value itself, the table is whole all the same.
            position.more = false;
            position.stalled = correction != parameters.end;
        } else {
            position.correction = next;
            position.more = parameters.end >= next;
        }
    }
}

}  // namespace

SweepOutcome runCorrectionSweep(const SweepParameters& parameters, const RefuelTable& table, const char* path,
                                SweepProgress progress)
{
    SweepOutcome outcome;
    // The platform's own line end in each row gives the bytes of a text-mode
    // file while the program knows each row's size on disk, so a row that
    // fails halfway can be cut off again.
    TableFile out;
    if (!createTableFile(out, path)) {
        // An open that waited (a pipe nobody reads, a hung share, a lease)
        // and gave way to a request to end, before the file was touched.
        outcome.end = tableFileCallInterrupted(out.error) ? SweepEnd::openInterrupted : SweepEnd::cannotCreate;
        outcome.error = out.error;
        return outcome;
    }

    const MeanDeviationTable meanTable = prepareMeanDeviation(table);
    float closestMagnitude = 0.0f;
    const double range = static_cast<double>(parameters.end) - parameters.start;
    SweepPosition position;
    position.correction = static_cast<float>(parameters.start);  // exact for every 16-bit value
    position.more = parameters.end >= position.correction;
    RowsAhead ahead;
    while (position.more && outcome.end != SweepEnd::interrupted) {
        makeRowsAhead(ahead, position, parameters, meanTable);
        for (int i = 0; i < ahead.count; ++i) {
            // The row before is whole in the file: a good place to stop.
            if (interruptionRequested() != Interruption::none) {
                outcome.end = SweepEnd::interrupted;
                break;
            }
            const long long wholeRowsSize = out.size;
            // One write per row, the row in the file before the next is written.
            if (!writeTableRow(out, ahead.bytes[i], ahead.lengths[i])) {
                outcome.error = out.error;
                // Part of the row may have reached the file before the failure.
                outcome.cutRowLeft = out.size > wholeRowsSize && !cutTableFile(out, wholeRowsSize);
                // A write that gave way to a request to end is the
                // interruption, unless a part of its row is left that could
                // not be cut off.
                const bool interrupted = tableFileCallInterrupted(outcome.error) && !outcome.cutRowLeft;
                outcome.end = interrupted ? SweepEnd::interrupted : SweepEnd::writeFailed;
                if (!closeTableFile(out) && interrupted) {
                    outcome.end = SweepEnd::writeFailed;
                    outcome.error = out.error;
                }
                return outcome;
            }
            const float correction = ahead.corrections[i];
            const float mean = ahead.means[i];
            if (outcome.rowsWritten == 0) outcome.firstCorrection = correction;
            ++outcome.rowsWritten;
            outcome.lastCorrection = correction;
            // Strictly closer only, so that a tie keeps the first row; a NaN
            // compares false and never counts.
            const float magnitude = std::fabs(mean);
            if (magnitude < closestMagnitude || (!outcome.closestRowFound && !std::isnan(magnitude))) {
                outcome.closestRowFound = true;
                outcome.closestCorrection = correction;
                outcome.closestMean = mean;
                closestMagnitude = magnitude;
            }
            if (progress != nullptr && outcome.rowsWritten % kRowsBetweenProgress == 0) {
                progress((correction - parameters.start) / range);
            }
        }
    }
    if (position.stalled && outcome.end != SweepEnd::interrupted) outcome.end = SweepEnd::stepTooSmall;

    // A close that fails may have lost rows that the system still held: the
    // table is not whole, whatever ended the sweep.
    if (!closeTableFile(out)) {
        outcome.end = SweepEnd::writeFailed;
        outcome.error = out.error;
    }
    return outcome;
}
