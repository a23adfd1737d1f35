// The correction that keeps every dose closest to zero, exactly on the
// values as typed: hand-made cases, and random tables against a search of
// the largest error's minimum that shares nothing with the corners.

#include "answer/exact_doses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "doses/own_corrections.h"
#include "emulated_samples.h"
#include "refuel_tables.h"

namespace {

const RefuelTable& kHonest = tables::kHonest;

ExactDoses exactOf(const RefuelTable& table) { return exactDoses(table, tables::typedAsShortest(table)); }

TEST(ExactLargestError, IsTakenOverTheComparedDosesOnly)
{
    const ExactDoses honest = exactOf(kHonest);
    EXPECT_NEAR(nearestDouble(*exactLargestError(honest, *exactNumberFromText("2,5727"))), 0.3647, 1e-4);
    const RefuelTable withZeros = {{{100.0f, 102.0f}, {100.0f, 0.0f}, {0.0f, 100.0f}, {100.0f, 99.0f}, {0, 0}}};
    EXPECT_EQ(*exactLargestError(exactOf(withZeros), ExactNumber(0)), ExactNumber(2));
    const RefuelTable nothing = {{{100.0f, 0.0f}, {0.0f, 100.0f}, {0, 0}, {0, 0}, {0, 0}}};
    EXPECT_FALSE(exactLargestError(exactOf(nothing), ExactNumber(0)).has_value());
}

// The largest |error| over the compared doses at x, in long double from the
// formula of the error itself, not from the lines that exactEvenCorrection
// takes.
long double largestErrorReference(const RefuelTable& table, long double x)
{
    long double largest = 0;
    for (const RefuelPair& pair : table) {
        if (!ownCorrection(pair)) continue;
        const long double reference = pair.reference;
        largest = std::max(largest, std::fabs((pair.raw * (1 + x / 100) - reference) * 100 / reference));
    }
    return largest;
}

// The smallest largest |error| found by search alone: the largest |error| is
// convex in x and smallest between the smallest and the largest own
// correction; a ternary search narrows that range to nothing.
long double searchedEvenCorrection(const RefuelTable& table)
{
    long double low = std::numeric_limits<long double>::max();
    long double high = std::numeric_limits<long double>::lowest();
    for (const RefuelPair& pair : table) {
        if (const std::optional<double> own = ownCorrection(pair)) {
            low = std::min(low, static_cast<long double>(*own));
            high = std::max(high, static_cast<long double>(*own));
        }
    }
    for (int i = 0; i < 300; ++i) {
        const long double third = (high - low) / 3;
        if (largestErrorReference(table, low + third) < largestErrorReference(table, high - third)) {
            high -= third;
        } else {
            low += third;
        }
    }
    return (low + high) / 2;
}

TEST(EvenCorrection, KeepsEveryDoseClosestToZero)
{
    // With the two doses whose lines meet there: one dose twice at its own
    // zero; 0 where the test does not judge them.
    struct EvenCase {
        const char* name;
        RefuelTable table;
        std::string shownCorrection;
        int firstDose = 0;
        int secondDose = 0;
    };
    const EvenCase cases[] = {
        // Where the 5 L dose's line meets the 100 L dose's: +0,20 and -0,20 %.
        {"the honest doses", kHonest, "2,3996", 1, 5},
        // All alike: their own correction.
        {"every dose needs 1 %", {{{10.1f, 10}, {20.2f, 20}, {50.5f, 50}, {101, 100}, {202, 200}}}, "1,0000"},
        // One defined dose: its own correction, whatever the others hold.
        {"one dose", {{{101, 100}, {5, 0}, {0, 5}, {0, 0}, {0, 0}}}, "1,0000", 1, 1},
        // Two doses that need 1 and 3 %: where their errors are opposite,
        // x = (0,990099 + 2,912621) / (100/101 + 100/103) = 1,99020, both 0,97 % off.
        {"two doses", {{{101, 100}, {103, 100}, {0, 0}, {0, 0}, {0, 0}}}, "1,9902", 1, 2},
        // A negative raw value flips its line: the corner is of the other kind.
        {"a negative raw value", {{{5, -160}, {10, 320}, {20, 640}, {40, 1280}, {80, 2560}}}, "-100,0000"},
        // Two small doses at low flow bound it: 0,2518 % each.
        {"two small doses",
         {{{2.04f, 2.02f}, {2.03f, 2.00f}, {101.47f, 100.00f}, {101.50f, 100.03f}, {101.44f, 100.01f}}},
         "1,2444",
         1,
         2},
        // Four doses alike meet the fifth at the same corner: the lowest
        // numbers are named.
        {"four doses alike", {{{100, 100}, {100, 100}, {100, 100}, {100, 100}, {110, 100}}}, "4,7619", 1, 5},
    };
    for (const EvenCase& c : cases) {
        const ExactDoses doses = exactOf(c.table);
        const std::optional<ExactEvenCorrection> even = exactEvenCorrection(doses);
        ASSERT_TRUE(even.has_value()) << c.name;
        EXPECT_EQ(roundedLayoutText(even->value), c.shownCorrection) << c.name;
        EXPECT_EQ(even->largest, *exactLargestError(doses, even->value)) << c.name;
        if (c.firstDose == 0) continue;
        EXPECT_EQ(even->firstDose, c.firstDose) << c.name;
        EXPECT_EQ(even->secondDose, c.secondDose) << c.name;
    }
    const RefuelTable noDose = {{{100.0f, 0.0f}, {0.0f, 100.0f}, {0, 0}, {0, 0}, {0, 0}}};
    EXPECT_FALSE(exactEvenCorrection(exactOf(noDose)).has_value());
}

// Random tables against the search: realistic doses (1 to 200 L, meters off
// by up to ±5 % and spread by up to 1 %), and any values of either sign.
TEST(EvenCorrection, AgreesWithASearchOnRandomTables)
{
    const unsigned seed = std::random_device{}();
    std::printf("random seed: %u\n", seed);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> volume(1.0, 200.0);
    std::uniform_real_distribution<double> meterOff(-5.0, 5.0);
    std::uniform_real_distribution<double> spread(-0.5, 0.5);
    std::uniform_real_distribution<double> anyValue(-1000.0, 1000.0);
    std::uniform_int_distribution<int> undefinedDoses(0, 3);
    for (long long i = 0; i < sampleCount(20'000); ++i) {
        RefuelTable table;
        const bool realistic = i % 2 == 0;
        const double off = meterOff(random);
        for (RefuelPair& pair : table) {
            if (realistic) {
                pair.reference = static_cast<float>(volume(random));
                pair.raw = static_cast<float>(pair.reference * (1 + (off + spread(random)) / 100));
            } else {
                pair.reference = static_cast<float>(anyValue(random));
                pair.raw = static_cast<float>(anyValue(random));
            }
        }
        // Some doses left undefined.
        for (int k = undefinedDoses(random); k > 0; --k) table[random() % table.size()].raw = 0.0f;

        // On the floats' own values, which the search takes too.
        const std::optional<ExactEvenCorrection> even = exactEvenCorrection(exactDoses(table, TypedRefuelTable{}));
        const bool anyDefined =
            std::any_of(table.begin(), table.end(), [](const RefuelPair& p) { return ownCorrection(p).has_value(); });
        ASSERT_EQ(even.has_value(), anyDefined) << "table " << i;
        if (!even) continue;
        const long double searched = searchedEvenCorrection(table);
        const double value = nearestDouble(even->value);
        const long double atEven = largestErrorReference(table, value);
        const long double atSearched = largestErrorReference(table, searched);
        // Never worse than the search, but for the rounding of the search.
        ASSERT_LE(atEven, atSearched * (1 + 1e-9L) + 1e-9L)
            << "table " << i << ": " << value << " against " << static_cast<double>(searched);
        if (realistic) {
            ASSERT_NEAR(value, static_cast<double>(searched), 1e-6) << "table " << i;
        }
    }
}

}  // namespace
