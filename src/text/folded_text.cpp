/*
 * Folds in a single pass: each sequence is decoded, blanks are held back, letters are lowered and
 * the rest is encoded again.
 */
#include "text/folded_text.h"

#include "text/text_file_encoding.h"
#include "text/utf8_sequence.h"

std::string foldedText(std::string_view utf8)
{
    std::string result;
    bool blankBefore = false;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Sequence sequence = utf8SequenceAt(utf8, at);
        at += sequence.length;
        char32_t c = sequence.codePoint;
        if (c == ' ' || c == '\t') {
            blankBefore = true;
            continue;
        }
        // The space waits for a following character, so a run at the end is never written.
        if (blankBefore && !result.empty()) result += ' ';
        blankBefore = false;
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        if (c >= 0x0410 && c <= 0x042F) c += 0x20;
        if (c >= 0x0400 && c <= 0x040F) c += 0x50;
        appendUtf8(result, c);
    }
    return result;
}
