#pragma once

// Console texts compared as text. EXPECT_TRANSCRIPT(actual, expected)
// compares the bytes; when they differ, the failure shows both texts line by
// line as UTF-8, numbered, the first line that differs marked with ">" and
// the character where it does, so that a changed operator text reads as the
// two texts. A character a line end would hide or that is no UTF-8 shows as
// an escape: "\r" (Windows line ends), "\t", "\xNN".
//
// The texts are UTF-8, as the program's texts in program_texts.h are: a test
// that reads Windows-1251 bytes itself (a Windows program's redirected
// output, a unit's result) compares them after utf8FromCp1251, which is one
// to one for every byte the program writes.
//
// _STARTS_WITH and _ENDS_WITH compare a transcript's start or end: the
// expected text's first (or last) line may be part of a line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#define EXPECT_TRANSCRIPT(actual, expected) EXPECT_PRED_FORMAT2(::transcript::same, actual, expected)
#define ASSERT_TRANSCRIPT(actual, expected) ASSERT_PRED_FORMAT2(::transcript::same, actual, expected)
#define EXPECT_TRANSCRIPT_STARTS_WITH(actual, start) EXPECT_PRED_FORMAT2(::transcript::startsWith, actual, start)
#define ASSERT_TRANSCRIPT_STARTS_WITH(actual, start) ASSERT_PRED_FORMAT2(::transcript::startsWith, actual, start)
#define EXPECT_TRANSCRIPT_ENDS_WITH(actual, end) EXPECT_PRED_FORMAT2(::transcript::endsWith, actual, end)
#define ASSERT_TRANSCRIPT_ENDS_WITH(actual, end) ASSERT_PRED_FORMAT2(::transcript::endsWith, actual, end)

namespace transcript {

// The lines of a text, split at "\n": the last one is what follows the last
// line end, empty when the text ends with one.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// The length of a UTF-8 character at `at`, or 0 where the bytes are none.
inline std::size_t utf8CharacterLength(const std::string& line, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(line[at]);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (length == 0 || at + length > line.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(line[at + k]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// A line as it is shown in a failure: UTF-8 as it is, every other byte and
// every control character as an escape.
inline std::string shown(const std::string& line)
{
    std::string text;
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            text += line[i++];
            continue;
        }
        if (const std::size_t length = byte >= 0x80 ? utf8CharacterLength(line, i) : 0) {
            text.append(line, i, length);
            i += length;
            continue;
        }
        if (byte == '\r') {
            text += "\\r";
        } else if (byte == '\t') {
            text += "\\t";
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
            text += escape;
        }
        ++i;
    }
    return text;
}

// Characters, not bytes, before `bytes` bytes of a UTF-8 line: where a
// difference starts, as the reader counts.
inline std::size_t characterCount(const std::string& line, std::size_t bytes)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// How far a failure shows a text around its first difference.
constexpr std::size_t kLinesShownBefore = 25;
constexpr std::size_t kLinesShownAfter = 10;

// Whether a line of the text is a line: the empty rest after a last line end
// is none.
inline bool isLine(const std::vector<std::string>& lines, std::size_t line)
{
    return line + 1 < lines.size() || (line + 1 == lines.size() && !lines.back().empty());
}

// One text's lines, numbered from 1, around `marked`, which is marked.
inline void showLines(std::ostream& out, const char* expression, const std::vector<std::string>& lines,
                      std::size_t marked)
{
    out << "\n" << expression << ":\n";
    // The empty rest after a last line end is no line.
    const bool endsWithLineEnd = lines.back().empty();
    const std::size_t count = endsWithLineEnd ? lines.size() - 1 : lines.size();
    const std::size_t from = marked > kLinesShownBefore ? marked - kLinesShownBefore : 0;
    const std::size_t to = std::min(count, marked + kLinesShownAfter + 1);
    if (from > 0) out << "      (" << from << " lines before)\n";
    for (std::size_t i = from; i < to; ++i) {
        const std::string number = std::to_string(i + 1);
        out << (i == marked ? "  > " : "    ") << std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') << number
            << " | " << shown(lines[i]);
        if (i + 1 == count && !endsWithLineEnd) out << "   [no line end]";
        out << "\n";
    }
    if (marked >= count) out << "  >      [ends here]\n";
    if (to < count) out << "      (" << count - to << " lines after)\n";
}

// The failure: where the texts differ, and both texts.
inline testing::AssertionResult differ(const char* actualExpression, const char* expectedExpression,
                                       const std::vector<std::string>& actual, std::size_t actualLine,
                                       const std::vector<std::string>& expected, std::size_t expectedLine,
                                       const char* how, std::size_t byte)
{
    std::ostringstream message;
    message << "The transcript " << actualExpression << " " << how << " " << expectedExpression
            << "; the first line that differs is marked";
    if (isLine(actual, actualLine) && isLine(expected, expectedLine)) {
        const std::string& line = actual[actualLine];
        message << " (at its character " << characterCount(line, std::min(byte, line.size())) + 1 << ")";
    }
    message << ".";
    showLines(message, actualExpression, actual, actualLine);
    showLines(message, expectedExpression, expected, expectedLine);
    return testing::AssertionFailure() << message.str();
}

// Where two lines first differ, in bytes.
inline std::size_t firstDifference(const std::string& a, const std::string& b)
{
    return static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first - a.begin());
}

inline testing::AssertionResult same(const char* actualExpression, const char* expectedExpression,
                                     const std::string& actual, const std::string& expected)
{
    if (actual == expected) return testing::AssertionSuccess();
    const std::vector<std::string> actualLines = linesOf(actual);
    const std::vector<std::string> expectedLines = linesOf(expected);
    std::size_t line = 0;
    while (line < actualLines.size() && line < expectedLines.size() && actualLines[line] == expectedLines[line]) {
        ++line;
    }
    // Equal lines throughout but one text has more: the shorter ends there,
    // or its last line lacks the line end that the other's has.
    if ((line == actualLines.size() && !actualLines.back().empty()) ||
        (line == expectedLines.size() && !expectedLines.back().empty())) {
        --line;
    }
    const std::size_t byte = line < actualLines.size() && line < expectedLines.size()
                                 ? firstDifference(actualLines[line], expectedLines[line])
                                 : 0;
    return differ(actualExpression, expectedExpression, actualLines, line, expectedLines, line, "is not", byte);
}

inline testing::AssertionResult startsWith(const char* actualExpression, const char* startExpression,
                                           const std::string& actual, const std::string& start)
{
    if (actual.starts_with(start)) return testing::AssertionSuccess();
    const std::vector<std::string> actualLines = linesOf(actual);
    const std::vector<std::string> startLines = linesOf(start);
    // Whole lines, then the start of the last.
    std::size_t line = 0;
    while (line + 1 < startLines.size() && line < actualLines.size() && actualLines[line] == startLines[line]) ++line;
    const std::size_t byte = line < actualLines.size() ? firstDifference(actualLines[line], startLines[line]) : 0;
    return differ(actualExpression, startExpression, actualLines, line, startLines, line, "does not start with", byte);
}

inline testing::AssertionResult endsWith(const char* actualExpression, const char* endExpression,
                                         const std::string& actual, const std::string& end)
{
    if (actual.ends_with(end)) return testing::AssertionSuccess();
    const std::vector<std::string> actualLines = linesOf(actual);
    const std::vector<std::string> endLines = linesOf(end);
    // The texts lined up at their last lines: the expected end's first line
    // may be the end of a line. The first pair from the top that differs is
    // marked.
    const std::size_t shift = actualLines.size() >= endLines.size() ? actualLines.size() - endLines.size() : 0;
    const std::size_t skipped = endLines.size() - (actualLines.size() - shift);  // end lines above the transcript
    std::size_t endLine = skipped;
    for (; endLine < endLines.size(); ++endLine) {
        const std::string& line = actualLines[shift + endLine - skipped];
        const bool matches = endLine == 0 ? line.ends_with(endLines[0]) : line == endLines[endLine];
        if (!matches) break;
    }
    if (endLine == endLines.size()) endLine = skipped;  // lined up, yet too short: the top differs
    const std::size_t actualLine = shift + endLine - skipped;
    std::size_t byte = 0;
    if (endLine > 0 || actualLines[actualLine].size() < endLines[0].size()) {
        byte = firstDifference(actualLines[actualLine], endLines[endLine]);
    } else {
        // Compared from the right: where the line's own end starts to differ.
        const std::string& line = actualLines[actualLine];
        const std::string& lineEnd = endLines[0];
        std::size_t same = 0;
        while (same < lineEnd.size() && line[line.size() - 1 - same] == lineEnd[lineEnd.size() - 1 - same]) ++same;
        byte = line.size() - 1 - same;
    }
    return differ(actualExpression, endExpression, actualLines, actualLine, endLines, endLine, "does not end with",
                  byte);
}

}  // namespace transcript
