#include "reading_warnings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cp1251_text.h"
#include "refuel_data.h"

namespace {

// The warnings for this in.txt.
std::string warningsFor(const std::string& content)
{
    std::istringstream in(content);
    RefuelTable table;
    ReadingNotes notes;
    EXPECT_TRUE(readRefuelValues(in, table, notes));
    return readingWarnings(notes);
}

TEST(ReadingWarnings, TellTheOperatorHowEachLineWasRead)
{
    constexpr auto expected = cp1251(
        u8"\nвнимание: строка 1 файла in.txt «412.50» прочитана как 412 (в in.txt дробную часть отделяют запятой)"
        u8"\nвнимание: строка 2 файла in.txt пустая, прочитана как 0"
        u8"\nвнимание: строка 3 файла in.txt «литров нет» прочитана как 0"
        u8"\nвнимание: строка 4 файла in.txt «1e39» прочитана как inf"
        u8"\nвнимание: строка 5 файла in.txt «0,5\t0,25» прочитана как 0,5"
        u8"\nвнимание: в файле in.txt строк меньше десяти (5), недостающие значения взяты равными 0");
    // The third line as a Windows editor saves it: Windows-1251 bytes.
    const std::string content =
        std::string("412.50\n\n") + std::string(cp1251(u8"литров нет").view()) + "\n1e39\n0,5\t0,25\n";
    EXPECT_EQ(warningsFor(content), expected.view());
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
        const std::string readAs(cp1251(u8"» прочитана как ").view());
        EXPECT_TRUE(warnings.ends_with(readAs + c.shown)) << c.name << ": " << warnings;
    }
}

TEST(ReadingWarnings, APointBeforeTheCommaIsAThousandsSeparator)
{
    constexpr auto expected = cp1251(
        u8"\nвнимание: строка 1 файла in.txt «1.000,5» прочитана как 1 (в in.txt числа пишут без разделителя тысяч, "
        u8"дробную часть отделяют запятой)"
        u8"\nвнимание: строка 2 файла in.txt «2.500,75» прочитана как 2 (в in.txt числа пишут без разделителя тысяч, "
        u8"дробную часть отделяют запятой)"
        u8"\nвнимание: строка 3 файла in.txt «412.50» прочитана как 412 (в in.txt дробную часть отделяют запятой)");
    EXPECT_EQ(warningsFor("1.000,5\n2.500,75\n412.50\n1\n1\n1\n1\n1\n1\n1\n"), expected.view());
}

TEST(ReadingWarnings, TextAfterTheTenthLineIsNamedWhereTheShortFileWouldBe)
{
    constexpr auto expected = cp1251(
        u8"\nвнимание: строка 2 файла in.txt пустая, прочитана как 0"
        u8"\nвнимание: в файле in.txt больше десяти строк, строки после десятой не прочитаны");
    EXPECT_EQ(warningsFor("1\n\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n"), expected.view());
    // Blank lines after the tenth say nothing.
    EXPECT_EQ(warningsFor("1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n\n\r\n \n"), "");
}

TEST(ReadingWarnings, NothingForACleanFile)
{
    EXPECT_EQ(warningsFor("50\n40\n30\n20\n10\n49,5\n39,6\n29,7\n19,8\n9,9\n"), "");
    EXPECT_EQ(warningsFor("50\r\n40\r\n30\r\n20\r\n10\r\n49,5\r\n39,6\r\n29,7\r\n19,8\r\n9,9"), "");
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
