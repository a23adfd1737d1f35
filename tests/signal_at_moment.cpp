// A library preloaded into the program (LD_PRELOAD) that raises signals at an
// exact moment of out.txt's life, or of the terminal's, where a signal sent
// from outside could only land by chance:
//
//   FUELSWEEP_SIGNAL_AT  "create" (right before out.txt is opened), "row:N"
//                        (right before the Nth write to it, 1 for the first
//                        row), "close" (right before it is closed) or
//                        "restored" (right after the terminal's settings are
//                        first set to line mode, ICANON: the end of the wait
//                        for a key)
//   FUELSWEEP_SIGNALS    the signal numbers to raise then, one after another,
//                        separated by commas: "2" or "2,2"
//   FUELSWEEP_FAIL_CLOSE an error number: out.txt's close fails with it (the
//                        file is closed all the same, as Linux does)
//
// The signal is raised in the thread that makes the call, so its handler has
// run before the call itself starts.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "preloaded_calls.h"

namespace {

using preloaded::modeOf;
using preloaded::real;

int tableDescriptor = -1;
int tableWrites = 0;

bool isTable(const char* path) { return path != nullptr && std::string_view(path).ends_with("out.txt"); }

void raiseIfNow(const char* moment)
{
    const char* at = std::getenv("FUELSWEEP_SIGNAL_AT");
    const char* signals = std::getenv("FUELSWEEP_SIGNALS");
    if (at == nullptr || signals == nullptr || std::strcmp(at, moment) != 0) return;
    for (const char* next = signals; *next != '\0';) {
        char* end = nullptr;
        const long signalNumber = std::strtol(next, &end, 10);
        if (end == next) return;
        raise(static_cast<int>(signalNumber));
        next = *end == ',' ? end + 1 : end;
    }
}

int openTable(const char* name, const char* path, int flags, mode_t mode)
{
    using Open = int (*)(const char*, int, ...);
    static const Open open = real<Open>("open");
    static const Open open64 = real<Open>("open64");
    const bool table = isTable(path);
    if (table) raiseIfNow("create");
    const int descriptor = (std::strcmp(name, "open64") == 0 ? open64 : open)(path, flags, mode);
    if (table) {
        tableDescriptor = descriptor;
        tableWrites = 0;
    }
    return descriptor;
}

}  // namespace

// The C library's own calls, replaced: their parameters are named here, not
// as in the system headers.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" {

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openTable("open", path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openTable("open64", path, flags, mode);
}

ssize_t write(int descriptor, const void* bytes, size_t length)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write write = real<Write>("write");
    if (descriptor >= 0 && descriptor == tableDescriptor) {
        char moment[32];
        std::snprintf(moment, sizeof moment, "row:%d", ++tableWrites);
        raiseIfNow(moment);
    }
    return write(descriptor, bytes, length);
}

int close(int descriptor)
{
    using Close = int (*)(int);
    static const Close close = real<Close>("close");
    if (descriptor < 0 || descriptor != tableDescriptor) return close(descriptor);
    tableDescriptor = -1;
    raiseIfNow("close");
    const int result = close(descriptor);
    if (const char* failure = std::getenv("FUELSWEEP_FAIL_CLOSE")) {
        errno = std::atoi(failure);
        return -1;
    }
    return result;
}

int tcsetattr(int descriptor, int when, const termios* settings)
{
    using SetAttributes = int (*)(int, int, const termios*);
    static const SetAttributes tcsetattr = real<SetAttributes>("tcsetattr");
    static bool restored = false;
    const int result = tcsetattr(descriptor, when, settings);
    if (!restored && (settings->c_lflag & ICANON) != 0) {
        restored = true;
        raiseIfNow("restored");
    }
    return result;
}

}  // extern "C"
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
