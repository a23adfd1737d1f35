#include "reading/refuel_data.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text_to_number.h"
#include "text/cp1251_text.h"

namespace {

// How the characters of in.txt are stored. Windows editors mark a file that
// is not single-byte text with a byte-order mark at its start: Notepad's
// "Unicode" and Excel's "Unicode text" save UTF-16, little-endian (FF FE) or
// big-endian (FE FF). UTF-8 (EF BB BF) reads as single-byte text: its numbers
// are ASCII.
enum class TextEncoding { singleByte, utf16LittleEndian, utf16BigEndian };

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

struct MarkedText {
    TextEncoding encoding = TextEncoding::singleByte;
    std::size_t markLength = 0;
};

MarkedText byteOrderMarkOf(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Mark)) return {TextEncoding::singleByte, kUtf8Mark.size()};
    if (bytes.starts_with(kUtf16LittleEndianMark)) return {TextEncoding::utf16LittleEndian, 2};
    if (bytes.starts_with(kUtf16BigEndianMark)) return {TextEncoding::utf16BigEndian, 2};
    return {};
}

// The bytes read so far, where the reading is in them, and whether the file
// goes on past them.
struct Cursor {
    std::string_view bytes;
    bool goesOn = false;
    TextEncoding encoding = TextEncoding::singleByte;
    std::size_t at = 0;
};

// How a line ended.
enum class LineEnd {
    none,        // no line: the file ended before it
    lineFeed,    // at a line feed, which is consumed
    fileEnd,     // at the end of the file, without a line end
    tooLong,     // after kLongestInTxtLine bytes, with more of the line to come
    neededMore,  // at the end of the bytes read, with more of the file to come
};

// The UTF-16 code unit at `at`, which must hold two bytes.
unsigned utf16UnitAt(const Cursor& cursor, std::size_t at)
{
    const unsigned first = static_cast<unsigned char>(cursor.bytes[at]);
    const unsigned second = static_cast<unsigned char>(cursor.bytes[at + 1]);
    return cursor.encoding == TextEncoding::utf16BigEndian ? first << 8 | second : second << 8 | first;
}

LineEnd singleByteLine(Cursor& cursor, std::string& line)
{
    const std::string_view rest = cursor.bytes.substr(cursor.at);
    const std::size_t lineFeed = rest.substr(0, kLongestInTxtLine + 1).find('\n');
    if (lineFeed != std::string_view::npos) {
        line.assign(rest.substr(0, lineFeed));
        cursor.at += lineFeed + 1;
        return LineEnd::lineFeed;
    }
    if (rest.size() > kLongestInTxtLine) {
        line.assign(rest.substr(0, kLongestInTxtLine));
        cursor.at += kLongestInTxtLine;
        return LineEnd::tooLong;
    }
    line.assign(rest);
    cursor.at = cursor.bytes.size();
    if (cursor.goesOn) return LineEnd::neededMore;
    return rest.empty() ? LineEnd::none : LineEnd::fileEnd;
}

// One line of UTF-16 text as Windows-1251 text. A character the code page
// lacks becomes '?', a byte that no number contains, so numbers end where
// they end in a single-byte file. Half a character at the end of a cut file
// is dropped.
LineEnd utf16Line(Cursor& cursor, std::string& line)
{
    line.clear();
    const std::size_t begin = cursor.at;
    for (std::size_t at = begin;; at += 2) {
        if (at + 2 > cursor.bytes.size()) {
            cursor.at = cursor.bytes.size();
            if (cursor.goesOn) return LineEnd::neededMore;
            return at == begin ? LineEnd::none : LineEnd::fileEnd;
        }
        const unsigned unit = utf16UnitAt(cursor, at);
        if (unit == '\n') {
            cursor.at = at + 2;
            return LineEnd::lineFeed;
        }
        if (at - begin == kLongestInTxtLine) {
            cursor.at = at;
            return LineEnd::tooLong;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) continue;  // the second half of a pair: one '?' stands for both
        const unsigned char byte = cp1251Byte(static_cast<char32_t>(unit));
        line += byte != 0 || unit == 0 ? static_cast<char>(byte) : '?';
    }
}

LineEnd nextLine(Cursor& cursor, std::string& line)
{
    return cursor.encoding == TextEncoding::singleByte ? singleByteLine(cursor, line) : utf16Line(cursor, line);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// What follows the tenth line end, looked at up to the first character that
// is not a blank, a tab or a line end, and over kLookedAtAfterTheTenthLine
// bytes at most: the rest of a large file is not read. A Ctrl+Z in
// single-byte text ends it, as Windows's text mode has it, so that a file
// from an old editor is judged alike on every system.
enum class Tail { nothing, text, unreadBlanks, neededMore };

Tail tailAfterTheTenthLine(const Cursor& cursor)
{
    constexpr unsigned kCtrlZ = 0x1A;
    const bool singleByte = cursor.encoding == TextEncoding::singleByte;
    const std::size_t unitSize = singleByte ? 1 : 2;
    const std::size_t end = std::min(cursor.bytes.size(), cursor.at + kLookedAtAfterTheTenthLine);
    std::size_t at = cursor.at;
    for (; at + unitSize <= end; at += unitSize) {
        const unsigned character = singleByte ? static_cast<unsigned char>(cursor.bytes[at]) : utf16UnitAt(cursor, at);
        if (singleByte && character == kCtrlZ) return Tail::nothing;
        if (character != '\n' && (character > 0x7F || !isBlank(static_cast<char>(character)))) return Tail::text;
    }
    if (at - cursor.at >= kLookedAtAfterTheTenthLine) {
        return at < cursor.bytes.size() || cursor.goesOn ? Tail::unreadBlanks : Tail::nothing;
    }
    // The bytes ended first, perhaps inside a character.
    return cursor.goesOn ? Tail::neededMore : Tail::nothing;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What a point that follows the number stands for: a decimal point
// ("412.50") or, when digits and points lead to a comma, a thousands
// separator ("1.000,5", "1.000.000,25").
LineNotice::Point pointAfterTheNumber(std::string_view rest)
{
    if (rest.size() < 2 || rest[0] != '.' || !isDigit(rest[1])) return LineNotice::Point::none;
    const std::size_t afterDigitsAndPoints = rest.find_first_not_of("0123456789.");
    const bool commaFollows = afterDigitsAndPoints != std::string_view::npos && rest[afterDigitsAndPoints] == ',';
    return commaFollows ? LineNotice::Point::thousands : LineNotice::Point::decimal;
}

// Notes the line when its value is not plainly its one number; `numberEnd`
// is where the number read from it ends (0: none).
void noteLine(const std::string& line, int lineNumber, float value, std::size_t numberEnd, ReadingNotes& notes)
{
    const std::size_t firstNonBlank = line.find_first_not_of(" \t\r");
    if (firstNonBlank == std::string::npos) {
        notes.lines.push_back({lineNumber, line, value, true, LineNotice::Point::none});
        return;
    }
    const std::size_t restStart = numberEnd != 0 ? numberEnd : firstNonBlank;
    const std::string_view rest = std::string_view(line).substr(restStart);
    const bool onlyTheNumber = numberEnd != 0 && std::all_of(rest.begin(), rest.end(), isBlank);
    if (onlyTheNumber && std::isfinite(value)) return;

    std::string text = line;
    if (!text.empty() && text.back() == '\r') text.pop_back();  // the CR of a CR LF line end
    notes.lines.push_back({lineNumber, std::move(text), value, false, pointAfterTheNumber(rest)});
}

// One group of five values. A line that the file's end, or the reading's,
// ended stops the reading: the values after it stay 0. Returns whether the
// reading goes on.
bool readGroup(Cursor& cursor, RefuelTable& table, float RefuelPair::*field, std::string TypedRefuelling::*typed,
               ReadingNotes& notes, bool& neededMore)
{
    std::string line;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const LineEnd end = nextLine(cursor, line);
        if (end == LineEnd::none) return false;
        const NumberPrefix number = readNumberWithComma(line);
        const auto value = static_cast<float>(number.value);  // double, then rounded to single
        table[i].*field = value;
        // The number's own text, without the white space the reading skipped.
        const std::size_t start = line.find_first_not_of(" \t\n\v\f\r");
        notes.typed[i].*typed = number.end > 0 && start < number.end ? line.substr(start, number.end - start) : "";
        ++notes.lineCount;
        noteLine(line, notes.lineCount, value, number.end, notes);
        if (end == LineEnd::lineFeed) continue;
        if (end == LineEnd::tooLong || end == LineEnd::neededMore) notes.stop = ReadingStop::inALongLine;
        neededMore = end == LineEnd::neededMore;
        return false;
    }
    return true;
}

}  // namespace

bool readRefuelBytes(std::string_view bytes, bool goesOn, RefuelTable& table, ReadingNotes& notes)
{
    table = RefuelTable{};
    notes = ReadingNotes{};
    const MarkedText marked = byteOrderMarkOf(bytes);
    Cursor cursor{bytes, goesOn, marked.encoding, marked.markLength};
    bool neededMore = false;
    if (readGroup(cursor, table, &RefuelPair::reference, &TypedRefuelling::reference, notes, neededMore) &&
        readGroup(cursor, table, &RefuelPair::raw, &TypedRefuelling::raw, notes, neededMore)) {
        // The tenth line ended with a line end.
        switch (tailAfterTheTenthLine(cursor)) {
        case Tail::nothing:
            break;
        case Tail::text:
            notes.textAfterTheTenthLine = true;
            break;
        case Tail::neededMore:
            neededMore = true;
            [[fallthrough]];
        case Tail::unreadBlanks:
            notes.stop = ReadingStop::inBlanksAfterTheTenthLine;
            break;
        }
    }
    return neededMore;
}

bool readRefuelValues(std::istream& in, RefuelTable& table, ReadingNotes& notes)
{
    std::string bytes(kMostOfInTxtRead + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return false;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    const bool goesOn = bytes.size() > kMostOfInTxtRead;
    if (goesOn) bytes.resize(kMostOfInTxtRead);
    readRefuelBytes(bytes, goesOn, table, notes);
    return true;
}

TextModeText asReadInTextMode(std::string_view bytes)
{
    constexpr char kCtrlZ = 0x1A;
    TextModeText text;
    const std::size_t ctrlZ = bytes.find(kCtrlZ);
    text.endedAtCtrlZ = ctrlZ != std::string_view::npos;
    bytes = bytes.substr(0, ctrlZ);
    text.bytes.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text.bytes += bytes[i];
    }
    return text;
}

namespace {

// The first read takes what nearly every in.txt holds whole; a file that
// needs more is read again from its start with twice as much, up to
// kMostOfInTxtRead, so that what is read stays within twice what the
// reading needs.
constexpr std::size_t kFirstRead = 4 * 1024;

}  // namespace

FileOpening readRefuelFile(RefuelTable& table, ReadingNotes& notes, const char* path)
{
    for (std::size_t limit = kFirstRead;; limit = std::min(2 * limit, kMostOfInTxtRead)) {
        FileStart start = readRegularFileStart(path, limit);
        if (start.opening != FileOpening::opened) return start.opening;
#ifdef _WIN32
        // A UTF-16 file is read as bytes: in the text mode of Windows a byte
        // 0x1A inside a character would end it.
        if (byteOrderMarkOf(start.bytes).encoding == TextEncoding::singleByte) {
            TextModeText text = asReadInTextMode(start.bytes);
            start.bytes = std::move(text.bytes);
            if (text.endedAtCtrlZ) start.goesOn = false;
        }
#endif
        if (!readRefuelBytes(start.bytes, start.goesOn, table, notes) || limit == kMostOfInTxtRead) {
            return FileOpening::opened;
        }
    }
}
