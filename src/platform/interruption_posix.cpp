// Ctrl+C (SIGINT), a terminal that hangs up (SIGHUP) and termination requests
// (SIGTERM) from the creation of out.txt until the run has told its outcome,
// on Linux and other POSIX systems.

#include <signal.h>

#include <iterator>

#include "platform/interruption.h"

namespace {

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct sigaction previousActions[std::size(kCaughtSignals)];
bool caught[std::size(kCaughtSignals)] = {};

extern "C" void noteInterruption(int signalNumber)
{
    requestInterruption(signalNumber == SIGINT ? Interruption::byOperator : Interruption::byClosing);
}

// The noting handler for every signal caught; `flags` decide whether a call
// that the signal interrupts goes on (SA_RESTART) or fails with EINTR.
void installNoting(int flags)
{
    struct sigaction note {};
    note.sa_handler = noteInterruption;
    note.sa_flags = flags;
    sigemptyset(&note.sa_mask);
    for (const int signalNumber : kCaughtSignals) sigaddset(&note.sa_mask, signalNumber);
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
        if (caught[i]) sigaction(kCaughtSignals[i], &note, nullptr);
    }
}

}  // namespace

void catchInterruptions()
{
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
        // Started with the signal ignored (nohup, trap '' INT, a background
        // job): left so.
        caught[i] =
            sigaction(kCaughtSignals[i], nullptr, &previousActions[i]) == 0 && previousActions[i].sa_handler != SIG_IGN;
    }
    // Without SA_RESTART: an open or a write of out.txt that blocks fails
    // with EINTR when a request comes, and the sweep ends there.
    installNoting(0);
}

void stopInterruptingCalls()
{
    // A write to the console that blocks (a slow pipe) is not to lose a text.
    installNoting(SA_RESTART);
}

Interruption stopCatchingInterruptions(int)
{
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
        if (caught[i]) sigaction(kCaughtSignals[i], &previousActions[i], nullptr);
        caught[i] = false;
    }
    // Noted requests have been acted on: the run ends as the outcome and the
    // request say, not by the signal.
    return takeInterruptionRequest();
}
