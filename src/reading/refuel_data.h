#pragma once

#include <istream>
#include <string>
#include <vector>

#include "doses/refuel_table.h"

constexpr int kValueLineCount = 2 * kRefuelCount;

// A line of in.txt whose value the operator should check: it is not plainly
// one number (text after it, no number at all, nothing but blanks), or its
// number is beyond single precision.
struct LineNotice {
    // What a point right after the number most likely means.
    enum class Point {
        none,
        decimal,    // a point and a digit end the text: "412.50", read as 412
        thousands,  // digits and points, then a comma: "1.000,5", read as 1
    };

    int lineNumber = 0;         // 1 to 10
    std::string text;           // the line without its line end; UTF-16 lines in Windows-1251
    float value = 0.0f;         // what the line was read as
    bool blank = false;         // empty, or only blanks
    Point point = Point::none;  // the text after the number starts with a point and a digit
};

// What the reading noticed, for the operator.
struct ReadingNotes {
    std::vector<LineNotice> lines;       // in line order
    int lineCount = 0;                   // lines of the file, counted up to 10
    bool textAfterTheTenthLine = false;  // more than blanks, tabs and line ends follow the tenth line end
    TypedRefuelTable typed;              // each value's number as typed
};

// Reads the ten values of in.txt, one a line: lines 1 to 5 are the references
// of refuellings 1 to 5, lines 6 to 10 their raw values; later lines are not
// read, only looked at for text that the operator may have meant to be read.
// Numbers use the decimal comma. A file that ends early leaves the
// values it does not supply at 0. Text saved as UTF-16 with a byte-order mark
// (Notepad's "Unicode", Excel's "Unicode text") reads as the same text in a
// single-byte file would.
//
// Returns false when the file cannot be opened or read; the table is then
// of no use.
bool readRefuelFile(RefuelTable& table, ReadingNotes& notes, const char* path = "in.txt");

// The reading itself, on any stream: the same rules as readRefuelFile.
// Returns false on a read error.
bool readRefuelValues(std::istream& in, RefuelTable& table, ReadingNotes& notes);
