#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "doses/refuel_table.h"
#include "platform/record_files.h"

constexpr int kValueLineCount = 2 * kRefuelCount;

// in.txt is read in bounded memory, whatever lies under its name (a file of
// gigabytes, one long line): a line is read up to kLongestInTxtLine bytes of
// the file before its line end, and after the tenth line at most
// kLookedAtAfterTheTenthLine bytes are looked at. Where the reading stops
// before the end of the file, the file counts as ended there, and the notes
// say so.
constexpr std::size_t kLongestInTxtLine = 65536;
constexpr std::size_t kLookedAtAfterTheTenthLine = 4096;
// The most of in.txt that the reading takes: a byte-order mark, ten lines at
// their longest with their line ends (CR LF in Windows's text mode, two bytes
// of UTF-16), and the bytes looked at after them (which CR LF blank lines
// take twice in text mode).
constexpr std::size_t kMostOfInTxtRead = 3 + kValueLineCount * (kLongestInTxtLine + 2) + 2 * kLookedAtAfterTheTenthLine;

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

// Where the reading stopped before the end of a file that holds more.
enum class ReadingStop {
    atTheEnd,                  // the file was read as far as the reading needs
    inALongLine,               // line `lineCount` is longer than kLongestInTxtLine: its start taken as the line
    inBlanksAfterTheTenthLine  // kLookedAtAfterTheTenthLine bytes of blanks and line ends after the tenth line
};

// What the reading noticed, for the operator.
struct ReadingNotes {
    std::vector<LineNotice> lines;       // in line order
    int lineCount = 0;                   // lines of the file, counted up to 10
    bool textAfterTheTenthLine = false;  // more than blanks, tabs and line ends follow the tenth line end
    ReadingStop stop = ReadingStop::atTheEnd;
    TypedRefuelTable typed;  // each value's number as typed
};

// Reads the ten values of in.txt, one a line: lines 1 to 5 are the references
// of refuellings 1 to 5, lines 6 to 10 their raw values; later lines are not
// read, only looked at for text that the operator may have meant to be read.
// Numbers use the decimal comma. A file that ends early leaves the
// values it does not supply at 0. Text saved as UTF-16 with a byte-order mark
// (Notepad's "Unicode", Excel's "Unicode text") reads as the same text in a
// single-byte file would.
//
// Only a regular file is read, and its open never waits (record_files.h): a
// FIFO or a device under the name is refused as notRegular. Anything but
// `opened` leaves the table of no use.
FileOpening readRefuelFile(RefuelTable& table, ReadingNotes& notes, const char* path = "in.txt");

// The reading itself, on any stream, as readRefuelFile reads a file on Linux
// (a stream has no text mode of its own): at most kMostOfInTxtRead bytes of
// it. Returns false on a read error.
bool readRefuelValues(std::istream& in, RefuelTable& table, ReadingNotes& notes);

// The reading on the first bytes of a file, `goesOn` saying whether it has
// more. Returns whether the reading needed bytes beyond them: then the
// notes stand as if the file ended there, and a longer start of the file
// may read further.
bool readRefuelBytes(std::string_view bytes, bool goesOn, RefuelTable& table, ReadingNotes& notes);

// Single-byte text as Windows reads a file in text mode, which is how
// in.txt was always read there: each CR LF is a line feed, a CR alone stays,
// and a Ctrl+Z ends the text (`endedAtCtrlZ`), as old editors mark the end.
struct TextModeText {
    std::string bytes;
    bool endedAtCtrlZ = false;
};
TextModeText asReadInTextMode(std::string_view bytes);
