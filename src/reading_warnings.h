#pragma once

#include <cstddef>
#include <string>

#include "refuel_data.h"

// The most characters a warning about a line of in.txt takes, its line end
// counted, with the longest line number, line and value that can fill it in:
// however long the operator's line, the warning stays a few lines of a
// console window.
constexpr std::size_t kLongestReadingWarning = 200;

// The warnings about in.txt that the console shows after the reading, in
// Windows-1251: one for each line whose value is not plainly its number, in
// line order, then one for a file of fewer than ten lines or one with text
// after its tenth line. Values are named as read (the shortest text that
// reads back as the same float), not as the table cuts them. Each is a line
// of its own that begins with a line end, at most kLongestReadingWarning
// characters; an empty text when there is nothing to say.
std::string readingWarnings(const ReadingNotes& notes);

// The warnings about refuellings whose own correction stands apart from the
// others' (own_corrections.h), in refuelling order, each beginning with a
// line end and naming the two lines of in.txt to check; an empty text when
// none does.
std::string standingApartWarnings(const RefuelTable& table);
