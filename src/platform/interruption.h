#pragma once

#include <atomic>

// Ctrl+C and the system's requests to end the program, from the moment out.txt
// is created until the run has told how the sweep ended. The handlers only
// note the request; the sweep looks at it once per row and ends after the row
// it is writing, so out.txt keeps only whole rows and the operator is told
// how many. A call on out.txt that blocks (a hung network share, a pipe that
// nobody reads) gives way to a request. Before and after, these requests take
// their usual course.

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

// From now on Ctrl+C, the terminal's hang-up and termination requests (on
// Windows the console's control events) are only noted, and they break into
// a call on out.txt that blocks: it fails as interrupted (see
// tableFileCallInterrupted). A request that the program was started to
// ignore stays ignored.
void catchInterruptions();

// out.txt is closed: requests are still noted, but they no longer break into
// calls, so that the texts that tell the outcome reach the console whole.
void stopInterruptingCalls();

// The outcome is told, with this exit status: the requests take their usual
// course again. Returns the strongest request noted since
// catchInterruptions(), none if none came. On Windows a console that is
// closing (or a logoff or shutdown) ends the process here, with `status`:
// its handler has held the process open until the outcome was told.
Interruption stopCatchingInterruptions(int status);
