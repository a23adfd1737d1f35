// Ctrl+C (SIGINT), a terminal that hangs up (SIGHUP) and termination requests
// (SIGTERM) on Linux and other POSIX systems, through the stages of
// interruption.h.
//
// No handler is installed with SA_RESTART: a signal makes a blocked call fail
// with EINTR, and each caller decides. A call on out.txt gives way (the sweep
// ends there); a console write is made again with the bytes left.
//
// A request that came just before a blocking call would be lost: its handler
// has run, and the call then blocks for good. So while a request is pending in
// the sweep stage (and a closing one in the telling stage) a timer raises
// SIGALRM every kNudgeEvery milliseconds, whose handler does nothing: a
// blocked call fails with EINTR within that time.

#include <signal.h>
#include <time.h>

#include <atomic>
#include <iterator>

#include "platform/interruption.h"

namespace {

constexpr int kRequestSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr long kNudgeEvery = 100;  // milliseconds

struct sigaction previousActions[std::size(kRequestSignals)];
bool caught[std::size(kRequestSignals)] = {};

// Read by the handlers, which run on the main thread between any two steps.
std::atomic<InterruptionStage> stage{InterruptionStage::usualCourse};

timer_t nudgeTimer{};
bool nudgeTimerMade = false;

// Whether the pending request is to break into blocked calls now.
bool nudgeWanted(Interruption request, InterruptionStage now)
{
    if (request == Interruption::none) return false;
    return now == InterruptionStage::sweep || (now == InterruptionStage::telling && request == Interruption::byClosing);
}

// timer_settime is safe in a signal handler.
void setNudging(bool on)
{
    if (!nudgeTimerMade) return;
    itimerspec every{};
    if (on) {
        every.it_interval.tv_nsec = kNudgeEvery * 1'000'000;
        every.it_value = every.it_interval;
    }
    timer_settime(nudgeTimer, 0, &every, nullptr);
}

extern "C" void noteInterruption(int signalNumber)
{
    requestInterruption(signalNumber == SIGINT ? Interruption::byOperator : Interruption::byClosing);
    setNudging(nudgeWanted(interruptionRequested(), stage.load()));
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

void makeNudgeTimer()
{
    if (nudgeTimerMade) return;
    install(SIGALRM, nudge);  // kept for good: a late SIGALRM must not end the program
    sigevent toSignal{};
    toSignal.sigev_notify = SIGEV_SIGNAL;
    toSignal.sigev_signo = SIGALRM;
    nudgeTimerMade = timer_create(CLOCK_MONOTONIC, &toSignal, &nudgeTimer) == 0;
}

sigset_t requestSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signalNumber : kRequestSignals) sigaddset(&signals, signalNumber);
    return signals;
}

// Stage changes with the request signals held back, so that no handler sees
// half of one.
void holdRequestSignals(bool hold)
{
    const sigset_t signals = requestSignals();
    sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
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
    holdRequestSignals(true);
    if (next == InterruptionStage::sweep) {
        makeNudgeTimer();
        for (std::size_t i = 0; i < std::size(kRequestSignals); ++i) {
            // Started with the signal ignored (nohup, trap '' INT, a
            // background job): left so.
            caught[i] = sigaction(kRequestSignals[i], nullptr, &previousActions[i]) == 0 &&
                        previousActions[i].sa_handler != SIG_IGN;
            if (caught[i]) install(kRequestSignals[i], noteInterruption);
        }
    }
    stage.store(next);
    setNudging(nudgeWanted(interruptionRequested(), next));
    holdRequestSignals(false);
}

Interruption leaveInterruptionStagesOrExit(int)
{
    holdRequestSignals(true);
    stage.store(InterruptionStage::usualCourse);
    setNudging(false);
    for (std::size_t i = 0; i < std::size(kRequestSignals); ++i) {
        if (caught[i]) sigaction(kRequestSignals[i], &previousActions[i], nullptr);
        caught[i] = false;
    }
    // Noted requests have been acted on: the run ends as the outcome and the
    // request say, not by the signal.
    const Interruption request = takeInterruptionRequest();
    holdRequestSignals(false);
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
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        if (guarded[i]) sigaction(kEndingSignals[i], &beforeTheWait[i], nullptr);
        guarded[i] = false;
    }
    sigaction(SIGCONT, &beforeTheWaitContinued, nullptr);
}
