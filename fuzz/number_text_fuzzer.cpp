// The number text on arbitrary 32-bit patterns: it fits its buffer and has the
// table's form, whatever the bits.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "number_text/number_text.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [-]digits,dddd[more digits]: at least one integer digit, a comma, at least
// as many digits after it as the text keeps, nothing else.
bool hasTableForm(const char* text)
{
    if (*text == '-') ++text;
    const char* integer = text;
    while (isDigit(*text)) ++text;
    if (text == integer || *text != ',') return false;
    const char* fraction = ++text;
    while (isDigit(*text)) ++text;
    return *text == '\0' && text - fraction >= std::min(kFractionDigits, kSmallValueDigits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size != sizeof(float)) return -1;
    float value;
    std::memcpy(&value, data, sizeof value);

    const char* text = fToStrWithComma(value);
    if (std::strlen(text) > kMaxNumberTextLength) abort();
    if (std::isnan(value)) {
        if (std::strcmp(text, "nan") != 0) abort();
    } else if (std::isinf(value)) {
        if (std::strcmp(text, value < 0 ? "-inf" : "inf") != 0) abort();
    } else {
        if (!hasTableForm(text)) abort();
        if ((text[0] == '-') != std::signbit(value)) abort();
    }
    return 0;
}
