#pragma once

#include <string>
#include <string_view>

// The text as Notepad saves it with "Unicode" (UTF-16, little-endian) or
// "Unicode big endian": a byte-order mark, then two bytes a code unit.
inline std::string utf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}
