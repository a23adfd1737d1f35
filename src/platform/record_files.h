#pragma once

#include <string_view>

// The record of a run in the working folder, at the level of the operating
// system: the protocol page replaced whole, the journal added to a line at a
// time. A failure gives the system's own error code (errno on Linux, the
// Win32 error on Windows), which table_file.h's fileWriteProblem turns into
// what the operator can do.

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
