#include "platform/record_files.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

// A name in the system's characters, read in the ANSI code page as the
// functions taking char names read it.
std::wstring wide(std::string_view name)
{
    if (name.empty()) return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), text.data(), length);
    return text;
}

HANDLE handleOf(const RecordFile& file) { return static_cast<HANDLE>(file.handle); }

bool writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD part = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), part, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

OVERLAPPED at(long long offset)
{
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    return position;
}

long long lengthOf(HANDLE file)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? size.QuadPart : -1;
}

// Reads from `offset`; returns the bytes read, 0 at the end, or -1 with the
// error in GetLastError.
long long readAt(HANDLE file, char* buffer, DWORD length, long long offset)
{
    OVERLAPPED position = at(offset);
    DWORD got = 0;
    if (ReadFile(file, buffer, length, &got, &position)) return got;
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    return -1;
}

// A link or a junction: a name that leads elsewhere. Other reparse points
// (OneDrive's files, deduplicated ones) are the file's own data, kept by a
// driver of the system.
bool leadsElsewhere(DWORD attributes, DWORD reparseTag)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(reparseTag);
}

// What the system shows of an open file.
struct OpenFileKind {
    bool known = false;
    bool regular = false;    // a file on a disk: not a device, a pipe or a folder
    bool reparsed = false;   // a reparse point of the file's own data (see leadsElsewhere)
    bool elsewhere = false;  // a link or a junction, opened itself
};

OpenFileKind kindOf(HANDLE file)
{
    OpenFileKind kind;
    const DWORD type = GetFileType(file);
    if (type != FILE_TYPE_DISK) {
        // FILE_TYPE_UNKNOWN is also how the call fails.
        kind.known = type != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
        return kind;
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag)) return kind;
    kind.known = true;
    kind.elsewhere = leadsElsewhere(tag.FileAttributes, tag.ReparseTag);
    kind.reparsed = (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && !kind.elsewhere;
    kind.regular = (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && !kind.elsewhere;
    return kind;
}

struct RegularOpening {
    HANDLE handle = INVALID_HANDLE_VALUE;
    FileOpening opening = FileOpening::failed;
    unsigned long error = 0;
};

// Windows refuses to open a folder as a file with "access denied": a
// folder of the name is there and is not a regular file.
RegularOpening refusedOpening(const std::wstring& name, DWORD error)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return {INVALID_HANDLE_VALUE, FileOpening::missing, error};
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {INVALID_HANDLE_VALUE, FileOpening::notRegular, 0};
    }
    return {INVALID_HANDLE_VALUE, FileOpening::failed, error};
}

RegularOpening checkedOpening(HANDLE handle)
{
    const OpenFileKind kind = kindOf(handle);
    if (kind.regular) return {handle, FileOpening::opened, 0};
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (!kind.known) return {INVALID_HANDLE_VALUE, FileOpening::failed, error};
    return {INVALID_HANDLE_VALUE, FileOpening::notRegular, 0};
}

// Opens `name` only when it is a regular file: a device (NUL, COM1), a pipe
// or a folder is refused. Nothing here waits: an open that another program
// does not share fails at once.
RegularOpening openRegular(const std::wstring& name, DWORD access, DWORD sharing, DWORD disposition)
{
    const HANDLE handle =
        CreateFileW(name.c_str(), access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return refusedOpening(name, GetLastError());
    return checkedOpening(handle);
}

// The same without following a link or a junction: such a name is opened
// itself, and refused. A reparse point of the file's own data is opened
// again as usual, for its driver to give the data.
RegularOpening openRegularNotFollowing(const std::wstring& name, DWORD access, DWORD sharing, DWORD disposition)
{
    const HANDLE handle = CreateFileW(name.c_str(), access, sharing, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return refusedOpening(name, GetLastError());
    const OpenFileKind kind = kindOf(handle);
    if (!kind.reparsed) return checkedOpening(handle);
    CloseHandle(handle);
    return openRegular(name, access, sharing, OPEN_EXISTING);
}

bool nameTaken(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

NameTaking renameToFreeName(const std::wstring& from, const NameSeries& names)
{
    for (int number = 1; number <= kNamesTried; ++number) {
        const std::string to = nameInSeries(names, number);
        // Without MOVEFILE_REPLACE_EXISTING: an existing name fails the move.
        if (MoveFileExW(from.c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return {to, 0};
        const DWORD error = GetLastError();
        if (!nameTaken(error)) return {"", error};
    }
    return {"", ERROR_FILE_EXISTS};
}

// FILETIME's 100-nanosecond steps.
unsigned long long ticksOf(const FILETIME& time)
{
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

unsigned long replaceFileWhole(const char* name, std::string_view bytes)
{
    const std::wstring temporary = wide(std::string(name) + ".tmp");
    HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD error = 0;
    if (!writeAll(file, bytes) || !FlushFileBuffers(file)) error = GetLastError();
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    if (error == 0 &&
        !MoveFileExW(temporary.c_str(), wide(name).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != 0) DeleteFileW(temporary.c_str());
    return error;
}

JournalResult addJournalLine(const char* name, std::string_view header, std::string_view line)
{
    // No other program may write while the line goes in; a program that
    // holds the journal (Excel) keeps it from being opened at all.
    HANDLE file = CreateFileW(wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {JournalAddition::failed, GetLastError()};
    JournalResult result{JournalAddition::added, 0};
    LARGE_INTEGER size{};
    std::string bytes;
    if (!GetFileSizeEx(file, &size)) {
        result = {JournalAddition::failed, GetLastError()};
    } else if (size.QuadPart == 0) {
        bytes = std::string(header) + std::string(line);
    } else {
        std::string start(header.size(), '\0');
        DWORD read = 0;
        if (!ReadFile(file, start.data(), static_cast<DWORD>(start.size()), &read, nullptr)) {
            result = {JournalAddition::failed, GetLastError()};
        } else if (read != start.size() || start != header) {
            result = {JournalAddition::headerDiffers, 0};
        } else {
            bytes = std::string(line);
        }
    }
    if (result.addition == JournalAddition::added) {
        const LARGE_INTEGER end{};
        DWORD written = 0;
        if (!SetFilePointerEx(file, end, nullptr, FILE_END)) {
            result = {JournalAddition::failed, GetLastError()};
        } else if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
                   written != bytes.size()) {
            const DWORD error = GetLastError();
            result = {JournalAddition::failed, error != 0 ? error : static_cast<DWORD>(ERROR_DISK_FULL)};
            // Back to the earlier length: no part of a line stays.
            if (written > 0 && SetFilePointerEx(file, size, nullptr, FILE_BEGIN)) SetEndOfFile(file);
        }
    }
    if (!CloseHandle(file) && result.addition == JournalAddition::added)
        result = {JournalAddition::failed, GetLastError()};
    return result;
}

FileStart readRegularFileStart(const char* name, std::size_t limit)
{
    FileStart start;
    // Shared for all: Notepad or Excel may hold the file, and the read
    // takes nothing from them.
    const RegularOpening file =
        openRegular(wide(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    start.opening = file.opening;
    start.error = file.error;
    if (file.opening != FileOpening::opened) return start;
    constexpr std::size_t kPiece = 64 * 1024;
    const long long length = lengthOf(file.handle);
    start.bytes.resize(length < static_cast<long long>(limit) ? static_cast<std::size_t>(length > 0 ? length : 0)
                                                              : limit);
    std::size_t filled = 0;
    for (;;) {
        if (filled == start.bytes.size()) {
            if (filled == limit) break;
            start.bytes.resize(std::min(limit, filled + kPiece));
        }
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(start.bytes.size() - filled, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file.handle, start.bytes.data() + filled, wanted, &got, nullptr)) {
            start = {FileOpening::failed, {}, false, GetLastError()};
            CloseHandle(file.handle);
            return start;
        }
        if (got == 0) break;
        filled += got;
    }
    start.bytes.resize(filled);
    if (filled == limit) {
        char next = 0;
        DWORD got = 0;
        start.goesOn = ReadFile(file.handle, &next, 1, &got, nullptr) && got == 1;
    }
    CloseHandle(file.handle);
    return start;
}

JournalLock takeJournalLock(const char* lockName, std::chrono::milliseconds longestWait)
{
    constexpr DWORD kRetryAfterMilliseconds = 25;
    JournalLock lock;
    // Every run opens it alike, to read and write and never to delete: no
    // one can delete it while a run holds it.
    const RegularOpening file =
        openRegularNotFollowing(wide(lockName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
    if (file.opening == FileOpening::notRegular) {
        lock.taking = LockTaking::notRegular;
        return lock;
    }
    if (file.opening != FileOpening::opened) {
        lock.error = file.error;
        return lock;
    }
    const ULONGLONG waited = static_cast<ULONGLONG>(std::max<long long>(0, longestWait.count()));
    const ULONGLONG deadline = GetTickCount64() + waited;
    for (;;) {
        // The lock of the file's first byte, there or not.
        OVERLAPPED start{};
        if (LockFileEx(file.handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) {
            lock.file.handle = file.handle;
            lock.taking = LockTaking::taken;
            return lock;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            lock.error = error;
            break;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            lock.taking = LockTaking::timedOut;
            break;
        }
        Sleep(static_cast<DWORD>(std::min<ULONGLONG>(kRetryAfterMilliseconds, deadline - now)));
    }
    CloseHandle(file.handle);
    return lock;
}

void releaseJournalLock(JournalLock& lock)
{
    if (lock.file.handle == nullptr) return;
    OVERLAPPED start{};
    UnlockFileEx(handleOf(lock.file), 0, 1, 0, &start);
    CloseHandle(handleOf(lock.file));
    lock.file.handle = nullptr;
}

JournalOpening openJournal(const char* name)
{
    // Others may read it meanwhile, not write (see addJournalLine).
    const RegularOpening file =
        openRegularNotFollowing(wide(name), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    JournalOpening journal;
    if (file.opening == FileOpening::opened) journal.file.handle = file.handle;
    journal.opening = file.opening == FileOpening::missing ? FileOpening::failed : file.opening;
    journal.error = file.error;
    return journal;
}

unsigned long readJournalChunks(const RecordFile& journal, const std::function<bool(std::string_view)>& takeChunk)
{
    std::string chunk(kJournalChunk, '\0');
    long long offset = 0;
    for (;;) {
        const long long got = readAt(handleOf(journal), chunk.data(), static_cast<DWORD>(chunk.size()), offset);
        if (got < 0) return GetLastError();
        if (got == 0 || !takeChunk(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) return 0;
        offset += got;
    }
}

JournalEnd lookAtJournalEnd(const RecordFile& journal)
{
    JournalEnd end;
    const long long length = lengthOf(handleOf(journal));
    if (length < 0) {
        end.error = GetLastError();
        return end;
    }
    if (length == 0) return end;
    end.empty = false;
    char last = 0;
    const long long got = readAt(handleOf(journal), &last, 1, length - 1);
    if (got < 0) {
        end.error = GetLastError();
        return end;
    }
    end.endsWithLineEnd = got == 1 && last == '\n';
    return end;
}

JournalAppend appendToJournal(const RecordFile& journal, std::string_view bytes)
{
    const long long lengthBefore = lengthOf(handleOf(journal));
    if (lengthBefore < 0) return {GetLastError(), false};
    if (bytes.empty()) return {};
    if (bytes.size() > 0xFFFFFFFFu) return {ERROR_INVALID_PARAMETER, false};
    // Both halves of the offset all ones: the write goes at the end of the
    // file as it is then, as with a file opened to append only.
    OVERLAPPED end{};
    end.Offset = 0xFFFFFFFFu;
    end.OffsetHigh = 0xFFFFFFFFu;
    DWORD written = 0;
    const BOOL wrote = WriteFile(handleOf(journal), bytes.data(), static_cast<DWORD>(bytes.size()), &written, &end);
    if (wrote && written == bytes.size()) return {};
    const DWORD error = wrote ? 0 : GetLastError();
    JournalAppend append{error != 0 ? error : static_cast<DWORD>(ERROR_DISK_FULL), false};
    if (written > 0) append.partLeft = !cutBackOwnBytes(journal, lengthBefore, written);
    return append;
}

bool cutBackOwnBytes(const RecordFile& file, long long lengthBefore, long long written)
{
    if (lengthOf(handleOf(file)) != lengthBefore + written) return false;
    LARGE_INTEGER position{};
    position.QuadPart = lengthBefore;
    return SetFilePointerEx(handleOf(file), position, nullptr, FILE_BEGIN) && SetEndOfFile(handleOf(file));
}

unsigned long flushJournal(const RecordFile& journal)
{
    return FlushFileBuffers(handleOf(journal)) ? 0 : GetLastError();
}

unsigned long closeRecordFile(RecordFile& file)
{
    if (file.handle == nullptr) return 0;
    const BOOL closed = CloseHandle(handleOf(file));
    file.handle = nullptr;
    return closed ? 0 : GetLastError();
}

NameTaking renameJournalAside(const char* name, const NameSeries& aside) { return renameToFreeName(wide(name), aside); }

NameTaking writeFileUnderFreeName(std::string_view bytes, const char* temporaryPrefix, const NameSeries& names)
{
    const std::string_view folder = folderOfName(names.stem);
    const unsigned long processId = GetCurrentProcessId();
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kNamesTried && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = wide(temporaryName(folder, temporaryPrefix, processId, attempt));
        // CREATE_NEW: a new file or nothing; a file or a link at the name is
        // never opened.
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) break;
        const DWORD error = GetLastError();
        // A folder of the name, or a file being deleted, is refused as
        // "access denied"; the name is then taken all the same.
        const bool taken = nameTaken(error) || (error == ERROR_ACCESS_DENIED &&
                                                GetFileAttributesW(temporary.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (!taken) return {"", error};
    }
    if (file == INVALID_HANDLE_VALUE) return {"", ERROR_FILE_EXISTS};
    DWORD error = 0;
    if (!writeAll(file, bytes) || !FlushFileBuffers(file)) error = GetLastError();
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    if (error != 0) {
        DeleteFileW(temporary.c_str());
        return {"", error};
    }
    NameTaking taking = renameToFreeName(temporary, names);
    if (taking.name.empty()) DeleteFileW(temporary.c_str());
    return taking;
}

StaleRemoval removeStaleTemporaries(const char* folder, const char* temporaryPrefix)
{
    StaleRemoval removal;
    std::wstring prefix = wide(folder);
    if (!prefix.empty() && prefix.back() != L'\\' && prefix.back() != L'/') prefix += L'\\';
    const std::wstring pattern = prefix + wide(temporaryPrefix) + L"-*";
    WIN32_FIND_DATAW found{};
    const HANDLE listing = FindFirstFileW(pattern.c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) removal.error = error;
        return removal;
    }
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const unsigned long long staleTicks = static_cast<unsigned long long>(kStaleAfter.count()) * 10'000'000u;
    do {
        // The program's names are ASCII; the pattern also meets names
        // through their short 8.3 forms, which the exact test below leaves.
        const std::wstring name = found.cFileName;
        if (!std::all_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x80; })) continue;
        std::string narrow;
        for (const wchar_t c : name) narrow += static_cast<char>(c);
        if (!isTemporaryName(narrow, temporaryPrefix)) continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        // dwReserved0 holds the reparse tag of a reparse point.
        if (leadsElsewhere(found.dwFileAttributes, found.dwReserved0)) continue;
        if (ticksOf(found.ftLastWriteTime) + staleTicks >= ticksOf(now)) continue;
        if (DeleteFileW((prefix + name).c_str())) ++removal.removed;
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
    return removal;
}
