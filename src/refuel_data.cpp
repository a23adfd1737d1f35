#include "refuel_data.h"

#include <fstream>
#include <string>

#include "platform/text_to_number.h"

namespace {

// Editors on Windows often start a UTF-8 file with a byte-order mark; read as
// part of the first line it would turn the first reference into 0.
void skipByteOrderMark(std::istream& in)
{
    static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    int matched = 0;
    while (matched < 3 && in.peek() == kMark[matched]) {
        in.get();
        ++matched;
    }
    if (matched == 3) return;
    // Not a mark after all: give the bytes back to the first line.
    in.clear(in.rdstate() & ~std::ios::eofbit);
    while (matched-- > 0) in.unget();
}

// One group of five values. The end-of-file test comes before every read, so
// a file that ends inside a group stops it; a read that meets the end before
// any character still stores 0 for its place.
void readGroup(std::istream& in, std::string& line, RefuelTable& table, float RefuelPair::*field)
{
    for (std::size_t i = 0; i < table.size() && !in.eof() && !in.bad(); ++i) {
        std::getline(in, line);
        table[i].*field = static_cast<float>(textToDoubleWithComma(line));
    }
}

}  // namespace

bool readRefuelValues(std::istream& in, RefuelTable& table)
{
    table = RefuelTable{};
    std::string line;
    skipByteOrderMark(in);
    readGroup(in, line, table, &RefuelPair::reference);
    readGroup(in, line, table, &RefuelPair::raw);
    return !in.bad();
}

bool readRefuelFile(RefuelTable& table, const char* path)
{
    std::ifstream in(path);
    if (!in.is_open()) return false;
    const bool read = readRefuelValues(in, table);
    in.close();
    return read;
}
