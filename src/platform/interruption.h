#pragma once

#include <atomic>

// Ctrl+C and the system's requests to end the program, while the sweep runs.
// The handlers only note the request; the sweep looks at it once per row and
// ends after the row it is writing, so out.txt keeps only whole rows and the
// operator is told how many. Outside the sweep these requests take their
// usual course.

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

// From now on Ctrl+C, the terminal's hang-up and termination requests (on
// Windows the console's control events) are only noted. A request that the
// program was started to ignore stays ignored.
void catchInterruptions();

// The requests take their usual course again. One noted but not acted on
// (it came after the sweep's last look) takes it now, as if it had come a
// moment later.
void stopCatchingInterruptions();

// The request that ended the sweep, taken: it has been acted on, and
// stopCatchingInterruptions() will not act on it again.
inline Interruption takeInterruptionRequest() { return interruptionRequest.exchange(Interruption::none); }
