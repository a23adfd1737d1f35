#pragma once

#include <string>
#include <string_view>

// The text of a file that a Windows editor saved, as UTF-8, whichever of
// their encodings it is in: UTF-8 with a byte-order mark (EF BB BF), UTF-16
// with one (FF FE little-endian, FE FF big-endian: Notepad's "Unicode"), and
// without a mark UTF-8 when the bytes are valid UTF-8 (Notepad's default
// since Windows 10), Windows-1251 otherwise (its "ANSI" on a Russian
// Windows). The mark is dropped; line ends are kept as they are. A byte or
// unit that is no character becomes U+FFFD, the replacement character.
std::string utf8FromTextFile(std::string_view bytes);

// Appends the UTF-8 bytes of a code point.
void appendUtf8(std::string& text, char32_t codePoint);
