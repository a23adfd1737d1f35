// Windows only: another run holding the journal's lock, for
// windows_record_files_test. Takes the lock of the file named first, then
// makes the file named second; once the third exists, releases the lock and
// makes the fourth, and lives on until it is ended (a minute at most).
//
// Usage: windows_lock_holder LOCK TAKEN RELEASE RELEASED

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/record_files.h"

namespace {

bool waitedFor(const char* name, int longest)
{
    for (int waited = 0; waited < longest; waited += 10) {
        if (std::filesystem::exists(name)) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) return 2;
    JournalLock lock = takeJournalLock(argv[1], std::chrono::milliseconds(5000));
    if (lock.taking != LockTaking::taken) return 1;
    std::ofstream(argv[2]) << "taken\n";
    if (!waitedFor(argv[3], 60'000)) return 1;
    releaseJournalLock(lock);
    std::ofstream(argv[4]) << "released\n";
    Sleep(60'000);
    return 0;
}
