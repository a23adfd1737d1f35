#include "sweep_answer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "cp1251_text.h"

namespace {

// References 50 40 30 20 10, raw values 49.5 39.6 29.7 19.8 9.9. The mean
// difference is zero where the raw values corrected by x % sum to the
// references: 150 = 148.5... * (1 + x / 100), x = 1.0101022... with the
// single-precision raw values summed in double.
const RefuelTable kFuel = {{{50, 49.5f}, {40, 39.6f}, {30, 29.7f}, {20, 19.8f}, {10, 9.9f}}};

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
    const ZeroCorrection zero = zeroMeanCorrection(kFuel);
    EXPECT_TRUE(zero.dependsOnCorrection);
    EXPECT_EQ(zero.value, 1.01010227203369140625f);

    const RefuelTable noRaw = {{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}};
    EXPECT_FALSE(zeroMeanCorrection(noRaw).dependsOnCorrection);
    const RefuelTable cancelling = {{{1, 5}, {1, -5}, {1, 0}, {1, 0}, {1, 0}}};
    EXPECT_FALSE(zeroMeanCorrection(cancelling).dependsOnCorrection);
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
         std::string(cp1251(u8"средняя разность ближе всего к нулю при поправке 1,0000: 0,003000\n"
                            u8"средняя разность равна нулю при поправке 1,0101\n")
                         .view())},
        {"zero beyond the end", finishedWith(-3, -1, 5, -1, 0.597f),
         std::string(cp1251(u8"средняя разность ближе всего к нулю при поправке -1,0000: 0,5970\n"
                            u8"средняя разность равна нулю при поправке 1,0101, вне перебранного диапазона\n")
                         .view())},
        {"zero below the start", finishedWith(2, 5, 4, 2, -0.2939f),
         std::string(cp1251(u8"средняя разность ближе всего к нулю при поправке 2,0000: -0,2939\n"
                            u8"средняя разность равна нулю при поправке 1,0101, вне перебранного диапазона\n")
                         .view())},
        {"just as many rows as Excel opens", finishedWith(-2, 2, 1'048'576, 1, 0.003f),
         std::string(cp1251(u8"средняя разность ближе всего к нулю при поправке 1,0000: 0,003000\n"
                            u8"средняя разность равна нулю при поправке 1,0101\n")
                         .view())},
        {"one row more than Excel opens", finishedWith(-2, 2, 1'048'577, 1, 0.003f),
         std::string(cp1251(u8"средняя разность ближе всего к нулю при поправке 1,0000: 0,003000\n"
                            u8"средняя разность равна нулю при поправке 1,0101\n"
                            u8"строк в таблице: 1048577, Excel откроет только первые 1048576\n")
                         .view())},
    };
    for (const AnswerCase& c : cases) EXPECT_EQ(sweepAnswer(c.outcome, kFuel), c.expected) << c.name;
}

TEST(SweepAnswer, SaysLessWhenThereIsLessToSay)
{
    // Every mean NaN: no closest row. Raw values summing to zero: the mean
    // does not depend on the correction.
    const RefuelTable noRaw = {{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}};
    EXPECT_EQ(sweepAnswer(SweepOutcome{}, noRaw),
              std::string(cp1251(u8"средняя разность от поправки не зависит\n").view()));
    // A zero correction beyond single precision: no line for it.
    const float huge = std::numeric_limits<float>::max();
    const RefuelTable tiny = {{{huge, 1e-30f}, {huge, 0}, {0, 0}, {0, 0}, {0, 0}}};
    EXPECT_EQ(sweepAnswer(SweepOutcome{}, tiny), "");
}

// The range note names a zero that lies outside the rows of the table, as
// the texts of the zero and of the first and last rows show them.
TEST(SweepAnswer, JudgesTheZeroAgainstTheRowsWritten)
{
    // The zero correction of the fuel data is 1.0101022..., shown as 1,0101.
    constexpr auto kZero = cp1251(u8"средняя разность равна нулю при поправке 1,0101");
    constexpr auto kOutside = cp1251(u8", вне перебранного диапазона");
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
        const std::string answer = sweepAnswer(finishedWith(c.first, c.last, 10, c.first, 1), kFuel);
        const std::string expected =
            std::string(kZero.view()) + (c.outside ? std::string(kOutside.view()) : std::string()) + "\n";
        EXPECT_TRUE(answer.ends_with(expected)) << c.name << ": " << answer;
    }
}

}  // namespace
