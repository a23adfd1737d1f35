#include "program_runner.h"

#include "program_texts.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#ifndef FUELSWEEP_PROGRAM_PATH
#error "FUELSWEEP_PROGRAM_PATH must name the built program"
#endif

namespace e2e {

namespace fs = std::filesystem;

std::string programPath()
{
    const char* fromEnvironment = std::getenv("FUELSWEEP_PROGRAM");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    return FUELSWEEP_PROGRAM_PATH;
}

namespace {

const char* emulator()
{
    const char* command = std::getenv("FUELSWEEP_EMULATOR");
    return command != nullptr && *command != '\0' ? command : nullptr;
}

// Text with Windows line ends turned into LF lines. Every line end must be
// CR LF; a bare LF is shown as "<LF without CR>" so that no comparison with
// LF text can pass over it.
std::string withoutCarriageReturns(const std::string& text)
{
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            lines += "<LF without CR>";
            continue;
        }
        lines += text[i];
    }
    return lines;
}

}  // namespace

bool programIsForWindows() { return programPath().ends_with(".exe"); }

namespace {

// The command that runs a Windows program here; without one the tests stop
// with a message that says what to set.
std::string windowsEmulator()
{
    if (emulator() == nullptr) {
        throw std::runtime_error(programPath() +
                                 " is a Windows program: FUELSWEEP_EMULATOR must name the command that runs it "
                                 "(Wine, e.g. cmake/wine-run.sh)");
    }
    return emulator();
}

}  // namespace

std::vector<std::string> programCommand()
{
    std::vector<std::string> command;
    if (programIsForWindows()) {
        command.push_back(windowsEmulator());
    } else if (emulator() != nullptr) {
        command.push_back(emulator());
    }
    command.push_back(programPath());
    return command;
}

std::optional<std::string> whyNotHere(Needs need)
{
    if (programIsForWindows()) return "a test of the Linux program; the Windows program runs under Wine here";
    if (need == Needs::nativeRun && emulator() != nullptr) {
        return std::string("a test of the program run natively; here it runs under ") + emulator();
    }
    return std::nullopt;
}

WorkFolder::WorkFolder(const std::string& nameEnd)
{
    std::string pattern = (fs::temp_directory_path() / "fuelsweep_e2e_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a working folder from " + pattern + ": " + std::strerror(errno));
    }
    path_ = pattern;
    if (nameEnd.empty()) return;
    // The unique name is taken; the longer one with it is as unique.
    std::error_code failed;
    fs::rename(pattern, pattern + nameEnd, failed);
    if (failed) {
        fs::remove(pattern, failed);
        throw std::runtime_error("cannot name a working folder " + pattern + nameEnd);
    }
    path_ = pattern + nameEnd;
}

std::string folderAsProgramSeesIt(const WorkFolder& folder)
{
    if (!programIsForWindows()) return folder.path();
    std::string path = "Z:" + folder.path();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

WorkFolder::~WorkFolder()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void WorkFolder::writeFile(const std::string& name, const std::string& bytes) const
{
    std::ofstream file(pathOf(name), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) throw std::runtime_error("cannot write " + pathOf(name));
}

void WorkFolder::makeFolder(const std::string& name) const { fs::create_directory(pathOf(name)); }

std::optional<std::string> WorkFolder::readFile(const std::string& name) const
{
    if (!fs::is_regular_file(pathOf(name))) return std::nullopt;
    std::ifstream file(pathOf(name), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return bytes;
}

std::optional<std::string> WorkFolder::readTable() const
{
    std::optional<std::string> bytes = readFile("out.txt");
    if (!bytes || !programIsForWindows()) return bytes;
    return withoutCarriageReturns(*bytes);
}

bool WorkFolder::isFolder(const std::string& name) const { return fs::is_directory(pathOf(name)); }

bool WorkFolder::exists(const std::string& name) const
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(pathOf(name), ignored));
}

std::vector<std::string> WorkFolder::names() const
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Descriptors that close themselves, so an early return leaks none.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

struct Pipe {
    Descriptor read;
    Descriptor write;
};

void openPipe(Pipe& pipe)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    pipe.read.reset(ends[0]);
    pipe.write.reset(ends[1]);
}

// A write into a pipe whose reader has gone must fail with EPIPE here, not
// end the test program.
void ignoreBrokenPipes()
{
    static const bool ignored = [] {
        ::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

// Takes the user nobody, without supplementary groups; between fork and
// exec, so only async-signal-safe calls.
bool becomeUnprivileged()
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 && ::setuid(kUnprivilegedId) == 0;
}

// What the child does between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeProgram(const char* folder, int input, InputKind inputKind, int output, int errors,
                                int startReport, const std::optional<rlim_t>& fileSizeLimit,
                                const std::optional<rlim_t>& pendingSignalsLimit, const sigset_t& blocked,
                                bool withoutRoot, char* const argv[], char* const envp[])
{
    auto fail = [startReport](int step) {
        const int report[2] = {step, errno};
        ssize_t written = ::write(startReport, report, sizeof report);
        (void)written;
        ::_exit(127);
    };

    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    // At its default, as a shell leaves it: past a file size limit the
    // program itself must turn the signal into a failing write.
    ::signal(SIGXFSZ, SIG_DFL);

    if (::chdir(folder) != 0) fail(1);
    if (inputKind == InputKind::closed) {
        ::close(STDIN_FILENO);
    } else if (::dup2(input, STDIN_FILENO) < 0) {
        fail(2);
    }
    if (::dup2(output, STDOUT_FILENO) < 0 || ::dup2(errors, STDERR_FILENO) < 0) fail(2);
    if (fileSizeLimit) {
        const rlimit limit{*fileSizeLimit, *fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) fail(3);
    }
    if (pendingSignalsLimit) {
        const rlimit limit{*pendingSignalsLimit, *pendingSignalsLimit};
        if (::setrlimit(RLIMIT_SIGPENDING, &limit) != 0) fail(3);
    }
    if (withoutRoot && ::geteuid() == 0 && !becomeUnprivileged()) fail(5);
    // Last, so that nothing blocked reaches the steps before.
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    ::execve(argv[0], argv, envp);
    fail(4);
    ::_exit(127);
}

void readAvailable(int fd, std::string& into, bool& open)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) open = false;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno != EAGAIN) open = false;
        return;
    }
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Runs the command (its first word a path) in the folder; see runProgram.
RunResult runCommand(const WorkFolder& folder, std::vector<std::string> argumentTexts, const RunOptions& options)
{
    ignoreBrokenPipes();
    RunResult result;

    // Everything the child needs is built before fork.
    std::vector<char*> argv;
    for (std::string& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts;
    for (const auto& [name, value] : options.environment) environmentTexts.push_back(name + "=" + value);
    if (programIsForWindows()) {
        for (const char* name : {"HOME", "PATH", "WINEPREFIX", "XDG_CACHE_HOME"}) {
            if (const char* value = std::getenv(name)) environmentTexts.push_back(std::string(name) + "=" + value);
        }
    }
    std::vector<char*> envp;
    for (std::string& text : environmentTexts) envp.push_back(text.data());
    envp.push_back(nullptr);

    Pipe input, output, errors, startReport;
    openPipe(output);
    openPipe(errors);
    openPipe(startReport);
    Descriptor answersFile;
    if (options.inputKind == InputKind::pipe) {
        openPipe(input);
    } else if (options.inputKind == InputKind::file) {
        answersFile.reset(::memfd_create("answers", MFD_CLOEXEC));
        if (answersFile.get() < 0) throw std::runtime_error(std::string("memfd_create: ") + std::strerror(errno));
        std::size_t done = 0;
        while (done < options.input.size()) {
            const ssize_t wrote = ::write(answersFile.get(), options.input.data() + done, options.input.size() - done);
            if (wrote <= 0) throw std::runtime_error("cannot write the answers file");
            done += static_cast<std::size_t>(wrote);
        }
        ::lseek(answersFile.get(), 0, SEEK_SET);
    }
    const int childInput = options.inputKind == InputKind::pipe ? input.read.get() : answersFile.get();
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signalNumber : options.blockedSignals) sigaddset(&blocked, signalNumber);

    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        becomeProgram(folder.path().c_str(), childInput, options.inputKind, output.write.get(), errors.write.get(),
                      startReport.write.get(), options.fileSizeLimit, options.pendingSignalsLimit, blocked,
                      options.withoutRoot, argv.data(), envp.data());
    }
    std::jthread watcher;
    if (options.whileRunning) watcher = std::jthread(options.whileRunning, child);

    input.read.reset();
    answersFile.reset();
    output.write.reset();
    errors.write.reset();
    startReport.write.reset();

    setNonBlocking(output.read.get());
    setNonBlocking(errors.read.get());
    std::size_t inputSent = 0;
    if (options.inputKind == InputKind::pipe) {
        setNonBlocking(input.write.get());
        if (options.input.empty()) input.write.reset();
    }

    // Wine and qemu start a program far more slowly than Linux does.
    const auto timeout = emulator() != nullptr ? options.timeout * 5 : options.timeout;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto remainingMs = [&deadline] {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    };

    const auto signalMoment = std::chrono::steady_clock::now() + options.signalAfter;
    bool signalDue = options.signal != 0;
    // Sends the signal when its moment has come; otherwise the milliseconds
    // until then, at most `wait`.
    auto signalOrWait = [&](int wait) {
        if (!signalDue) return wait;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(signalMoment - std::chrono::steady_clock::now()).count();
        if (left > 0) return std::min(wait, static_cast<int>(left));
        ::kill(child, options.signal);
        signalDue = false;
        return wait;
    };

    int status = 0;
    rusage usage{};
    bool ended = false;
    // Whether the program has ended; its wait status and usage are kept.
    auto hasEnded = [&] {
        if (!ended) ended = ::wait4(child, &status, WNOHANG, &usage) == child;
        return ended;
    };

    bool outputOpen = true;
    bool errorsOpen = true;
    while ((outputOpen || errorsOpen) && !result.timedOut) {
        pollfd watched[3];
        nfds_t count = 0;
        if (outputOpen) watched[count++] = {output.read.get(), POLLIN, 0};
        if (errorsOpen) watched[count++] = {errors.read.get(), POLLIN, 0};
        if (input.write.get() >= 0) watched[count++] = {input.write.get(), POLLOUT, 0};
        const int left = remainingMs();
        if (left == 0) {
            result.timedOut = true;
            break;
        }
        const int ready = ::poll(watched, count, signalOrWait(std::min(left, 100)));
        if (ready < 0 && errno == EINTR) continue;
        // A program that has ended has written all it will write: what is in
        // the pipes is read, and their end is not waited for. (Wine's own
        // processes, which the first program that a Wine server runs starts,
        // keep copies of its pipes open for as long as the server lives.)
        if (ready == 0 && hasEnded()) {
            if (outputOpen) readAvailable(output.read.get(), result.console, outputOpen);
            if (errorsOpen) readAvailable(errors.read.get(), result.errors, errorsOpen);
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (watched[i].revents == 0) continue;
            if (watched[i].fd == output.read.get()) {
                readAvailable(output.read.get(), result.console, outputOpen);
                if (options.closeOutputAfter && result.console.size() >= *options.closeOutputAfter) {
                    result.console.resize(*options.closeOutputAfter);
                    output.read.reset();
                    outputOpen = false;
                }
            }
            if (watched[i].fd == errors.read.get()) readAvailable(errors.read.get(), result.errors, errorsOpen);
            if (watched[i].fd == input.write.get()) {
                const ssize_t wrote =
                    ::write(input.write.get(), options.input.data() + inputSent, options.input.size() - inputSent);
                if (wrote > 0) inputSent += static_cast<std::size_t>(wrote);
                // All sent, or the program closed its end: no more input.
                if (inputSent == options.input.size() || (wrote < 0 && errno != EAGAIN && errno != EINTR)) {
                    input.write.reset();
                }
            }
        }
    }
    input.write.reset();

    while (!ended) {
        const pid_t done = ::wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (done < 0 && errno != EINTR) break;
        signalOrWait(0);
        if (result.timedOut || remainingMs() == 0) {
            result.timedOut = true;
            ::kill(child, SIGKILL);
            while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (watcher.joinable()) watcher.join();
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.peakMemoryKb = usage.ru_maxrss;

    int report[2] = {0, 0};
    if (::read(startReport.read.get(), report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
        static const char* const steps[] = {"", "chdir", "dup2", "setrlimit", "execve", "setuid"};
        result.startFailure =
            std::string(steps[report[0]]) + " failed for " + argumentTexts[0] + ": " + std::strerror(report[1]);
    }
    result.rawConsole = result.console;
    return result;
}

// Now and then, under load, Wine itself fails a run, in one of two ways that
// CI met about once in a few hundred runs of the whole suite and that did not
// come back by hand in thousands:
// - it ends the run with status 1 before the program has written a byte. The
//   program writes its banner before anything else and ends with 1 only after
//   a sweep, and "pause" writes its prompt: the program did not start, and
//   nothing of the folder was touched;
// - the C library stops the Wine process as it exits, with status 127 and its
//   own message on standard error (an assertion of ld.so's _dl_fini that
//   another thread's library loading trips), after the program has done its
//   work: the status is Wine's, not the program's.
// Such a run is made again, twice at most, and the test's output says so.
constexpr int kWineAttempts = 3;
constexpr std::string_view kWineExitAssertion = "Inconsistency detected by ld.so: dl-fini.c:";

bool failedByWine(const RunResult& result)
{
    if (result.timedOut || !result.exited) return false;
    const bool notStarted = result.exitStatus == 1 && result.rawConsole.empty() && result.errors.empty();
    const bool stoppedAtExit = result.exitStatus == 127 && result.errors.starts_with(kWineExitAssertion);
    return notStarted || stoppedAtExit;
}

RunResult runUnderWine(const WorkFolder& folder, const std::vector<std::string>& command, const RunOptions& options)
{
    RunResult result = runCommand(folder, command, options);
    for (int attempt = 1; attempt < kWineAttempts && failedByWine(result); ++attempt) {
        std::string why = describe(result);
        while (why.ends_with('\n')) why.pop_back();
        std::cerr << "note: Wine failed the run (" << why << "); run again\n";
        result = runCommand(folder, command, options);
    }
    return result;
}

// What the Windows command interpreter writes for "pause" when its input is
// at its end, taken once from the interpreter itself.
const std::string& interpreterPause()
{
    static const std::string prompt = [] {
        WorkFolder folder;
        return runUnderWine(folder, {windowsEmulator(), "cmd", "/c", "pause"}, RunOptions{}).rawConsole;
    }();
    return prompt;
}

std::string windows1251ToUtf8(const std::string& text)
{
    std::string converted;
    iconv_t converter = iconv_open("UTF-8", "CP1251");
    if (converter == reinterpret_cast<iconv_t>(-1)) return "<no iconv for CP1251>";
    std::string out(text.size() * 3 + 1, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* next = out.data();
    std::size_t outLeft = out.size();
    const bool done = iconv(converter, &in, &inLeft, &next, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    out.resize(out.size() - outLeft);
    return done ? out : out + "<not Windows-1251>";
}

// The Windows program's console output in the Linux build's form; see
// RunResult::console. Whatever does not fit that form is left visible.
std::string likeLinuxConsole(std::string text)
{
    const std::string& pause = interpreterPause();
    const bool waited = !pause.empty() && text.ends_with(pause);
    if (waited) text.resize(text.size() - pause.size());

    std::string converted = windows1251ToUtf8(withoutCarriageReturns(text));
    if (waited) converted += texts::kPause;
    return converted;
}

bool runsAsAnotherUser(const RunOptions& options) { return options.withoutRoot && ::geteuid() == 0; }

// A fresh folder that every user may enter, for copies of what another user
// runs.
void openToEveryone(const WorkFolder& copies)
{
    if (::chmod(copies.path().c_str(), 0755) != 0) {
        throw std::runtime_error("cannot open " + copies.path() + " to every user: " + std::strerror(errno));
    }
}

// A copy of the file in the folder that every user may read and run.
std::string openCopy(const WorkFolder& copies, const std::string& path)
{
    const std::string copy = copies.pathOf(fs::path(path).filename().string());
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy;
}

// LD_PRELOAD's list (colons or spaces between the names) with every path in
// it replaced by a copy in the folder; a bare name is the loader's to find.
std::string withPreloadsCopied(const WorkFolder& copies, const std::string& list)
{
    std::string copied;
    std::string name;
    for (const char c : list + ':') {
        if (c != ':' && c != ' ') {
            name += c;
            continue;
        }
        if (name.empty()) continue;
        if (!copied.empty()) copied += ':';
        copied += name.find('/') == std::string::npos ? name : openCopy(copies, name);
        name.clear();
    }
    return copied;
}

}  // namespace

void setClock(RunOptions& options, const std::string& clock)
{
    for (auto& [name, value] : options.environment) {
        if (name == "FUELSWEEP_TEST_CLOCK") value = clock;
    }
}

RunResult runProgram(const WorkFolder& folder, const RunOptions& options)
{
    std::vector<std::string> command = programCommand();
    RunOptions started = options;
    // See RunOptions::withoutRoot: the copies go when the run has ended.
    std::optional<WorkFolder> copies;
    if (runsAsAnotherUser(options)) {
        copies.emplace();
        openToEveryone(*copies);
        command.back() = openCopy(*copies, command.back());
        for (auto& [name, value] : started.environment) {
            if (name == "LD_PRELOAD") value = withPreloadsCopied(*copies, value);
        }
    }
    command.insert(command.end(), options.arguments.begin(), options.arguments.end());
    RunResult result =
        programIsForWindows() ? runUnderWine(folder, command, started) : runCommand(folder, command, started);
    if (programIsForWindows()) result.console = likeLinuxConsole(result.rawConsole);
    return result;
}

std::optional<std::string> whyNoRunWithoutRoot()
{
    if (::geteuid() != 0) return std::nullopt;
    if (programIsForWindows()) {
        return "Wine lets no other user use root's prefix: the Windows program runs as root only";
    }

    // What a run withoutRoot needs, tried as nobody in a child process: the
    // user itself, the temporary folder that holds the working folders, and
    // a copy of the program (and the emulator, if any) to run.
    WorkFolder copies;
    openToEveryone(copies);
    const std::string temporaryFolder = fs::temp_directory_path().string();
    std::vector<std::string> toRun{openCopy(copies, programPath())};
    if (emulator() != nullptr) toRun.emplace_back(emulator());

    Pipe report;
    openPipe(report);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        int step = 0;
        if (!becomeUnprivileged()) {
            step = 1;
        } else if (::access(temporaryFolder.c_str(), X_OK) != 0) {
            step = 2;
        } else {
            for (std::size_t i = 0; i < toRun.size() && step == 0; ++i) {
                if (::access(toRun[i].c_str(), R_OK | X_OK) != 0) step = 3 + static_cast<int>(i);
            }
        }
        const int failure[2] = {step, errno};
        ssize_t written = step != 0 ? ::write(report.write.get(), failure, sizeof failure) : 0;
        (void)written;
        ::_exit(0);
    }
    report.write.reset();
    int failure[2] = {0, 0};
    const ssize_t got = ::read(report.read.get(), failure, sizeof failure);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got != static_cast<ssize_t>(sizeof failure)) return std::nullopt;

    const std::string user = "nobody (" + std::to_string(kUnprivilegedId) + ")";
    const std::string cause = std::strerror(failure[1]);
    if (failure[0] == 1) return "this system does not let root become " + user + ": " + cause;
    if (failure[0] == 2) return user + " cannot enter the temporary folder " + temporaryFolder + ": " + cause;
    return user + " cannot run " + toRun[static_cast<std::size_t>(failure[0] - 3)] + ": " + cause;
}

std::string describe(const RunResult& result)
{
    std::ostringstream text;
    if (!result.startFailure.empty()) text << "could not start: " << result.startFailure << "; ";
    if (result.timedOut) text << "timed out and killed; ";
    if (result.exited) {
        text << "exit status " << result.exitStatus;
    } else {
        text << "ended by signal " << result.signal << " (" << strsignal(result.signal) << ")";
    }
    if (!result.errors.empty()) text << "; stderr: " << result.errors;
    return text.str();
}

void expectEnded(const RunResult& result, int status)
{
    EXPECT_FALSE(result.timedOut) << "the program did not end in time";
    EXPECT_TRUE(result.startFailure.empty()) << result.startFailure;
    EXPECT_TRUE(result.exited && result.exitStatus == status) << describe(result);
    EXPECT_EQ(result.errors, "");
}

}  // namespace e2e
