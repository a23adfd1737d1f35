#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The record of a run in the working folder, at the level of the operating
// system: the protocol page written whole, the journal added to a line at a
// time under a lock, and the data files read only when they are regular
// ones. A failure gives the system's own error code (errno on Linux, the
// Win32 error on Windows), which table_file.h's fileWriteProblem turns into
// what the operator can do.
//
// Two runs may share a folder (two consoles, a network share), and any name
// in it may be a FIFO, a device or a symbolic link that someone left there:
// the functions below read and write only regular files, never wait on what
// is not one, never write through a link, and keep one run's record apart
// from another's.

// Writes `bytes` as the file `name`, whole or not at all: into a temporary
// file beside it (`name` and ".tmp"), flushed to the disk, then renamed over
// `name`. Until the rename an earlier file of the name stays as it was, and
// after a failure the temporary file is removed. Returns 0 or the error.
unsigned long replaceFileWhole(const char* name, std::string_view bytes);

// Adds `line` to the journal `name` with one write at its end. A journal
// that does not exist yet, or is empty, gets `header` first, in the same
// write; an existing one must begin with `header`, or nothing is written
// (headerDiffers). A write that the disk takes only in part is cut back to
// the journal's earlier length: the line is whole or absent, and the journal
// is never emptied or rewritten.
enum class JournalAddition { added, headerDiffers, failed };
struct JournalResult {
    JournalAddition addition = JournalAddition::failed;
    unsigned long error = 0;  // when failed
};
JournalResult addJournalLine(const char* name, std::string_view header, std::string_view line);

// An open file of the record: the journal or its lock.
struct RecordFile {
#ifdef _WIN32
    void* handle = nullptr;  // a Windows HANDLE
#else
    int descriptor = -1;
#endif
};

// How an open of a file that must be a regular one went. notRegular: a FIFO,
// a device, a socket, a folder, or (where the open does not follow links) a
// symbolic link has the name; nothing was read or written through it.
enum class FileOpening { opened, missing, notRegular, failed };

// The first bytes of a data file of the working folder (in.txt,
// kolonka.txt), read without ever waiting: the open does not wait for a
// FIFO's writer or a device, and anything but a regular file is refused
// before a byte is read. At most `limit` bytes are read, and memory for no
// more; `goesOn` says whether the file has more. A symbolic link is followed
// to what it names, which must be a regular file.
struct FileStart {
    FileOpening opening = FileOpening::failed;
    std::string bytes;
    bool goesOn = false;      // the file has bytes past `limit`
    unsigned long error = 0;  // the system's code when missing or failed
};
FileStart readRegularFileStart(const char* name, std::size_t limit);

// The lock that one run at a time holds for all it does with the journal:
// the system's own lock of the file `lockName` beside the journal
// ("zhurnal.lock"), which a rename of the journal does not take away. The
// lock file is opened without following a symbolic link and created when
// missing; it is never deleted, since a run that deleted it could leave
// another run locking a file that no longer has the name. Tries again every
// few tens of milliseconds for at most `longestWait`. The lock lasts until
// releaseJournalLock or the end of the process, whichever comes first.
enum class LockTaking { taken, timedOut, notRegular, failed };
struct JournalLock {
    RecordFile file;
    LockTaking taking = LockTaking::failed;
    unsigned long error = 0;  // the system's code when failed
};
JournalLock takeJournalLock(const char* lockName, std::chrono::milliseconds longestWait);
void releaseJournalLock(JournalLock& lock);

// What follows is for a caller that holds the journal's lock.

// Opens the journal `name` for reading and appending, and creates it when
// missing. Only a regular file is opened (a symbolic link is not followed
// and counts as not regular), so a line counts as written only once it
// reached one. On Windows another program may read it meanwhile, not write:
// a journal that Excel holds open fails with ERROR_SHARING_VIOLATION.
struct JournalOpening {
    RecordFile file;
    FileOpening opening = FileOpening::failed;  // opened, notRegular or failed
    unsigned long error = 0;                    // the system's code when failed
};
JournalOpening openJournal(const char* name);

// Hands the journal's bytes from its start to `takeChunk`, at most
// kJournalChunk of them at a time, until the end or until `takeChunk`
// returns false; the memory it takes does not grow with the journal.
// Returns 0 or the error.
inline constexpr std::size_t kJournalChunk = 64 * 1024;
unsigned long readJournalChunks(const RecordFile& journal, const std::function<bool(std::string_view)>& takeChunk);

// Whether the journal is empty, and whether its last byte is a line end
// (LF): a journal that someone saved without it would get the next line
// glued to its last one.
struct JournalEnd {
    bool empty = true;
    bool endsWithLineEnd = false;
    unsigned long error = 0;  // 0, or the read's failure
};
JournalEnd lookAtJournalEnd(const RecordFile& journal);

// Adds `bytes` at the journal's end with one write in append mode. A write
// that the disk takes only in part is cut back (cutBackOwnBytes): the bytes
// are whole or absent, unless another program wrote after them.
struct JournalAppend {
    unsigned long error = 0;  // 0; a full disk is ENOSPC, or ERROR_DISK_FULL on Windows
    bool partLeft = false;    // part of the bytes stays in the journal: the cut back could not be made
};
JournalAppend appendToJournal(const RecordFile& journal, std::string_view bytes);

// After a write that took `written` bytes at the end of a file of
// `lengthBefore` bytes: cuts the file back to `lengthBefore` only while its
// length is still exactly `lengthBefore + written`, so that only the run's
// own bytes go, never those of a program that wrote after them. Returns
// whether the file is back at `lengthBefore`.
bool cutBackOwnBytes(const RecordFile& file, long long lengthBefore, long long written);

// Flushes the journal to the disk, so that a line told as written survives
// a power cut. Returns 0 or the error.
unsigned long flushJournal(const RecordFile& journal);

// Closes the file. Returns 0 or the error.
unsigned long closeRecordFile(RecordFile& file);

// A series of names, the first free one of which a file takes: with
// `firstUnnumbered`, stem + extension, then stem-2, stem-3, ...
// ("protokol-2026-12-17-1030.html", "protokol-2026-12-17-1030-2.html");
// without, stem-1, stem-2, ... ("zhurnal-1.csv"). The stem may begin with a
// folder.
struct NameSeries {
    std::string stem;
    std::string extension;
    bool firstUnnumbered = true;
};
// The `number`-th name of the series, from 1.
std::string nameInSeries(const NameSeries& series, int number);
// The folder part of a name, with its last separator ("" for a name of the
// working folder).
std::string_view folderOfName(std::string_view name);
// How many names of a series are tried before the series counts as taken.
inline constexpr int kNamesTried = 10000;

// The name a file took, or the error. A file renamed but whose folder could
// not be flushed to the disk gives both.
struct NameTaking {
    std::string name;         // empty when the file took no name
    unsigned long error = 0;  // 0 when the file has its name, and the name is on the disk
};

// Renames the journal `name` aside to the first free name of `aside`, never
// replacing a file, and flushes the folder (Linux). On Windows the journal
// must be closed first. A series without a free name fails with EEXIST
// (ERROR_FILE_EXISTS on Windows).
NameTaking renameJournalAside(const char* name, const NameSeries& aside);

// Writes `bytes` as a new file under the first free name of `names`, whole
// or not at all: into a temporary file of this run's own
// (`temporaryPrefix`-<process id>-<n>.tmp, in the series' folder) created
// anew, so that no file or link already there is ever opened or written
// through; flushed to the disk and closed, then given its name without
// replacing any file, and the folder flushed (Linux). On any failure the
// temporary file is removed.
NameTaking writeFileUnderFreeName(std::string_view bytes, const char* temporaryPrefix, const NameSeries& names);

// The `attempt`-th temporary name of the process `processId`, in `folder`
// (empty, or ending in its separator), and whether a name (without a
// folder) is one of them, of any process.
std::string temporaryName(std::string_view folder, std::string_view temporaryPrefix, unsigned long processId,
                          int attempt);
bool isTemporaryName(std::string_view name, std::string_view temporaryPrefix);

// Removes from `folder` the temporary files of writeFileUnderFreeName that
// a run left when it was killed or the machine stopped: regular files of the
// pattern whose modification time, as the file system keeps it, is more than
// kStaleAfter before the system's clock. A link is never followed, nor
// removed; neither is a folder.
inline constexpr std::chrono::seconds kStaleAfter{3600};
struct StaleRemoval {
    int removed = 0;
    unsigned long error = 0;  // 0, or why the folder could not be listed
};
StaleRemoval removeStaleTemporaries(const char* folder, const char* temporaryPrefix);
