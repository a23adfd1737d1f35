#include "platform/record_files.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

std::string temporaryName(const char* name) { return std::string(name) + ".tmp"; }

}  // namespace

#ifdef _WIN32

namespace {

// The names are the program's own, ASCII.
std::wstring wide(const std::string& name) { return std::wstring(name.begin(), name.end()); }

bool writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD part = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), part, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

unsigned long replaceFileWhole(const char* name, std::string_view bytes)
{
    const std::wstring temporary = wide(temporaryName(name));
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

#else

namespace {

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

}  // namespace

unsigned long replaceFileWhole(const char* name, std::string_view bytes)
{
    const std::string temporary = temporaryName(name);
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return static_cast<unsigned long>(errno);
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
    if (descriptor < 0) return {JournalAddition::failed, static_cast<unsigned long>(errno)};
    JournalResult result{JournalAddition::added, 0};
    struct stat status {};
    std::string bytes;
    if (::fstat(descriptor, &status) != 0) {
        result = {JournalAddition::failed, static_cast<unsigned long>(errno)};
    } else if (status.st_size == 0) {
        bytes = std::string(header) + std::string(line);
    } else {
        std::string start(header.size(), '\0');
        const ssize_t read = ::pread(descriptor, start.data(), start.size(), 0);
        if (read < 0) {
            result = {JournalAddition::failed, static_cast<unsigned long>(errno)};
        } else if (static_cast<std::size_t>(read) != start.size() || start != header) {
            result = {JournalAddition::headerDiffers, 0};
        } else {
            bytes = std::string(line);
        }
    }
    if (result.addition == JournalAddition::added) {
        const ssize_t written = writeOnce(descriptor, bytes);
        if (written != static_cast<ssize_t>(bytes.size())) {
            result = {JournalAddition::failed, static_cast<unsigned long>(written < 0 ? errno : ENOSPC)};
            // Back to the earlier length: no part of a line stays.
            if (written > 0 && ::ftruncate(descriptor, status.st_size) != 0) {
                result.error = static_cast<unsigned long>(errno);
            }
        }
    }
    if (::close(descriptor) != 0 && result.addition == JournalAddition::added) {
        result = {JournalAddition::failed, static_cast<unsigned long>(errno)};
    }
    return result;
}

#endif
