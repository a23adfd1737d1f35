#include "console/sweep_outcome.h"

#include <cstdio>
#include <string>

#include "answer/sweep_answer.h"
#include "console/dialogue.h"
#include "console/file_names.h"
#include "console/file_problems.h"
#include "console/journal_session.h"
#include "number_text/number_text.h"
#include "platform/record_files.h"
#include "platform/run_clock.h"
#include "record/journal_line.h"
#include "record/protocol_page.h"
#include "record/run_record.h"

namespace {

constexpr auto kSweepFinished = programText(u8"\nподсчёт завершила без видимых проблем\n");
constexpr auto kStepTooSmallBefore =
    programText(u8"\nподсчёт остановила досрочно: шаг перебора слишком мал, чтобы изменить значение поправки ");
constexpr auto kStepTooSmallAfter = programText(u8". Таблица заканчивается строкой для этого значения.\n");
constexpr auto kCannotCreateTable = programText(u8"\nНЕ УДАЛОСЬ СОЗДАТЬ ФАЙЛ РЕЗУЛЬТАТОВ out.txt: ");
constexpr auto kTableWriteFailed = programText(u8"\nОШИБКА ЗАПИСИ В ФАЙЛ РЕЗУЛЬТАТОВ out.txt: ");
constexpr auto kRowsKept = programText(u8". Таблица неполная, в ней целых строк: ");
constexpr auto kEmergencyEnd = programText(u8". Аварийно завершаюсь.\n");
constexpr auto kCutRowLeftEnd = programText(u8", за ними обрывок строки. Аварийно завершаюсь.\n");
constexpr auto kInterrupted = programText(u8"\nподсчёт прервала. Таблица неполная, в ней целых строк: ");
constexpr auto kInterruptedEnd = programText(u8".\n");
constexpr auto kInterruptedWhileOpening = programText(
    u8"\nподсчёт прервала, пока открывался файл out.txt: таблица не записана, прежний out.txt (если он был) не "
    u8"изменён.\n");

// The record of the run: the page it keeps, or why not.
constexpr auto kPageIs = programText(u8"протокол: ");
constexpr auto kPageNotWritten = programText(u8"внимание: протокол ");
constexpr auto kNotWritten = programText(u8" не записан: ");
constexpr auto kPageNotOnTheDisk = programText(u8"внимание: протокол записан, но папка не сохранена на диске: ");

// The temporary files of pages being written: "protokol-<process>-<n>.tmp".
constexpr char kPageTemporaryPrefix[] = "protokol";

// A page for every run, kept: "protokol-2026-12-17-1030.html", then "-2" and
// on when that name is taken.
NameSeries pageNames(const LocalTime& time)
{
    char stem[64];
    std::snprintf(stem, sizeof stem, "protokol-%04d-%02d-%02d-%02d%02d", time.year, time.month, time.day, time.hour,
                  time.minute);
    return {stem, ".html", true};
}

// The record of a run that gave its answer: its page, created whole under a
// name of its own, then a line added to zhurnal.csv, each from the same
// values as the console. A file that cannot be written is said after the
// answer; the run's status stays as it is.
void recordTheRun(RunRecord& record, JournalSession& journal)
{
    // Left by a run that was killed while it wrote its page.
    removeStaleTemporaries("", kPageTemporaryPrefix);
    const NameSeries pages = pageNames(record.time);
    const NameTaking page = writeFileUnderFreeName(protocolPage(record), kPageTemporaryPrefix, pages);
    if (page.name.empty()) {
        const std::string name = nameInSeries(pages, 1);
        say(kPageNotWritten);
        writeConsole(name + std::string(kNotWritten.view()) + whyNotWritten(page.error, name.c_str()) + "\n");
        // The journal lists the runs whose page there is.
        return closeJournalSession(journal, std::nullopt);
    }
    say(kPageIs);
    writeConsole(page.name + "\n");
    if (page.error != 0) {
        say(kPageNotOnTheDisk);
        writeConsole(systemReason(page.error) + "\n");
    }
    record.pageName = page.name;
    closeJournalSession(journal, journalLine(record));
}

// The answer on the console, then the record of the run. The journal's lock
// comes first: the hose's last run is among the answer's lines.
void tellTheAnswer(const SweepOutcome& outcome, const RunSoFar& run)
{
    RunRecord record;
    record.time = localTimeNow();
    record.table = run.table;
    record.typed = run.typed;
    record.dispenser = run.dispenser;
    JournalSession journal = openJournalSession(run.dispenser, record.time);
    record.answer = sweepAnswer(outcome, run.table, run.typed, run.parameters.end, run.dispenser.settings,
                                journal.history, record.time);
    const std::string answer = sweepAnswerText(record.answer, run.inTxtToMend);
    writeConsole(answer);
    record.warnings = run.warnings;
    record.warningCount = run.warningCount;
    if (answer.ends_with(kAnswerRestsOnWarnings.view())) {
        record.warnings.push_back({WarningSubject::answer, "\n" + std::string(kAnswerRestsOnWarnings.view())});
        ++record.warningCount;
    }
    recordTheRun(record, journal);
}

}  // namespace

int tellSweepOutcome(const SweepOutcome& outcome, const RunSoFar& run)
{
    switch (outcome.end) {
    case SweepEnd::reachedEnd:
        say(kSweepFinished);
        tellTheAnswer(outcome, run);
        return 0;
    case SweepEnd::stepTooSmall:
        // A stalled step still leaves a table worth its answer.
        say(kStepTooSmallBefore);
        writeConsole(fToStrWithComma(outcome.lastCorrection));
        say(kStepTooSmallAfter);
        tellTheAnswer(outcome, run);
        return 0;
    case SweepEnd::interrupted:
        say(kInterrupted);
        writeConsole(std::to_string(outcome.rowsWritten));
        say(kInterruptedEnd);
        return kTableNotWritten;
    case SweepEnd::openInterrupted:
        // No new out.txt: an earlier table there is the old one, not this run's.
        say(kInterruptedWhileOpening);
        return kTableNotWritten;
    case SweepEnd::cannotCreate:
        say(kCannotCreateTable);
        writeConsole(whyNotWritten(outcome.error, kTableFileName));
        say(kEmergencyEnd);
        return kTableNotWritten;
    case SweepEnd::writeFailed:
        say(kTableWriteFailed);
        writeConsole(whyNotWritten(outcome.error, kTableFileName));
        say(kRowsKept);
        writeConsole(std::to_string(outcome.rowsWritten));
        writeConsole(outcome.cutRowLeft ? kCutRowLeftEnd.view() : kEmergencyEnd.view());
        return kTableNotWritten;
    }
    return kTableNotWritten;
}
