#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A text from outside the program (a line of in.txt, a value of kolonka.txt)
// as a warning quotes it, in UTF-8 of the characters the console can show: a
// line that is UTF-8 text (Notepad's default on current Windows) is decoded,
// any other is taken as Windows-1251 bytes. Control characters and
// characters the code page lacks become '?', so nothing in the line can steer
// the terminal; so do the no-break space and the soft hyphen, which a reader
// cannot tell from a blank or from nothing. A line of more than
// `maxCharacters` is cut there and kLineCutMark appended: the text takes at
// most longestShownText(maxCharacters) characters.
std::string shownText(std::string_view line, std::size_t maxCharacters);
inline constexpr std::string_view kLineCutMark = "...";
constexpr std::size_t longestShownText(std::size_t maxCharacters) { return maxCharacters + kLineCutMark.size(); }
