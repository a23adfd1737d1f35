#pragma once

#include <array>
#include <istream>

constexpr int kRefuelCount = 5;

struct RefuelPair {
    float reference = 0.0f;
    float raw = 0.0f;
};

// The five refuellings in the order of in.txt.
using RefuelTable = std::array<RefuelPair, kRefuelCount>;

// Reads the ten values of in.txt, one a line: lines 1 to 5 are the references
// of refuellings 1 to 5, lines 6 to 10 their raw values; later lines are not
// read. Numbers use the decimal comma. A file that ends early leaves the
// values it does not supply at 0. Text saved as UTF-16 with a byte-order mark
// (Notepad's "Unicode", Excel's "Unicode text") reads as the same text in a
// single-byte file would.
//
// Returns false when the file cannot be opened or read; the table is then
// of no use.
bool readRefuelFile(RefuelTable& table, const char* path = "in.txt");

// The reading itself, on any stream: the same rules as readRefuelFile.
// Returns false on a read error.
bool readRefuelValues(std::istream& in, RefuelTable& table);
