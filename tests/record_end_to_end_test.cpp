// The record of a run, end to end: protokol.html and zhurnal.csv as the
// program writes them beside out.txt, with the clock fixed by the test
// (FUELSWEEP_TEST_CLOCK), and the journal left byte for byte wherever a line
// cannot be added whole.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "journal_fields.h"
#include "program_runner.h"
#include "program_texts.h"
#include "transcript_check.h"

namespace {

using e2e::expectEnded;
using e2e::RunOptions;
using e2e::RunResult;
using e2e::WorkFolder;

using namespace texts;

const std::string kClock = "2026-12-17 10:30:00";
const std::string kSampleAnswers = "-1\n3\n0.1\n";

std::string sourceFile(const std::string& path)
{
    std::ifstream in(std::string(FUELSWEEP_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RunOptions withTheClock(const std::string& answers)
{
    RunOptions options;
    options.input = answers;
    e2e::setClock(options, kClock);
    return options;
}

// A folder with the samples of examples/: in.txt and kolonka.txt.
void writeTheSamples(const WorkFolder& folder)
{
    folder.writeFile("in.txt", sourceFile("examples/in.txt"));
    folder.writeFile("kolonka.txt", sourceFile("examples/kolonka.txt"));
}

// A file of the folder as text for a transcript comparison; a missing one
// reads as a line that says so.
std::string fileOrNothing(const WorkFolder& folder, const std::string& name)
{
    return folder.readFile(name).value_or("(no file " + name + ")");
}

// The journal's first line, the columns' names, and the rest.
std::string afterTheHeader(const std::string& journal) { return journal.substr(journal.find("\r\n") + 2); }

// The name of the page a run keeps at the tests' clock, and the next one.
const std::string kPage = "protokol-2026-12-17-1030.html";
const std::string kSecondPage = "protokol-2026-12-17-1030-2.html";

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(RunRecord, TheSamplesGiveTheStoredPagesAndJournal)
{
    WorkFolder folder;
    writeTheSamples(folder);

    const RunResult result = e2e::runProgram(folder, withTheClock(kSampleAnswers));

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT_ENDS_WITH(result.console, kPageLine + kPause);
    // The examples are the sample's adjustment and its check run an hour
    // later, as the program wrote them (scripts/make-sample-record.sh); the
    // Windows program writes the same bytes.
    EXPECT_TRANSCRIPT(fileOrNothing(folder, kPage), sourceFile("examples/" + kPage));
    folder.writeFile("in.txt", sourceFile("examples/check/in.txt"));
    folder.writeFile("kolonka.txt", sourceFile("examples/check/kolonka.txt"));
    RunOptions check = withTheClock(kSampleAnswers);
    e2e::setClock(check, "2026-12-17 11:30:00");
    const RunResult checked = e2e::runProgram(folder, check);
    expectEnded(checked, 0);
    EXPECT_TRANSCRIPT_ENDS_WITH(checked.console, "протокол: protokol-2026-12-17-1130.html\n" + kPause);
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "protokol-2026-12-17-1130.html"),
                      sourceFile("examples/protokol-2026-12-17-1130.html"));
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "zhurnal.csv"), sourceFile("examples/zhurnal.csv"));
    EXPECT_FALSE(folder.exists("protokol.html"));
}

// A second run in the same minute keeps its page under the next name and
// leaves the first page byte for byte; the journal gains one line, with no
// second mark or header.
TEST(RunRecord, ASecondRunInTheSameMinuteKeepsAPageOfItsOwn)
{
    WorkFolder folder;
    writeTheSamples(folder);
    expectEnded(e2e::runProgram(folder, withTheClock(kSampleAnswers)), 0);
    const std::optional<std::string> first = folder.readFile("zhurnal.csv");
    const std::optional<std::string> firstPage = folder.readFile(kPage);
    ASSERT_TRUE(first && firstPage);

    const RunResult second = e2e::runProgram(folder, withTheClock(kSampleAnswers));

    expectEnded(second, 0);
    EXPECT_TRANSCRIPT_ENDS_WITH(second.console, "протокол: " + kSecondPage + "\n" + kPause);
    EXPECT_TRANSCRIPT(fileOrNothing(folder, kPage), *firstPage);
    EXPECT_TRUE(folder.exists(kSecondPage));
    const std::optional<std::string> journal = folder.readFile("zhurnal.csv");
    ASSERT_TRUE(journal.has_value());
    EXPECT_TRANSCRIPT(*journal, *first + replaced(afterTheHeader(*first), kPage, kSecondPage));
    EXPECT_EQ(journal->find("\xEF\xBB\xBF", 1), std::string::npos);
}

// The run told the answer; only the journal's line is missing, and said so.
void expectTheJournalLeftAsItWas(const WorkFolder& folder, const RunResult& result, const std::string& journal,
                                 const std::string& warning)
{
    expectEnded(result, 0);
    EXPECT_TRANSCRIPT_ENDS_WITH(result.console, warning + kPause);
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "zhurnal.csv"), journal);
    EXPECT_TRUE(folder.exists(kPage));
}

TEST(RunRecord, AJournalOfAnotherHeaderIsLeftAsItWas)
{
    WorkFolder folder;
    writeTheSamples(folder);
    const std::string journal = "дата;сумма\r\n01.12.2026;5\r\n";
    folder.writeFile("zhurnal.csv", journal);

    const RunResult result = e2e::runProgram(folder, withTheClock(kSampleAnswers));

    expectTheJournalLeftAsItWas(folder, result, journal,
                                "внимание: строка журнала не записана: zhurnal.csv начинается не так, как журнал этой "
                                "программы, и программа его не меняет. Переименуйте его, и следующий запуск начнёт "
                                "новый журнал\n");
}

TEST(RunRecord, AReadOnlyJournalIsLeftAsItWas)
{
    // Root writes to any file; a run without its rights is Linux's.
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    if (const std::optional<std::string> why = e2e::whyNoRunWithoutRoot()) GTEST_SKIP() << *why;
    WorkFolder folder;
    writeTheSamples(folder);
    expectEnded(e2e::runProgram(folder, withTheClock(kSampleAnswers)), 0);
    const std::optional<std::string> journal = folder.readFile("zhurnal.csv");
    ASSERT_TRUE(journal.has_value());
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    for (const std::string& name : {std::string("in.txt"), std::string("kolonka.txt"), std::string("out.txt"), kPage,
                                    std::string("zhurnal.lock")}) {
        ASSERT_EQ(::chmod(folder.pathOf(name).c_str(), 0666), 0) << name;
    }
    ASSERT_EQ(::chmod(folder.pathOf("zhurnal.csv").c_str(), 0444), 0);
    RunOptions options = withTheClock(kSampleAnswers);
    options.withoutRoot = true;

    const RunResult result = e2e::runProgram(folder, options);

    expectTheJournalLeftAsItWas(folder, result, *journal,
                                "внимание: строка журнала zhurnal.csv не записана: файл zhurnal.csv только для чтения. "
                                "Снимите у него атрибут «Только чтение» в свойствах файла или удалите его и запустите "
                                "программу снова\n");
}

// A full disk: the write takes part of the line, which is cut off again.
TEST(RunRecord, ALineThatDoesNotFitIsCutOffWhole)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    WorkFolder folder;
    writeTheSamples(folder);
    // A journal just short of the limit that the run's files may grow to.
    expectEnded(e2e::runProgram(folder, withTheClock(kSampleAnswers)), 0);
    const std::string earlier = *folder.readFile("zhurnal.csv");
    const std::string line = afterTheHeader(earlier);
    constexpr std::size_t kLimit = 20'000;
    // Half a line short of the limit: whole lines, then a last one made
    // longer by a note. Each line added leaves at least one more line of room
    // below the target, so the note is never negative.
    const std::size_t target = kLimit - line.size() / 2;
    std::string journal = earlier;
    ASSERT_LE(journal.size() + line.size(), target);
    while (journal.size() + 2 * line.size() <= target) journal += line;
    const std::size_t note = target - journal.size() - line.size();
    journal += std::string(note, 'x') + line;
    ASSERT_EQ(journal.size(), target);
    folder.writeFile("zhurnal.csv", journal);
    ASSERT_LT(journal.size(), kLimit);
    ASSERT_GT(journal.size() + line.size(), kLimit);
    RunOptions options = withTheClock(kSampleAnswers);
    options.fileSizeLimit = kLimit;

    const RunResult result = e2e::runProgram(folder, options);

    expectTheJournalLeftAsItWas(
        folder, result, journal,
        "внимание: строка журнала zhurnal.csv не записана: на диске не хватает места. Освободите место и запустите "
        "программу снова\n");
}

TEST(RunRecord, ARefusalWritesNeither)
{
    WorkFolder folder;
    writeTheSamples(folder);

    const RunResult result = e2e::runProgram(folder, withTheClock("3\n1\n"));

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT(result.console, kRangeRefused);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.txt", "kolonka.txt"}));
}

TEST(RunRecord, AnInterruptedRunWritesNeither)
{
    // A sweep long enough to be interrupted, and a signal.
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    WorkFolder folder;
    writeTheSamples(folder);
    const std::string journal = sourceFile("examples/zhurnal.csv");
    folder.writeFile("zhurnal.csv", journal);
    RunOptions options = withTheClock("-30000\n30000\n0.001\n");
    options.signal = SIGINT;
    options.signalAfter = std::chrono::milliseconds(300);
    options.timeout = std::chrono::minutes(2);

    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 1);
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "zhurnal.csv"), journal);
    EXPECT_FALSE(folder.exists(kPage));
}

// A page that the disk does not take: said with its name, no journal line
// for it, the status as it was; nothing of it left behind.
TEST(RunRecord, APageThatCannotBeWrittenIsSaidAndTheStatusStays)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    WorkFolder folder;
    writeTheSamples(folder);
    RunOptions options = withTheClock(kSampleAnswers);
    // out.txt takes 41 rows; a page, some twenty kilobytes, does not fit.
    options.fileSizeLimit = 4096;

    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT_ENDS_WITH(result.console,
                                "внимание: протокол " + kPage +
                                    " не записан: на диске не хватает места. Освободите место и запустите программу "
                                    "снова\n" +
                                    kPause);
    EXPECT_FALSE(folder.exists(kPage));
    // The journal lists the runs whose page there is.
    EXPECT_FALSE(folder.exists("zhurnal.csv"));
    for (const std::string& name : folder.names()) EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

// A link planted at the page's name is never written through: the page takes
// the next name, and what the link names stays as it was.
TEST(RunRecord, ALinkAtThePagesNameIsNotWrittenThrough)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    WorkFolder folder;
    writeTheSamples(folder);
    folder.writeFile("victim.txt", "not a page");
    ASSERT_EQ(::symlink("victim.txt", folder.pathOf(kPage).c_str()), 0);

    const RunResult result = e2e::runProgram(folder, withTheClock(kSampleAnswers));

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT_ENDS_WITH(result.console, "протокол: " + kSecondPage + "\n" + kPause);
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "victim.txt"), "not a page");
}

// A temporary page left by a run that was killed more than an hour ago is
// removed; a newer one, which may be another run's at work, is not.
TEST(RunRecord, AStaleTemporaryPageIsRemovedAndAFreshOneKept)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    WorkFolder folder;
    writeTheSamples(folder);
    folder.writeFile("protokol-4242-1.tmp", "killed two hours ago");
    folder.writeFile("protokol-4343-1.tmp", "being written");
    const timespec twoHoursAgo[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.pathOf("protokol-4242-1.tmp").c_str(), twoHoursAgo, 0), 0);

    expectEnded(e2e::runProgram(folder, withTheClock(kSampleAnswers)), 0);

    EXPECT_FALSE(folder.exists("protokol-4242-1.tmp"));
    EXPECT_TRUE(folder.exists("protokol-4343-1.tmp"));
}

// ---------------------------------------------------------------------------
// The hose's last run read back from the journal.

// A hose of a pulses-per-litre controller, with the value set now.
std::string hoseKolonka(const std::string& setValue, const std::string& dispenser = "3")
{
    return "трк: " + dispenser + "\nрукав: 1\nконтроллер: импульсов на литр\nшаг: 0,01\nустановлено: " + setValue +
           "\n";
}

std::string dosesOf(const std::vector<std::string>& values)
{
    std::string text;
    for (const std::string& value : values) text += value + "\n";
    return text;
}

// A run in the folder at `clock` with these doses and kolonka.txt.
RunResult runAt(const WorkFolder& folder, const std::string& clock, const std::string& inTxt,
                const std::string& kolonka)
{
    folder.writeFile("in.txt", inTxt);
    folder.writeFile("kolonka.txt", kolonka);
    RunOptions options = withTheClock(kSampleAnswers);
    e2e::setClock(options, clock);
    return e2e::runProgram(folder, options);
}

// The lines of the answer from the first line after the table's verdicts to
// the page's line: what the run says of the last run and what to enter.
std::string linesAfterTheTable(const std::string& console)
{
    const std::size_t from = console.find("\nА: ");
    const std::size_t to = console.find("\nпротокол: ");
    return from == std::string::npos || to == std::string::npos ? console : console.substr(from + 1, to - from);
}

const std::string kPoured = dosesOf({"5,00", "10,00", "20,00", "50,00", "100,00"});
const std::string kDosesBefore = kPoured + dosesOf({"4,96", "9,93", "19,86", "49,66", "99,30"});
const std::string kDosesAfter = kPoured + dosesOf({"5,00", "10,01", "20,01", "50,02", "99,98"});
const std::string kDosesMonthsLater = kPoured + dosesOf({"4,98", "9,97", "19,95", "49,85", "99,70"});
const std::string kSmallFirstDose = "доза 1 (4,96 л): шаг табло 0,01 л — 0,20 %; для ±0,25 % нужна доза от 8 л\n";

// An adjustment, its check run an hour later, a visit half a year later:
// each run reads the one before it.
TEST(HoseHistory, AnAdjustmentItsCheckRunAndAVisitMonthsLater)
{
    WorkFolder folder;
    const RunResult adjustment = runAt(folder, "2026-12-17 10:30:00", kDosesBefore, hoseKolonka("1000,00"));
    expectEnded(adjustment, 0);
    EXPECT_TRANSCRIPT(linesAfterTheTable(adjustment.console),
                      "А: 993,03 имп/л — для нулевой средней разности\n"
                      "Б: 992,60 имп/л — для наименьшей погрешности доз\n" +
                          kSmallFirstDose + "ввести в контроллер: 992,60 имп/л вместо 1000,00 имп/л (Б)\n");
    EXPECT_EQ(lastJournalField(*folder.readFile("zhurnal.csv"), "вид"), "расчёт");

    const RunResult check = runAt(folder, "2026-12-17 11:30:00", kDosesAfter, hoseKolonka("992,60"));
    expectEnded(check, 0);
    EXPECT_TRANSCRIPT(linesAfterTheTable(check.console),
                      "А: 992,71 имп/л — для нулевой средней разности\n"
                      "Б: 993,00 имп/л — для наименьшей погрешности доз\n"
                      "доза 1 (5,00 л): шаг табло 0,01 л — 0,20 %; для ±0,25 % нужна доза от 8 л\n"
                      "прошлый расчёт: 17.12.2026 10:30, совет: ввести 992,60 имп/л\n"
                      "проверочный пролив после настройки: все дозы в ±0,25 %\n"
                      "ввести в контроллер: ничего, все дозы в ±0,25 % — оставьте 992,60 имп/л\n");
    std::string journal = *folder.readFile("zhurnal.csv");
    EXPECT_EQ(lastJournalField(journal, "вид"), "проверочный пролив");
    EXPECT_EQ(lastJournalField(journal, "совет"), "ничего");
    EXPECT_EQ(lastJournalField(journal, "ввести"), "");
    EXPECT_EQ(lastJournalField(journal, "изменение ввести, %"), "0,00");
    EXPECT_EQ(lastJournalField(journal, "средняя после, %"), "0,03");

    // Half a year later, the value as it was left: the meter drifted.
    const RunResult visit = runAt(folder, "2027-06-21 09:00:00", kDosesMonthsLater, hoseKolonka("992,60"));
    expectEnded(visit, 0);
    EXPECT_TRANSCRIPT(linesAfterTheTable(visit.console),
                      "А: 989,65 имп/л — для нулевой средней разности\n"
                      "Б: 989,37 имп/л — для наименьшей погрешности доз\n"
                      "доза 1 (4,98 л): шаг табло 0,01 л — 0,20 %; для ±0,25 % нужна доза от 8 л\n"
                      "прошлый расчёт: 17.12.2026 11:30, совет: ничего не менять\n"
                      "за 186 дн. погрешность сместилась на -0,34 % (-0,05 % в месяц)\n"
                      "ввести в контроллер: 989,37 имп/л вместо 992,60 имп/л (Б)\n");
    journal = *folder.readFile("zhurnal.csv");
    EXPECT_EQ(lastJournalField(journal, "вид"), "расчёт");
    EXPECT_EQ(lastJournalField(journal, "протокол"), "protokol-2027-06-21-0900.html");
}

// What the next run says when the earlier one is not comparable, or no
// earlier one of this hose is in the journal.
TEST(HoseHistory, AValueNotEnteredAnotherHoseAndRunsWithoutOne)
{
    WorkFolder folder;
    expectEnded(runAt(folder, "2026-12-17 10:30:00", kDosesBefore, hoseKolonka("1000,00")), 0);

    // The value advised was not entered (or kolonka.txt not mended).
    const RunResult notEntered = runAt(folder, "2026-12-17 11:30:00", kDosesBefore, hoseKolonka("1000,00"));
    EXPECT_NE(notEntered.console.find("прошлый расчёт: 17.12.2026 10:30, совет: ввести 992,60 имп/л\n"
                                      "в контроллере сейчас 1000,00 имп/л, после прошлого расчёта — 992,60 имп/л\n"
                                      "проверьте, введено ли значение и верно ли «установлено» в kolonka.txt\n"),
              std::string::npos)
        << notEntered.console;

    // Another dispenser of the station has no history of its own yet.
    const RunResult another = runAt(folder, "2026-12-17 12:00:00", kDosesBefore, hoseKolonka("1000,00", "4"));
    EXPECT_EQ(another.console.find("прошлый расчёт"), std::string::npos) << another.console;

    // Without трк and рукав the journal is not read back.
    const RunResult unnamed =
        runAt(folder, "2026-12-17 12:30:00", kDosesBefore, "контроллер: импульсов на литр\nустановлено: 992,60\n");
    EXPECT_EQ(unnamed.console.find("прошлый расчёт"), std::string::npos) << unnamed.console;

    // In the percent form without the value set nothing can be compared.
    const std::string onTop = "трк: 5\nрукав: 2\n";
    expectEnded(runAt(folder, "2026-12-17 13:00:00", kDosesBefore, onTop), 0);
    const RunResult percent = runAt(folder, "2026-12-17 13:30:00", kDosesAfter, onTop);
    EXPECT_NE(percent.console.find("прошлый расчёт: 17.12.2026 13:00, совет: ввести поправку +0,75 % к нынешней\n"
                                   "впишите «установлено» в kolonka.txt, чтобы сравнить с прошлым расчётом\n"),
              std::string::npos)
        << percent.console;
}

// ---------------------------------------------------------------------------
// The journal under faults.

// The first header this program wrote, and today's.
const std::string kJournalFirstHeader =
    "\xEF\xBB\xBF"
    "дата;время;АЗС;ТРК;рукав;топливо;мерник;исполнитель;контроллер;установлено;эталон 1;эталон 2;эталон 3;эталон 4;"
    "эталон 5;счётчик 1;счётчик 2;счётчик 3;счётчик 4;счётчик 5;сейчас 1, %;сейчас 2, %;сейчас 3, %;сейчас 4, %;"
    "сейчас 5, %;А;наибольшая после А, %;Б;наибольшая после Б, %;ввести;предупреждений;версия\r\n";
const std::string kJournalNewestHeader =
    kJournalFirstHeader.substr(0, kJournalFirstHeader.size() - 2) +
    ";предел, %;шаг;дискретность, л;в пределах сейчас;совет;изменение А, %;изменение Б, %;изменение ввести, %;"
    "средняя сейчас, %;средняя после, %;вид;протокол;владелец;тип ТРК;заводской номер;свидетельство мерника;"
    "температура топлива;температура воздуха;методика;пломбы сняты;пломбы установлены;проверил\r\n";

// A journal of this program's earlier header is kept byte for byte under the
// next free name, and a new one begins; its lines are no history.
TEST(RunRecord, AnEarlierJournalIsRenamedAndANewOneBegun)
{
    WorkFolder folder;
    writeTheSamples(folder);
    const std::string earlier = kJournalFirstHeader + "17.12.2026;09:00;;3;1;;;;;;\r\n";
    folder.writeFile("zhurnal.csv", earlier);
    folder.writeFile("zhurnal-1.csv", "another earlier one");

    const RunResult result = e2e::runProgram(folder, withTheClock(kSampleAnswers));

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT_ENDS_WITH(
        result.console,
        kPageLine + "журнал прежнего вида переименован в zhurnal-2.csv, начат новый zhurnal.csv\n" + kPause);
    EXPECT_EQ(result.console.find("прошлый расчёт"), std::string::npos);
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "zhurnal-2.csv"), earlier);
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "zhurnal-1.csv"), "another earlier one");
    const std::string journal = fileOrNothing(folder, "zhurnal.csv");
    EXPECT_TRUE(journal.starts_with(kJournalNewestHeader)) << journal;
}

// Notepad saves a journal without its last line end: the next line goes on a
// line of its own, never glued to the last one, and the last one is still
// read back.
TEST(RunRecord, AJournalWithoutItsLastLineEndGetsOneBeforeTheNextLine)
{
    WorkFolder folder;
    writeTheSamples(folder);
    expectEnded(e2e::runProgram(folder, withTheClock(kSampleAnswers)), 0);
    std::string journal = *folder.readFile("zhurnal.csv");
    ASSERT_TRUE(journal.ends_with("\r\n"));
    journal.resize(journal.size() - 2);
    folder.writeFile("zhurnal.csv", journal);

    const RunResult second = e2e::runProgram(folder, withTheClock(kSampleAnswers));

    expectEnded(second, 0);
    EXPECT_NE(second.console.find("прошлый расчёт: 17.12.2026 10:30"), std::string::npos) << second.console;
    const std::string after = fileOrNothing(folder, "zhurnal.csv");
    ASSERT_TRUE(after.starts_with(journal + "\r\n")) << after;
    const std::string added = after.substr(journal.size() + 2);
    EXPECT_TRUE(added.starts_with("17.12.2026;10:30;")) << added;
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1);
}

// A journal that is a FIFO or a device is no journal: the run says so and
// ends, without waiting and without telling a line as written.
TEST(RunRecord, AJournalThatIsNoOrdinaryFileIsSaid)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link to /dev/zero");
        WorkFolder folder;
        writeTheSamples(folder);
        if (fifo) {
            ASSERT_EQ(::mkfifo(folder.pathOf("zhurnal.csv").c_str(), 0666), 0);
        } else {
            ASSERT_EQ(::symlink("/dev/zero", folder.pathOf("zhurnal.csv").c_str()), 0);
        }
        const RunResult result = e2e::runProgram(folder, withTheClock(kSampleAnswers));
        expectEnded(result, 0);
        EXPECT_TRANSCRIPT_ENDS_WITH(
            result.console,
            kPageLine + "внимание: zhurnal.csv — не обычный файл, строка журнала не записана\n" + kPause);
    }
}

// Another run holds the journal's lock longer than the run waits: no history,
// no line, and the run says so; its page is kept.
TEST(RunRecord, AJournalHeldByAnotherRunIsSaidAndGetsNoLine)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    WorkFolder folder;
    writeTheSamples(folder);
    expectEnded(e2e::runProgram(folder, withTheClock(kSampleAnswers)), 0);
    const std::string journal = *folder.readFile("zhurnal.csv");
    const int lock = ::open(folder.pathOf("zhurnal.lock").c_str(), O_RDWR);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    const RunResult held = e2e::runProgram(folder, withTheClock(kSampleAnswers));

    ::close(lock);
    expectEnded(held, 0);
    EXPECT_EQ(held.console.find("прошлый расчёт"), std::string::npos);
    EXPECT_TRANSCRIPT_ENDS_WITH(
        held.console, "протокол: " + kSecondPage +
                          "\nвнимание: zhurnal.csv занят другим запуском, строка журнала не записана\n" + kPause);
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "zhurnal.csv"), journal);
}

}  // namespace
