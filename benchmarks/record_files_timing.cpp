// Linux: what the record's files cost where a run could be made to pay for
// a file's size. Prints the time and the growth of the peak memory of
// - the start of a sparse 3 GiB data file read to a limit, which must cost
//   the bytes asked for, not the file;
// - a scan of a journal of 100,000 lines in chunks, as a run looks for the
//   last line of a hose.
//
// Usage: record_files_timing [LIMIT_BYTES]   (2 MiB when not given)

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/record_files.h"
#include "process_measures.h"

int main(int argc, char** argv)
{
    const std::size_t limit = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : std::size_t{2} << 20;
    char folder[] = "/tmp/fuelsweep_record_timing_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dataFile = std::string(folder) + "/in.txt";
    const std::string journalFile = std::string(folder) + "/zhurnal.csv";

    const int descriptor = open(dataFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0 || ftruncate(descriptor, 3LL << 30) != 0) {
        std::perror(dataFile.c_str());
        return 1;
    }
    close(descriptor);
    long peakBefore = peakKibibytes();
    auto start = std::chrono::steady_clock::now();
    const FileStart read = readRegularFileStart(dataFile.c_str(), limit);
    const double readSeconds = secondsSince(start);
    std::printf("sparse 3 GiB file, %zu bytes read (more follow: %s): %.6f s, peak memory +%ld KiB\n",
                read.bytes.size(), read.goesOn ? "yes" : "no", readSeconds, peakKibibytes() - peakBefore);

    // Written a thousand lines at a time, so that the peak before the scan
    // stays that of the program.
    JournalOpening journal = openJournal(journalFile.c_str());
    std::size_t journalBytes = 0;
    std::string lines = "header\n";
    for (int line = 0; line < 100'000; ++line) {
        lines += "2026-12-17 10:30;АЗС №7;ТРК " + std::to_string(line % 8) + ";+0,87;0,00;да\n";
        if (line % 1000 == 999) {
            if (journal.opening != FileOpening::opened || appendToJournal(journal.file, lines).error != 0) {
                std::fprintf(stderr, "%s: not written\n", journalFile.c_str());
                return 1;
            }
            journalBytes += lines.size();
            lines.clear();
        }
    }
    peakBefore = peakKibibytes();
    start = std::chrono::steady_clock::now();
    std::size_t lineEnds = 0;
    readJournalChunks(journal.file, [&](std::string_view chunk) {
        for (const char c : chunk) lineEnds += c == '\n' ? 1 : 0;
        return true;
    });
    const double scanSeconds = secondsSince(start);
    std::printf("journal of %zu lines (%zu bytes) scanned in chunks: %.6f s, peak memory +%ld KiB\n", lineEnds,
                journalBytes, scanSeconds, peakKibibytes() - peakBefore);
    closeRecordFile(journal.file);

    unlink(dataFile.c_str());
    unlink(journalFile.c_str());
    rmdir(folder);
    return 0;
}
