#include "platform/data_file_lookup.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

#ifdef _WIN32

namespace {

// A path in its long form: GetTempPathW may give the short 8.3 names
// ("C:\Users\ADMINI~1\...") where the working folder has the long ones.
std::wstring longPath(const std::wstring& path)
{
    const DWORD size = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetLongPathNameW(path.c_str(), full.data(), size);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

bool sameIgnoringCase(const wchar_t* a, int aLength, const wchar_t* b, int bLength)
{
    return CompareStringOrdinal(a, aLength, b, bLength, TRUE) == CSTR_EQUAL;
}

// Explorer runs a program opened inside a ZIP from a folder it unpacks it to
// under the user's temporary folder, named after the archive
// ("...\Temp\Temp1_fuelsweep-1.0.0.0-windows-x64.zip\..."), without in.txt.
bool startedInsideZip()
{
    wchar_t temp[MAX_PATH + 1];
    const DWORD tempLength = GetTempPathW(MAX_PATH + 1, temp);
    if (tempLength == 0 || tempLength > MAX_PATH) return false;
    std::wstring tempFolder = longPath(std::wstring(temp, tempLength));
    const std::wstring folder = longPath(workingFolder().path);
    if (!tempFolder.empty() && tempFolder.back() != L'\\') tempFolder += L'\\';
    if (folder.size() <= tempFolder.size() ||
        !sameIgnoringCase(folder.c_str(), static_cast<int>(tempFolder.size()), tempFolder.c_str(),
                          static_cast<int>(tempFolder.size()))) {
        return false;
    }
    const std::wstring zip = L".zip";
    std::size_t partStart = tempFolder.size();
    while (partStart < folder.size()) {
        std::size_t partEnd = folder.find(L'\\', partStart);
        if (partEnd == std::wstring::npos) partEnd = folder.size();
        if (partEnd - partStart > zip.size() &&
            sameIgnoringCase(folder.c_str() + partEnd - zip.size(), static_cast<int>(zip.size()), zip.c_str(),
                             static_cast<int>(zip.size()))) {
            return true;
        }
        partStart = partEnd + 1;
    }
    return false;
}

bool isPlainFile(const std::string& name)
{
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

WorkingFolder workingFolder()
{
    WorkingFolder folder;
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) {
        folder.error = GetLastError();
        return folder;
    }
    folder.path.assign(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, folder.path.data());
    if (length == 0 || length >= size) {
        // Failed, or the folder changed to a longer one in between.
        folder.error = length == 0 ? GetLastError() : static_cast<unsigned long>(ERROR_INSUFFICIENT_BUFFER);
        folder.path.clear();
        return folder;
    }
    folder.path.resize(length);
    return folder;
}

DataFileLookup lookAtUnopenedFile(const char* name)
{
    DataFileLookup look;
    look.startedInsideZip = startedInsideZip();
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            look.nameWithTxtAdded = isPlainFile(std::string(name) + ".txt");
        } else {
            // Not even the name could be looked up (a folder the user may
            // pass through but not list): the file may or may not be there.
            look.folderNotViewable = true;
            look.error = error;
        }
        return look;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        look.isFolder = true;
        return look;
    }
    const HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        look.unreadable = true;
        look.error = GetLastError();
    } else {
        CloseHandle(file);
    }
    return look;
}

#else

WorkingFolder workingFolder()
{
    WorkingFolder folder;
    char* const path = getcwd(nullptr, 0);  // the C library's buffer, as large as the path
    if (path == nullptr) {
        folder.error = static_cast<unsigned long>(errno);  // ENOENT: deleted while the program ran
        return folder;
    }
    folder.path = path;
    std::free(path);
    return folder;
}

DataFileLookup lookAtUnopenedFile(const char* name)
{
    DataFileLookup look;
    struct stat status {};
    if (stat(name, &status) != 0) {
        if (errno == ENOENT) {
            struct stat twin {};
            look.nameWithTxtAdded = stat((std::string(name) + ".txt").c_str(), &twin) == 0 && S_ISREG(twin.st_mode);
        } else {
            const int error = errno;
            // The name itself is there (a link that leads nowhere readable),
            // or could not be looked up (EACCES: a folder the user may not
            // search), and the file may or may not be there.
            struct stat link {};
            if (lstat(name, &link) == 0) {
                look.unreadable = true;
            } else {
                look.folderNotViewable = true;
            }
            look.error = static_cast<unsigned long>(error);
        }
        return look;
    }
    if (S_ISDIR(status.st_mode)) {
        look.isFolder = true;
        return look;
    }
    const int file = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        look.unreadable = true;
        look.error = static_cast<unsigned long>(errno);
    } else {
        close(file);
    }
    return look;
}

#endif
