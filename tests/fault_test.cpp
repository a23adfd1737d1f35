// Faults on Linux, on the built program: out.txt that cannot be created, a
// disk that fills up at any row, the process killed at any moment of a sweep,
// and the program's memory over millions of rows. They lean on Linux itself
// (resource limits, SIGKILL, the kernel's account of a process's memory), so
// they form the suite "Faults" of their own.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "program_runner.h"
#include "program_texts.h"

namespace {

using e2e::RunOptions;
using e2e::RunResult;
using e2e::WorkFolder;

using namespace texts;

// The run told of a whole table: its closing text, then the answer, then the wait.
bool toldOfAWholeTable(const std::string& console)
{
    return console.find(kSweepFinished) != std::string::npos && console.ends_with(kPause);
}

RunResult run(const WorkFolder& folder, const std::string& answers, std::chrono::milliseconds timeout)
{
    RunOptions options;
    options.input = answers;
    options.timeout = timeout;
    return e2e::runProgram(folder, options);
}

std::size_t countRows(const std::string& table)
{
    return static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n'));
}

// Whether `part` is the first whole rows of `table`, byte for byte.
bool isWholeRowsOf(const std::string& part, const std::string& table)
{
    return (part.empty() || part.back() == '\n') && table.compare(0, part.size(), part) == 0;
}

// Every file and folder under the working folder, with the bytes of each file.
std::map<std::string, std::optional<std::string>> snapshot(const WorkFolder& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::optional<std::string>> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path())) {
        const std::string name = fs::relative(entry.path(), folder.path()).string();
        entries[name] = entry.is_regular_file() ? folder.readFile(name) : std::nullopt;
    }
    return entries;
}

// The same run whole: its status, its console and out.txt.
std::string wholeTable(const std::string& data, const std::string& answers,
                       std::chrono::milliseconds* duration = nullptr)
{
    WorkFolder folder;
    folder.writeFile("in.txt", data);
    const auto started = std::chrono::steady_clock::now();
    const RunResult result = run(folder, answers, std::chrono::minutes(5));
    if (duration != nullptr) {
        *duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    }
    EXPECT_TRUE(result.exited && result.exitStatus == 0) << e2e::describe(result);
    EXPECT_TRUE(toldOfAWholeTable(result.console)) << result.console;
    return folder.readFile("out.txt").value_or("");
}

std::mt19937 seededGenerator()
{
    const unsigned seed = std::random_device{}();
    std::printf("random seed: %u\n", seed);
    return std::mt19937(seed);
}

TEST(Faults, OutTxtAFolderTouchesNoFile)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    folder.makeFolder("out.txt");
    folder.writeFile("out.txt/table of yesterday.txt", "0,0000\t0,3000\n");
    folder.writeFile("notes.txt", "пробы\n");
    const auto before = snapshot(folder);

    const RunResult result = run(folder, "0\n2\n1\n", std::chrono::seconds(10));

    EXPECT_TRUE(result.exited && result.exitStatus == 1) << e2e::describe(result);
    EXPECT_NE(result.console.find("НЕ УДАЛОСЬ СОЗДАТЬ ФАЙЛ РЕЗУЛЬТАТОВ out.txt: "), std::string::npos)
        << result.console;
    EXPECT_EQ(snapshot(folder), before);
}

TEST(Faults, DiskFullAtAnyRowKeepsTheWholeRowsBeforeIt)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    const std::string answers = "-50\n50\n0.25\n";  // 401 rows of various lengths
    const std::string table = wholeTable(kFuelData, answers);
    ASSERT_EQ(countRows(table), 401u);

    std::mt19937 random = seededGenerator();
    // Short of the table's last byte, its line end: the limit never holds
    // the whole table, also where it is moved to the end of a row.
    std::uniform_int_distribution<std::size_t> sizes(0, table.size() - 2);
    constexpr int kFaults = 40;
    std::size_t rowsChecked = 0;
    for (int fault = 0; fault < kFaults; ++fault) {
        // Every fourth limit falls right at the end of a row.
        std::size_t limit = sizes(random);
        if (fault % 4 == 0) limit = table.rfind('\n', limit) == std::string::npos ? 0 : table.rfind('\n', limit) + 1;
        SCOPED_TRACE("file size limit " + std::to_string(limit));
        WorkFolder folder;
        folder.writeFile("in.txt", kFuelData);
        RunOptions options;
        options.input = answers;
        options.fileSizeLimit = limit;

        const RunResult result = e2e::runProgram(folder, options);

        EXPECT_TRUE(result.exited && result.exitStatus == 1) << e2e::describe(result);
        const std::string kept = folder.readFile("out.txt").value_or("missing");
        EXPECT_TRUE(isWholeRowsOf(kept, table)) << kept.size() << " bytes kept";
        EXPECT_LE(kept.size(), limit);
        EXPECT_GT(table.find('\n', kept.size()) + 1, limit) << "the next row would have fit";
        EXPECT_NE(result.console.find("в ней целых строк: " + std::to_string(countRows(kept)) + "."), std::string::npos)
            << result.console;
        rowsChecked += countRows(kept);
    }
    std::printf("disk full: %d faults injected, %zu rows checked\n", kFaults, rowsChecked);
}

TEST(Faults, KilledAtAnyMomentLeavesWholeRowsOfTheFullTableAndAtMostOneCutAtAPage)
{
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    // About 50,000 rows: the sweep takes most of the run's time.
    const std::string answers = "0\n500\n0.01\n";
    std::chrono::milliseconds duration{};
    const std::string table = wholeTable(kFuelData, answers, &duration);
    ASSERT_GT(countRows(table), 49'900u);

    std::mt19937 random = seededGenerator();
    // From the start of the program to a little past the end of the whole run.
    std::uniform_int_distribution<long> moments(1, duration.count() * 5 / 4 + 1);
    // FUELSWEEP_KILLS in the environment asks for a longer run.
    const char* kills = std::getenv("FUELSWEEP_KILLS");
    const int kRuns = kills != nullptr && std::atoi(kills) > 0 ? std::atoi(kills) : 40;
    int killedMidSweep = 0;
    int rowsCutAtPage = 0;
    std::size_t rowsChecked = 0;
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (int attempt = 0; attempt < kRuns; ++attempt) {
        const std::chrono::milliseconds moment{moments(random)};
        SCOPED_TRACE("killed after " + std::to_string(moment.count()) + " ms");
        WorkFolder folder;
        folder.writeFile("in.txt", kFuelData);

        const RunResult result = run(folder, answers, moment);

        const std::optional<std::string> kept = folder.readFile("out.txt");
        // A run that ended just as the kill came counts as whole.
        if (result.exited) {
            EXPECT_TRUE(result.exited && result.exitStatus == 0) << e2e::describe(result);
            EXPECT_EQ(kept, table);
            continue;
        }
        EXPECT_EQ(result.signal, SIGKILL) << e2e::describe(result);
        if (!kept) continue;  // killed before the table was created
        // Linux ends a write between two pages of the file when the process
        // is killed: a row that crosses a page boundary can be cut there. Only
        // there, and only the last row, which then lacks its line end.
        const std::size_t wholeRows = kept->rfind('\n') == std::string::npos ? 0 : kept->rfind('\n') + 1;
        const bool cutAtPage = wholeRows < kept->size() && kept->size() % pageSize == 0;
        EXPECT_TRUE(table.compare(0, kept->size(), *kept) == 0 && (wholeRows == kept->size() || cutAtPage))
            << kept->size() << " bytes kept, ending in \"" << kept->substr(wholeRows > 30 ? wholeRows - 30 : 0)
            << "\"; the whole table there: \"" << table.substr(wholeRows > 30 ? wholeRows - 30 : 0, 60) << "\"";
        if (cutAtPage) ++rowsCutAtPage;
        if (kept->size() < table.size()) ++killedMidSweep;
        rowsChecked += countRows(*kept);
    }
    std::printf("killed: %d runs, %d of them mid-sweep, %zu whole rows checked, %d rows cut at a page boundary\n",
                kRuns, killedMidSweep, rowsChecked, rowsCutAtPage);
    EXPECT_GE(killedMidSweep, kRuns / 8) << "too few kills fell inside the sweep to say anything";
}

TEST(Faults, PeakMemoryDoesNotGrowWithTheRows)
{
    SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
    struct Sweep {
        std::string answers;
        std::size_t minimumRows;
        long peakKb = 0;
    };
    // Twenty thousand rows and thirty times as many: buffered rows, some
    // 13 MB of them, would show many times over the allowance below.
    Sweep sweeps[] = {{"-100\n100\n0.01\n", 19'990}, {"-3276\n3276\n0.01\n", 650'000}};
    for (Sweep& sweep : sweeps) {
        WorkFolder folder;
        folder.writeFile("in.txt", kFuelData);
        const RunResult result = run(folder, sweep.answers, std::chrono::minutes(5));
        ASSERT_TRUE(result.exited && result.exitStatus == 0) << e2e::describe(result);
        EXPECT_TRUE(toldOfAWholeTable(result.console)) << result.console;
        sweep.peakKb = result.peakMemoryKb;

        // Count the rows as a stream: the test's own memory stays small, and
        // the next program it starts does not inherit a large copy.
        std::ifstream table(folder.pathOf("out.txt"), std::ios::binary);
        std::string row;
        std::size_t rows = 0;
        while (std::getline(table, row)) ++rows;
        EXPECT_GE(rows, sweep.minimumRows);
        std::printf("%zu rows: peak memory %ld KiB\n", rows, sweep.peakKb);
    }
    // A few hundred rows of buffers would already show; allow the noise of
    // the C library's own allocations.
    EXPECT_LE(sweeps[1].peakKb, sweeps[0].peakKb + sweeps[0].peakKb / 10 + 512);
}

}  // namespace
