#pragma once

#include <string>
#include <string_view>

// Text for an HTML page: the characters that HTML gives a meaning (& < > "
// ') as character references, so that no text from in.txt or kolonka.txt
// can open a tag, an attribute or a script. Control characters but tab and
// line feed become U+FFFD (an HTML page may not hold them).
std::string htmlText(std::string_view utf8);
