/*
 * Makes the table's number text by integer arithmetic where possible, else by exact decimal
 * conversion.
 */
#include "number_text/number_text.h"

#include "number_text/exact_number_text.h"
#include "number_text/fixed_point_text.h"

namespace {

// One char beyond the longest text, for the terminator.
char res[kMaxNumberTextLength + 1];

}  // namespace

char* writeNumberText(char* out, float value)
{
    // On null not even a sign was written, so `out` is still the start.
    if (char* end = writeFixedPointText(out, value)) return end;
    return writeExactNumberText(out, value);
}

const char* fToStrWithComma(float value)
{
    *writeNumberText(res, value) = '\0';
    return res;
}
