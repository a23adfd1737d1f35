// Correction sweep for fuel operators: reads five refuellings from in.txt,
// asks for a range and a step of a percentage correction, and writes out.txt,
// the mean difference between references and corrected raw values for every
// correction value.

#include <cstdint>
#include <iostream>
#include <locale>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "answer/sweep_answer.h"
#include "console/sweep_progress.h"
#include "number_text/number_text.h"
#include "number_text/shortest_number_text.h"
#include "platform/console.h"
#include "platform/data_file_lookup.h"
#include "platform/interruption.h"
#include "platform/record_files.h"
#include "platform/run_clock.h"
#include "platform/table_file.h"
#include "reading/dispenser_file.h"
#include "reading/dispenser_warnings.h"
#include "reading/reading_warnings.h"
#include "reading/refuel_data.h"
#include "record/journal_line.h"
#include "record/protocol_page.h"
#include "record/run_record.h"
#include "sweep/correction_sweep.h"
#include "text/cp1251_text.h"

namespace {

constexpr auto kBannerBorder = cp1251(u8"+++++++ +++++++ +++++++ +++++++\n");
constexpr auto kBannerDeveloper = cp1251(u8"+  разработчик: Quenbrik Lab. +\n");
// The site sits left-aligned in a field of 21 characters.
constexpr auto kBannerSite = cp1251(u8"+  сайт: quenbrik.example     +\n");
constexpr auto kBannerEnd = cp1251(u8"+++++++ +++++++ +++++++ +++++++\n\n");
constexpr auto kEnterData = cp1251(u8"введите необходимые данные \n");
constexpr auto kAskStart = cp1251(u8"ЦЕЛОЕ число с котороого начать перебор: ");
constexpr auto kAskEnd = cp1251(u8"ЦЕЛОЕ число, до которого продолжать перебор: ");
constexpr auto kStartNotBelowEnd = cp1251(u8"начальное число не может быть больше либо равным конечному");
constexpr auto kAskStep = cp1251(u8"шаг перебора (разделитель дробной части - ТОЧКА а не запятая!): ");
constexpr auto kStepNotPositive = cp1251(u8"шаг перебора не может быть меньше либо равным нулю");
constexpr auto kReadingStarted = cp1251(u8"начала чтение входного файла...");
constexpr auto kDataFileMissing = cp1251(u8"\nНЕ НАЙДЕН ФАЙЛ ДАННЫХ О ЗАПРАВКАХ in.txt! Аварийно завершаюсь.");
constexpr auto kReadingFinished = cp1251(u8"\nчтение входного файла закончила");
constexpr auto kSweepFinished = cp1251(u8"\nподсчёт завершила без видимых проблем\n");

constexpr auto kStepTooSmallBefore =
    cp1251(u8"\nподсчёт остановила досрочно: шаг перебора слишком мал, чтобы изменить значение поправки ");
constexpr auto kStepTooSmallAfter = cp1251(u8". Таблица заканчивается строкой для этого значения.\n");
constexpr auto kCannotCreateTable = cp1251(u8"\nНЕ УДАЛОСЬ СОЗДАТЬ ФАЙЛ РЕЗУЛЬТАТОВ out.txt: ");
constexpr auto kTableWriteFailed = cp1251(u8"\nОШИБКА ЗАПИСИ В ФАЙЛ РЕЗУЛЬТАТОВ out.txt: ");
constexpr auto kRowsKept = cp1251(u8". Таблица неполная, в ней целых строк: ");
constexpr auto kEmergencyEnd = cp1251(u8". Аварийно завершаюсь.\n");
constexpr auto kCutRowLeftEnd = cp1251(u8", за ними обрывок строки. Аварийно завершаюсь.\n");
constexpr auto kInterrupted = cp1251(u8"\nподсчёт прервала. Таблица неполная, в ней целых строк: ");
constexpr auto kInterruptedEnd = cp1251(u8".\n");
constexpr auto kInterruptedWhileOpening = cp1251(
    u8"\nподсчёт прервала, пока открывался файл out.txt: таблица не записана, прежний out.txt (если он был) не "
    u8"изменён.\n");

// The answers as the program took them, when that may not be as typed.
constexpr auto kAnswersNotFullyRead = cp1251(u8"\nвнимание: ответы прочитаны не полностью, перебор пойдёт от ");
constexpr auto kAnswersUpTo = cp1251(u8" до ");
constexpr auto kAnswersByStep = cp1251(u8" с шагом ");
constexpr auto kAnswersRefusedStart = cp1251(u8"\nвнимание: ответы прочитаны не полностью: начало перебора ");
constexpr auto kAnswersRefusedEnd = cp1251(u8", конец ");
constexpr auto kAnswersRefusedStep = cp1251(u8", шаг ");
static_assert(isLineOfItsOwn(kAnswersNotFullyRead, kAnswersUpTo, kAnswersByStep) &&
                  isLineOfItsOwn(kAnswersRefusedStart, kAnswersRefusedEnd, kAnswersRefusedStep),
              "the answers warnings are lines of their own");

// Why a file (out.txt, protokol.html, zhurnal.csv) could not be created or
// written, and what to do about it; the last three name the file.
constexpr auto kOpenInAnotherProgram =
    cp1251(u8"файл открыт в другой программе. Закройте его там (например, в Excel) и запустите программу снова");
constexpr auto kDiskFull = cp1251(u8"на диске не хватает места. Освободите место и запустите программу снова");
constexpr auto kNotWritable = cp1251(
    u8"в эту папку нельзя записывать (нет права на запись, или папка, диск либо сам файл только для чтения). "
    u8"Запустите программу из папки, в которую можно записывать");
constexpr auto kFolderNamed = cp1251(u8"в папке есть папка с именем ");
constexpr auto kRenameOrDeleteIt = cp1251(u8". Переименуйте или удалите её и запустите программу снова");
constexpr auto kTheFile = cp1251(u8"файл ");
constexpr auto kIsHiddenOrSystem = cp1251(
    u8" скрытый или системный. Снимите у него эти атрибуты в свойствах файла или удалите его и запустите программу "
    u8"снова");
constexpr auto kIsReadOnly = cp1251(
    u8" только для чтения. Снимите у него атрибут «Только чтение» в свойствах файла или удалите его и запустите "
    u8"программу снова");
constexpr auto kErrorCode = cp1251(u8" (код ошибки ");

// Where the program looked for in.txt, and why it may not have found it.
constexpr auto kLookedInFolder = cp1251(u8"\nпрограмма искала его в папке ");
constexpr auto kFolderPathUnknown =
    cp1251(u8"\nпрограмма искала его в рабочей папке, но путь к ней узнать не удалось: ");
constexpr auto kFolderNotViewable = cp1251(u8"\nпапку не удалось просмотреть: ");
constexpr auto kDataFileIsAFolder = cp1251(u8"\nin.txt в этой папке — папка, а не файл");
constexpr auto kDataFileUnreadable = cp1251(u8"\nфайл in.txt есть, но прочитать его нельзя: ");
constexpr auto kDataFileWithTxtAdded = cp1251(
    u8"\nв этой папке есть файл in.txt.txt: Windows скрывает расширение и показывает его как in.txt. "
    u8"Переименуйте его в in.txt");
constexpr auto kStartedInsideZip = cp1251(
    u8"\nпрограмма запущена прямо из архива ZIP. Распакуйте архив в обычную папку, положите in.txt рядом с "
    u8"fuelsweep.exe и запустите программу оттуда");

// kolonka.txt that is there but cannot be read: the run goes on without it.
constexpr auto kDispenserFileUnreadable = cp1251(u8"\nвнимание: файл kolonka.txt есть, но прочитать его нельзя: ");
constexpr auto kDispenserFileIsAFolder = cp1251(u8"\nвнимание: kolonka.txt в этой папке — папка, а не файл");
constexpr auto kGoingOnWithout = cp1251(u8"; программа считает без него");
constexpr auto kDispenserFileWithTxtAdded = cp1251(
    u8"\nвнимание: в этой папке есть файл kolonka.txt.txt: Windows скрывает расширение и показывает его как "
    u8"kolonka.txt. Переименуйте его в kolonka.txt");
static_assert(isLineOfItsOwn(kDispenserFileUnreadable, kGoingOnWithout) &&
                  isLineOfItsOwn(kDispenserFileIsAFolder, kGoingOnWithout) &&
                  isLineOfItsOwn(kDispenserFileWithTxtAdded),
              "the warnings about kolonka.txt are lines of their own");

// The record of the run, when it could not be written.
constexpr auto kProtocolNotWritten = cp1251(u8"внимание: протокол protokol.html не записан: ");
constexpr auto kJournalNotWritten = cp1251(u8"внимание: строка журнала zhurnal.csv не записана: ");
constexpr auto kJournalNotOurs = cp1251(
    u8"внимание: строка журнала не записана: zhurnal.csv начинается не так, как журнал этой программы, и программа "
    u8"его не меняет. Переименуйте его, и следующий запуск начнёт новый журнал\n");

constexpr char kDataFileName[] = "in.txt";
constexpr char kProtocolFileName[] = "protokol.html";
constexpr char kJournalFileName[] = "zhurnal.csv";
constexpr char kDispenserFileName[] = "kolonka.txt";
constexpr char kTableFileName[] = "out.txt";

// Exit status when the table could not be written whole; refusals end with 0.
constexpr int kTableNotWritten = 1;

template <std::size_t N>
void say(const Cp1251Text<N>& text)
{
    writeConsole(text.view());
}

// Waits for a key at the end of a refusal.
int finish()
{
    waitForKey();
    return 0;
}

// Shows the text that ends a run and waits for a key.
template <std::size_t N>
int finish(const Cp1251Text<N>& text)
{
    say(text);
    return finish();
}

// Reads one answer by the console's reading rules. Returns whether it was
// read whole: false when the input failed, and when the number is followed
// directly by something that cannot continue it ("1,5", "3.7", "0.5%"),
// which is left for the next question. Blanks and line ends after a number
// end it cleanly.
template <typename Number>
bool readAnswer(Number& value)
{
    std::cin >> value;
    if (std::cin.fail()) return false;
    // The character after the number is already buffered: it ended the number.
    const int next = std::cin.peek();
    return next == std::char_traits<char>::eof() || std::isspace(static_cast<char>(next), std::locale::classic());
}

// The integers as the run took them, for the answers warning.
void sayRange(const SweepParameters& parameters, const std::string_view separator)
{
    writeConsole(std::to_string(parameters.start));
    writeConsole(separator);
    writeConsole(std::to_string(parameters.end));
}

// Before a refusal: what was read, when it may not be what was typed.
void warnRefusedAnswers(const SweepParameters& parameters, bool stepRead)
{
    say(kAnswersRefusedStart);
    sayRange(parameters, kAnswersRefusedEnd.view());
    if (stepRead) {
        say(kAnswersRefusedStep);
        writeConsole(fToShortestStrWithComma(parameters.step));
    }
    writeConsole("\n");
}

// Before the reading: which sweep the run takes, when it may not be the one
// typed. The text of the warning, for the record of the run.
std::string sweepTakenWarning(const SweepParameters& parameters)
{
    std::string text(kAnswersNotFullyRead.view());
    text += std::to_string(parameters.start);
    text += kAnswersUpTo.view();
    text += std::to_string(parameters.end);
    text += kAnswersByStep.view();
    text += fToShortestStrWithComma(parameters.step);
    text += '\n';
    return text;
}

// A cause the program has no words of its own for: the system's text and its
// error code.
void saySystemReason(unsigned long error)
{
    writeConsole(systemErrorText(error));
    say(kErrorCode);
    writeConsole(std::to_string(error) + ")");
}

// Why the file `name` (out.txt, or a file of the run's record) could not be
// created or written, in the operator's terms where the cause is one they
// meet; any other cause in the system's own words and its error code.
void sayReason(unsigned long error, const char* name)
{
    switch (tableFileProblem(error, name)) {
    case TableFileProblem::openInAnotherProgram:
        return say(kOpenInAnotherProgram);
    case TableFileProblem::diskFull:
        return say(kDiskFull);
    case TableFileProblem::notWritable:
        return say(kNotWritable);
    case TableFileProblem::folderInTheWay:
        say(kFolderNamed);
        writeConsole(name);
        return say(kRenameOrDeleteIt);
    case TableFileProblem::hiddenOrSystem:
        say(kTheFile);
        writeConsole(name);
        return say(kIsHiddenOrSystem);
    case TableFileProblem::readOnlyFile:
        say(kTheFile);
        writeConsole(name);
        return say(kIsReadOnly);
    case TableFileProblem::other:
        break;
    }
    saySystemReason(error);
}

// After the refusal for a missing in.txt: the folder the program looked in,
// and what it found there that explains it.
void explainMissingDataFile()
{
    const WorkingFolder folder = workingFolder();
    if (folder.error == 0) {
        say(kLookedInFolder);
        writeConsolePath(folder.path);
    } else {
        say(kFolderPathUnknown);
        saySystemReason(folder.error);
    }
    const DataFileLookup look = lookAtMissingDataFile(kDataFileName);
    if (look.isFolder) say(kDataFileIsAFolder);
    if (look.folderNotViewable) {
        say(kFolderNotViewable);
        saySystemReason(look.error);
    }
    if (look.unreadable) {
        say(kDataFileUnreadable);
        saySystemReason(look.error);
    }
    if (look.nameWithTxtAdded) say(kDataFileWithTxtAdded);
    if (look.startedInsideZip) say(kStartedInsideZip);
}

// kolonka.txt, and the warnings about it: about the file, when it is there
// but cannot be read (a missing one is no fault: it is optional), and about
// its lines.
struct DispenserReading {
    DispenserDescription description;
    std::string warnings;
};

DispenserReading readDispenser()
{
    DispenserReading reading;
    if (std::optional<DispenserDescription> description = readDispenserFile(kDispenserFileName)) {
        reading.description = std::move(*description);
        reading.warnings = dispenserWarnings(reading.description.notices);
        return reading;
    }
    const DataFileLookup look = lookAtMissingDataFile(kDispenserFileName);
    std::string& text = reading.warnings;
    if (look.isFolder) {
        text += kDispenserFileIsAFolder.view();
        text += kGoingOnWithout.view();
    } else if (look.unreadable || look.folderNotViewable) {
        text += kDispenserFileUnreadable.view();
        text += systemErrorText(look.error);
        text += kErrorCode.view();
        text += std::to_string(look.error) + ")";
        text += kGoingOnWithout.view();
    } else if (look.nameWithTxtAdded) {
        text += kDispenserFileWithTxtAdded.view();
    }
    return reading;
}

// The record of a run that gave its answer: protokol.html replaced whole,
// then a line added to zhurnal.csv, each from the same values as the
// console. A file that cannot be written is said after the answer; the run's
// status stays as it is.
void recordTheRun(const RunRecord& record)
{
    if (const unsigned long error = replaceFileWhole(kProtocolFileName, protocolPage(record)); error != 0) {
        say(kProtocolNotWritten);
        sayReason(error, kProtocolFileName);
        writeConsole("\n");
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
        sayReason(journal.error, kJournalFileName);
        writeConsole("\n");
        return;
    }
}

// What the run knows when the sweep has ended, for its answer and record.
struct RunSoFar {
    const RefuelTable& table;
    const SweepParameters& parameters;
    const DispenserDescription& dispenser;
    const std::string& warnings;  // every warning before the sweep, as the console showed it
    bool inTxtToMend;
};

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
    std::string warnings = run.warnings;
    if (answer.ends_with(kAnswerRestsOnWarnings.view())) {
        warnings += '\n';
        warnings += kAnswerRestsOnWarnings.view();
    }
    record.warnings = warningItems(warnings);
    recordTheRun(record);
}

// Tells the operator how the sweep ended, and the answer when the table is
// whole, with the record of the run. Returns the exit status.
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
        sayReason(outcome.error, kTableFileName);
        say(kEmergencyEnd);
        return kTableNotWritten;
    case SweepEnd::writeFailed:
        say(kTableWriteFailed);
        sayReason(outcome.error, kTableFileName);
        say(kRowsKept);
        writeConsole(std::to_string(outcome.rowsWritten));
        writeConsole(outcome.cutRowLeft ? kCutRowLeftEnd.view() : kEmergencyEnd.view());
        return kTableNotWritten;
    }
    return kTableNotWritten;
}

}  // namespace

int main()
{
    selectRussianLocale();
    letFailedWritesFail();

    say(kBannerBorder);
    say(kBannerDeveloper);
    say(kBannerSite);
    say(kBannerEnd);
    say(kEnterData);

    // A failed read leaves its preset, and every later read then fails too.
    // Each question reads its answer, whatever the answers before it gave.
    SweepParameters parameters;
    say(kAskStart);
    parameters.start = 0;
    const bool startWhole = readAnswer(parameters.start);

    say(kAskEnd);
    parameters.end = 0;
    const bool endWhole = readAnswer(parameters.end);
    if (!(parameters.start < parameters.end)) {
        if (!(startWhole && endWhole)) warnRefusedAnswers(parameters, false);
        return finish(kStartNotBelowEnd);
    }

    say(kAskStep);
    parameters.step = 1.0f;
    const bool stepWhole = readAnswer(parameters.step);
    const bool answersWhole = startWhole && endWhole && stepWhole;
    if (!(parameters.step > 0)) {
        if (!answersWhole) warnRefusedAnswers(parameters, true);
        return finish(kStepNotPositive);
    }

    const std::string answersWarning = answersWhole ? "" : sweepTakenWarning(parameters);
    writeConsole(answersWarning);
    say(kReadingStarted);
    RefuelTable table;
    ReadingNotes notes;
    if (!readRefuelFile(table, notes, kDataFileName)) {
        say(kDataFileMissing);
        explainMissingDataFile();
        return finish();
    }
    say(kReadingFinished);
    // Before the sweep, so that a long one can be stopped to mend in.txt.
    const std::string lineWarnings = readingWarnings(notes);
    const DoseWarnings doses = doseWarnings(table, notes);
    const DispenserReading dispenser = readDispenser();
    writeConsole(lineWarnings + doses.text + dispenser.warnings);
    const bool inTxtToMend = !lineWarnings.empty() || doses.asksToMend;

    enterInterruptionStage(InterruptionStage::sweep);
    const SweepOutcome outcome = runCorrectionSweep(parameters, table, kTableFileName, sweepProgressForConsole());
    enterInterruptionStage(InterruptionStage::telling);
    const std::string warnings = answersWarning + lineWarnings + doses.text + dispenser.warnings;
    const int status = tellSweepOutcome(outcome, {table, parameters, dispenser.description, warnings, inTxtToMend});
    // On Windows, after the console window closed (or a logoff or shutdown),
    // the process ends in this call, with this status.
    const Interruption request = leaveInterruptionStagesOrExit(status);
    // After the terminal closed, nobody is left to press a key.
    if (request == Interruption::byClosing) return status;
    waitForKey();
    return status;
}
