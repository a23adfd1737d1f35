// Linux: the record's files at the system level under the faults a shared
// working folder brings: FIFOs, devices, sockets, folders and links at the
// record's names, two runs at once, a write the disk takes only in part, a
// journal without its last line end, temporary files a killed run left.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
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

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Every test here ends within seconds: an open or read that waits on a FIFO
// or a device ends the test program instead (SIGALRM), failing the test
// rather than hanging it.
class RecordFilesTest : public ScratchFolderTest {
protected:
    // The alarm is set anew for each test, so the twenty seconds cover one test and not the whole
    // program.
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        alarm(20);
    }
    void TearDown() override
    {
        // Cancelled before the base class clears up, so that time spent there cannot end the
        // program.
        alarm(0);
        ScratchFolderTest::TearDown();
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // Replaces what the file held. The stream is a temporary that closes at the end of the
    // statement, so the bytes are in the file before the next line of a test looks at it.
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }

    // A missing file gives no value and an empty one gives an empty string, so a test can tell
    // them apart. The open follows links: a link to nothing reads as missing.
    std::optional<std::string> read(const std::string& name) const
    {
        std::ifstream file(folder_ / name, std::ios::binary);
        if (!file) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Looks at the entry itself, not at what it names. A link to nothing is still a link here,
    // while fs::exists follows it and says false.
    bool isLink(const std::string& name) const { return fs::is_symlink(fs::symlink_status(folder_ / name)); }

    // The names in the folder, links and folders among them.
    std::set<std::string> names() const
    {
        // A set, because the directory is listed in no fixed order and the tests compare the whole
        // content at once.
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }
};

// Leaves a socket's entry in the file system: bind creates it, and it stays after the descriptor
// is closed. The assertions return from this function alone, so the calling test goes on after a
// failure.
void makeSocket(const std::string& at)
{
    const int socketDescriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketDescriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, because the copy below takes the ending zero byte as well.
    ASSERT_LT(at.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, at.c_str(), at.size() + 1);
    ASSERT_EQ(::bind(socketDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(socketDescriptor);
}

// A file size limit: a write past it takes what fits and then fails with
// EFBIG, as on a full disk (SIGXFSZ ignored, as the program ignores it).
struct EarlierFileSizeLimit {
    rlimit limit{};
    sighandler_t action = SIG_DFL;
};

// Lowers the limit for the whole process, so the caller hands the result to restoreFileSizeLimit
// as soon as the write under test is done. Otherwise later writes to files, the test's own among
// them, would be cut short too.
EarlierFileSizeLimit limitFileSize(rlim_t bytes)
{
    EarlierFileSizeLimit earlier;
    ::getrlimit(RLIMIT_FSIZE, &earlier.limit);
    // Ignored before the limit goes down: by default the signal ends the process, and the write
    // would never return its error.
    earlier.action = ::signal(SIGXFSZ, SIG_IGN);
    // The soft limit alone changes. The hard one keeps its value, since a process without
    // privileges could not raise it again afterwards.
    const rlimit limit{bytes, earlier.limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return earlier;
}

// Undoes limitFileSize in the opposite order: the limit is lifted first, so no write can meet the
// low limit with the signal's earlier action back in force.
void restoreFileSizeLimit(const EarlierFileSizeLimit& earlier)
{
    ::setrlimit(RLIMIT_FSIZE, &earlier.limit);
    ::signal(SIGXFSZ, earlier.action);
}

TEST_F(RecordFilesTest, AnythingButARegularFileIsRefusedAtOnce)
{
    write("elsewhere.txt", "not to be written\n");
    // The table holds only what reading as data gives, because that differs from case to case. The
    // journal and the lock must refuse every entry, even the link to an ordinary file that reading
    // accepts.
    struct NotRegularCase {
        const char* name;
        std::function<void(const std::string&)> make;
        FileOpening asData;  // readRegularFileStart follows links
    };
    const NotRegularCase cases[] = {
        {"fifo", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); }, FileOpening::notRegular},
        {"link-to-dev-null", [](const std::string& at) { fs::create_symlink("/dev/null", at); },
         FileOpening::notRegular},
        {"socket", [](const std::string& at) { makeSocket(at); }, FileOpening::notRegular},
        {"folder", [](const std::string& at) { fs::create_directory(at); }, FileOpening::notRegular},
        {"link-to-a-file", [this](const std::string& at) { fs::create_symlink(path("elsewhere.txt"), at); },
         FileOpening::opened},
        {"link-to-nothing", [this](const std::string& at) { fs::create_symlink(path("nowhere.txt"), at); },
         FileOpening::missing},
    };
    for (const NotRegularCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string at = path(c.name);
        c.make(at);
        // For the FIFO nobody has the other end open, so a plain blocking open for reading would
        // wait here until the alarm.
        EXPECT_EQ(readRegularFileStart(at.c_str(), 100).opening, c.asData);

        JournalOpening journal = openJournal(at.c_str());
        EXPECT_EQ(journal.opening, FileOpening::notRegular);
        closeRecordFile(journal.file);

        // The answer must be notRegular and not timedOut: the kind of file decides, not the
        // hundred milliseconds running out.
        JournalLock lock = takeJournalLock(at.c_str(), milliseconds(100));
        EXPECT_EQ(lock.taking, LockTaking::notRegular);
        releaseJournalLock(lock);
    }
    // A device named directly, not through a link. It never runs out of bytes, so a reader that
    // took it for a file would get its full hundred and report it as opened.
    EXPECT_EQ(readRegularFileStart("/dev/zero", 100).opening, FileOpening::notRegular);
    // Checked after all the cases: the journal and lock openings neither wrote to the file behind
    // one link nor created the file that the other link names.
    EXPECT_EQ(read("elsewhere.txt"), "not to be written\n");
    EXPECT_FALSE(fs::exists(folder_ / "nowhere.txt"));
    EXPECT_TRUE(isLink("link-to-nothing"));
}

TEST_F(RecordFilesTest, ADataFileIsReadToItsLimitAndTellsWhetherMoreFollows)
{
    struct LimitCase {
        const char* name;
        std::string bytes;
        std::size_t limit;
        std::string expected;
        bool goesOn;
    };
    // The edge is exact: six bytes with a limit of six do not go on, seven do. With a limit of
    // zero nothing is returned, yet the one byte there still counts as more to follow.
    const LimitCase cases[] = {
        {"shorter than the limit", "abc", 10, "abc", false},
        {"as long as the limit", "abcdef", 6, "abcdef", false},
        {"longer than the limit", "abcdefg", 6, "abcdef", true},
        {"empty", "", 4, "", false},
        {"nothing asked of one byte", "a", 0, "", true},
        {"longer than a piece of the read", std::string(200'000, 'x') + "y", 200'000, std::string(200'000, 'x'), true},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        write("in.txt", c.bytes);
        const FileStart start = readRegularFileStart(path("in.txt").c_str(), c.limit);
        EXPECT_EQ(start.opening, FileOpening::opened);
        EXPECT_EQ(start.bytes, c.expected);
        EXPECT_EQ(start.goesOn, c.goesOn);
    }
    const FileStart missing = readRegularFileStart(path("kolonka.txt").c_str(), 10);
    EXPECT_EQ(missing.opening, FileOpening::missing);
    // The error is the system's errno, widened to the unsigned long that the record's functions
    // report.
    EXPECT_EQ(missing.error, static_cast<unsigned long>(ENOENT));
}

TEST_F(RecordFilesTest, ASparseGigabytesFileCostsOnlyTheBytesAsked)
{
    // Past 2 GiB, which a 32-bit build opens only with 64-bit offsets.
    const std::string at = path("in.txt");
    // 3,221,225,472 bytes, above the 2,147,483,647 that a signed 32-bit offset can hold. The LL
    // matters as well: the shift would overflow a 32-bit int.
    constexpr long long kSize = 3LL << 30;
    const int descriptor = ::open(at.c_str(), O_WRONLY | O_CREAT | O_LARGEFILE, 0644);
    ASSERT_GE(descriptor, 0);
    // Lengthening the file writes no data. The gap reads as zero bytes, which is why the expected
    // start is a string of zeros.
    ASSERT_EQ(::ftruncate64(descriptor, kSize), 0);
    ::close(descriptor);

    // 1 MiB, so the check of the capacity below allows less than 2 MiB for a file of 3 GiB.
    constexpr std::size_t kLimit = 1 << 20;
    const FileStart start = readRegularFileStart(at.c_str(), kLimit);
    EXPECT_EQ(start.opening, FileOpening::opened);
    EXPECT_EQ(start.bytes, std::string(kLimit, '\0'));
    EXPECT_TRUE(start.goesOn);
    // Memory for the limit, not for the file's size.
    EXPECT_LT(start.bytes.capacity(), 2 * kLimit);
}

// Another process holding the journal's lock until it is told to let go:
// by its release, or by its end.
struct LockHolder {
    // Minus one stays when a pipe or the fork fails, and the test's check for a process above zero
    // then stops it before it uses the descriptors.
    pid_t process = -1;
    int commands = -1;  // 'r': release
    int answers = -1;   // 't': taken, 'r': released
};

// Forks a child that takes the lock, reports over one pipe and then waits for commands on the
// other. The lock has to be held by another process, as it would be by a second run of the
// program. The caller closes both descriptors and waits for the child.
LockHolder startLockHolder(const std::string& lockName)
{
    int toHolder[2];
    int fromHolder[2];
    if (::pipe(toHolder) != 0 || ::pipe(fromHolder) != 0) return {};
    const pid_t process = ::fork();
    if (process == 0) {
        ::close(toHolder[1]);
        ::close(fromHolder[0]);
        JournalLock lock = takeJournalLock(lockName.c_str(), milliseconds(5000));
        // Any outcome but taken is sent as 'f', so the test fails at its first answer instead of
        // waiting for a lock that nobody holds.
        char answer = lock.taking == LockTaking::taken ? 't' : 'f';
        // The child leaves by _exit here and below, so it neither runs the rest of the tests nor
        // flushes output buffers copied from the parent.
        if (::write(fromHolder[1], &answer, 1) != 1) ::_exit(1);
        char command = 0;
        // The read ends when the parent closes its end of the pipe, and so does the child. This
        // works because the child closed its own copy of the writing end above. The value of the
        // byte is not looked at: each one means release.
        while (::read(toHolder[0], &command, 1) == 1) {
            releaseJournalLock(lock);
            answer = 'r';
            if (::write(fromHolder[1], &answer, 1) != 1) ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(toHolder[0]);
    ::close(fromHolder[1]);
    return {process, toHolder[1], fromHolder[0]};
}

// Waits for one answer. A zero byte means that the child ended without giving one, since the pipe
// then has no writer left.
char answerOf(const LockHolder& holder)
{
    char answer = 0;
    return ::read(holder.answers, &answer, 1) == 1 ? answer : '\0';
}

// Both ways of letting go run the same steps: the holder reports the lock, a taker runs out of
// time, the holder lets go, and a second taker succeeds.
TEST_F(RecordFilesTest, TheLockOfAnotherProcessMakesATakerWaitItsTimeThenIsFree)
{
    enum class LettingGo { byRelease, byItsEnd };
    for (const LettingGo lettingGo : {LettingGo::byRelease, LettingGo::byItsEnd}) {
        SCOPED_TRACE(lettingGo == LettingGo::byRelease ? "released" : "ended");
        const std::string lockName = path("zhurnal.lock");
        const LockHolder holder = startLockHolder(lockName);
        ASSERT_GT(holder.process, 0);
        // Without this answer the test could reach the lock before the child does, and the timed
        // attempt below would succeed.
        ASSERT_EQ(answerOf(holder), 't');

        const auto before = std::chrono::steady_clock::now();
        JournalLock waiting = takeJournalLock(lockName.c_str(), milliseconds(300));
        EXPECT_EQ(waiting.taking, LockTaking::timedOut);
        // Only the lower bound is checked. On a busy machine the wait may last longer, and the
        // steady clock keeps changes of the system time out of the measure.
        EXPECT_GE(std::chrono::steady_clock::now() - before, milliseconds(300));

        if (lettingGo == LettingGo::byRelease) {
            const char release = 'r';
            ASSERT_EQ(::write(holder.commands, &release, 1), 1);
            // Read before the next attempt, so the release has already happened by then. In the
            // other branch waitpid does the same for the killed process, whose descriptors are
            // closed by the time it is reaped.
            ASSERT_EQ(answerOf(holder), 'r');
        } else {
            ::kill(holder.process, SIGKILL);
            ::waitpid(holder.process, nullptr, 0);
        }
        // The holder lives on after its release: the lock is free by the call.
        JournalLock taken = takeJournalLock(lockName.c_str(), milliseconds(2000));
        EXPECT_EQ(taken.taking, LockTaking::taken);
        releaseJournalLock(taken);

        ::close(holder.commands);
        ::close(holder.answers);
        ::waitpid(holder.process, nullptr, 0);
        EXPECT_TRUE(fs::is_regular_file(folder_ / "zhurnal.lock"));  // never deleted
    }
}

// With true as the last value the plain name is tried first and the numbers go on from 2. The
// journal's series below passes false and begins at 1.
NameSeries pageSeries(const fs::path& folder)
{
    return {(folder / "protokol-2026-12-17-1030").string(), ".html", true};
}

TEST_F(RecordFilesTest, APageTakesTheFirstFreeNameAndNeverReplacesOne)
{
    struct FreeNameCase {
        const char* name;
        std::vector<std::string> taken;  // files there before
        // The first name is held by a link whose target does not exist. A test by fs::exists would
        // call that name free.
        bool firstIsALinkToNothing;
        std::string expected;
    };
    const FreeNameCase cases[] = {
        {"all free", {}, false, "protokol-2026-12-17-1030.html"},
        {"first taken", {"protokol-2026-12-17-1030.html"}, false, "protokol-2026-12-17-1030-2.html"},
        {"two taken",
         {"protokol-2026-12-17-1030.html", "protokol-2026-12-17-1030-2.html"},
         false,
         "protokol-2026-12-17-1030-3.html"},
        {"a link to nothing at the first", {}, true, "protokol-2026-12-17-1030-2.html"},
    };
    for (const FreeNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, because pages left from the case before would hold the names that
        // this one expects to be free.
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        std::set<std::string> expectedNames{c.expected};
        for (const std::string& name : c.taken) {
            // Each earlier file holds its own name, so a page written over it or moved to another
            // name shows up in the comparison below.
            write(name, "earlier " + name);
            expectedNames.insert(name);
        }
        if (c.firstIsALinkToNothing) {
            fs::create_symlink(path("nowhere.html"), folder_ / "protokol-2026-12-17-1030.html");
            expectedNames.insert("protokol-2026-12-17-1030.html");
        }

        const NameTaking page = writeFileUnderFreeName("<html>page</html>", "protokol", pageSeries(folder_));
        EXPECT_EQ(page.error, 0u);
        EXPECT_EQ(page.name, path(c.expected));
        EXPECT_EQ(read(c.expected), "<html>page</html>");
        for (const std::string& name : c.taken) EXPECT_EQ(read(name), "earlier " + name);
        EXPECT_FALSE(fs::exists(folder_ / "nowhere.html"));
        EXPECT_EQ(names(), expectedNames);  // no temporary file left
    }
}

// Takes three temporary names beforehand: by a file, by a link to a file and by a link to nothing.
// The page must still get its final name, and all three entries must stay as they were.
TEST_F(RecordFilesTest, AFileOrLinkAtTheTemporaryNameIsNeverWrittenThrough)
{
    // The names this process's temporary files take, in turn.
    const std::string own = "protokol-" + std::to_string(::getpid()) + "-";
    write(own + "0.tmp", "another run's page");
    write("victim.txt", "kept");
    fs::create_symlink(path("victim.txt"), folder_ / (own + "1.tmp"));
    // An ordinary creating open follows such a link and makes the file it names, so nowhere.txt
    // appearing would show that the link was written through.
    fs::create_symlink(path("nowhere.txt"), folder_ / (own + "2.tmp"));

    const NameTaking page = writeFileUnderFreeName("<html>page</html>", "protokol", pageSeries(folder_));
    EXPECT_EQ(page.error, 0u);
    EXPECT_EQ(read("protokol-2026-12-17-1030.html"), "<html>page</html>");
    EXPECT_EQ(read(own + "0.tmp"), "another run's page");
    EXPECT_EQ(read("victim.txt"), "kept");
    EXPECT_TRUE(isLink(own + "1.tmp"));
    EXPECT_TRUE(isLink(own + "2.tmp"));
    EXPECT_FALSE(fs::exists(folder_ / "nowhere.txt"));
    // The full list also shows that the temporary file which was used in the end is gone.
    EXPECT_EQ(names(), (std::set<std::string>{own + "0.tmp", own + "1.tmp", own + "2.tmp", "victim.txt",
                                              "protokol-2026-12-17-1030.html"}));
}

// A hundred bytes against a limit of ten: the write takes ten and the next one fails. Neither the
// part nor its temporary name may remain.
TEST_F(RecordFilesTest, APageTheDiskTakesOnlyInPartLeavesNothing)
{
    const EarlierFileSizeLimit earlier = limitFileSize(10);
    const NameTaking page = writeFileUnderFreeName(std::string(100, 'p'), "protokol", pageSeries(folder_));
    // Restored before the checks, whose failure messages may themselves go to a file and meet the
    // limit.
    restoreFileSizeLimit(earlier);
    // The page's error is the system's own EFBIG, while appendToJournal further down reports
    // ENOSPC under the same kind of limit.
    EXPECT_EQ(page.error, static_cast<unsigned long>(EFBIG));
    EXPECT_EQ(page.name, "");
    EXPECT_EQ(names(), std::set<std::string>{});
}

TEST_F(RecordFilesTest, TheJournalTellsWhetherItsLastLineHasItsEnd)
{
    struct EndCase {
        const char* name;
        std::optional<std::string> bytes;  // none: no journal yet
        bool empty;
        bool endsWithLineEnd;
    };
    // The last byte decides: a line feed ends the line with or without a carriage return before
    // it, and a carriage return alone does not. An empty journal has no line end either, so empty
    // is a separate answer that tells it from an unfinished line.
    const EndCase cases[] = {
        {"missing", std::nullopt, true, false},
        {"empty", "", true, false},
        {"last line ended", "header\nline\n", false, true},
        {"last line without its end", "header\nline", false, false},
        {"CR LF", "header\r\nline\r\n", false, true},
        {"a CR alone", "header\r\nline\r", false, false},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder_ / "zhurnal.csv");
        if (c.bytes) write("zhurnal.csv", *c.bytes);
        // Opening creates a journal that is not there: the missing case is expected to be opened,
        // empty and an ordinary file afterwards.
        JournalOpening journal = openJournal(path("zhurnal.csv").c_str());
        ASSERT_EQ(journal.opening, FileOpening::opened);
        const JournalEnd end = lookAtJournalEnd(journal.file);
        EXPECT_EQ(end.error, 0u);
        EXPECT_EQ(end.empty, c.empty);
        EXPECT_EQ(end.endsWithLineEnd, c.endsWithLineEnd);
        EXPECT_EQ(closeRecordFile(journal.file), 0u);
        EXPECT_TRUE(fs::is_regular_file(folder_ / "zhurnal.csv"));
    }
}

TEST_F(RecordFilesTest, TheJournalIsReadBackInChunksOfBoundedSize)
{
    std::string bytes = "header\n";
    // About a megabyte: 1,088,897 bytes with the header.
    for (int line = 0; line < 100'000; ++line) bytes += "line " + std::to_string(line) + "\n";
    write("zhurnal.csv", bytes);
    JournalOpening journal = openJournal(path("zhurnal.csv").c_str());
    ASSERT_EQ(journal.opening, FileOpening::opened);

    std::string readBack;
    std::size_t largestChunk = 0;
    EXPECT_EQ(readJournalChunks(journal.file,
                                [&](std::string_view chunk) {
                                    readBack += chunk;
                                    largestChunk = std::max(largestChunk, chunk.size());
                                    // True asks for the next chunk. Joined in the order they come,
                                    // the chunks must give the file byte for byte, with nothing
                                    // lost or doubled where they meet.
                                    return true;
                                }),
              0u);
    EXPECT_EQ(readBack, bytes);
    EXPECT_LE(largestChunk, kJournalChunk);

    int calls = 0;
    // The same open journal is read a second time. The one call shows that reading starts over
    // rather than going on from the end that the first pass reached, and that stopping early by
    // false is not an error.
    EXPECT_EQ(readJournalChunks(journal.file,
                                [&](std::string_view) {
                                    ++calls;
                                    return false;
                                }),
              0u);
    EXPECT_EQ(calls, 1);
    closeRecordFile(journal.file);
}

TEST_F(RecordFilesTest, AShortWriteCutsBackOnlyItsOwnBytes)
{
    const std::string before = "header\nline 1\n";
    write("zhurnal.csv", before);
    JournalOpening journal = openJournal(path("zhurnal.csv").c_str());
    ASSERT_EQ(journal.opening, FileOpening::opened);
    EXPECT_EQ(appendToJournal(journal.file, "line 2\n").error, 0u);
    EXPECT_EQ(flushJournal(journal.file), 0u);
    const std::string twoLines = before + "line 2\n";
    EXPECT_EQ(read("zhurnal.csv"), twoLines);

    // Room for five bytes of the line.
    const EarlierFileSizeLimit earlier = limitFileSize(twoLines.size() + 5);
    const JournalAppend append = appendToJournal(journal.file, "line 3 that does not fit\n");
    restoreFileSizeLimit(earlier);
    EXPECT_EQ(append.error, static_cast<unsigned long>(ENOSPC));
    // False says that the cut succeeded and no piece of the line stayed in the journal.
    EXPECT_FALSE(append.partLeft);
    EXPECT_EQ(read("zhurnal.csv"), twoLines);
    closeRecordFile(journal.file);

    // A cut back after another program wrote past the run's bytes.
    struct CutCase {
        const char* name;
        std::string othersAfter;
        bool cut;
    };
    const CutCase cases[] = {{"no one wrote after", "", true}, {"another program wrote after", "theirs\n", false}};
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        write("zhurnal.csv", before + "ours" + c.othersAfter);
        journal = openJournal(path("zhurnal.csv").c_str());
        ASSERT_EQ(journal.opening, FileOpening::opened);
        // The run's bytes begin at 14 and are 4 long, so the cut is allowed while the file ends at
        // 18. With seven more bytes from another program it ends at 25, and cutting back to 14
        // would destroy those too, so the file stays whole.
        EXPECT_EQ(cutBackOwnBytes(journal.file, static_cast<long long>(before.size()), 4), c.cut);
        EXPECT_EQ(read("zhurnal.csv"), c.cut ? before : before + "ours" + c.othersAfter);
        closeRecordFile(journal.file);
    }
}

TEST_F(RecordFilesTest, TheJournalIsRenamedAsideToTheFirstFreeNumber)
{
    struct AsideCase {
        const char* name;
        std::vector<std::string> taken;
        // As with the pages, a link to nothing counts as a taken name: with 1 held by a file and 2
        // by the link, the journal goes to 3.
        bool secondIsALinkToNothing;
        std::string expected;
    };
    const AsideCase cases[] = {
        {"all free", {}, false, "zhurnal-1.csv"},
        {"first taken", {"zhurnal-1.csv"}, false, "zhurnal-2.csv"},
        {"a link to nothing at the second", {"zhurnal-1.csv"}, true, "zhurnal-3.csv"},
    };
    for (const AsideCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        write("zhurnal.csv", "someone else's table\n");
        for (const std::string& name : c.taken) write(name, "earlier " + name);
        if (c.secondIsALinkToNothing) fs::create_symlink(path("nowhere.csv"), folder_ / "zhurnal-2.csv");

        const NameTaking aside = renameJournalAside(path("zhurnal.csv").c_str(), {path("zhurnal"), ".csv", false});
        EXPECT_EQ(aside.error, 0u);
        EXPECT_EQ(aside.name, path(c.expected));
        EXPECT_EQ(read(c.expected), "someone else's table\n");
        // The old name must be free afterwards, since that is where a new journal can begin.
        EXPECT_FALSE(fs::exists(folder_ / "zhurnal.csv"));
        for (const std::string& name : c.taken) EXPECT_EQ(read(name), "earlier " + name);
        EXPECT_FALSE(fs::exists(folder_ / "nowhere.csv"));
    }
}

TEST_F(RecordFilesTest, OnlyStaleTemporaryPagesAreRemoved)
{
    const std::time_t now = std::time(nullptr);
    const std::time_t twoHoursAgo = now - 2 * 3600;
    // Sets the access and modification times of an entry. By default it follows links; the flag
    // AT_SYMLINK_NOFOLLOW sets the time of the link itself.
    const auto age = [this](const std::string& name, std::time_t when, int flags = 0) {
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path(name).c_str(), times, flags), 0) << name;
    };
    struct StaleCase {
        const char* name;
        std::time_t modified;
        bool removed;
    };
    // Two conditions must both hold: the name is the stem, two numbers and .tmp with nothing after
    // it, and the age is over an hour. 61 minutes is removed and 30 is kept, while a wrong name is
    // kept at any age.
    const StaleCase files[] = {
        {"protokol-123-0.tmp", twoHoursAgo, true},    {"protokol-77-12.tmp", now - 3600 - 60, true},
        {"protokol-123-1.tmp", now - 30 * 60, false}, {"protokol-9-0.tmp", now, false},
        {"protokol-old.tmp", twoHoursAgo, false},     {"protokol-123-0.tmp.html", twoHoursAgo, false},
        {"other-123-0.tmp", twoHoursAgo, false},
    };
    for (const StaleCase& file : files) {
        write(file.name, "page");
        // Set after the write, which would otherwise make the file new again.
        age(file.name, file.modified);
    }
    write("target.html", "kept");
    // The target, the link and the folder below are all two hours old, and the names of the last
    // two fit the pattern. Their age therefore cannot be what spares them, only their not being
    // ordinary files.
    age("target.html", twoHoursAgo);
    fs::create_symlink(path("target.html"), folder_ / "protokol-123-2.tmp");
    age("protokol-123-2.tmp", twoHoursAgo, AT_SYMLINK_NOFOLLOW);
    fs::create_directory(folder_ / "protokol-123-3.tmp");
    age("protokol-123-3.tmp", twoHoursAgo);

    const StaleRemoval removal = removeStaleTemporaries(folder_.string().c_str(), "protokol");
    EXPECT_EQ(removal.error, 0u);
    // The two are protokol-123-0.tmp and protokol-77-12.tmp; entries that were passed over are
    // neither counted nor reported as errors.
    EXPECT_EQ(removal.removed, 2);
    for (const StaleCase& file : files) EXPECT_EQ(fs::exists(folder_ / file.name), !file.removed) << file.name;
    EXPECT_TRUE(isLink("protokol-123-2.tmp"));
    EXPECT_EQ(read("target.html"), "kept");
    EXPECT_TRUE(fs::is_directory(folder_ / "protokol-123-3.tmp"));
}

}  // namespace
