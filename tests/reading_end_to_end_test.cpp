// in.txt and kolonka.txt as the program reads them, end to end: only regular
// files, opened without waiting, in bounded memory, and what it says about
// them.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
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

}  // namespace
