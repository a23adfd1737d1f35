#include "doses/own_corrections.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "number_text/number_text.h"
#include "refuel_tables.h"

namespace {

// The sample in.txt: references 412,50 389,20 455,75 398,10 420,35, raw values
// 408,94 385,84 451,82 394,67 416,72.
const RefuelTable& kSample = tables::kSample;

RefuelTable sampleWith(int refuelling, RefuelPair pair)
{
    RefuelTable table = kSample;
    table[static_cast<std::size_t>(refuelling - 1)] = pair;
    return table;
}

std::string shown(const std::optional<double>& own) { return own ? dToCorrectionStrWithComma(*own) : "?"; }

TEST(OwnCorrection, ZeroesItsRefuellingAlone)
{
    struct OwnCase {
        const char* name;
        RefuelPair pair;
        std::string expected;
    };
    const float huge = std::numeric_limits<float>::max();
    const OwnCase cases[] = {
        // (412.5 - 408.94) * 100 / 408.94 = 0.87054...
        {"the sample's first", {412.50f, 408.94f}, "0,8705"},
        {"the sample's fifth", {420.35f, 416.72f}, "0,8711"},
        {"a dropped digit", {41.25f, 408.94f}, "-89,9129"},
        {"equal volumes", {50.0f, 50.0f}, "0,0000"},
        {"a negative raw value", {-99.0f, -100.0f}, "-1,0000"},
        {"raw 0", {412.5f, 0.0f}, "?"},
        // Beyond single precision: no correction a dispenser takes.
        {"a raw value too small for its reference", {huge, 1.0f}, "?"},
        {"an infinite reference", {std::numeric_limits<float>::infinity(), 1.0f}, "?"},
        {"a NaN", {std::numeric_limits<float>::quiet_NaN(), 1.0f}, "?"},
        // A reference of 0 is a value missing, not a dose: no -100 %.
        {"reference 0", {0.0f, 408.94f}, "?"},
        // Rounded once, from the double: (16777218 - 640) * 100 / 640 is
        // exactly 2621340.3125, whose float is 2621340.25.
        {"rounded from its double", {16777218.0f, 640.0f}, "2621340,3125"},
    };
    for (const OwnCase& c : cases) EXPECT_EQ(shown(ownCorrection(c.pair)), c.expected) << c.name;
}

// "N own low..high" for each refuelling that stands apart on its own, and
// "N,M ownLow-ownHigh low..high" for refuellings that stand apart alike.
std::string describe(const std::vector<StandingApart>& apart)
{
    std::string text;
    for (const StandingApart& a : apart) {
        for (std::size_t i = 0; i < a.refuellings.size(); ++i) {
            if (i > 0) text += ',';
            text += std::to_string(a.refuellings[i]);
        }
        // Appended piece by piece: g++ 12 warns wrongly about "x" + a string.
        text.append(" ").append(dToCorrectionStrWithComma(a.ownLow));
        if (a.refuellings.size() > 1) text.append("-").append(dToCorrectionStrWithComma(a.ownHigh));
        text.append(" ").append(dToCorrectionStrWithComma(a.othersLow));
        text.append("..").append(dToCorrectionStrWithComma(a.othersHigh)).append("; ");
    }
    return text;
}

TEST(StandingApart, NamesTheRefuellingsThatATypoMoved)
{
    struct ApartCase {
        const char* name;
        RefuelTable table;
        std::string expected;
    };
    const RefuelTable twoTypos = sampleWith(2, {38.92f, 385.84f});
    const ApartCase cases[] = {
        // Own corrections 0,8705 0,8708 0,8698 0,8691 0,8711: tenths of a
        // percent apart at most.
        {"the sample", kSample, ""},
        {"a dropped digit", sampleWith(1, {41.25f, 408.94f}), "1 -89,9129 0,8691..0,8711; "},
        {"a slipped comma", sampleWith(5, {420.35f, 41.672f}), "5 908,7109 0,8691..0,8708; "},
        {"two digits swapped", sampleWith(5, {420.35f, 461.72f}), "5 -8,9600 0,8691..0,8708; "},
        // The median stays with the three sound ones. One above it and one
        // below: each named on its own, the others' range that of the doses
        // not named.
        {"two typos in different refuellings",
         [&] {
             RefuelTable table = twoTypos;
             table[3] = {398.10f, 39.467f};
             return table;
         }(),
         "2 -89,9129 0,8698..0,8711; 4 908,6908 0,8698..0,8711; "},
        // A refuelling without an own correction is left out of the median
        // and says nothing itself.
        {"raw 0", sampleWith(3, {455.75f, 0.0f}), ""},
        {"raw 0 and a typo",
         [] {
             RefuelTable table = sampleWith(3, {455.75f, 0.0f});
             table[0] = {41.25f, 408.94f};
             return table;
         }(),
         "1 -89,9129 0,8691..0,8711; "},
        // Fewer than three to compare: no median to trust.
        {"two defined", {{{412.5f, 408.94f}, {41.25f, 408.94f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}}}, ""},
        // One point is the limit: 0,99 from the median says nothing, 1,01 does.
        {"just under one point",
         {{{100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {100.99f, 100.0f}}},
         ""},
        {"just over one point",
         {{{100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {101.01f, 100.0f}}},
         "5 1,0100 0,0000..0,0000; "},
        // Four defined: the median is the mean of the middle two (0 and 1.5).
        {"the median of four",
         {{{100.0f, 100.0f}, {100.0f, 100.0f}, {101.5f, 100.0f}, {103.0f, 100.0f}, {1.0f, 0.0f}}},
         "4 3,0000 0,0000..1,5000; "},
        {"reference 0 and a typo",
         [] {
             RefuelTable table = sampleWith(3, {0.0f, 451.82f});
             table[0] = {41.25f, 408.94f};
             return table;
         }(),
         "1 -89,9129 0,8691..0,8711; "},
        // A large dose pulls the zero: raw 1000 of 1400 in all, so that its
        // own correction moves the zero by 1000/1400 of its distance from the
        // median. 0,27 points moves it by 0,193, 0,29 by 0,207: past 0,2.
        {"a large dose just under the pull",
         {{{100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {1002.7f, 1000.0f}}},
         ""},
        {"a large dose just over the pull",
         {{{100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {1002.9f, 1000.0f}}},
         "5 0,2900 0,0000..0,0000; "},
        // Small doses at low flow that need more, alike: one warning.
        {"two alike above the median",
         {{{2.07f, 2.0f}, {5.17f, 5.0f}, {10.22f, 10.0f}, {20.45f, 20.0f}, {51.15f, 50.0f}}},
         "1,2 3,4000-3,5000 2,2000..2,3000; "},
        // Two on one side more than a point apart are no pair.
        {"two apart on one side, not alike",
         {{{100.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}, {102.0f, 100.0f}, {103.5f, 100.0f}}},
         "4 2,0000 0,0000..0,0000; 5 3,5000 0,0000..0,0000; "},
        // Each side alike, and every defined dose apart: the others are the
        // defined ones not in the warning.
        {"two alike on each side",
         {{{95.0f, 100.0f}, {95.1f, 100.0f}, {104.9f, 100.0f}, {105.0f, 100.0f}, {1.0f, 0.0f}}},
         "1,2 -5,0000--4,9000 4,9000..5,0000; 3,4 4,9000-5,0000 -5,0000..-4,9000; "},
    };
    for (const ApartCase& c : cases) EXPECT_EQ(describe(refuellingsStandingApart(c.table)), c.expected) << c.name;
}

}  // namespace
