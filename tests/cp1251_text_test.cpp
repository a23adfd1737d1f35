/*
 * Checks the conversions between UTF-8 and code page 1251 against the C library's iconv, so a
 * mistake in the program's own table cannot also sit in the expected values. Whole strings go one
 * way and single bytes the other, and the table itself is compared with iconv byte by byte. A
 * further test covers the rules for a warning's shape and length, which count characters and not
 * bytes.
 */
#include "text/cp1251_text.h"
#include "text/program_text.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

// iconv from the C library is the independent reference for the code page.
std::string toCp1251WithIconv(std::string utf8)
{
    iconv_t converter = iconv_open("CP1251", "UTF-8");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    // UTF-8 spends at least one byte on a character and CP1251 exactly one, so a buffer of the
    // source's size is enough.
    std::string result(utf8.size(), '\0');
    char* in = utf8.data();
    char* out = result.data();
    std::size_t inLeft = utf8.size();
    std::size_t outLeft = result.size();
    EXPECT_NE(iconv(converter, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(converter);
    // Cuts off what iconv left unused: seven Cyrillic letters and a line end are 15 bytes in and 8
    // out, so 7 go.
    result.resize(result.size() - outLeft);
    return result;
}

TEST(Cp1251Text, MatchesIconvForEveryRussianLetterAndAscii)
{
    constexpr auto text = programText(
        u8"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ абвгдеёжзийклмнопрстуфхцчшщъыьэюя "
        u8"0123456789 +-,.!:\t\n~");
    const char8_t utf8[] =
        u8"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ абвгдеёжзийклмнопрстуфхцчшщъыьэюя "
        u8"0123456789 +-,.!:\t\n~";
    EXPECT_EQ(std::string(text.view()), reinterpret_cast<const char*>(utf8));
    EXPECT_EQ(cp1251FromUtf8(text.view()), toCp1251WithIconv(reinterpret_cast<const char*>(utf8)));
}

TEST(Cp1251Text, KeepsTheLengthOfTheText)
{
    constexpr auto text = programText(u8"подсчёт\n");
    EXPECT_EQ(text.characters, 8u);
    EXPECT_EQ(characterCount(text.view()), 8u);
    EXPECT_EQ(cp1251FromUtf8(text.view()), "\xEF\xEE\xE4\xF1\xF7\xB8\xF2\n");
}

// A character of several bytes gives one '?', not one for each byte, and conversion goes on after
// a broken sequence. The literal is split before b, which would otherwise be read as a further
// digit of the hex escape.
TEST(Cp1251Text, ACharacterTheCodePageLacksBecomesAQuestionMark)
{
    // The euro sign has a byte (0x88); the emoji, a stray continuation byte
    // and a cut sequence have none.
    EXPECT_EQ(cp1251FromUtf8("a\xE2\x82\xAC\xF0\x9F\x98\x80"
                             "b\x80\xD0"),
              "a\x88?b??");
}

TEST(Cp1251Text, ItsOwnTableGivesIconvsUtf8ForEveryByte)
{
    iconv_t converter = iconv_open("UTF-8", "CP1251");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    for (int code = 1; code < 256; ++code) {
        char byte = static_cast<char>(code);
        char utf8[8] = {};
        char* in = &byte;
        char* out = utf8;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof utf8;
        // A byte without a character (0x98) fails, and the console shows '?'.
        const bool converted = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
        // Puts the converter back in its initial state, so a failed byte cannot affect the next
        // one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        const std::string expected = converted ? std::string(utf8, static_cast<std::size_t>(out - utf8)) : "?";
        EXPECT_EQ(utf8FromCp1251(std::string_view(&byte, 1)), expected) << "byte " << code;
    }
    iconv_close(converter);
    EXPECT_EQ(utf8FromCp1251(cp1251FromUtf8(programText(u8"подсчёт прервала\n").view())), "подсчёт прервала\n");
}

}  // namespace

namespace {

TEST(Cp1251Text, TheUpperHalfMatchesIconv)
{
    iconv_t converter = iconv_open("UTF-32LE", "CP1251");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        char in[1] = {static_cast<char>(byte)};
        unsigned char out[4] = {};
        char* inPointer = in;
        char* outPointer = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = 4;
        const bool converted =
            iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<std::size_t>(-1);
        // Three bytes hold every code point, as the last is 0x10FFFF: the euro's AC 20 00 gives
        // 0x20AC. Zero marks a byte without a character, in the table as well.
        const char32_t expected = converted ? static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16) : 0;
        EXPECT_EQ(static_cast<char32_t>(kCp1251UpperHalf[byte - 0x80]), expected) << "byte " << byte;
        if (expected != 0) {
            EXPECT_EQ(cp1251Byte(expected), byte);
        }
    }
    iconv_close(converter);
}

// The rules that the warnings' static_asserts apply (reading_warnings.cpp).
TEST(WarningRules, ALineOfItsOwnWithinItsLimit)
{
    constexpr auto start = programText(u8"\nвнимание: строка ");
    constexpr auto rest = programText(u8" прочитана как ");
    EXPECT_TRUE(isLineOfItsOwn(start, rest));
    // The line end missing at the start, or another inside.
    EXPECT_FALSE(isLineOfItsOwn(rest, start));
    EXPECT_FALSE(isLineOfItsOwn(programText(u8"\nвнимание:\nстрока ")));
    EXPECT_FALSE(isLineOfItsOwn(start, programText(u8" прочитана\n")));

    // A limit counts the characters of the pieces (18 and 15, not the bytes
    // of their UTF-8 source) and the longest fill-ins.
    ASSERT_EQ(start.characters + rest.characters, 33u);
    // 33 characters and a fill-in of 7 make exactly 40, which still fits.
    EXPECT_TRUE(isWarningWithin(40, 7, start, rest));
    EXPECT_FALSE(isWarningWithin(39, 7, start, rest));
    // Swapped pieces fail even with room to spare, so the length check also demands the line's
    // shape.
    EXPECT_FALSE(isWarningWithin(1000, 0, rest, start));
}

}  // namespace
