#include "platform/table_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// The C runtime's low-level files; binary, since each row carries its CR LF.
int openEmpty(const char* path) { return _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE); }
long long writeSome(int fd, const char* bytes, std::size_t length)
{
    return _write(fd, bytes, static_cast<unsigned>(length));
}
int truncateTo(int fd, long long size) { return _chsize_s(fd, size); }
int closeFile(int fd) { return _close(fd); }
#else
int openEmpty(const char* path) { return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }
long long writeSome(int fd, const char* bytes, std::size_t length) { return write(fd, bytes, length); }
int truncateTo(int fd, long long size) { return ftruncate(fd, static_cast<off_t>(size)); }
int closeFile(int fd) { return close(fd); }
#endif

}  // namespace

bool createTableFile(TableFile& file, const char* path)
{
    file.descriptor = openEmpty(path);
    return file.descriptor >= 0;
}

bool writeTableBytes(TableFile& file, const char* bytes, std::size_t length)
{
    while (length > 0) {
        const long long written = writeSome(file.descriptor, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;  // the system took nothing and said nothing
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool cutTableFile(TableFile& file, long long size) { return truncateTo(file.descriptor, size) == 0; }

bool closeTableFile(TableFile& file)
{
    const int result = closeFile(file.descriptor);
    file.descriptor = -1;
    return result == 0;
}
