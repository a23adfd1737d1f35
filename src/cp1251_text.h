#pragma once

#include <cstddef>
#include <string_view>

// The console texts are kept in Windows-1251, the code page of the Russian
// Windows consoles this program was made for. They are written in the source
// in UTF-8 and turned into Windows-1251 bytes while compiling, so a text with
// a character outside ASCII and Russian letters does not compile.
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
        if (lead < 0x80) {
            text.bytes[text.size++] = static_cast<char>(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) != 0xC0 || i + 2 >= N) throw "only ASCII and Russian letters have a Windows-1251 byte here";
        const unsigned codePoint = ((lead & 0x1F) << 6) | (static_cast<unsigned>(utf8[i + 1]) & 0x3F);
        unsigned code = 0;
        if (codePoint >= 0x410 && codePoint <= 0x44F) {
            code = 0xC0 + (codePoint - 0x410);  // А..я
        } else if (codePoint == 0x401) {
            code = 0xA8;  // Ё
        } else if (codePoint == 0x451) {
            code = 0xB8;  // ё
        } else {
            throw "only ASCII and Russian letters have a Windows-1251 byte here";
        }
        text.bytes[text.size++] = static_cast<char>(code);
        i += 2;
    }
    return text;
}
