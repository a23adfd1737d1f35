#include "shortest_number_text.h"

#include <charconv>

std::string fToShortestStrWithComma(float value)
{
    // The longest shortest text of a float: "-1.1754944e-38", 14 characters.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    std::string shown(text, written.ptr);
    for (char& c : shown) {
        if (c == '.') c = ',';
    }
    return shown;
}
