// How a run ends when it does not go the usual way: a sweep stuck at the end
// value itself, answers that the console input did not take in full, and
// Ctrl+C, a closed terminal or a termination request in the middle of a
// sweep, at exact moments of out.txt's life, or while out.txt blocks.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "named_case.h"
#include "program_runner.h"
#include "program_texts.h"
#include "transcript_check.h"

#ifndef FUELSWEEP_SIGNAL_LIBRARY
#error "FUELSWEEP_SIGNAL_LIBRARY must name the library that raises signals at moments of out.txt's life"
#endif

namespace {

using e2e::expectEnded;
using e2e::RunOptions;
using e2e::RunResult;
using e2e::WorkFolder;
using named_case::caseName;
using named_case::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it by argument-dependent lookup

using namespace texts;

const std::string kReading = kReadingStarted + kReadingFinished;

RunResult run(const WorkFolder& folder, const std::string& answers)
{
    RunOptions options;
    options.input = answers;
    options.timeout = std::chrono::minutes(2);
    return e2e::runProgram(folder, options);
}

std::size_t countRows(const std::string& table)
{
    return static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n'));
}

// ---------------------------------------------------------------------------
// A step that stops moving the correction exactly at the end value.

TEST(StallAtTheEnd, IsAWholeTableAndToldAsOne)
{
    // kConstantMeanData: the mean is 31 for every correction.
    // Below 16384 floats lie 2^-10 apart and the step 2^-10 moves the
    // correction by one of them; at 16384 they lie 2^-9 apart, 16384 + 2^-10
    // is a tie and rounds to even, back to 16384, which is the end: all 1025
    // rows 16383 + k/1024 are written.
    std::string rows;
    for (int k = 0; k <= 1024; ++k) {
        char row[64];
        std::snprintf(row, sizeof row, "%d,%04d\t31,0000\n", 16383 + k / 1024, (k % 1024) * 10000 / 1024);
        rows += row;
    }
    WorkFolder folder;
    folder.writeFile("in.txt", kConstantMeanData);

    const RunResult result = run(folder, "16383\n16384\n0.0009765625\n");

    expectEnded(result, 0);
    // Each raw value 0 is named. The answer follows: every row's mean is 31,
    // the first counts; the raw values sum to 0.
    EXPECT_TRANSCRIPT(result.console, kUpToTheSweep + meterZero(1, "5") + meterZero(2, "10") + meterZero(3, "20") +
                                          meterZero(4, "40") + meterZero(5, "80") + kSweepFinished +
                                          "средняя разность ближе всего к нулю при поправке 16383,0000: 31,0000\n"
                                          "средняя разность от поправки не зависит\n" +
                                          kAnswerAfterWarnings + kPageLine + kPause);
    EXPECT_EQ(folder.readTable(), rows);
}

// ---------------------------------------------------------------------------
// The console input failed, yet the run goes on: the operator is told which
// sweep it runs, and it is that sweep.

struct WarnedCase {
    std::string name;
    std::string answers;
    bool stepAsked;
    std::string sweep;             // as the warning names it
    std::string sameSweepAnswers;  // answers the console takes in full, for the same sweep
};

class AnswersNotFullyRead : public testing::TestWithParam<WarnedCase> {};

TEST_P(AnswersNotFullyRead, NameTheSweepTakenBeforeTheReading)
{
    const WarnedCase& c = GetParam();
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);

    const RunResult result = run(folder, c.answers);

    // The same table as the sweep named, asked for plainly, and no warning
    // then; what follows the reading (the closing text and the answer) is the
    // same in both runs.
    WorkFolder plain;
    plain.writeFile("in.txt", kFuelData);
    const RunResult plainResult = run(plain, c.sameSweepAnswers);
    expectEnded(plainResult, 0);
    ASSERT_TRANSCRIPT_STARTS_WITH(plainResult.console, kUpToTheSweep + kSweepFinished);
    ASSERT_TRANSCRIPT_ENDS_WITH(plainResult.console, kPause);
    const std::string afterTheReading = plainResult.console.substr(kUpToTheSweep.size());

    expectEnded(result, 0);
    EXPECT_TRANSCRIPT(result.console, kTwoQuestions + (c.stepAsked ? kAskStep : "") +
                                          "\nвнимание: ответы прочитаны не полностью, перебор пойдёт " + c.sweep +
                                          "\n" + kReading + afterTheReading);
    const std::optional<std::string> table = folder.readTable();
    ASSERT_TRUE(table.has_value());
    EXPECT_GT(countRows(*table), 0u);
    EXPECT_TRUE(table == plain.readTable()) << "the table is not that of " << c.sweep;
}

INSTANTIATE_TEST_SUITE_P(
    Warnings, AnswersNotFullyRead,
    testing::Values(
        // Held at -32768, the input fails: end keeps 0, the step 1, and
        // neither the 5 nor the 0.5 is read.
        WarnedCase{"StartBelowTheIntegerRange", "-40000\n5\n0.5\n", true, "от -32768 до 0 с шагом 1", "-32768\n0\n1\n"},
        // Held at 32767: the step question is shown, and the step keeps 1.
        WarnedCase{"EndAboveTheIntegerRange", "32000\n40000\n0.5\n", true, "от 32000 до 32767 с шагом 1",
                   "32000\n32767\n1\n"},
        // 1e50 is held at the largest float, named as it reads back.
        WarnedCase{"StepBeyondTheFloatRange", "0\n2\n1e50\n", true, "от 0 до 2 с шагом 3,4028235e+38",
                   "0\n2\n3.4028234663852886e38\n"},
        // The input ends before the step: it keeps its preset 1.
        WarnedCase{"InputEndsBeforeTheStep", "0\n2\n", true, "от 0 до 2 с шагом 1", "0\n2\n1\n"},
        // The operator's habit: the comma ends the step at 1.
        WarnedCase{"StepWithADecimalComma", "0\n2\n1,5\n", true, "от 0 до 2 с шагом 1", "0\n2\n1\n"},
        // The end stops at the point, and ".7" answers the step: the 0.1
        // typed for it is never read.
        WarnedCase{"EndWithADecimalPoint", "-1\n3.7\n0.1\n", true, "от -1 до 3 с шагом 0,7", "-1\n3\n0.7\n"},
        WarnedCase{"StepWithAPercentSign", "0\n2\n0.5%\n", true, "от 0 до 2 с шагом 0,5", "0\n2\n0.5\n"},
        // The step named as read, not as the table would cut it (0,2999).
        WarnedCase{"StepWithAUnit", "0\n2\n0.3л\n", true, "от 0 до 2 с шагом 0,3", "0\n2\n0.3\n"}),
    caseName<WarnedCase>);

// ---------------------------------------------------------------------------
// Linux only (left out under Wine and qemu): Ctrl+C, a hang-up and a
// termination request at a random moment of a long sweep.

struct SignalCase {
    int signal;
    const char* name;
    bool waits;  // someone is at the terminal: the wait for a key follows
};

TEST(InterruptedOnLinux, AnyMomentOfTheSweepLeavesWholeRowsAndSaysHowMany)
{
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    // 200,000 rows: the sweep takes most of the run's time.
    const std::string answers = "0\n1000\n0.005\n";
    std::string table;
    std::chrono::milliseconds duration{};
    {
        WorkFolder folder;
        folder.writeFile("in.txt", kFuelData);
        const auto started = std::chrono::steady_clock::now();
        const RunResult result = run(folder, answers);
        duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        expectEnded(result, 0);
        table = folder.readFile("out.txt").value_or("");
    }
    ASSERT_GT(countRows(table), 199'000u);

    const unsigned seed = std::random_device{}();
    std::printf("random seed: %u\n", seed);
    std::mt19937 random(seed);
    // From the start of the program to a little past the end of a whole run.
    std::uniform_int_distribution<long> moments(0, duration.count() * 5 / 4 + 1);
    const SignalCase cases[] = {{SIGINT, "SIGINT", true}, {SIGTERM, "SIGTERM", false}, {SIGHUP, "SIGHUP", false}};
    constexpr int kRunsPerSignal = 15;
    for (const SignalCase& c : cases) {
        int interrupted = 0;
        for (int attempt = 0; attempt < kRunsPerSignal; ++attempt) {
            const std::chrono::milliseconds moment{moments(random)};
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(moment.count()) + " ms");
            WorkFolder folder;
            folder.writeFile("in.txt", kFuelData);
            RunOptions options;
            options.input = answers;
            options.signal = c.signal;
            options.signalAfter = moment;
            options.timeout = std::chrono::minutes(2);

            const RunResult result = e2e::runProgram(folder, options);

            ASSERT_FALSE(result.timedOut);
            const std::optional<std::string> kept = folder.readFile("out.txt");
            if (!result.exited) {
                // Before the sweep, and at the closing wait, the signal ends
                // the program as ever.
                EXPECT_EQ(result.signal, c.signal) << e2e::describe(result);
                EXPECT_TRUE(!kept || kept == table) << kept->size() << " bytes in out.txt";
                continue;
            }
            if (result.exitStatus == 0) {
                // The signal came after the last row: the table is whole and
                // told as such; only Ctrl+C leaves someone to press a key.
                EXPECT_EQ(kept, table);
                EXPECT_TRANSCRIPT_STARTS_WITH(result.console, kUpToTheSweep + kSweepFinished);
                if (c.waits) {
                    EXPECT_TRANSCRIPT_ENDS_WITH(result.console, kPause);
                }
                continue;
            }
            ++interrupted;
            expectEnded(result, 1);
            if (result.console == kUpToTheSweep + kInterruptedWhileOpening + (c.waits ? kPause : "")) {
                // The signal came as the sweep began, before out.txt was
                // emptied: no table, and on Linux an empty new file.
                EXPECT_TRUE(!kept || kept->empty()) << kept->size() << " bytes in out.txt";
                continue;
            }
            ASSERT_TRUE(kept.has_value());
            EXPECT_TRUE((kept->empty() || kept->back() == '\n') && table.compare(0, kept->size(), *kept) == 0)
                << kept->size() << " bytes kept, not whole rows of the table";
            EXPECT_LT(kept->size(), table.size());
            EXPECT_TRANSCRIPT(
                result.console,
                kUpToTheSweep + interruptedWith(static_cast<long long>(countRows(*kept))) + (c.waits ? kPause : ""));
        }
        std::printf("%s: %d of %d runs interrupted mid-sweep\n", c.name, interrupted, kRunsPerSignal);
        EXPECT_GE(interrupted, kRunsPerSignal / 4) << "too few signals fell inside the sweep to say anything";
    }
}

// ---------------------------------------------------------------------------
// Linux only: a request at each moment of out.txt's life, made exact by a
// preloaded library (signal_at_moment.cpp) that raises the signal right
// before the program's own call.

RunOptions withSignalAt(const std::string& moment, const std::string& signals)
{
    RunOptions options;
    options.input = "0\n2\n1\n";
    options.environment.emplace_back("LD_PRELOAD", FUELSWEEP_SIGNAL_LIBRARY);
    options.environment.emplace_back("FUELSWEEP_SIGNAL_AT", moment);
    options.environment.emplace_back("FUELSWEEP_SIGNALS", signals);
    // A sanitized program wants its runtime loaded first; the library has
    // nothing for it to watch.
    options.environment.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");
    return options;
}

// out.txt of an earlier run, which a run replaces once it empties out.txt.
const std::string kEarlierTable = "-1,0000\t0,5970\n";

// What out.txt holds after a request.
enum class TableAfter {
    earlierOne,   // not emptied: the earlier table, and the open told as one that gave way
    rowsWritten,  // the rows written before the request
    wholeTable,   // the request came after the last row: the run ends as a finished one
};

struct MomentCase {
    const char* moment;  // as FUELSWEEP_SIGNAL_AT names it
    TableAfter table;
    long rows = 0;  // rowsWritten: how many
};

struct RequestCase {
    const char* name;
    std::string signals;  // as FUELSWEEP_SIGNALS names them
    bool waits;           // someone is at the terminal: the wait for a key follows
};

TEST(InterruptedOnLinux, EachMomentOfOutTxtEndsWithWholeRowsTheirCountAndTheRightStatus)
{
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    const MomentCase moments[] = {
        {"create", TableAfter::earlierOne},
        {"row:1", TableAfter::rowsWritten, 1},
        // After the last row's write, or during the close.
        {"row:3", TableAfter::wholeTable},
        {"close", TableAfter::wholeTable},
    };
    const RequestCase requests[] = {
        {"SIGINT", std::to_string(SIGINT), true},
        {"SIGTERM", std::to_string(SIGTERM), false},
        {"SIGHUP", std::to_string(SIGHUP), false},
        {"SIGINT twice", std::to_string(SIGINT) + "," + std::to_string(SIGINT), true},
    };
    for (const MomentCase& moment : moments) {
        for (const RequestCase& request : requests) {
            SCOPED_TRACE(std::string(request.name) + " at " + moment.moment);
            WorkFolder folder;
            folder.writeFile("in.txt", kFuelData);
            folder.writeFile("out.txt", kEarlierTable);

            const RunResult result = e2e::runProgram(folder, withSignalAt(moment.moment, request.signals));

            const std::string wait = request.waits ? kPause : "";
            const std::optional<std::string> table = folder.readTable();
            switch (moment.table) {
            case TableAfter::earlierOne:
                expectEnded(result, 1);
                EXPECT_TRANSCRIPT(result.console, kUpToTheSweep + kInterruptedWhileOpening + wait);
                EXPECT_EQ(table, kEarlierTable);
                break;
            case TableAfter::rowsWritten:
                expectEnded(result, 1);
                EXPECT_TRANSCRIPT(result.console, kUpToTheSweep + interruptedWith(moment.rows) + wait);
                ASSERT_TRUE(table.has_value());
                EXPECT_EQ(countRows(*table), static_cast<std::size_t>(moment.rows));
                EXPECT_TRUE(kFuelRowsZeroToTwo.starts_with(*table)) << *table;
                break;
            case TableAfter::wholeTable:
                expectEnded(result, 0);
                EXPECT_TRANSCRIPT(result.console,
                                  kUpToTheSweep + kSweepFinished + kFuelAnswerZeroToTwo + kPageLine + wait);
                EXPECT_EQ(table, kFuelRowsZeroToTwo);
                break;
            }
        }
    }
}

// The sweep makes its rows a batch at a time before it writes them: a
// request raised right before any row's write, at the start, inside and at
// the ends of a batch, leaves that row (its write was under way) and the rows
// before it, no other, and tells their count.
TEST(InterruptedOnLinux, ARequestAtAnyRowOfABatchKeepsTheRowsWrittenAndTellsTheirCount)
{
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    // 201 rows, more than three batches.
    const std::string answers = "0\n200\n1\n";
    WorkFolder whole;
    whole.writeFile("in.txt", kFuelData);
    const RunResult plain = run(whole, answers);
    expectEnded(plain, 0);
    const std::string table = whole.readTable().value_or("");
    ASSERT_EQ(countRows(table), 201u);

    for (const int row : {1, 2, 63, 64, 65, 66, 127, 128, 129, 192, 193, 200}) {
        SCOPED_TRACE("SIGINT right before row " + std::to_string(row));
        WorkFolder folder;
        folder.writeFile("in.txt", kFuelData);
        RunOptions options = withSignalAt("row:" + std::to_string(row), std::to_string(SIGINT));
        options.input = answers;

        const RunResult result = e2e::runProgram(folder, options);

        expectEnded(result, 1);
        std::size_t kept = 0;
        for (int rows = 0; rows < row; ++rows) kept = table.find('\n', kept) + 1;
        EXPECT_EQ(folder.readTable(), table.substr(0, kept));
        EXPECT_TRANSCRIPT(result.console, kUpToTheSweep + interruptedWith(row) + kPause);
    }
}

TEST(InterruptedOnLinux, AnOutTxtThatBlocksGivesWayToCtrlC)
{
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    // A pipe that nobody reads blocks the open, as a hung network share
    // blocks it.
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    ASSERT_EQ(::mkfifo(folder.pathOf("out.txt").c_str(), 0644), 0);
    RunOptions options;
    options.input = "0\n2\n1\n";
    options.signal = SIGINT;
    options.signalAfter = std::chrono::milliseconds(300);
    options.timeout = std::chrono::seconds(5);

    const auto started = std::chrono::steady_clock::now();
    const RunResult result = e2e::runProgram(folder, options);
    const auto took = std::chrono::steady_clock::now() - started;

    expectEnded(result, 1);
    EXPECT_TRANSCRIPT(result.console, kUpToTheSweep + kInterruptedWhileOpening + kPause);
    EXPECT_LT(took, std::chrono::seconds(2));
}

// A request that came just before a call on out.txt that then blocks: its
// handler has already run when the call begins. The call gives way all the
// same, within a second: the program nudges itself with a signal of its own,
// also when it was started with that signal blocked, and where no timer can
// be had for it (no room for a queued signal).
TEST(InterruptedOnLinux, ARequestJustBeforeABlockingCallIsNotLost)
{
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    struct BlockedCase {
        const char* name;
        const char* moment;
        bool fillThePipe;  // a reader that reads nothing: the open succeeds, the first write blocks
        std::string told;
    };
    const BlockedCase cases[] = {
        {"open of a pipe nobody reads", "create", false, kInterruptedWhileOpening},
        {"first row into a full pipe", "row:1", true, interruptedWith(0)},
    };
    const RequestCase requests[] = {
        {"SIGINT", std::to_string(SIGINT), true},
        {"SIGTERM", std::to_string(SIGTERM), false},
    };
    struct StartCase {
        const char* name;
        std::vector<int> blockedSignals;
        std::optional<rlim_t> pendingSignalsLimit;
    };
    std::vector<int> alarmAndRealTime{SIGALRM};
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        alarmAndRealTime.push_back(signalNumber);
    const StartCase starts[] = {
        {"started as usual", {}, std::nullopt},
        {"started with SIGALRM and the real-time signals blocked", alarmAndRealTime, std::nullopt},
        {"started with no room for a queued signal", {}, 0},
        {"started with both", alarmAndRealTime, 0},
    };
    for (const StartCase& start : starts) {
        for (const BlockedCase& c : cases) {
            for (const RequestCase& request : requests) {
                SCOPED_TRACE(std::string(request.name) + " right before the " + c.name + ", " + start.name);
                WorkFolder folder;
                folder.writeFile("in.txt", kFuelData);
                ASSERT_EQ(::mkfifo(folder.pathOf("out.txt").c_str(), 0644), 0);
                // Read and write ends held here, the pipe's buffer filled.
                int pipe = -1;
                if (c.fillThePipe) {
                    pipe = ::open(folder.pathOf("out.txt").c_str(), O_RDWR | O_NONBLOCK);
                    ASSERT_GE(pipe, 0);
                    const std::string filler(4096, 'x');
                    while (::write(pipe, filler.data(), filler.size()) > 0) {
                    }
                }
                RunOptions options = withSignalAt(c.moment, request.signals);
                options.blockedSignals = start.blockedSignals;
                options.pendingSignalsLimit = start.pendingSignalsLimit;
                options.timeout = std::chrono::seconds(5);

                const auto started = std::chrono::steady_clock::now();
                const RunResult result = e2e::runProgram(folder, options);
                const auto took = std::chrono::steady_clock::now() - started;
                if (pipe >= 0) ::close(pipe);

                expectEnded(result, 1);
                EXPECT_TRANSCRIPT(result.console, kUpToTheSweep + c.told + (request.waits ? kPause : ""));
                EXPECT_LT(took, std::chrono::seconds(1));
            }
        }
    }
}

// ---------------------------------------------------------------------------
// What /proc shows of a running program, for the tests that act while one of
// its calls blocks.

std::string procFile(pid_t program, const char* name)
{
    std::ifstream file("/proc/" + std::to_string(program) + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Whether the program has ended: a zombie, or gone.
bool programEnded(pid_t program)
{
    const std::string stat = procFile(program, "stat");
    const std::size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos || stat.compare(nameEnd, 3, ") Z") == 0;
}

// The number of the system call the program is blocked in; nothing while it
// runs.
std::optional<long> blockedIn(pid_t program)
{
    const std::string call = procFile(program, "syscall");
    if (call.empty() || call.starts_with("running")) return std::nullopt;
    return std::strtol(call.c_str(), nullptr, 10);
}

// Whether a signal sent to the program is still waiting to be taken.
bool signalPending(pid_t program, int signalNumber)
{
    std::istringstream status(procFile(program, "status"));
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("SigPnd:") && !line.starts_with("ShdPnd:")) continue;
        const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
        if (((pending >> (signalNumber - 1)) & 1) != 0) return true;
    }
    return false;
}

// Waits until the program is blocked in the call, and has taken `taken` if
// it is a signal; false when it ended first, or after 10 s.
bool waitUntilBlockedIn(pid_t program, long call, int taken = 0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && !programEnded(program)) {
        if (blockedIn(program) == call && (taken == 0 || !signalPending(program, taken))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A signal from outside while out.txt's open or write blocks is no request to
// end. SIGALRM (`kill -ALRM`, `timeout -s ALRM`) takes its usual course and
// ends the program. The program's own nudge signal, sent while no request is
// noted, breaks into nothing: the call is made again, and once out.txt is
// read the run ends with the whole table.
TEST(InterruptedOnLinux, AnOutsideSignalDuringABlockedCallIsNoRequest)
{
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    struct BlockedCase {
        const char* name;
        long call;
        bool fillThePipe;  // the test's read end open, the pipe full: the open succeeds, the first write blocks
    };
    const BlockedCase cases[] = {
        {"open of a pipe nobody reads", SYS_openat, false},
        {"first row into a full pipe", SYS_write, true},
    };
    struct OutsideCase {
        const char* name;
        int signal;
        bool endsTheProgram;
    };
    const OutsideCase outside[] = {
        {"SIGALRM", SIGALRM, true},
        {"the program's own nudge, the first real-time signal", SIGRTMIN, false},
    };
    for (const BlockedCase& c : cases) {
        for (const OutsideCase& signal : outside) {
            SCOPED_TRACE(std::string(signal.name) + " during the " + c.name);
            WorkFolder folder;
            folder.writeFile("in.txt", kFuelData);
            const std::string pipePath = folder.pathOf("out.txt");
            ASSERT_EQ(::mkfifo(pipePath.c_str(), 0644), 0);
            // Filled through a write end of the test's that it then closes:
            // the program's close ends what the test reads.
            int reader = -1;
            std::string filler;
            if (c.fillThePipe) {
                reader = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
                const int writer = ::open(pipePath.c_str(), O_WRONLY | O_NONBLOCK);
                ASSERT_GE(reader, 0);
                ASSERT_GE(writer, 0);
                const std::string block(4096, 'x');
                for (ssize_t wrote = 0; (wrote = ::write(writer, block.data(), block.size())) > 0;) {
                    filler.append(block, 0, static_cast<std::size_t>(wrote));
                }
                ::close(writer);
            }
            std::string readBack;
            RunOptions options;
            options.input = "0\n2\n1\n";
            options.timeout = std::chrono::seconds(10);
            options.whileRunning = [&](pid_t program) {
                if (!waitUntilBlockedIn(program, c.call)) return;
                ::kill(program, signal.signal);
                if (signal.endsTheProgram || !waitUntilBlockedIn(program, c.call, signal.signal)) return;
                // Taken, and the call made again: now out.txt is read, to its
                // end. (Opened without waiting for a writer, which the program
                // already is, so that a program gone meanwhile leaves nothing
                // to wait for.)
                if (reader < 0) reader = ::open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
                ::fcntl(reader, F_SETFL, 0);
                char bytes[4096];
                for (ssize_t got = 0; (got = ::read(reader, bytes, sizeof bytes)) > 0;) {
                    readBack.append(bytes, static_cast<std::size_t>(got));
                }
            };

            const RunResult result = e2e::runProgram(folder, options);
            if (reader >= 0) ::close(reader);

            EXPECT_FALSE(result.timedOut);
            if (signal.endsTheProgram) {
                EXPECT_TRUE(!result.exited && result.signal == signal.signal) << e2e::describe(result);
                EXPECT_TRANSCRIPT(result.console, kUpToTheSweep);
                continue;
            }
            expectEnded(result, 0);
            EXPECT_TRANSCRIPT(result.console,
                              kUpToTheSweep + kSweepFinished + kFuelAnswerZeroToTwo + kPageLine + kPause);
            EXPECT_EQ(readBack, filler + kFuelRowsZeroToTwo);
        }
    }
}

// An open that a file server holds (a read lease, as a share's client keeps
// one): the request breaks into it before out.txt is emptied, and the earlier
// table is kept, byte for byte.
TEST(InterruptedOnLinux, AnOpenThatGaveWayLeavesTheEarlierTable)
{
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    WorkFolder folder;
    folder.writeFile("in.txt", kFuelData);
    folder.writeFile("out.txt", kEarlierTable);
    // The lease's holder is told of the program's open by SIGIO, which would
    // end the test; it does not give the lease up, as a server that hangs.
    struct sigaction tellHolder {};
    tellHolder.sa_handler = SIG_IGN;
    struct sigaction usual {};
    ::sigaction(SIGIO, &tellHolder, &usual);
    const int leased = ::open(folder.pathOf("out.txt").c_str(), O_RDONLY);
    ASSERT_GE(leased, 0);
    if (::fcntl(leased, F_SETLEASE, F_RDLCK) != 0) {
        const int error = errno;
        ::close(leased);
        ::sigaction(SIGIO, &usual, nullptr);
        GTEST_SKIP() << "no lease can be taken here: " << std::strerror(error);
    }
    RunOptions options = withSignalAt("create", std::to_string(SIGINT));
    options.timeout = std::chrono::seconds(5);

    const auto started = std::chrono::steady_clock::now();
    const RunResult result = e2e::runProgram(folder, options);
    const auto took = std::chrono::steady_clock::now() - started;
    ::close(leased);
    ::sigaction(SIGIO, &usual, nullptr);

    expectEnded(result, 1);
    EXPECT_TRANSCRIPT(result.console, kUpToTheSweep + kInterruptedWhileOpening + kPause);
    EXPECT_EQ(folder.readFile("out.txt"), kEarlierTable);
    EXPECT_LT(took, std::chrono::seconds(1));
}

}  // namespace
