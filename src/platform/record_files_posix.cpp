// Built with 64-bit file offsets, sizes and inode numbers on 32-bit systems
// too (_FILE_OFFSET_BITS, CMakeLists.txt): a data file past 2 GiB opens, to
// be read to its limit, and a folder on a file system with large inode
// numbers can be listed.

#include "platform/record_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

namespace {

unsigned long lastError() { return static_cast<unsigned long>(errno); }

// One write, made again only when a signal broke in before it wrote
// anything; returns what the call wrote, or -1 with errno.
ssize_t writeOnce(int descriptor, std::string_view bytes)
{
    ssize_t written = 0;
    do {
        written = ::write(descriptor, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    return written;
}

bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = writeOnce(descriptor, bytes);
        if (written < 0) return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

struct RegularOpening {
    int descriptor = -1;
    FileOpening opening = FileOpening::failed;
    unsigned long error = 0;
    long long size = 0;
};

RegularOpening refusedOpening(FileOpening opening, unsigned long error) { return {-1, opening, error, 0}; }

RegularOpening closedAfterFailure(int descriptor)
{
    const unsigned long error = lastError();
    ::close(descriptor);
    return refusedOpening(FileOpening::failed, error);
}

// Opens `name` only when it is a regular file. O_NONBLOCK keeps the open
// from waiting for a FIFO's writer or a device; once fstat has shown a
// regular file, the flag goes, so that later calls behave as usual. O_NOCTTY:
// a terminal named so never becomes the program's own.
RegularOpening openRegular(const char* name, int flags, mode_t mode)
{
    const int descriptor = ::open(name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT) return refusedOpening(FileOpening::missing, ENOENT);
        // A socket cannot be opened at all (ENXIO), a folder not for writing
        // (EISDIR), a link not without following it (ELOOP with O_NOFOLLOW):
        // each is there, and is not a regular file.
        struct stat status {};
        if ((error == ENXIO || error == EISDIR || error == ELOOP) && ::lstat(name, &status) == 0 &&
            !S_ISREG(status.st_mode)) {
            return refusedOpening(FileOpening::notRegular, 0);
        }
        return refusedOpening(FileOpening::failed, static_cast<unsigned long>(error));
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return closedAfterFailure(descriptor);
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return refusedOpening(FileOpening::notRegular, 0);
    }
    const int statusFlags = ::fcntl(descriptor, F_GETFL);
    if (statusFlags < 0 || ::fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
        return closedAfterFailure(descriptor);
    }
    return {descriptor, FileOpening::opened, 0, static_cast<long long>(status.st_size)};
}

// Reads into `buffer`; returns the bytes read, 0 at the end, or -1 with errno.
ssize_t readSome(int descriptor, char* buffer, std::size_t length)
{
    ssize_t got = 0;
    do {
        got = ::read(descriptor, buffer, length);
    } while (got < 0 && errno == EINTR);
    return got;
}

ssize_t readAt(int descriptor, char* buffer, std::size_t length, long long offset)
{
    ssize_t got = 0;
    do {
        got = ::pread(descriptor, buffer, length, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got;
}

long long lengthOf(int descriptor)
{
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

// Renames without ever replacing a file: renameat2's RENAME_NOREPLACE, or
// where the kernel or the file system lacks it (EINVAL, ENOSYS), a hard link
// to the new name, which fails on any existing name as well, and the old
// name's removal. Returns 0, EEXIST when the new name is taken, or the error.
int renameWithoutReplacing(const char* from, const char* to)
{
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
#elif defined(SYS_renameat2)
    // A C library without renameat2: the system call itself (1 is
    // RENAME_NOREPLACE).
    if (::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1u) == 0) return 0;
#else
    errno = ENOSYS;
#endif
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from, to) != 0) return errno;
    if (::unlink(from) != 0) {
        // Both names would lead to the file: back to the old name alone.
        const int error = errno;
        ::unlink(to);
        return error;
    }
    return 0;
}

// A rename lasts through a power cut only once its folder is on the disk. A
// file system that cannot flush a folder (EINVAL) keeps its renames as well
// as it can.
unsigned long flushFolder(std::string_view folder)
{
    const std::string path = folder.empty() ? std::string(".") : std::string(folder);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return lastError();
    int error = 0;
    if (::fsync(descriptor) != 0 && errno != EINVAL) error = errno;
    ::close(descriptor);
    return static_cast<unsigned long>(error);
}

NameTaking renameToFreeName(const char* from, const NameSeries& names)
{
    for (int number = 1; number <= kNamesTried; ++number) {
        const std::string to = nameInSeries(names, number);
        const int error = renameWithoutReplacing(from, to.c_str());
        if (error == 0) return {to, flushFolder(folderOfName(to))};
        if (error != EEXIST) return {"", static_cast<unsigned long>(error)};
    }
    return {"", EEXIST};
}

}  // namespace

unsigned long replaceFileWhole(const char* name, std::string_view bytes)
{
    const std::string temporary = std::string(name) + ".tmp";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return lastError();
    int error = 0;
    if (!writeAll(descriptor, bytes) || ::fsync(descriptor) != 0) error = errno;
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), name) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return static_cast<unsigned long>(error);
}

JournalResult addJournalLine(const char* name, std::string_view header, std::string_view line)
{
    const int descriptor = ::open(name, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) return {JournalAddition::failed, lastError()};
    JournalResult result{JournalAddition::added, 0};
    struct stat status {};
    std::string bytes;
    if (::fstat(descriptor, &status) != 0) {
        result = {JournalAddition::failed, lastError()};
    } else if (status.st_size == 0) {
        bytes = std::string(header) + std::string(line);
    } else {
        std::string start(header.size(), '\0');
        const ssize_t read = ::pread(descriptor, start.data(), start.size(), 0);
        if (read < 0) {
            result = {JournalAddition::failed, lastError()};
        } else if (static_cast<std::size_t>(read) != start.size() || start != header) {
            result = {JournalAddition::headerDiffers, 0};
        } else {
            bytes = std::string(line);
        }
    }
    if (result.addition == JournalAddition::added) {
        const ssize_t written = writeOnce(descriptor, bytes);
        if (written != static_cast<ssize_t>(bytes.size())) {
            result = {JournalAddition::failed, written < 0 ? lastError() : ENOSPC};
            // Back to the earlier length: no part of a line stays.
            if (written > 0 && ::ftruncate(descriptor, status.st_size) != 0) result.error = lastError();
        }
    }
    if (::close(descriptor) != 0 && result.addition == JournalAddition::added) {
        result = {JournalAddition::failed, lastError()};
    }
    return result;
}

FileStart readRegularFileStart(const char* name, std::size_t limit)
{
    FileStart start;
    const RegularOpening file = openRegular(name, O_RDONLY, 0);
    start.opening = file.opening;
    start.error = file.error;
    if (file.opening != FileOpening::opened) return start;
    // Memory for what the file holds, up to the limit: a sparse file of
    // gigabytes costs what is asked of it. A file that grows meanwhile gets
    // more, a piece at a time.
    constexpr std::size_t kPiece = 64 * 1024;
    start.bytes.resize(file.size < static_cast<long long>(limit) ? static_cast<std::size_t>(file.size) : limit);
    std::size_t filled = 0;
    for (;;) {
        if (filled == start.bytes.size()) {
            if (filled == limit) break;
            start.bytes.resize(std::min(limit, filled + kPiece));
        }
        const ssize_t got = readSome(file.descriptor, start.bytes.data() + filled, start.bytes.size() - filled);
        if (got < 0) {
            start = {FileOpening::failed, {}, false, lastError()};
            ::close(file.descriptor);
            return start;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    start.bytes.resize(filled);
    if (filled == limit) {
        char next = 0;
        start.goesOn = readSome(file.descriptor, &next, 1) > 0;
    }
    ::close(file.descriptor);
    return start;
}

JournalLock takeJournalLock(const char* lockName, std::chrono::milliseconds longestWait)
{
    constexpr std::chrono::milliseconds kRetryAfter{25};
    JournalLock lock;
    // Opened to write where it may be: on NFS, flock is a lock of the whole
    // file that only a file open to write can take. Elsewhere flock needs no
    // right to write, and a lock file that another user made serves all the
    // same.
    RegularOpening file = openRegular(lockName, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
    if (file.opening == FileOpening::failed && (file.error == EACCES || file.error == EROFS)) {
        file = openRegular(lockName, O_RDONLY | O_CREAT | O_NOFOLLOW, 0666);
    }
    if (file.opening == FileOpening::notRegular) {
        lock.taking = LockTaking::notRegular;
        return lock;
    }
    if (file.opening != FileOpening::opened) {
        lock.error = file.error;
        return lock;
    }
    const auto deadline = std::chrono::steady_clock::now() + longestWait;
    for (;;) {
        if (::flock(file.descriptor, LOCK_EX | LOCK_NB) == 0) {
            lock.file.descriptor = file.descriptor;
            lock.taking = LockTaking::taken;
            return lock;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            lock.error = lastError();
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            lock.taking = LockTaking::timedOut;
            break;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kRetryAfter, deadline - now));
    }
    ::close(file.descriptor);
    return lock;
}

void releaseJournalLock(JournalLock& lock)
{
    if (lock.file.descriptor < 0) return;
    ::flock(lock.file.descriptor, LOCK_UN);
    ::close(lock.file.descriptor);
    lock.file.descriptor = -1;
}

JournalOpening openJournal(const char* name)
{
    const RegularOpening file = openRegular(name, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW, 0666);
    JournalOpening journal;
    journal.file.descriptor = file.descriptor;
    // Missing even though created: its folder is gone.
    journal.opening = file.opening == FileOpening::missing ? FileOpening::failed : file.opening;
    journal.error = file.error;
    return journal;
}

unsigned long readJournalChunks(const RecordFile& journal, const std::function<bool(std::string_view)>& takeChunk)
{
    std::string chunk(kJournalChunk, '\0');
    long long offset = 0;
    for (;;) {
        const ssize_t got = readAt(journal.descriptor, chunk.data(), chunk.size(), offset);
        if (got < 0) return lastError();
        if (got == 0 || !takeChunk(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) return 0;
        offset += got;
    }
}

JournalEnd lookAtJournalEnd(const RecordFile& journal)
{
    JournalEnd end;
    const long long length = lengthOf(journal.descriptor);
    if (length < 0) {
        end.error = lastError();
        return end;
    }
    if (length == 0) return end;
    end.empty = false;
    char last = 0;
    const ssize_t got = readAt(journal.descriptor, &last, 1, length - 1);
    if (got < 0) {
        end.error = lastError();
        return end;
    }
    end.endsWithLineEnd = got == 1 && last == '\n';
    return end;
}

JournalAppend appendToJournal(const RecordFile& journal, std::string_view bytes)
{
    const long long lengthBefore = lengthOf(journal.descriptor);
    if (lengthBefore < 0) return {lastError(), false};
    if (bytes.empty()) return {};
    const ssize_t written = writeOnce(journal.descriptor, bytes);
    if (written == static_cast<ssize_t>(bytes.size())) return {};
    // A write that took part of the bytes says nothing of why: the disk
    // (or a file size limit) took no more.
    JournalAppend append{written < 0 ? lastError() : ENOSPC, false};
    if (written > 0) append.partLeft = !cutBackOwnBytes(journal, lengthBefore, written);
    return append;
}

bool cutBackOwnBytes(const RecordFile& file, long long lengthBefore, long long written)
{
    if (lengthOf(file.descriptor) != lengthBefore + written) return false;
    int result = 0;
    do {
        result = ::ftruncate(file.descriptor, static_cast<off_t>(lengthBefore));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

unsigned long flushJournal(const RecordFile& journal)
{
    int result = 0;
    do {
        result = ::fsync(journal.descriptor);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : lastError();
}

unsigned long closeRecordFile(RecordFile& file)
{
    if (file.descriptor < 0) return 0;
    // The descriptor is gone after close, whatever it returns: never closed
    // twice.
    const int result = ::close(file.descriptor);
    file.descriptor = -1;
    return result == 0 ? 0 : lastError();
}

NameTaking renameJournalAside(const char* name, const NameSeries& aside) { return renameToFreeName(name, aside); }

NameTaking writeFileUnderFreeName(std::string_view bytes, const char* temporaryPrefix, const NameSeries& names)
{
    const std::string_view folder = folderOfName(names.stem);
    const auto processId = static_cast<unsigned long>(::getpid());
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < kNamesTried && descriptor < 0; ++attempt) {
        temporary = temporaryName(folder, temporaryPrefix, processId, attempt);
        // O_EXCL: a new file or nothing; a link at the name fails the open
        // as any file does, wherever it leads.
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) return {"", lastError()};
    }
    if (descriptor < 0) return {"", EEXIST};
    int error = 0;
    if (!writeAll(descriptor, bytes) || ::fsync(descriptor) != 0) error = errno;
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return {"", static_cast<unsigned long>(error)};
    }
    NameTaking taking = renameToFreeName(temporary.c_str(), names);
    if (taking.name.empty()) ::unlink(temporary.c_str());
    return taking;
}

StaleRemoval removeStaleTemporaries(const char* folder, const char* temporaryPrefix)
{
    StaleRemoval removal;
    const int folderDescriptor = ::open(*folder == '\0' ? "." : folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0) {
        removal.error = lastError();
        return removal;
    }
    DIR* const listing = ::fdopendir(folderDescriptor);
    if (listing == nullptr) {
        removal.error = lastError();
        ::close(folderDescriptor);
        return removal;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const time_t newestStale = now.tv_sec - static_cast<time_t>(kStaleAfter.count());
    for (;;) {
        errno = 0;
        const dirent* const entry = ::readdir(listing);
        if (entry == nullptr) {
            removal.error = lastError();  // 0 at the end of the listing
            break;
        }
        if (!isTemporaryName(entry->d_name, temporaryPrefix)) continue;
        struct stat status {};
        if (::fstatat(folderDescriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
            status.st_mtim.tv_sec < newestStale && ::unlinkat(folderDescriptor, entry->d_name, 0) == 0) {
            ++removal.removed;
        }
    }
    ::closedir(listing);
    return removal;
}
