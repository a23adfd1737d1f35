#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The console texts are kept in Windows-1251, the code page of the Russian
// Windows consoles this program was made for. They are written in the source
// in UTF-8 and turned into Windows-1251 bytes while compiling, so a text with
// a character that the code page lacks does not compile.

// The characters of the bytes 0x80 to 0xFF of Windows-1251, as Unicode code
// points; the byte 0x98 stands for no character (0).
inline constexpr char16_t kCp1251UpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    // 0xC0 to 0xFF: А to я in alphabetical order, without Ё and ё.
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// The Windows-1251 byte of a character; 0 when the code page has none.
constexpr unsigned char cp1251Byte(char32_t codePoint)
{
    if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
    for (unsigned i = 0; i < 128; ++i) {
        if (kCp1251UpperHalf[i] != 0 && kCp1251UpperHalf[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

template <std::size_t N>
struct Cp1251Text {
    char bytes[N] = {};
    std::size_t size = 0;

    constexpr std::string_view view() const { return {bytes, size}; }
};

template <std::size_t N>
consteval Cp1251Text<N> cp1251(const char8_t (&utf8)[N])
{
    Cp1251Text<N> text;
    for (std::size_t i = 0; i + 1 < N;) {
        const unsigned lead = utf8[i];
        char32_t codePoint = lead;
        std::size_t length = 1;
        if ((lead & 0xE0) == 0xC0 && i + 2 < N) {
            codePoint = ((lead & 0x1F) << 6) | (utf8[i + 1] & 0x3Fu);
            length = 2;
        } else if ((lead & 0xF0) == 0xE0 && i + 3 < N) {
            codePoint = ((lead & 0x0F) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
            length = 3;
        } else if (lead >= 0x80) {
            throw "not a character of Windows-1251";
        }
        const unsigned char code = cp1251Byte(codePoint);
        if (code == 0 && codePoint != 0) throw "not a character of Windows-1251";
        text.bytes[text.size++] = static_cast<char>(code);
        i += length;
    }
    return text;
}

// The rules of a warning on the console, checked in a static_assert beside
// its pieces, so that a warning that breaks one does not compile. A warning
// is a line of its own: it begins with the line end that closes the line
// before (the text before a warning leaves its line open, and a status
// line's wipe takes the place of that line end, platform/console.cpp), and
// none of its pieces holds another.
template <std::size_t First, std::size_t... Rest>
constexpr bool isLineOfItsOwn(const Cp1251Text<First>& first, const Cp1251Text<Rest>&... rest)
{
    constexpr auto npos = std::string_view::npos;
    return first.view().starts_with('\n') && first.view().find('\n', 1) == npos &&
           ((rest.view().find('\n') == npos) && ...);
}

// And with the longest texts that the program fills in between its pieces
// (`longestFillIns` characters in all) it takes at most `limit` characters,
// its line end counted.
template <std::size_t First, std::size_t... Rest>
constexpr bool isWarningWithin(std::size_t limit, std::size_t longestFillIns, const Cp1251Text<First>& first,
                               const Cp1251Text<Rest>&... rest)
{
    return isLineOfItsOwn(first, rest...) && first.size + (rest.size + ... + std::size_t{0}) + longestFillIns <= limit;
}

// A line of in.txt as the console can show it, in Windows-1251: a line that
// is UTF-8 text (Notepad's default on current Windows) is decoded, any other
// is taken as Windows-1251 bytes. Control characters and characters the code
// page lacks become '?', so nothing in the line can steer the terminal; so do
// the no-break space and the soft hyphen, which a reader cannot tell from a
// blank or from nothing. A line of more than `maxCharacters` is cut there and
// kLineCutMark appended: the text takes at most
// longestLineForConsole(maxCharacters) characters.
std::string cp1251LineForConsole(std::string_view line, std::size_t maxCharacters);
inline constexpr std::string_view kLineCutMark = "...";
constexpr std::size_t longestLineForConsole(std::size_t maxCharacters) { return maxCharacters + kLineCutMark.size(); }

// Windows-1251 text in UTF-8, without the C library's converters; a byte
// without a character becomes '?'. Every character here is below U+10000,
// so it takes at most three bytes.
std::string utf8FromCp1251(std::string_view text);
