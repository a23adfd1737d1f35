// The wait for a key at the end of a run, on a real terminal: the program runs
// on a pseudo-terminal, answers come as typed keys, and the terminal's settings
// are read before, during and after the wait.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"
#include "program_texts.h"
#include "transcript_check.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

using namespace texts;

// The program on the slave side of a new pseudo-terminal, as its controlling
// terminal; the test types on the master side. `ignored` signals are ignored
// when the program starts, as a script's trap '' INT or nohup leave them, and
// `blocked` ones blocked, as a parent's signal mask leaves them; `environment`
// ("NAME=value") comes on top of LC_ALL.
class TerminalRun {
public:
    explicit TerminalRun(const e2e::WorkFolder& folder, const std::vector<int>& ignored = {},
                         const std::vector<int>& blocked = {}, std::vector<std::string> environment = {})
    {
        std::vector<std::string> command = e2e::programCommand();
        std::vector<char*> argv;
        for (std::string& word : command) argv.push_back(word.data());
        argv.push_back(nullptr);
        environment.emplace_back("LC_ALL=C.UTF-8");
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        sigset_t mask;
        sigemptyset(&mask);
        for (const int signalNumber : blocked) sigaddset(&mask, signalNumber);
        const std::string& workingFolder = folder.path();

        child_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (child_ == 0) {
            for (const int signalNumber : ignored) signal(signalNumber, SIG_IGN);
            sigprocmask(SIG_SETMASK, &mask, nullptr);
            if (chdir(workingFolder.c_str()) == 0) execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (child_ < 0) {
            ADD_FAILURE() << "forkpty: " << std::strerror(errno);
            return;
        }
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        // The slave side, held open to read its settings at any time.
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave_ < 0) ADD_FAILURE() << "cannot open " << ptsname(master_) << ": " << std::strerror(errno);
    }

    ~TerminalRun()
    {
        if (running()) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }

    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    bool started() const { return child_ > 0 && slave_ >= 0; }

    void sendSignal(int signalNumber) { kill(child_, signalNumber); }

    // Hangs up the terminal, as when its window is closed.
    void hangUp()
    {
        close(master_);
        master_ = -1;
    }

    void type(const std::string& keys)
    {
        std::size_t sent = 0;
        const auto deadline = Clock::now() + milliseconds(5000);
        while (sent < keys.size() && Clock::now() < deadline) {
            const ssize_t wrote = write(master_, keys.data() + sent, keys.size() - sent);
            if (wrote > 0)
                sent += static_cast<std::size_t>(wrote);
            else
                readFor(milliseconds(5));
        }
        ASSERT_EQ(sent, keys.size()) << "the terminal did not take the keys";
    }

    // Reads what the program shows until `text` has appeared, at most `timeout`.
    bool readUntil(const std::string& text, milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (shown_.find(text) == std::string::npos) {
            if (Clock::now() >= deadline) return false;
            readFor(milliseconds(20));
        }
        return true;
    }

    // Reads what the program shows for this long, so it never blocks on output.
    void readFor(milliseconds duration)
    {
        const auto deadline = Clock::now() + duration;
        for (;;) {
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return;
            if (master_ < 0) {
                std::this_thread::sleep_for(milliseconds(left));
                return;
            }
            pollfd watched{master_, POLLIN, 0};
            if (poll(&watched, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[4096];
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got > 0)
                shown_.append(buffer, static_cast<std::size_t>(got));
            else
                std::this_thread::sleep_for(milliseconds(5));
        }
    }

    bool running()
    {
        if (child_ <= 0 || status_) return false;
        int status = 0;
        if (waitpid(child_, &status, WNOHANG) == child_) status_ = status;
        return !status_;
    }

    // Whether the program has been stopped (SIGSTOP) within `timeout`.
    bool stoppedWithin(milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (running() && Clock::now() < deadline) {
            int status = 0;
            const pid_t changed = waitpid(child_, &status, WNOHANG | WUNTRACED);
            if (changed == child_ && WIFSTOPPED(status)) return true;
            if (changed == child_) status_ = status;
            readFor(milliseconds(5));
        }
        return false;
    }

    // The wait status once the program has ended, or nothing after `timeout`.
    std::optional<int> endWithin(milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (running() && Clock::now() < deadline) readFor(milliseconds(10));
        return status_;
    }

    termios settings() const
    {
        termios now{};
        EXPECT_EQ(tcgetattr(slave_, &now), 0) << std::strerror(errno);
        return now;
    }

    // Sets the terminal's settings, as a shell does when it takes the
    // terminal back from a stopped job.
    void setSettings(const termios& settings) const
    {
        EXPECT_EQ(tcsetattr(slave_, TCSANOW, &settings), 0) << std::strerror(errno);
    }

    const std::string& shown() const { return shown_; }

private:
    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    std::optional<int> status_;
    std::string shown_;
};

void expectSameSettings(const termios& before, const termios& after)
{
    EXPECT_EQ(after.c_lflag & ICANON, before.c_lflag & ICANON);
    EXPECT_EQ(after.c_lflag & ECHO, before.c_lflag & ECHO);
    EXPECT_EQ(after.c_lflag, before.c_lflag)
        << std::hex << "c_lflag before 0x" << before.c_lflag << ", after 0x" << after.c_lflag;
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc), 0) << "control characters differ";
}

// The program has shown the pause prompt and waits: still running after a
// while, with the terminal taking single keys without echo.
void expectWaitingForAKey(TerminalRun& terminal)
{
    ASSERT_TRUE(terminal.readUntil(kPausePrompt, milliseconds(10'000))) << "no pause prompt; the terminal showed:\n"
                                                                        << terminal.shown();
    terminal.readFor(milliseconds(300));
    ASSERT_TRUE(terminal.running()) << "the wait ended without a key; the terminal showed:\n" << terminal.shown();
    const termios during = terminal.settings();
    EXPECT_EQ(during.c_lflag & ICANON, 0u) << "the wait needs Enter";
    EXPECT_EQ(during.c_lflag & ECHO, 0u) << "the key would be echoed";
}

// How the program ended: its exit code, or the signal that ended it.
struct Ending {
    bool bySignal;
    int number;
};
constexpr Ending exitCode(int code) { return {false, code}; }
constexpr Ending signalled(int signalNumber) { return {true, signalNumber}; }

// The program has ended within five seconds, as `expected` says; `ifNot`
// says what it means when it has not ended.
void expectEndWithin5Seconds(TerminalRun& terminal, Ending expected, const std::string& ifNot)
{
    const std::optional<int> status = terminal.endWithin(milliseconds(5000));
    ASSERT_TRUE(status.has_value()) << ifNot;
    if (expected.bySignal) {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == expected.number) << "wait status " << *status;
    } else {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == expected.number) << "wait status " << *status;
    }
}

// Answers 0, 2 and 1 (a sweep of three rows) and checks that the program
// then waits for a key.
void answerAndWaitForAKey(TerminalRun& terminal)
{
    terminal.type("0\n2\n1\n");
    expectWaitingForAKey(terminal);
}

// Each test runs the Linux program in a folder of its own with the fuel data
// in in.txt.
class OnATerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_PROGRAM_RUNS(linuxProgram);
        folder.writeFile("in.txt", kFuelData);
    }

    e2e::WorkFolder folder;
};
class TerminalWait : public OnATerminal {};
class TerminalProgress : public OnATerminal {};

struct TypeAheadCase {
    const char* name;
    std::string keysBeforeThePrompt;
};

TEST_F(TerminalWait, BlocksUntilOneKeyEndsItAndRestoresTheSettings)
{
    const TypeAheadCase cases[] = {
        {"answers alone", "0\n2\n1\n"},
        // The rest of the step's line stays unread by the questions.
        {"more text on the line of the last answer", "0\n2\n1 и ещё текст\n"},
        // Lines typed ahead, before the prompt is shown.
        {"lines typed ahead of the prompt", "0\n2\n1\nещё строка\nи ещё одна\n"},
    };
    for (const TypeAheadCase& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::WorkFolder caseFolder;
        caseFolder.writeFile("in.txt", kFuelData);
        TerminalRun terminal(caseFolder);
        ASSERT_TRUE(terminal.started());
        const termios before = terminal.settings();
        ASSERT_NE(before.c_lflag & ICANON, 0u);
        ASSERT_NE(before.c_lflag & ECHO, 0u);

        terminal.type(c.keysBeforeThePrompt);
        expectWaitingForAKey(terminal);

        // One key, no Enter.
        terminal.type("x");
        expectEndWithin5Seconds(terminal, exitCode(0), "one key did not end the wait");

        // After the prompt only the line end (CR LF on the terminal): the key
        // is not echoed.
        EXPECT_TRUE(terminal.readUntil(kPausePrompt + "\r\n", milliseconds(2000)));
        terminal.readFor(milliseconds(50));
        const std::string& shown = terminal.shown();
        EXPECT_EQ(shown.substr(shown.find(kPausePrompt) + kPausePrompt.size()), "\r\n");
        EXPECT_NE(shown.find("подсчёт завершила без видимых проблем"), std::string::npos) << shown;

        expectSameSettings(before, terminal.settings());
        EXPECT_EQ(caseFolder.readFile("out.txt"), kFuelRowsZeroToTwo);
    }
}

TEST_F(TerminalWait, CtrlCEndsTheWaitBySigintAndRestoresTheSettings)
{
    TerminalRun terminal(folder);
    ASSERT_TRUE(terminal.started());
    const termios before = terminal.settings();

    answerAndWaitForAKey(terminal);

    terminal.type("\x03");
    expectEndWithin5Seconds(terminal, signalled(SIGINT), "Ctrl+C did not end the program");

    expectSameSettings(before, terminal.settings());
}

TEST_F(TerminalWait, HangupEndsTheWaitAndTheProgram)
{
    TerminalRun terminal(folder);
    ASSERT_TRUE(terminal.started());

    answerAndWaitForAKey(terminal);

    terminal.hangUp();
    expectEndWithin5Seconds(terminal, signalled(SIGHUP), "the program still waits on a terminal that is gone");
    EXPECT_EQ(folder.readFile("out.txt"), kFuelRowsZeroToTwo);
}

TEST_F(TerminalWait, SignalsIgnoredAtTheStartStayIgnoredAtTheWait)
{
    TerminalRun terminal(folder, {SIGINT, SIGTERM, SIGHUP});
    ASSERT_TRUE(terminal.started());
    const termios before = terminal.settings();

    answerAndWaitForAKey(terminal);

    // Ctrl+C typed, a termination request and a hang-up signal: the wait goes on.
    terminal.type("\x03");
    terminal.sendSignal(SIGTERM);
    terminal.sendSignal(SIGHUP);
    terminal.readFor(milliseconds(500));
    ASSERT_TRUE(terminal.running()) << "an ignored signal ended the wait: " << terminal.shown();

    terminal.type("x");
    expectEndWithin5Seconds(terminal, exitCode(0), "one key did not end the wait");
    expectSameSettings(before, terminal.settings());
    EXPECT_EQ(folder.readFile("out.txt"), kFuelRowsZeroToTwo);
}

// Signals the program was started with blocked (a parent's signal mask)
// stay blocked through every stage: Ctrl+C, a termination request and a
// hang-up sent while the answers are awaited wait unseen, and the run goes on
// as if none came.
TEST_F(TerminalWait, SignalsBlockedAtTheStartStayBlockedThroughTheRun)
{
    folder.writeFile("out.txt", "-1,0000\t0,5970\n");
    TerminalRun terminal(folder, {}, {SIGINT, SIGTERM, SIGHUP});
    ASSERT_TRUE(terminal.started());
    const termios before = terminal.settings();

    ASSERT_TRUE(terminal.readUntil(kAskStart, milliseconds(10'000))) << terminal.shown();
    terminal.type("\x03");
    terminal.sendSignal(SIGTERM);
    terminal.sendSignal(SIGHUP);
    answerAndWaitForAKey(terminal);

    terminal.type("x");
    expectEndWithin5Seconds(terminal, exitCode(0), "one key did not end the wait");
    EXPECT_NE(terminal.shown().find("подсчёт завершила без видимых проблем"), std::string::npos) << terminal.shown();
    expectSameSettings(before, terminal.settings());
    EXPECT_EQ(folder.readFile("out.txt"), kFuelRowsZeroToTwo);
}

TEST_F(TerminalWait, AfterCtrlZAndFgOneKeyStillEndsIt)
{
    TerminalRun terminal(folder);
    ASSERT_TRUE(terminal.started());
    const termios before = terminal.settings();

    answerAndWaitForAKey(terminal);

    // Ctrl+Z stops the job (SIGSTOP here: the kernel drops a terminal's stop
    // signal for a process whose parent is outside its session, as the test
    // is), the shell takes its own settings back, and fg continues the job.
    terminal.sendSignal(SIGSTOP);
    terminal.readFor(milliseconds(200));
    terminal.setSettings(before);
    terminal.sendSignal(SIGCONT);
    terminal.readFor(milliseconds(300));
    ASSERT_TRUE(terminal.running()) << terminal.shown();
    const termios resumed = terminal.settings();
    EXPECT_EQ(resumed.c_lflag & ICANON, 0u) << "the wait needs Enter after fg";

    terminal.type("x");
    expectEndWithin5Seconds(terminal, exitCode(0), "one key did not end the wait after fg");
    expectSameSettings(before, terminal.settings());
}

// A continue alone, or a stop and continue (Ctrl+Z, the shell's settings,
// fg), right after the wait has set the terminal back, made exact by a
// preloaded library (signal_at_moment.cpp): nothing takes single keys again,
// and the terminal is left as it was found.
TEST_F(TerminalWait, AStopOrContinueRightAfterTheRestoreLeavesTheSettingsAsFound)
{
    SKIP_UNLESS_PROGRAM_RUNS(nativeRun);
    struct StopCase {
        const char* name;
        int raised;
    };
    const StopCase cases[] = {
        {"a continue (SIGCONT)", SIGCONT},
        {"a stop (SIGSTOP), the shell's settings and fg", SIGSTOP},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::WorkFolder caseFolder;
        caseFolder.writeFile("in.txt", kFuelData);
        TerminalRun terminal(
            caseFolder, {}, {},
            {std::string("LD_PRELOAD=") + FUELSWEEP_SIGNAL_LIBRARY, "FUELSWEEP_SIGNAL_AT=restored",
             "FUELSWEEP_SIGNALS=" + std::to_string(c.raised), "ASAN_OPTIONS=verify_asan_link_order=0"});
        ASSERT_TRUE(terminal.started());
        const termios before = terminal.settings();

        answerAndWaitForAKey(terminal);
        terminal.type("x");
        if (c.raised == SIGSTOP) {
            ASSERT_TRUE(terminal.stoppedWithin(milliseconds(5000))) << terminal.shown();
            terminal.setSettings(before);
            terminal.sendSignal(SIGCONT);
        }

        expectEndWithin5Seconds(terminal, exitCode(0), "the program did not end after the key");
        expectSameSettings(before, terminal.settings());
    }
}

// ---------------------------------------------------------------------------
// The progress of a long sweep on the terminal.

// The screen that a terminal shows after these bytes: a carriage return
// moves to the start of the line, a line feed to the next line, and every
// character (UTF-8) overwrites the one under the cursor. Trailing blanks are
// dropped, as nobody sees them.
std::vector<std::string> finalScreen(const std::string& shown)
{
    std::vector<std::vector<std::string>> lines(1);
    std::size_t column = 0;
    for (std::size_t i = 0; i < shown.size();) {
        const char c = shown[i];
        if (c == '\r' || c == '\n') {
            if (c == '\n') lines.emplace_back();
            column = 0;
            ++i;
            continue;
        }
        std::size_t length = 1;
        while (i + length < shown.size() && (static_cast<unsigned char>(shown[i + length]) & 0xC0) == 0x80) ++length;
        std::vector<std::string>& line = lines.back();
        if (line.size() <= column) line.resize(column + 1, " ");
        line[column++] = shown.substr(i, length);
        i += length;
    }
    std::vector<std::string> screen;
    for (const std::vector<std::string>& characters : lines) {
        std::string text;
        for (const std::string& character : characters) text += character;
        while (text.ends_with(' ')) text.pop_back();
        screen.push_back(text);
    }
    return screen;
}

TEST_F(TerminalProgress, ALongSweepShowsItsShareDoneAndLeavesNoTrace)
{
    TerminalRun terminal(folder);
    ASSERT_TRUE(terminal.started());

    // 8 million rows: several seconds, so that the progress, shown after the
    // first second, has time to be rewritten even on a fast machine.
    terminal.type("-32768\n32767\n0.0078125\n");
    ASSERT_TRUE(terminal.readUntil(kPausePrompt, milliseconds(300'000))) << terminal.shown();
    terminal.type("x");
    ASSERT_TRUE(terminal.endWithin(milliseconds(5000)).has_value());
    terminal.readFor(milliseconds(50));

    const std::string& shown = terminal.shown();
    const std::size_t first = shown.find("\r\nподсчёт: ");
    ASSERT_NE(first, std::string::npos) << "no progress shown";
    // "подсчёт: N %" with N a whole percent below 100, rewritten in place.
    const std::size_t digits = first + std::string("\r\nподсчёт: ").size();
    const std::size_t percentSign = shown.find(" %", digits);
    ASSERT_NE(percentSign, std::string::npos);
    const int percent = std::stoi(shown.substr(digits, percentSign - digits));
    EXPECT_GE(percent, 0);
    EXPECT_LT(percent, 100);
    EXPECT_NE(shown.find("\rподсчёт: ", digits), std::string::npos) << "the progress is not rewritten in place";

    // On the screen, the closing text follows the reading's text on the very
    // next line, as without the progress.
    const std::vector<std::string> screen = finalScreen(shown);
    const auto reading = std::find(screen.begin(), screen.end(), "чтение входного файла закончила");
    ASSERT_NE(reading, screen.end()) << shown;
    ASSERT_NE(reading + 1, screen.end());
    EXPECT_TRANSCRIPT(*(reading + 1), "подсчёт завершила без видимых проблем");
    for (const std::string& line : screen) EXPECT_EQ(line.find("подсчёт:"), std::string::npos) << line;
}

// Output stopped with Ctrl+S (a Windows habit for "save") in the middle of a
// long sweep: the progress line's write blocks on the terminal.

// 8 million rows: several seconds (see ALongSweepShowsItsShareDoneAndLeavesNoTrace).
const std::string kLongSweep = "-32768\n32767\n0.0078125\n";

// The rows of out.txt, when it holds whole rows only; -1 otherwise.
long wholeRows(const std::optional<std::string>& table)
{
    if (!table || (!table->empty() && !table->ends_with('\n'))) return -1;
    return static_cast<long>(std::count(table->begin(), table->end(), '\n'));
}

// Starts the long sweep and stops the terminal's output with Ctrl+S before
// the first progress line, which comes after a second and then waits: a line
// that never reached the screen.
void stopOutputDuringTheSweep(TerminalRun& terminal)
{
    terminal.type(kLongSweep);
    ASSERT_TRUE(terminal.readUntil("чтение входного файла закончила", milliseconds(60'000))) << terminal.shown();
    terminal.type("\x13");  // Ctrl+S
    terminal.readFor(milliseconds(1600));
    ASSERT_TRUE(terminal.running()) << "the sweep ended before its output was stopped";
}

TEST_F(TerminalProgress, ATerminationRequestEndsARunWhoseOutputIsStopped)
{
    TerminalRun terminal(folder);
    ASSERT_TRUE(terminal.started());
    ASSERT_NO_FATAL_FAILURE(stopOutputDuringTheSweep(terminal));

    const auto sent = Clock::now();
    terminal.sendSignal(SIGTERM);
    const std::optional<int> status = terminal.endWithin(milliseconds(5000));
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - sent);

    ASSERT_TRUE(status.has_value()) << "the run still waits on its stopped output";
    EXPECT_LT(took, milliseconds(2000));
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
    EXPECT_GT(wholeRows(folder.readFile("out.txt")), 0) << "out.txt is not whole rows";
}

TEST_F(TerminalProgress, CtrlCWithOutputStoppedThenCtrlQKeepsEveryLineAndTellsTheCount)
{
    TerminalRun terminal(folder);
    ASSERT_TRUE(terminal.started());
    ASSERT_NO_FATAL_FAILURE(stopOutputDuringTheSweep(terminal));

    // Ctrl+C's signal. (Typed, Ctrl+C would also let the output go on: the
    // terminal restarts stopped output on a signal key.)
    terminal.sendSignal(SIGINT);
    terminal.readFor(milliseconds(300));
    ASSERT_TRUE(terminal.running()) << "the run ended with its output stopped";
    terminal.type("\x11");  // Ctrl+Q
    ASSERT_TRUE(terminal.readUntil(kPausePrompt, milliseconds(10'000))) << terminal.shown();
    terminal.type("x");
    expectEndWithin5Seconds(terminal, exitCode(1), "the program did not end");
    terminal.readFor(milliseconds(50));

    // On the screen: every line before the sweep, then the interrupted text
    // on the line right after the reading's, with the count of out.txt.
    const long rows = wholeRows(folder.readFile("out.txt"));
    ASSERT_GT(rows, 0) << "out.txt is not whole rows";
    const std::vector<std::string> screen = finalScreen(terminal.shown());
    const auto reading = std::find(screen.begin(), screen.end(), "чтение входного файла закончила");
    ASSERT_NE(reading, screen.end()) << terminal.shown();
    EXPECT_TRANSCRIPT_ENDS_WITH(*(reading - 1), "начала чтение входного файла...");
    ASSERT_NE(reading + 1, screen.end());
    EXPECT_TRANSCRIPT(*(reading + 1),
                      "подсчёт прервала. Таблица неполная, в ней целых строк: " + std::to_string(rows) + ".");
}

TEST_F(TerminalProgress, AShortSweepShowsNone)
{
    TerminalRun terminal(folder);
    ASSERT_TRUE(terminal.started());
    answerAndWaitForAKey(terminal);
    terminal.type("x");
    ASSERT_TRUE(terminal.endWithin(milliseconds(5000)).has_value());
    EXPECT_EQ(terminal.shown().find("подсчёт:"), std::string::npos) << terminal.shown();
}

}  // namespace
