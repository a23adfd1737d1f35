#pragma once

#include <cstddef>
#include <string_view>

#include "text/cp1251_text.h"

// The program's own texts: UTF-8, as every part below the console makes and
// keeps them (the answer, the warnings, the record). They are written in the
// source as u8 literals and checked while compiling to hold only characters
// that Windows-1251 has, the code page the console shows them in: a text with
// any other character does not compile.
template <std::size_t N>
struct ProgramText {
    char bytes[N] = {};
    std::size_t size = 0;        // bytes
    std::size_t characters = 0;  // what the console shows: one a character

    constexpr std::string_view view() const { return {bytes, size}; }
};

template <std::size_t N>
consteval ProgramText<N> programText(const char8_t (&utf8)[N])
{
    ProgramText<N> text;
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
        if (cp1251Byte(codePoint) == 0 && codePoint != 0) throw "not a character of Windows-1251";
        for (std::size_t k = 0; k < length; ++k) text.bytes[text.size++] = static_cast<char>(utf8[i + k]);
        ++text.characters;
        i += length;
    }
    return text;
}

// Whether UTF-8 text (a plain literal of the source, which the compilers
// keep in UTF-8) holds only characters that Windows-1251 has: for the words
// of a table, checked in a static_assert beside it.
constexpr bool fitsTheCodePage(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t codePoint = lead;
        std::size_t length = 1;
        if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            codePoint = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            length = 2;
        } else if ((lead & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            codePoint = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                        (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            length = 3;
        } else if (lead >= 0x80) {
            return false;
        }
        if (cp1251Byte(codePoint) == 0 && codePoint != 0) return false;
        i += length;
    }
    return true;
}

// The characters of UTF-8 text: its bytes that start one.
constexpr std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The rules of a warning on the console, checked in a static_assert beside
// its pieces, so that a warning that breaks one does not compile. A warning
// is a line of its own: it begins with the line end that closes the line
// before (the text before a warning leaves its line open, and a status
// line's wipe takes the place of that line end, platform/console.cpp), and
// none of its pieces holds another.
template <std::size_t First, std::size_t... Rest>
constexpr bool isLineOfItsOwn(const ProgramText<First>& first, const ProgramText<Rest>&... rest)
{
    constexpr auto npos = std::string_view::npos;
    return first.view().starts_with('\n') && first.view().find('\n', 1) == npos &&
           ((rest.view().find('\n') == npos) && ...);
}

// The widest line that a console of 80 columns shows as one line: a line
// that fills the last column wraps in some consoles. A new message keeps
// within it where its fill-ins allow: isWarningWithin(kWidestConsoleLine + 1,
// ...), its line end counted.
constexpr std::size_t kWidestConsoleLine = 79;

// And with the longest texts that the program fills in between its pieces
// (`longestFillIns` characters in all) it takes at most `limit` characters,
// its line end counted.
template <std::size_t First, std::size_t... Rest>
constexpr bool isWarningWithin(std::size_t limit, std::size_t longestFillIns, const ProgramText<First>& first,
                               const ProgramText<Rest>&... rest)
{
    return isLineOfItsOwn(first, rest...) &&
           first.characters + (rest.characters + ... + std::size_t{0}) + longestFillIns <= limit;
}
