#include "cp1251_text.h"

#include <optional>
#include <vector>

namespace {

// The characters of a line when it is UTF-8 with at least one character
// beyond ASCII; nothing when it is not (a Windows-1251 line with Russian
// letters practically never is valid UTF-8).
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view line)
{
    std::vector<char32_t> characters;
    bool beyondAscii = false;
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        std::size_t length = 1;
        char32_t codePoint = lead;
        char32_t smallest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1Fu;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0Fu;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07u;
            smallest = 0x10000;
        } else if (lead >= 0x80) {
            return std::nullopt;
        }
        if (i + length > line.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(line[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return std::nullopt;
        }
        beyondAscii = beyondAscii || length > 1;
        characters.push_back(codePoint);
        i += length;
    }
    if (!beyondAscii) return std::nullopt;
    return characters;
}

bool isControl(char32_t c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// A no-break space looks like a blank and a soft hyphen like nothing at all,
// yet neither is one to the number reading: shown as '?', the operator can
// find them. Both have the same code in Unicode and in Windows-1251.
bool looksLikeSomethingElse(char32_t c) { return c == 0xA0 || c == 0xAD; }

}  // namespace

std::string cp1251LineForConsole(std::string_view line, std::size_t maxCharacters)
{
    std::string shown;
    std::size_t count = 0;
    auto add = [&](unsigned char byte) {
        ++count;
        if (count <= maxCharacters) shown += static_cast<char>(byte);
    };
    if (const auto characters = decodeUtf8(line)) {
        for (const char32_t c : *characters) {
            const unsigned char byte = cp1251Byte(c);
            add(isControl(c) || looksLikeSomethingElse(c) || byte == 0 ? '?' : byte);
        }
    } else {
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            const bool hasCharacter = byte < 0x80 || kCp1251UpperHalf[byte - 0x80] != 0;
            add(isControl(byte) || looksLikeSomethingElse(byte) || !hasCharacter ? '?' : byte);
        }
    }
    if (count > maxCharacters) shown += kLineCutMark;
    return shown;
}

std::string utf8FromCp1251(std::string_view text)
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
