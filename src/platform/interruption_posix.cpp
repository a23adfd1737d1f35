// Ctrl+C (SIGINT), a terminal that hangs up (SIGHUP) and termination requests
// (SIGTERM) on Linux and other POSIX systems, through the stages of
// interruption.h.
//
// No handler is installed with SA_RESTART: a signal makes a blocked call fail
// with EINTR. Once a request is noted, a call on out.txt gives way to it (the
// sweep ends there); an EINTR without one asked for nothing, and the call is
// made again (see table_file.cpp), as a console write always is.
//
// A request that came just before a blocking call would be lost: its handler
// has run, and the call then blocks for good. So while a request is pending in
// the sweep stage (and a closing one in the telling stage) the program nudges
// itself every kNudgeEvery milliseconds with a signal of its own, whose
// handler does nothing: a blocked call fails with EINTR within that time. The
// nudge is the first real-time signal, which no other program sends by
// custom; its handler is set, and it is taken on the main thread, only for
// the stages. Every other signal keeps what the program was started with:
// SIGALRM its usual action, a blocked request signal stays blocked.
//
// The nudge comes from a timer. Where none can be had (a timer needs room for
// a queued signal, which `ulimit -i 0` denies), it comes from a thread of the
// program's own that sends it with kill(), which needs no such room.

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>

#include "platform/interruption.h"

namespace {

constexpr int kRequestSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr long kNudgeEvery = 100;  // milliseconds

// SIGRTMIN is a call in the C library, not a constant: the real-time signals
// below it are the library's own.
int nudgeSignal() { return SIGRTMIN; }

// The main thread's signal mask as the program was started with it, and the
// actions that the stages replace.
sigset_t maskAsFound;
struct sigaction previousActions[std::size(kRequestSignals)];
bool caught[std::size(kRequestSignals)] = {};
struct sigaction nudgeActionAsFound {};

// Read by the handlers, which run on the main thread between any two steps.
std::atomic<InterruptionStage> stage{InterruptionStage::usualCourse};

// The nudge's source for the stages: the timer, or else the thread.
timer_t nudgeTimer{};
bool nudgeTimerMade = false;
pthread_t nudgeThread{};
bool nudgeThreadStarted = false;
std::atomic<bool> threadNudges{false};
std::atomic<bool> nudgeThreadToEnd{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Whether the pending request is to break into blocked calls now.
bool nudgeWanted(Interruption request, InterruptionStage now)
{
    if (request == Interruption::none) return false;
    return now == InterruptionStage::sweep || (now == InterruptionStage::telling && request == Interruption::byClosing);
}

// Safe in a signal handler: timer_settime is, and so is a lock-free store.
void setNudging(bool on)
{
    if (!nudgeTimerMade) {
        threadNudges.store(on);
        return;
    }
    itimerspec every{};
    if (on) {
        every.it_interval.tv_nsec = kNudgeEvery * 1'000'000;
        every.it_value = every.it_interval;
    }
    timer_settime(nudgeTimer, 0, &every, nullptr);
}

extern "C" void noteInterruption(int signalNumber)
{
    const int interruptedCallError = errno;
    requestInterruption(signalNumber == SIGINT ? Interruption::byOperator : Interruption::byClosing);
    if (nudgeWanted(interruptionRequested(), stage.load())) setNudging(true);
    errno = interruptedCallError;
}

// Its only work is the EINTR of the call it interrupts.
extern "C" void nudge(int) {}

void install(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = 0;  // no SA_RESTART
    sigemptyset(&action.sa_mask);
    for (const int requestSignal : kRequestSignals) sigaddset(&action.sa_mask, requestSignal);
    sigaction(signalNumber, &action, nullptr);
}

extern "C" void* nudgeFromThread(void*)
{
    const timespec every{0, kNudgeEvery * 1'000'000};
    while (!nudgeThreadToEnd.load()) {
        // To the process, which is the main thread: this one takes no signal.
        // (Sent to a thread, a real-time signal would need room in the queue.)
        if (threadNudges.load()) kill(getpid(), nudgeSignal());
        nanosleep(&every, nullptr);
    }
    return nullptr;
}

void startNudging()
{
    sigevent toSignal{};
    toSignal.sigev_notify = SIGEV_SIGNAL;
    toSignal.sigev_signo = nudgeSignal();
    nudgeTimerMade = timer_create(CLOCK_MONOTONIC, &toSignal, &nudgeTimer) == 0;
    if (nudgeTimerMade) return;
    threadNudges.store(false);
    nudgeThreadToEnd.store(false);
    // The thread starts with every signal blocked, and keeps them so.
    sigset_t all;
    sigset_t mask;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &mask);
    nudgeThreadStarted = pthread_create(&nudgeThread, nullptr, nudgeFromThread, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
}

// No nudge is sent once this returns.
void stopNudging()
{
    if (nudgeTimerMade) timer_delete(nudgeTimer);
    nudgeTimerMade = false;
    if (nudgeThreadStarted) {
        nudgeThreadToEnd.store(true);
        pthread_join(nudgeThread, nullptr);
    }
    nudgeThreadStarted = false;
}

// Stage changes with the request signals and the nudge held back, so that no
// handler sees half of one. Returns the mask before.
sigset_t holdSignals()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signalNumber : kRequestSignals) sigaddset(&held, signalNumber);
    sigaddset(&held, nudgeSignal());
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &held, &before);
    return before;
}

}  // namespace

void letFailedWritesFail()
{
    // EPIPE instead of SIGPIPE: standard output to a pipe that closed early
    // (`| head`) does not end the run; the table is written all the same.
    signal(SIGPIPE, SIG_IGN);
    // EFBIG instead of SIGXFSZ past a file size limit (ulimit -f): told as a
    // full disk, instead of the program ending in the middle of a row.
    signal(SIGXFSZ, SIG_IGN);
}

void enterInterruptionStage(InterruptionStage next)
{
    sigset_t mask = holdSignals();
    if (next == InterruptionStage::sweep) {
        maskAsFound = mask;
        for (std::size_t i = 0; i < std::size(kRequestSignals); ++i) {
            // Started with the signal ignored (nohup, trap '' INT, a
            // background job) or blocked (a parent's mask): left so.
            caught[i] = sigaction(kRequestSignals[i], nullptr, &previousActions[i]) == 0 &&
                        previousActions[i].sa_handler != SIG_IGN && sigismember(&maskAsFound, kRequestSignals[i]) == 0;
            if (caught[i]) install(kRequestSignals[i], noteInterruption);
        }
        sigaction(nudgeSignal(), nullptr, &nudgeActionAsFound);
        install(nudgeSignal(), nudge);
        startNudging();
        // The program's own signal, whatever mask it was started with.
        sigdelset(&mask, nudgeSignal());
    }
    stage.store(next);
    setNudging(nudgeWanted(interruptionRequested(), next));
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
}

Interruption leaveInterruptionStagesOrExit(int)
{
    holdSignals();
    stage.store(InterruptionStage::usualCourse);
    setNudging(false);
    stopNudging();
    for (std::size_t i = 0; i < std::size(kRequestSignals); ++i) {
        if (caught[i]) sigaction(kRequestSignals[i], &previousActions[i], nullptr);
        caught[i] = false;
    }
    // A nudge still pending goes (an ignored signal is discarded) before the
    // action the program found comes back: it could end the program.
    struct sigaction discard {};
    discard.sa_handler = SIG_IGN;
    sigaction(nudgeSignal(), &discard, nullptr);
    sigaction(nudgeSignal(), &nudgeActionAsFound, nullptr);
    // Noted requests have been acted on: the run ends as the outcome and the
    // request say, not by the signal.
    const Interruption request = takeInterruptionRequest();
    pthread_sigmask(SIG_SETMASK, &maskAsFound, nullptr);
    return request;
}

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
struct sigaction beforeTheWait[std::size(kEndingSignals)];
bool guarded[std::size(kEndingSignals)] = {};
struct sigaction beforeTheWaitContinued {};

void (*restoreTerminal)() = nullptr;
void (*resumeTerminal)() = nullptr;

extern "C" void restoreTerminalAndEnd(int signalNumber)
{
    restoreTerminal();
    // Installed to run once: raised again, the signal takes its usual course
    // as soon as the handler returns.
    raise(signalNumber);
}

extern "C" void resumeTerminalWait(int) { resumeTerminal(); }

}  // namespace

void guardTerminalWait(void (*restore)(), void (*resume)())
{
    restoreTerminal = restore;
    resumeTerminal = resume;
    struct sigaction ending {};
    ending.sa_handler = restoreTerminalAndEnd;
    ending.sa_flags = static_cast<int>(SA_RESETHAND);  // 0x80000000, unsigned in the headers
    sigemptyset(&ending.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        // A signal the program was started to ignore (trap '' INT, nohup)
        // stays ignored: it does not end the wait.
        guarded[i] = sigaction(kEndingSignals[i], nullptr, &beforeTheWait[i]) == 0 &&
                     beforeTheWait[i].sa_handler != SIG_IGN && sigaction(kEndingSignals[i], &ending, nullptr) == 0;
    }
    struct sigaction continued {};
    continued.sa_handler = resumeTerminalWait;
    continued.sa_flags = SA_RESTART;
    sigemptyset(&continued.sa_mask);
    sigaction(SIGCONT, &continued, &beforeTheWaitContinued);
}

void endTerminalWaitGuard()
{
    // The continue's handler goes first: a stop and continue (Ctrl+Z, fg)
    // from here on cannot take single keys again after the settings are back.
    // Until they are, a signal that ends the program still restores them.
    sigaction(SIGCONT, &beforeTheWaitContinued, nullptr);
    restoreTerminal();
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        if (guarded[i]) sigaction(kEndingSignals[i], &beforeTheWait[i], nullptr);
        guarded[i] = false;
    }
}
