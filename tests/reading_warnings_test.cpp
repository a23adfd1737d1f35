#include "reading_warnings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cp1251_text.h"
#include "program_texts.h"
#include "refuel_data.h"
#include "transcript_check.h"

namespace {

using namespace texts;

// The warnings for this in.txt, in UTF-8 as the tests' texts are.
std::string warningsFor(const std::string& content)
{
    std::istringstream in(content);
    RefuelTable table;
    ReadingNotes notes;
    EXPECT_TRUE(readRefuelValues(in, table, notes));
    return utf8FromCp1251(readingWarnings(notes));
}

TEST(ReadingWarnings, TellTheOperatorHowEachLineWasRead)
{
    const std::string expected = readAs(1, "412.50", "412") + kUseComma + blankLine(2) + readAs(3, "литров нет", "0") +
                                 readAs(4, "1e39", "inf") + readAs(5, "0,5\t0,25", "0,5") + fewerLines(5);
    // The third line as a Windows editor saves it: Windows-1251 bytes.
    const std::string content =
        std::string("412.50\n\n") + std::string(cp1251(u8"литров нет").view()) + "\n1e39\n0,5\t0,25\n";
    EXPECT_TRANSCRIPT(warningsFor(content), expected);
}

TEST(ReadingWarnings, NameEachValueAsReadNotAsTheTableCutsIt)
{
    struct ValueCase {
        const char* name;
        std::string line;
        std::string shown;  // as the warning names the value
    };
    const ValueCase cases[] = {
        // The table would show the float nearest 385.84 as 385,8399.
        {"a unit after the value", "385,84 l", "385,84"},
        {"beyond the digits of a float", "16777217,3 x", "16777218"},
        // As an operator writes numbers, while the text stays short.
        {"a whole number", "100000 мл", "100000"},
        {"a small value", "0,0001 x", "0,0001"},
        {"a smaller value", "0,00005 x", "0,00005"},
        {"a large value", "1e30 x", "1e+30"},
        {"a value of many zeros", "1e-25 x", "1e-25"},
        {"a negative value", "-0,7 x", "-0,7"},
        {"beyond single precision", "-1e39", "-inf"},
    };
    for (const ValueCase& c : cases) {
        const std::string warnings = warningsFor(c.line + "\n1\n1\n1\n1\n1\n1\n1\n1\n1\n");
        EXPECT_TRUE(warnings.ends_with("» прочитана как " + c.shown)) << c.name << ": " << warnings;
    }
}

TEST(ReadingWarnings, APointBeforeTheCommaIsAThousandsSeparator)
{
    const std::string noThousands = " (в in.txt числа пишут без разделителя тысяч, дробную часть отделяют запятой)";
    EXPECT_TRANSCRIPT(warningsFor("1.000,5\n2.500,75\n412.50\n1\n1\n1\n1\n1\n1\n1\n"),
                      readAs(1, "1.000,5", "1") + noThousands + readAs(2, "2.500,75", "2") + noThousands +
                          readAs(3, "412.50", "412") + kUseComma);
}

TEST(ReadingWarnings, TextAfterTheTenthLineIsNamedWhereTheShortFileWouldBe)
{
    EXPECT_TRANSCRIPT(warningsFor("1\n\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n"), blankLine(2) + kMoreThanTenLines);
    // Blank lines after the tenth say nothing.
    EXPECT_TRANSCRIPT(warningsFor("1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n\n\r\n \n"), "");
}

TEST(ReadingWarnings, NothingForACleanFile)
{
    EXPECT_TRANSCRIPT(warningsFor(kFuelData), "");
    std::string withoutTheLastLineEnd = withCrLf(kFuelData);
    withoutTheLastLineEnd.resize(withoutTheLastLineEnd.size() - 2);
    EXPECT_TRANSCRIPT(warningsFor(withoutTheLastLineEnd), "");
}

TEST(ReadingWarnings, ShowTheLineSafelyAndShort)
{
    struct LineCase {
        const char* name;
        std::string line;
        std::string shown;
    };
    const LineCase cases[] = {
        {"forty characters are shown whole", "x" + std::string(39, 'y'), "x" + std::string(39, 'y')},
        {"forty-one are cut", "x" + std::string(40, 'y'), "x" + std::string(39, 'y') + "..."},
        // UTF-8 (Notepad's default) counts characters, not bytes.
        {"UTF-8 Russian text", "\xD0\xBB\xD0\xB8\xD1\x82\xD1\x80", "\xEB\xE8\xF2\xF0"},
        {"UTF-8 beyond the code page", "a\xE2\x82\xAC\xF0\x9F\x98\x80", "a\x88?"},
        {"Windows-1251 bytes stay", "\xEB\xE8\xF2\xF0 \xAB\xBB", "\xEB\xE8\xF2\xF0 \xAB\xBB"},
        // An escape sequence could move the cursor or recolour the console.
        {"control characters", std::string("a\x1B[2J\x07\x7F\0b", 9), "a?[2J???b"},
        {"the byte without a character", "\x98", "?"},
        // They look like a blank and like nothing, and are neither to the reading.
        {"no-break space and soft hyphen in Windows-1251",
         "\xA0"
         "1\xAD"
         "2",
         "?1?2"},
        {"no-break space and soft hyphen in UTF-8",
         "\xC2\xA0"
         "1\xC2\xAD"
         "2",
         "?1?2"},
        {"tabs stay", "1\t2", "1\t2"},
    };
    for (const LineCase& c : cases) EXPECT_EQ(cp1251LineForConsole(c.line, 40), c.shown) << c.name;
}

}  // namespace
