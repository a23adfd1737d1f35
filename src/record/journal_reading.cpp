#include "record/journal_reading.h"

#include <cstring>

namespace {

// The leading '\'' that keeps a text from being a formula to Excel.
std::string withoutFormulaPrefix(std::string field)
{
    if (field.size() >= 2 && field[0] == '\'' &&
        (field[1] == '=' || field[1] == '+' || field[1] == '-' || field[1] == '@')) {
        field.erase(0, 1);
    }
    return field;
}

void takeWholeLine(JournalLineSplitter& splitter)
{
    std::string_view line = splitter.pending;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!splitter.tooLong) splitter.takeLine(line, splitter.quoted);
    splitter.pending.clear();
    splitter.inQuotes = false;
    splitter.tooLong = false;
    splitter.quoted = false;
}

}  // namespace

std::vector<std::string> journalFields(std::string_view line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;  // inside a quoted field
    bool fieldStarts = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == ';') {
            fields.push_back(withoutFormulaPrefix(std::move(field)));
            field.clear();
            fieldStarts = true;
            continue;
        }
        if (c == '"' && fieldStarts) {
            quoted = true;
        } else {
            field += c;
        }
        fieldStarts = false;
    }
    fields.push_back(withoutFormulaPrefix(std::move(field)));
    return fields;
}

void splitJournalChunk(JournalLineSplitter& splitter, std::string_view chunk)
{
    auto append = [&splitter](std::string_view part) {
        if (splitter.pending.size() + part.size() > kLongestJournalLine) {
            splitter.tooLong = true;
            splitter.pending.clear();
        }
        if (!splitter.tooLong) splitter.pending.append(part);
    };
    // The chunk's next quote, looked for once for all the lines before it:
    // most chunks have none, and are then looked through once for it.
    auto quoteAhead = [&chunk] { return static_cast<const char*>(std::memchr(chunk.data(), '"', chunk.size())); };
    const char* nextQuote = quoteAhead();
    while (!chunk.empty()) {
        // The common line has no quote: it ends at the next line feed, which
        // the C library finds at the speed of reading memory.
        const auto* lineFeed = static_cast<const char*>(std::memchr(chunk.data(), '\n', chunk.size()));
        const std::size_t toLineFeed = lineFeed ? static_cast<std::size_t>(lineFeed - chunk.data()) : chunk.size();
        const bool quoteInLine = nextQuote != nullptr && nextQuote < chunk.data() + toLineFeed;
        if (!splitter.inQuotes && !quoteInLine) {
            if (lineFeed == nullptr) {
                append(chunk);
                return;
            }
            if (splitter.pending.empty() && !splitter.tooLong) {
                // A whole line within the chunk: taken where it stands.
                std::string_view line = chunk.substr(0, toLineFeed);
                if (line.ends_with('\r')) line.remove_suffix(1);
                if (line.size() <= kLongestJournalLine) splitter.takeLine(line, false);
            } else {
                append(chunk.substr(0, toLineFeed));
                takeWholeLine(splitter);
            }
            chunk.remove_prefix(toLineFeed + 1);
            continue;
        }
        // A quote on the way: a line feed inside quotes is part of the line.
        splitter.quoted = true;
        std::size_t end = 0;
        bool lineEnds = false;
        for (; end < chunk.size(); ++end) {
            const char c = chunk[end];
            if (c == '"') {
                splitter.inQuotes = !splitter.inQuotes;
            } else if (c == '\n' && !splitter.inQuotes) {
                lineEnds = true;
                break;
            }
        }
        append(chunk.substr(0, end));
        if (!lineEnds) return;
        takeWholeLine(splitter);
        chunk.remove_prefix(end + 1);
        nextQuote = quoteAhead();
    }
}

void endJournal(JournalLineSplitter& splitter)
{
    if (!splitter.pending.empty() || splitter.tooLong) takeWholeLine(splitter);
}
