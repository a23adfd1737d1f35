/*
 * Writes a run's local time with zero-padded fields; 48 bytes hold even three full-range ints with
 * their separators.
 */
#include "answer/date_text.h"

#include <cstdio>

std::string dateText(const LocalTime& time)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", time.day, time.month, time.year);
    return text;
}

std::string timeText(const LocalTime& time)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
    return text;
}
