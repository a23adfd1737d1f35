#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// zhurnal.csv read back, as this program writes it and Excel saves it: ';'
// between the fields; a field in double quotes may hold ';', a line end and
// '""' for one '"'; a text that would be a formula to Excel has a leading
// '\'' (csvTextField, journal_line.h). Lines end with CR LF or LF, and the
// last one may have none (Notepad drops it easily).

// The fields of one line, without its line end: the quoting and the
// formula prefix undone.
std::vector<std::string> journalFields(std::string_view line);

// A line of the journal, whole, from its first byte to before its line end;
// a quoted line end stays inside it. `quoted`: the line holds a '"' (else
// its fields are plainly the parts between its ';').
using JournalLineTaker = std::function<void(std::string_view line, bool quoted)>;

// Splits a journal given a chunk at a time into its lines: each chunk may end
// anywhere, inside a line or a quoted field. The memory it takes is that of
// the longest line, and a line longer than kLongestJournalLine is passed over
// whole (no line of this program comes near it).
inline constexpr std::size_t kLongestJournalLine = 1024 * 1024;
struct JournalLineSplitter {
    JournalLineTaker takeLine;
    std::string pending;  // the line read so far
    bool inQuotes = false;
    bool tooLong = false;
    bool quoted = false;  // the pending line holds a quote
};
void splitJournalChunk(JournalLineSplitter& splitter, std::string_view chunk);
// At the end of the journal: the last line, which has no line end.
void endJournal(JournalLineSplitter& splitter);
