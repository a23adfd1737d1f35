/*
 * Turns a file's bytes into UTF-8, looking for a byte-order mark first and testing for valid UTF-8
 * only without one. Marked bytes are decoded and written again through appendUtf8; unmarked ones
 * are copied unchanged or converted from Windows-1251 as a whole.
 */
#include "text/text_file_encoding.h"

#include "text/cp1251_text.h"
#include "text/utf8_sequence.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool startsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

bool isValidUtf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Sequence decoded = utf8SequenceAt(bytes, at);
        if (!decoded.valid) return false;
        at += decoded.length;
    }
    return true;
}

// An invalid byte decodes as U+FFFD with length 1, so the loop still advances and resumes at the
// very next byte.
std::string cleanUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Sequence decoded = utf8SequenceAt(bytes, at);
        appendUtf8(text, decoded.codePoint);
        at += decoded.length;
    }
    return text;
}

std::string utf8FromUtf16(std::string_view bytes, bool bigEndian)
{
    std::string text;
    text.reserve(bytes.size());
    auto unitAt = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const char32_t unit = unitAt(at);
        // The low half takes the bytes at + 2 and at + 3. Units D83D DE00 give 0x10000 + (0x3D <<
        // 10) + 0x200 = U+1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < bytes.size()) {
            const char32_t low = unitAt(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        // A surrogate without its partner uses up one unit only, so the unit after it is still
        // read.
        appendUtf8(text, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
    if (at < bytes.size()) appendUtf8(text, kReplacement);  // half a unit at the end of a cut file
    return text;
}

}  // namespace

// The ranges choose one to four bytes: U+0451 gives D1 91.
void appendUtf8(std::string& text, char32_t codePoint)
{
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string utf8FromTextFile(std::string_view bytes)
{
    // The mark settles the encoding, so invalid bytes are replaced here and don't lead to
    // Windows-1251.
    if (startsWith(bytes, "\xEF\xBB\xBF")) return cleanUtf8(bytes.substr(3));
    if (startsWith(bytes, "\xFF\xFE")) return utf8FromUtf16(bytes.substr(2), false);
    if (startsWith(bytes, "\xFE\xFF")) return utf8FromUtf16(bytes.substr(2), true);
    // Plain ASCII and an empty file also end here.
    if (isValidUtf8(bytes)) return std::string(bytes);
    // Windows-1251: its one byte without a character (0x98) comes out as '?'.
    return utf8FromCp1251(bytes);
}
