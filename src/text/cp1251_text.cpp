/*
 * Converts text between Windows-1251 and UTF-8 at run time, both ways by the table
 * kCp1251UpperHalf, with '?' for what has no counterpart.
 */
#include "text/cp1251_text.h"

#include "text/utf8_sequence.h"

std::string utf8FromCp1251(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size() * 2);
    for (const char character : text) {
        const auto code = static_cast<unsigned char>(character);
        const unsigned c = code < 0x80 ? code : kCp1251UpperHalf[code - 0x80];
        // The test of `code` keeps a NUL byte, whose c is 0 as well, from becoming '?'.
        if (code >= 0x80 && c == 0) {
            utf8 += '?';
        } else if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Byte 0xB9 is U+2116 and becomes E2 84 96.
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string cp1251FromUtf8(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Sequence sequence = utf8SequenceAt(text, at);
        at += sequence.length;
        const unsigned char byte = sequence.valid ? cp1251Byte(sequence.codePoint) : 0;
        // cp1251Byte gives 0 both for U+0000 and for a character the code page lacks; the code
        // point tells them apart.
        bytes += byte != 0 || sequence.codePoint == 0 ? static_cast<char>(byte) : '?';
    }
    return bytes;
}
