#pragma once

// Runs the built program the way an operator does: in a working folder of its
// own, with answers on standard input, and hands back what it wrote.

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The program under test: FUELSWEEP_PROGRAM from the environment when set,
// otherwise the path the build compiled in.
std::string programPath();

// FUELSWEEP_EMULATOR from the environment, when set, is the command that runs
// the program: Wine for a Windows executable, qemu for another architecture.
//
// A program whose name ends in ".exe" is a Windows executable. The runner
// then hands it what Wine needs (HOME, PATH, WINEPREFIX, XDG_CACHE_HOME) and
// brings its console output to the form the Linux build gives (see
// RunResult::console).
bool programIsForWindows();

// The command that starts the program: the emulator, if any, and its path.
std::vector<std::string> programCommand();

// What a test needs of the way the program runs here. The end-to-end suite
// runs on the Linux build, and on the Windows program under Wine and the
// cross-built programs under qemu; a test that needs more skips there,
// saying why (SKIP_UNLESS_PROGRAM_RUNS below).
enum class Needs {
    linuxProgram,  // a Linux program (native or under qemu): its terminal, signals, resource limits and users
    nativeRun,     // a Linux program run without an emulator: a preloaded library reaches it, and its sweep, not an
                   // emulator's start, fills the time of a run
};

// Nothing when the program runs here as the test needs; otherwise why not.
std::optional<std::string> whyNotHere(Needs need);

// The first line of a test that needs more than any program gives.
#define SKIP_UNLESS_PROGRAM_RUNS(need)                                                 \
    if (const std::optional<std::string> whyNot = e2e::whyNotHere(e2e::Needs::need)) { \
        GTEST_SKIP() << *whyNot;                                                       \
    }

// A fresh, empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
class WorkFolder {
public:
    // Its name ends with `nameEnd` (".zip", say) after a unique part.
    explicit WorkFolder(const std::string& nameEnd = "");
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string pathOf(const std::string& name) const { return path_ + "/" + name; }

    // Creates or replaces a file with exactly these bytes.
    void writeFile(const std::string& name, const std::string& bytes) const;
    // out.txt as a list of rows, each ended by "\n" whatever the platform. On
    // Windows every row ends with CR LF, the line end of a text-mode file;
    // a bare LF there is shown as "<LF without CR>" so that it cannot pass.
    std::optional<std::string> readTable() const;
    // Creates a folder, e.g. one that takes the name of in.txt or out.txt.
    void makeFolder(const std::string& name) const;
    // The bytes of a regular file, or nothing when there is no such file.
    std::optional<std::string> readFile(const std::string& name) const;
    bool isFolder(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The names of everything in the folder, in order.
    std::vector<std::string> names() const;

private:
    std::string path_;
};

// The folder's full path as the program names it: on Linux its path, for a
// Windows program under Wine the drive Z: that Wine maps to "/" and
// backslashes ("Z:\tmp\fuelsweep_e2e_...").
std::string folderAsProgramSeesIt(const WorkFolder& folder);

// How standard input reaches the program.
enum class InputKind {
    pipe,    // the bytes through a pipe, closed after the last byte
    file,    // the bytes in a regular file, as with "program < answers"
    closed,  // no standard input at all: descriptor 0 is closed
};

// The clock of every run unless a test sets its own (setClock).
inline constexpr char kTestClock[] = "2026-12-17 10:30:00";

struct RunOptions;
// Sets the run's clock, "2027-06-21 09:00:00".
void setClock(RunOptions& options, const std::string& clock);

struct RunOptions {
    std::string input;
    InputKind inputKind = InputKind::pipe;
    std::vector<std::string> arguments;
    // The program starts with an environment of only these variables, so that
    // nothing from the test's own environment decides the character set; and
    // with the clock fixed (kTestClock), so that the page a run keeps has the
    // name the expected texts give (texts::kPageLine).
    std::vector<std::pair<std::string, std::string>> environment = {{"LC_ALL", "C.UTF-8"},
                                                                    {"FUELSWEEP_TEST_CLOCK", kTestClock}};
    // RLIMIT_FSIZE for the program: files it writes cannot grow beyond this.
    std::optional<rlim_t> fileSizeLimit;
    // RLIMIT_SIGPENDING for the program (ulimit -i): 0 leaves no room for a
    // queued signal, so that no timer can be made.
    std::optional<rlim_t> pendingSignalsLimit;
    // Signals blocked when the program starts, as a parent's signal mask
    // leaves them; none otherwise.
    std::vector<int> blockedSignals;
    // A signal sent to the program once it has run this long, as Ctrl+C
    // (SIGINT), a closed terminal (SIGHUP) or a shutdown (SIGTERM) sends it;
    // 0 sends none.
    int signal = 0;
    std::chrono::milliseconds signalAfter{0};
    // Called on a thread of its own once the program is started, with its
    // process id: to act at a moment that /proc shows, such as a call the
    // program is blocked in. The run's result waits for it to return.
    std::function<void(pid_t)> whileRunning;
    std::chrono::milliseconds timeout{10'000};
    // Standard output read up to this many bytes, then closed, as a pipe to
    // `head -c` closes; nothing: read to its end.
    std::optional<std::size_t> closeOutputAfter;
    // Run as a user without root's rights (nobody), when the tests run as
    // root: root writes to files whatever their permissions say. The folder
    // and in.txt must then be open to that user. The build may lie where
    // nobody cannot enter (a clone in a 0700 folder, root's home), so the
    // run starts a copy of the program, and of the libraries that LD_PRELOAD
    // names, from a scratch folder open to all, removed afterwards. A test
    // asks whyNoRunWithoutRoot() first.
    bool withoutRoot = false;
};

// The user a run withoutRoot takes: nobody.
constexpr unsigned kUnprivilegedId = 65534;

// Why a run withoutRoot cannot be made here, or nothing when it can (as when
// the tests do not run as root: the run then keeps their own user). Nobody
// may be a user that this system cannot switch to (a container that maps no
// other user), or unable to enter the temporary folder or to run the copy
// there. A test skips with this reason rather than fail on it.
std::optional<std::string> whyNoRunWithoutRoot();

struct RunResult {
    // Standard output, byte for byte, in the console's character set. For a
    // Windows program, which writes Windows-1251 bytes when its output is
    // redirected, the runner checks and converts its own differences away:
    // each CR LF (text-mode output) becomes LF, the command interpreter's
    // "pause" prompt at the end becomes the Linux build's prompt, and the
    // bytes go from Windows-1251 to UTF-8, the character set that the tests'
    // LC_ALL=C.UTF-8 gives the Linux build. The conversion is one to one, so
    // equal texts here mean equal Windows-1251 bytes from both builds.
    std::string console;
    std::string rawConsole;  // standard output exactly as the program wrote it
    std::string errors;      // standard error
    bool exited = false;     // ended through exit/return
    int exitStatus = -1;     // when exited
    int signal = 0;          // the signal that ended it, when not exited
    bool timedOut = false;
    std::string startFailure;  // why the program could not be started, if so
    long peakMemoryKb = 0;     // the program's peak resident memory (ru_maxrss)
};

// Runs the program in the folder and waits for it, at most options.timeout;
// a program still running then is killed and the result says timedOut.
RunResult runProgram(const WorkFolder& folder, const RunOptions& options);

// For failure messages: exit status, signal or time-out in words.
std::string describe(const RunResult& result);

// For a test: the run started, ended by itself in time with this status and
// wrote nothing to standard error. A GoogleTest failure says what happened
// instead.
void expectEnded(const RunResult& result, int status);

}  // namespace e2e
