// Runs one program and appends the figures of that one process to a file, as
// a line "wall-microseconds cpu-microseconds peak-KiB": its wall time, its CPU
// time (user + system, from wait4, so only that process and not the shell
// around it) and its peak resident memory. scripts/bench.sh times each run
// with it. The program gets the helper's standard input and output, and the
// helper exits with the program's exit status.
//
// Usage: timed_run FIGURES_FILE PROGRAM [ARGUMENTS...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

long long microseconds(const timeval& time) { return static_cast<long long>(time.tv_sec) * 1'000'000 + time.tv_usec; }

long long microsecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: timed_run FIGURES_FILE PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const long long start = microsecondsNow();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 1;
    }
    const long long wall = microsecondsNow() - start;

    std::FILE* figures = std::fopen(argv[1], "a");
    if (figures == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(figures, "%lld %lld %ld\n", wall, microseconds(usage.ru_utime) + microseconds(usage.ru_stime),
                 usage.ru_maxrss);
    if (std::fclose(figures) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}
