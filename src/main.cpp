// Correction sweep for fuel operators: reads five refuellings from in.txt,
// asks for a range and a step of a percentage correction, and writes out.txt,
// the mean difference between references and corrected raw values for every
// correction value; then the answer about each dose and the record of the run.

#include <cstddef>
#include <string>

#include "console/dialogue.h"
#include "console/file_names.h"
#include "console/file_problems.h"
#include "console/sweep_outcome.h"
#include "console/sweep_progress.h"
#include "platform/console.h"
#include "platform/interruption.h"
#include "reading/reading_warnings.h"
#include "reading/refuel_data.h"
#include "sweep/correction_sweep.h"
#include "text/warning.h"

int main()
{
    selectRussianLocale();
    letFailedWritesFail();

    sayBanner();
    const SweepQuestions questions = askTheSweep();
    if (!questions.accepted) {
        waitForKey();
        return 0;
    }

    say(kReadingStarted);
    RefuelTable table;
    ReadingNotes notes;
    if (const FileOpening opening = readRefuelFile(table, notes, kDataFileName); opening != FileOpening::opened) {
        say(kDataFileMissing);
        explainMissingDataFile(opening);
        waitForKey();
        return 0;
    }
    say(kReadingFinished);

    // Before the sweep, so that a long one can be stopped to mend in.txt.
    const Warnings lineWarnings = readingWarnings(notes);
    const RefuellingWarnings doses = refuellingWarnings(table, notes);
    const DispenserReading dispenser = readDispenser();
    Warnings warnings = questions.warnings;
    for (const Warnings* more : {&lineWarnings, &doses.items, &dispenser.warnings}) {
        writeConsole(consoleText(*more));
        append(warnings, *more);
    }
    const std::size_t warningCount =
        questions.warnings.size() + lineWarnings.size() + doses.items.size() + dispenser.warningCount;
    const bool inTxtToMend = !lineWarnings.empty() || doses.asksToMend;

    enterInterruptionStage(InterruptionStage::sweep);
    const SweepOutcome outcome =
        runCorrectionSweep(questions.parameters, table, kTableFileName, sweepProgressForConsole());
    enterInterruptionStage(InterruptionStage::telling);
    const int status = tellSweepOutcome(outcome, {table, notes.typed, questions.parameters, dispenser.description,
                                                  warnings, inTxtToMend, warningCount});

    // On Windows, after the console window closed (or a logoff or shutdown),
    // the process ends in this call, with this status.
    const Interruption request = leaveInterruptionStagesOrExit(status);
    // After the terminal closed, nobody is left to press a key.
    if (request == Interruption::byClosing) return status;
    waitForKey();
    return status;
}
