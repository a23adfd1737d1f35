// A library preloaded into the program (LD_PRELOAD) that stalls the writes
// of the run's record, as a slow network share or a disk under load stalls
// them: the first write to a temporary page ("protokol-*.tmp") and the first
// to the journal (zhurnal.csv) each wait FUELSWEEP_STALL_MS milliseconds
// before they start. A second run in the same folder meanwhile meets every
// half-done state the first one passes through.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "preloaded_calls.h"

namespace {

using preloaded::modeOf;
using preloaded::real;

constexpr int kMostDescriptors = 1024;
bool stalled[kMostDescriptors];  // a record's descriptor whose first write is still to wait

bool isRecord(const char* path)
{
    if (path == nullptr) return false;
    std::string_view name(path);
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    return name == "zhurnal.csv" || (name.starts_with("protokol-") && name.ends_with(".tmp"));
}

void note(int descriptor, const char* path)
{
    if (descriptor >= 0 && descriptor < kMostDescriptors) stalled[descriptor] = isRecord(path);
}

void stallIfFirst(int descriptor)
{
    if (descriptor < 0 || descriptor >= kMostDescriptors || !stalled[descriptor]) return;
    stalled[descriptor] = false;
    const char* milliseconds = std::getenv("FUELSWEEP_STALL_MS");
    const long wait = milliseconds != nullptr ? std::strtol(milliseconds, nullptr, 10) : 0;
    timespec pause{wait / 1000, (wait % 1000) * 1'000'000};
    while (nanosleep(&pause, &pause) != 0) {
    }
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
    using Open = int (*)(const char*, int, ...);
    static const Open next = real<Open>("open");
    const int descriptor = next(path, flags, mode);
    note(descriptor, path);
    return descriptor;
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    using Open = int (*)(const char*, int, ...);
    static const Open next = real<Open>("open64");
    const int descriptor = next(path, flags, mode);
    note(descriptor, path);
    return descriptor;
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    using OpenAt = int (*)(int, const char*, int, ...);
    static const OpenAt next = real<OpenAt>("openat");
    const int descriptor = next(folder, path, flags, mode);
    note(descriptor, path);
    return descriptor;
}

ssize_t write(int descriptor, const void* bytes, size_t count)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write next = real<Write>("write");
    stallIfFirst(descriptor);
    return next(descriptor, bytes, count);
}

int close(int descriptor)
{
    using Close = int (*)(int);
    static const Close next = real<Close>("close");
    if (descriptor >= 0 && descriptor < kMostDescriptors) stalled[descriptor] = false;
    return next(descriptor);
}
}  // extern "C"
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
