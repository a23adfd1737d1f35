#include "reading/refuel_data.h"

#include <algorithm>
#include <cmath>
#include <fstream>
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

constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char kUtf16LittleEndianMark[] = {0xFF, 0xFE};
constexpr unsigned char kUtf16BigEndianMark[] = {0xFE, 0xFF};

// Consumes the mark when the stream starts with it; otherwise gives the bytes
// it looked at back to the first line.
template <std::size_t N>
bool consumeMark(std::istream& in, const unsigned char (&mark)[N])
{
    std::size_t matched = 0;
    while (matched < N && in.peek() == mark[matched]) {
        in.get();
        ++matched;
    }
    if (matched == N) return true;
    in.clear(in.rdstate() & ~std::ios::eofbit);
    while (matched-- > 0) in.unget();
    return false;
}

TextEncoding readByteOrderMark(std::istream& in)
{
    if (consumeMark(in, kUtf8Mark)) return TextEncoding::singleByte;
    if (consumeMark(in, kUtf16LittleEndianMark)) return TextEncoding::utf16LittleEndian;
    if (consumeMark(in, kUtf16BigEndianMark)) return TextEncoding::utf16BigEndian;
    return TextEncoding::singleByte;
}

// The next UTF-16 code unit, or -1 at the end of the file; half a unit at
// the end of a cut file counts as the end.
long getUtf16Unit(std::istream& in, bool bigEndian)
{
    const int first = in.get();
    if (first == std::char_traits<char>::eof()) return -1;
    const int second = in.get();
    if (second == std::char_traits<char>::eof()) return -1;
    return bigEndian ? first << 8 | second : second << 8 | first;
}

// One line of UTF-16 text as Windows-1251 text: it ends at a line feed,
// which is consumed, or at the end of the file, which sets eof as
// std::getline does. A character the code page lacks becomes '?', a byte that
// no number contains, so numbers end where they end in a single-byte file.
// Half a character at the end of a cut file is dropped. Returns whether there
// was a line: a character or a line end.
bool getUtf16Line(std::istream& in, std::string& line, bool bigEndian)
{
    line.clear();
    for (bool any = false;; any = true) {
        const long unit = getUtf16Unit(in, bigEndian);
        if (unit < 0) return any;
        if (unit == '\n') return true;
        if (unit >= 0xDC00 && unit <= 0xDFFF) continue;  // the second half of a pair: one '?' stands for both
        const unsigned char byte = cp1251Byte(static_cast<char32_t>(unit));
        line += byte != 0 || unit == 0 ? static_cast<char>(byte) : '?';
    }
}

bool getLine(std::istream& in, std::string& line, TextEncoding encoding)
{
    if (encoding == TextEncoding::singleByte) return static_cast<bool>(std::getline(in, line));
    return getUtf16Line(in, line, encoding == TextEncoding::utf16BigEndian);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Whether anything but blanks, tabs and line ends is left in the file. Reads
// only up to the first such character: the rest of a large file is not read.
// A Ctrl+Z in single-byte text ends it, as Windows's text mode has it, so that
// a file from an old editor is judged alike on every system.
bool textFollows(std::istream& in, TextEncoding encoding)
{
    constexpr long kCtrlZ = 0x1A;
    const bool singleByte = encoding == TextEncoding::singleByte;
    for (;;) {
        const long character = singleByte ? in.get() : getUtf16Unit(in, encoding == TextEncoding::utf16BigEndian);
        if (character < 0 || (singleByte && character == kCtrlZ)) return false;
        if (character != '\n' && (character > 0x7F || !isBlank(static_cast<char>(character)))) return true;
    }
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

// One group of five values. The end-of-file test comes before every read, so
// a file that ends inside a group stops it; a read that meets the end before
// any character still stores 0 for its place.
void readGroup(std::istream& in, TextEncoding encoding, RefuelTable& table, float RefuelPair::*field,
               std::string TypedRefuelling::*typed, ReadingNotes& notes)
{
    std::string line;
    for (std::size_t i = 0; i < table.size() && !in.eof() && !in.bad(); ++i) {
        const bool wasLine = getLine(in, line, encoding);
        const NumberPrefix number = readNumberWithComma(line);
        const auto value = static_cast<float>(number.value);  // double, then rounded to single
        table[i].*field = value;
        // The number's own text, without the white space the reading skipped.
        const std::size_t start = line.find_first_not_of(" \t\n\v\f\r");
        notes.typed[i].*typed = number.end > 0 && start < number.end ? line.substr(start, number.end - start) : "";
        if (!wasLine) continue;  // the end of the file, not a line
        ++notes.lineCount;
        noteLine(line, notes.lineCount, value, number.end, notes);
    }
}

}  // namespace

bool readRefuelValues(std::istream& in, RefuelTable& table, ReadingNotes& notes)
{
    table = RefuelTable{};
    notes = ReadingNotes{};
    const TextEncoding encoding = readByteOrderMark(in);
    readGroup(in, encoding, table, &RefuelPair::reference, &TypedRefuelling::reference, notes);
    readGroup(in, encoding, table, &RefuelPair::raw, &TypedRefuelling::raw, notes);
    // The tenth line ended with a line end and the file goes on.
    if (notes.lineCount == kValueLineCount && in.good()) notes.textAfterTheTenthLine = textFollows(in, encoding);
    return !in.bad();
}

bool readRefuelFile(RefuelTable& table, ReadingNotes& notes, const char* path)
{
    // A UTF-16 file is read as bytes: in the text mode of Windows a byte 0x1A
    // inside a character would end it. Single-byte text is read in text mode,
    // as Windows reads text (CR LF as a line end, Ctrl+Z as the end).
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    if (readByteOrderMark(in) != TextEncoding::singleByte) {
        in.clear();
        in.seekg(0);
    } else {
        in.close();
        in.open(path);
        if (!in.is_open()) return false;
    }
    const bool read = readRefuelValues(in, table, notes);
    in.close();
    return read;
}
