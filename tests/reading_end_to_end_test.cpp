// in.txt and kolonka.txt as the program reads them, end to end: only regular
// files, opened without waiting, in bounded memory, and what it says about
// them.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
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

const std::string kNotRegularInTxt = "\nin.txt в этой папке — не обычный файл (канал или устройство)";
const std::string kNotRegularKolonkaTxt = "\nвнимание: kolonka.txt здесь — не обычный файл; программа считает без него";

// A name that no regular file has: a FIFO, which no one writes to, or a
// link to /dev/zero, which never ends.
struct NotRegular {
    const char* name;
    std::function<void(const std::string&)> make;
};
const NotRegular kNotRegular[] = {
    {"a FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); }},
    {"a link to /dev/zero", [](const std::string& at) { std::filesystem::create_symlink("/dev/zero", at); }},
};

// A run that would wait on such a file would not end by itself.
RunOptions answersOnly(const std::string& answers)
{
    RunOptions options;
    options.input = answers;
    options.timeout = std::chrono::seconds(5);
    return options;
}

TEST(InTxtNotRegular, IsRefusedAsAMissingOneSayingWhatItIs)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    for (const NotRegular& c : kNotRegular) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        c.make(folder.pathOf("in.txt"));

        const RunResult result = e2e::runProgram(folder, answersOnly("0\n2\n1\n"));

        expectEnded(result, 0);
        EXPECT_TRANSCRIPT(result.console, kTwoQuestions + kAskStep + kReadingStarted + kDataFileMissing +
                                              "\nпрограмма искала его в папке " + folder.path() + kNotRegularInTxt +
                                              "\n" + kPause);
        EXPECT_FALSE(folder.exists("out.txt"));
    }
}

TEST(KolonkaTxtNotRegular, IsSaidAndTheRunGoesOnWithoutIt)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    for (const NotRegular& c : kNotRegular) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.writeFile("in.txt", kFuelData);
        c.make(folder.pathOf("kolonka.txt"));

        const RunResult result = e2e::runProgram(folder, answersOnly("0\n2\n1\n"));

        expectEnded(result, 0);
        EXPECT_TRANSCRIPT_STARTS_WITH(result.console,
                                      kUpToTheSweep + kNotRegularKolonkaTxt + kSweepFinished + kFuelAnswerZeroToTwo);
        EXPECT_EQ(folder.readTable(), kFuelRowsZeroToTwo);
    }
}

// in.txt of any size is read in the memory of a small one: a sparse file of
// a gigabyte, one line of zeros as far as the reading goes, which is read to
// the longest line and taken as the file's one line.
TEST(InTxtOfAnySize, ASparseGigabyteIsReadInTheMemoryOfASmallFile)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    WorkFolder small;
    small.writeFile("in.txt", kFuelData);
    const RunResult smallRun = e2e::runProgram(small, answersOnly("0\n2\n1\n"));
    expectEnded(smallRun, 0);

    WorkFolder large;
    large.writeFile("in.txt", "");
    std::filesystem::resize_file(large.pathOf("in.txt"), 1LL << 30);
    const RunResult largeRun = e2e::runProgram(large, answersOnly("0\n2\n1\n"));

    expectEnded(largeRun, 0);
    EXPECT_TRANSCRIPT_STARTS_WITH(
        largeRun.console, kUpToTheSweep + readAs(1, std::string(40, '?') + "...", "0") +
                              "\nвнимание: in.txt прочитан не весь: строка 1 длиннее 65536 байт" + fewerLines(1) +
                              kSweepFinished);
    // Reading a gigabyte, or a copy of a line of it, would show a thousand
    // times over; allow the few hundred KiB that the reading's bytes take.
    std::printf("peak memory: %ld KiB for in.txt of 1 GiB, %ld KiB for a small one\n", largeRun.peakMemoryKb,
                smallRun.peakMemoryKb);
    EXPECT_LE(largeRun.peakMemoryKb, smallRun.peakMemoryKb + 4096);
}

// A line past the longest that is read: its start is the line, and the file
// ends there.
TEST(InTxtOfAnySize, ALineLongerThan64KiBEndsTheFileThere)
{
    WorkFolder folder;
    folder.writeFile("in.txt", "5\n10\n20" + std::string(70'000, ' ') + "\n40\n80\n160\n320\n640\n1280\n2560\n");

    const RunResult result = e2e::runProgram(folder, answersOnly("0\n2\n1\n"));

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT_STARTS_WITH(result.console,
                                  kUpToTheSweep + "\nвнимание: in.txt прочитан не весь: строка 3 длиннее 65536 байт" +
                                      fewerLines(3) + kSweepFinished);
}

// A character that turns the text after it (U+202E, the right-to-left
// override) would show the performer's name reversed on the page and in
// Excel: it is removed, and the line named.
TEST(KolonkaTxtTexts, LoseTheirDirectionMarks)
{
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    folder.writeFile("kolonka.txt", "азс: 7\nисполнитель: Петров\u202E И. И.\n");

    const RunResult result = e2e::runProgram(folder, answersOnly("0\n2\n1\n"));

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT_STARTS_WITH(
        result.console, kUpToTheSweep + "\nвнимание: kolonka.txt, строка 2: убраны невидимые знаки направления текста" +
                            kSweepFinished + kFuelAnswerZeroToTwo);
    const std::string override = "\u202E";
    for (const char* name : {"protokol-2026-12-17-1030.html", "zhurnal.csv"}) {
        SCOPED_TRACE(name);
        const std::optional<std::string> record = folder.readFile(name);
        ASSERT_TRUE(record.has_value());
        EXPECT_NE(record->find("Петров И. И."), std::string::npos);
        EXPECT_EQ(record->find(override), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// The settings a controller of each form has.

RunResult runWithKolonka(const std::string& data, const std::string& kolonka)
{
    WorkFolder folder;
    folder.writeFile("in.txt", data);
    folder.writeFile("kolonka.txt", kolonka);
    return e2e::runProgram(folder, answersOnly("0\n3\n1\n"));
}

// What the run says after its warnings: the sweep and the answer.
std::string afterTheWarnings(const std::string& console)
{
    const std::size_t sweepEnd = console.find(kSweepFinished);
    return sweepEnd == std::string::npos ? console : console.substr(sweepEnd);
}

struct RefusedSetting {
    const char* name;
    std::string kolonka;
    std::string unreadable;  // the same with the refused value in words
    std::string warnings;
};

// A value set or a step that no controller of the form has is refused: the
// run answers as it does for a value it cannot read, only its warning is
// its own.
TEST(ControllerSettings, ARefusedOneIsTakenAsOneThatCannotBeRead)
{
    const std::string kFormWithout = "; поправка показана в процентах к нынешней с шагом 0,01";
    const RefusedSetting cases[] = {
        {"a percentage set beyond 50", "установлено: 60\n", "установлено: ноль\n",
         "\nвнимание: kolonka.txt, строка 1: «60» — нужно от -50 до 50, не учтено"},
        {"a factor set beyond 2", "контроллер: коэффициент\nустановлено: 2,5\n",
         "контроллер: коэффициент\nустановлено: ноль\n",
         "\nвнимание: kolonka.txt, строка 1: для контроллера «коэффициент» нужна строка «установлено: …» с нынешним "
         "значением" +
             kFormWithout + "\nвнимание: kolonka.txt, строка 2: «2,5» — нужно от 0,5 до 2, не учтено"},
        {"pulses set below 1", "контроллер: импульсов на литр\nустановлено: 0,5\n",
         "контроллер: импульсов на литр\nустановлено: ноль\n",
         "\nвнимание: kolonka.txt, строка 1: для контроллера «импульсов на литр» нужна строка «установлено: …» с "
         "нынешним значением" +
             kFormWithout + "\nвнимание: kolonka.txt, строка 2: «0,5» — нужно от 1 до 100000, не учтено"},
        {"a percent step above 1", "установлено: 1,20\nшаг: 2\n", "установлено: 1,20\nшаг: ноль\n",
         "\nвнимание: kolonka.txt, строка 2: шаг «2» больше 1, взят 0,01"},
        {"a factor step above 0,01", "контроллер: коэффициент\nустановлено: 1,0000\nшаг: 0,05\n",
         "контроллер: коэффициент\nустановлено: 1,0000\nшаг: ноль\n",
         "\nвнимание: kolonka.txt, строка 3: шаг «0,05» больше 0,01, взят 0,0001"},
        {"a pulses step above a hundredth of the value set",
         "контроллер: импульсов на литр\nустановлено: 1000,00\nшаг: 20\n",
         "контроллер: импульсов на литр\nустановлено: 1000,00\nшаг: ноль\n",
         "\nвнимание: kolonka.txt, строка 3: шаг «20» больше 10, взят 0,01"},
    };
    for (const RefusedSetting& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult refused = runWithKolonka(kHonestDoses, c.kolonka);
        const RunResult unreadable = runWithKolonka(kHonestDoses, c.unreadable);

        expectEnded(refused, 0);
        EXPECT_TRANSCRIPT_STARTS_WITH(refused.console, kUpToTheSweep + c.warnings + kSweepFinished);
        EXPECT_TRANSCRIPT(afterTheWarnings(refused.console), afterTheWarnings(unreadable.console));
    }
}

// A value set off the step is taken as typed, and said with the step.
TEST(ControllerSettings, AValueSetOffTheStepIsTakenAsTypedAndSaid)
{
    const RunResult result = runWithKolonka(kHonestDoses, "установлено: 1,234\n");

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT_STARTS_WITH(
        result.console,
        kUpToTheSweep + "\nвнимание: kolonka.txt, строка 1: «1,234» не кратно шагу 0,01, но учтено" + kSweepFinished);
    EXPECT_NE(result.console.find(" вместо 1,234 % (Б)\n"), std::string::npos) << result.console;
}

// 60 KB of lines without a colon (another file under the name): the first
// ten warnings and one line for the other 29,990, on the console and in the
// protocol alike; the journal counts all 30,000.
TEST(KolonkaTxtWarnings, TenAreShownAndTheOthersCounted)
{
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    std::string kolonka;
    for (int i = 0; i < 30'000; ++i) kolonka += "x\n";
    folder.writeFile("kolonka.txt", kolonka);

    const RunResult result = e2e::runProgram(folder, answersOnly("0\n2\n1\n"));

    expectEnded(result, 0);
    std::string warnings;
    for (int line = 1; line <= 10; ++line) {
        warnings += "\nвнимание: kolonka.txt, строка " + std::to_string(line) +
                    ": нет двоеточия между ключом и значением («x»), строка пропущена";
    }
    const std::string count = "\nвнимание: ещё предупреждений о kolonka.txt: 29990 (показаны первые 10)";
    EXPECT_TRANSCRIPT_STARTS_WITH(result.console, kUpToTheSweep + warnings + count + kSweepFinished);
    const std::optional<std::string> page = folder.readFile("protokol-2026-12-17-1030.html");
    ASSERT_TRUE(page.has_value());
    EXPECT_NE(page->find("kolonka.txt, строка 10:"), std::string::npos);
    EXPECT_NE(page->find(count.substr(1)), std::string::npos);
    EXPECT_EQ(page->find("kolonka.txt, строка 11:"), std::string::npos);
    // The journal counts every warning, the ones only counted too.
    const std::optional<std::string> journal = folder.readFile("zhurnal.csv");
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(lastJournalField(*journal, "предупреждений"), "30000");
}

// ---------------------------------------------------------------------------
// Answers no dispenser needs.

// Every dose reads 20 % low (raw 10 for 12,5 and so on): +25,00 % brings each
// to 0, a change that asks for the files to be checked, after what to enter
// and its two lines.
TEST(UnlikelyAnswers, AChangeAboveTwentyPercentIsShownAndQuestioned)
{
    const std::string data = "12,5\n25\n50\n100\n200\n10\n20\n40\n80\n160\n";
    const std::string checkTheFiles = "изменение показаний больше 20 %: проверьте in.txt и kolonka.txt\n";
    struct ChangeCase {
        const char* name;
        std::string kolonka;
        std::string lines;  // what to enter, then the question
    };
    const ChangeCase cases[] = {
        {"on top of the value set", "", "ввести в контроллер: поправку +25,00 % к нынешней (А)\n" + kNotTheSum},
        {"with the value set", "установлено: 0\n", "ввести в контроллер: 25,00 % вместо 0,00 % (А)\n"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.writeFile("in.txt", data);
        if (!c.kolonka.empty()) folder.writeFile("kolonka.txt", c.kolonka);

        const RunResult result = e2e::runProgram(folder, answersOnly("0\n3\n1\n"));

        expectEnded(result, 0);
        EXPECT_NE(result.console.find("\nА: " + std::string(c.kolonka.empty() ? "+" : "") + "25,00 %"),
                  std::string::npos)
            << result.console;
        EXPECT_NE(result.console.find("\n" + c.lines + checkTheFiles), std::string::npos) << result.console;
    }
}

// A reference typed negative: each dose would need -200 %, a change below
// any reading. No A can be given; the line in its place says why, nothing
// is to be entered, and the journal's advice stays empty.
TEST(UnlikelyAnswers, WithoutAOneLineSaysWhyAndNothingIsAdvised)
{
    WorkFolder folder;
    folder.writeFile("in.txt", "-10\n-20\n-40\n-80\n-160\n10\n20\n40\n80\n160\n");

    const RunResult result = e2e::runProgram(folder, answersOnly("0\n3\n1\n"));

    expectEnded(result, 0);
    EXPECT_NE(result.console.find("\nА: нет — ни одно значение контроллера не даёт показаний больше 0\n"),
              std::string::npos)
        << result.console;
    EXPECT_EQ(result.console.find("ввести в контроллер"), std::string::npos) << result.console;
    const std::optional<std::string> journal = folder.readFile("zhurnal.csv");
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(lastJournalField(*journal, "совет"), "") << *journal;
}

}  // namespace
