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

}  // namespace
