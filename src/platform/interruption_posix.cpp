// Ctrl+C (SIGINT), a terminal that hangs up (SIGHUP) and termination requests
// (SIGTERM) during the sweep, on Linux and other POSIX systems.

#include <signal.h>

#include <csignal>
#include <iterator>

#include "platform/interruption.h"

namespace {

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct sigaction previousActions[std::size(kCaughtSignals)];
bool caught[std::size(kCaughtSignals)] = {};

// The last signal noted, to be raised again if nobody acts on it.
volatile std::sig_atomic_t notedSignal = 0;

extern "C" void noteInterruption(int signalNumber)
{
    requestInterruption(signalNumber == SIGINT ? Interruption::byOperator : Interruption::byClosing);
    notedSignal = signalNumber;
}

}  // namespace

void catchInterruptions()
{
    struct sigaction note {};
    note.sa_handler = noteInterruption;
    // The write of the row in progress goes on after the handler.
    note.sa_flags = SA_RESTART;
    // One handler at a time: the request and the signal noted belong together.
    sigemptyset(&note.sa_mask);
    for (const int signalNumber : kCaughtSignals) sigaddset(&note.sa_mask, signalNumber);

    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
        // Started with the signal ignored (nohup, a background job): left so.
        caught[i] = sigaction(kCaughtSignals[i], nullptr, &previousActions[i]) == 0 &&
                    previousActions[i].sa_handler != SIG_IGN && sigaction(kCaughtSignals[i], &note, nullptr) == 0;
    }
}

void stopCatchingInterruptions()
{
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
        if (caught[i]) sigaction(kCaughtSignals[i], &previousActions[i], nullptr);
        caught[i] = false;
    }
    if (takeInterruptionRequest() != Interruption::none) raise(notedSignal);
}
