#pragma once

#include <cstddef>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

// out.txt at the level of the operating system. Each row goes to the system
// in one call, so every row is in the file as soon as it is written and
// nothing waits in a buffer of the program's: a flush per row without the
// cost of a buffered stream.
//
// A failure keeps the system's own error code, which tells the causes apart
// that an operator can act on: errno on Linux, the Win32 error on Windows
// (where the C runtime's errno loses it: a full disk and a file held open
// by Excel both come out as other things).
struct TableFile {
#ifdef _WIN32
    void* handle = nullptr;  // a Windows HANDLE
#else
    int descriptor = -1;
#endif
    unsigned long error = 0;  // the system's code of the last failure
    long long size = 0;       // the bytes in the file: those written, or as cut
};

// Creates the file, or empties an existing one. On failure returns false
// with file.error set, and an existing file is left as it was. A request to
// end (platform/interruption.h) noted before the file is emptied fails it as
// an interrupted call (on Linux a new file is left empty).
bool createTableFile(TableFile& file, const char* path);

// Writes all the bytes. On failure returns false with file.error set; part
// of the bytes may have reached the file.
bool writeTableBytes(TableFile& file, const char* bytes, std::size_t length);

// After a call that wrote `written` bytes of these (a part, or none when
// `callFailed`): goes on as writeTableBytes does, from there.
bool continueTableWrite(TableFile& file, const char* bytes, std::size_t length, long long written, bool callFailed);

// writeTableBytes for one row of the sweep, with its common case inline in
// the sweep's loop: one call takes all of the row, and nothing else runs.
// Anything else (a part taken, an interrupted call, an error) goes on out of
// line as writeTableBytes does.
inline bool writeTableRow(TableFile& file, const char* bytes, std::size_t length)
{
#ifdef _WIN32
    return writeTableBytes(file, bytes, length);
#else
    const ssize_t written = ::write(file.descriptor, bytes, length);
    if (written == static_cast<ssize_t>(length)) {
        file.size += written;
        return true;
    }
    return continueTableWrite(file, bytes, length, written < 0 ? 0 : written, written < 0);
#endif
}

// Cuts the file back to its first `size` bytes, e.g. to the whole rows
// before a failed write. Returns whether it could.
bool cutTableFile(TableFile& file, long long size);

// Closes the file. On failure returns false with file.error set.
bool closeTableFile(TableFile& file);

// Whether a failed create or write was a call that a request to end broke
// into (platform/interruption.h): a blocked open or write that gave way, an
// open that a request came before the file was emptied, or a write that a
// request stopped after part of its bytes.
bool tableFileCallInterrupted(unsigned long error);

// Why a file of the run (out.txt, the protocol page, the journal) could not
// be created or written, as an operator can act on it, by its system error
// code.
enum class FileWriteProblem {
    openInAnotherProgram,  // another program holds the file (Windows: Excel does)
    diskFull,              // no space left on the disk, or a file size limit reached
    notWritable,           // no right to write here, or the folder or disk is read-only
    folderInTheWay,        // a folder has the file's name
    hiddenOrSystem,        // Windows: the file is hidden or a system file, which cannot be replaced
    readOnlyFile,          // the file itself is read-only (its folder can be written)
    other,
};
FileWriteProblem fileWriteProblem(unsigned long error, const char* path);

// The system's own text for an error code, in UTF-8, without a final
// period: on Windows from the system's message table, in the language of
// the system; elsewhere from the C library, in the language of its locale.
std::string systemErrorText(unsigned long error);
