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
        {"a line far longer than 499 characters",
         "1\n" + std::string(100'000, ' ') + "2,5\n3\n4\n5\n6\n7\n8\n9\n10\n",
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
        {"a long line",
         u"1\n" + std::u16string(100'000, u' ') + u"2,5\n3\n4\n5\n6\n7\n8\n9\n10\n",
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
    ASSERT_TRUE(readRefuelFile(table, notes, path().c_str()));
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
    ASSERT_TRUE(readRefuelFile(table, notes, path().c_str()));
    EXPECT_EQ(valuesOf(table), kTenValues);
}

TEST_F(RefuelFile, AMissingFileIsReported)
{
    RefuelTable table;
    ReadingNotes notes;
    EXPECT_FALSE(readRefuelFile(table, notes, path().c_str()));
}

TEST_F(RefuelFile, AFolderOfThatNameIsReportedNotReadAsZeros)
{
    std::filesystem::create_directory(path());
    RefuelTable table;
    ReadingNotes notes;
    EXPECT_FALSE(readRefuelFile(table, notes, path().c_str()));
}

#ifndef _WIN32
TEST_F(RefuelFile, AFileWithoutReadPermissionIsReported)
{
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    std::ofstream(path(), std::ios::binary) << kTenLines;
    std::filesystem::permissions(path(), std::filesystem::perms::none);
    RefuelTable table;
    ReadingNotes notes;
    EXPECT_FALSE(readRefuelFile(table, notes, path().c_str()));
}
#endif

}  // namespace
