#include "platform/table_file.h"

#include "platform/interruption.h"
#include "text/cp1251_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#endif

namespace {

// What the two systems do differently, each call a thin wrapper; a failure
// leaves its code to systemError().
#ifdef _WIN32
// A write that takes nothing and reports nothing counts as a full disk.
constexpr unsigned long kNothingWritten = ERROR_DISK_FULL;
// A call that a request to end cancelled (CancelSynchronousIo).
constexpr unsigned long kInterruptedCall = ERROR_OPERATION_ABORTED;

HANDLE handleOf(const TableFile& file) { return static_cast<HANDLE>(file.handle); }

unsigned long systemError() { return GetLastError(); }

bool openEmpty(TableFile& file, const char* path)
{
    // CreateFile empties an existing file as it opens it: a request to end
    // noted before then leaves an earlier table as it was, and the open is
    // told as one that gave way.
    if (interruptionRequested() != Interruption::none) {
        SetLastError(kInterruptedCall);
        return false;
    }
    // Others may read and write while the table grows, as with the C
    // runtime's files. An existing file is emptied only once it is opened:
    // held by Excel, it stays as it was.
    const HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    file.handle = handle;
    return true;
}

// The number of bytes written; `failed` when the write failed, which may
// follow a part of the bytes (a write cancelled by Ctrl+C).
long long writeSome(const TableFile& file, const char* bytes, std::size_t length, bool& failed)
{
    DWORD written = 0;
    failed = !WriteFile(handleOf(file), bytes, static_cast<DWORD>(length), &written, nullptr);
    return written;
}

bool truncateTo(const TableFile& file, long long size)
{
    LARGE_INTEGER position;
    position.QuadPart = size;
    return SetFilePointerEx(handleOf(file), position, nullptr, FILE_BEGIN) && SetEndOfFile(handleOf(file));
}

bool closeFile(TableFile& file)
{
    const bool closed = CloseHandle(handleOf(file));
    file.handle = nullptr;
    return closed;
}
#else
constexpr unsigned long kNothingWritten = ENOSPC;
// A call that a request to end broke into (a signal without SA_RESTART).
constexpr unsigned long kInterruptedCall = EINTR;

unsigned long systemError() { return static_cast<unsigned long>(errno); }

bool truncateTo(const TableFile& file, long long size)
{
    return ftruncate(file.descriptor, static_cast<off_t>(size)) == 0;
}

bool openEmpty(TableFile& file, const char* path)
{
    // Opened as it is, and emptied only if no request to end has come by
    // then: one that has leaves an earlier table as it was, and the open is
    // told as one that gave way. A pipe or a device has nothing to empty.
    // Past a file size limit (ulimit -f) the write fails with EFBIG, told as
    // a full disk (SIGXFSZ is ignored: letFailedWritesFail).
    file.descriptor = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (file.descriptor < 0) return false;
    struct stat status {};
    const bool emptied = interruptionRequested() == Interruption::none && fstat(file.descriptor, &status) == 0 &&
                         (!S_ISREG(status.st_mode) || truncateTo(file, 0));
    if (emptied) return true;
    const int error = interruptionRequested() == Interruption::none ? errno : EINTR;
    close(file.descriptor);
    file.descriptor = -1;
    errno = error;
    return false;
}

long long writeSome(const TableFile& file, const char* bytes, std::size_t length, bool& failed)
{
    // An EINTR gives way to a request to end (see platform/interruption.h):
    // the write may be waiting on a pipe or a share that never takes the
    // bytes.
    const ssize_t written = write(file.descriptor, bytes, length);
    failed = written < 0;
    return failed ? 0 : written;
}

bool closeFile(TableFile& file)
{
    const int result = close(file.descriptor);
    file.descriptor = -1;
    return result == 0;
}
#endif

bool failed(TableFile& file)
{
    file.error = systemError();
    return false;
}

// A call that failed as interrupted while no request to end was noted: a
// signal that asks nothing of the run broke into it (on Linux the program's
// own nudge, sent from outside), and the call is made again.
bool toBeMadeAgain() { return systemError() == kInterruptedCall && interruptionRequested() == Interruption::none; }

}  // namespace

bool createTableFile(TableFile& file, const char* path)
{
    while (!openEmpty(file, path)) {
        if (!toBeMadeAgain()) return failed(file);
    }
    return true;
}

bool continueTableWrite(TableFile& file, const char* bytes, std::size_t length, long long written, bool callFailed)
{
    for (;;) {
        bytes += written;
        file.size += written;
        length -= static_cast<std::size_t>(written);
        if (callFailed) {
            if (!toBeMadeAgain()) return failed(file);
        } else {
            if (length == 0) return true;
            if (written == 0) {  // the system took nothing and said nothing
                file.error = kNothingWritten;
                return false;
            }
            // A part was taken, the rest may wait for good: a request to end
            // that came meanwhile is acted on now.
            if (interruptionRequested() != Interruption::none) {
                file.error = kInterruptedCall;
                return false;
            }
        }
        written = writeSome(file, bytes, length, callFailed);
    }
}

bool writeTableBytes(TableFile& file, const char* bytes, std::size_t length)
{
    if (length == 0) return true;
    bool callFailed = false;
    const long long written = writeSome(file, bytes, length, callFailed);
    return continueTableWrite(file, bytes, length, written, callFailed);
}

bool cutTableFile(TableFile& file, long long size)
{
    if (!truncateTo(file, size)) return failed(file);
    file.size = size;
    return true;
}

bool closeTableFile(TableFile& file) { return closeFile(file) || failed(file); }

bool tableFileCallInterrupted(unsigned long error) { return error == kInterruptedCall; }

// What the codes mean, and the system's texts for them.
#ifdef _WIN32

FileWriteProblem fileWriteProblem(unsigned long error, const char* path)
{
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return FileWriteProblem::openInAnotherProgram;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
        return FileWriteProblem::diskFull;
    case ERROR_ACCESS_DENIED: {
        // Windows refuses to open a folder as a file with "access denied",
        // and so it refuses to replace a hidden or system file (CREATE_ALWAYS
        // without those attributes of its own).
        const DWORD attributes = GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) return FileWriteProblem::notWritable;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileWriteProblem::folderInTheWay;
        if ((attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
            return FileWriteProblem::hiddenOrSystem;
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return FileWriteProblem::readOnlyFile;
        return FileWriteProblem::notWritable;
    }
    case ERROR_WRITE_PROTECT:
        return FileWriteProblem::notWritable;
    default:
        return FileWriteProblem::other;
    }
}

std::string systemErrorText(unsigned long error)
{
    wchar_t* message = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text;
    if (length > 0) {
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, message, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(size > 0 ? size : 0));
        WideCharToMultiByte(CP_UTF8, 0, message, static_cast<int>(length), text.data(), size, nullptr, nullptr);
    }
    LocalFree(message);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

#else

namespace {

// The file exists, and a new file could be made in its folder: a refused
// open is the file's own permissions, which the operator can change.
bool isReadOnlyFileInWritableFolder(const char* path)
{
    struct stat status {};
    if (stat(path, &status) != 0 || S_ISDIR(status.st_mode)) return false;
    const std::string_view name = path;
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string_view::npos ? "." : std::string(name.substr(0, slash + 1));
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

FileWriteProblem fileWriteProblem(unsigned long error, const char* path)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileWriteProblem::diskFull;
    case EACCES:
        return isReadOnlyFileInWritableFolder(path) ? FileWriteProblem::readOnlyFile : FileWriteProblem::notWritable;
    case EPERM:
    case EROFS:
        return FileWriteProblem::notWritable;
    case EISDIR:
        return FileWriteProblem::folderInTheWay;
    default:
        return FileWriteProblem::other;
    }
}

std::string systemErrorText(unsigned long error)
{
    // The C library's text in its locale: Russian and in Windows-1251 where
    // the locale ru_RU.CP1251 is installed (see selectRussianLocale), ASCII
    // in the C locale, which is also Windows-1251.
    std::string text = utf8FromCp1251(std::strerror(static_cast<int>(error)));
    while (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

#endif
