// Correction sweep for fuel operators: reads five refuellings from in.txt,
// asks for a range and a step of a percentage correction, and writes out.txt,
// the mean difference between references and corrected raw values for every
// correction value.

#include <cstdint>
#include <iostream>
#include <string>

#include "correction_sweep.h"
#include "cp1251_text.h"
#include "number_text.h"
#include "platform/console.h"
#include "platform/interruption.h"
#include "platform/table_file.h"
#include "reading_warnings.h"
#include "refuel_data.h"
#include "sweep_answer.h"
#include "sweep_progress.h"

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
    cp1251(u8"\nподсчёт остановила досрочно: шаг перебора слишком мал, чтобы изменить значение ");
constexpr auto kStepTooSmallAfter = cp1251(u8". Таблица заканчивается строкой для этого значения.\n");
constexpr auto kCannotCreateTable = cp1251(u8"\nНЕ УДАЛОСЬ СОЗДАТЬ ФАЙЛ РЕЗУЛЬТАТОВ out.txt: ");
constexpr auto kTableWriteFailed = cp1251(u8"\nОШИБКА ЗАПИСИ В ФАЙЛ РЕЗУЛЬТАТОВ out.txt: ");
constexpr auto kRowsKept = cp1251(u8". Таблица неполная, в ней целых строк: ");
constexpr auto kEmergencyEnd = cp1251(u8". Аварийно завершаюсь.\n");
constexpr auto kCutRowLeftEnd = cp1251(u8", за ними обрывок строки. Аварийно завершаюсь.\n");
constexpr auto kInterrupted = cp1251(u8"\nподсчёт прервала. Таблица неполная, в ней целых строк: ");
constexpr auto kInterruptedEnd = cp1251(u8".\n");

constexpr auto kAnswersNotFullyRead = cp1251(u8"\nвнимание: ответы прочитаны не полностью, перебор пойдёт от ");
constexpr auto kAnswersUpTo = cp1251(u8" до ");
constexpr auto kAnswersByStep = cp1251(u8" с шагом ");

// Why out.txt could not be created or written, and what to do about it.
constexpr auto kOpenInAnotherProgram =
    cp1251(u8"файл открыт в другой программе. Закройте его там (например, в Excel) и запустите программу снова");
constexpr auto kDiskFull = cp1251(u8"на диске не хватает места. Освободите место и запустите программу снова");
constexpr auto kNotWritable = cp1251(
    u8"в эту папку нельзя записывать (нет права на запись, или папка, диск либо сам файл только для чтения). "
    u8"Запустите программу из папки, в которую можно записывать");
constexpr auto kFolderInTheWay =
    cp1251(u8"в папке есть папка с именем out.txt. Переименуйте или удалите её и запустите программу снова");
constexpr auto kHiddenOrSystem = cp1251(
    u8"файл out.txt скрытый или системный. Снимите у него эти атрибуты в свойствах файла или удалите его и "
    u8"запустите программу снова");
constexpr auto kErrorCode = cp1251(u8" (код ошибки ");

constexpr char kTableFileName[] = "out.txt";

// Exit status when the table could not be written; refusals end with 0.
constexpr int kTableNotWritten = 1;

template <std::size_t N>
void say(const Cp1251Text<N>& text)
{
    writeConsole(text.view());
}

// Shows the text that ends a run and waits for a key.
template <std::size_t N>
int finish(const Cp1251Text<N>& text, int status = 0)
{
    say(text);
    waitForKey();
    return status;
}

// Ends a run whose table is written: its closing text, then the answer the
// operator runs the program for, then the wait.
template <std::size_t N>
int finishWithAnswer(const Cp1251Text<N>& text, const SweepOutcome& outcome, const SweepParameters& parameters,
                     const RefuelTable& table)
{
    say(text);
    writeConsole(sweepAnswer(outcome, parameters, table));
    waitForKey();
    return 0;
}

// Why out.txt failed, in the operator's terms where the cause is one they
// meet; any other cause in the system's own words and its error code.
void sayReason(unsigned long error)
{
    switch (tableFileProblem(error, kTableFileName)) {
    case TableFileProblem::openInAnotherProgram:
        return say(kOpenInAnotherProgram);
    case TableFileProblem::diskFull:
        return say(kDiskFull);
    case TableFileProblem::notWritable:
        return say(kNotWritable);
    case TableFileProblem::folderInTheWay:
        return say(kFolderInTheWay);
    case TableFileProblem::hiddenOrSystem:
        return say(kHiddenOrSystem);
    case TableFileProblem::other:
        break;
    }
    writeConsole(systemErrorText(error));
    say(kErrorCode);
    writeConsole(std::to_string(error) + ")");
}

// Tells the operator how a sweep that did not reach the end of its range
// ended. A stalled step still leaves a table worth its answer.
int reportEarlyEnd(const SweepOutcome& outcome, const SweepParameters& parameters, const RefuelTable& table)
{
    if (outcome.end == SweepEnd::stepTooSmall) {
        say(kStepTooSmallBefore);
        writeConsole(fToStrWithComma(outcome.lastCorrection));
        return finishWithAnswer(kStepTooSmallAfter, outcome, parameters, table);
    }
    writeConsole(outcome.end == SweepEnd::cannotCreate ? kCannotCreateTable.view() : kTableWriteFailed.view());
    sayReason(outcome.error);
    if (outcome.end == SweepEnd::writeFailed) {
        say(kRowsKept);
        writeConsole(std::to_string(outcome.rowsWritten));
        if (outcome.cutRowLeft) return finish(kCutRowLeftEnd, kTableNotWritten);
    }
    return finish(kEmergencyEnd, kTableNotWritten);
}

// A sweep ended by Ctrl+C or a request to end: how many rows the table has.
// Only after Ctrl+C is someone there to press a key.
int reportInterruption(const SweepOutcome& outcome)
{
    // This request is acted on here; a further one takes its usual course.
    const bool operatorIsThere = takeInterruptionRequest() == Interruption::byOperator;
    stopCatchingInterruptions();
    say(kInterrupted);
    writeConsole(std::to_string(outcome.rowsWritten));
    if (!operatorIsThere) {
        say(kInterruptedEnd);
        return kTableNotWritten;
    }
    return finish(kInterruptedEnd, kTableNotWritten);
}

// The console input failed (a number out of range or none, or the input
// ended), yet the values it left allow a sweep: the operator learns which
// sweep that is, as it may not be the one typed.
void warnIfAnswersNotFullyRead(const SweepParameters& parameters)
{
    if (!std::cin.fail()) return;
    say(kAnswersNotFullyRead);
    writeConsole(std::to_string(parameters.start));
    say(kAnswersUpTo);
    writeConsole(std::to_string(parameters.end));
    say(kAnswersByStep);
    writeConsole(fToStrWithComma(parameters.step));
    writeConsole("\n");
}

}  // namespace

int main()
{
    selectRussianLocale();

    say(kBannerBorder);
    say(kBannerDeveloper);
    say(kBannerSite);
    say(kBannerEnd);
    say(kEnterData);

    // A failed read leaves its preset, and every later read then fails too.
    SweepParameters parameters;
    say(kAskStart);
    parameters.start = 0;
    std::cin >> parameters.start;

    say(kAskEnd);
    parameters.end = 0;
    std::cin >> parameters.end;
    if (!(parameters.start < parameters.end)) return finish(kStartNotBelowEnd);

    say(kAskStep);
    parameters.step = 1.0f;
    std::cin >> parameters.step;
    if (!(parameters.step > 0)) return finish(kStepNotPositive);

    warnIfAnswersNotFullyRead(parameters);
    say(kReadingStarted);
    RefuelTable table;
    ReadingNotes notes;
    if (!readRefuelFile(table, notes)) return finish(kDataFileMissing);
    say(kReadingFinished);
    writeConsole(readingWarnings(notes));

    catchInterruptions();
    const SweepOutcome outcome = runCorrectionSweep(parameters, table, kTableFileName, sweepProgressForConsole());
    if (outcome.end == SweepEnd::interrupted) return reportInterruption(outcome);
    stopCatchingInterruptions();
    if (outcome.end != SweepEnd::reachedEnd) return reportEarlyEnd(outcome, parameters, table);
    return finishWithAnswer(kSweepFinished, outcome, parameters, table);
}
