#include "text/shown_text.h"

#include <optional>
#include <vector>

#include "text/cp1251_text.h"
#include "text/utf8_sequence.h"

namespace {

// The characters of a line when it is UTF-8 with at least one character
// beyond ASCII; nothing when it is not (a Windows-1251 line with Russian
// letters practically never is valid UTF-8).
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view line)
{
    std::vector<char32_t> characters;
    bool beyondAscii = false;
    for (std::size_t i = 0; i < line.size();) {
        const Utf8Sequence sequence = utf8SequenceAt(line, i);
        if (!sequence.valid) return std::nullopt;
        beyondAscii = beyondAscii || sequence.length > 1;
        characters.push_back(sequence.codePoint);
        i += sequence.length;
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

std::string shownText(std::string_view line, std::size_t maxCharacters)
{
    // Made in the code page's bytes, one a character, then given as UTF-8.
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
    return utf8FromCp1251(shown);
}
