#include "number_text/number_text.h"

#include <charconv>

std::string fToValueAsReadStrWithComma(float value)
{
    // The longest fixed text of a float is under 50 characters: the 39
    // digits of the largest, or "-0," with the zeros and the digits of the
    // smallest.
    char text[64];
    std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (static_cast<std::size_t>(written.ptr - text) > kLongestFixedValueText) {
        written = std::to_chars(text, text + sizeof text, value);
    }
    std::string shown(text, written.ptr);
    for (char& c : shown) {
        if (c == '.') c = ',';
    }
    return shown;
}

std::string dToSettingStrWithComma(double value)
{
    // The longest fixed text of a double: the 309 digits of the largest, or
    // "-0," with the 323 zeros and the 17 digits of the smallest.
    char text[400];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string shown(text, written.ptr);
    for (char& c : shown) {
        if (c == '.') c = ',';
    }
    return shown;
}
