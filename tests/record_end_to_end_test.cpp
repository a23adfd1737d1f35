// The record of a run, end to end: protokol.html and zhurnal.csv as the
// program writes them beside out.txt, with the clock fixed by the test
// (FUELSWEEP_TEST_CLOCK), and the journal left byte for byte wherever a line
// cannot be added whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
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

TEST(RunRecord, TheSamplesGiveTheStoredProtocolAndJournal)
{
    WorkFolder folder;
    writeTheSamples(folder);

    const RunResult result = e2e::runProgram(folder, withTheClock(kSampleAnswers));

    expectEnded(result, 0);
    // examples/protokol.html and examples/zhurnal.csv are this run's, as the
    // program wrote them; the Windows program writes the same bytes.
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "protokol.html"), sourceFile("examples/protokol.html"));
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "zhurnal.csv"), sourceFile("examples/zhurnal.csv"));
    EXPECT_FALSE(folder.exists("protokol.html.tmp"));
}

TEST(RunRecord, ASecondRunAddsOneLineAndNoSecondMark)
{
    WorkFolder folder;
    writeTheSamples(folder);
    expectEnded(e2e::runProgram(folder, withTheClock(kSampleAnswers)), 0);
    const std::optional<std::string> first = folder.readFile("zhurnal.csv");
    ASSERT_TRUE(first.has_value());

    expectEnded(e2e::runProgram(folder, withTheClock(kSampleAnswers)), 0);

    const std::optional<std::string> second = folder.readFile("zhurnal.csv");
    ASSERT_TRUE(second.has_value());
    EXPECT_TRANSCRIPT(*second, *first + afterTheHeader(*first));
    EXPECT_EQ(second->find("\xEF\xBB\xBF", 1), std::string::npos);
}

// The run told the answer; only the journal's line is missing, and said so.
void expectTheJournalLeftAsItWas(const WorkFolder& folder, const RunResult& result, const std::string& journal,
                                 const std::string& warning)
{
    expectEnded(result, 0);
    EXPECT_TRANSCRIPT_ENDS_WITH(result.console, warning + kPause);
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "zhurnal.csv"), journal);
    EXPECT_TRUE(folder.exists("protokol.html"));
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
    for (const char* name : {"in.txt", "kolonka.txt", "out.txt", "protokol.html"}) {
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
    EXPECT_FALSE(folder.exists("protokol.html"));
    EXPECT_FALSE(folder.exists("zhurnal.csv"));
}

TEST(RunRecord, AnInterruptedRunWritesNeither)
{
    // A sweep long enough to be interrupted, and a signal.
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    WorkFolder folder;
    writeTheSamples(folder);
    const std::string journal = sourceFile("examples/zhurnal.csv");
    folder.writeFile("zhurnal.csv", journal);
    folder.writeFile("protokol.html", "earlier");
    RunOptions options = withTheClock("-30000\n30000\n0.001\n");
    options.signal = SIGINT;
    options.signalAfter = std::chrono::milliseconds(300);
    options.timeout = std::chrono::minutes(2);

    const RunResult result = e2e::runProgram(folder, options);

    expectEnded(result, 1);
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "zhurnal.csv"), journal);
    EXPECT_TRANSCRIPT(fileOrNothing(folder, "protokol.html"), "earlier");
}

TEST(RunRecord, AProtocolThatCannotBeWrittenIsSaidAndTheStatusStays)
{
    WorkFolder folder;
    writeTheSamples(folder);
    folder.makeFolder("protokol.html");

    const RunResult result = e2e::runProgram(folder, withTheClock(kSampleAnswers));

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT_ENDS_WITH(
        result.console,
        "внимание: протокол protokol.html не записан: в папке есть папка с именем protokol.html. "
        "Переименуйте или удалите её и запустите программу снова\n" +
            kPause);
    EXPECT_TRUE(folder.isFolder("protokol.html"));
    EXPECT_FALSE(folder.exists("protokol.html.tmp"));
    // The journal lists the runs whose protocol there is.
    EXPECT_FALSE(folder.exists("zhurnal.csv"));
}

}  // namespace
