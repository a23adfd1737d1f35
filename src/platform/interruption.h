#pragma once

#include <atomic>

// Ctrl+C and the system's requests to end the program, and every other
// signal setting of the process. A run passes through three stages:
//
//   usual course  until out.txt is created, and again once the run has told
//                 how the sweep ended: requests take the system's own course
//                 (Ctrl+C ends the program);
//   sweep         from the creation of out.txt until it is closed: requests
//                 are only noted, and the sweep ends after the row it is
//                 writing, so out.txt keeps whole rows and the operator is
//                 told how many. A request noted before out.txt is emptied
//                 leaves an earlier one as it was. A call on out.txt that
//                 blocks (a hung network share, a pipe that nobody reads)
//                 gives way to a request within a fraction of a second, also
//                 one that came just before the call began, and to nothing
//                 else: a call that another signal broke into is made again;
//   telling       out.txt is closed and the outcome is being told: requests
//                 are noted. The console's texts go out whole; only after a
//                 closing request (nobody reads) does a console that takes
//                 nothing for about a second lose the rest of them.
//
// main.cpp moves the run from one stage to the next. A signal that the
// program was started to ignore or to block (nohup, trap '' INT, a parent's
// signal mask) stays so through every stage.

enum class InterruptionStage {
    usualCourse,
    sweep,
    telling,
};

enum class Interruption {
    none,
    byOperator,  // Ctrl+C or Ctrl+Break: someone is at the console to read the message
    byClosing,   // terminal hung up, console window closing, termination, logoff, shutdown: nobody reads
};

// The request noted so far. Lock-free, so that a signal handler may store it;
// on Windows the handler runs on a thread of its own.
inline std::atomic<Interruption> interruptionRequest{Interruption::none};
static_assert(std::atomic<Interruption>::is_always_lock_free);

// The sweep's look, once per row: a plain load, nothing that orders memory.
inline Interruption interruptionRequested() { return interruptionRequest.load(std::memory_order_relaxed); }

// Notes a request; a close after a Ctrl+C still means nobody is left to press
// a key, so the later request wins only when it is the stronger one.
inline void requestInterruption(Interruption asked)
{
    Interruption current = interruptionRequest.load();
    while (current < asked && !interruptionRequest.compare_exchange_weak(current, asked)) {
    }
}

// The request noted so far, taken: it has been acted on.
inline Interruption takeInterruptionRequest() { return interruptionRequest.exchange(Interruption::none); }

// Once, before anything else: a write that cannot be made fails as an error
// that the program tells, instead of a signal that ends it (Linux: SIGPIPE
// for a pipe whose reader has gone, SIGXFSZ past a file size limit).
void letFailedWritesFail();

// Moves the run into the sweep stage, and from there into the telling stage.
void enterInterruptionStage(InterruptionStage next);

// Ends the telling stage: requests take their usual course again. Returns the
// strongest request noted since the sweep began, none if none came, and takes
// it: it has been acted on.
//
// On Windows a closing console (or a logoff or shutdown) ends the process
// here, with `status`: its handler has held the process open until the
// outcome was told, and the system would end it anyway.
[[nodiscard]] Interruption leaveInterruptionStagesOrExit(int status);

// After a closing request nobody reads: a console write that has taken
// nothing for this long (milliseconds) is given up, with every later text.
constexpr long long kConsoleGiveUpAfter = 1000;

// Whether a console write that a request broke into (an EINTR on Linux, a
// cancelled call on Windows), and that has taken nothing since
// `blockedSince`, is to be given up at `now` (steadyMilliseconds) rather than
// made again. Only after a closing request: someone who pressed Ctrl+C is at
// the console and can let it go on (Ctrl+Q after Ctrl+S).
inline bool consoleWriteToBeGivenUp(long long blockedSince, long long now)
{
    return interruptionRequested() == Interruption::byClosing && now - blockedSince >= kConsoleGiveUpAfter;
}

// Linux and other POSIX systems: the wait for a key on a terminal changes its
// settings. While it lasts, a signal that ends the program (Ctrl+C, Ctrl+\,
// a termination request, a hang-up) first calls `restore` and then takes its
// usual course, and a job continued after Ctrl+Z (SIGCONT, fg) calls `resume`.
// Both must be safe in a signal handler. A signal the program was started to
// ignore stays ignored. (The Windows wait needs none of this.)
void guardTerminalWait(void (*restore)(), void (*resume)());
// Ends the wait: calls `restore` once no continue can call `resume` any more,
// so that the terminal is left as it was found whatever stops and continues
// come, and then lets the ending signals take their usual course again.
void endTerminalWaitGuard();
