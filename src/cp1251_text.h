#pragma once

#include <cstddef>
#include <string>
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

// The characters of the Windows-1251 bytes 0x80 to 0xFF; 0x98 has none.
inline constexpr char16_t kCp1251UpperHalf[128] = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021',  // 0x80
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F',  // 0x88
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',  // 0x90
    0,         u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F',  // 0x98
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',  // 0xA0
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407',  // 0xA8
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7',  // 0xB0
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457',  // 0xB8
    // 0xC0 to 0xFF: А to я, in the order of Unicode.
    u'\u0410', u'\u0411', u'\u0412', u'\u0413', u'\u0414', u'\u0415', u'\u0416', u'\u0417',
    u'\u0418', u'\u0419', u'\u041A', u'\u041B', u'\u041C', u'\u041D', u'\u041E', u'\u041F',
    u'\u0420', u'\u0421', u'\u0422', u'\u0423', u'\u0424', u'\u0425', u'\u0426', u'\u0427',
    u'\u0428', u'\u0429', u'\u042A', u'\u042B', u'\u042C', u'\u042D', u'\u042E', u'\u042F',
    u'\u0430', u'\u0431', u'\u0432', u'\u0433', u'\u0434', u'\u0435', u'\u0436', u'\u0437',
    u'\u0438', u'\u0439', u'\u043A', u'\u043B', u'\u043C', u'\u043D', u'\u043E', u'\u043F',
    u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0444', u'\u0445', u'\u0446', u'\u0447',
    u'\u0448', u'\u0449', u'\u044A', u'\u044B', u'\u044C', u'\u044D', u'\u044E', u'\u044F',
};

// Windows-1251 text in UTF-8, without the C library's converters; a byte
// without a character becomes '?'. Every character here is below U+10000,
// so it takes at most three bytes.
inline std::string utf8FromCp1251(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size() * 2);
    for (const char character : text) {
        const auto code = static_cast<unsigned char>(character);
        const unsigned c = code < 0x80 ? code : kCp1251UpperHalf[code - 0x80];
        if (code >= 0x80 && c == 0) {
            utf8 += '?';
        } else if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}
