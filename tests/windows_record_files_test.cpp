// Windows only: the record's files at the system level. The journal's lock
// held by another process (tests/windows_lock_holder.cpp), a page's
// temporary name or final name already taken, a journal without its last
// line end or held by another program, devices, pipes and folders at the
// record's names, temporary pages a killed run left.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/record_files.h"
#include "scratch_folder.h"

#ifndef FUELSWEEP_LOCK_HOLDER_PATH
#error "FUELSWEEP_LOCK_HOLDER_PATH must name windows_lock_holder.exe"
#endif

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Drives the lock, page and journal functions of platform/record_files.h against real files in
// folder_, then compares the error codes, the names left in the folder and the exact bytes of the
// files. A test lays out its files with the fixture's helpers, makes the call and reads the folder
// back through the same helpers. Looped cases share one folder, so they empty it themselves where
// an earlier case's files would change the next result. Only the lock test needs a second process;
// the two keep step through marker files whose existence is the signal.
class WindowsRecordFilesTest : public ScratchFolderTest {
protected:
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // Binary mode keeps CR LF as given. The stream is a temporary, so the file is already closed
    // when this returns, and an earlier file of that name is truncated.
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }

    // A file that cannot be opened gives nullopt and an empty one gives "", so a comparison with
    // expected bytes also fails when the file is missing.
    std::optional<std::string> read(const std::string& name) const
    {
        std::ifstream file(folder_ / name, std::ios::binary);
        if (!file) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Lists files and folders alike, without going below the top level; the set makes the
    // comparison independent of the order in which the directory is walked.
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }

    // Deletes the folder itself and makes it anew. Both calls throw on failure, so handles to
    // files in it must be closed before the next case begins.
    void emptyTheFolder() const
    {
        fs::remove_all(folder_);
        fs::create_directory(folder_);
    }
};

// Looks for the file every 10 ms. `longest` is in milliseconds but counts only the sleeps, so
// 30'000 means up to 3000 looks and somewhat more real time; with 0 it returns false without
// looking.
bool waitedFor(const fs::path& name, int longest)
{
    for (int waited = 0; waited < longest; waited += 10) {
        if (fs::exists(name)) return true;
        Sleep(10);
    }
    return false;
}

// Passes the paths in the order the holder expects: lock, taken, release, released. Each is quoted
// so that a folder with spaces stays one argument. A null hProcess tells the caller that the start
// failed.
PROCESS_INFORMATION startLockHolder(const std::vector<fs::path>& arguments)
{
    // Must be a modifiable string: CreateProcessW may write into the command line it is given.
    std::wstring commandLine = L"\"" + fs::path(FUELSWEEP_LOCK_HOLDER_PATH).wstring() + L"\"";
    for (const fs::path& argument : arguments) commandLine += L" \"" + argument.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        process.hProcess = nullptr;
    }
    return process;
}

// TerminateProcess only begins the ending, so the wait gives the system time to close what the
// process held before the test takes the lock or empties the folder.
void endProcess(PROCESS_INFORMATION& process)
{
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10'000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// Runs twice: once the holder gives the lock up by the call and stays alive, once it is killed
// while still holding it. Either way a second taker must first time out and then succeed.
TEST_F(WindowsRecordFilesTest, TheLockOfAnotherProcessMakesATakerWaitItsTimeThenIsFree)
{
    enum class LettingGo { byRelease, byItsEnd };
    for (const LettingGo lettingGo : {LettingGo::byRelease, LettingGo::byItsEnd}) {
        SCOPED_TRACE(lettingGo == LettingGo::byRelease ? "released" : "ended");
        emptyTheFolder();
        const std::string lockName = path("zhurnal.lock");
        PROCESS_INFORMATION holder =
            startLockHolder({lockName, folder_ / "taken", folder_ / "release", folder_ / "released"});
        ASSERT_NE(holder.hProcess, nullptr);
        // Without this wait the test could reach the lock before the holder does and take it
        // itself.
        ASSERT_TRUE(waitedFor(folder_ / "taken", 30'000));

        const ULONGLONG before = GetTickCount64();
        // The holder keeps the lock until told otherwise, so the only right outcome is a timeout,
        // and not before the 300 ms have passed.
        JournalLock waiting = takeJournalLock(lockName.c_str(), milliseconds(300));
        EXPECT_EQ(waiting.taking, LockTaking::timedOut);
        EXPECT_GE(GetTickCount64() - before, 300u);

        if (lettingGo == LettingGo::byRelease) {
            write("release", "");
            // The holder makes this file after its release call has returned, so the next attempt
            // meets a lock that was let go and not one about to be.
            ASSERT_TRUE(waitedFor(folder_ / "released", 30'000));
        } else {
            endProcess(holder);
        }
        // A holder that released the lock lives on: the lock is free by the call.
        JournalLock taken = takeJournalLock(lockName.c_str(), milliseconds(5000));
        EXPECT_EQ(taken.taking, LockTaking::taken);
        releaseJournalLock(taken);
        // After a release the holder is still sleeping and has to be ended here; in the other
        // round it was ended above and its handles are closed.
        if (lettingGo == LettingGo::byRelease) endProcess(holder);
        EXPECT_TRUE(fs::is_regular_file(folder_ / "zhurnal.lock"));  // never deleted
    }
}

// Each name goes through all three ways of opening, which must answer notRegular. For the lock
// that also means a refusal is told apart from a timeout.
TEST_F(WindowsRecordFilesTest, DevicesPipesAndFoldersAreRefusedAtOnce)
{
    // Three instances of the pipe: each open takes one.
    const std::wstring pipeName = L"\\\\.\\pipe\\fuelsweep-record-test-" + std::to_wstring(GetCurrentProcessId());
    std::vector<HANDLE> pipes;
    for (int instance = 0; instance < 3; ++instance) {
        pipes.push_back(CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES,
                                         4096, 4096, 0, nullptr));
        ASSERT_NE(pipes.back(), INVALID_HANDLE_VALUE);
    }
    fs::create_directory(folder_ / "folder");
    struct NotRegularCase {
        const char* name;
        std::string path;
    };
    const NotRegularCase cases[] = {
        {"the null device", "NUL"},
        {"a pipe", fs::path(pipeName).string()},
        {"a folder", path("folder")},
    };
    for (const NotRegularCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readRegularFileStart(c.path.c_str(), 100).opening, FileOpening::notRegular);
        JournalOpening journal = openJournal(c.path.c_str());
        EXPECT_EQ(journal.opening, FileOpening::notRegular);
        closeRecordFile(journal.file);
        JournalLock lock = takeJournalLock(c.path.c_str(), milliseconds(100));
        EXPECT_EQ(lock.taking, LockTaking::notRegular);
        releaseJournalLock(lock);
    }
    for (const HANDLE pipe : pipes) CloseHandle(pipe);

    const FileStart missing = readRegularFileStart(path("in.txt").c_str(), 100);
    EXPECT_EQ(missing.opening, FileOpening::missing);
    write("in.txt", "412,50\r\n389,20\r\n");
    // The limit of 8 bytes is exactly the first line, six characters with CR LF, of a 16-byte
    // file, so the start ends there and goesOn reports the rest.
    const FileStart start = readRegularFileStart(path("in.txt").c_str(), 8);
    EXPECT_EQ(start.opening, FileOpening::opened);
    EXPECT_EQ(start.bytes, "412,50\r\n");
    EXPECT_TRUE(start.goesOn);
}

// With true as the last member the bare name is expected first and "-2" next. The journal's series
// passes false, and there "-2" is expected once "-1" is taken.
NameSeries pageSeries(const fs::path& folder)
{
    return {(folder / "protokol-2026-12-17-1030").string(), ".html", true};
}

TEST_F(WindowsRecordFilesTest, APageTakesTheFirstFreeNameAndNeverReplacesOne)
{
    struct FreeNameCase {
        const char* name;
        std::vector<std::string> taken;
        std::string expected;
    };
    const FreeNameCase cases[] = {
        {"all free", {}, "protokol-2026-12-17-1030.html"},
        {"first taken", {"protokol-2026-12-17-1030.html"}, "protokol-2026-12-17-1030-2.html"},
        {"two taken",
         {"protokol-2026-12-17-1030.html", "protokol-2026-12-17-1030-2.html"},
         "protokol-2026-12-17-1030-3.html"},
    };
    for (const FreeNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        emptyTheFolder();
        std::set<std::string> expectedNames{c.expected};
        for (const std::string& name : c.taken) {
            // The content carries the file's own name, so an overwritten or swapped page shows up
            // in the comparison below.
            write(name, "earlier " + name);
            expectedNames.insert(name);
        }
        const NameTaking page = writeFileUnderFreeName("<html>page</html>", "protokol", pageSeries(folder_));
        EXPECT_EQ(page.error, 0u);
        EXPECT_EQ(page.name, path(c.expected));
        EXPECT_EQ(read(c.expected), "<html>page</html>");
        for (const std::string& name : c.taken) EXPECT_EQ(read(name), "earlier " + name);
        EXPECT_EQ(names(), expectedNames);  // no temporary file left
    }
}

// The page is written by this very process, so its temporary names can be foretold from the
// process id. A file sits at number 0 and a folder at number 1; both must be passed over and left
// in place, and the page must still get its final name.
TEST_F(WindowsRecordFilesTest, AFileAtTheTemporaryNameIsNeverOpened)
{
    const std::string own = "protokol-" + std::to_string(GetCurrentProcessId()) + "-";
    write(own + "0.tmp", "another run's page");
    fs::create_directory(folder_ / (own + "1.tmp"));

    const NameTaking page = writeFileUnderFreeName("<html>page</html>", "protokol", pageSeries(folder_));
    EXPECT_EQ(page.error, 0u);
    EXPECT_EQ(read("protokol-2026-12-17-1030.html"), "<html>page</html>");
    EXPECT_EQ(read(own + "0.tmp"), "another run's page");
    EXPECT_EQ(names(), (std::set<std::string>{own + "0.tmp", own + "1.tmp", "protokol-2026-12-17-1030.html"}));
}

TEST_F(WindowsRecordFilesTest, TheJournalTellsItsEndAndTakesLinesAtItsEnd)
{
    struct EndCase {
        const char* name;
        // nullopt means that no file is made beforehand: openJournal is then expected to open a
        // new, empty journal.
        std::optional<std::string> bytes;
        bool empty;
        bool endsWithLineEnd;
    };
    std::string longJournal = "header\r\n";
    // Makes 108,898 bytes with the header. The case only means something while that exceeds
    // kJournalChunk, so raise the count if the chunk grows past it.
    for (int line = 0; line < 10'000; ++line) longJournal += "line " + std::to_string(line) + "\r\n";
    const EndCase cases[] = {
        {"missing", std::nullopt, true, false},
        {"empty", "", true, false},
        {"last line ended", "header\r\nline\r\n", false, true},
        {"last line without its end", "header\r\nline", false, false},
        {"a CR alone", "header\r\nline\r", false, false},
        {"longer than a chunk", longJournal, false, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        emptyTheFolder();
        if (c.bytes) write("zhurnal.csv", *c.bytes);
        JournalOpening journal = openJournal(path("zhurnal.csv").c_str());
        ASSERT_EQ(journal.opening, FileOpening::opened);
        const JournalEnd end = lookAtJournalEnd(journal.file);
        EXPECT_EQ(end.error, 0u);
        EXPECT_EQ(end.empty, c.empty);
        EXPECT_EQ(end.endsWithLineEnd, c.endsWithLineEnd);

        // Read no further than its first chunk (its header), the journal
        // still takes a line at its end.
        std::string firstChunk;
        EXPECT_EQ(readJournalChunks(journal.file,
                                    [&](std::string_view chunk) {
                                        firstChunk = chunk;
                                        // Returning false stops the reading. Going on would
                                        // overwrite firstChunk with later chunks, and the position
                                        // would no longer be left in the middle of the long
                                        // journal.
                                        return false;
                                    }),
                  0u);
        EXPECT_EQ(firstChunk, c.bytes.value_or("").substr(0, kJournalChunk));
        EXPECT_EQ(appendToJournal(journal.file, "next\r\n").error, 0u);
        EXPECT_EQ(flushJournal(journal.file), 0u);
        EXPECT_EQ(closeRecordFile(journal.file), 0u);
        // Appending adds nothing of its own: "header\r\nline" becomes "header\r\nlinenext\r\n". A
        // caller that wants a new line has to look at endsWithLineEnd first.
        EXPECT_EQ(read("zhurnal.csv"), c.bytes.value_or("") + "next\r\n");
    }
}

TEST_F(WindowsRecordFilesTest, AJournalAnotherProgramHoldsIsNeitherOpenedNorRenamed)
{
    write("zhurnal.csv", "held\r\n");
    // As Excel holds a workbook it shows: others may read it, not write.
    const HANDLE held = CreateFileW((folder_ / "zhurnal.csv").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const JournalOpening journal = openJournal(path("zhurnal.csv").c_str());
    // Tried while the file is still held. Results are checked only after CloseHandle, so a failed
    // expectation cannot leave the handle open.
    const NameTaking aside = renameJournalAside(path("zhurnal.csv").c_str(), {path("zhurnal"), ".csv", false});
    CloseHandle(held);
    EXPECT_EQ(journal.opening, FileOpening::failed);
    EXPECT_EQ(journal.error, static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(aside.name, "");
    EXPECT_EQ(aside.error, static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(read("zhurnal.csv"), "held\r\n");
}

// The run's own bytes may be cut only while they are still the last ones in the file; otherwise
// the call returns false and changes nothing.
TEST_F(WindowsRecordFilesTest, ACutBackTakesOnlyTheRunsOwnBytes)
{
    const std::string before = "header\r\nline 1\r\n";
    struct CutCase {
        const char* name;
        std::string othersAfter;
        bool cut;
    };
    const CutCase cases[] = {{"no one wrote after", "", true}, {"another program wrote after", "theirs\r\n", false}};
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        write("zhurnal.csv", before + "ours" + c.othersAfter);
        JournalOpening journal = openJournal(path("zhurnal.csv").c_str());
        ASSERT_EQ(journal.opening, FileOpening::opened);
        // Here `before` is 16 bytes and "ours" is 4, so the own bytes end at 20. With nothing
        // after them the file shrinks to 16; with "theirs\r\n" it is 28 bytes long and must stay
        // so.
        EXPECT_EQ(cutBackOwnBytes(journal.file, static_cast<long long>(before.size()), 4), c.cut);
        closeRecordFile(journal.file);
        EXPECT_EQ(read("zhurnal.csv"), c.cut ? before : before + "ours" + c.othersAfter);
    }
}

TEST_F(WindowsRecordFilesTest, TheJournalIsRenamedAsideToTheFirstFreeNumber)
{
    write("zhurnal.csv", "someone else's table\r\n");
    write("zhurnal-1.csv", "earlier");
    const NameTaking aside = renameJournalAside(path("zhurnal.csv").c_str(), {path("zhurnal"), ".csv", false});
    EXPECT_EQ(aside.error, 0u);
    EXPECT_EQ(aside.name, path("zhurnal-2.csv"));
    EXPECT_EQ(read("zhurnal-2.csv"), "someone else's table\r\n");
    EXPECT_EQ(read("zhurnal-1.csv"), "earlier");
    EXPECT_FALSE(fs::exists(folder_ / "zhurnal.csv"));
}

TEST_F(WindowsRecordFilesTest, OnlyStaleTemporaryPagesAreRemoved)
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100 ns ticks, 10,000,000 to a second, so two hours are 72,000,000,000 ticks.
    // The two halves are joined into one 64-bit number so that the subtraction borrows across
    // them.
    const auto ago = [&](unsigned long long seconds) {
        ULARGE_INTEGER ticks{};
        ticks.LowPart = now.dwLowDateTime;
        ticks.HighPart = now.dwHighDateTime;
        ticks.QuadPart -= seconds * 10'000'000u;
        return FILETIME{ticks.LowPart, ticks.HighPart};
    };
    struct StaleCase {
        const char* name;
        FILETIME modified;
        bool removed;
    };
    // Only the first file has both a fitting name and enough age. The others each miss one
    // condition: too young at 30 minutes, no numbers after the prefix, or another prefix.
    const StaleCase files[] = {
        {"protokol-123-0.tmp", ago(2 * 3600), true},
        {"protokol-123-1.tmp", ago(30 * 60), false},
        {"protokol-old.tmp", ago(2 * 3600), false},
        {"other-123-0.tmp", ago(2 * 3600), false},
    };
    for (const StaleCase& file : files) {
        write(file.name, "page");
        const HANDLE handle = CreateFileW((folder_ / file.name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        // Set after the content is written, since writing would bring the modification time back
        // to now.
        ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &file.modified));
        CloseHandle(handle);
    }
    // A folder whose name looks like a temporary page must survive the removal.
    fs::create_directory(folder_ / "protokol-123-2.tmp");

    const StaleRemoval removal = removeStaleTemporaries(folder_.string().c_str(), "protokol");
    EXPECT_EQ(removal.error, 0u);
    EXPECT_EQ(removal.removed, 1);
    for (const StaleCase& file : files) EXPECT_EQ(fs::exists(folder_ / file.name), !file.removed) << file.name;
    EXPECT_TRUE(fs::is_directory(folder_ / "protokol-123-2.tmp"));
}

}  // namespace
