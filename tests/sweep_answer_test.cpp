#include "answer/sweep_answer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "program_texts.h"
#include "refuel_tables.h"
#include "transcript_check.h"

namespace {

using namespace texts;

// References 50 40 30 20 10, raw values 49.5 39.6 29.7 19.8 9.9 (kFuelData).
// The mean difference is zero where the raw values corrected by x % sum to
// the references: 150 = 148.5... * (1 + x / 100), x = 1.01010230748... with the
// single-precision raw values summed in double. Each of them alone needs
// 1/0.99 - 1 = 1.0101...: every reference is 1/0.99 of its raw value.
const RefuelTable kFuel = {{{50, 49.5f}, {40, 39.6f}, {30, 29.7f}, {20, 19.8f}, {10, 9.9f}}};

// The answer in UTF-8, as the tests' texts are and a failure shows readably.
std::string answer(const SweepOutcome& outcome, const RefuelTable& table, std::int16_t typedEnd, bool inTxtWarned)
{
    return sweepAnswerText(sweepAnswer(outcome, table, tables::typedAsShortest(table), typedEnd, DispenserSettings{}),
                           inTxtWarned);
}

// A sweep whose rows ran from `first` to `last`.
SweepOutcome finishedWith(float first, float last, long long rows, float closestCorrection, float closestMean)
{
    SweepOutcome outcome;
    outcome.firstCorrection = first;
    outcome.lastCorrection = last;
    outcome.rowsWritten = rows;
    outcome.closestRowFound = true;
    outcome.closestCorrection = closestCorrection;
    outcome.closestMean = closestMean;
    return outcome;
}

TEST(ZeroMeanCorrection, SolvesTheMeanForZero)
{
    const ZeroCorrection zero = zeroMeanCorrection(kFuel, tables::typedAsShortest(kFuel));
    EXPECT_TRUE(zero.dependsOnCorrection);
    // Exactly on the values as typed, 1,5 * 100 / 148,5 = 100 / 99, neither the
    // floats' 1,01010227... nor their sums' in double 1,01010230...
    EXPECT_DOUBLE_EQ(zero.value, 100.0 / 99.0);
    EXPECT_EQ(zero.text, "1,0101");

    const RefuelTable noRaw = {{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}};
    EXPECT_FALSE(zeroMeanCorrection(noRaw, tables::typedAsShortest(noRaw)).dependsOnCorrection);
    const RefuelTable cancelling = {{{1, 5}, {1, -5}, {1, 0}, {1, 0}, {1, 0}}};
    EXPECT_FALSE(zeroMeanCorrection(cancelling, tables::typedAsShortest(cancelling)).dependsOnCorrection);
}

TEST(SweepAnswer, NamesTheClosestRowAndTheZeroCorrection)
{
    struct AnswerCase {
        const char* name;
        SweepOutcome outcome;
        std::string expected;
    };
    const AnswerCase cases[] = {
        {"zero inside the range", finishedWith(-2, 2, 5, 1, 0.003f),
         closestRow("1,0000", "0,003000") + zeroAt("1,0101") + kFuelDoses},
        {"zero beyond the end", finishedWith(-3, -1, 5, -1, 0.597f),
         closestRow("-1,0000", "0,5970") + zeroOutside("1,0101") + kFuelDoses},
        {"zero below the start", finishedWith(2, 5, 4, 2, -0.2939f),
         closestRow("2,0000", "-0,2939") + zeroOutside("1,0101") + kFuelDoses},
        {"just as many rows as Excel opens", finishedWith(-2, 2, 1'048'576, 1, 0.003f),
         closestRow("1,0000", "0,003000") + zeroAt("1,0101") + kFuelDoses},
        {"one row more than Excel opens", finishedWith(-2, 2, 1'048'577, 1, 0.003f),
         closestRow("1,0000", "0,003000") + zeroAt("1,0101") + kFuelDoses +
             "строк в таблице: 1048577, Excel откроет только первые 1048576\n"},
    };
    for (const AnswerCase& c : cases) {
        // Each sweep reached the end it was given, its last row.
        const auto typedEnd = static_cast<std::int16_t>(c.outcome.lastCorrection);
        EXPECT_TRANSCRIPT(answer(c.outcome, kFuel, typedEnd, false), c.expected) << c.name;
    }
}

TEST(SweepAnswer, SaysLessWhenThereIsLessToSay)
{
    // Every mean NaN: no closest row. Raw values summing to zero: the mean
    // does not depend on the correction.
    const RefuelTable noRaw = {{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}};
    EXPECT_TRANSCRIPT(answer(SweepOutcome{}, noRaw, 2, false), kZeroIndependent);
    // A zero correction beyond single precision: no line for it.
    const float huge = std::numeric_limits<float>::max();
    const RefuelTable tiny = {{{huge, 1e-30f}, {huge, 0}, {0, 0}, {0, 0}, {0, 0}}};
    EXPECT_TRANSCRIPT(answer(SweepOutcome{}, tiny, 2, false), "");
    // Nor a warning about in.txt under an answer that is not there.
    EXPECT_TRANSCRIPT(answer(SweepOutcome{}, tiny, 2, true), "");
}

// The range note names a zero that lies outside the rows of the table, as
// the texts of the zero and of the first and last rows show them.
TEST(SweepAnswer, JudgesTheZeroAgainstTheRowsWritten)
{
    // The zero correction of the fuel data is 1.0101022..., shown as 1,0101.
    struct RangeCase {
        const char* name;
        float first;
        float last;
        bool outside;
    };
    const RangeCase cases[] = {
        // -1, 3, 1e-8: the step stalls at the first row, far below the zero.
        {"a sweep stalled at its first row", -1, -1, true},
        // -3, 2, 0.3: the last row is 1.7999..., the typed end lies beyond the zero.
        {"a last row short of the zero", -3, 1.79999995f, false},
        {"a last row short of a zero above it", -3, 1.0f, true},
        // The zero shows as 1,0101, and so do these rows: the zero is no
        // further out than the rows' own texts.
        {"a zero shown as the last row", -1, 1.01010001f, false},
        {"a zero shown as the first row", 1.01010001f, 3, false},
        {"a first row just above the zero's text", 1.0102f, 3, true},
        {"a last row just below the zero's text", -1, 1.0100999f, true},
    };
    for (const RangeCase& c : cases) {
        const std::string told = answer(finishedWith(c.first, c.last, 10, c.first, 1), kFuel, 1, false);
        const std::string expected = c.outside ? zeroOutside("1,0101") + kFuelDoses : zeroAt("1,0101") + kFuelDoses;
        EXPECT_TRUE(told.ends_with(expected)) << c.name << ": " << told;
    }
}

// The float sum of the steps can pass the end a step early (-1 to 1 by 0.1
// ends at 0,9000): a zero between the last row and the typed end is named as
// that, with the remedy, rather than as outside the range typed.
TEST(SweepAnswer, TellsAZeroThatTheStepsFellShortOf)
{
    // Every reference 1.0095 times its raw value: the zero is at 0,95 %.
    const RefuelTable table = {
        {{100.95f, 100.0f}, {50.475f, 50.0f}, {20.19f, 20.0f}, {10.095f, 10.0f}, {201.9f, 200.0f}}};
    const std::string zero = "средняя разность равна нулю при поправке 0,9500";
    const std::string shortOfTheEnd =
        ", после последней строки таблицы 0,9000: шаги не дошли до конца перебора 1, увеличьте его на 1";
    const std::string outside = ", вне перебранного диапазона";
    struct ShortCase {
        const char* name;
        SweepEnd end;
        std::int16_t typedEnd;
        std::string note;
    };
    const ShortCase cases[] = {
        {"the sweep reached its end", SweepEnd::reachedEnd, 1, shortOfTheEnd},
        // A stalled step did not reach it: a larger end would not help.
        {"the step stalled", SweepEnd::stepTooSmall, 1, outside},
        {"the zero beyond the typed end too", SweepEnd::reachedEnd, 0, outside},
    };
    for (const ShortCase& c : cases) {
        SweepOutcome outcome = finishedWith(-1, 0.90000004f, 20, 0.90000004f, 0.04f);
        outcome.end = c.end;
        const std::string told = answer(outcome, table, c.typedEnd, false);
        EXPECT_NE(told.find(zero + c.note + "\n"), std::string::npos) << c.name << ": " << told;
    }
}

// After warnings about in.txt, the answer says that it rests on in.txt as read.
TEST(SweepAnswer, EndsWithAWarningWhenInTxtDrewWarnings)
{
    const SweepOutcome outcome = finishedWith(-2, 2, 5, 1, 0.003f);
    const std::string clean = answer(outcome, kFuel, 2, false);
    EXPECT_TRANSCRIPT(answer(outcome, kFuel, 2, true), clean + kAnswerAfterWarnings);
    EXPECT_EQ(clean.find(kAnswerAfterWarnings), std::string::npos);
}

}  // namespace
