/*
 * Feeds small dispenser descriptions to the reader and checks the settings, record texts and
 * notices it gives back, then the wording of the warnings made from those notices. Most tests pass
 * the text straight to readDispenserText; the fixture tests near the end go through
 * readDispenserFile and a real path, which adds the outcome of opening and the size limit. The
 * settings tests are tables of cases run through one helper, with notices compared by position, so
 * their order is part of what is checked. The warning tests compare whole texts, so any change of
 * a key list, bound or default shows up there.
 */
#include "reading/dispenser_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "reading/dispenser_warnings.h"
#include "scratch_folder.h"
#include "text/cp1251_text.h"
#include "text/program_text.h"
#include "text/text_file_encoding.h"
#include "transcript_check.h"
#include "utf16_text.h"

namespace {

// What a kolonka.txt gives: the form, the value set, the step and the limit,
// and the notices, each as its kind and line.
struct Notice {
    // What the reader found at fault; compared in order with the notices it gives.
    DispenserNotice::Kind kind;
    // Counted from 1, blank and comment lines included.
    int line;
};

// The rows below fill the fields by position, so a field added or moved here has to be added or
// moved in each row of both tables.
struct DescriptionCase {
    const char* name;
    std::string bytes;
    ControllerForm form;
    // Empty both when the text gives no value and when the value given was refused; only the
    // notices tell the two apart.
    std::optional<double> setValue;
    // Not optional: where no step is taken, the default of the resulting form stands here, 0.01
    // for percent and pulses, 0.0001 for a factor.
    double step;
    // Empty means that no limit was taken from the text, which leaves the built-in pair of 0,25
    // and 0,5 % in force.
    std::optional<double> limit;
    std::vector<Notice> notices;
};

using Kind = DispenserNotice::Kind;

// Reads one case and compares everything but the record texts. The doubles are compared exactly,
// with no tolerance: "0,3" has to be read as the very double that the literal 0.3 gives. A failed
// ASSERT here returns from this helper alone, so the cases after it in the caller's loop still
// run.
void expectDescription(const DescriptionCase& c)
{
    // Adds the case's name to each failure below, since the line number reported is the same for
    // all cases.
    SCOPED_TRACE(c.name);
    const DispenserDescription description = readDispenserText(c.bytes);
    const Controller& controller = description.settings.controller;
    EXPECT_EQ(controller.form, c.form);
    EXPECT_EQ(controller.setValue, c.setValue);
    EXPECT_EQ(controller.step, c.step);
    EXPECT_EQ(description.settings.limit, c.limit);
    // Stops before the loop when the counts differ; the loop indexes both lists by the same i and
    // would otherwise read past the end of the shorter one.
    ASSERT_EQ(description.notices.size(), c.notices.size());
    for (std::size_t i = 0; i < c.notices.size(); ++i) {
        EXPECT_EQ(description.notices[i].kind, c.notices[i].kind) << "notice " << i;
        EXPECT_EQ(description.notices[i].lineNumber, c.notices[i].line) << "notice " << i;
    }
}

TEST(DispenserFile, ReadsTheSettingsAsATechnicianWritesThem)
{
    const DescriptionCase cases[] = {
        {"nothing", "", ControllerForm::percent, std::nullopt, 0.01, std::nullopt, {}},
        {"pulses per litre",
         "контроллер: импульсов на литр\nустановлено: 1000,00\nпредел: 0,3\n",
         ControllerForm::pulsesPerLitre,
         1000.0,
         0.01,
         0.3,
         {}},
        {"a factor with its step",
         "контроллер: коэффициент\nустановлено: 1.0250\nшаг: 0,001\n",
         ControllerForm::factor,
         1.025,
         0.001,
         std::nullopt,
         {}},
        // Letters in any case, blanks around and inside, CR LF line ends.
        {"case and blanks",
         "  КОНТРОЛЛЕР  :  Импульсов   На  Литр  \r\n\tУстановленО:1000\r\n",
         ControllerForm::pulsesPerLitre,
         1000.0,
         0.01,
         std::nullopt,
         {}},
        {"comments and blank lines",
         "# ТРК 3\n\n   # шаг по паспорту\nшаг: 0.05\n",
         ControllerForm::percent,
         std::nullopt,
         0.05,
         std::nullopt,
         {}},
        // A percent sign after a percentage; a plus sign; an exponent.
        {"percent signs",
         "установлено: +1,2 %\nпредел: 0,5%\nшаг: 1e-2\n",
         ControllerForm::percent,
         1.2,
         0.01,
         0.5,
         {}},
        // A key left blank is a form's field not filled in.
        {"blank values",
         "контроллер:\nустановлено:\nазс:\n",
         ControllerForm::percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {}},
        // Each fault is noted on its line; the line is skipped.
        {"an unknown key and a line without a colon",
         "колонка: 3\nшаг 0,05\nшаг: 0,05\n",
         ControllerForm::percent,
         std::nullopt,
         0.05,
         std::nullopt,
         {{Kind::unknownKey, 1}, {Kind::noColon, 2}}},
        {"a key given twice",
         "шаг: 0,05\nпредел: 0,5\nШАГ: 0,1\n",
         ControllerForm::percent,
         std::nullopt,
         0.05,
         0.5,
         {{Kind::givenTwice, 3}}},
        {"not numbers",
         "установлено: 1,2,3\nшаг: пять\nпредел: 0.5 л\n",
         ControllerForm::percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::notANumber, 1}, {Kind::notANumber, 2}, {Kind::notANumber, 3}}},
        {"no infinity, no NaN",
         "установлено: inf\nшаг: nan\nпредел: 1e999\n",
         ControllerForm::percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::notANumber, 1}, {Kind::notANumber, 2}, {Kind::notANumber, 3}}},
        {"out of range",
         "установлено: -100\nшаг: 0\nпредел: 100\n",
         ControllerForm::percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::setValueOutsideForm, 1}, {Kind::outOfRange, 2}, {Kind::outOfRange, 3}}},
        {"a step of too many decimals",
         "шаг: 0,0000000001\nпредел: 0\n",
         ControllerForm::percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::outOfRange, 1}, {Kind::outOfRange, 2}}},
        // A factor or pulses without the value set: the percent form on top
        // of it, with its step; the form's own step is not taken.
        {"a factor without its value",
         "шаг: 0,001\nконтроллер: коэффициент\n",
         ControllerForm::percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::formWithoutSetValue, 2}}},
        {"pulses with a value of 0",
         "контроллер: импульсов на литр\nустановлено: 0\n",
         ControllerForm::percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::formWithoutSetValue, 1}, {Kind::setValueOutsideForm, 2}}},
        // An unknown form: neither the value set nor the step is in a form
        // the program knows.
        {"an unknown form",
         "контроллер: литры\nустановлено: 5\nшаг: 0,5\nпредел: 0,3\n",
         ControllerForm::percent,
         std::nullopt,
         0.01,
         0.3,
         {{Kind::unknownForm, 1}}},
    };
    // The cases are independent: each one is a description of its own, read from the start.
    for (const DescriptionCase& c : cases) expectDescription(c);
}

// A value set or a step that no controller of the form has is a slip, and
// refused: the value set is judged first, the step against what stands
// after it. A value set off the step is taken as typed, and said.
TEST(DispenserFile, TakesOnlySettingsAControllerOfTheFormHas)
{
    // Short names keep the narrow rows of the table on one line.
    const auto percent = ControllerForm::percent;
    const auto factor = ControllerForm::factor;
    const auto pulses = ControllerForm::pulsesPerLitre;
    // Bounds are tested at the last value taken and the first refused. For pulses the largest step
    // follows from the value set: 998,5 / 100 = 9,985 is still taken, while 1000 / 100 = 10
    // refuses 10,01. At the lowest value, 1, that limit is 0,01, just the default step. A value
    // refused is not judged against the step as well: 50,000001 gives one notice, not two. In the
    // last row the step 3 is refused first, so 0,125 is held against the default 0,01, makes 12,5
    // steps and is noted on its own line.
    const DescriptionCase cases[] = {
        // Each form's ends are its own.
        {"percent at its ends", "установлено: -50\nшаг: 1\n", percent, -50.0, 1.0, std::nullopt, {}},
        {"percent at its other end", "установлено: 50 %\n", percent, 50.0, 0.01, std::nullopt, {}},
        {"percent below",
         "установлено: -50,01\n",
         percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::setValueOutsideForm, 1}}},
        {"percent above",
         "установлено: 50,000001\n",
         percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::setValueOutsideForm, 1}}},
        {"factor at its ends",
         "контроллер: коэффициент\nустановлено: 0,5\nшаг: 0,01\n",
         factor,
         0.5,
         0.01,
         std::nullopt,
         {}},
        {"factor at its other end", "контроллер: коэффициент\nустановлено: 2\n", factor, 2.0, 0.0001, std::nullopt, {}},
        {"factor below: the percent form without it",
         "контроллер: коэффициент\nустановлено: 0,4999\n",
         percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::formWithoutSetValue, 1}, {Kind::setValueOutsideForm, 2}}},
        {"factor above",
         "контроллер: коэффициент\nустановлено: 2,0001\n",
         percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::formWithoutSetValue, 1}, {Kind::setValueOutsideForm, 2}}},
        {"pulses at its ends",
         "контроллер: импульсов на литр\nустановлено: 1\nшаг: 0,01\n",
         pulses,
         1.0,
         0.01,
         std::nullopt,
         {}},
        {"pulses at its other end",
         "контроллер: импульсов на литр\nустановлено: 100000\nшаг: 1000\n",
         pulses,
         100000.0,
         1000.0,
         std::nullopt,
         {}},
        {"pulses below",
         "контроллер: импульсов на литр\nустановлено: 0,99\n",
         percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::formWithoutSetValue, 1}, {Kind::setValueOutsideForm, 2}}},
        {"pulses above",
         "контроллер: импульсов на литр\nустановлено: 100000,01\n",
         percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::formWithoutSetValue, 1}, {Kind::setValueOutsideForm, 2}}},
        // The coarsest steps: 1 %, 0,01 of a factor, a hundredth of the
        // pulses set; the default is taken instead.
        {"a percent step above 1",
         "установлено: 0\nшаг: 1,01\n",
         percent,
         0.0,
         0.01,
         std::nullopt,
         {{Kind::stepAboveLargest, 2}}},
        {"a step above 1 on top of the set",
         "шаг: 2\n",
         percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::stepAboveLargest, 1}}},
        {"a factor step above 0,01",
         "контроллер: коэффициент\nустановлено: 1\nшаг: 0,0101\n",
         factor,
         1.0,
         0.0001,
         std::nullopt,
         {{Kind::stepAboveLargest, 3}}},
        {"a pulses step at a hundredth of the set",
         "контроллер: импульсов на литр\nустановлено: 998,5\nшаг: 9,985\n",
         pulses,
         998.5,
         9.985,
         std::nullopt,
         {}},
        {"a pulses step above a hundredth of the set",
         "контроллер: импульсов на литр\nустановлено: 1000\nшаг: 10,01\n",
         pulses,
         1000.0,
         0.01,
         std::nullopt,
         {{Kind::stepAboveLargest, 3}}},
        // The value set refused first: the pulses form falls back, and its
        // step is not judged; a percent step is judged all the same.
        {"a pulses step after a value set refused",
         "контроллер: импульсов на литр\nустановлено: 0\nшаг: 500\n",
         percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::formWithoutSetValue, 1}, {Kind::setValueOutsideForm, 2}}},
        {"a percent step after a value set refused",
         "установлено: 70\nшаг: 5\n",
         percent,
         std::nullopt,
         0.01,
         std::nullopt,
         {{Kind::setValueOutsideForm, 1}, {Kind::stepAboveLargest, 2}}},
        // Off the step, judged on the decimals as typed: 1,23 is on a grid
        // of 0,01 though the doubles' quotient is not a whole number.
        {"a value set off the default step",
         "установлено: 1,234\n",
         percent,
         1.234,
         0.01,
         std::nullopt,
         {{Kind::setValueOffTheStep, 1}}},
        {"a value set on the step", "установлено: 1,23\nшаг: 0,01\n", percent, 1.23, 0.01, std::nullopt, {}},
        {"a value set off the step typed",
         "контроллер: коэффициент\nустановлено: 1,0005\nшаг: 0,001\n",
         factor,
         1.0005,
         0.001,
         std::nullopt,
         {{Kind::setValueOffTheStep, 2}}},
        {"a value set off the step taken for one refused",
         "установлено: 0,125\nшаг: 3\n",
         percent,
         0.125,
         0.01,
         std::nullopt,
         {{Kind::setValueOffTheStep, 1}, {Kind::stepAboveLargest, 2}}},
    };
    // The same helper as above, so a row here also fails on a notice too many, not only on a
    // missing one.
    for (const DescriptionCase& c : cases) expectDescription(c);
}

// The same description in every encoding a Windows editor saves.
TEST(DispenserFile, ReadsEveryEncodingOfNotepad)
{
    // CR LF line ends, as Windows editors write them: a CR left on a value would spoil the
    // station's text compared below.
    const std::string utf8 = "Контроллер: Импульсов на литр\r\nустановлено: 998,5\r\nАЗС: №12 «Север»\r\n";
    // Has to stay character for character the same as the line above, because both are held to the
    // same expected values.
    const std::u16string utf16Text = u"Контроллер: Импульсов на литр\r\nустановлено: 998,5\r\nАЗС: №12 «Север»\r\n";
    // Windows-1251: the same characters a byte each.
    std::string cp1251Text;
    // Going unit by unit works because each character of this text is a single UTF-16 unit and has
    // a byte in Windows-1251, "№" and the guillemets included. A character added to the text has
    // to meet both conditions.
    for (const char16_t unit : utf16Text) cp1251Text += static_cast<char>(cp1251Byte(unit));
    // The second entry puts the UTF-8 byte order mark in front. If the reader left it on the text,
    // it would become part of the first key, and "Контроллер" would be noted as unknown. The last
    // entry has no mark at all, so its encoding has to be told from the bytes themselves.
    const std::string encodings[] = {utf8, "\xEF\xBB\xBF" + utf8, utf16(utf16Text, false), utf16(utf16Text, true),
                                     cp1251Text};
    for (const std::string& bytes : encodings) {
        const DispenserDescription description = readDispenserText(bytes);
        EXPECT_EQ(description.settings.controller.form, ControllerForm::pulsesPerLitre);
        EXPECT_EQ(description.settings.controller.setValue, 998.5);
        // The value is kept as typed too, with its decimal comma, beside the number it was read
        // as.
        EXPECT_EQ(description.settings.controller.setValueText, "998,5");
        // Characters outside ASCII come back as UTF-8 whatever the encoding read, so one expected
        // text serves all five.
        EXPECT_EQ(recordText(description, DispenserKey::station), "№12 «Север»");
        // No notice means that each of the three keys was recognised, the capitals in "Контроллер"
        // and "АЗС" included.
        EXPECT_TRUE(description.notices.empty());
    }
}

TEST(DispenserFile, KeepsTheTextsOfTheRecord)
{
    const DispenserDescription description = readDispenserText(
        "азс: АЗС №7\nтрк: 2\nрукав: 1 (АИ-95)\nтопливо: АИ-95\nмерник: М2р-10-01, № 4512\nисполнитель: Иванов И. И.\n"
        "исполнитель: Петров\n");
    const std::map<DispenserKey, std::string> expected = {{DispenserKey::station, "АЗС №7"},
                                                          {DispenserKey::dispenser, "2"},
                                                          {DispenserKey::nozzle, "1 (АИ-95)"},
                                                          {DispenserKey::fuel, "АИ-95"},
                                                          {DispenserKey::measure, "М2р-10-01, № 4512"},
                                                          {DispenserKey::performer, "Иванов И. И."}};
    // Compares the whole map, so a key that was not given must have no entry, not an empty one,
    // and the second performer must not replace the first.
    EXPECT_EQ(description.recordTexts, expected);
    ASSERT_EQ(description.notices.size(), 1u);
    EXPECT_EQ(description.notices[0].kind, Kind::givenTwice);

    // Longer than 200 characters: its first 200 kept, and said.
    const std::string longName(250, 'x');
    // 201 characters but 203 bytes, as each "Ж" takes two bytes in UTF-8. Cutting at 200 bytes
    // would split the first "Ж" in half; cutting at 200 characters keeps 199 "y" and one whole
    // "Ж", which is 201 bytes.
    const std::string cyrillic = std::string(199, 'y') + "ЖЖ";
    const DispenserDescription cut = readDispenserText("топливо: " + longName + "\nазс: " + cyrillic + "\n");
    EXPECT_EQ(recordText(cut, DispenserKey::fuel), std::string(200, 'x'));
    EXPECT_EQ(recordText(cut, DispenserKey::station), std::string(199, 'y') + "Ж");
    ASSERT_EQ(cut.notices.size(), 2u);
    EXPECT_EQ(cut.notices[0].kind, Kind::textCut);
    EXPECT_EQ(cut.notices[1].kind, Kind::textCut);
}

// A text of the record loses the characters that would turn or hide what
// follows them on the page and in Excel; their neighbours stay.
TEST(DispenserFile, RemovesTheDirectionMarksFromTheTextsOfTheRecord)
{
    struct MarkCase {
        char32_t character;
        bool removed;
    };
    // The rows marked false are the code points just outside each removed run, such as 0x2029 and
    // 0x202F around 0x202A to 0x202E, so a range one too wide or too narrow fails here.
    const MarkCase cases[] = {
        {0x202A, true},  {0x202B, true},  {0x202C, true},  {0x202D, true},  {0x202E, true},
        {0x2066, true},  {0x2067, true},  {0x2068, true},  {0x2069, true},  {0x200E, true},
        {0x200F, true},  {0x061C, true},  {0x2029, false}, {0x202F, false}, {0x2065, false},
        {0x206A, false}, {0x200D, false}, {0x2010, false}, {0x061B, false}, {0x061D, false},
    };
    for (const MarkCase& c : cases) {
        std::string character;
        appendUtf8(character, c.character);
        const DispenserDescription description =
            readDispenserText("азс: 7\nисполнитель: " + character + "Иванов" + character + "ов\n");
        // Cast to a plain number because C++20 deletes the stream output of a char32_t; the trace
        // then shows the code point in decimal.
        SCOPED_TRACE(static_cast<unsigned>(c.character));
        if (c.removed) {
            EXPECT_EQ(recordText(description, DispenserKey::performer), "Ивановов");
            // Two characters are removed from the line, yet it gets one notice.
            ASSERT_EQ(description.notices.size(), 1u);
            EXPECT_EQ(description.notices[0].kind, Kind::directionMarks);
            EXPECT_EQ(description.notices[0].lineNumber, 2);
        } else {
            EXPECT_EQ(recordText(description, DispenserKey::performer), character + "Иванов" + character + "ов");
            EXPECT_TRUE(description.notices.empty());
        }
    }
    // Counted without them, and a text of marks alone is none.
    const DispenserDescription marks =
        readDispenserText("трк: \u202E\u202E" + std::string(200, 'x') + "\nрукав: \u202E\n");
    // The value holds 202 characters as typed. All 200 "x" stay and no notice of a cut follows, so
    // the marks are taken out before the length is measured.
    EXPECT_EQ(recordText(marks, DispenserKey::dispenser), std::string(200, 'x'));
    // Asks the map itself, as what has to be shown is that no entry was made for the key.
    EXPECT_EQ(marks.recordTexts.count(DispenserKey::nozzle), 0u);
    EXPECT_EQ(consoleText(dispenserWarnings(marks.notices)),
              "\nвнимание: kolonka.txt, строка 1: убраны невидимые знаки направления текста"
              "\nвнимание: kolonka.txt, строка 2: убраны невидимые знаки направления текста");
}

// For the tests that need a real file: the reader opens by path here, and what opening it gave is
// part of the result.
class DispenserFileOnDisk : public ScratchFolderTest {
protected:
    std::string path() const { return pathOf("kolonka.txt"); }
};

TEST_F(DispenserFileOnDisk, ReadsItsStartAndSaysWhenItGoesOn)
{
    // The stream is a temporary, closed at the end of this statement, so its bytes are in the file
    // before the reader opens it. Binary mode keeps "\n" from becoming CR LF on Windows, which
    // would change the size counted below.
    std::ofstream(path(), std::ios::binary) << "контроллер: коэффициент\nустановлено: 1\n";
    const DispenserFile file = readDispenserFile(path().c_str());
    ASSERT_EQ(file.opening, FileOpening::opened);
    EXPECT_EQ(file.description.settings.controller.form, ControllerForm::factor);
    EXPECT_TRUE(file.description.notices.empty());

    // Replaces the first file with one longer than kLargestDispenserFile by the bytes of its first
    // line. The rest is a single comment of "#", so wherever the reading stops, the cut leaves no
    // half line to be noted as a fault.
    std::ofstream(path(), std::ios::binary) << "шаг: 0,05\n" << std::string(kLargestDispenserFile, '#');
    const DispenserFile cut = readDispenserFile(path().c_str());
    ASSERT_EQ(cut.opening, FileOpening::opened);
    EXPECT_EQ(cut.description.settings.controller.step, 0.05);
    // Exactly one notice: a file cut is said once and its start is still used, as the step of 0.05
    // shows.
    ASSERT_EQ(cut.description.notices.size(), 1u);
    EXPECT_EQ(cut.description.notices[0].kind, Kind::fileCut);

    // A file that is not there is an outcome of its own, apart from one that is there and refused.
    EXPECT_EQ(readDispenserFile(pathOf("nowhere.txt").c_str()).opening, FileOpening::missing);
}

#ifndef _WIN32
// A FIFO would keep the open waiting for a writer, /dev/zero would fill the
// description with zeros: neither is read.
TEST_F(DispenserFileOnDisk, AFifoOrADeviceIsRefusedWithoutWaiting)
{
    // Asserted, as without the FIFO the next check would meet a missing file and fail for another
    // reason.
    ASSERT_EQ(::mkfifo(path().c_str(), 0666), 0);
    EXPECT_EQ(readDispenserFile(path().c_str()).opening, FileOpening::notRegular);
    // The name has to be free first: create_symlink throws if something already stands at the
    // path.
    std::filesystem::remove(path());
    // A link needs no special rights, where making a device node would. It also covers a path that
    // reaches the device indirectly.
    std::filesystem::create_symlink("/dev/zero", path());
    EXPECT_EQ(readDispenserFile(path().c_str()).opening, FileOpening::notRegular);
}
#endif

// The warnings in their words, each a line of its own.
TEST(DispenserWarnings, SayWhatIsWrongAndWhatTheProgramTakes)
{
    const DispenserDescription description = readDispenserText(
        "колонка: 3\n"
        "контроллер коэффициент\n"
        "шаг: пять\n"
        "предел: 150\n"
        "установлено: -120\n"
        "предел: 0,3\n");
    // Each warning begins with a line break and ends without one, so the expected text does the
    // same. The first warning spells out the known keys in order: a key added to the program has
    // to be added here too.
    EXPECT_TRANSCRIPT(
        consoleText(dispenserWarnings(description.notices)),
        "\nвнимание: kolonka.txt, строка 1: неизвестный ключ «колонка», строка пропущена (ключи: контроллер, "
        "установлено, шаг, предел, дискретность, азс, трк, рукав, топливо, мерник, исполнитель, владелец, тип трк, "
        "заводской номер, свидетельство мерника, температура топлива, температура воздуха, методика, пломбы сняты, "
        "пломбы установлены, проверил)"
        "\nвнимание: kolonka.txt, строка 2: нет двоеточия между ключом и значением («контроллер коэффициент»), "
        "строка пропущена"
        "\nвнимание: kolonka.txt, строка 3: «пять» не число, строка пропущена, шаг 0,01"
        "\nвнимание: kolonka.txt, строка 4: «150» вне допустимого: нужно больше 0 и меньше 100, строка пропущена, "
        "пределы 0,25 и 0,5 %"
        "\nвнимание: kolonka.txt, строка 5: «-120» — нужно от -50 до 50, не учтено"
        "\nвнимание: kolonka.txt, строка 6: ключ «предел» уже был в строке 4, эта строка пропущена");
    // A factor's step is a factor's: its default is taken.
    const DispenserDescription factorStep = readDispenserText("контроллер: коэффициент\nустановлено: 1\nшаг: 0\n");
    // The same fault as a percent step of 0, but the default named is 0,0001, so the wording
    // depends on the form the whole text settles on.
    EXPECT_TRANSCRIPT(consoleText(dispenserWarnings(factorStep.notices)),
                      "\nвнимание: kolonka.txt, строка 3: «0» вне допустимого: нужно больше 0 и не больше 9 знаков "
                      "после запятой, строка пропущена, шаг 0,0001");
    const DispenserDescription forms = readDispenserText("контроллер: литры\n");
    // One warning speaks for the value set and the step too, since neither can be judged without a
    // known form.
    EXPECT_TRANSCRIPT(consoleText(dispenserWarnings(forms.notices)),
                      "\nвнимание: kolonka.txt, строка 1: контроллер «литры» неизвестен (бывает процент, коэффициент "
                      "или импульсов на литр); установлено и шаг не учтены; поправка показана в процентах к нынешней "
                      "с шагом 0,01");
    const DispenserDescription factor =
        readDispenserText("контроллер: коэффициент\nустановлено: 0\nрукав: " + std::string(201, '1') + "\n");
    EXPECT_TRANSCRIPT(consoleText(dispenserWarnings(factor.notices)),
                      "\nвнимание: kolonka.txt, строка 1: для контроллера «коэффициент» нужна строка «установлено: …» "
                      "с нынешним значением; поправка показана в процентах к нынешней с шагом 0,01"
                      "\nвнимание: kolonka.txt, строка 2: «0» — нужно от 0,5 до 2, не учтено"
                      "\nвнимание: kolonka.txt, строка 3: текст длиннее 200 знаков, взяты первые 200");
}

// A file of thousands of faulty lines shows the first ten warnings and a
// line that counts the others; the count of all of them goes on.
TEST(DispenserWarnings, AreShownTenAtMostAndTheOthersCounted)
{
    // Each "x" line has no colon and gives exactly one notice, so the count of lines is also the
    // count of warnings.
    auto linesWithoutAColon = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "x\n";
        return text;
    };
    struct ShownCase {
        int faultyLines;
        std::string after;  // after the tenth shown
    };
    // Nine and ten stay without a closing line; eleven is the first to get one, with 11 - 10 = 1
    // left over. The last row, 30'000 - 10 = 29990, shows that the counting does not stop where
    // the showing does.
    const ShownCase cases[] = {
        {9, ""},
        {10, ""},
        {11, "\nвнимание: ещё предупреждений о kolonka.txt: 1 (показаны первые 10)"},
        {30'000, "\nвнимание: ещё предупреждений о kolonka.txt: 29990 (показаны первые 10)"},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.faultyLines);
        const DispenserDescription description = readDispenserText(linesWithoutAColon(c.faultyLines));
        const ShownWarnings warnings = shownDispenserWarnings(description.notices);
        // The total counts the hidden warnings as well as those shown. The cast avoids comparing a
        // signed count with an unsigned one.
        EXPECT_EQ(warnings.total, static_cast<std::size_t>(c.faultyLines));
        std::string expected;
        for (int line = 1; line <= std::min(c.faultyLines, 10); ++line) {
            expected += "\nвнимание: kolonka.txt, строка " + std::to_string(line) +
                        ": нет двоеточия между ключом и значением («x»), строка пропущена";
        }
        EXPECT_TRANSCRIPT(consoleText(warnings.shown), expected + c.after);
    }
}

// The warnings about a controller's settings name the line of the key they
// refuse, the value and what it was judged against, each a line that a
// console of 80 columns shows whole for the values a dispenser has.
TEST(DispenserWarnings, NameTheSettingsNoControllerOfTheFormHas)
{
    struct SettingCase {
        // The text of the description to read; the other field is all the warnings it must give.
        std::string kolonka;
        std::string warnings;
    };
    const SettingCase cases[] = {
        {"установлено: 60\nшаг: 5\n",
         "\nвнимание: kolonka.txt, строка 1: «60» — нужно от -50 до 50, не учтено"
         "\nвнимание: kolonka.txt, строка 2: шаг «5» больше 1, взят 0,01"},
        {"контроллер: коэффициент\nустановлено: 1,0000\nшаг: 0,05\n",
         "\nвнимание: kolonka.txt, строка 3: шаг «0,05» больше 0,01, взят 0,0001"},
        {"контроллер: импульсов на литр\nустановлено: 100000,1\n",
         "\nвнимание: kolonka.txt, строка 1: для контроллера «импульсов на литр» нужна строка «установлено: …» с "
         "нынешним значением; поправка показана в процентах к нынешней с шагом 0,01"
         "\nвнимание: kolonka.txt, строка 2: «100000,1» — нужно от 1 до 100000, не учтено"},
        {"контроллер: импульсов на литр\nустановлено: 998,5\nшаг: 10\n",
         "\nвнимание: kolonka.txt, строка 3: шаг «10» больше 9,985, взят 0,01"},
        {"установлено: 1,234\n", "\nвнимание: kolonka.txt, строка 1: «1,234» не кратно шагу 0,01, но учтено"},
        {"контроллер: коэффициент\nшаг: 0,001\nустановлено: 1,0005\n",
         "\nвнимание: kolonka.txt, строка 3: «1,0005» не кратно шагу 0,001, но учтено"},
    };
    for (const SettingCase& c : cases) {
        const std::string warnings = consoleText(dispenserWarnings(readDispenserText(c.kolonka).notices));
        EXPECT_TRANSCRIPT(warnings, c.warnings);
        // Only the warning of a form without its value set is longer.
        for (const std::string& line : transcript::linesOf(warnings)) {
            // Exempts that warning by its words, so rewording it means changing this search as
            // well; the range warnings say "нужно" and are not caught by it.
            if (line.find("нужна строка") == std::string::npos) {
                // Counts characters, not bytes: a Cyrillic letter takes two bytes in UTF-8 but one
                // column on the console.
                EXPECT_LE(characterCount(line), kWidestConsoleLine) << line;
            }
        }
    }
}

}  // namespace
