#pragma once

#include <cstddef>

// out.txt at the level of the operating system. Each row goes to the system
// in one call, so every row is in the file as soon as it is written and
// nothing waits in a buffer of the program's: a flush per row without the
// cost of a buffered stream.
struct TableFile {
    int descriptor = -1;
};

// Creates the file, or empties an existing one. On failure returns false with
// errno set.
bool createTableFile(TableFile& file, const char* path);

// Writes all the bytes. On failure returns false with errno set; part of the
// bytes may have reached the file.
bool writeTableBytes(TableFile& file, const char* bytes, std::size_t length);

// Cuts the file back to its first `size` bytes, e.g. to the whole rows
// before a failed write. Returns whether it could.
bool cutTableFile(TableFile& file, long long size);

// Closes the file. On failure returns false with errno set.
bool closeTableFile(TableFile& file);
