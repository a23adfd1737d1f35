#include "console/sweep_outcome.h"

#include <string>

#include "answer/sweep_answer.h"
#include "console/dialogue.h"
#include "console/file_names.h"
#include "console/file_problems.h"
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

// The record of the run, when it could not be written.
constexpr auto kProtocolNotWritten = programText(u8"внимание: протокол protokol.html не записан: ");
constexpr auto kJournalNotWritten = programText(u8"внимание: строка журнала zhurnal.csv не записана: ");
constexpr auto kJournalNotOurs = programText(
    u8"внимание: строка журнала не записана: zhurnal.csv начинается не так, как журнал этой программы, и программа "
    u8"его не меняет. Переименуйте его, и следующий запуск начнёт новый журнал\n");

// The record of a run that gave its answer: protokol.html replaced whole,
// then a line added to zhurnal.csv, each from the same values as the
// console. A file that cannot be written is said after the answer; the run's
// status stays as it is.
void recordTheRun(const RunRecord& record)
{
    if (const unsigned long error = replaceFileWhole(kProtocolFileName, protocolPage(record)); error != 0) {
        say(kProtocolNotWritten);
        writeConsole(whyNotWritten(error, kProtocolFileName) + "\n");
        // The journal lists the runs whose protocol there is.
        return;
    }
    const JournalResult journal = addJournalLine(kJournalFileName, journalHeader(), journalLine(record));
    switch (journal.addition) {
    case JournalAddition::added:
        return;
    case JournalAddition::headerDiffers:
        return say(kJournalNotOurs);
    case JournalAddition::failed:
        say(kJournalNotWritten);
        writeConsole(whyNotWritten(journal.error, kJournalFileName) + "\n");
        return;
    }
}

// The answer on the console, then the record of the run.
void tellTheAnswer(const SweepOutcome& outcome, const RunSoFar& run)
{
    RunRecord record;
    record.time = localTimeNow();
    record.table = run.table;
    record.answer = sweepAnswer(outcome, run.table, run.parameters.end, run.dispenser.settings);
    record.dispenser = run.dispenser;
    const std::string answer = sweepAnswerText(record.answer, run.inTxtToMend);
    writeConsole(answer);
    record.warnings = run.warnings;
    if (answer.ends_with(kAnswerRestsOnWarnings.view())) {
        record.warnings.push_back({WarningSubject::answer, "\n" + std::string(kAnswerRestsOnWarnings.view())});
    }
    recordTheRun(record);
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
