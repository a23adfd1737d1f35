/*
 * Checks the text of the dose table at two levels. Two tests render a whole table through tableFor
 * and compare its characters, one against a stored layout and one by searching for single lines.
 * The last test calls the formatting functions directly with small case tables, covering typed
 * values, signed errors and controller settings. The tests share only constant data, so they can
 * run in any order.
 */
#include "answer/dose_table_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "answer/sweep_answer.h"
#include "number_text/number_text.h"
#include "program_texts.h"
#include "refuel_tables.h"
#include "transcript_check.h"

namespace {

using namespace texts;

const RefuelTable& kHonest = tables::kHonest;

// Gives each dose its shortest text as the typed form, then builds and formats the table, so a
// test needs only the numbers. Passing {} takes the default settings.
std::string tableFor(const RefuelTable& doses, const DispenserSettings& settings)
{
    return doseTableText(doseTable(doses, tables::typedAsShortest(doses), settings));
}

// The layout, character by character: the dose's number in 4 columns, the
// values in 11, the errors in 12, 13 and 13, the labels in 26.
TEST(DoseTableText, LaysTheTableOutInItsColumns)
{
    // texts::kHonestDosesTable spells out every character of the layout.
    EXPECT_TRANSCRIPT(tableFor(kHonest, {}), kHonestDosesTable);
}

// A longer value widens its own line, keeping a blank before it; the others
// keep their columns.
TEST(DoseTableText, ALongValueWidensItsOwnLineOnly)
{
    // A copy, because the honest doses are shared by the other tests.
    RefuelTable doses = kHonest;
    doses[2] = {123456792.0f, 123456792.0f};
    const std::string text = tableFor(doses, {});
    // The text 123456792,00 has 12 characters for a column of 11, so the line grows by one. Equal
    // reference and reading give the error 0,00. The leading line break pins the match to the
    // start of a line.
    EXPECT_NE(text.find("\n   3 123456792,00 123456792,00        0,00"), std::string::npos) << text;
    EXPECT_NE(text.find("\n   2      10,25      10,00       -2,44"), std::string::npos) << text;
}

TEST(DoseTableText, WritesEachValueAsTheOperatorReadsIt)
{
    // As typed, its own decimals but at least two; beyond 9 significant
    // digits or outside 0,001 to 99999, the shortest text of its float.
    struct ValueCase {
        const char* typed;
        float value;
        const char* text;
    };
    const ValueCase values[] = {
        {"5", 5.0f, "5,00"},
        {"51,3", 51.3f, "51,30"},
        {"412,5", 412.5f, "412,50"},
        {"2,004", 2.004f, "2,004"},
        {"1,5e1", 15.0f, "15,00"},
        {"1,25e-1", 0.125f, "0,125"},
        {"+10", 10.0f, "10,00"},
        {"385,84", 385.84f, "385,84"},
        {"99999", 99999.0f, "99999,00"},
        {"0,001", 0.001f, "0,001"},
        {"100000", 100000.0f, "100000,00"},
        {"0,0001", 0.0001f, "0,0001"},
        {"123,456789", 123.456789f, "123,456789"},
        {"123,4567891", 123.4567891f, "123,45679"},
        {"0", 0.0f, "0,00"},
        {"-2,5", -2.5f, "-2,50"},
        {"1e30", 1e30f, "1e+30"},
        {"", std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const ValueCase& c : values) EXPECT_EQ(valueAsTypedText(c.typed, c.value), c.text) << c.typed;

    struct ErrorCase {
        std::optional<AnswerNumber> error;
        const char* text;
    };
    // The plus depends on the rounded text, not on the value: 0.004 is positive but shows as 0,00
    // and gets no sign. A missing error becomes a question mark.
    const ErrorCase errors[] = {{AnswerNumber{"0,36", 0.362}, "+0,36"},       {AnswerNumber{"-2,15", -2.1526}, "-2,15"},
                                {AnswerNumber{"0,00", 0.004}, "0,00"},        {AnswerNumber{"0,00", -0.004}, "0,00"},
                                {AnswerNumber{"0,13", 0.125}, "+0,13"},       {std::nullopt, "?"},
                                {AnswerNumber{"1234,50", 1234.5}, "+1234,50"}};
    for (const ErrorCase& c : errors) EXPECT_EQ(doseErrorText(c.error), c.text);

    Controller percentOnTop;
    Controller percentSet;
    percentSet.setValue = 1.2;
    percentSet.setValueText = "1.20";
    Controller factor;
    factor.form = ControllerForm::factor;
    factor.setValue = 1.0;
    factor.setValueText = "1,0000";
    factor.step = 0.0001;
    Controller pulses;
    pulses.form = ControllerForm::pulsesPerLitre;
    pulses.setValue = 1000.0;
    pulses.setValueText = "1000";
    struct FormCase {
        const Controller* controller;
        // A whole number and its count of decimals: {240, 2} is 2,40 and {10240, 4} is 1,0240.
        GridValue value;
        const char* text;
        const char* set;
    };
    const FormCase forms[] = {
        {&percentOnTop, {240, 2}, "+2,40 % к нынешней", ""},
        {&percentOnTop, {-5, 2}, "-0,05 % к нынешней", ""},
        {&percentOnTop, {0, 2}, "0,00 % к нынешней", ""},
        // The value set as typed, with at least the step's decimals.
        {&percentSet, {363, 2}, "3,63 %", "1,20 %"},
        {&factor, {10240, 4}, "коэффициент 1,0240", "1,0000"},
        {&pulses, {97657, 2}, "976,57 имп/л", "1000,00 имп/л"},
    };
    for (const FormCase& c : forms) {
        EXPECT_EQ(controllerValueText(*c.controller, c.value), c.text);
        EXPECT_EQ(setValueAsShown(*c.controller), c.set);
    }
    // Only the text changes, setValue stays 1.2. The expected 1,234 therefore has to come from the
    // typed text, with its third decimal kept.
    Controller moreDecimals = percentSet;
    moreDecimals.setValueText = "1,234";
    EXPECT_EQ(setValueAsShown(moreDecimals), "1,234 %");
}

}  // namespace
