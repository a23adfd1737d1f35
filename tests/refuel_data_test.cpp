#include "reading/refuel_data.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "program_texts.h"
#include "refuel_tables.h"
#include "scratch_folder.h"
#include "utf16_text.h"

namespace {

// The ten values in file order: five references, then five raw values.
using Values = std::array<float, 10>;

Values valuesOf(const RefuelTable& table)
{
    Values values{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        values[i] = table[i].reference;
        values[i + table.size()] = table[i].raw;
    }
    return values;
}

struct FileCase {
    const char* name;
    std::string content;
    Values expected;
};

const std::string kTenLines = texts::kFuelData;
const Values kTenValues = valuesOf(tables::kFuel);

// The refuelling data that tests share: each text of program_texts.h reads as
// its table of refuel_tables.h, plainly, with nothing to warn about.
TEST(RefuelData, TheSharedTextsReadAsTheirTables)
{
    for (const auto& [table, text] : tables::kWithTheirTexts) {
        std::istringstream in(*text);
        RefuelTable read;
        ReadingNotes notes;
        ASSERT_TRUE(readRefuelValues(in, read, notes)) << *text;
        EXPECT_EQ(valuesOf(read), valuesOf(*table)) << *text;
        EXPECT_TRUE(notes.lines.empty()) << *text;
        EXPECT_EQ(notes.lineCount, kValueLineCount) << *text;
    }
}

TEST(RefuelData, ReadsTheTenValuesByTheFileRules)
{
    const FileCase cases[] = {
        {"ten lines", kTenLines, kTenValues},
        {"no line end after the tenth", kTenLines.substr(0, kTenLines.size() - 1), kTenValues},
        {"CR LF line ends", texts::withCrLf(kTenLines), kTenValues},
        {"lines after the tenth", kTenLines + "77\n88\n", kTenValues},
        {"signs, blanks, exponents and trailing words",
         "  -1,5\n+2e1\n3,25E-1 litres\n\t4\n5 ,5\n6\n7\n8\n9\n10\n",
         {-1.5f, 20, 0.325f, 4, 5, 6, 7, 8, 9, 10}},
        {"the point ends a number", "12.5\n1\n1\n1\n1\n1\n1\n1\n1\n1\n", {12, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"a blank line and a word give 0", "1\n\n3\nnone\n5\n6\n7\n8\n9\n10\n", {1, 0, 3, 0, 5, 6, 7, 8, 9, 10}},
        {"seven lines with a final line end", "1\n2\n3\n4\n5\n6\n7\n", {1, 2, 3, 4, 5, 6, 7, 0, 0, 0}},
        {"seven lines without a final line end", "1\n2\n3\n4\n5\n6\n7", {1, 2, 3, 4, 5, 6, 7, 0, 0, 0}},
        {"three lines", "1\n2\n3\n", {1, 2, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"an empty file", "", {}},
        {"a byte-order mark", "\xEF\xBB\xBF" + kTenLines, kTenValues},
        {"a byte-order mark alone", "\xEF\xBB\xBF", {}},
        {"a broken byte-order mark",
         "\xEF\xBB"
         "5\n1\n1\n1\n1\n1\n1\n1\n1\n1\n",
         {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"a mark further on is no mark",
         "1\n\xEF\xBB\xBF"
         "2\n3\n4\n5\n6\n7\n8\n9\n10\n",
         {1, 0, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a line of the longest that is read",
         "1\n" + std::string(kLongestInTxtLine - 3, ' ') + "2,5\n3\n4\n5\n6\n7\n8\n9\n10\n",
         {1, 2.5f, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"a NUL byte ends a number",
         std::string("1\0"
                     "9\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
                     22),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"values beyond single precision",
         "1e39\n-1e39\n1e400\n1e-50\n0,1\n1\n1\n1\n1\n1\n",
         {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::infinity(), 0, 0.1f, 1, 1, 1, 1, 1}},
    };
    for (const FileCase& c : cases) {
        std::istringstream in(c.content);
        RefuelTable table;
        ReadingNotes notes;
        table.fill(RefuelPair{-99, -99});
        ASSERT_TRUE(readRefuelValues(in, table, notes)) << c.name;
        EXPECT_EQ(valuesOf(table), c.expected) << c.name;
    }
}

TEST(RefuelData, ReadsUtf16TextAsTheSameSingleByteText)
{
    struct Utf16Case {
        const char* name;
        std::u16string text;
        Values expected;
    };
    const Utf16Case cases[] = {
        {"ten lines with CR LF", u"50\r\n40\r\n30\r\n20\r\n10\r\n49,5\r\n39,6\r\n29,7\r\n19,8\r\n9,9\r\n", kTenValues},
        {"no line end after the tenth", u"50\n40\n30\n20\n10\n49,5\n39,6\n29,7\n19,8\n9,9", kTenValues},
        {"signs, blanks, exponents, the point and a blank line",
         u"  -1,5\n+2e1\n12.5\n\n5\n6\n7\n8\n9\n10\n",
         {-1.5f, 20, 12, 0, 5, 6, 7, 8, 9, 10}},
        // Russian words after a number and instead of one; a letter whose
        // code unit has 0x0A or 0x30 in a byte (U+040A, U+0430) is no line
        // end and no digit.
        {"characters beyond ASCII end a number",
         u"1,5 литра\nЊ\n3а\n\u30304\n5\u00A05\n6\n7\n8\n9\n10\n",
         {1.5f, 0, 3, 0, 5, 6, 7, 8, 9, 10}},
        {"seven lines", u"1\n2\n3\n4\n5\n6\n7\n", {1, 2, 3, 4, 5, 6, 7, 0, 0, 0}},
        {"lines after the tenth", u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"only the mark", u"", {}},
        {"a line of the longest that is read",
         u"1\n" + std::u16string(kLongestInTxtLine / 2 - 3, u' ') + u"2,5\n3\n4\n5\n6\n7\n8\n9\n10\n",
         {1, 2.5f, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Utf16Case& c : cases) {
        for (const bool bigEndian : {false, true}) {
            std::istringstream in(utf16(c.text, bigEndian));
            RefuelTable table;
            ReadingNotes notes;
            ASSERT_TRUE(readRefuelValues(in, table, notes)) << c.name;
            EXPECT_EQ(valuesOf(table), c.expected) << c.name << (bigEndian ? ", big-endian" : ", little-endian");
        }
    }
}

TEST(RefuelData, ACutUtf16FileKeepsItsWholeCharacters)
{
    // The file ends in the middle of the 7 of the seventh line: that half
    // character is dropped, the six lines before it are read.
    for (const bool bigEndian : {false, true}) {
        std::string bytes = utf16(u"1\n2\n3\n4\n5\n6\n77", bigEndian);
        bytes.pop_back();
        std::istringstream in(bytes);
        RefuelTable table;
        ReadingNotes notes;
        ASSERT_TRUE(readRefuelValues(in, table, notes));
        EXPECT_EQ(valuesOf(table), (Values{1, 2, 3, 4, 5, 6, 7, 0, 0, 0}))
            << (bigEndian ? "big-endian" : "little-endian");
    }
    // A mark and half a character: an empty file.
    std::istringstream in(
        "\xFF\xFE"
        "1");
    RefuelTable table;
    ReadingNotes notes;
    ASSERT_TRUE(readRefuelValues(in, table, notes));
    EXPECT_EQ(valuesOf(table), Values{});
}

TEST(RefuelData, WithoutAMarkNothingIsGuessed)
{
    // UTF-16 without its mark is single-byte text with NUL bytes: each line
    // starts with its first digit and then a NUL, which ends the number.
    std::string bytes;
    for (const char c : std::string("12\n34\n5\n6\n7\n8\n9\n1\n2\n3\n")) bytes += std::string{c, '\0'};
    std::istringstream in(bytes);
    RefuelTable table;
    ReadingNotes notes;
    ASSERT_TRUE(readRefuelValues(in, table, notes));
    // After each line feed comes its NUL, at the start of the next line.
    EXPECT_EQ(valuesOf(table), (Values{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A file of any size is read in bounded memory: a line up to
// kLongestInTxtLine bytes, and after the tenth line kLookedAtAfterTheTenthLine
// bytes. Past that the file counts as ended, and the notes say where.
TEST(RefuelData, ReadsNoLineAndNoTailBeyondItsBound)
{
    struct BoundCase {
        const char* name;
        std::string content;
        Values expected;
        int lineCount;
        ReadingStop stop;
        bool textAfterTheTenthLine = false;
    };
    const std::string tenOnes = "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n";
    const std::string longest(kLongestInTxtLine, ' ');
    const std::string blanks(kLookedAtAfterTheTenthLine, ' ');
    const BoundCase cases[] = {
        // The third line is taken as far as it is read: its number.
        {"a line one byte too long",
         "5\n10\n20" + longest.substr(2) + " \n40\n80\n",
         {5, 10, 20, 0, 0, 0, 0, 0, 0, 0},
         3,
         ReadingStop::inALongLine},
        {"a line without a line end beyond the bound",
         "5\n10\n" + longest + longest,
         {5, 10, 0, 0, 0, 0, 0, 0, 0, 0},
         3,
         ReadingStop::inALongLine},
        {"a line of the longest, then its line end",
         "5\n10\n20" + longest.substr(2) + "\n40\n80\n",
         {5, 10, 20, 40, 80, 0, 0, 0, 0, 0},
         5,
         ReadingStop::atTheEnd},
        {"the longest as the last line, without a line end",
         "5\n10\n20" + longest.substr(2),
         {5, 10, 20, 0, 0, 0, 0, 0, 0, 0},
         3,
         ReadingStop::atTheEnd},
        {"text right after the blanks looked at",
         tenOnes + blanks.substr(1) + "x",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         10,
         ReadingStop::atTheEnd,
         true},
        {"text beyond the blanks looked at",
         tenOnes + blanks + "x",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         10,
         ReadingStop::inBlanksAfterTheTenthLine},
        {"the file ends with the blanks looked at",
         tenOnes + blanks,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         10,
         ReadingStop::atTheEnd},
        // The stream is read no further than the reading's bound.
        {"a file far beyond what is read",
         tenOnes + std::string(2 * kMostOfInTxtRead, '\n'),
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         10,
         ReadingStop::inBlanksAfterTheTenthLine},
    };
    for (const BoundCase& c : cases) {
        std::istringstream in(c.content);
        RefuelTable table;
        ReadingNotes notes;
        ASSERT_TRUE(readRefuelValues(in, table, notes)) << c.name;
        EXPECT_EQ(valuesOf(table), c.expected) << c.name;
        EXPECT_EQ(notes.lineCount, c.lineCount) << c.name;
        EXPECT_EQ(notes.stop, c.stop) << c.name;
        EXPECT_EQ(notes.textAfterTheTenthLine, c.textAfterTheTenthLine) << c.name;
    }
}

// The bound counts bytes of the file: two a character of UTF-16.
TEST(RefuelData, AUtf16LineIsBoundByItsBytes)
{
    const std::u16string longest(kLongestInTxtLine / 2, u' ');
    for (const bool bigEndian : {false, true}) {
        for (const bool oneTooMany : {false, true}) {
            const std::u16string third = u"20" + longest.substr(oneTooMany ? 1 : 2);
            std::istringstream in(utf16(u"5\n10\n" + third + u"\n40\n", bigEndian));
            RefuelTable table;
            ReadingNotes notes;
            ASSERT_TRUE(readRefuelValues(in, table, notes));
            const Values expected = oneTooMany ? Values{5, 10, 20} : Values{5, 10, 20, 40};
            EXPECT_EQ(valuesOf(table), expected) << bigEndian << oneTooMany;
            EXPECT_EQ(notes.stop, oneTooMany ? ReadingStop::inALongLine : ReadingStop::atTheEnd)
                << bigEndian << oneTooMany;
        }
    }
}

// Windows's text mode, as in.txt was always read there.
TEST(RefuelData, TextModeTakesCrLfAsALineFeedAndEndsAtCtrlZ)
{
    struct TextModeCase {
        const char* name;
        std::string bytes;
        std::string text;
        bool endedAtCtrlZ;
    };
    const TextModeCase cases[] = {
        {"CR LF line ends", "1\r\n2\r\n", "1\n2\n", false},
        {"a CR alone stays", "1\r2\n3\r", "1\r2\n3\r", false},
        {"a CR before CR LF", "1\r\r\n", "1\r\n", false},
        {"Ctrl+Z ends the text", "1\n2\x1A\r\n3\n", "1\n2", true},
        {"a CR before Ctrl+Z stays", "1\r\x1A\n", "1\r", true},
        {"nothing to change", "1\n\n", "1\n\n", false},
    };
    for (const TextModeCase& c : cases) {
        const TextModeText text = asReadInTextMode(c.bytes);
        EXPECT_EQ(text.bytes, c.text) << c.name;
        EXPECT_EQ(text.endedAtCtrlZ, c.endedAtCtrlZ) << c.name;
    }
}

// ---------------------------------------------------------------------------
// What the reading tells the operator about the lines it read.

// A notice as "line:text=value", "line:blank" or with "(point)" when the
// text after the number starts with a point and a digit, "(thousands)" when
// digits and points then lead to a comma.
std::string describe(const ReadingNotes& notes)
{
    std::ostringstream out;
    for (const LineNotice& line : notes.lines) {
        out << line.lineNumber << ':';
        if (line.blank) {
            out << "blank ";
            continue;
        }
        out << line.text << '=' << line.value;
        if (line.point == LineNotice::Point::decimal) out << "(point)";
        if (line.point == LineNotice::Point::thousands) out << "(thousands)";
        out << ' ';
    }
    out << "lines " << notes.lineCount;
    if (notes.textAfterTheTenthLine) out << " and more";
    return out.str();
}

TEST(ReadingNotes, NameEachLineWhoseValueIsNotPlainlyItsNumber)
{
    struct NotesCase {
        const char* name;
        std::string content;
        std::string expected;
    };
    const NotesCase cases[] = {
        {"clean lines, with blanks, a tab and CR around the numbers", "1\n 2\n3 \n\t4\t\n5\r\n-6,5\n+7e1\n8,\n,9\n10",
         "lines 10"},
        {"decimal points", "412.50\n389.20\n1\n1\n1\n1\n1\n1\n1\n1\n",
         "1:412.50=412(point) 2:389.20=389(point) lines 10"},
        {"a point without a digit after it is only text", "5.\n5.x\n1\n1\n1\n1\n1\n1\n1\n1\n",
         "1:5.=5 2:5.x=5 lines 10"},
        {"thousands separators", "1.000,5\n2.500,75\n1.000.000,25\n1.5,\n1.5 ,2\n1\n1\n1\n1\n1\n",
         "1:1.000,5=1(thousands) 2:2.500,75=2(thousands) 3:1.000.000,25=1(thousands) 4:1.5,=1(thousands) "
         "5:1.5 ,2=1(point) lines 10"},
        {"two columns pasted from Excel", "412,50\t408,94\r\n1\n1\n1\n1\n1\n1\n1\n1\n1\n",
         "1:412,50\t408,94=412.5 lines 10"},
        {"a blank middle line and a line of blanks", "1\n\n3\n \t\r\n5\n6\n7\n8\n9\n10\n", "2:blank 4:blank lines 10"},
        {"text instead of a number", "1\nлитры\n-\n1\n1\n1\n1\n1\n1\n1\n", "2:литры=0 3:-=0 lines 10"},
        {"nine lines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", "lines 9"},
        {"nine lines, the last without a line end", "1\n2\n3\n4\n5\n6\n7\n8\n9", "lines 9"},
        {"an empty file", "", "lines 0"},
        {"a single line end", "\n", "1:blank lines 1"},
        {"beyond single precision", "1e39\n-1e39\n1e-50\n1\n1\n1\n1\n1\n1\n1\n", "1:1e39=inf 2:-1e39=-inf lines 10"},
        // Lines after the tenth are not read, only looked at.
        {"text after the tenth line", "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\nx\n", "lines 10 and more"},
        {"six references and six raw values", "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n", "lines 10 and more"},
        {"blank lines after the tenth", "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n\n \t\r\n\r\n", "lines 10"},
        {"CR LF lines and a word after the tenth", "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n\r\n  x\r\n",
         "lines 10 and more"},
        {"a no-break space after the tenth is text", "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n\xA0\n", "lines 10 and more"},
        // An old editor's end of file.
        {"Ctrl+Z after the tenth line", "1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n\x1A", "lines 10"},
        {"no line end after the tenth", "1\n1\n1\n1\n1\n1\n1\n1\n1\n1", "lines 10"},
        {"a long line of blanks and a number", std::string(600, ' ') + "2\n1\n1\n1\n1\n1\n1\n1\n1\n1\n", "lines 10"},
    };
    for (const NotesCase& c : cases) {
        std::istringstream in(c.content);
        RefuelTable table;
        ReadingNotes notes;
        ASSERT_TRUE(readRefuelValues(in, table, notes)) << c.name;
        EXPECT_EQ(describe(notes), c.expected) << c.name;
    }
}

TEST(ReadingNotes, Utf16LinesAreKeptInWindows1251)
{
    for (const bool bigEndian : {false, true}) {
        std::istringstream in(utf16(u"12.5 литра\r\n2\u20AC\n\U0001F600\n1\n1\n1\n1\n1\n1\n1\n", bigEndian));
        RefuelTable table;
        ReadingNotes notes;
        ASSERT_TRUE(readRefuelValues(in, table, notes));
        // The euro sign has a byte in Windows-1251 (0x88); an emoji has not
        // and stands as one '?'.
        EXPECT_EQ(describe(notes), "1:12.5 \xEB\xE8\xF2\xF0\xE0=12(point) 2:2\x88=2 3:?=0 lines 10")
            << (bigEndian ? "big-endian" : "little-endian");
    }
}

TEST(ReadingNotes, Utf16TextAfterTheTenthLineIsNoticed)
{
    const std::u16string tenLines = u"1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n";
    struct TailCase {
        const char* name;
        std::u16string tail;
        bool noticed;
    };
    const TailCase cases[] = {
        {"blank lines", u"\r\n \t\r\n", false},
        {"a Russian word", u"\r\nлитры\r\n", true},
        // U+0A20 has a blank for its low byte, U+2009 (a thin space) a blank
        // and a tab for its two.
        {"characters whose bytes look like blanks", u"\u0A20", true},
        {"a thin space", u"\u2009", true},
        {"a no-break space", u"\u00A0", true},
    };
    for (const TailCase& c : cases) {
        for (const bool bigEndian : {false, true}) {
            std::istringstream in(utf16(tenLines + c.tail, bigEndian));
            RefuelTable table;
            ReadingNotes notes;
            ASSERT_TRUE(readRefuelValues(in, table, notes));
            EXPECT_EQ(notes.textAfterTheTenthLine, c.noticed) << c.name << (bigEndian ? ", big-endian" : "");
        }
    }
}

class RefuelFile : public ScratchFolderTest {
protected:
    std::string path() const { return pathOf("in.txt"); }
};

TEST_F(RefuelFile, ReadsAFile)
{
    std::ofstream(path(), std::ios::binary) << kTenLines;
    RefuelTable table;
    ReadingNotes notes;
    ASSERT_EQ(readRefuelFile(table, notes, path().c_str()), FileOpening::opened);
    EXPECT_EQ(valuesOf(table), kTenValues);
}

TEST_F(RefuelFile, ReadsAUtf16FileByteForByte)
{
    // U+1A31 holds the byte 0x1A, which in Windows text mode would end the
    // file after the first line.
    const std::string bytes =
        utf16(u"50 \u1A31\r\n40\r\n30\r\n20\r\n10\r\n49,5\r\n39,6\r\n29,7\r\n19,8\r\n9,9\r\n", false);
    std::ofstream(path(), std::ios::binary) << bytes;
    RefuelTable table;
    ReadingNotes notes;
    ASSERT_EQ(readRefuelFile(table, notes, path().c_str()), FileOpening::opened);
    EXPECT_EQ(valuesOf(table), kTenValues);
}

// A file that needs more than the first read is read again, further.
TEST_F(RefuelFile, ReadsLongLinesAsTheStreamDoes)
{
    const std::string content = std::string(kLongestInTxtLine - 1, ' ') + "5\n" + std::string(40'000, '\t') +
                                "10\n20\n40\n80\n160\n320\n640\n1280\n2560\n" +
                                std::string(kLookedAtAfterTheTenthLine - 1, '\n') + "x";
    std::ofstream(path(), std::ios::binary) << content;
    RefuelTable table;
    ReadingNotes notes;
    ASSERT_EQ(readRefuelFile(table, notes, path().c_str()), FileOpening::opened);
    EXPECT_EQ(valuesOf(table), (Values{5, 10, 20, 40, 80, 160, 320, 640, 1280, 2560}));
    EXPECT_TRUE(notes.textAfterTheTenthLine);
    EXPECT_EQ(notes.stop, ReadingStop::atTheEnd);
}

// Single-byte text on Windows as its text mode reads it (a Ctrl+Z ends the
// file, CR LF is a line end); on Linux byte for byte, the Ctrl+Z a byte of
// its line.
TEST_F(RefuelFile, ReadsSingleByteTextAsEachSystemAlwaysHas)
{
    std::ofstream(path(), std::ios::binary) << "5\r\n10\r\r\n\x1A"
                                               "20\r\n40\n80\n160\n320\n640\n1280\n2560\n";
    RefuelTable table;
    ReadingNotes notes;
    ASSERT_EQ(readRefuelFile(table, notes, path().c_str()), FileOpening::opened);
#ifdef _WIN32
    EXPECT_EQ(valuesOf(table), (Values{5, 10}));
    EXPECT_EQ(notes.lineCount, 2);
#else
    EXPECT_EQ(valuesOf(table), (Values{5, 10, 0, 40, 80, 160, 320, 640, 1280, 2560}));
    EXPECT_EQ(notes.lineCount, 10);
    ASSERT_EQ(notes.lines.size(), 1u);
    EXPECT_EQ(notes.lines[0].text,
              "\x1A"
              "20");
#endif
}

TEST_F(RefuelFile, AMissingFileIsReported)
{
    RefuelTable table;
    ReadingNotes notes;
    EXPECT_EQ(readRefuelFile(table, notes, path().c_str()), FileOpening::missing);
}

TEST_F(RefuelFile, AFolderOfThatNameIsReportedNotReadAsZeros)
{
    std::filesystem::create_directory(path());
    RefuelTable table;
    ReadingNotes notes;
    EXPECT_EQ(readRefuelFile(table, notes, path().c_str()), FileOpening::notRegular);
}

#ifndef _WIN32
// A FIFO would keep the open waiting for a writer, and a device such as
// /dev/zero would never end: neither is read.
TEST_F(RefuelFile, AFifoOrADeviceIsRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(path().c_str(), 0666), 0);
    RefuelTable table;
    ReadingNotes notes;
    EXPECT_EQ(readRefuelFile(table, notes, path().c_str()), FileOpening::notRegular);
    std::filesystem::remove(path());
    std::filesystem::create_symlink("/dev/zero", path());
    EXPECT_EQ(readRefuelFile(table, notes, path().c_str()), FileOpening::notRegular);
}
#endif

#ifndef _WIN32
TEST_F(RefuelFile, AFileWithoutReadPermissionIsReported)
{
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    std::ofstream(path(), std::ios::binary) << kTenLines;
    std::filesystem::permissions(path(), std::filesystem::perms::none);
    RefuelTable table;
    ReadingNotes notes;
    EXPECT_EQ(readRefuelFile(table, notes, path().c_str()), FileOpening::failed);
}
#endif

}  // namespace
