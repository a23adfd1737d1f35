// Linux: the hose's last run read back from a journal of 100,000 lines (of
// twenty hoses, this program's header and line width), against the command
// `cat zhurnal.csv > /dev/null` and against the bare reading of its bytes in
// this process (cat's loop without its start). Prints the median of five
// rounds of each, the ratios, and the growth of the peak memory over the
// reading back: the goal is a ratio of at most 3 against cat and memory that
// does not grow with the journal.
//
// Usage: journal_history_timing [LINES]   (100000 when not given)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/record_files.h"
#include "process_measures.h"
#include "record/journal_history.h"
#include "record/journal_line.h"

namespace {

template <typename Work>
double medianSeconds(Work work)
{
    std::vector<double> rounds;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        rounds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

// A line of the journal's width for the hose (dispenser, nozzle), on a day of
// 2026.
std::string lineOf(int dispenser, int nozzle, int day)
{
    const std::size_t width = journalColumnNames().size();
    std::vector<std::string> fields(width);
    std::string date = std::to_string(day % 28 + 1);
    if (date.size() < 2) date.insert(0, 1, '0');
    fields[*journalColumn(kJournalDateColumn)] = date + ".03.2026";
    fields[*journalColumn(kJournalTimeColumn)] = "10:30";
    fields[*journalColumn("АЗС")] = "АЗС № 12, г. Тверь, ул. Лесная, 5";
    fields[*journalColumn("ТРК")] = std::to_string(dispenser);
    fields[*journalColumn("рукав")] = std::to_string(nozzle);
    fields[*journalColumn(kJournalFormColumn)] = "импульсов на литр";
    fields[*journalColumn(kJournalSetValueColumn)] = "1000,00";
    fields[*journalColumn(kJournalAdviceColumn)] = "ввести";
    fields[*journalColumn(kJournalEnteredColumn)] = "992,60";
    std::string line;
    for (std::size_t i = 0; i < width; ++i) {
        if (i > 0) line += ';';
        line += fields[i].empty() && i > 10 ? "0,00" : fields[i];
    }
    return line + "\r\n";
}

}  // namespace

int main(int argc, char** argv)
{
    const long lines = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    char folder[] = "/tmp/fuelsweep_history_timing_XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    const std::string path = std::string(folder) + "/zhurnal.csv";
    {
        std::string journal = journalHeader();
        for (long i = 0; i < lines; ++i)
            journal += lineOf(static_cast<int>(i % 10) + 1, static_cast<int>(i % 2) + 1, static_cast<int>(i / 1000));
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || ::write(out, journal.data(), journal.size()) != static_cast<ssize_t>(journal.size())) return 1;
        ::close(out);
        std::printf("journal: %ld lines, %zu bytes\n", lines, journal.size());
    }

    // Its bytes read once, in chunks of cat's size.
    const double once = medianSeconds([&] {
        const int in = ::open(path.c_str(), O_RDONLY);
        static char buffer[128 * 1024];
        while (::read(in, buffer, sizeof buffer) > 0) {
        }
        ::close(in);
    });

    // The goal's own yardstick: the command itself, its start included.
    const double cat = medianSeconds([&] {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        char catName[] = "cat";
        char* const arguments[] = {catName, const_cast<char*>(path.c_str()), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, "cat", &actions, nullptr, arguments, environ) == 0) {
            int status = 0;
            waitpid(child, &status, 0);
        }
        posix_spawn_file_actions_destroy(&actions);
    });

    // Read back as a run reads it: the last line of one hose.
    const long before = peakKibibytes();
    std::size_t found = 0;
    const double readBack = medianSeconds([&] {
        JournalOpening journal = openJournal(path.c_str());
        HoseSearch search;
        startHoseSearch(search, {"АЗС № 12, г. Тверь, ул. Лесная, 5", "3", "1"}, {2026, 12, 17, 10, 30, 0});
        readJournalChunks(journal.file, [&search](std::string_view chunk) {
            searchJournalChunk(search, chunk);
            return true;
        });
        found += endHoseSearch(search).has_value() ? 1 : 0;
        closeRecordFile(journal.file);
    });
    const long growth = peakKibibytes() - before;

    std::printf("cat zhurnal.csv > /dev/null: %.4f s; its bytes read once here: %.4f s\n", cat, once);
    std::printf(
        "read back for the hose's last run: %.4f s; ratio %.2f against cat (goal: at most 3), %.2f against "
        "the bytes read here\n",
        readBack, readBack / cat, readBack / once);
    std::printf("peak memory grew by %ld KiB while reading back; the last run found in %zu of 5 rounds\n", growth,
                found);
    ::unlink(path.c_str());
    ::rmdir(folder);
    return found == 5 ? 0 : 1;
}
