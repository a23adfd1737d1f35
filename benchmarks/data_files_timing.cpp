// Linux: what in.txt and kolonka.txt cost where a file under their names is
// made to be large. Prints the time and the growth of the peak memory of
// - the reading of a sparse 3 GiB in.txt, which must cost what a small file
//   costs: the reading takes a line up to 64 KiB and the file ends there;
// - the reading of a sparse 3 GiB kolonka.txt, which reads its first 64 KiB;
// - the reading of a kolonka.txt of 60 KB of lines without a colon, and the
//   warnings the console shows of its 30,000 (ten, and a line that counts
//   the others).
//
// Usage: data_files_timing

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "process_measures.h"
#include "reading/dispenser_file.h"
#include "reading/dispenser_warnings.h"
#include "reading/refuel_data.h"

namespace {

bool makeSparse(const std::string& path, long long size)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0) return false;
    const bool sized = ftruncate(descriptor, size) == 0;
    close(descriptor);
    return sized;
}

}  // namespace

int main()
{
    char folder[] = "/tmp/fuelsweep_data_timing_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string inTxt = std::string(folder) + "/in.txt";
    const std::string kolonkaTxt = std::string(folder) + "/kolonka.txt";
    constexpr long long kSparseSize = 3LL << 30;

    if (!makeSparse(inTxt, kSparseSize)) {
        std::perror(inTxt.c_str());
        return 1;
    }
    long peakBefore = peakKibibytes();
    auto start = std::chrono::steady_clock::now();
    RefuelTable table;
    ReadingNotes notes;
    const FileOpening opening = readRefuelFile(table, notes, inTxt.c_str());
    double seconds = secondsSince(start);
    std::printf("in.txt, sparse 3 GiB: %s, %d line(s), stopped in a long line: %s: %.6f s, peak memory +%ld KiB\n",
                opening == FileOpening::opened ? "read" : "not read", notes.lineCount,
                notes.stop == ReadingStop::inALongLine ? "yes" : "no", seconds, peakKibibytes() - peakBefore);

    if (!makeSparse(kolonkaTxt, kSparseSize)) {
        std::perror(kolonkaTxt.c_str());
        return 1;
    }
    peakBefore = peakKibibytes();
    start = std::chrono::steady_clock::now();
    const DispenserFile sparse = readDispenserFile(kolonkaTxt.c_str());
    seconds = secondsSince(start);
    std::printf("kolonka.txt, sparse 3 GiB: %zu notice(s): %.6f s, peak memory +%ld KiB\n",
                sparse.description.notices.size(), seconds, peakKibibytes() - peakBefore);

    {
        std::ofstream faulty(kolonkaTxt, std::ios::binary | std::ios::trunc);
        for (int line = 0; line < 30'000; ++line) faulty << "x\n";
    }
    peakBefore = peakKibibytes();
    start = std::chrono::steady_clock::now();
    const DispenserFile faulty = readDispenserFile(kolonkaTxt.c_str());
    const ShownWarnings warnings = shownDispenserWarnings(faulty.description.notices);
    seconds = secondsSince(start);
    std::printf(
        "kolonka.txt of 30,000 lines without a colon: %zu warnings shown of %zu: %.6f s, peak memory +%ld KiB\n",
        warnings.shown.size(), warnings.total, seconds, peakKibibytes() - peakBefore);

    unlink(inTxt.c_str());
    unlink(kolonkaTxt.c_str());
    rmdir(folder);
    return 0;
}
