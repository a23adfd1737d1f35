#include "refuel_data.h"

#include <fstream>
#include <string>

#include "platform/text_to_number.h"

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

// Where a UTF-16 character beyond ASCII stands in the line: a byte that no
// number can contain, so that it ends a number as in a single-byte file.
constexpr char kCharacterBeyondAscii = '?';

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

// One line of UTF-16 text, as the single-byte line it stands for: it ends at
// a line feed, which is consumed, or at the end of the file, which sets eof
// as std::getline does. Half a character at the end of a cut file is dropped.
void getUtf16Line(std::istream& in, std::string& line, bool bigEndian)
{
    line.clear();
    for (;;) {
        const int first = in.get();
        if (first == std::char_traits<char>::eof()) return;
        const int second = in.get();
        if (second == std::char_traits<char>::eof()) return;
        const unsigned unit = bigEndian ? static_cast<unsigned>(first << 8 | second)
                                        : static_cast<unsigned>(second << 8 | first);
        if (unit == '\n') return;
        line += unit < 0x80 ? static_cast<char>(unit) : kCharacterBeyondAscii;
    }
}

void getLine(std::istream& in, std::string& line, TextEncoding encoding)
{
    if (encoding == TextEncoding::singleByte) {
        std::getline(in, line);
    } else {
        getUtf16Line(in, line, encoding == TextEncoding::utf16BigEndian);
    }
}

// One group of five values. The end-of-file test comes before every read, so
// a file that ends inside a group stops it; a read that meets the end before
// any character still stores 0 for its place.
void readGroup(std::istream& in, TextEncoding encoding, RefuelTable& table, float RefuelPair::*field)
{
    std::string line;
    for (std::size_t i = 0; i < table.size() && !in.eof() && !in.bad(); ++i) {
        getLine(in, line, encoding);
        table[i].*field = static_cast<float>(textToDoubleWithComma(line));
    }
}

}  // namespace

bool readRefuelValues(std::istream& in, RefuelTable& table)
{
    table = RefuelTable{};
    const TextEncoding encoding = readByteOrderMark(in);
    readGroup(in, encoding, table, &RefuelPair::reference);
    readGroup(in, encoding, table, &RefuelPair::raw);
    return !in.bad();
}

bool readRefuelFile(RefuelTable& table, const char* path)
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
    const bool read = readRefuelValues(in, table);
    in.close();
    return read;
}
