#pragma once

#include <cstddef>
#include <string>

#include "reading/refuel_data.h"
#include "text/warning.h"

// The most characters a warning about a line of in.txt takes, its line end
// counted, with the longest line number, line and value that can fill it in:
// however long the operator's line, the warning stays a few lines of a
// console window.
constexpr std::size_t kLongestReadingWarning = 200;

// The warnings about in.txt that the console shows after the reading: one
// for each line whose value is not plainly its number, in
// line order, then one for a file that was not read to its end (each of those
// within a line of kWidestConsoleLine characters, program_text.h), then one for a file of
// fewer than ten lines or one with text after its tenth line. Values are named as read (the shortest text that
// reads back as the same float), not as the table cuts them. Each is a line
// of its own that begins with a line end, at most kLongestReadingWarning
// characters.
Warnings readingWarnings(const ReadingNotes& notes);

// The warnings about refuellings, in the order of the first refuelling each
// names, each beginning with a line end: a value of 0 beside one that is not,
// read from a line of its own that drew no warning of its own (a digit
// dropped: "0,00" for "10,00"); a refuelling whose own correction stands
// apart from the others' (own_corrections.h), with its two lines of in.txt
// to check; and refuellings that stand apart alike, which a meter whose error
// depends on the flow gives, with their lines. `asksToMend` says whether any
// of them asks for in.txt to be mended: those about doses alike do not, as
// there may be nothing to mend.
struct RefuellingWarnings {
    Warnings items;
    bool asksToMend = false;
};
RefuellingWarnings refuellingWarnings(const RefuelTable& table, const ReadingNotes& notes);
