// The whole console dialogue on arbitrary standard input: the program's own
// main, its real console layer and its files, with std::cin reading the fuzz
// input. The working folder holds a fixed in.txt and kolonka.txt (of a
// hose, so that each run reads the journal back); each run writes its page
// anew and adds its line to the journal the runs before it left, which starts
// anew past kJournalKept bytes. out.txt may grow to 64 KiB
// a run: past that its writes fail as on a full disk, which bounds the rows a
// run can ask for and takes the program through its write-failure path too.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "fuzz_folder.h"
#include "platform/line_end.h"

int runFuelsweepDialogue();

namespace {

constexpr rlim_t kOutTxtLimit = 64 * 1024;
constexpr std::uintmax_t kJournalKept = 32 * 1024;

void redirect(int fd, int flags)
{
    const int devNull = open("/dev/null", flags);
    if (devNull < 0 || dup2(devNull, fd) < 0) abort();
    close(devNull);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // No terminal: the wait for a key takes a character of std::cin, as with
    // redirected input. The console's texts go nowhere; libFuzzer reports on
    // standard error.
    redirect(STDIN_FILENO, O_RDONLY);
    redirect(STDOUT_FILENO, O_WRONLY);
    if (chdir(fuzzFolder().c_str()) != 0) abort();
    std::ofstream("in.txt", std::ios::binary) << "412,50\n389,20\n455,75\n398,10\n420,35\n"
                                                 "408,94\n385,84\n451,82\n394,67\n416,72\n";
    std::ofstream("kolonka.txt", std::ios::binary) << "контроллер: импульсов на литр\nустановлено: 1000,00\n"
                                                      "азс: <b>№7</b>\nтрк: 3\nрукав: 1\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::stringbuf answers(std::string(reinterpret_cast<const char*>(data), size), std::ios::in);
    std::streambuf* const console = std::cin.rdbuf(&answers);
    std::cin.clear();
    std::remove("out.txt");
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(".")) {
        if (entry.path().filename().string().starts_with("protokol-")) std::filesystem::remove(entry.path());
    }
    std::error_code ignored;
    if (std::filesystem::file_size("zhurnal.csv", ignored) > kJournalKept) std::remove("zhurnal.csv");

    // A write past the size limit is to fail with EFBIG, as on a full disk,
    // instead of raising SIGXFSZ (which libFuzzer catches as a failure).
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t usual = limit.rlim_cur;
    limit.rlim_cur = kOutTxtLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    const int status = runFuelsweepDialogue();
    limit.rlim_cur = usual;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::cin.rdbuf(console);

    if (status != 0 && status != 1) abort();
    // Whatever the answers, out.txt holds whole rows only.
    std::ifstream file("out.txt", std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!table.empty() && table.back() != kTableLineEnd[sizeof kTableLineEnd - 2]) abort();
    if (table.size() > kOutTxtLimit) abort();
    return 0;
}
