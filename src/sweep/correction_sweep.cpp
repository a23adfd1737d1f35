#include "sweep/correction_sweep.h"

#include <cmath>
#include <cstring>

#include "number_text/number_text.h"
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

// What stopped the sweep: the first of these that happened.
enum class SweepStop {
    createGaveWay,  // a request to end came before out.txt was emptied, also into an open that waited
    createFailed,   // out.txt could not be created
    rangeDone,      // the row for the last value of the range is written
    stalled,        // adding the step no longer moved the correction, short of the end
    request,        // a request to end came between two rows
    writeGaveWay,   // a write gave way to a request to end, and no part of its row is left
    writeFailed,    // a write failed, or gave way leaving a part of its row that could not be cut off
};

// Counts a row written, and keeps it if its mean is the closest to zero yet.
void noteRowWritten(SweepOutcome& outcome, float& closestMagnitude, float correction, float mean)
{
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
}

// Writes the rows of the range into out.txt, one write per row, and returns
// what stopped them. A failed write leaves its error in the outcome, and
// what part of its row it left is cut off again where it can be.
SweepStop writeRows(TableFile& out, SweepOutcome& outcome, const SweepParameters& parameters, const RefuelTable& table,
                    SweepProgress progress)
{
    const MeanDeviationTable meanTable = prepareMeanDeviation(table);
    float closestMagnitude = 0.0f;
    const double range = static_cast<double>(parameters.end) - parameters.start;
    SweepPosition position;
    position.correction = static_cast<float>(parameters.start);  // exact for every 16-bit value
    position.more = parameters.end >= position.correction;
    RowsAhead ahead;
    while (position.more) {
        makeRowsAhead(ahead, position, parameters, meanTable);
        for (int i = 0; i < ahead.count; ++i) {
            // The row before is whole in the file: a good place to stop.
            if (interruptionRequested() != Interruption::none) return SweepStop::request;
            const long long wholeRowsSize = out.size;
            // One write per row, the row in the file before the next is written.
            if (!writeTableRow(out, ahead.bytes[i], ahead.lengths[i])) {
                outcome.error = out.error;
                // Part of the row may have reached the file before the failure.
                outcome.cutRowLeft = out.size > wholeRowsSize && !cutTableFile(out, wholeRowsSize);
                // A write that gave way to a request to end is the
                // interruption, unless a part of its row is left that could
                // not be cut off.
                const bool gaveWay = tableFileCallInterrupted(outcome.error) && !outcome.cutRowLeft;
                return gaveWay ? SweepStop::writeGaveWay : SweepStop::writeFailed;
            }
            noteRowWritten(outcome, closestMagnitude, ahead.corrections[i], ahead.means[i]);
            if (progress != nullptr && outcome.rowsWritten % kRowsBetweenProgress == 0) {
                progress((ahead.corrections[i] - parameters.start) / range);
            }
        }
    }
    return position.stalled ? SweepStop::stalled : SweepStop::rangeDone;
}

// Sets the sweep's end from what stopped it and from the close of out.txt
// that follows (`closeFailed`, with its error). A close that fails may have
// lost rows that the system still held: the table is not whole, whatever
// stopped the sweep, and the close's error is told, unless a failure of its
// own stopped the sweep before, whose error the outcome holds.
void endSweep(SweepOutcome& outcome, SweepStop stop, bool closeFailed, unsigned long closeError)
{
    switch (stop) {
    case SweepStop::createGaveWay:
        outcome.end = SweepEnd::openInterrupted;
        return;
    case SweepStop::createFailed:
        outcome.end = SweepEnd::cannotCreate;
        return;
    case SweepStop::writeFailed:
        outcome.end = SweepEnd::writeFailed;
        return;
    case SweepStop::rangeDone:
    case SweepStop::stalled:
    case SweepStop::request:
    case SweepStop::writeGaveWay:
        break;
    }
    if (closeFailed) {
        outcome.end = SweepEnd::writeFailed;
        outcome.error = closeError;
    } else if (stop == SweepStop::rangeDone) {
        outcome.end = SweepEnd::reachedEnd;
    } else if (stop == SweepStop::stalled) {
        outcome.end = SweepEnd::stepTooSmall;
    } else {
        outcome.end = SweepEnd::interrupted;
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
        outcome.error = out.error;
        // An open that waited (a pipe nobody reads, a hung share, a lease)
        // and gave way to a request to end, or one that a request came
        // before the file was emptied: an earlier table is as it was.
        endSweep(outcome, tableFileCallInterrupted(out.error) ? SweepStop::createGaveWay : SweepStop::createFailed,
                 false, 0);
        return outcome;
    }
    const SweepStop stop = writeRows(out, outcome, parameters, table, progress);
    const bool closeFailed = !closeTableFile(out);
    endSweep(outcome, stop, closeFailed, out.error);
    return outcome;
}
