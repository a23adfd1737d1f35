#include "reading/reading_warnings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "program_texts.h"
#include "reading/refuel_data.h"
#include "text/cp1251_text.h"
#include "text/program_text.h"
#include "text/shown_text.h"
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
    return consoleText(readingWarnings(notes));
}

TEST(ReadingWarnings, TellTheOperatorHowEachLineWasRead)
{
    const std::string expected = readAs(1, "412.50", "412") + kUseComma + blankLine(2) + readAs(3, "литров нет", "0") +
                                 readAs(4, "1e39", "inf") + readAs(5, "0,5\t0,25", "0,5") + fewerLines(5);
    // The third line as a Windows editor saves it: Windows-1251 bytes.
    const std::string content = std::string("412.50\n\n") + cp1251FromUtf8("литров нет") + "\n1e39\n0,5\t0,25\n";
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

TEST(ReadingWarnings, SayWhereTheReadingStoppedBeforeTheEnd)
{
    // The third line taken as far as it was read: the file ends there.
    EXPECT_TRANSCRIPT(warningsFor("5\n10\n20" + std::string(kLongestInTxtLine, ' ') + "\n40\n"),
                      "\nвнимание: in.txt прочитан не весь: строка 3 длиннее 65536 байт" + fewerLines(3));
    EXPECT_TRANSCRIPT(warningsFor(kFuelData + std::string(kLookedAtAfterTheTenthLine, '\n') + "5\n"),
                      "\nвнимание: in.txt прочитан не весь: за десятой строкой больше 4096 байт пробелов");
}

TEST(ReadingWarnings, NothingForACleanFile)
{
    EXPECT_TRANSCRIPT(warningsFor(kFuelData), "");
    std::string withoutTheLastLineEnd = withCrLf(kFuelData);
    withoutTheLastLineEnd.resize(withoutTheLastLineEnd.size() - 2);
    EXPECT_TRANSCRIPT(warningsFor(withoutTheLastLineEnd), "");
}

// The warnings about doses for this in.txt, in UTF-8, and whether they ask
// for in.txt to be mended.
RefuellingWarnings refuellingWarningsFor(const std::string& content)
{
    std::istringstream in(content);
    RefuelTable table;
    ReadingNotes notes;
    EXPECT_TRUE(readRefuelValues(in, table, notes));
    RefuellingWarnings warnings = refuellingWarnings(table, notes);
    return warnings;
}

TEST(RefuellingWarnings, NameALoneZeroOnlyWhereItsLineSaidNothingElse)
{
    struct ZeroCase {
        const char* name;
        std::string data;
        std::string warnings;
    };
    const ZeroCase cases[] = {
        {"a raw value typed 0", "412,5\n389,2\n455,75\n398,1\n420,35\n408,94\n0\n451,82\n394,67\n416,72\n",
         meterZero(2, "389,2")},
        {"a raw value typed 0,00 with a CR LF", withCrLf("412,5\n1\n1\n1\n1\n0,00\n1\n1\n1\n1\n"),
         meterZero(1, "412,5")},
        {"a reference typed 0", "412,5\n389,2\n455,75\n0\n420,35\n408,94\n385,84\n451,82\n394,67\n416,72\n",
         referenceZero(4, "394,67")},
        // The 0 of a line that drew a warning of its own, of a blank line or
        // of a file that ended is not named again.
        {"a blank raw line", "1\n1\n1\n1\n1\n1\n\n1\n1\n1\n", ""},
        {"a raw line of words", "1\n1\n1\n1\n1\n1\n1\nнет\n1\n1\n", ""},
        {"a raw 0 with a unit", "1\n1\n1\n1\n1\n1\n1\n1\n0 л\n1\n", ""},
        {"a short file", "1\n1\n1\n1\n1\n1\n1\n", ""},
        // Both 0: no value to compare, nothing to say about the pair.
        {"both values 0", "1\n0\n1\n1\n1\n1\n0\n1\n1\n1\n", ""},
    };
    for (const ZeroCase& c : cases) {
        const RefuellingWarnings warnings = refuellingWarningsFor(c.data);
        EXPECT_TRANSCRIPT(consoleText(warnings.items), c.warnings) << c.name;
        EXPECT_EQ(warnings.asksToMend, !c.warnings.empty()) << c.name;
    }
}

TEST(RefuellingWarnings, ComeInTheOrderOfTheFirstRefuellingEachNames)
{
    // Refuelling 1 a typo far above the others, 2 read as 0, 4 a typo far
    // below: each warning where its refuelling stands.
    const RefuellingWarnings warnings =
        refuellingWarningsFor("412,50\n389,20\n455,75\n39,81\n420,35\n40,894\n0\n451,82\n394,67\n416,72\n");
    EXPECT_TRANSCRIPT(consoleText(warnings.items), standsApart(1, "908,7054", "0,8698", "0,8711") +
                                                       meterZero(2, "389,2") +
                                                       standsApart(4, "-89,9131", "0,8698", "0,8711"));
    EXPECT_TRUE(warnings.asksToMend);
}

TEST(RefuellingWarnings, RefuellingsAlikeAskForNothingToBeMended)
{
    // Small doses at low flow need more than the others, alike.
    const RefuellingWarnings alike = refuellingWarningsFor("2,07\n5,17\n10,22\n20,45\n51,15\n2\n5\n10\n20\n50\n");
    EXPECT_TRANSCRIPT(consoleText(alike.items),
                      standApartAlike("1 и 2", "3,4000", "3,5000", "2,2000", "2,3000", "1, 2, 6 и 7"));
    EXPECT_FALSE(alike.asksToMend);
}

TEST(ReadingWarnings, ShowTheLineSafelyAndShort)
{
    struct LineCase {
        const char* name;
        std::string line;
        std::string shown;
    };
    const LineCase cases[] = {
        // Built by append: g++ 12 warns wrongly about "x" + a string here.
        {"forty characters are shown whole", std::string("x").append(39, 'y'), std::string("x").append(39, 'y')},
        {"forty-one are cut", std::string("x").append(40, 'y'), std::string("x").append(39, 'y').append("...")},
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
    // The cases give what is shown in the code page's bytes, one a character.
    for (const LineCase& c : cases) EXPECT_EQ(shownText(c.line, 40), utf8FromCp1251(c.shown)) << c.name;
}

}  // namespace
