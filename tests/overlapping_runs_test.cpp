// Two runs at once in one folder, as two technicians or a double click start
// them: pairs of runs started a few milliseconds apart, some with the first
// run's writes of the record stalled (a preloaded library,
// stall_record_writes.cpp) for less than the journal's lock waits. After each
// pair: no journal line lost, doubled or glued, one mark and one header, no
// page mixed or replaced, no temporary file left, and every message of both
// runs true and in Russian. FUELSWEEP_OVERLAP_PAIRS in the environment sets
// how many pairs of each kind run (40 and 8 by default); the figures of a run
// go to standard output.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"
#include "program_texts.h"

namespace {

using e2e::RunOptions;
using e2e::RunResult;
using e2e::WorkFolder;

std::string sourceFile(const std::string& path)
{
    std::ifstream in(std::string(FUELSWEEP_SOURCE_DIR) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int pairsOf(int usual)
{
    const char* text = std::getenv("FUELSWEEP_OVERLAP_PAIRS");
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : usual;
}

std::size_t count(const std::string& text, const std::string& piece)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++found;
    return found;
}

// The first run answers whole; the second answers its step with a character
// too many, so that its page and its journal line carry a warning the first
// run's do not: each run's page and line can be told apart.
const std::string kFirstAnswers = "-1\n3\n0.1\n";
const std::string kSecondAnswers = "-1\n3\n0.1x\n";
const std::string kSecondsWarning = "ответы прочитаны не полностью";

struct Tally {
    int pairs = 0;
    int linesLost = 0;
    int linesDoubled = 0;
    int linesGlued = 0;
    int headersDoubled = 0;
    int pagesMixed = 0;
    int temporariesLeft = 0;
    int untrueMessages = 0;
};

// The page a run named on its console.
std::string pageNamedBy(const std::string& console)
{
    const std::size_t at = console.find("\nпротокол: ");
    if (at == std::string::npos) return {};
    const std::size_t start = at + std::string("\nпротокол: ").size();
    return console.substr(start, console.find('\n', start) - start);
}

void runPair(Tally& tally, bool stalled, std::mt19937& random)
{
    WorkFolder folder;
    folder.writeFile("in.txt", sourceFile("examples/in.txt"));
    folder.writeFile("kolonka.txt", sourceFile("examples/kolonka.txt"));
    RunOptions first;
    first.input = kFirstAnswers;
    RunOptions second;
    second.input = kSecondAnswers;
    if (stalled) {
        first.environment.emplace_back("LD_PRELOAD", FUELSWEEP_STALL_LIBRARY);
        first.environment.emplace_back("FUELSWEEP_STALL_MS", "1500");
        first.environment.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");
    }
    // The second starts up to 20 ms after the first, or while the first is
    // stalled in its record.
    const auto delay = std::chrono::milliseconds(stalled ? 300 : std::uniform_int_distribution<int>(0, 20)(random));
    RunResult firstResult;
    RunResult secondResult;
    std::thread firstRun([&] { firstResult = e2e::runProgram(folder, first); });
    std::this_thread::sleep_for(delay);
    std::thread secondRun([&] { secondResult = e2e::runProgram(folder, second); });
    firstRun.join();
    secondRun.join();
    ++tally.pairs;

    e2e::expectEnded(firstResult, 0);
    e2e::expectEnded(secondResult, 0);
    // Every message of the record in Russian and true: each run named its
    // page, no system text in English.
    for (const RunResult* result : {&firstResult, &secondResult}) {
        if (pageNamedBy(result->console).empty() || result->console.find("No such file") != std::string::npos ||
            result->console.find("внимание: протокол") != std::string::npos) {
            ++tally.untrueMessages;
            ADD_FAILURE() << result->console;
        }
    }
    // Each page whole, under a name of its own, and the run's own.
    const std::string firstPage = pageNamedBy(firstResult.console);
    const std::string secondPage = pageNamedBy(secondResult.console);
    const std::string firstBytes = folder.readFile(firstPage).value_or("");
    const std::string secondBytes = folder.readFile(secondPage).value_or("");
    if (firstPage == secondPage || count(firstBytes, "</html>") != 1 || count(secondBytes, "</html>") != 1 ||
        firstBytes.find(kSecondsWarning) != std::string::npos ||
        secondBytes.find(kSecondsWarning) == std::string::npos) {
        ++tally.pagesMixed;
        ADD_FAILURE() << "pages " << firstPage << " and " << secondPage;
    }
    for (const std::string& name : folder.names()) {
        if (name.ends_with(".tmp")) {
            ++tally.temporariesLeft;
            ADD_FAILURE() << "left: " << name;
        }
    }
    // The journal: one mark, one header, and each run's line once, whole.
    const std::string journal = folder.readFile("zhurnal.csv").value_or("");
    const std::string header = journal.substr(0, journal.find("\r\n") + 2);
    if (count(journal, "\xEF\xBB\xBF") != 1 || count(journal, header) != 1) {
        ++tally.headersDoubled;
        ADD_FAILURE() << journal;
    }
    const std::size_t fields = count(header, ";");
    std::vector<std::string> lines;
    for (std::size_t at = header.size(); at < journal.size();) {
        const std::size_t end = journal.find("\r\n", at);
        lines.push_back(journal.substr(at, end - at));
        at = end == std::string::npos ? journal.size() : end + 2;
    }
    int firsts = 0;
    int seconds = 0;
    for (const std::string& line : lines) {
        if (count(line, ";") != fields) {
            ++tally.linesGlued;
            ADD_FAILURE() << "a line of another width: " << line;
        }
        // The number of warnings, right after the value to enter.
        (line.find(";0;1.0.0.0;") != std::string::npos ? firsts : seconds) += 1;
    }
    tally.linesLost += std::max(0, 1 - firsts) + std::max(0, 1 - seconds);
    tally.linesDoubled += std::max(0, firsts - 1) + std::max(0, seconds - 1);
    EXPECT_EQ(firsts, 1) << journal;
    EXPECT_EQ(seconds, 1) << journal;
}

void report(const char* kind, const Tally& tally)
{
    std::printf(
        "%s pairs: %d; lines lost %d, doubled %d, glued %d; headers doubled %d; pages mixed or replaced %d; "
        "temporary files left %d; untrue messages %d\n",
        kind, tally.pairs, tally.linesLost, tally.linesDoubled, tally.linesGlued, tally.headersDoubled,
        tally.pagesMixed, tally.temporariesLeft, tally.untrueMessages);
}

TEST(OverlappingRuns, NaturalPairsKeepEveryLineAndPageWhole)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    std::mt19937 random(std::random_device{}());
    Tally tally;
    for (int i = pairsOf(40); i > 0 && !HasFailure(); --i) runPair(tally, false, random);
    report("natural", tally);
}

TEST(OverlappingRuns, PairsWithAStalledRecordKeepEveryLineAndPageWhole)
{
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    std::mt19937 random(std::random_device{}());
    Tally tally;
    for (int i = pairsOf(8); i > 0 && !HasFailure(); --i) runPair(tally, true, random);
    report("stalled", tally);
}

}  // namespace
